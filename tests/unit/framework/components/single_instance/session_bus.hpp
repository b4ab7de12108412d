/*
 * The constructor writes a permissive session configuration listening on a socket in the scratch
 * folder. It spawns dbus-daemon with stdout on a pipe and stderr on /dev/null, then reads the
 * first line the daemon prints as the address. The destructor sends SIGTERM and reaps the process.
 * If the pipe or the spawn fails, pid_ stays -1 and the address stays empty, so tests can check
 * address() before connecting.
 */
#pragma once
// A private session bus for one test: its own dbus-daemon, configuration and socket in a
// temporary folder, stopped when the test ends.
#include "support/scratch.hpp"

#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

// Declared so posix_spawnp can hand the test's own environment to the daemon.
extern char** environ;

namespace velum::single_instance::testing {

class SessionBus {
public:
    SessionBus() {
        const auto config = folder_.path() / "session.conf";
        std::ofstream(config) << "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus "
                                 "Configuration 1.0//EN\"\n"
                                 " \"http://www.freedesktop.org/standards/dbus/1.0/"
                                 "busconfig.dtd\">\n"
                                 "<busconfig>\n"
                                 "  <type>session</type>\n"
                                 "  <listen>unix:path="
                              << (folder_.path() / "bus").string()
                              << "</listen>\n"
                                 "  <auth>EXTERNAL</auth>\n"
                                 "  <policy context=\"default\">\n"
                                 "    <allow send_destination=\"*\" eavesdrop=\"true\"/>\n"
                                 "    <allow eavesdrop=\"true\"/>\n"
                                 "    <allow own=\"*\"/>\n"
                                 "  </policy>\n"
                                 "</busconfig>\n";
        int ends[2];
        // On failure the constructor returns with pid_ at -1, so the destructor signals nothing.
        if (::pipe(ends) != 0) {
            return;
        }
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, ends[1], STDOUT_FILENO);
        // The child drops the read end and the parent drops the write end below. The pipe's only
        // writer is then the daemon's stdout, so a failed spawn or an early exit ends the read
        // loop at end of file.
        posix_spawn_file_actions_addclose(&actions, ends[0]);
        // The daemon's complaints about resource limits are no business of the tests.
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
        const auto config_arg = "--config-file=" + config.string();
        char* argv[] = {const_cast<char*>("dbus-daemon"), const_cast<char*>(config_arg.c_str()),
                        const_cast<char*>("--nofork"), const_cast<char*>("--print-address"),
                        nullptr};
        // After a failed spawn pid_ is set back to -1, so the destructor never signals a stale
        // value.
        if (posix_spawnp(&pid_, "dbus-daemon", &actions, nullptr, argv, environ) != 0) {
            pid_ = -1;
        }
        posix_spawn_file_actions_destroy(&actions);
        ::close(ends[1]);
        char c = 0;
        // --print-address writes the address and a newline once the daemon listens. Blocking on it
        // byte by byte means the bus is ready when the constructor returns.
        while (::read(ends[0], &c, 1) == 1 && c != '\n') {
            address_ += c;
        }
        ::close(ends[0]);
    }
    // Copying is deleted so only one object ever kills and reaps this pid.
    SessionBus(const SessionBus&) = delete;
    SessionBus& operator=(const SessionBus&) = delete;
    ~SessionBus() {
        // Without waitpid the stopped daemon would linger as a zombie until the test process
        // exits.
        if (pid_ > 0) {
            ::kill(pid_, SIGTERM);
            int status = 0;
            ::waitpid(pid_, &status, 0);
        }
    }

    // The daemon's address; empty when it did not start.
    const std::string& address() const { return address_; }
    const std::filesystem::path& folder() const { return folder_.path(); }

private:
    // Declared first, so the folder exists before the constructor body writes into it and outlives
    // the daemon stopped in the destructor body.
    test_support::TempFolder folder_;
    pid_t pid_ = -1;
    std::string address_;
};

} // namespace velum::single_instance::testing
