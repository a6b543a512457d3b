// threads_test.cpp: the render pool runs every task of a run exactly once, with worker numbers
// in range and never two tasks at once on one worker, whether its threads slept, were woken
// ahead of the run, or were woken ahead for a run that did not come; a posted run goes on while
// the caller does, and its second step starts only once the first is done. The pool's size
// follows the setting and the CPUs the process may use, shrinks when the system refuses a
// thread, and a list rendered at exit after the pool stopped is still drawn.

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
    // After seven threads, three: the threads beyond a run's count take no part in it. On 40,
    // more than the CPUs of most machines, the threads block where they would otherwise poll.
    for (const int threads : {2, 7, 3, 40}) {
        raster::setRenderThreads(threads);
        for (const Case& k : cases) {
            for (const int tasks : {1, 3, 40}) {
                if (k.wakeAhead) raster::detail::expectRun();
                std::this_thread::sleep_for(std::chrono::microseconds(k.pauseMicroseconds));
                Counts counts(tasks, threads);
                raster::detail::runTasks(tasks, countTask, &counts, tasks == 3);
                EXPECT_EQ(counts.badWorker, 0) << k.what;
                EXPECT_EQ(counts.overlapped, 0) << k.what;
                for (int i = 0; i < tasks; ++i)
                    EXPECT_EQ(counts.runs[std::size_t(i)], 1)
                        << k.what << ", " << threads << " threads, task " << i << " of " << tasks;
            }
        }
        // A wake with no run after it leaves the pool as it was.
        raster::detail::expectRun();
    }
    raster::setRenderThreads(0);
}

// A posted run: first-step tasks wait for the caller to go on past post(), so that a pool that
// ran them before returning would show; second-step tasks note whether the first step was done.
struct Posted {
    Counts counts;
    int second;
    std::atomic<bool> released{false};
    std::atomic<int> firstDone{0}, early{0}, heldUp{0};
    Posted(int tasks, int second, int workers) : counts(tasks, workers), second(second) {}
};

void postedTask(void* context, int task, int worker) {
    Posted& p = *static_cast<Posted*>(context);
    if (task < p.second) {
        const auto start = std::chrono::steady_clock::now();
        while (!p.released && std::chrono::steady_clock::now() - start < std::chrono::seconds(2))
            std::this_thread::yield();
        if (!p.released) p.heldUp++;
        countTask(&p.counts, task, worker);
        p.firstDone++;
        return;
    }
    if (p.firstDone != p.second) p.early++;
    countTask(&p.counts, task, worker);
}

TEST(RenderThreads, aPostedRunGoesOnBesideTheCallerInTwoSteps) {
    // On 40 threads, more than the CPUs of most machines, the threads block where they would
    // otherwise poll.
    for (const int threads : {2, 7, 40}) {
        raster::setRenderThreads(threads);
        for (const int tasks : {1, 6, 40}) {
            Posted posted(tasks, std::min(tasks, 5), threads);
            raster::detail::post(tasks, posted.second, postedTask, &posted);
            posted.released = true;
            // A run after a post first waits for the posted run.
            if (tasks == 6) {
                Counts run(3, threads);
                raster::detail::runTasks(3, countTask, &run);
                for (int i = 0; i < 3; ++i) EXPECT_EQ(run.runs[std::size_t(i)], 1);
                EXPECT_TRUE(raster::detail::postedDone());
            }
            raster::detail::waitPosted();
            EXPECT_TRUE(raster::detail::postedDone());
            EXPECT_EQ(posted.heldUp, 0) << "the caller did not go on while the run was posted";
            EXPECT_EQ(posted.early, 0) << "a second-step task started before the first step was done";
            EXPECT_EQ(posted.counts.badWorker, 0);
            EXPECT_EQ(posted.counts.overlapped, 0);
            for (int i = 0; i < tasks; ++i)
                EXPECT_EQ(posted.counts.runs[std::size_t(i)], 1) << threads << " threads, task " << i << " of " << tasks;
        }
    }
    raster::setRenderThreads(0);
}

TEST(RenderThreads, theAutomaticCountFollowsTheSettingAndTheCpus) {
    struct Case {
        const char* setting; // BRENVALE_THREADS, null when unset
        int cpus, expected;
    };
    const Case cases[] = {
        {nullptr, 1, 1},  {nullptr, 2, 2},  {nullptr, 15, 8}, {nullptr, 0, 1}, // one per CPU, up to eight
        {"", 3, 3},       {"0", 6, 6},      {"0", 1, 1},                       // 0 and empty: automatic
        {"4", 1, 4},      {"1", 15, 1},     {"12", 2, 12},   {"500", 2, 64},  // a count is taken as given
        {" 4", 1, 4},     {"4 ", 1, 4},     {"\t 6\n", 1, 6}, {" ", 4, 4},     // blanks around it are no part
        {"-2", 3, 3},     {"two", 3, 3},    {"3x", 5, 5},     {"4 4", 2, 2},   // not a count: automatic
        {"-", 3, 3},      {" +", 3, 3},
    };
    for (const Case& c : cases)
        EXPECT_EQ(raster::detail::automaticThreads(c.setting, c.cpus), c.expected)
            << "BRENVALE_THREADS=" << (c.setting ? c.setting : "(unset)") << ", " << c.cpus << " CPUs";
    // The values that are ignored, and so said once on standard error; the rest are not.
    for (const char* ignored : {"-2", "two", "3x", "4 4", "-", " +", "0x4"})
        EXPECT_EQ(raster::detail::threadSetting(ignored), -1) << '"' << ignored << '"';
    for (const char* taken : {static_cast<const char*>(nullptr), "", " ", "0", " 0 ", "4 ", "500"})
        EXPECT_GE(raster::detail::threadSetting(taken), 0) << '"' << (taken ? taken : "(unset)") << '"';
}

// A thread the system refuses to start lowers the pool's count: runs and posted runs still do
// every task once, on worker numbers below the lowered count. The pool starts again from no
// threads, and either none or two of them can start, however often the test runs.
TEST(RenderThreads, aThreadTheSystemRefusesLowersTheCount) {
    for (const int startsBeforeFailing : {0, 2}) {
        raster::detail::failThreadStartsAfter(startsBeforeFailing);
        raster::setRenderThreads(64);
        Counts run(200, 64);
        raster::detail::runTasks(200, countTask, &run);
        const int workers = raster::detail::workerCount();
        EXPECT_EQ(workers, startsBeforeFailing + 1) << startsBeforeFailing << " starts";
        // Released at once: on one worker the posted tasks run before post returns.
        Posted posted(40, 5, workers);
        posted.released = true;
        raster::detail::post(40, 5, postedTask, &posted);
        raster::detail::waitPosted();
        for (Counts* c : {&run, &posted.counts}) {
            EXPECT_EQ(c->overlapped, 0);
            for (std::size_t i = 0; i < c->runs.size(); ++i) EXPECT_EQ(c->runs[i], 1) << "task " << i;
        }
        EXPECT_EQ(posted.counts.badWorker, 0) << "a worker number at or past the lowered count";
        EXPECT_EQ(posted.early, 0);
        EXPECT_EQ(raster::detail::workerCount(), workers) << "the count went up again by itself";
    }
    raster::detail::failThreadStartsAfter(-1);
    EXPECT_EQ(raster::detail::workerCount(), 64);
    raster::setRenderThreads(0);
}

// A list made before the pool was first used is destroyed after the pool stopped at exit. Its
// destructor renders it still, a part of it posted to the threads before exit began: the pool
// finishes that part when it stops, and the rest is drawn on the calling thread.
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
    late.list.bind(RenderedAtExit::width, RenderedAtExit::height, &late.target);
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
