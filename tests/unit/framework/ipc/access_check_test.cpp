#include "components/named_component.hpp"
#include "ipc/access_check.hpp"
#include "ipc/acl_state.hpp"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace {

// The key every request is compared against; tests vary the received key around it.
constexpr std::string_view RUN_KEY = "k3y-of-this-run";

velum::CommandAccessEntry local_main() {
    std::vector<velum::GlobPattern> windows;
    windows.push_back(*velum::GlobPattern::compile("main"));
    return velum::CommandAccessEntry{velum::LocalOrigin{}, std::move(windows), {}, std::nullopt};
}

velum::CommandAccessEntry remote_main(std::string_view pattern) {
    std::vector<velum::GlobPattern> windows;
    windows.push_back(*velum::GlobPattern::compile("main"));
    return velum::CommandAccessEntry{
        *velum::RemoteOrigin::compile(pattern), std::move(windows), {}, std::nullopt};
}

// app_acl sets has_app_acl, which decides whether a command with no row can still reach the page
// commands from local pages.
velum::ResolvedAccess resolved(bool app_acl) {
    velum::ResolvedAccess access;
    // plugin:two|go has entries although no component named two exists, so its check can pass the
    // ACL and still fail the component lookup.
    for (std::string name : {"plugin:one|go", "plugin:two|go", "plugin:twin|go", "page_cmd"}) {
        std::vector<velum::CommandAccessEntry> entries;
        entries.push_back(local_main());
        entries.push_back(remote_main("https://app.test"));
        access.allowed_commands.emplace(std::move(name), std::move(entries));
    }
    access.has_app_acl = app_acl;
    return access;
}

class AccessCheck : public testing::Test {
protected:
    // Order matters: the two twin components sit at positions 1 and 2, and position 1 is expected
    // to receive their commands; the channel component is at 3.
    AccessCheck() {
        components.push_back(velum::named_component("one"));
        components.push_back(velum::named_component("twin"));
        components.push_back(velum::named_component("twin"));
        components.push_back(velum::named_component("__VELUM_CHANNEL__"));
    }

    velum::AccessDecision check(const velum::AccessState& access, std::string_view command,
                                std::string_view url, std::string_view window = "main",
                                std::string_view key = RUN_KEY) const {
        const auto page = velum::url::parse(url);
        EXPECT_TRUE(page) << url;
        // The same string serves as window label and web view label.
        const velum::PageRequest request{command, key, window, window, *page};
        return velum::check_request(access, RUN_KEY, request, components);
    }

    std::vector<std::unique_ptr<velum::Component>> components;
    const velum::AccessState state{{}, resolved(false)};
    const velum::AccessState state_with_app_acl{{}, resolved(true)};
};

std::string rejection(const velum::AccessDecision& decision) {
    const auto* reject = std::get_if<velum::RejectRequest>(&decision);
    return reject == nullptr ? "(not rejected)" : reject->text;
}

// Near-miss keys (empty, shortened, upper-case, trailing space) are dropped even for unknown and
// channel commands, and the drop carries the key exactly as received.
TEST_F(AccessCheck, KeyMismatchDropsBeforeAnythingIsLookedUp) {
    for (std::string_view key : {"", "k3y-of-this-ru", "K3Y-OF-THIS-RUN", "k3y-of-this-run "}) {
        for (std::string_view command :
             {"plugin:one|go", "nothing", "plugin:__VELUM_CHANNEL__|fetch"}) {
            const auto decision = check(state, command, "https://app.test/", "main", key);
            const auto* drop = std::get_if<velum::DropRequest>(&decision);
            ASSERT_NE(drop, nullptr) << command << " key " << key;
            EXPECT_EQ(drop->received_key, key);
        }
    }
}

TEST(InvokeKeyMismatchLine, ShowsTheReceivedKeyAndHidesTheRunKey) {
    EXPECT_EQ(velum::invoke_key_mismatch_line("guess"),
              "__VELUM_INVOKE_KEY__ expected (hidden) but received guess\n");
    EXPECT_EQ(velum::invoke_key_mismatch_line(""),
              "__VELUM_INVOKE_KEY__ expected (hidden) but received \n");
}

// Newline, carriage return, DEL and \x01 become \xNN escapes, so the output stays a single line; é
// passes through unchanged.
TEST(InvokeKeyMismatchLine, ForgedKeysCannotAddLines) {
    EXPECT_EQ(velum::invoke_key_mismatch_line("a\nfake line\r\x7f\x01é"),
              "__VELUM_INVOKE_KEY__ expected (hidden) but received a\\x0afake line\\x0d\\x7f"
              "\\x01é\n");
}

// The component receives only the part after '|', and not_handled_text names only that part.
TEST_F(AccessCheck, HandsAdmittedComponentCommandsToTheFirstComponentOfThatName) {
    const auto decision = check(state, "plugin:twin|go", "https://app.test/page");
    const auto* hand = std::get_if<velum::HandToComponent>(&decision);
    ASSERT_NE(hand, nullptr);
    EXPECT_EQ(hand->component, components[1].get());
    EXPECT_EQ(hand->command, "go");
    EXPECT_EQ(hand->not_handled_text(), "Command go not found");
}

TEST_F(AccessCheck, FailureTexts) {
    struct Case {
        std::string command;
        std::string url;
        std::string window;
        std::string text;
    };
    // The rejections come from a command without a row, an unlisted origin, a window other than
    // main, a port that changes the origin, and an upper-case prefix. Only an admitted command
    // whose component is absent gives plugin two not found.
    const std::vector<Case> cases = {
        {"plugin:one|stop", "https://app.test/", "main",
         "Command plugin:one|stop not allowed by ACL"},
        {"plugin:one|go", "https://other.test/", "main",
         "Command plugin:one|go not allowed by ACL"},
        {"plugin:one|go", "https://app.test/", "side", "Command plugin:one|go not allowed by ACL"},
        {"plugin:one|go", "velum://localhost/", "side", "Command plugin:one|go not allowed by ACL"},
        {"page_cmd", "https://app.test:8443/", "main", "Command page_cmd not allowed by ACL"},
        {"Plugin:one|go", "https://app.test/", "main", "Command Plugin:one|go not allowed by ACL"},
        // Admitted, but nobody registered under the name.
        {"plugin:two|go", "https://app.test/", "main", "plugin two not found"},
        {"plugin:two|go", "velum://localhost/", "main", "plugin two not found"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(rejection(check(state, c.command, c.url, c.window)), c.text)
            << c.command << " from " << c.url << " in " << c.window;
    }
}

TEST_F(AccessCheck, PageCommandsFromLocalPagesPassUnlessTheApplicationHasItsOwnRules) {
    // From a local page, commands without the plugin: prefix go to the page commands in any
    // window, even unknown_cmd, which has no row, as long as has_app_acl is false.
    for (std::string_view command : {"page_cmd", "unknown_cmd"}) {
        const auto decision = check(state, command, "velum://localhost/", "anywhere");
        const auto* hand = std::get_if<velum::HandToPageCommands>(&decision);
        ASSERT_NE(hand, nullptr) << command;
        EXPECT_EQ(hand->command, command);
        EXPECT_EQ(hand->not_handled_text(), "Command " + std::string(command) + " not found");
    }
    EXPECT_TRUE(std::holds_alternative<velum::HandToPageCommands>(
        check(state, "page_cmd", "velum://localhost/")));

    // With has_app_acl set, a command without a row is rejected, while page_cmd, whose row has a
    // local entry for main, still passes.
    EXPECT_EQ(rejection(check(state_with_app_acl, "unknown_cmd", "velum://localhost/")),
              "Command unknown_cmd not allowed by ACL");
    EXPECT_TRUE(std::holds_alternative<velum::HandToPageCommands>(
        check(state_with_app_acl, "page_cmd", "velum://localhost/")));
}

// The channel fetch command goes to components[3] for every origin and window tried, though the
// table has no row for it.
TEST_F(AccessCheck, ChannelFetchIsNeverRefused) {
    for (std::string_view url : {"https://app.test/", "http://evil.test/", "velum://localhost/"}) {
        for (std::string_view window : {"main", "other"}) {
            const auto decision = check(state, velum::CHANNEL_FETCH_COMMAND, url, window);
            const auto* hand = std::get_if<velum::HandToComponent>(&decision);
            ASSERT_NE(hand, nullptr) << url << " " << window;
            EXPECT_EQ(hand->component, components[3].get());
            EXPECT_EQ(hand->command, "fetch");
        }
    }
}

} // namespace
