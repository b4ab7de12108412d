/*
 * Checks how CurrentLinks turns a program's argument list into a recorded list of links plus an
 * emitted event. apply_rule reads the arguments, get returns the latest recorded list, and the
 * callback given at construction receives a JSON array as its payload. In the cases, a link is
 * recorded only when it is the single argument after the program path and uses the configured
 * scheme. The scheme is matched without regard to case and written back in lower case, surrounding
 * spaces are trimmed and a double quote becomes %22.
 */
#include "components/deep_link/current_links.hpp"

#include <chrono>
#include <future>
#include <gtest/gtest.h>

namespace {

using velum::deep_link::CurrentLinks;

// The argv passed to apply_rule, the list get should then return (nullopt when nothing is
// recorded), and each payload the callback should have received, in order.
struct RuleCase {
    const char* name;
    std::vector<std::string> argv;
    std::optional<std::vector<std::string>> links;
    std::vector<std::string> payloads;
};

class CurrentLinksRule : public ::testing::TestWithParam<RuleCase> {};

TEST_P(CurrentLinksRule, RecordsAndEmitsOnlyASingleLinkOfTheScheme) {
    std::vector<std::string> payloads;
    CurrentLinks links({"mirvex"},
                       [&](const std::string& payload) { payloads.push_back(payload); });
    links.apply_rule(GetParam().argv);
    EXPECT_EQ(links.get(), GetParam().links);
    EXPECT_EQ(payloads, GetParam().payloads);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CurrentLinksRule,
    ::testing::Values(
        RuleCase{"program_only", {"/usr/bin/mirvex"}, std::nullopt, {}},
        RuleCase{"empty", {}, std::nullopt, {}},
        RuleCase{"one_link",
                 {"/usr/bin/mirvex", "mirvex://billing/success?order_id=42"},
                 std::vector<std::string>{"mirvex://billing/success?order_id=42"},
                 {R"(["mirvex://billing/success?order_id=42"])"}},
        RuleCase{"link_and_extra",
                 {"/usr/bin/mirvex", "mirvex://billing/success", "extra"},
                 std::nullopt,
                 {}},
        RuleCase{"https_url", {"/usr/bin/mirvex", "https://mirvex.app"}, std::nullopt, {}},
        RuleCase{"not_a_url", {"/usr/bin/mirvex", "billing/success"}, std::nullopt, {}},
        RuleCase{"longer_scheme", {"/usr/bin/mirvex", "mirvexx://auth"}, std::nullopt, {}},
        RuleCase{"capital_scheme",
                 {"/usr/bin/mirvex", "MIRVEX://auth/callback?code=a%20b"},
                 std::vector<std::string>{"mirvex://auth/callback?code=a%20b"},
                 {R"(["mirvex://auth/callback?code=a%20b"])"}},
        RuleCase{"serialised_form",
                 {"/usr/bin/mirvex", " mirvex://auth/call\"back "},
                 std::vector<std::string>{"mirvex://auth/call%22back"},
                 {R"(["mirvex://auth/call%22back"])"}}),
    [](const auto& test) { return std::string(test.param.name); });

TEST(CurrentLinks, WithoutConfiguredSchemesNothingIsRecorded) {
    int emitted = 0;
    // The same arguments that one_link records are ignored here, so the empty scheme list alone
    // decides.
    CurrentLinks links({}, [&](const std::string&) { ++emitted; });
    links.apply_rule(std::vector<std::string>{"/usr/bin/mirvex", "mirvex://auth/callback"});
    EXPECT_EQ(links.get(), std::nullopt);
    EXPECT_EQ(emitted, 0);
}

TEST(CurrentLinks, ALaterLinkReplacesTheList) {
    // The emit callback may be null, and apply_rule is still expected to record links.
    CurrentLinks links({"mirvex"}, nullptr);
    links.apply_rule(std::vector<std::string>{"p", "mirvex://auth/callback?code=1"});
    links.apply_rule(std::vector<std::string>{"p", "mirvex://auth/callback?code=2"});
    // An argument list without a link leaves the previous list in place, so get still returns the
    // code=2 link.
    links.apply_rule(std::vector<std::string>{"p"});
    EXPECT_EQ(links.get(), std::vector<std::string>{"mirvex://auth/callback?code=2"});
}

// A reader on another thread must not see the new list before the event has gone out.
TEST(CurrentLinks, ReadersWaitUntilTheEventWentOut) {
    std::future<std::optional<std::vector<std::string>>> reader;
    bool reader_waited = false;
    // self is assigned only after construction because the callback needs the object it is passed
    // to; the callback reads it only once apply_rule runs.
    CurrentLinks* self = nullptr;
    CurrentLinks links({"mirvex"}, [&](const std::string&) {
        // The reader calls get while apply_rule is still inside the emit; a 100 ms timeout
        // therefore means get blocked until the emit returned.
        reader = std::async(std::launch::async, [&] { return self->get(); });
        reader_waited =
            reader.wait_for(std::chrono::milliseconds(100)) == std::future_status::timeout;
    });
    self = &links;
    links.apply_rule(std::vector<std::string>{"p", "mirvex://auth/callback"});
    EXPECT_TRUE(reader_waited);
    EXPECT_EQ(reader.get(), std::vector<std::string>{"mirvex://auth/callback"});
}

} // namespace
