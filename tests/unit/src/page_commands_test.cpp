// How the page-command dispatcher reads open_external's argument; the opener itself is run by the
// end-to-end tests.
#include "app/arguments.hpp"
#include "src/page_commands.hpp"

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
        std::optional<velum::InvokeResponse> answer;
        auto invoke = request(nlohmann::json::parse(body), &answer);
        EXPECT_EQ(velum::arguments::string(invoke, "url"),
                  std::unexpected(prefix + kind + ", expected a string"));
    }
}

TEST(PageCommands, AMissingKeyOrBytesPayloadIsRefusedBeforeAnythingRuns) {
    const std::string prefix = "invalid args `url` for command `open_external`: ";
    for (const char* body : {R"({})", R"({"URL": "https://mirvex.app/"})", "[]", "\"url\"", "3"}) {
        SCOPED_TRACE(body);
        std::optional<velum::InvokeResponse> answer;
        auto invoke = request(nlohmann::json::parse(body), &answer);
        EXPECT_TRUE(mirvex::dispatch_page_command(invoke));
        EXPECT_EQ(answer,
                  std::unexpected(prefix + "command open_external missing required key url"));
    }
    std::optional<velum::InvokeResponse> answer;
    auto invoke = request(std::vector<std::uint8_t>{1, 2}, &answer);
    EXPECT_TRUE(mirvex::dispatch_page_command(invoke));
    EXPECT_EQ(answer, std::unexpected(prefix + "command open_external expected a value for key url "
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

TEST(PageCommands, RefusesWhatIsNotAnAbsoluteWebUrl) {
    for (const char* url : {"/pricing/", "", "https://", "mirvex.app"}) {
        EXPECT_EQ(mirvex::open_external(url), std::unexpected(std::string("Invalid URL."))) << url;
    }
    for (const char* url : {"mailto:x@y", "file:///etc/passwd", "javascript:alert(1)", "ftp://a/",
                            "ws://mirvex.app/"}) {
        EXPECT_EQ(mirvex::open_external(url),
                  std::unexpected(std::string("Only web URLs can be opened externally.")))
            << url;
    }
}

} // namespace
