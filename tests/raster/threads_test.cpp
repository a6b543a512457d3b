// threads_test.cpp: the render pool runs every task of a run exactly once, with worker numbers
// in range and never two tasks at once on one worker, whether its threads slept, were woken
// ahead of the run, or were woken ahead for a run that did not come; a posted run goes on while
// the caller does, and its second step starts only once the first is done.

#include "platform/raster/drawlist.h"
#include "platform/raster/threads.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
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
    // After seven threads, three: the threads beyond a run's count take no part in it.
    for (const int threads : {2, 7, 3}) {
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
    for (const int threads : {2, 7}) {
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

} // namespace
