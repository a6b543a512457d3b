// threads_test.cpp: the render pool runs every task of a run exactly once, with worker numbers
// in range and never two tasks at once on one worker, whether its threads slept, were woken
// ahead of the run, or were woken ahead for a run that did not come, polling or blocking; a run
// wakes every thread it uses. The pool shrinks when the system refuses a thread, and a list
// rendered at exit after the pool stopped is still drawn.

#include "platform/raster/drawlist.h"
#include "platform/raster/threads.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <thread>
#include <vector>

namespace {

struct Counts {
    std::vector<std::atomic<int>> runs;        // per task
    std::vector<std::atomic<int>> busy;        // per worker: tasks running now
    std::atomic<int> badWorker{0}, overlapped{0};
    Counts(int tasks, int workers) : runs(std::size_t(tasks)), busy(std::size_t(workers)) {}
};

void countTask(void* context, int task, int worker) {
    Counts& c = *static_cast<Counts*>(context);
    if (worker < 0 || worker >= int(c.busy.size())) {
        c.badWorker++;
        return;
    }
    if (c.busy[std::size_t(worker)].fetch_add(1) != 0) c.overlapped++;
    c.runs[std::size_t(task)]++;
    c.busy[std::size_t(worker)].fetch_sub(1);
}

TEST(RenderThreads, runEveryTaskOnceWhetherWokenAheadOrNot) {
    struct Case {
        const char* what;
        bool wakeAhead;
        int pauseMicroseconds; // between the wake and the run
    };
    const Case cases[] = {
        {"threads asleep", false, 0},
        {"woken just before", true, 0},
        {"woken well before", true, 100},
        {"woken, then asleep again", true, 5000},
    };
    struct Size {
        int threads, cpus;
    };
    // After seven threads, three: the threads beyond a run's count take no part in it. With more
    // threads than CPUs the threads block where they would otherwise poll.
    const Size sizes[] = {{2, 64}, {7, 64}, {3, 64}, {7, 2}};
    raster::detail::ThreadStarter systemThreads;
    raster::detail::Pool pool(systemThreads);
    for (const Size& size : sizes) {
        for (const Case& k : cases) {
            for (const int tasks : {1, 3, 40}) {
                if (k.wakeAhead) pool.wakeAhead(size.threads, size.cpus);
                std::this_thread::sleep_for(std::chrono::microseconds(k.pauseMicroseconds));
                Counts counts(tasks, size.threads);
                // The run of 3 says that another follows, and the threads look for it.
                pool.run(size.threads, size.cpus, tasks, countTask, &counts,
                         tasks == 3 ? raster::detail::Then::nextRunFollows : raster::detail::Then::sleep);
                EXPECT_EQ(counts.badWorker, 0) << k.what;
                EXPECT_EQ(counts.overlapped, 0) << k.what;
                for (int i = 0; i < tasks; ++i)
                    EXPECT_EQ(counts.runs[std::size_t(i)], 1) << k.what << ", " << size.threads << " threads on "
                                                              << size.cpus << " CPUs, task " << i << " of " << tasks;
            }
        }
        // A wake with no run after it leaves the pool as it was.
        pool.wakeAhead(size.threads, size.cpus);
    }
}

// A run wakes every thread it uses, however many slept and whichever runs came before: each
// task waits until every worker of the run has taken one, which happens only when each thread
// was woken (the calling thread, waiting in its own task, cannot take the others'). Runs that
// use fewer threads leave the rest asleep, and a larger run after them wakes those too.
TEST(RenderThreads, aRunWakesEveryThreadItUses) {
    struct Barrier {
        int workers;
        std::atomic<int> arrived{0};
        std::atomic<int> timedOut{0};
    };
    auto meet = [](void* context, int, int) {
        Barrier& b = *static_cast<Barrier*>(context);
        b.arrived++;
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (b.arrived < b.workers) {
            if (std::chrono::steady_clock::now() > limit) {
                b.timedOut++;
                return;
            }
            std::this_thread::yield();
        }
    };
    raster::detail::ThreadStarter systemThreads;
    raster::detail::Pool pool(systemThreads);
    for (const int cpus : {1, 64}) {
        for (const int threads : {8, 3, 8, 2, 5, 13, 7}) {
            // Long enough for the threads to stop polling and sleep.
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            Barrier barrier{threads};
            pool.run(threads, cpus, threads, meet, &barrier);
            EXPECT_EQ(barrier.timedOut, 0) << threads << " threads on " << cpus << " CPUs";
            EXPECT_EQ(barrier.arrived, threads);
        }
    }
}

// A thread starter that starts so many threads, then refuses every one, as a system out of
// threads does.
class RefusingStarter : public raster::detail::ThreadStarter {
public:
    explicit RefusingStarter(int starts) : left_(starts) {}
    bool start(std::function<void()> body, std::thread& thread) override {
        ++asked;
        if (left_ == 0) return false;
        --left_;
        return ThreadStarter::start(std::move(body), thread);
    }
    int asked = 0;

private:
    int left_;
};

// A thread the system refuses to start lowers the pool's limit for good: runs still do every
// task once, on worker numbers below the limit, and the pool does not ask for a thread again.
TEST(RenderThreads, aThreadTheSystemRefusesLowersTheCount) {
    for (const int starts : {0, 2}) {
        RefusingStarter starter(starts);
        raster::detail::Pool pool(starter);
        for (const int round : {1, 2}) {
            // Room for the workers below the limit only: a number past it counts as bad.
            Counts run(200, starts + 1);
            pool.run(64, 64, 200, countTask, &run);
            EXPECT_EQ(pool.threadLimit(), starts + 1) << starts << " starts";
            EXPECT_EQ(starter.asked, starts + 1) << starts << " starts, run " << round;
            EXPECT_EQ(run.overlapped, 0);
            EXPECT_EQ(run.badWorker, 0) << "a worker number at or past the limit";
            for (std::size_t i = 0; i < run.runs.size(); ++i) EXPECT_EQ(run.runs[i], 1) << "task " << i;
        }
    }
}

// A list made before the pool was first used is destroyed after the pool stopped at exit. Its
// destructor renders it still, long enough to be sorted on several threads: with the threads
// stopped, it is drawn on the calling thread.
struct RenderedAtExit {
    static constexpr int width = 300, height = 200, fills = 6000;
    raster::DrawList list;
    raster::Surface target;
    static void fill(int i, int& x, int& y, uint32_t& color) {
        x = i * 7 % (width - 10), y = i * 13 % (height - 10);
        color = 0xff000000u | (uint32_t(i) * 2654435761u >> 8);
    }
    ~RenderedAtExit() {
        list.render(target);
        raster::Surface expected;
        expected.resize(width, height);
        const raster::Clip all{0, 0, width, height};
        for (int i = 0; i < fills; ++i) {
            int x, y;
            uint32_t color;
            fill(i, x, y, color);
            raster::fillRect(expected, all, x, y, x + 10, y + 10, color);
        }
        if (expected.pixels != target.pixels) std::_Exit(3);
    }
};

void recordAndExit() {
    static RenderedAtExit late; // made before the pool's first use, so destroyed after it stops
    raster::setRenderThreads(7);
    late.target.resize(RenderedAtExit::width, RenderedAtExit::height);
    late.list.bind(RenderedAtExit::width, RenderedAtExit::height);
    const raster::Clip all{0, 0, RenderedAtExit::width, RenderedAtExit::height};
    for (int i = 0; i < RenderedAtExit::fills; ++i) {
        int x, y;
        uint32_t color;
        RenderedAtExit::fill(i, x, y, color);
        late.list.fillRect(all, x, y, x + 10, y + 10, color);
    }
    std::exit(0);
}

TEST(RenderThreads, aListRenderedAtExitAfterThePoolStoppedIsStillDrawn) {
    // A fresh process of its own, whose pool is first used in it (a fork would copy this one's
    // pool without its threads).
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(recordAndExit(), testing::ExitedWithCode(0), "");
}

} // namespace
