// threads.h: the rasterizer's pool of threads, which runs a list of tasks (the bands of a draw
// list, the parts of its sort) on the calling thread and a few others, and returns when every
// task is done. The threads come from a thread starter: the system's, or a test's.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/raster/drawlist.h"
#include "platform/raster/pixels.h"

namespace raster::detail {

// Runs task(context, i, worker) for one task i of a run; worker says which of the run's threads
// it is on (0: the calling thread).
using Task = void (*)(void* context, int task, int worker);

// Starts the pool's threads. The system's refuses a thread when the system is out of threads or
// memory, and every thread in a build without threads (the browser's).
class ThreadStarter {
public:
    virtual ~ThreadStarter() = default;
    // Starts a thread that runs body, kept in thread; false when the thread could not start.
    virtual bool start(std::function<void()> body, std::thread& thread);
};

// What the threads do after a run: sleep, or look for the next run for a moment first because
// one follows at once (the bands after the sort).
enum class Then { sleep, nextRunFollows };

class Pool {
public:
    explicit Pool(ThreadStarter& starter);
    Pool(const Pool&) = delete;
    Pool& operator=(const Pool&) = delete;
    ~Pool() { stop(); }

    // Runs task(context, i, worker) for every i in [0, tasks), each exactly once, on up to
    // threads threads (the calling thread and others it starts as needed); worker is in
    // [0, threads) and no two tasks run at once with the same worker. Returns when every task
    // is done. Each thread has a share of the tasks, a range in order, which it takes before
    // helping with the others': runs of the same count give a thread the same tasks each time,
    // whose pixels its core's cache still holds. Threads poll for what they wait for only when
    // each has a CPU of its own (threads <= cpus); otherwise they block.
    void run(int threads, int cpus, int tasks, Task task, void* context, Then then = Then::sleep);
    // Wakes the threads a run of this many would use, to look for the next run for a while:
    // a long run is likely to come soon, and waking a sleeping thread takes tens of
    // microseconds. Nothing else changes.
    void wakeAhead(int threads, int cpus);
    // The most threads a run may have now: fewer than maxRenderThreads once the system refused one.
    int threadLimit() const { return threadLimit_; }
    // Stops and joins the threads. A run after this goes on the calling thread.
    void stop();

private:
    // The tasks of a run as the threads see them; number tells runs apart, so a thread that
    // takes part late takes nothing of the next one.
    struct Batch {
        uint32_t number = 0;
        Task task = nullptr;
        void* context = nullptr;
        int tasks = 0;
        int shares = 0; // the threads taking part, the caller included
        // How long its threads poll for the next run before they sleep (0: they sleep at once).
        std::chrono::microseconds lookForNext{0};
    };

    int startThreads(int helpers);
    uint32_t publish(Batch batch);
    void work(const Batch& batch, int worker);
    void loop(int worker);
    static int shareBegin(const Batch& batch, int share) {
        return int(int64_t(batch.tasks) * share / batch.shares);
    }

    // Wakes the threads that worker wakes for a run of this many shares.
    void wakeFrom(int worker, int shares);

    ThreadStarter& starter_;
    std::vector<std::thread> threads_;
    std::mutex mutex_;
    std::condition_variable done_;
    // Thread w sleeps on wakes_[w].cv: a run wakes the threads it uses one by one, as a tree
    // (see wakeFrom), not all at once from the calling thread.
    struct alignas(cacheLine) ThreadWake {
        std::condition_variable cv;
    };
    ThreadWake wakes_[maxRenderThreads];
    bool stopping_ = false;
    int threadLimit_ = maxRenderThreads;
    Batch batch_;                          // the last batch published, under mutex_
    std::atomic<uint32_t> published_{0};   // its number, for threads that poll without the lock
    std::atomic<int> finished_{0};         // the tasks of the last run that are done
    // The next task of each share, beside the run's number (high 32 bits), each on a cache line
    // of its own.
    struct alignas(cacheLine) Share {
        std::atomic<uint64_t> next{0};
    };
    Share shares_[maxRenderThreads];
};

// The number of threads a render may use now, the calling thread included (at least 1).
int workerCount();
// Runs the tasks on the rasterizer's pool with workerCount() threads (see Pool::run).
void runTasks(int tasks, Task task, void* context, Then then = Then::sleep);
// Wakes the rasterizer's pool ahead of a run on every thread (see Pool::wakeAhead).
void wakeAhead();

} // namespace raster::detail
