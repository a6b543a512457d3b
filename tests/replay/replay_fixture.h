// replay_fixture.h: what the runner's tests share: what a run gave, a run with the recorder on or
// off, and a fresh folder per test and run for its files (another build's tests may run the
// same test at the same time).
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <sstream>
#include <unistd.h>

#include "tools/replay/replay.h"

struct Outcome {
    int status = -1;
    std::string out;
    std::string err;
    std::string recording; // the lines the recorder wrote, when the run recorded
};

// Runs script as a session named "t", recording what the program received when record is set.
inline Outcome runSession(const replay::Options& options, const std::string& script, bool record = false) {
    std::ostringstream out, err;
    Outcome r;
    replay::Session runner(options, "t", out, err);
    if (record) runner.setRecordSink([&r](const std::string& line) { r.recording += line; });
    r.status = runner.run(script);
    r.out = out.str();
    r.err = err.str();
    return r;
}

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
