// The deep-link component's settings and its page commands.
#include "assembly/app_state.hpp"
#include "components/deep_link/component.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace {

// Without settings no deep-link entry is added at all, which differs from an empty object, a case
// that is malformed.
velum::Config with_settings(std::optional<nlohmann::json> settings) {
    velum::Config config;
    config.identifier = "app.test.velum";
    if (settings) {
        config.components.emplace("deep-link", std::move(*settings));
    }
    return config;
}

TEST(DeepLinkSettings, SchemesComeFromDesktopSchemesAndMalformedSettingsAreAnError) {
    using Expected = std::expected<std::vector<std::string>, std::string>;
    const std::string malformed = "the deep-link settings name no desktop schemes";
    struct Case {
        std::optional<nlohmann::json> settings;
        Expected schemes;
    };
    // No settings and an empty array both give no schemes. An object without desktop, schemes that
    // are not an array and a desktop that is not an object all give the malformed text, and a
    // non-string element has a text of its own.
    const std::vector<Case> cases = {
        {std::nullopt, std::vector<std::string>{}},
        {nlohmann::json{{"desktop", {{"schemes", {"mirvex"}}}}},
         std::vector<std::string>{"mirvex"}},
        {nlohmann::json{{"desktop", {{"schemes", {"a", "b"}}}}},
         std::vector<std::string>{"a", "b"}},
        {nlohmann::json{{"desktop", {{"schemes", nlohmann::json::array()}}}},
         std::vector<std::string>{}},
        {nlohmann::json::object(), std::unexpected(malformed)},
        {nlohmann::json{{"desktop", {{"schemes", "mirvex"}}}}, std::unexpected(malformed)},
        {nlohmann::json{{"desktop", "mirvex"}}, std::unexpected(malformed)},
        {nlohmann::json{{"desktop", {{"schemes", {1}}}}},
         std::unexpected(std::string("a deep-link scheme is not a string"))},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(velum::deep_link::configured_schemes(with_settings(c.settings)), c.schemes)
            << (c.settings ? c.settings->dump() : "no settings");
    }
}

// taken is what handle_command returned; response stays empty unless the resolver was called.
struct Answer {
    bool taken = false;
    std::optional<velum::InvokeResponse> response;
};

Answer invoke(velum::Component& component, std::string command, velum::InvokeBody body) {
    Answer answer;
    // The resolver writes into answer by reference, which lives only until invoke returns, so this
    // relies on the component answering during handle_command.
    velum::Invoke request{std::move(command), std::move(body),
                          velum::Resolver([&](velum::InvokeResponse r) { answer.response = r; }),
                          "main", "main"};
    answer.taken = component.handle_command(request);
    return answer;
}

TEST(DeepLinkCommands, AnswerTheCurrentLinksAndRejectASchemeCommandWithoutProtocol) {
    velum::Context context;
    context.config = with_settings(nlohmann::json{{"desktop", {{"schemes", {"mirvex"}}}}});
    velum::AppHandle app(
        std::make_shared<velum::detail::AppState>(std::move(context), [](velum::Invoke&) {
            return false;
        })->core());
    auto component = velum::deep_link::component();
    ASSERT_TRUE(component->initialize(app, app.config()));

    // With no link recorded, get_current is taken and answers null.
    const auto current = invoke(*component, "get_current", nlohmann::json::object());
    EXPECT_TRUE(current.taken);
    EXPECT_EQ(current.response, velum::InvokeResponse(nlohmann::json(nullptr)));

    for (const char* command : {"is_registered", "register", "unregister"}) {
        // A missing protocol, a protocol of the wrong type and a raw byte body instead of JSON
        // must all be taken and rejected with the same text.
        for (const velum::InvokeBody& body :
             {velum::InvokeBody(nlohmann::json::object()),
              velum::InvokeBody(nlohmann::json{{"protocol", 1}}),
              velum::InvokeBody(std::vector<std::uint8_t>{'{', '}'})}) {
            const auto answer = invoke(*component, command, body);
            EXPECT_TRUE(answer.taken);
            EXPECT_EQ(answer.response, velum::InvokeResponse(std::unexpected(
                                           "invalid args `protocol` for command `" +
                                           std::string(command) + "`: a string is required")));
        }
    }
    // open is not one of this component's commands, so it is not taken.
    EXPECT_FALSE(invoke(*component, "open", nlohmann::json::object()).taken);
}

} // namespace
