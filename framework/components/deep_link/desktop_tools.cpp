#include "components/deep_link/desktop_tools.hpp"

#include "components/deep_link/file_descriptor.hpp"

#include <cerrno>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace velum::deep_link {
namespace {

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

std::error_code os_error(int number) {
    return {number, std::system_category()};
}

std::expected<pid_t, std::error_code> start(std::string_view tool,
                                            std::span<const std::string> args,
                                            const posix_spawn_file_actions_t* actions) {
    const std::string file(tool);
    std::vector<char*> argv;
    argv.reserve(args.size() + 2);
    argv.push_back(const_cast<char*>(file.c_str()));
    for (const auto& arg : args) {
        argv.push_back(const_cast<char*>(arg.c_str()));
    }
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (const int error = posix_spawnp(&pid, file.c_str(), actions, nullptr, argv.data(), environ);
        error != 0) {
        return std::unexpected(os_error(error));
    }
    return pid;
}

void wait_for(pid_t pid) {
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
}

} // namespace

std::expected<void, std::error_code> run_tool(std::string_view tool,
                                              std::span<const std::string> args) {
    const auto pid = start(tool, args, nullptr);
    if (!pid) {
        return std::unexpected(pid.error());
    }
    wait_for(*pid);
    return {};
}

std::expected<std::string, std::error_code> run_tool_for_output(std::string_view tool,
                                                                std::span<const std::string> args) {
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0) {
        return std::unexpected(os_error(errno));
    }
    FileDescriptor read_end(ends[0]);
    FileDescriptor write_end(ends[1]);
    SpawnActions actions;
    posix_spawn_file_actions_adddup2(actions.get(), write_end.get(), STDOUT_FILENO);
    const auto pid = start(tool, args, actions.get());
    write_end.reset();
    if (!pid) {
        return std::unexpected(pid.error());
    }
    std::string output;
    char buffer[4096];
    for (;;) {
        const auto count = ::read(read_end.get(), buffer, sizeof buffer);
        if (count > 0) {
            output.append(buffer, static_cast<std::size_t>(count));
        } else if (count == 0 || errno != EINTR) {
            break;
        }
    }
    wait_for(*pid);
    return output;
}

} // namespace velum::deep_link
