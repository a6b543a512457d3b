// threads.cpp: the pool behind runTasks. The threads start at the first run that can use them
// and sleep on a condition variable between runs; a run is published under a new number, the
// calling thread takes tasks beside them and returns once every task is done. The rasterizer's
// pool is never destroyed: at exit its threads stop, and whatever renders after that (a list
// destroyed late) runs on the calling thread.
#include "platform/raster/threads.h"

#include "platform/raster/drawlist.h"

#include <algorithm>
#include <chrono>
#include <system_error>

namespace raster {

namespace {
int requestedThreads = 0;
int hostThreads = 1, hostCpus = 1;
} // namespace

void setHostThreads(int threads, int cpus) {
    hostThreads = std::clamp(threads, 1, maxRenderThreads);
    hostCpus = std::max(cpus, 1);
}
void setRenderThreads(int count) { requestedThreads = std::max(count, 0); }
int renderThreads() { return detail::workerCount(); }

namespace detail {

namespace {

// How long a thread polls for what another thread does before it blocks: the end of a run, the
// next run when one follows at once. Waking a thread that blocked costs the waker a few
// microseconds and the woken 8 to 15 (30 to 70 at times, far more when the machine is busy),
// measured on a virtual machine: polling for a few wakes' time catches what follows within a
// paint without that cost, and past that blocking is cheaper.
constexpr auto pollTime = std::chrono::microseconds(50);
// A thread woken ahead of a run polls longer: the run comes once the program has recorded the
// second half of a list as long as the one before, a few hundred microseconds.
constexpr auto pollTimeAhead = std::chrono::microseconds(300);
// A thread that has polled this long yields its CPU at each look at the clock, so that another
// thread that could run there (the one recording, or another program's) runs first.
constexpr auto yieldAfter = std::chrono::microseconds(20);
// The polls between two looks at the clock.
constexpr int pollsPerClockLook = 64;

// Polls done() for up to limit; true when it came true. Each poll is a PAUSE on x86, which
// spares the core and its sibling the cost of a tight loop.
template <class Done> bool pollUntil(Done done, std::chrono::microseconds limit) {
    const auto start = std::chrono::steady_clock::now();
    for (int i = 1;; ++i) {
        if (done()) return true;
#if defined(__x86_64__) || defined(__i386__)
        __builtin_ia32_pause();
#endif
        if (i % pollsPerClockLook != 0) continue;
        const auto spent = std::chrono::steady_clock::now() - start;
        if (spent > limit) return false;
        if (spent > yieldAfter) std::this_thread::yield();
    }
}

} // namespace

bool ThreadStarter::start(std::function<void()> body, std::thread& thread) {
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
    (void)body, (void)thread;
    return false;
#else
    try {
        thread = std::thread(std::move(body));
        return true;
    } catch (const std::system_error&) {
        return false;
    }
#endif
}

Pool::Pool(ThreadStarter& starter) : starter_(starter) {}

void Pool::stop() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    for (ThreadWake& w : wakes_) w.cv.notify_one();
    for (std::thread& t : threads_) t.join();
    threads_.clear();
}

// Starts threads until helpers of them run, if it can; returns how many a run may use. A thread
// the system refuses to start lowers the limit for good, and the program goes on with the
// threads it has. Once stopped, none.
int Pool::startThreads(int helpers) {
    helpers = std::min(helpers, threadLimit_ - 1);
    if (stopping_) return 0;
    while (int(threads_.size()) < helpers) {
        const int worker = int(threads_.size()) + 1;
        std::thread thread;
        if (!starter_.start([this, worker] { loop(worker); }, thread)) {
            threadLimit_ = int(threads_.size()) + 1;
            return int(threads_.size());
        }
        threads_.push_back(std::move(thread));
    }
    return helpers;
}

// Makes batch, under a new number, the one the threads take tasks from, and wakes them; returns
// the number.
uint32_t Pool::publish(Batch batch) {
    {
        std::lock_guard lock(mutex_);
        batch.number = batch_.number + 1;
        batch_ = batch;
        finished_.store(0, std::memory_order_relaxed);
        for (int k = 0; k < batch.shares; ++k)
            shares_[k].next.store(uint64_t(batch.number) << 32 | uint32_t(shareBegin(batch, k)),
                                  std::memory_order_relaxed);
        published_.store(batch.number, std::memory_order_release);
    }
    wakeFrom(0, batch.shares);
    return batch.number;
}

// Waking a sleeping thread costs the waker about 8 microseconds on a virtual machine (an
// interrupt to the other CPU), which the calling thread would pay for each of its threads before
// it takes a task: it wakes thread 1 only, and thread w, once awake, wakes threads 2w and 2w + 1
// of the run. Seven threads are awake after three wakes' time, and the caller paid for one. A
// thread that is not asleep (it polls, or finishes the run before) sees the run by itself, and
// waking it costs nothing.
void Pool::wakeFrom(int worker, int shares) {
    const int first = worker == 0 ? 1 : 2 * worker, last = worker == 0 ? 1 : 2 * worker + 1;
    for (int next = first; next <= last && next < shares; ++next) wakes_[next].cv.notify_one();
}

void Pool::run(int threads, int cpus, int tasks, Task task, void* context, Then then) {
    const int helpers = startThreads(std::min(threads, tasks) - 1);
    if (helpers <= 0) {
        for (int i = 0; i < tasks; ++i) task(context, i, 0);
        return;
    }
    const bool poll = threads <= cpus;
    Batch batch{.task = task, .context = context, .tasks = tasks, .shares = helpers + 1,
                .lookForNext = poll && then == Then::nextRunFollows ? pollTime : std::chrono::microseconds(0)};
    batch.number = publish(batch);
    work(batch, 0);
    auto done = [&] { return finished_.load(std::memory_order_acquire) == tasks; };
    if (poll && pollUntil(done, pollTime)) return;
    std::unique_lock lock(mutex_);
    done_.wait(lock, done);
}

void Pool::wakeAhead(int threads, int cpus) {
    // Threads that may not poll would only go back to sleep.
    if (threads > cpus) return;
    const int helpers = startThreads(threads - 1);
    if (helpers > 0) publish(Batch{.tasks = 0, .shares = helpers + 1, .lookForNext = pollTimeAhead});
}

// Takes the run's tasks while there are any: first the worker's own share, then what is left of
// the others'. The calling thread's own share is the last, thread w's share w - 1: the last part
// of a list is the one the caller recorded last, which its core's cache still holds. Each
// share's next task is held beside the run's number, so a thread that comes late, after the run
// is over, takes nothing: the caller waits for the tasks, not for the threads.
void Pool::work(const Batch& batch, int worker) {
    for (int i = 0; i < batch.shares; ++i) {
        const int k = (worker + batch.shares - 1 + i) % batch.shares;
        const int end = shareBegin(batch, k + 1);
        std::atomic<uint64_t>& next = shares_[k].next;
        for (uint64_t t = next.load(std::memory_order_acquire); t >> 32 == batch.number && int(uint32_t(t)) < end;) {
            if (!next.compare_exchange_weak(t, t + 1, std::memory_order_acq_rel)) continue;
            batch.task(batch.context, int(uint32_t(t)), worker);
            if (finished_.fetch_add(1, std::memory_order_acq_rel) + 1 == batch.tasks) {
                std::lock_guard lock(mutex_);
                done_.notify_one();
            }
            t = next.load(std::memory_order_acquire);
        }
    }
}

void Pool::loop(int worker) {
    uint32_t seen = 0;
    std::chrono::microseconds lookFor{0};
    std::unique_lock lock(mutex_);
    for (;;) {
        if (lookFor.count() > 0) {
            lock.unlock();
            pollUntil([&] { return published_.load(std::memory_order_acquire) != seen; }, lookFor);
            lock.lock();
        }
        while (!stopping_ && batch_.number == seen) wakes_[worker].cv.wait(lock);
        if (stopping_) return;
        const Batch batch = batch_;
        seen = batch.number;
        // A thread beyond the run's count takes no part in it, and sleeps again.
        const bool takesPart = worker < batch.shares;
        lookFor = takesPart ? batch.lookForNext : std::chrono::microseconds(0);
        lock.unlock();
        if (takesPart) wakeFrom(worker, batch.shares);
        if (takesPart && batch.tasks > 0) work(batch, worker);
        lock.lock();
    }
}

namespace {

// The rasterizer's pool is never destroyed, so a draw list destroyed at exit after it was
// stopped may still render (on the calling thread). It is stopped by an object made just after
// it, which is destroyed before every object that was made before the pool's first use.
Pool& pool() {
    static ThreadStarter systemThreads;
    static Pool* const p = new Pool(systemThreads);
    static const struct Stopper {
        ~Stopper() { p->stop(); }
    } stopper;
    return *p;
}

} // namespace

// A count set is taken as it is, more than the CPUs included: tests use it. Fewer once the
// system refused to start a thread.
int workerCount() {
    const int count = requestedThreads > 0 ? std::min(requestedThreads, maxRenderThreads) : hostThreads;
    return count == 1 ? 1 : std::min(count, pool().threadLimit());
}

void runTasks(int tasks, Task task, void* context, Then then) {
    pool().run(workerCount(), hostCpus, tasks, task, context, then);
}

void wakeAhead() { pool().wakeAhead(workerCount(), hostCpus); }

} // namespace detail
} // namespace raster
