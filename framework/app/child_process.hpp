#pragma once
// Child processes of the program: a program looked up on the search path and started without a
// shell, with this process's environment, working directory and standard streams. The caller
// waits for its exit in one of two ways: on its own thread, which blocks until the child has
// exited, or through the default main context, whose loop goes on and calls back once it has.
#include "app/os_error.hpp"

#include <expected>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <sys/types.h>

namespace velum {

// How a child ended, from the status that the system's wait reports.
class ChildExit {
public:
    explicit ChildExit(int wait_status) noexcept : wait_status_(wait_status) {}

    // The code that the child passed to exit, or none when a signal ended it.
    std::optional<int> code() const noexcept;

private:
    int wait_status_;
};

// A started child whose exit has not been waited for yet. Each child is waited for once: by
// wait(), by on_exit(), or, failing both, when the object ends, so that none is left unreaped.
class ChildProcess {
public:
    // Starts `program` with `args` after its name. When `output` is a file descriptor, the child's
    // standard output is that descriptor instead of this process's.
    static std::expected<ChildProcess, OsError> start(std::string_view program,
                                                      std::span<const std::string> args,
                                                      std::optional<int> output = std::nullopt);

    ChildProcess(ChildProcess&& other) noexcept;
    ChildProcess& operator=(ChildProcess&&) = delete;
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;
    ~ChildProcess();

    // Blocks the calling thread until the child has exited.
    std::expected<ChildExit, OsError> wait() &&;

    // Returns at once; `exited` is called from the default main context's loop once the child
    // has exited.
    void on_exit(std::move_only_function<void(ChildExit)> exited) &&;

private:
    explicit ChildProcess(pid_t pid) noexcept : pid_(pid) {}

    pid_t pid_;
};

} // namespace velum
