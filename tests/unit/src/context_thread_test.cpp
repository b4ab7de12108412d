/*
 * Checks that mirvex::generate_context runs its builder on a separate thread and returns the
 * Context that builder returns. It also covers how that thread fails. A velum::fatal call must
 * print a fixed report and exit with status 101. A request for UNGRANTABLE_SIZE bytes inside the
 * builder must abort with a message naming the size, while the same request outside a build still
 * throws std::bad_alloc. Death tests use the "threadsafe" style, which re-runs the test binary for
 * each child.
 */
#include "app/fatal.hpp"
#include "context/build_settings.hpp"
#include "context/inner.hpp"
#include "src/context_thread.hpp"

#include <csignal>
#include <cstdint>
#include <gtest/gtest.h>
#include <new>
#include <pthread.h>
#include <unistd.h>
#include <vector>

namespace {

// More than any address space holds.
constexpr std::size_t UNGRANTABLE_SIZE = std::size_t{1} << 62;

// With alignas(64), a vector of Wide asks its allocator for 64-byte alignment, so that case
// reaches an over-aligned allocation.
struct alignas(64) Wide {
    std::uint8_t bytes[64];
};

// Says on standard error that its destructor ran, which an abort must not let happen.
struct CleanUp {
    // Writes straight to the descriptor and discards the result; 11 is the length of "cleaned
    // up\n".
    ~CleanUp() { static_cast<void>(::write(STDERR_FILENO, "cleaned up\n", 11)); }
};

struct Seen {
    std::string name;
    std::string system_name;
    std::size_t stack_size = 0;
};

Seen seen_on_context_thread() {
    Seen seen;
    mirvex::generate_context([&] {
        seen.name = velum::this_thread_name();
        // pthread_getname_np needs at least 16 bytes, terminator included, which is why the system
        // name checked is the 15 characters "velum-generated".
        char system_name[16] = {};
        pthread_getname_np(pthread_self(), system_name, sizeof system_name);
        seen.system_name = system_name;
        pthread_attr_t attributes;
        pthread_getattr_np(pthread_self(), &attributes);
        pthread_attr_getstacksize(&attributes, &seen.stack_size);
        pthread_attr_destroy(&attributes);
        return velum::Context{};
    });
    return seen;
}

TEST(ContextThreadDeathTest, HasAn8MiBStackAndItsFixedName) {
    // "velum-generated-context-creation" is 5 + 1 + 9 + 1 + 7 + 1 + 8 = 32 characters.
    EXPECT_EQ(mirvex::CONTEXT_THREAD_NAME.size(), 32u);
    testing::FLAGS_gtest_death_test_style = "threadsafe";
    // In a fresh process, so that no stack left over by an earlier thread is reused.
    EXPECT_EXIT(
        {
            const Seen seen = seen_on_context_thread();
            const bool as_required = seen.name == "velum-generated-context-creation" &&
                                     seen.system_name == "velum-generated" &&
                                     seen.stack_size == 8u * 1024 * 1024;
            std::fprintf(stderr, "%s %s %zu\n", seen.name.c_str(), seen.system_name.c_str(),
                         seen.stack_size);
            std::_Exit(as_required ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
}

TEST(ContextThread, HandsBackWhatInnerBuilt) {
    const velum::Context context =
        mirvex::generate_context([] { return mirvex::inner(mirvex::PageSet{}); });
    EXPECT_EQ(context.config.identifier, mirvex::APP_IDENTIFIER);
}

// The pattern is anchored at both ends: the thread name in quotes, file:line:column, the fatal
// text, then the fixed closing line and nothing more.
TEST(ContextThreadDeathTest, AFatalErrorInInnerIsReportedThenTheFixedLineAndStatus101) {
    testing::FLAGS_gtest_death_test_style = "threadsafe";
    EXPECT_EXIT(
        mirvex::generate_context([]() -> velum::Context { velum::fatal("conversion failed"); }),
        testing::ExitedWithCode(101),
        "^thread 'velum-generated-context-creation' failed at "
        "[^\n]*context_thread_test\\.cpp:[0-9]+:[0-9]+:\nconversion failed\nthe velum "
        "generated context failed during its creation\n$");
}

struct UngrantableCase {
    const char* name;
    void (*request)();
};

class UngrantableRequestDeathTest : public testing::TestWithParam<UngrantableCase> {};

TEST_P(UngrantableRequestDeathTest, InsideTheBuildAbortsNamingItsSizeWithoutCleanUp) {
    testing::FLAGS_gtest_death_test_style = "threadsafe";
    // GetParam is static, so this captureless builder reaches the case from the context thread. If
    // the failure unwound the stack, CleanUp would print and break the anchored match. The size,
    // 2^62 = 4611686018427387904, is the same for every case.
    EXPECT_EXIT(mirvex::generate_context([]() -> velum::Context {
                    const CleanUp clean_up;
                    GetParam().request();
                    return {};
                }),
                testing::KilledBySignal(SIGABRT),
                "^memory allocation of 4611686018427387904 bytes failed\n$");
}

// Runs in the test process itself, so it shows a build leaves no changed allocation failure
// behind.
TEST_P(UngrantableRequestDeathTest, OutsideTheBuildThrowsAsUsual) {
    EXPECT_THROW(GetParam().request(), std::bad_alloc);
    // The context thread has come and gone; its way of failing went with it.
    mirvex::generate_context([] { return velum::Context{}; });
    EXPECT_THROW(GetParam().request(), std::bad_alloc);
}

INSTANTIATE_TEST_SUITE_P(Table, UngrantableRequestDeathTest,
                         testing::Values(UngrantableCase{"plain",
                                                         [] {
                                                             std::vector<std::uint8_t> bytes;
                                                             bytes.reserve(UNGRANTABLE_SIZE);
                                                         }},
                                         UngrantableCase{"over_aligned",
                                                         [] {
                                                             std::vector<Wide> wide;
                                                             wide.reserve(UNGRANTABLE_SIZE /
                                                                          sizeof(Wide));
                                                         }},
                                         UngrantableCase{"nothrow_array",
                                                         [] {
                                                             // The nothrow form yields null rather than throwing;
                                                             // the explicit throw makes its outside behaviour
                                                             // match the others. The inside test still expects it
                                                             // to abort.
                                                             void* memory = ::operator new[](
                                                                 UNGRANTABLE_SIZE, std::nothrow);
                                                             const bool granted = memory != nullptr;
                                                             ::operator delete[](memory);
                                                             if (!granted) {
                                                                 throw std::bad_alloc();
                                                             }
                                                         }}),
                         [](const auto& test) { return std::string{test.param.name}; });

} // namespace
