// threads.h: the rasterizer's small fixed pool of threads, which renders the bands of a draw
// list. Built without threads (the browser build without pthreads) every task runs on the
// calling thread.
#pragma once

namespace raster::detail {

using Task = void (*)(void* context, int task, int worker);

// The number of workers a run may use now, the calling thread included (at least 1).
int workerCount();

// The BRENVALE_THREADS setting (null when unset) as a count, blanks around it ignored: 1 to 64
// as given (more is 64); 0 for the automatic count (0, empty or blank); -1 for a value that is
// no count at all, which is ignored.
int threadSetting(const char* setting);

// The pool's size when no count is set, from the BRENVALE_THREADS setting (null when unset) and
// the CPUs the process may use: a count of 1 to 64 as given, else one per CPU up to eight.
int automaticThreads(const char* setting, int cpus);

// Tests: the pool's threads stop, and of the threads it starts from then on the one after this
// many fails, as when the system refuses a thread (-1: none fail, and the pool may grow again).
void failThreadStartsAfter(int starts);
// Tests: the next looks calls of postedDone() while a run is posted answer false, as when its
// threads are slow (0: none).
void postedLooksBusy(int looks);

// Runs task(context, i, worker) for every i in [0, tasks), each exactly once, on up to
// workerCount() threads; worker is in [0, workerCount()) and no two tasks run at once with
// the same worker. Returns when every task is done. more says that another run follows at once:
// the threads then look for it for a moment before they sleep. Each thread beside the caller
// has a share of the tasks, a range in order, which it takes before helping with the others':
// runs of the same count give a thread mostly the same tasks each time.
void runTasks(int tasks, Task task, void* context, bool more = false);

// Starts task(context, i, worker) for every i in [0, tasks) on the other threads and returns at
// once: the calling thread goes on with its own work meanwhile. The tasks from second on start
// once every task before second is done (a run in two steps, the second reading what the first
// wrote). worker is in [1, workerCount()), or 0 for the caller when it helps in waitPosted.
// One posted run at a time: a post or a run first waits for the one before. The tasks from second
// on are shared out as in runTasks. With one worker the tasks run here, before post returns.
void post(int tasks, int second, Task task, void* context);
// True when the posted run (if any) is done; what its tasks wrote is then seen here.
bool postedDone();
// Takes part in the posted run's tasks not yet started, then waits for the run to end.
void waitPosted();

// Says that a run on every worker is likely to follow soon: the threads that sleep wake and look
// for it for a moment, so that they are at work when it comes. Nothing else changes.
void expectRun();

} // namespace raster::detail
