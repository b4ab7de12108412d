#include "app/fatal.hpp"
#include "context/build_settings.hpp"
#include "context/inner.hpp"
#include "src/context_thread.hpp"

#include <gtest/gtest.h>
#include <pthread.h>

namespace {

struct Seen {
    std::string name;
    std::string system_name;
    std::size_t stack_size = 0;
};

Seen seen_on_context_thread() {
    Seen seen;
    mirvex::generate_context([&] {
        seen.name = velum::this_thread_name();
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

TEST(ContextThreadDeathTest, AFatalErrorInInnerIsReportedThenTheFixedLineAndStatus101) {
    testing::FLAGS_gtest_death_test_style = "threadsafe";
    EXPECT_EXIT(
        mirvex::generate_context([]() -> velum::Context { velum::fatal("conversion failed"); }),
        testing::ExitedWithCode(101),
        "^thread 'velum-generated-context-creation' failed at "
        "[^\n]*context_thread_test\\.cpp:[0-9]+:[0-9]+:\nconversion failed\nthe velum "
        "generated context failed during its creation\n$");
}

} // namespace
