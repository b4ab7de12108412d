// The page-command dispatcher as the framework calls it: which requests it takes, how it answers
// them, and when. What the opener receives from a page is checked by the end-to-end tests.
#include "app/glib_ptr.hpp"
#include "src/page_commands.hpp"
#include "support/scratch.hpp"

#include <chrono>
#include <cstdlib>
#include <functional>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

namespace {

velum::Invoke request(velum::InvokeBody body, std::optional<velum::InvokeResponse>* answer) {
    return velum::Invoke{"open_external", std::move(body),
                         velum::Resolver([answer](auto r) { *answer = std::move(r); }), "main",
                         "main"};
}

// What the dispatcher has answered by the time it returns; it must have taken the request.
std::optional<velum::InvokeResponse> answer_on_return(velum::InvokeBody body) {
    std::optional<velum::InvokeResponse> answer;
    auto invoke = request(std::move(body), &answer);
    EXPECT_TRUE(mirvex::dispatch_page_command(invoke));
    return answer;
}

TEST(PageCommands, ANonStringUrlNamesTheKindFound) {
    const std::string prefix = "invalid args `url` for command `open_external`: invalid type: ";
    const std::vector<std::pair<std::string, std::string>> cases = {
        {R"({"url": 1})", "integer `1`"},
        {R"({"url": -7})", "integer `-7`"},
        {R"({"url": 18446744073709551615})", "integer `18446744073709551615`"},
        {R"({"url": false})", "boolean `false`"},
        {R"({"url": null})", "null"},
        {R"({"url": []})", "sequence"},
        {R"({"url": {"a": 1}})", "map"},
        {R"({"url": 1.5})", "floating point `1.5`"},
        {R"({"url": -0.25})", "floating point `-0.25`"},
        {R"({"url": 1e15})", "floating point `1000000000000000.0`"},
        {R"({"url": 1e16})", "floating point `1e16`"},
        {R"({"url": 1.25e21})", "floating point `1.25e21`"},
        {R"({"url": 0.0001})", "floating point `0.0001`"},
        {R"({"url": 0.00001})", "floating point `0.00001`"},
        {R"({"url": 0.000001})", "floating point `1e-6`"},
        {R"({"url": 1.5e-7})", "floating point `1.5e-7`"},
    };
    for (const auto& [body, kind] : cases) {
        SCOPED_TRACE(body);
        EXPECT_EQ(answer_on_return(nlohmann::json::parse(body)),
                  std::unexpected(prefix + kind + ", expected a string"));
    }
}

TEST(PageCommands, AMissingKeyOrBytesPayloadIsRefusedBeforeAnythingRuns) {
    const std::string prefix = "invalid args `url` for command `open_external`: ";
    for (const char* body : {R"({})", R"({"URL": "https://mirvex.app/"})", "[]", "\"url\"", "3"}) {
        SCOPED_TRACE(body);
        EXPECT_EQ(answer_on_return(nlohmann::json::parse(body)),
                  std::unexpected(prefix + "command open_external missing required key url"));
    }
    EXPECT_EQ(answer_on_return(std::vector<std::uint8_t>{1, 2}),
              std::unexpected(prefix + "command open_external expected a value for key url "
                                       "but the IPC call used a bytes payload"));
}

TEST(PageCommands, OnlyTheExactNameIsTakenAndOtherNamesStayUnanswered) {
    for (const char* name : {"open_external ", "Open_external", "open-external", ""}) {
        SCOPED_TRACE(name);
        std::optional<velum::InvokeResponse> answer;
        velum::Invoke invoke{name, nlohmann::json{{"url", "https://mirvex.app/"}},
                             velum::Resolver([&](auto r) { answer = std::move(r); }), "main",
                             "main"};
        EXPECT_FALSE(mirvex::dispatch_page_command(invoke));
        EXPECT_FALSE(answer);
    }
}

// Refusals are answered before the dispatcher returns: no opener is started for them.
TEST(PageCommands, RefusesWhatIsNotAnAbsoluteWebUrl) {
    const auto refusal = [](const char* url) {
        return answer_on_return(nlohmann::json{{"url", url}, {"other", 1}});
    };
    for (const char* url : {"/pricing/", "", "https://", "mirvex.app"}) {
        EXPECT_EQ(refusal(url), std::unexpected(std::string("Invalid URL."))) << url;
    }
    for (const char* url : {"mailto:x@y", "file:///etc/passwd", "javascript:alert(1)", "ftp://a/",
                            "ws://mirvex.app/"}) {
        EXPECT_EQ(refusal(url),
                  std::unexpected(std::string("Only web URLs can be opened externally.")))
            << url;
    }
}

// Whether the opener can be started is known at once, and so is its failure.
TEST(PageCommands, WithoutAnOpenerOnTheSearchPathTheSystemsTextIsTheAnswer) {
    const test_support::TempFolder empty;
    test_support::EnvironmentGuard environment;
    environment.set("PATH", empty.path().string());
    EXPECT_EQ(answer_on_return(nlohmann::json{{"url", "https://mirvex.app/api/auth/google"}}),
              std::unexpected(std::string("No such file or directory (os error 2)")));
}

// A stand-in for the desktop's opener, first on the search path. It records its argument and
// stays until the test releases it, as a generic xdg-open stays until the browser is closed; it
// gives up after a long limit, so that a dispatcher that waits for it cannot hang the test.
constexpr const char* SLOW_OPENER = R"(#!/bin/sh
here=$(dirname "$0")
printf '%s\n' "$1" >> "$here/calls"
for _ in $(seq 200); do
    [ -e "$here/release" ] && exit 3
    sleep 0.05
done
exit 3
)";

class SlowOpener : public testing::Test {
protected:
    void SetUp() override {
        test_support::write_file(folder_.path() / "xdg-open", SLOW_OPENER, 0755);
        const char* path = std::getenv("PATH");
        environment_.set("PATH", folder_.path().string() + ":" + (path ? path : "/usr/bin:/bin"));
    }

    std::vector<std::string> calls() const {
        return test_support::read_lines(folder_.path() / "calls");
    }

    void release() const { test_support::write_file(folder_.path() / "release", ""); }

    // Iterates the default main context, as the application's loop would, until `done` holds or
    // a generous limit has passed; a short tick keeps the iteration from blocking for good.
    static bool run_until(const std::function<bool()>& done) {
        const velum::GSourcePtr tick(g_timeout_source_new(20));
        g_source_set_callback(
            tick.get(), [](gpointer) noexcept -> gboolean { return G_SOURCE_CONTINUE; }, nullptr,
            nullptr);
        g_source_attach(tick.get(), nullptr);
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!done() && std::chrono::steady_clock::now() < limit) {
            g_main_context_iteration(nullptr, TRUE);
        }
        g_source_destroy(tick.get());
        return done();
    }

    test_support::TempFolder folder_;
    test_support::EnvironmentGuard environment_;
};

TEST_F(SlowOpener, EachCallIsAnsweredFromTheLoopOnceItsOpenerHasExited) {
    std::optional<velum::InvokeResponse> first;
    std::optional<velum::InvokeResponse> second;
    auto signing_in =
        request(nlohmann::json{{"url", "https://mirvex.app/api/auth/google"}}, &first);
    ASSERT_TRUE(mirvex::dispatch_page_command(signing_in));
    ASSERT_FALSE(first) << "answered before the opener exited";
    auto paying = request(nlohmann::json{{"url", "HTTP://Example.com/a b"}}, &second);
    ASSERT_TRUE(mirvex::dispatch_page_command(paying));
    ASSERT_FALSE(second);

    ASSERT_TRUE(run_until([&] { return calls().size() == 2; }));
    EXPECT_THAT(calls(), testing::UnorderedElementsAre("https://mirvex.app/api/auth/google",
                                                       "http://example.com/a%20b"));
    EXPECT_FALSE(first);
    EXPECT_FALSE(second);

    release();
    ASSERT_TRUE(run_until([&] { return first && second; }));
    // The openers' failing exit status is not examined.
    EXPECT_EQ(first, velum::InvokeResponse(nullptr));
    EXPECT_EQ(second, velum::InvokeResponse(nullptr));
}

} // namespace
