// The front door: what the game does with option values that make no sense, with screenshots it
// cannot write, and without data or a hall (a message box for the player at the screen, which a
// terminating signal still ends).
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "tests/support/game_run.h"
#include "tests/support/own_display.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using gamerun::GameRun;
using gamerun::lines;
using gamerun::runGame;

// Each value is refused at once with one line naming the option, status 2, nothing played.
TEST(FrontDoor, NonsenseOptionValuesAreRefusedWithOneLineAndStatusTwo) {
    for (const char* args : {"--playthroughs 0", "--playthroughs -1", "--playthroughs 2x", "--seconds -5", "--seconds nan",
                             "--seconds inf", "--seconds 0", "--seconds 3s", "--frames 0", "--frames -2", "--seed -1",
                             "--seed 99999999999", "--seed 4294967296", "--seed 12abc", "--monkey 5x", "--ads sometimes",
                             "--window 800"}) {
        SCOPED_TRACE(args);
        GameRun r = runGame(std::string("--headless ") + args, 10);
        EXPECT_EQ(r.exitCode(), 2) << r.err;
        const std::string option = std::string(args).substr(0, std::string(args).find(' '));
        ASSERT_EQ(lines(r.err).size(), 1u) << r.err;
        EXPECT_EQ(r.err.rfind("app: " + option + " takes ", 0), 0u) << r.err;
        EXPECT_EQ(r.out, "") << "nothing ran";
    }
}

// The edges of each range are taken.
TEST(FrontDoor, TheEdgesOfEachRangeAreTaken) {
    for (const char* args : {"--seed 0 --frames 1", "--seed 4294967295 --frames 1", "--seconds 0.05",
                             "--frames 1 --playthroughs 1", "--frames 1 --monkey 0"}) {
        SCOPED_TRACE(args);
        GameRun r = runGame(std::string("--headless ") + args, 60);
        EXPECT_EQ(r.exitCode(), 0) << r.err;
        EXPECT_NE(r.err.find("scene 0 loaded"), std::string::npos) << r.err;
    }
    // The largest seed is its own seed, not a wrapped one.
    EXPECT_NE(runGame("--headless --seed 4294967295 --frames 1").out, runGame("--headless --seed 0 --frames 1").out);
}

// A folder that cannot be made is refused at once; a run whose screenshots all fail says so and
// does not end with status 0.
TEST(FrontDoor, ScreenshotsThatCannotBeWrittenFailTheRun) {
    GameRun made = runGame("--headless --seconds 1 --screenshot-dir /dev/null/shots", 10);
    EXPECT_EQ(made.exitCode(), 2) << made.err;
    EXPECT_EQ(made.err.rfind("app: --screenshot-dir: cannot make the folder '/dev/null/shots'", 0), 0u) << made.err;
    EXPECT_EQ(made.out, "");

    // /proc is a folder in which no one, root included, can make a file.
    GameRun none = runGame("--headless --seed 2 --seconds 3 --screenshot-dir /proc", 30);
    EXPECT_EQ(none.exitCode(), 1) << none.err;
    EXPECT_NE(none.err.find("app: none of the 3 screenshots could be written to /proc\n"), std::string::npos)
        << none.err;
}

// Waits up to `seconds` for `pid` to end; its wait status, or -1 when it is still running.
int waitFor(pid_t pid, double seconds) {
    for (auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
         std::chrono::steady_clock::now() < until;) {
        int status;
        if (waitpid(pid, &status, WNOHANG) == pid) return status;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return -1;
}

// Without a data folder, without a hall file, or with a data folder that is not a folder, the
// player at the screen gets a message box (no window of the game's own is open), standard error
// the one line; SIGTERM ends the game, box included, while it waits for the player.
TEST(FrontDoor, WithoutDataOrHallThePlayerSeesAMessageBoxThatASignalStillEnds) {
    OwnDisplay display;
    if (!display.ready()) GTEST_SKIP() << "no Xvfb and xwininfo for a display of the test's own";
    const fs::path dir = fs::temp_directory_path() / ("smile-front-door-" + std::to_string(getpid()));
    fs::create_directories(dir / "empty-scenes");
    std::ofstream(dir / "a-file") << "not a folder";
    struct Case {
        const char* name;
        std::vector<std::string> args;
        const char* line;  // the start of the one line on standard error
    };
    const Case cases[] = {
        {"no data folder", {"--data-dir", (dir / "nowhere").string()}, "app: no game data (scenes/0-*.json) found"},
        {"data folder is a file", {"--data-dir", (dir / "a-file").string()}, "app: no game data (scenes/0-*.json) found"},
        {"no hall file", {"--scene-dir", (dir / "empty-scenes").string()}, "app: The waiting hall (scene 0) cannot be loaded"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        const std::string err = (dir / "err.txt").string();
        std::vector<char*> argv{const_cast<char*>(SMILE_GAME_BINARY)};
        for (const std::string& a : k.args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        std::vector<std::string> env{"DISPLAY=" + display.name(), "SDL_AUDIODRIVER=dummy", "HOME=" + dir.string()};
        std::vector<char*> envp;
        for (std::string& e : env) envp.push_back(e.data());
        envp.push_back(nullptr);
        posix_spawn_file_actions_t io;
        posix_spawn_file_actions_init(&io);
        posix_spawn_file_actions_addopen(&io, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&io, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        pid_t game = 0;
        ASSERT_EQ(posix_spawn(&game, SMILE_GAME_BINARY, &io, nullptr, argv.data(), envp.data()), 0);
        posix_spawn_file_actions_destroy(&io);

        // Generous limits: on a loaded machine, under the sanitizers, the box takes its time.
        bool shown = false;
        for (int i = 0; i < 1200 && !shown; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            shown = display.windows().find("\"Smile Safari cannot start\"") != std::string::npos;
        }
        const auto errText = [&err] {
            std::ifstream f(err);
            return std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
        };
        EXPECT_TRUE(shown) << display.windows() << "\nstandard error:\n" << errText();
        EXPECT_EQ(waitFor(game, 0.5), -1) << "the box waits for the player";
        kill(game, SIGTERM);
        int status = waitFor(game, 30);
        if (status == -1) {
            kill(game, SIGKILL);
            waitpid(game, &status, 0);
            ADD_FAILURE() << "SIGTERM did not end the game";
        } else {
            EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << status;
        }
        bool gone = false;
        for (int i = 0; i < 600 && !gone; ++i) {
            gone = display.windows().find("\"Smile Safari cannot start\"") == std::string::npos;
            if (!gone) std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        EXPECT_TRUE(gone) << "the box went with the game";
        const std::string text = "\n" + errText();
        EXPECT_NE(text.find(std::string("\n") + k.line), std::string::npos) << text;
    }
    fs::remove_all(dir);
}

}  // namespace
