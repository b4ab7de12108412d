/*
 * Checks fatal errors: fatal() and a failing unwrap() print the thread name, source position and
 * message to standard error, then exit with code 101. On a thread started by run_on_own_thread, a
 * fatal error unwinds only that thread. The thread's name and stack size are applied as asked.
 */
#include "app/fatal.hpp"
#include "app/os_error.hpp"
#include "app/thread.hpp"

#include <cerrno>
#include <gtest/gtest.h>
#include <pthread.h>
#include <string>
#include <vector>

namespace {

struct Fails {};
// unwrap puts this text after its own message, as the expected output shows.
std::string_view describe(Fails) {
    return "the converter's own words";
}

TEST(FatalDeathTest, ReportsThreadPositionAndMessageThenExits101) {
    // The threadsafe style re-runs the test binary for each death check instead of forking the
    // current process.
    testing::FLAGS_gtest_death_test_style = "threadsafe";
    EXPECT_EXIT(velum::fatal("something broke"), testing::ExitedWithCode(101),
                "^thread 'main' failed at [^\n]*fatal_test\\.cpp:[0-9]+:[0-9]+:\nsomething "
                "broke\n$");
    EXPECT_EXIT(velum::unwrap(std::expected<int, Fails>(std::unexpected(Fails{}))),
                testing::ExitedWithCode(101),
                "fatal_test\\.cpp:[0-9]+:[0-9]+:\ncalled unwrap on a result that holds an "
                "error: the converter's own words\n$");
}

TEST(RunOnOwnThread, AFatalErrorUnwindsOnlyThatThreadReleasingWhatItBuilt) {
    std::vector<std::string> released;
    struct Part {
        std::vector<std::string>* released;
        std::string name;
        ~Part() { released->push_back(name); }
    };
    testing::internal::CaptureStderr();
    const auto end = velum::run_on_own_thread({"velum-test-worker-thread", 1 << 20}, [&] {
        const Part first{&released, "first"};
        const Part second{&released, "second"};
        velum::fatal("inside the worker");
    });
    const std::string report = testing::internal::GetCapturedStderr();
    ASSERT_TRUE(end);
    EXPECT_EQ(*end, velum::ThreadEnd::fatal);
    // The destructors ran in reverse order of construction, so the fatal call unwound the worker's
    // stack before the thread ended.
    EXPECT_EQ(released, (std::vector<std::string>{"second", "first"}));
    EXPECT_TRUE(report.starts_with("thread 'velum-test-worker-thread' failed at ")) << report;
    EXPECT_TRUE(report.ends_with(":\ninside the worker\n")) << report;
}

TEST(RunOnOwnThread, RunsTheWorkUnderTheGivenNameAndStackSize) {
    std::string full_name;
    // The system thread name holds 15 characters plus the terminating NUL, so the full name is cut
    // to "a-thread-name-l" while this_thread_name() keeps all of it.
    char system_name[16] = {};
    std::size_t stack_size = 0;
    // Larger than any stack that earlier threads left in the C library's cache for reuse.
    const auto end = velum::run_on_own_thread({"a-thread-name-longer-than-15", 24 << 20}, [&] {
        full_name = velum::this_thread_name();
        pthread_getname_np(pthread_self(), system_name, sizeof system_name);
        pthread_attr_t attributes;
        pthread_getattr_np(pthread_self(), &attributes);
        pthread_attr_getstacksize(&attributes, &stack_size);
        pthread_attr_destroy(&attributes);
    });
    ASSERT_TRUE(end);
    EXPECT_EQ(*end, velum::ThreadEnd::returned);
    EXPECT_EQ(full_name, "a-thread-name-longer-than-15");
    EXPECT_STREQ(system_name, "a-thread-name-l");
    EXPECT_EQ(stack_size, std::size_t{24} << 20);
    EXPECT_EQ(velum::this_thread_name(), "main");
}

TEST(RunOnOwnThread, ReportsAStackSizeTheSystemRefuses) {
    // A 1-byte stack is rejected with EINVAL, which describe renders as the system text followed
    // by "(os error 22)".
    const auto end = velum::run_on_own_thread({"tiny", 1}, [] {});
    ASSERT_FALSE(end);
    EXPECT_EQ(end.error().code, EINVAL);
    EXPECT_EQ(velum::describe(end.error()), "Invalid argument (os error 22)");
}

} // namespace
