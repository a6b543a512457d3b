// yield.cpp: the browser's turn between benchmarks. Built as the site is (-sASYNCIFY), it awaits
// the browser through a function pointer, as the site's waits are reached, so that asyncify
// instruments the program and the core as it does in the site; built plain, it does nothing.
#include <emscripten.h>

#ifdef BRENVALE_BENCH_ASYNCIFY
namespace {

EM_ASYNC_JS(void, awaitBrowser, (), { await new Promise((resolve) => setTimeout(resolve, 0)); });

void (*volatile waitHook)() = awaitBrowser;

} // namespace

void benchmarkBetweenRuns() { waitHook(); }
#else
void benchmarkBetweenRuns() {}
#endif
