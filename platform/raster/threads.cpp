// threads.cpp: the pool behind runTasks and post. The threads start at the first run that can
// use them and wait on a condition variable between runs; the calling thread works too and
// returns once every task is done, or, for a posted run, goes on and helps when it waits for it.
// The pool is a static object: at exit it finishes a posted run, wakes its threads and joins them.
#include "platform/raster/threads.h"

#include "platform/raster/drawlist.h"

#include <algorithm>

#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
#define BRENVALE_RASTER_SERIAL 1
#endif

#ifndef BRENVALE_RASTER_SERIAL
#include <atomic>
#include <chrono>
#include <cstdint>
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

void runTasks(int tasks, Task task, void* context, bool) {
    for (int i = 0; i < tasks; ++i) task(context, i, 0);
}

void expectRun() {}

void post(int tasks, int, Task task, void* context) { runTasks(tasks, task, context); }
bool postedDone() { return true; }
void waitPosted() {}

#else

namespace {

// One thread per core, up to eight: a paint has a few dozen bands, and past that the threads
// mostly wait for memory and for each other. The count is asked for once: the C library reads
// it from a system file on each call (several microseconds), and a render asks for it a few
// times.
int coreCount() {
    static const int count = int(std::clamp(std::thread::hardware_concurrency(), 1u, 8u));
    return count;
}

// Polls done() for up to 300 microseconds; true when it came true. Waking a sleeping thread takes
// tens of microseconds (more in a virtual machine): a thread that has just finished a job that
// another follows looks for it that long before it sleeps, and the caller polls for the end of a
// run before it waits.
// One step of a loop that waits for another thread: on x86 the PAUSE hint, which spares the
// core and its sibling the cost of a tight loop.
inline void waitStep() {
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#endif
}

template <class Done> bool spinUntil(Done done) {
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0;; ++i) {
        if (done()) return true;
        waitStep();
        if ((i & 63) == 63 && std::chrono::steady_clock::now() - start > std::chrono::microseconds(300)) return false;
    }
}

class Pool {
public:
    ~Pool() {
        waitPosted();
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        wake_.notify_all();
        for (std::thread& t : threads_) t.join();
    }

    void run(int tasks, Task task, void* context, int workers, bool more) {
        waitPosted();
        // The threads beyond the caller that take part; never more than there are tasks.
        const int helpers = std::min(workers, tasks) - 1;
        if (helpers <= 0) {
            for (int i = 0; i < tasks; ++i) task(context, i, 0);
            return;
        }
        const Job job = publish(Job{0, task, context, tasks, helpers, more});
        wake_.notify_all();
        finish(job);
    }

    // A run the caller does not take part in until it waits for it.
    void post(int tasks, int second, Task task, void* context, int workers) {
        waitPosted();
        const int helpers = std::min(workers - 1, tasks);
        if (helpers <= 0) {
            for (int i = 0; i < tasks; ++i) task(context, i, 0);
            return;
        }
        posted_ = publish(Job{0, task, context, tasks, helpers, true, second});
        // The caller goes on recording: it wakes one thread, which wakes the others (see loop).
        wake_.notify_one();
    }

    bool postedDone() const {
        return posted_.tasks == 0 || finished_.load(std::memory_order_acquire) == posted_.tasks;
    }

    void waitPosted() {
        if (posted_.tasks == 0) return;
        const Job job = posted_;
        posted_ = Job{};
        finish(job);
    }

    // Wakes the threads a run on every worker would use, to look for it for a moment. One is
    // woken here, and it wakes the others: the caller goes on recording.
    void expect(int workers) {
        const int helpers = workers - 1;
        if (helpers <= 0) return;
        start(helpers);
        {
            std::lock_guard lock(mutex_);
            ++alert_;
        }
        wake_.notify_one();
    }

private:
    struct Job {
        uint32_t generation = 0;
        Task task = nullptr;
        void* context = nullptr;
        int tasks = 0;
        int helpers = 0;
        bool more = false; // another job follows at once
        int second = INT32_MAX; // the first task that waits for the ones before it to be done
    };

    // Makes job, under a new generation, the one the threads take tasks from (starting the
    // threads it needs); the caller then wakes them.
    Job publish(Job job) {
        start(job.helpers);
        {
            std::lock_guard lock(mutex_);
            job.generation = ++generation_;
            job_ = job;
            finished_.store(0, std::memory_order_relaxed);
            ticket_.store(uint64_t(job.generation) << 32, std::memory_order_release);
        }
        published_.store(job.generation, std::memory_order_release);
        return job;
    }

    // The caller takes the job's tasks that no thread has taken, then waits for all to end.
    void finish(const Job& job) {
        work(job, 0);
        if (spinUntil([&] { return finished_.load(std::memory_order_acquire) == job.tasks; })) return;
        std::unique_lock lock(mutex_);
        done_.wait(lock, [&] { return finished_.load(std::memory_order_acquire) == job.tasks; });
    }

    void start(int helpers) {
        while (int(threads_.size()) < helpers) {
            const int worker = int(threads_.size()) + 1;
            threads_.emplace_back([this, worker] { loop(worker); });
        }
    }

    // Takes the tasks of the run one by one while there are any. The ticket holds the run's
    // generation beside the next task, so a thread that wakes late, after the last task was taken
    // or the run is over, takes nothing: the caller waits for the tasks, not for the threads.
    void work(const Job& job, int worker) {
        for (;;) {
            uint64_t t = ticket_.load(std::memory_order_acquire);
            if (uint32_t(t >> 32) != job.generation || int(uint32_t(t)) >= job.tasks) return;
            if (!ticket_.compare_exchange_weak(t, t + 1, std::memory_order_acq_rel)) continue;
            const int task = int(uint32_t(t));
            // The tasks before the second step were all taken before this one: they are at
            // work on other threads and end soon.
            if (task >= job.second)
                while (finished_.load(std::memory_order_acquire) < job.second) waitStep();
            job.task(job.context, task, worker);
            if (finished_.fetch_add(1, std::memory_order_acq_rel) + 1 == job.tasks) {
                std::lock_guard lock(mutex_);
                done_.notify_one();
            }
        }
    }

    void loop(int worker) {
        uint32_t seen = 0, alertSeen = 0;
        bool more = false;
        std::unique_lock lock(mutex_);
        for (;;) {
            if (more) {
                lock.unlock();
                spinUntil([&] { return published_.load(std::memory_order_acquire) != seen; });
                lock.lock();
            }
            bool slept = false;
            while (!stopping_ && job_.generation == seen && alert_ == alertSeen) {
                wake_.wait(lock);
                slept = true;
            }
            if (stopping_) return;
            // A posted run, or a wake ahead of a run (expect), wakes one thread: in a virtual
            // machine each wake costs the waker microseconds, so the one woken wakes the others.
            if (slept) {
                lock.unlock();
                wake_.notify_all();
                lock.lock();
            }
            alertSeen = alert_;
            if (job_.generation == seen) { // woken ahead of a run: look for it before sleeping again
                more = true;
                continue;
            }
            seen = job_.generation;
            more = job_.more;
            if (worker > job_.helpers) continue;
            const Job job = job_;
            lock.unlock();
            work(job, worker);
            lock.lock();
        }
    }

    std::vector<std::thread> threads_;
    std::mutex mutex_;
    std::condition_variable wake_, done_;
    bool stopping_ = false;
    uint32_t generation_ = 0;
    uint32_t alert_ = 0; // counts the calls to expect
    Job job_;
    Job posted_; // the posted run not yet waited for (no tasks: none); the caller's only
    std::atomic<uint32_t> published_{0}; // the generation of the last job, read without the lock
    std::atomic<uint64_t> ticket_{0};
    std::atomic<int> finished_{0};
};

Pool& pool() {
    static Pool p;
    return p;
}

} // namespace

// An explicit count is taken as it is (up to 64), more than the cores included: tests use it.
int workerCount() { return requestedThreads > 0 ? std::min(requestedThreads, 64) : coreCount(); }

void runTasks(int tasks, Task task, void* context, bool more) {
    pool().run(tasks, task, context, workerCount(), more);
}

void expectRun() { pool().expect(workerCount()); }

void post(int tasks, int second, Task task, void* context) { pool().post(tasks, second, task, context, workerCount()); }
bool postedDone() { return pool().postedDone(); }
void waitPosted() { pool().waitPosted(); }

#endif

} // namespace detail
} // namespace raster
