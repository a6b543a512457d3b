// threads.cpp: the pool behind runTasks and post, sized from the CPUs the process may run on.
// The threads start at the first run that can use them and wait on a condition variable between
// runs; the calling thread works too and returns once every task is done, or, for a posted run,
// goes on and helps when it waits for it. The pool is never destroyed: at exit its threads finish
// a posted run and stop, and whatever renders after that (a list destroyed late) runs here.
#include "platform/raster/threads.h"

#include "platform/core/hostcpus.h"
#include "platform/raster/drawlist.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>

#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
#define BRENVALE_RASTER_SERIAL 1
#endif

#ifndef BRENVALE_RASTER_SERIAL
#include <atomic>
#include <chrono>
#include <cstdint>
#include <condition_variable>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>
#endif

namespace raster {

namespace {
int requestedThreads = 0;
}

namespace detail {

int threadSetting(const char* setting) {
    if (setting == nullptr) return 0;
    while (std::isspace(static_cast<unsigned char>(*setting))) ++setting;
    if (*setting == '\0') return 0;
    char* end = nullptr;
    const long count = std::strtol(setting, &end, 10);
    while (std::isspace(static_cast<unsigned char>(*end))) ++end;
    if (end == setting || *end != '\0' || count < 0) return -1;
    return int(std::min(count, 64L));
}

int automaticThreads(const char* setting, int cpus) {
    // One thread per CPU the process may use, up to eight: a paint has a few dozen bands, and
    // past that the threads mostly wait for memory and for each other.
    const int automatic = std::clamp(cpus, 1, 8);
    // A count the user gave is taken as it is (up to 64), more than the CPUs included.
    const int count = threadSetting(setting);
    return count > 0 ? count : automatic;
}

} // namespace detail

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
void failThreadStartsAfter(int) {}
void postedLooksBusy(int) {}

#else

namespace {

// One step of a loop that waits for another thread: on x86 the PAUSE hint, which spares the
// core and its sibling the cost of a tight loop.
inline void waitStep() {
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#endif
}

// How long a thread polls for what another thread does before it blocks: the next step of a
// render, the next part drawn ahead, the end of a run. Waking a thread that blocked costs the
// waker a few microseconds and the woken 8 to 15 (30 to 70 at times, far more when the machine
// is busy), measured on a virtual machine: polling for a few wakes' time catches what follows
// within a paint without that cost, and past that blocking is cheaper.
constexpr auto spinTime = std::chrono::microseconds(50);
// A thread woken ahead of a run (expectRun) polls longer: the run comes once the program has
// recorded the last quarter of a list as long as the one before, a few hundred microseconds.
// Without it two threads on two CPUs were slower than one.
constexpr auto expectSpinTime = std::chrono::microseconds(300);
// A thread that has polled this long yields its CPU at each look at the clock, so that another
// thread that could run there (the one recording, or another program's) runs first.
constexpr auto yieldAfter = std::chrono::microseconds(20);

// Polls done() for up to limit; true when it came true.
template <class Done> bool spinUntil(Done done, std::chrono::microseconds limit = spinTime) {
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0;; ++i) {
        if (done()) return true;
        waitStep();
        if ((i & 63) != 63) continue;
        const auto spent = std::chrono::steady_clock::now() - start;
        if (spent > limit) return false;
        if (spent > yieldAfter) std::this_thread::yield();
    }
}

// A thread polls only when every thread of the run has a CPU of its own: with more threads than
// CPUs a polling thread takes the CPU from the one it waits for, which may be the one recording.
bool mayPoll(int workers) {
    static const int cpus = hostcpus::allowed();
    return workers <= cpus;
}

// The pool's size when no count is set: asked for once, as the affinity and the environment
// are read from the system (microseconds) and a render asks for it a few times.
int automaticCount() {
    static const int count = [] {
        const char* setting = std::getenv("BRENVALE_THREADS");
        if (threadSetting(setting) < 0)
            std::fprintf(stderr, "brenvale: BRENVALE_THREADS \"%s\" is not a number of threads; it is ignored\n",
                         setting);
        return automaticThreads(setting, hostcpus::allowed());
    }();
    return count;
}

class Pool {
public:
    // At exit: finishes a posted run, then stops and joins the threads. The pool stays: a run
    // after this goes on the calling thread.
    void stop() {
        joinThreads();
        stopping_ = true;
    }

    void run(int tasks, Task task, void* context, int workers, bool more) {
        waitPosted();
        // The threads beyond the caller that take part; never more than there are tasks.
        const int helpers = start(std::min(workers, tasks) - 1);
        if (helpers <= 0) {
            for (int i = 0; i < tasks; ++i) task(context, i, 0);
            return;
        }
        const Job job = publish(Job{0, task, context, tasks, helpers, more, INT32_MAX, mayPoll(workers)});
        wake_.notify_all();
        finish(job);
    }

    // A run the caller does not take part in until it waits for it.
    void post(int tasks, int second, Task task, void* context, int workers) {
        waitPosted();
        const int helpers = start(std::min(workers - 1, tasks));
        if (helpers <= 0) {
            for (int i = 0; i < tasks; ++i) task(context, i, 0);
            return;
        }
        posted_ = publish(Job{0, task, context, tasks, helpers, true, second, mayPoll(workers)});
        // The caller goes on recording: it wakes one thread, which wakes the others (see loop).
        wake_.notify_one();
    }

    bool postedDone() {
        if (posted_.tasks == 0) return true;
        if (busyLooks_ > 0) {
            --busyLooks_;
            return false;
        }
        return finished_.load(std::memory_order_acquire) == posted_.tasks;
    }

    void waitPosted() {
        if (posted_.tasks == 0) return;
        const Job job = posted_;
        posted_ = Job{};
        finish(job);
    }

    // Wakes the threads a run on every worker would use, to look for it for a moment. One is
    // woken here, and it wakes the others: the caller goes on recording. Threads that may not
    // poll would only go back to sleep: they are left alone.
    void expect(int workers) {
        if (!mayPoll(workers) || start(workers - 1) <= 0) return;
        {
            std::lock_guard lock(mutex_);
            ++alert_;
        }
        wake_.notify_one();
    }

    // The most threads beside the caller that a run may have: fewer than asked for once the
    // system refused to start one.
    int helperLimit() const { return helperLimit_; }

    void looksBusy(int looks) { busyLooks_ = std::max(looks, 0); }

    // Tests: the pool starts again with no threads, and the thread after starts of them fails.
    void failStartsAfter(int starts) {
        joinThreads();
        startsBeforeFailing_ = starts;
        helperLimit_ = INT32_MAX;
    }

private:
    struct Job {
        uint32_t generation = 0;
        Task task = nullptr;
        void* context = nullptr;
        int tasks = 0;
        int helpers = 0;
        bool more = false;      // another job follows at once
        int second = INT32_MAX; // the first task that waits for the ones before it to be done
        bool poll = false;      // whether its threads may poll (see mayPoll)
    };

    // Finishes a posted run, then stops and joins the threads; runs after this start new ones.
    void joinThreads() {
        waitPosted();
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        wake_.notify_all();
        for (std::thread& t : threads_) t.join();
        threads_.clear();
        std::lock_guard lock(mutex_);
        stopping_ = false;
    }

    // Makes job, under a new generation, the one the threads take tasks from; the caller then
    // wakes them.
    Job publish(Job job) {
        {
            std::lock_guard lock(mutex_);
            job.generation = ++generation_;
            job_ = job;
            finished_.store(0, std::memory_order_relaxed);
            const uint64_t generation = uint64_t(job.generation) << 32;
            ticket_.store(generation, std::memory_order_release);
            for (int k = 0; k < job.helpers; ++k)
                shares_[std::size_t(k)].ticket.store(generation | uint32_t(shareBegin(job, k)), std::memory_order_release);
        }
        published_.store(job.generation, std::memory_order_release);
        return job;
    }

    // The caller takes the job's tasks that no thread has taken, then waits for all to end.
    void finish(const Job& job) {
        work(job, 0);
        auto done = [&] { return finished_.load(std::memory_order_acquire) == job.tasks; };
        if (job.poll && spinUntil(done)) return;
        std::unique_lock lock(mutex_);
        done_.wait(lock, done);
    }

    // Starts threads until helpers of them run, if it can; returns how many a run may use. A
    // thread the system refuses to start (std::system_error: out of threads or memory) lowers
    // the count for good, and the program goes on with the threads it has. Once stopped at exit,
    // none.
    int start(int helpers) {
        helpers = std::min(helpers, helperLimit_);
        if (stopping_) return 0;
        while (int(threads_.size()) < helpers) {
            const int worker = int(threads_.size()) + 1;
            try {
                if (startsBeforeFailing_ == 0)
                    throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
                threads_.emplace_back([this, worker] { loop(worker); });
                if (startsBeforeFailing_ > 0) --startsBeforeFailing_;
            } catch (const std::system_error&) {
                helperLimit_ = int(threads_.size());
                return helperLimit_;
            }
        }
        return helpers;
    }

    // The tasks of a run's first step are taken one by one from one ticket; the rest are split
    // into a share per thread beside the caller, each a range of tasks in order. A thread takes
    // its own share first, then what is left of the others'; the caller, which has no share of
    // its own (it is away recording while a posted run starts), begins with the first thread's.
    // The bands of a frame fall into the same shares in every render of it, so a thread mostly
    // draws rows it drew last time, which are still in its core's cache.
    static int sharedTasks(const Job& job) { return job.second < job.tasks ? job.second : 0; }
    static int shareBegin(const Job& job, int k) {
        const int first = sharedTasks(job);
        return first + int(int64_t(job.tasks - first) * k / job.helpers);
    }

    // Takes the tasks of the run while there are any. Each ticket holds the run's generation
    // beside its next task, so a thread that wakes late, after the last task was taken or the
    // run is over, takes nothing: the caller waits for the tasks, not for the threads.
    void work(const Job& job, int worker) {
        const uint64_t generation = uint64_t(job.generation) << 32;
        const int first = sharedTasks(job);
        for (;;) {
            uint64_t t = ticket_.load(std::memory_order_acquire);
            if ((t & ~uint64_t(UINT32_MAX)) != generation || int(uint32_t(t)) >= first) break;
            if (ticket_.compare_exchange_weak(t, t + 1, std::memory_order_acq_rel)) runTask(job, int(uint32_t(t)), worker);
        }
        const int home = worker > 0 ? worker - 1 : 0;
        for (int i = 0; i < job.helpers; ++i) {
            const int k = (home + i) % job.helpers;
            const int end = shareBegin(job, k + 1);
            std::atomic<uint64_t>& ticket = shares_[std::size_t(k)].ticket;
            for (;;) {
                uint64_t t = ticket.load(std::memory_order_acquire);
                if ((t & ~uint64_t(UINT32_MAX)) != generation) return;
                if (int(uint32_t(t)) >= end) break;
                if (ticket.compare_exchange_weak(t, t + 1, std::memory_order_acq_rel)) runTask(job, int(uint32_t(t)), worker);
            }
        }
    }

    void runTask(const Job& job, int task, int worker) {
        if (task >= job.second) waitFirstStep(job);
        job.task(job.context, task, worker);
        const int finished = finished_.fetch_add(1, std::memory_order_acq_rel) + 1;
        if (finished == job.second || finished == job.tasks) {
            std::lock_guard lock(mutex_);
            if (finished == job.second) firstStepDone_.notify_all();
            if (finished == job.tasks) done_.notify_one();
        }
    }

    // The tasks before the second step were all taken before this one: they are at work on
    // other threads and end soon, but one may have lost its CPU to another program.
    void waitFirstStep(const Job& job) {
        auto done = [&] { return finished_.load(std::memory_order_acquire) >= job.second; };
        if (job.poll && spinUntil(done)) return;
        std::unique_lock lock(mutex_);
        firstStepDone_.wait(lock, done);
    }

    void loop(int worker) {
        uint32_t seen = 0, alertSeen = 0;
        bool more = false, expected = false;
        std::unique_lock lock(mutex_);
        for (;;) {
            if (more) {
                lock.unlock();
                spinUntil([&] { return published_.load(std::memory_order_acquire) != seen; },
                          expected ? expectSpinTime : spinTime);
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
                more = expected = true;
                continue;
            }
            seen = job_.generation;
            more = job_.more && job_.poll;
            expected = false;
            if (worker > job_.helpers) continue;
            const Job job = job_;
            lock.unlock();
            work(job, worker);
            lock.lock();
        }
    }

    std::vector<std::thread> threads_;
    std::mutex mutex_;
    std::condition_variable wake_, done_, firstStepDone_;
    bool stopping_ = false;
    uint32_t generation_ = 0;
    uint32_t alert_ = 0; // counts the calls to expect
    int helperLimit_ = INT32_MAX;
    int startsBeforeFailing_ = -1; // tests: the thread starts that succeed before they fail
    int busyLooks_ = 0;            // tests: the looks at a posted run that find it busy
    Job job_;
    Job posted_; // the posted run not yet waited for (no tasks: none); the caller's only
    std::atomic<uint32_t> published_{0}; // the generation of the last job, read without the lock
    std::atomic<uint64_t> ticket_{0};
    // The next task of each thread's share (see work), on cache lines of their own: a run has
    // 63 threads beside the caller at most.
    struct alignas(64) Share {
        std::atomic<uint64_t> ticket{0};
    };
    Share shares_[64];
    std::atomic<int> finished_{0};
};

// The pool is never destroyed, so a draw list destroyed at exit after it was stopped may still
// wait for or make a run (on the calling thread). It is stopped by an object made just after it,
// which is destroyed before every object that was made before the pool's first use.
Pool& pool() {
    static Pool* const p = new Pool;
    static const struct Stopper {
        ~Stopper() { p->stop(); }
    } stopper;
    return *p;
}

} // namespace

// An explicit count is taken as it is (up to 64), more than the CPUs included: tests use it.
// Fewer once the system refused to start a thread.
int workerCount() {
    const int count = requestedThreads > 0 ? std::min(requestedThreads, 64) : automaticCount();
    return count == 1 ? 1 : int(std::min<int64_t>(count, int64_t(pool().helperLimit()) + 1));
}

void runTasks(int tasks, Task task, void* context, bool more) {
    pool().run(tasks, task, context, workerCount(), more);
}

void expectRun() { pool().expect(workerCount()); }

void post(int tasks, int second, Task task, void* context) { pool().post(tasks, second, task, context, workerCount()); }
bool postedDone() { return pool().postedDone(); }
void waitPosted() { pool().waitPosted(); }
void failThreadStartsAfter(int starts) { pool().failStartsAfter(starts); }
void postedLooksBusy(int looks) { pool().looksBusy(looks); }

#endif

} // namespace detail
} // namespace raster
