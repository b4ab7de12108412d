/*
 * Starts child processes with posix_spawnp and, when asked, routes their standard output onto a
 * given descriptor. A ChildProcess holds the child's pid, and pid 0 marks a child whose waiting is
 * already handed off. wait() blocks on waitpid. on_exit() passes the pid and a heap-held callback
 * to a GLib child watch. The destructor waits for any child still held, so each child is reaped by
 * exactly one of the three.
 */
#include "app/child_process.hpp"

#include <cerrno>
#include <glib.h>
#include <optional>
#include <spawn.h>
#include <sys/wait.h>
#include <tuple>
#include <unistd.h>
#include <utility>
#include <vector>

extern char** environ;

namespace velum {
namespace {

// Owns a spawn file-action list: init on construction, destroy on destruction, and no copies, so
// destroy runs once per init.
class SpawnActions {
public:
    SpawnActions() { posix_spawn_file_actions_init(&actions_); }
    SpawnActions(const SpawnActions&) = delete;
    SpawnActions& operator=(const SpawnActions&) = delete;
    ~SpawnActions() { posix_spawn_file_actions_destroy(&actions_); }

    posix_spawn_file_actions_t* get() noexcept { return &actions_; }

private:
    posix_spawn_file_actions_t actions_;
};

using ExitCallback = std::move_only_function<void(ChildExit)>;

// Runs from the GLib child watch; `data` is the ExitCallback that on_exit allocated, and it is
// called with the raw wait status.
void on_child_exit(GPid, gint wait_status, gpointer data) noexcept {
    (*static_cast<ExitCallback*>(data))(ChildExit(wait_status));
}

// Runs when GLib removes the watch and frees the callback that on_exit gave it.
void free_exit_callback(gpointer data) noexcept {
    delete static_cast<ExitCallback*>(data);
}

} // namespace

std::optional<int> ChildExit::code() const noexcept {
    if (WIFEXITED(wait_status_)) {
        return WEXITSTATUS(wait_status_);
    }
    return std::nullopt;
}

// posix_spawnp rather than g_spawn, because its error number is the system's own.
std::expected<ChildProcess, OsError> ChildProcess::start(std::string_view program,
                                                         std::span<const std::string> args,
                                                         std::optional<int> output) {
    const std::string file(program);
    // The argv holds the program name first, then the arguments, then a null terminator. It points
    // into `file` and `args`, which outlive the spawn call, and the const_cast only matches the
    // char* signature.
    std::vector<char*> argv;
    argv.reserve(args.size() + 2);
    argv.push_back(const_cast<char*>(file.c_str()));
    for (const auto& arg : args) {
        argv.push_back(const_cast<char*>(arg.c_str()));
    }
    argv.push_back(nullptr);
    std::optional<SpawnActions> actions;
    // In the child, `output` is duplicated onto standard output before the program runs.
    if (output) {
        actions.emplace();
        if (const int failed =
                posix_spawn_file_actions_adddup2(actions->get(), *output, STDOUT_FILENO);
            failed != 0) {
            // Spawn functions return their error number instead of setting errno.
            return std::unexpected(OsError{failed});
        }
    }
    pid_t pid = 0;
    if (const int failed = posix_spawnp(&pid, file.c_str(), actions ? actions->get() : nullptr,
                                        nullptr, argv.data(), environ);
        failed != 0) {
        return std::unexpected(OsError{failed});
    }
    return ChildProcess(pid);
}

// The moved-from object is left with pid 0, so its destructor waits for nothing.
ChildProcess::ChildProcess(ChildProcess&& other) noexcept : pid_(std::exchange(other.pid_, 0)) {}

ChildProcess::~ChildProcess() {
    if (pid_ != 0) {
        std::ignore = std::move(*this).wait();
    }
}

std::expected<ChildExit, OsError> ChildProcess::wait() && {
    // The pid is cleared first, so the destructor never waits a second time, even when waitpid
    // fails.
    const pid_t pid = std::exchange(pid_, 0);
    int status = 0;
    // A wait interrupted by a signal is retried; any other error ends the wait with that errno.
    while (::waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) {
            return std::unexpected(OsError{errno});
        }
    }
    return ChildExit(status);
}

void ChildProcess::on_exit(std::move_only_function<void(ChildExit)> exited) && {
    // GLib takes both the pid and the callback; free_exit_callback releases the callback when the
    // watch ends.
    g_child_watch_add_full(G_PRIORITY_DEFAULT, std::exchange(pid_, 0), on_child_exit,
                           new ExitCallback(std::move(exited)), free_exit_callback);
}

} // namespace velum
