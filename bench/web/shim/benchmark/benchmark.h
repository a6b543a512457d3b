// benchmark.h: the few calls of Google Benchmark that bench/paint.cpp uses, written out for the
// WebAssembly build, where that library is not available, so that the very same benchmark source
// runs in the browser. Each benchmark runs until it has timed half a second; results are printed
// as one JSON line each.
#pragma once

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

// Defined beside the benchmark program: gives the browser its turn before each benchmark.
void benchmarkBetweenRuns();

namespace benchmark {

enum TimeUnit { kNanosecond, kMicrosecond, kMillisecond };

class State {
public:
    explicit State(int64_t count) : count(count) {}

    struct Iterator {
        State* state;
        int64_t left;
        bool operator!=(const Iterator&) const {
            if (left > 0) return true;
            state->stop();
            return false;
        }
        void operator++() { --left; }
        // A value with a destructor of its own, so that the loop's unused variable is no warning.
        struct Value {
            ~Value() {}
        };
        Value operator*() const { return {}; }
    };
    Iterator begin() {
        start = Clock::now();
        return Iterator{this, count};
    }
    Iterator end() { return Iterator{this, 0}; }

    void PauseTiming() { paused = Clock::now(); }
    void ResumeTiming() { start += Clock::now() - paused; }
    void SetItemsProcessed(int64_t) {}
    int64_t iterations() const { return count; }
    double seconds() const { return elapsed; }

private:
    using Clock = std::chrono::steady_clock;
    void stop() { elapsed = std::chrono::duration<double>(Clock::now() - start).count(); }

    int64_t count;
    Clock::time_point start, paused;
    double elapsed = 0;
};

struct Registration {
    const char* name;
    void (*function)(State&);
    Registration* Unit(TimeUnit) { return this; }
};

inline std::vector<Registration*>& registrations() {
    static std::vector<Registration*> all;
    return all;
}

inline Registration* registerBenchmark(const char* name, void (*function)(State&)) {
    registrations().push_back(new Registration{name, function});
    return registrations().back();
}

// Runs every benchmark whose name contains the --benchmark_filter= text, doubling the iterations
// until half a second is timed.
inline int runAll(int argc, char** argv) {
    const char* filter = "";
    for (int i = 1; i < argc; ++i)
        if (std::strncmp(argv[i], "--benchmark_filter=", 19) == 0) filter = argv[i] + 19;
    for (Registration* r : registrations()) {
        if (std::strstr(r->name, filter) == nullptr) continue;
        benchmarkBetweenRuns();
        for (int64_t count = 1;; count *= 2) {
            State state(count);
            r->function(state);
            if (state.seconds() >= 0.5 || count >= (int64_t(1) << 20)) {
                std::printf("{\"name\":\"%s\",\"iterations\":%lld,\"ms\":%.4f}\n", r->name, (long long)count,
                            state.seconds() * 1000.0 / double(count));
                break;
            }
        }
    }
    return 0;
}

} // namespace benchmark

#define BENCHMARK_JOIN2(a, b) a##b
#define BENCHMARK_JOIN(a, b) BENCHMARK_JOIN2(a, b)
#define BENCHMARK(function) \
    [[maybe_unused]] static ::benchmark::Registration* BENCHMARK_JOIN(registration, __LINE__) = \
        ::benchmark::registerBenchmark(#function, function)
#define BENCHMARK_MAIN() \
    int main(int argc, char** argv) { return ::benchmark::runAll(argc, argv); }
