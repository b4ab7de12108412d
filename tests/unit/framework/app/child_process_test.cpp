#include "app/child_process.hpp"
#include "app/glib_ptr.hpp"
#include "support/scratch.hpp"

#include <array>
#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

using velum::ChildExit;
using velum::ChildProcess;

std::vector<std::string> shell(const std::string& script) {
    return {"-c", script};
}

// Iterates the default main context, as the application's loop would, until `done` holds for the
// count of ticks run so far or a generous limit has passed; the tick also keeps the iteration from
// blocking for good.
void run_until(const std::function<bool(int ticks)>& done) {
    int ticks = 0;
    const velum::GSourcePtr tick(g_timeout_source_new(20));
    g_source_set_callback(
        tick.get(),
        [](gpointer data) noexcept -> gboolean {
            ++*static_cast<int*>(data);
            return G_SOURCE_CONTINUE;
        },
        &ticks, nullptr);
    g_source_attach(tick.get(), nullptr);
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!done(ticks) && std::chrono::steady_clock::now() < limit) {
        g_main_context_iteration(nullptr, TRUE);
    }
    g_source_destroy(tick.get());
}

TEST(ChildProcess, AProgramMissingFromTheSearchPathIsNotStarted) {
    const std::array<std::string, 0> no_args{};
    const auto child = ChildProcess::start("velum-no-such-program", no_args);
    ASSERT_FALSE(child);
    EXPECT_EQ(child.error().code, ENOENT);
    EXPECT_EQ(velum::describe(child.error()), "No such file or directory (os error 2)");
}

TEST(ChildProcess, WaitingTellsHowTheChildEnded) {
    const std::vector<std::pair<std::string, std::optional<int>>> cases = {
        {"exit 0", 0},
        {"exit 3", 3},
        {"exit 255", 255},
        {"kill -KILL $$", std::nullopt},
    };
    for (const auto& [script, code] : cases) {
        SCOPED_TRACE(script);
        auto child = ChildProcess::start("sh", shell(script));
        ASSERT_TRUE(child);
        const auto exit = std::move(*child).wait();
        ASSERT_TRUE(exit);
        EXPECT_EQ(exit->code(), code);
    }
}

// The arguments reach the program as they are: no shell expands or splits them.
TEST(ChildProcess, ArgumentsPassUntouchedAndOutputGoesWhereItIsSent) {
    int ends[2];
    ASSERT_EQ(::pipe2(ends, O_CLOEXEC), 0);
    const std::vector<std::string> args{"%s|", "a b", "$HOME", "*", "", "x;y"};
    auto child = ChildProcess::start("printf", args, ends[1]);
    ::close(ends[1]);
    ASSERT_TRUE(child);
    std::string output;
    char buffer[256];
    for (ssize_t count; (count = ::read(ends[0], buffer, sizeof buffer)) > 0;) {
        output.append(buffer, static_cast<std::size_t>(count));
    }
    ::close(ends[0]);
    ASSERT_TRUE(std::move(*child).wait());
    EXPECT_EQ(output, "a b|$HOME|*||x;y|");
}

// The child stays until the test releases it. Meanwhile the loop goes on; the exit is told from
// the loop, never from on_exit itself.
TEST(ChildProcess, AWatchedExitIsToldFromTheLoopWhichDoesNotWaitForIt) {
    const test_support::TempFolder folder;
    const auto release = folder.path() / "release";
    auto child =
        ChildProcess::start("sh", shell("for _ in $(seq 600); do [ -e '" + release.string() +
                                        "' ] && exit 4; sleep 0.05; done; exit 9"));
    ASSERT_TRUE(child);
    std::optional<std::optional<int>> code;
    std::move(*child).on_exit([&](ChildExit ended) { code = ended.code(); });
    EXPECT_FALSE(code);

    run_until([&](int ticks) { return code || ticks >= 5; });
    EXPECT_FALSE(code) << "told before the child was released";

    test_support::write_file(release, "");
    run_until([&](int) { return code.has_value(); });
    EXPECT_EQ(code, std::optional<std::optional<int>>(4));
}

// A child that nobody waited for is reaped when its object ends, so that it does not stay behind
// as a zombie.
TEST(ChildProcess, AChildLeftUnwaitedIsReapedWhenItsObjectEnds) {
    const test_support::TempFolder folder;
    const auto pid_file = folder.path() / "pid";
    {
        auto child = ChildProcess::start("sh", shell("echo $$ > '" + pid_file.string() + "'"));
        ASSERT_TRUE(child);
    }
    const auto lines = test_support::read_lines(pid_file);
    ASSERT_EQ(lines.size(), 1u);
    const pid_t pid = std::stoi(lines.front());
    int status = 0;
    EXPECT_EQ(::waitpid(pid, &status, WNOHANG), -1);
    EXPECT_EQ(errno, ECHILD);
}

} // namespace
