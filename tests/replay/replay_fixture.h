// replay_fixture.h: what the runner's tests share: what a run gave, a run with the recorder on or
// off, a run of the runner's own process, and a fresh folder per test and run for its files
// (another build's tests may run the same test at the same time).
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <poll.h>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "tools/replay/replay.h"

struct Outcome {
    int status = -1;
    std::string out;
    std::string err;
    std::string recording; // the lines the recorder wrote, when the run recorded
};

// The top-level fields of one JSON object, as "name":value texts: what a test counts or compares
// in the runner's events.
inline std::vector<std::string> jsonFields(const std::string& object) {
    std::vector<std::string> result;
    int depth = 0;
    bool inString = false;
    std::string field;
    for (std::size_t i = 1; i + 1 < object.size(); ++i) {
        const char c = object[i];
        if (inString) {
            if (c == '\\') field += object[i++];
            else if (c == '"') inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            ++depth;
        } else if (c == ']' || c == '}') {
            --depth;
        } else if (c == ',' && depth == 0) {
            result.push_back(field);
            field.clear();
            continue;
        }
        field += c;
    }
    result.push_back(field);
    return result;
}

// The output lines of one kind of event ("paint", "box", ...), in order.
inline std::vector<std::string> eventLines(const std::string& out, const std::string& kind) {
    std::vector<std::string> found;
    std::istringstream in(out);
    for (std::string line; std::getline(in, line);)
        if (line.rfind("{\"event\":\"" + kind + "\"", 0) == 0) found.push_back(line);
    return found;
}

// Runs script as a session named "t", recording what the program received when record is set;
// with toldOfWrites, the recorder is told when the script writes drive C: (Session::setRecordSink).
inline Outcome runSession(const replay::Options& options, const std::string& script, bool record = false,
                          bool toldOfWrites = false) {
    std::ostringstream out, err;
    Outcome r;
    replay::Session runner(options, "t", out, err);
    if (record) runner.setRecordSink([&r](const std::string& line) { r.recording += line; }, toldOfWrites);
    r.status = runner.run(script);
    r.out = out.str();
    r.err = err.str();
    return r;
}

#ifdef BRENVALE_REPLAY
// Runs the runner's own program with args, catching what it prints; setUp runs in the child
// before the program starts (a limit, the environment, another standard output). The status is the exit status, or 128
// and the signal that ended the program.
inline Outcome runRunner(const std::vector<std::string>& args, const std::function<void()>& setUp = {}) {
    Outcome r;
    int out[2], err[2];
    if (::pipe(out) != 0) return r;
    if (::pipe(err) != 0) return r;
    const pid_t child = ::fork();
    if (child == 0) {
        ::dup2(out[1], STDOUT_FILENO);
        ::dup2(err[1], STDERR_FILENO);
        if (setUp) setUp();
        std::vector<char*> argv{const_cast<char*>(BRENVALE_REPLAY)};
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        ::execv(BRENVALE_REPLAY, argv.data());
        ::_exit(127);
    }
    ::close(out[1]);
    ::close(err[1]);
    pollfd fds[2] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
    std::string* texts[2] = {&r.out, &r.err};
    for (int open = 2; open > 0 && ::poll(fds, 2, -1) > 0;) {
        for (int i = 0; i < 2; ++i) {
            if (fds[i].fd < 0 || fds[i].revents == 0) continue;
            char buffer[4096];
            const ssize_t n = ::read(fds[i].fd, buffer, sizeof buffer);
            if (n > 0) {
                texts[i]->append(buffer, std::size_t(n));
            } else {
                ::close(fds[i].fd);
                fds[i].fd = -1;
                --open;
            }
        }
    }
    int status = 0;
    if (child < 0 || ::waitpid(child, &status, 0) != child) return r;
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return r;
}
#endif

class ReplayFolderTest : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        dir = std::filesystem::temp_directory_path() /
              ("brenvale-" + std::string(info->test_suite_name()) + "-" + info->name() + "-" +
               std::to_string(::getpid()));
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
    }
    void TearDown() override { std::filesystem::remove_all(dir); }

    std::filesystem::path dir;
};
