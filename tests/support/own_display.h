#pragma once
// A display of a test's own (Xvfb), with a window list (xwininfo): for what needs a real X
// server whatever the test's environment has (a message box, a GL renderer).
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

class OwnDisplay {
public:
    OwnDisplay() {
        if (std::system("command -v Xvfb >/dev/null && command -v xwininfo >/dev/null") != 0) return;
        // Xvfb picks a free display itself and writes its number to a pipe once it takes
        // connections: a number chosen here could be taken by another server meanwhile, and the
        // test would then watch a display that is not its own. -noreset: by default the server
        // resets when its last client leaves, and a poll of the window list that leaves just as
        // the game connects would take the game's connection down with the reset.
        int fds[2];
        if (pipe(fds) != 0) return;
        const char* argv[] = {"Xvfb", "-displayfd", "3", "-screen", "0", "800x600x24", "-nolisten", "tcp", "-noreset", nullptr};
        posix_spawn_file_actions_t io;
        posix_spawn_file_actions_init(&io);
        posix_spawn_file_actions_addopen(&io, 2, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addclose(&io, fds[0]);  // before the dup: it may be fd 3
        posix_spawn_file_actions_adddup2(&io, fds[1], 3);
        if (posix_spawnp(&server_, "Xvfb", &io, nullptr, const_cast<char**>(argv), environ) != 0) server_ = 0;
        posix_spawn_file_actions_destroy(&io);
        close(fds[1]);
        std::string number;
        if (server_) {
            // Generous: under the sanitizers on a loaded machine the server takes its time.
            pollfd p{fds[0], POLLIN, 0};
            for (char c; number.empty() || number.back() != '\n';) {
                if (poll(&p, 1, 60000) <= 0 || read(fds[0], &c, 1) != 1) break;
                number += c;
            }
        }
        close(fds[0]);
        if (number.empty() || number.back() != '\n') {
            stop();
            return;
        }
        name_ = ":" + number.substr(0, number.size() - 1);
        ready_ = windows().find("Root window id") != std::string::npos;
        if (!ready_) stop();
    }
    ~OwnDisplay() { stop(); }
    bool ready() const { return ready_; }
    const std::string& name() const { return name_; }

    // The display's window tree, with names.
    std::string windows() const {
        std::string cmd = "DISPLAY=" + name_ + " xwininfo -root -tree 2>/dev/null";
        std::string out;
        if (FILE* p = popen(cmd.c_str(), "r")) {
            char buf[4096];
            for (size_t n; (n = fread(buf, 1, sizeof buf, p)) > 0;) out.append(buf, n);
            pclose(p);
        }
        return out;
    }

private:
    void stop() {
        if (!server_) return;
        kill(server_, SIGTERM);
        waitpid(server_, nullptr, 0);
        server_ = 0;
    }
    std::string name_;
    pid_t server_ = 0;
    bool ready_ = false;
};
