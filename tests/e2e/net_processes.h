// What the whole-program network tests share: child processes of the test,
// ended by their ids; a free loopback port; and the menu clicks that take a
// fresh player from the start-up videos to the host or join set-up's START.
#pragma once
#include "platform/app.h"
#include "platform/net.h"
#include "tests/e2e/menu_points.h"
#include "tests/support/input_script.h"

#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <string>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace net_processes {

// A child process of this test, ended by its id. It dies with the test, so a
// crashed test leaves nothing running.
class Child {
public:
    Child(const std::vector<std::string>& args, const std::filesystem::path& workdir,
          const std::filesystem::path& output) {
        const pid_t parent = getpid();
        pid_ = fork();
        if (pid_ == 0) {
            // Had the test died before the death signal was asked for, no
            // one would ever stop this child.
            if (prctl(PR_SET_PDEATHSIG, SIGKILL) != 0 || getppid() != parent) _exit(127);
            if (chdir(workdir.c_str()) != 0) _exit(127);
            FILE* out = std::freopen(output.c_str(), "w", stdout);
            if (!out || dup2(fileno(stdout), STDERR_FILENO) < 0) _exit(127);
            std::vector<char*> argv;
            for (const std::string& a : args)
                argv.push_back(const_cast<char*>(a.c_str()));
            argv.push_back(nullptr);
            execv(argv[0], argv.data());
            _exit(127);
        }
    }
    ~Child() { Stop(); }
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

    bool Running() {
        if (pid_ <= 0) return false;
        int status = 0;
        if (waitpid(pid_, &status, WNOHANG) == pid_) {
            pid_ = -1;
            return false;
        }
        return true;
    }
    void Stop() {
        if (!Running()) return;
        kill(pid_, SIGTERM);
        for (int i = 0; i < 200 && Running(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        if (Running()) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
            pid_ = -1;
        }
    }

private:
    pid_t pid_ = -1;
};

// A loopback port nobody uses now.
inline uint16_t FreePort() {
    plat::Application app;
    plat::Network net(app);
    const plat::SocketId l = net.Listen(0, 0);
    return net.LocalPort(l);
}

using menu_points::Point;
constexpr Point kStartButton = menu_points::WideButton(380, 315);

// From the start-up videos through the first player's name, Novice, GAME,
// MULTIPLAYER and HOST or JOIN to START, which is clicked last. The join set-up
// keeps the sample settings' address, 127.0.0.1.
inline void ToNetworkGame(testing_support::InputScript& s, bool host) {
    s.Press(27); // Escape skips the start-up videos
    s.Wait(2);
    auto click = [&](Point p) {
        s.Click(p.x, p.y);
        s.Wait(2);
    };
    click(menu_points::NameBox1); // twice: its name
    click(menu_points::NameBox1);
    click(menu_points::Novice);
    click(menu_points::GameButton);
    click(menu_points::MultiplayerButton);
    click(host ? menu_points::HostButton : menu_points::JoinButton);
    click(kStartButton);
}

} // namespace net_processes
