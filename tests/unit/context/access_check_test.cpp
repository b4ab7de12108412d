// The command access check against the application's own catalogue and table.
#include "components/named_component.hpp"
#include "context/access_table.hpp"
#include "context/build_settings.hpp"
#include "context/catalogue.hpp"
#include "ipc/access_check.hpp"
#include "ipc/acl_state.hpp"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace {

// The invoke key that the access state expects, and that `check` sends unless a test passes
// another key.
constexpr std::string_view KEY = "run-key";

// The cases name the default host; a build for another host tests the same cases on it.
std::string on_app_host(std::string_view url) {
    // Matches the case URLs, which spell this host, including the lookalikes "evilmirvex.app" and
    // "mirvex.app.evil.app".
    constexpr std::string_view DEFAULT_HOST = "mirvex.app";
    std::string text(url);
    for (std::size_t at = text.find(DEFAULT_HOST); at != std::string::npos;
         at = text.find(DEFAULT_HOST, at + mirvex::APP_HOST.size())) {
        text.replace(at, DEFAULT_HOST.size(), mirvex::APP_HOST);
    }
    return text;
}

std::shared_ptr<velum::AccessState> application_access() {
    velum::ResolvedAccess resolved;
    // Dereferences the table for the build's host; the table test checks that this host gives a
    // table.
    resolved.allowed_commands = *mirvex::command_access_table(mirvex::APP_HOST);
    return std::make_shared<velum::AccessState>(mirvex::permission_catalogue(),
                                                std::move(resolved));
}

// What the request handling would do, in one word, with the text where there is one.
struct Outcome {
    // One of "drop", "reject", "component" or "page".
    std::string action;
    // The logged key-mismatch line, the rejection text, "<component> <command>", or the page
    // command's name.
    std::string detail;
    // Defaulted equality compares both fields, so EXPECT_EQ fails on a wrong text as well as a
    // wrong action.
    bool operator==(const Outcome&) const = default;
};

// Lets gtest print both fields when an expectation fails.
std::ostream& operator<<(std::ostream& out, const Outcome& outcome) {
    return out << outcome.action << " (" << outcome.detail << ")";
}

class ApplicationAccess : public testing::Test {
protected:
    // The tray is left out, so tray commands that the table admits still end as "plugin tray not
    // found".
    ApplicationAccess() {
        // The components that the application registers: no tray.
        for (std::string name : {"path", "event", "window", "webview", "app", "resources", "image",
                                 "menu", "single-instance", "deep-link", "__VELUM_CHANNEL__"}) {
            components.push_back(velum::named_component(std::move(name)));
        }
    }

    // The URL goes through the host rewrite before parsing. The window label serves as both the
    // window and the webview label of the request. The decision always checks against KEY, while
    // the request carries `key`, so any other key yields a drop. The four decision alternatives
    // become one Outcome each.
    Outcome check(std::string_view command, std::string_view url, std::string_view window = "main",
                  std::string_view key = KEY) const {
        const auto page = velum::url::parse(on_app_host(url));
        EXPECT_TRUE(page) << url;
        const velum::PageRequest request{command, key, window, window, *page};
        const velum::AccessDecision decision =
            velum::check_request(*access, KEY, request, components);
        if (const auto* drop = std::get_if<velum::DropRequest>(&decision)) {
            // The detail comes only from the received key; the last test checks that the expected
            // key never appears in it.
            return {"drop", velum::invoke_key_mismatch_line(drop->received_key)};
        }
        if (const auto* reject = std::get_if<velum::RejectRequest>(&decision)) {
            return {"reject", reject->text};
        }
        if (const auto* hand = std::get_if<velum::HandToComponent>(&decision)) {
            return {"component",
                    std::string(hand->component->name()) + " " + std::string(hand->command)};
        }
        // The only alternative left is a page command; std::get throws if the decision holds
        // anything else.
        return {"page", std::string(std::get<velum::HandToPageCommands>(decision).command)};
    }

    // Built for each test, with the same catalogue and table as the application.
    const std::shared_ptr<velum::AccessState> access = application_access();
    std::vector<std::unique_ptr<velum::Component>> components;
};

struct Case {
    std::string command;
    std::string url;
    std::string window;
    Outcome outcome;
};

// Example: refused("open_external") gives "Command open_external not allowed by ACL".
std::string refused(std::string_view command) {
    return "Command " + std::string(command) + " not allowed by ACL";
}

TEST_F(ApplicationAccess, DecidesRequestsOfTheWebOriginsAndLocalPages) {
    // Spelled with the default host; `check` moves it to the build's host.
    const std::string app = "https://mirvex.app";
    const std::vector<Case> cases = {
        {"plugin:window|title", app + "/chat?x=1#top", "main", {"component", "window title"}},
        {"plugin:window|title", app + ":443/", "main", {"component", "window title"}},
        {"plugin:window|title", "https://www.mirvex.app/a", "main", {"component", "window title"}},
        {"plugin:window|title",
         "https://user:pw@mirvex.app/",
         "main",
         {"component", "window title"}},
        {"plugin:window|internal_toggle_maximize",
         app,
         "main",
         {"component", "window internal_toggle_maximize"}},
        {"plugin:deep-link|get_current", app, "main", {"component", "deep-link get_current"}},
        {"plugin:app|velum_version", app, "main", {"component", "app velum_version"}},
        {"open_external", app + "/", "main", {"page", "open_external"}},
        // Rows the table does not hold.
        {"plugin:window|close", app, "main", {"reject", refused("plugin:window|close")}},
        {"plugin:window|set_title", app, "main", {"reject", refused("plugin:window|set_title")}},
        {"plugin:window|toggle_maximize",
         app,
         "main",
         {"reject", refused("plugin:window|toggle_maximize")}},
        {"plugin:deep-link|register",
         app,
         "main",
         {"reject", refused("plugin:deep-link|register")}},
        {"plugin:deep-link|is_registered",
         app,
         "main",
         {"reject", refused("plugin:deep-link|is_registered")}},
        {"plugin:webview|create_webview",
         app,
         "main",
         {"reject", refused("plugin:webview|create_webview")}},
        {"plugin:app|app_hide", app, "main", {"reject", refused("plugin:app|app_hide")}},
        {"other_page_command", app, "main", {"reject", refused("other_page_command")}},
        // Names that differ from a row in bytes only.
        {"Plugin:window|title", app, "main", {"reject", refused("Plugin:window|title")}},
        {"PLUGIN:window|title", app, "main", {"reject", refused("PLUGIN:window|title")}},
        {"plugin:Window|title", app, "main", {"reject", refused("plugin:Window|title")}},
        {"plugin:window", app, "main", {"reject", refused("plugin:window")}},
        {"plugin:window|title|x", app, "main", {"reject", refused("plugin:window|title|x")}},
        {"window|title", app, "main", {"reject", refused("window|title")}},
        {"plugin:deep-link|get-current",
         app,
         "main",
         {"reject", refused("plugin:deep-link|get-current")}},
        {"plugin:app|bundle-type", app, "main", {"reject", refused("plugin:app|bundle-type")}},
        // Pages outside the product's two origins, and other windows.
        {"plugin:window|title",
         "http://mirvex.app/",
         "main",
         {"reject", refused("plugin:window|title")}},
        {"open_external", "http://mirvex.app/", "main", {"reject", refused("open_external")}},
        {"open_external", app + ":8443/", "main", {"reject", refused("open_external")}},
        {"plugin:window|title",
         "https://evil.app/",
         "main",
         {"reject", refused("plugin:window|title")}},
        {"plugin:window|title",
         "https://mirvex.app.evil.app/",
         "main",
         {"reject", refused("plugin:window|title")}},
        {"plugin:window|title",
         "https://evilmirvex.app/",
         "main",
         {"reject", refused("plugin:window|title")}},
        {"plugin:window|title",
         "https://api.mirvex.app/",
         "main",
         {"reject", refused("plugin:window|title")}},
        {"plugin:window|title",
         "https://www.mirvex.app:8443/",
         "main",
         {"reject", refused("plugin:window|title")}},
        {"plugin:window|title", app, "settings", {"reject", refused("plugin:window|title")}},
        {"open_external", app, "Main", {"reject", refused("open_external")}},
        // Local pages: component commands need a row; page commands go on regardless.
        {"plugin:path|join", "velum://localhost/index.html", "main", {"component", "path join"}},
        {"plugin:window|close",
         "velum://localhost/",
         "main",
         {"reject", refused("plugin:window|close")}},
        {"plugin:path|join",
         "velum://localhost/",
         "other",
         {"reject", refused("plugin:path|join")}},
        {"open_external", "velum://localhost/", "main", {"page", "open_external"}},
        {"open_external", "velum://localhost/", "other", {"page", "open_external"}},
        {"no_such_command", "velum://localhost:1234/x", "other", {"page", "no_such_command"}},
        // Admitted, but no tray component is registered.
        {"plugin:tray|new", app, "main", {"reject", "plugin tray not found"}},
        {"plugin:tray|new", "velum://localhost/", "main", {"reject", "plugin tray not found"}},
    };
    for (const Case& c : cases) {
        // The message names the case, since all cases run in one test.
        EXPECT_EQ(check(c.command, c.url, c.window), c.outcome)
            << c.command << " from " << c.url << " in " << c.window;
    }
}

// The channel fetch command reaches the channel component from every origin, http and foreign
// hosts included, and from any window. No row in the table is involved.
TEST_F(ApplicationAccess, ChannelFetchPassesFromAnyPageInAnyWindow) {
    for (std::string_view url :
         {"https://mirvex.app/", "http://mirvex.app/", "https://evil.app/", "velum://localhost/"}) {
        for (std::string_view window : {"main", "other"}) {
            EXPECT_EQ(check(velum::CHANNEL_FETCH_COMMAND, url, window),
                      (Outcome{"component", "__VELUM_CHANNEL__ fetch"}))
                << url << " in " << window;
        }
    }
}

// A wrong key overrides everything else. Even a command the table admits is dropped rather than
// rejected.
TEST_F(ApplicationAccess, AWrongInvokeKeyIsDroppedWithTheReceivedKeyOnly) {
    for (std::string_view command : {"plugin:window|title", "open_external", "nothing"}) {
        const Outcome outcome = check(command, "https://mirvex.app/", "main", "stolen?");
        EXPECT_EQ(
            outcome,
            (Outcome{"drop", "__VELUM_INVOKE_KEY__ expected (hidden) but received stolen?\n"}));
        // The expected key must not leak into the text that gets logged.
        EXPECT_EQ(outcome.detail.find(KEY), std::string::npos);
    }
}

} // namespace
