// qt_startup.cpp: start-up of the desktop program against an empty Qt window: the time from
// starting the process to its first painted frame (reported through BRENVALE_FIRST_FRAME), and
// the peak resident memory of the whole run (the process closes itself after that frame).
// Runs on whatever Qt platform the environment names (offscreen, or an X server's display).
#include <chrono>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

struct Run {
    bool ok = false;
    double seconds = 0;
    long peakKilobytes = 0;
};

// Starts program with the hook on a pipe and waits for the frame and then for the exit.
Run launch(const char* program, const char* argument, const std::string& driveC) {
    Run run;
    int fds[2];
    if (pipe(fds) != 0) return run;
    std::vector<std::string> env;
    for (char** e = environ; *e != nullptr; ++e) {
        if (std::strncmp(*e, "BRENVALE_", 9) != 0) env.emplace_back(*e);
    }
    env.push_back("BRENVALE_FIRST_FRAME=/dev/fd/" + std::to_string(fds[1]));
    env.push_back("BRENVALE_DRIVE_C=" + driveC);
    std::vector<char*> envp;
    for (auto& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    char* argv[] = {const_cast<char*>(program), const_cast<char*>(argument), nullptr};

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    // The toolkit's warnings would bury the table.
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, program, &actions, nullptr, argv, envp.data());
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);
    if (spawned != 0) {
        close(fds[0]);
        return run;
    }
    pollfd p{fds[0], POLLIN, 0};
    char byte = 0;
    const bool framed = poll(&p, 1, 30000) == 1 && read(fds[0], &byte, 1) == 1;
    run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    close(fds[0]);
    if (!framed) kill(pid, SIGKILL); // our own child, which never showed a frame
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) != pid) return run;
    run.peakKilobytes = usage.ru_maxrss;
    run.ok = framed;
    return run;
}

void startup(benchmark::State& state, const char* program, const char* argument) {
    char dir[] = "/tmp/brenvale-bench-XXXXXX";
    const std::string driveC = mkdtemp(dir) != nullptr ? dir : "/tmp";
    long peak = 0;
    for (auto _ : state) {
        const Run run = launch(program, argument, driveC);
        if (!run.ok) {
            state.SkipWithError("the program showed no frame");
            break;
        }
        state.SetIterationTime(run.seconds);
        peak = std::max(peak, run.peakKilobytes);
    }
    state.counters["peak_MB"] = double(peak) / 1024.0;
    std::error_code ignored;
    if (driveC != "/tmp") std::filesystem::remove_all(driveC, ignored);
}

} // namespace

BENCHMARK_CAPTURE(startup, empty_window, EMPTY_WINDOW_PROGRAM, nullptr)
    ->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK_CAPTURE(startup, empty_window_with_menu_bar, EMPTY_WINDOW_PROGRAM, "--menu-bar")
    ->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK_CAPTURE(startup, brenvale, BRENVALE_PROGRAM, nullptr)
    ->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

BENCHMARK_MAIN();
