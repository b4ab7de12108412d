// The transport-independent bridge: what happens to a request after either transport read it,
// through the command access check as in the application.
#include "ipc/acl_state.hpp"
#include "ipc/bridge.hpp"
#include "ipc/invoke_key.hpp"

#include <cstdio>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// Thirty-two lowercase hex characters, the same shape that make_invoke_key yields in the last
// test. send passes this key by default, so requests clear the key check unless a case overrides
// it.
constexpr std::string_view RUN_KEY = "00112233445566778899aabbccddeeff";
// The one origin that every access row admits. The refusal cases derive from it a longer host and
// an added port, and neither of those may match.
constexpr std::string_view SITE = "https://mirvex.app";

// Rows for the commands that the cases send, admitting the site's pages in the main window.
std::shared_ptr<velum::AccessState> site_access() {
    // Gets one allowed_commands entry per command name below, and each entry holds a single row.
    velum::ResolvedAccess resolved;
    // This list holds malformed and unknown names as well, so that every case in the first test
    // clears the access check and reaches routing. Without a row, those cases would be answered
    // "not allowed by ACL" instead.
    for (std::string command :
         {"open_external", "open_internal", "Plugin:window|title", "plugin:window|title",
          "plugin:window|title|extra", "plugin:window|close", "plugin:window", "plugin:nothing|x",
          "plugin:window|throw", "boom", "late"}) {
        // The window glob admits "main" alone, so the case sent from window "settings" is refused.
        std::vector<velum::GlobPattern> windows;
        windows.push_back(*velum::GlobPattern::compile("main"));
        std::vector<velum::CommandAccessEntry> entries;
        // The row pairs the compiled site origin with the window globs and leaves its last two
        // fields empty.
        entries.push_back(velum::CommandAccessEntry{
            *velum::RemoteOrigin::compile(SITE), std::move(windows), {}, std::nullopt});
        resolved.allowed_commands.emplace(std::move(command), std::move(entries));
    }
    // The Catalogue is empty. The fixture holds the state in access_, and send dereferences it for
    // each request.
    return std::make_shared<velum::AccessState>(velum::Catalogue{}, std::move(resolved));
}

// Takes the commands it is told to, answering each with its own name; "throw" throws.
class Recording final : public velum::Component {
public:
    Recording(std::string name, std::set<std::string> takes)
        : name_(std::move(name)), takes_(std::move(takes)) {}

    std::string_view name() const noexcept override { return name_; }
    std::expected<void, std::string> initialize(velum::AppHandle&, const velum::Config&) override {
        return {};
    }
    // Every command is recorded before any check, so seen also lists the ones it declines and the
    // one that throws. "throw" throws whatever takes_ holds, and a taken command is answered with
    // its own name.
    bool handle_command(velum::Invoke& request) override {
        seen.push_back(request.command);
        if (request.command == "throw") {
            throw std::runtime_error("component failed");
        }
        if (!takes_.contains(request.command)) {
            return false;
        }
        request.resolver.resolve(request.command);
        return true;
    }

    std::vector<std::string> seen;

private:
    std::string name_;
    std::set<std::string> takes_;
};

// answered_by_handler is handle_page_request's return value, responses collects each callback
// call, and errors holds the text written to the error stream.
struct Outcome {
    bool answered_by_handler = false;
    std::vector<velum::InvokeResponse> responses;
    std::string errors;
};

class Bridge : public testing::Test {
protected:
    // Both components are named "window". The first takes only "title" and the second only
    // "close", so the "close" case shows which one of the two the bridge routes to.
    Bridge() {
        components_.push_back(
            std::make_unique<Recording>("window", std::set<std::string>{"title"}));
        components_.push_back(
            std::make_unique<Recording>("window", std::set<std::string>{"close"}));
    }

    // The defaults make a valid request: the run key, an empty JSON object as body, the site's
    // root page and window "main".
    Outcome send(std::string command, std::string key = std::string(RUN_KEY),
                 std::expected<velum::InvokeBody, std::string> body = nlohmann::json::object(),
                 std::string_view page = "https://mirvex.app/", std::string window = "main") {
        Outcome outcome;
        // A temporary file serves as the error stream. It is rewound and read back whole after the
        // call, so that the test sees exactly what the bridge wrote.
        std::FILE* errors = std::tmpfile();
        // The targets refer to the fixture's components, page handler and access state, so seen
        // and page_names_ accumulate over every send in one test.
        const velum::BridgeTargets targets{RUN_KEY, components_, page_commands_, *access_};
        velum::BridgeRequest request{std::move(command),       std::move(body),   std::move(key),
                                     *velum::url::parse(page), std::move(window), "main"};
        // Each response is kept rather than only the last, so the tests can count how many answers
        // a single request got.
        outcome.answered_by_handler = velum::handle_page_request(
            targets, std::move(request),
            [&](velum::InvokeResponse response) { outcome.responses.push_back(response); }, errors);
        EXPECT_EQ(std::fseek(errors, 0, SEEK_SET), 0);
        for (int c = std::fgetc(errors); c != EOF; c = std::fgetc(errors)) {
            outcome.errors += static_cast<char>(c);
        }
        std::fclose(errors);
        return outcome;
    }

    // The static_cast holds because the constructor pushes only Recording objects, and front() is
    // the one that takes "title".
    Recording& first() { return static_cast<Recording&>(*components_.front()); }

    const std::shared_ptr<velum::AccessState> access_ = site_access();
    std::vector<std::unique_ptr<velum::Component>> components_;
    std::vector<std::string> page_names_;
    // Records each command it is offered. "boom" throws, "late" resolves and then returns false,
    // "open_external" resolves with null, and every other command is left untaken, which the
    // bridge answers as "Command X not found".
    velum::InvokeHandler page_commands_ = [this](velum::Invoke& request) {
        page_names_.push_back(request.command);
        if (request.command == "boom") {
            throw std::runtime_error("handler failed");
        }
        if (request.command == "late") {
            // Answers, then claims it did not: the page still gets one answer only.
            request.resolver.resolve(nullptr);
            return false;
        }
        if (request.command != "open_external") {
            return false;
        }
        request.resolver.resolve(nullptr);
        return true;
    };
};

// Trace for "plugin:window|close": the first "window" component sees "close" and declines it, and
// the answer names only "close". "plugin:window" leaves an empty command, hence the two spaces in
// its message. "Plugin:window" fails the case-sensitive prefix and reaches the page handler, which
// does not take it.
TEST_F(Bridge, EveryRequestWithTheRunKeyIsAnsweredExactlyOnce) {
    struct Case {
        std::string command;
        velum::InvokeResponse expected;
    };
    const std::vector<Case> cases = {
        {"open_external", nullptr},
        {"open_internal", std::unexpected("Command open_internal not found")},
        {"Plugin:window|title", std::unexpected("Command Plugin:window|title not found")},
        {"plugin:window|title", "title"},
        {"plugin:window|title|extra", "title"},
        {"plugin:window|close", std::unexpected("Command close not found")},
        {"plugin:window", std::unexpected("Command  not found")},
        {"plugin:nothing|x", std::unexpected("plugin nothing not found")},
        {"plugin:window|throw", std::unexpected("component failed")},
        {"boom", std::unexpected("handler failed")},
        {"late", nullptr},
    };
    for (const auto& [command, expected] : cases) {
        SCOPED_TRACE(command);
        const Outcome outcome = send(command);
        EXPECT_TRUE(outcome.answered_by_handler);
        ASSERT_EQ(outcome.responses.size(), 1u);
        EXPECT_EQ(outcome.responses.front(), expected);
        // No outcome here, thrown exceptions included, writes anything to the error stream.
        EXPECT_EQ(outcome.errors, "");
    }
    // The first component of a name takes its commands, with the prefix and name removed.
    EXPECT_EQ(first().seen, (std::vector<std::string>{"title", "title", "close", "", "throw"}));
}

// Every case sends an unreadable body, yet each answer is the access refusal, so the access check
// comes before any report of the arguments. The cases cover an unlisted component command, an
// unlisted page command, a host that extends the site, a different port, an unlisted window and a
// local page.
TEST_F(Bridge, WhatTheAccessTableRefusesIsAnsweredWithoutReachingATarget) {
    struct Case {
        std::string command;
        std::string page;
        std::string window;
    };
    const std::string site = std::string(SITE);
    const std::vector<Case> cases = {
        {"plugin:window|set_title", site + "/", "main"},
        {"other_page_command", site + "/", "main"},
        {"plugin:window|title", "https://mirvex.app.evil.test/", "main"},
        {"open_external", site + ":8443/", "main"},
        {"open_external", site + "/", "settings"},
        // A local page needs a row for a component command, not for a page command.
        {"plugin:window|title", "velum://localhost/", "main"},
    };
    for (const auto& [command, page, window] : cases) {
        SCOPED_TRACE(testing::Message() << command << " from " << page << " in " << window);
        const Outcome outcome =
            send(command, std::string(RUN_KEY), std::unexpected("unreadable"), page, window);
        EXPECT_TRUE(outcome.answered_by_handler);
        ASSERT_EQ(outcome.responses.size(), 1u);
        EXPECT_EQ(
            outcome.responses.front(),
            velum::InvokeResponse(std::unexpect, "Command " + command + " not allowed by ACL"));
    }
    // Neither target saw any refused request.
    EXPECT_TRUE(first().seen.empty());
    EXPECT_TRUE(page_names_.empty());

    // From a local page, a page command without a row still reaches the page handler, which
    // records "unlisted" and declines it.
    EXPECT_EQ(send("unlisted", std::string(RUN_KEY), nlohmann::json::object(), "velum://localhost/")
                  .responses,
              std::vector<velum::InvokeResponse>{
                  velum::InvokeResponse(std::unexpect, "Command unlisted not found")});
    EXPECT_EQ(page_names_, std::vector<std::string>{"unlisted"});
}

// The keys are: empty, one character changed, a prefix, an upper-case copy, and non-hex text. The
// upper-case copy shows the comparison is case-sensitive.
TEST_F(Bridge, AWrongKeyIsDroppedUnansweredWithOneLineThatHidesTheRunKey) {
    for (const std::string key : {"", "00112233445566778899aabbccddeefe", "0011223344556677",
                                  "00112233445566778899AABBCCDDEEFF", "guess"}) {
        SCOPED_TRACE(key);
        // Clearing per key makes each key's check of page_names_ stand on its own.
        page_names_.clear();
        const Outcome outcome = send("open_external", key);
        EXPECT_FALSE(outcome.answered_by_handler);
        EXPECT_TRUE(outcome.responses.empty());
        EXPECT_TRUE(page_names_.empty());
        // The line gives the received key but puts "(hidden)" where the expected one would be.
        EXPECT_EQ(outcome.errors,
                  "__VELUM_INVOKE_KEY__ expected (hidden) but received " + key + "\n");
        EXPECT_EQ(outcome.errors.find(RUN_KEY), std::string::npos);
    }
}

// Order shown by the cases: a wrong key is dropped unanswered, an unknown component is named
// before the body, and any routed request gets the parse error text without its target being
// called.
TEST_F(Bridge, ArgumentsThatCouldNotBeReadAreToldOnlyAfterTheKeyAndTheTarget) {
    const std::expected<velum::InvokeBody, std::string> unreadable = std::unexpected("parse error");
    struct Case {
        std::string command;
        std::string key;
        std::optional<velum::InvokeResponse> expected;
    };
    const std::vector<Case> cases = {
        {"plugin:window|title", "guess", std::nullopt},
        {"plugin:nothing|x", std::string(RUN_KEY), std::unexpected("plugin nothing not found")},
        {"plugin:window|title", std::string(RUN_KEY), std::unexpected("parse error")},
        {"open_external", std::string(RUN_KEY), std::unexpected("parse error")},
    };
    for (const auto& [command, key, expected] : cases) {
        SCOPED_TRACE(command);
        SCOPED_TRACE(key);
        const Outcome outcome = send(command, key, unreadable);
        // A nullopt expectation means no answer at all and a false return.
        EXPECT_EQ(outcome.answered_by_handler, expected.has_value());
        ASSERT_EQ(outcome.responses.size(), expected ? 1u : 0u);
        if (expected) {
            EXPECT_EQ(outcome.responses.front(), *expected);
        }
    }
    // No target ever saw a request whose arguments could not be read.
    EXPECT_TRUE(first().seen.empty());
    EXPECT_TRUE(page_names_.empty());
}

// A match needs the whole string: dropping or adding one character fails, and so does the empty
// string. Two calls giving different keys shows that each call makes a new one.
TEST(InvokeKey, IsFreshHexFromTheRandomSourceAndComparedWhole) {
    const std::string key = velum::make_invoke_key();
    EXPECT_EQ(key.size(), 32u);
    EXPECT_EQ(key.find_first_not_of("0123456789abcdef"), std::string::npos);
    EXPECT_NE(velum::make_invoke_key(), key);
    EXPECT_TRUE(velum::invoke_key_matches(key, key));
    EXPECT_FALSE(velum::invoke_key_matches(key, key.substr(0, 31)));
    EXPECT_FALSE(velum::invoke_key_matches(key, key + "0"));
    EXPECT_FALSE(velum::invoke_key_matches(key, ""));
}

} // namespace
