// history.cpp: what undo costs. A session of N steps (the key "n", each a change the history keeps)
// through the real program on the runner, then as many undos: the time per session, and the
// program's resident memory once the history holds its 1,000 steps and what it gained by the
// last step (growth_kib_after_1000), which stays 0 however many steps follow.
// A scene of 100 sets with and without 50 undos and redos of its last set gives the cost of one.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <ostream>
#include <sstream>
#include <streambuf>
#include <string>

#include "tools/replay/replay.h"

namespace {

// The resident set of this process in KiB, from /proc/self/statm (0 where it cannot be read).
long residentKib() {
    std::FILE* f = std::fopen("/proc/self/statm", "r");
    if (f == nullptr) return 0;
    long size = 0, resident = 0;
    const int read = std::fscanf(f, "%ld %ld", &size, &resident);
    std::fclose(f);
    return read == 2 ? resident * 4 : 0;
}

int run(const std::string& script) {
    replay::Options options;
    options.time = 1000000;
    std::ostringstream out, err;
    return replay::runScript(options, "bench", script, out, err);
}

// A stream that keeps nothing: the session's events would otherwise grow the memory measured.
class Discard : public std::streambuf {
protected:
    int overflow(int c) override { return c; }
    std::streamsize xsputn(const char*, std::streamsize n) override { return n; }
};

void stepsThenUndos(benchmark::State& state) {
    const int steps = int(state.range(0));
    std::string script;
    for (int i = 0; i < steps; ++i) script += "key n\n";
    for (int i = 0; i < steps; ++i) script += "char 26\n";
    long atThousand = 0, atLastStep = 0;
    for (auto _ : state) {
        Discard discard;
        std::ostream out(&discard), err(&discard);
        replay::Options options;
        options.time = 1000000;
        replay::Session session(options, "bench", out, err);
        session.setSettledObserver([&](int line) {
            if (line == 1000) atThousand = residentKib();
            if (line == steps) atLastStep = residentKib();
        });
        benchmark::DoNotOptimize(session.run(script));
    }
    // What the process holds once the history is full, and what it gained over the steps after.
    state.counters["resident_kib_at_1000"] = double(atThousand);
    state.counters["growth_kib_after_1000"] = double(atLastStep - atThousand);
}
BENCHMARK(stepsThenUndos)->Arg(1000)->Arg(2000)->Arg(8000)->Unit(benchmark::kMillisecond);

// A hundred sets of nine placed, then Arg(0) pairs of undo and redo of the last one: the
// difference from Arg(0) = 0, over 2 x pairs, is one undo or redo with its full repaint.
void undoRedoOfAHundredSets(benchmark::State& state) {
    std::string script = "key F9\n";
    for (int i = 0; i < 100; ++i)
        script += "click " + std::to_string(20 + (i * 37) % 400) + " " + std::to_string(80 + (i * 53) % 140) + "\n";
    for (int i = 0; i < state.range(0); ++i) script += "char 26\nchar 25\n";
    for (auto _ : state) benchmark::DoNotOptimize(run(script));
}
BENCHMARK(undoRedoOfAHundredSets)->Arg(0)->Arg(50)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
