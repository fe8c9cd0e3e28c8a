#pragma once
// Runs the real game binary (headless, as a player's machine would) and collects what it prints.
#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

namespace gamerun {

struct GameRun {
    int code = -1;  // as pclose gives it; exitCode() for the program's own status
    std::string out, err;
    int exitCode() const { return WIFEXITED(code) ? WEXITSTATUS(code) : -1; }
};

inline GameRun runGame(const std::string& args, int timeLimitSeconds = 120) {
    // One file per run: tests, and runs within a test, may run side by side.
    static std::atomic<int> runs = 0;
    const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string errFile = ::testing::TempDir() + "smile-stderr-" + std::to_string(getpid()) + "-" +
                          (test ? test->name() : "run") + "-" + std::to_string(runs++) + ".txt";
    // The time limit only guards against a run that never ends.
    std::string cmd = "timeout " + std::to_string(timeLimitSeconds) + " " + std::string(SMILE_GAME_BINARY) + " " +
                      args + " 2>" + errFile;
    GameRun r;
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return r;
    std::array<char, 4096> buf;
    size_t n;
    while ((n = fread(buf.data(), 1, buf.size(), p)) > 0) r.out.append(buf.data(), n);
    r.code = pclose(p);
    std::ifstream f(errFile);
    std::stringstream ss;
    ss << f.rdbuf();
    r.err = ss.str();
    std::remove(errFile.c_str());
    return r;
}

inline std::vector<std::string> lines(const std::string& s) {
    std::vector<std::string> v;
    std::istringstream in(s);
    for (std::string l; std::getline(in, l);) v.push_back(l);
    return v;
}

// How often `part` occurs in `text`.
inline int count(const std::string& text, const std::string& part) {
    int n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++n;
    return n;
}

}  // namespace gamerun
