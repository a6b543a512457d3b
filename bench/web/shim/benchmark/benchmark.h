// benchmark.h: the few calls of Google Benchmark that bench/paint.cpp uses, written out for the
// WebAssembly build, where that library is not available, so that the very same benchmark source
// runs in the browser. Each benchmark runs, once per argument set, until it has timed half a
// second; results are printed as one JSON line each, named as the library names its runs.
#pragma once

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <map>
#include <string>
#include <vector>

// Defined beside the benchmark program: gives the browser its turn before each benchmark.
void benchmarkBetweenRuns();

namespace benchmark {

enum TimeUnit { kNanosecond, kMicrosecond, kMillisecond };

// Keeps the compiler from dropping stores to memory before this point.
inline void ClobberMemory() { asm volatile("" : : : "memory"); }

// A line of context printed before the results by the library; the shim keeps nothing.
inline void AddCustomContext(const std::string&, const std::string&) {}

// A user counter; the shim keeps its value and does not print it.
struct Counter {
    enum Flags { kDefaults = 0, kIsRate = 1, kInvert = 2 };
    Counter(double value = 0, int flags = kDefaults) : value(value), flags(flags) {}
    double value;
    int flags;
};
inline Counter::Flags operator|(Counter::Flags a, Counter::Flags b) { return Counter::Flags(int(a) | int(b)); }

class State {
public:
    State(int64_t count, const std::vector<int64_t>& args) : count(count), args(args) {}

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
    int64_t range(std::size_t i) const { return i < args.size() ? args[i] : 0; }
    double seconds() const { return elapsed; }
    std::map<std::string, Counter> counters;

private:
    using Clock = std::chrono::steady_clock;
    void stop() { elapsed = std::chrono::duration<double>(Clock::now() - start).count(); }

    int64_t count;
    std::vector<int64_t> args;
    Clock::time_point start, paused;
    double elapsed = 0;
};

struct Registration {
    const char* name;
    void (*function)(State&);
    std::vector<std::vector<int64_t>> argSets;
    std::vector<std::string> argNames;
    Registration* Unit(TimeUnit) { return this; }
    Registration* UseRealTime() { return this; }
    Registration* Args(std::initializer_list<int64_t> values) {
        argSets.emplace_back(values);
        return this;
    }
    Registration* ArgNames(std::initializer_list<const char*> names) {
        argNames.assign(names.begin(), names.end());
        return this;
    }
    // The run's name as the library gives it: "heavy/w:1920/h:1080/threads:1".
    std::string runName(const std::vector<int64_t>& args) const {
        std::string text = name;
        for (std::size_t i = 0; i < args.size(); ++i) {
            text += '/';
            if (i < argNames.size()) text += argNames[i] + ':';
            text += std::to_string(args[i]);
        }
        return text;
    }
};

inline std::vector<Registration*>& registrations() {
    static std::vector<Registration*> all;
    return all;
}

inline Registration* registerBenchmark(const char* name, void (*function)(State&)) {
    registrations().push_back(new Registration{name, function, {}, {}});
    return registrations().back();
}

// Runs every benchmark run whose name contains the --benchmark_filter= text, doubling the
// iterations until half a second is timed.
inline int runAll(int argc, char** argv) {
    const char* filter = "";
    for (int i = 1; i < argc; ++i)
        if (std::strncmp(argv[i], "--benchmark_filter=", 19) == 0) filter = argv[i] + 19;
    for (Registration* r : registrations()) {
        std::vector<std::vector<int64_t>> sets = r->argSets;
        if (sets.empty()) sets.emplace_back();
        for (const std::vector<int64_t>& args : sets) {
            const std::string name = r->runName(args);
            if (std::strstr(name.c_str(), filter) == nullptr) continue;
            benchmarkBetweenRuns();
            for (int64_t count = 1;; count *= 2) {
                State state(count, args);
                r->function(state);
                if (state.seconds() >= 0.5 || count >= (int64_t(1) << 20)) {
                    std::printf("{\"name\":\"%s\",\"iterations\":%lld,\"ms\":%.4f}\n", name.c_str(),
                                (long long)count, state.seconds() * 1000.0 / double(count));
                    break;
                }
            }
        }
    }
    return 0;
}

// The library's own start-up calls, for a main() of the benchmark's own: Initialize keeps the
// arguments, RunSpecifiedBenchmarks runs what they select; the shim reports no other argument.
inline std::vector<char*>& arguments() {
    static std::vector<char*> kept;
    return kept;
}
inline void Initialize(int* argc, char** argv) { arguments().assign(argv, argv + *argc); }
inline bool ReportUnrecognizedArguments(int, char**) { return false; }
inline void RunSpecifiedBenchmarks() { runAll(int(arguments().size()), arguments().data()); }
inline void Shutdown() {}

} // namespace benchmark

#define BENCHMARK_JOIN2(a, b) a##b
#define BENCHMARK_JOIN(a, b) BENCHMARK_JOIN2(a, b)
#define BENCHMARK(function) \
    [[maybe_unused]] static ::benchmark::Registration* BENCHMARK_JOIN(registration, __LINE__) = \
        ::benchmark::registerBenchmark(#function, function)
#define BENCHMARK_MAIN() \
    int main(int argc, char** argv) { return ::benchmark::runAll(argc, argv); }
