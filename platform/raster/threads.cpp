// threads.cpp: the pool behind runTasks. The threads start at the first run that can use them
// and wait on a condition variable between runs; the calling thread works too. The pool is a
// static object: at exit it wakes its threads and joins them.
#include "platform/raster/threads.h"

#include "platform/raster/drawlist.h"

#include <algorithm>

#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
#define BRENVALE_RASTER_SERIAL 1
#endif

#ifndef BRENVALE_RASTER_SERIAL
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>
#endif

namespace raster {

namespace {
int requestedThreads = 0;
}

void setRenderThreads(int count) { requestedThreads = std::max(count, 0); }
int renderThreads() { return detail::workerCount(); }

namespace detail {

#ifdef BRENVALE_RASTER_SERIAL

int workerCount() { return 1; }

void runTasks(int tasks, Task task, void* context) {
    for (int i = 0; i < tasks; ++i) task(context, i, 0);
}

#else

namespace {

// One thread per core, up to eight: a paint has a few dozen bands, and past that the threads
// mostly wait for memory and for each other.
int coreCount() {
    const unsigned n = std::thread::hardware_concurrency();
    return int(std::clamp(n, 1u, 8u));
}

class Pool {
public:
    ~Pool() {
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        wake_.notify_all();
        for (std::thread& t : threads_) t.join();
    }

    void run(int tasks, Task task, void* context, int workers) {
        // The threads beyond the caller that take part; never more than there are tasks.
        const int helpers = std::min(workers, tasks) - 1;
        if (helpers <= 0) {
            for (int i = 0; i < tasks; ++i) task(context, i, 0);
            return;
        }
        start(helpers);
        {
            std::lock_guard lock(mutex_);
            task_ = task;
            context_ = context;
            tasks_ = tasks;
            next_.store(0, std::memory_order_relaxed);
            helpers_ = helpers;
            busy_ = helpers;
            ++generation_;
        }
        wake_.notify_all();
        work(0);
        std::unique_lock lock(mutex_);
        done_.wait(lock, [this] { return busy_ == 0; });
    }

private:
    void start(int helpers) {
        while (int(threads_.size()) < helpers) {
            const int worker = int(threads_.size()) + 1;
            threads_.emplace_back([this, worker] { loop(worker); });
        }
    }

    void work(int worker) {
        for (int i; (i = next_.fetch_add(1, std::memory_order_relaxed)) < tasks_;) task_(context_, i, worker);
    }

    void loop(int worker) {
        uint64_t seen = 0;
        std::unique_lock lock(mutex_);
        for (;;) {
            wake_.wait(lock, [&] { return stopping_ || generation_ != seen; });
            if (stopping_) return;
            seen = generation_;
            if (worker > helpers_) continue;
            lock.unlock();
            work(worker);
            lock.lock();
            if (--busy_ == 0) done_.notify_one();
        }
    }

    std::vector<std::thread> threads_;
    std::mutex mutex_;
    std::condition_variable wake_, done_;
    bool stopping_ = false;
    uint64_t generation_ = 0;
    Task task_ = nullptr;
    void* context_ = nullptr;
    int tasks_ = 0;
    std::atomic<int> next_{0};
    int helpers_ = 0;
    int busy_ = 0;
};

Pool& pool() {
    static Pool p;
    return p;
}

} // namespace

// An explicit count is taken as it is (up to 64), more than the cores included: tests use it.
int workerCount() { return requestedThreads > 0 ? std::min(requestedThreads, 64) : coreCount(); }

void runTasks(int tasks, Task task, void* context) { pool().run(tasks, task, context, workerCount()); }

#endif

} // namespace detail
} // namespace raster
