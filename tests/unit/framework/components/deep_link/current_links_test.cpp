/*
 * Tests CurrentLinks, which is built from the configured schemes and a listener. apply_rule reads
 * an argument list, and when it holds the program and exactly one link of a configured scheme, it
 * records that link as the current list and hands the listener a JSON array of it. Any other list
 * leaves the current links as they were. The cases cover the rule's inputs, a later link replacing
 * the list, and rules from two threads whose listeners read get().
 */
#include "components/deep_link/current_links.hpp"
#include "support/time_limit.hpp"

#include <chrono>
#include <future>
#include <gtest/gtest.h>
#include <memory>
#include <mutex>

namespace {

using velum::deep_link::CurrentLinks;

// links is what get() must return afterwards, with std::nullopt meaning nothing was recorded.
// payloads is every string the listener got, in order.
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
    // With an empty scheme list not even a well-formed link is recorded or emitted.
    CurrentLinks links({}, [&](const std::string&) { ++emitted; });
    links.apply_rule(std::vector<std::string>{"/usr/bin/mirvex", "mirvex://auth/callback"});
    EXPECT_EQ(links.get(), std::nullopt);
    EXPECT_EQ(emitted, 0);
}

TEST(CurrentLinks, ALaterLinkReplacesTheList) {
    // The listener is nullptr here, and apply_rule still records links.
    CurrentLinks links({"mirvex"}, nullptr);
    links.apply_rule(std::vector<std::string>{"p", "mirvex://auth/callback?code=1"});
    links.apply_rule(std::vector<std::string>{"p", "mirvex://auth/callback?code=2"});
    // A rule with no link keeps the earlier list instead of clearing it.
    links.apply_rule(std::vector<std::string>{"p"});
    EXPECT_EQ(links.get(), std::vector<std::string>{"mirvex://auth/callback?code=2"});
}

// What the listener of a rule saw from inside each event: the payload and the current links.
struct Sighting {
    std::string payload;
    std::optional<std::vector<std::string>> links;

    friend bool operator==(const Sighting&, const Sighting&) = default;
    // Lets gtest print sightings in failure messages; a std::nullopt list prints like an empty
    // one.
    friend void PrintTo(const Sighting& sighting, std::ostream* out) {
        *out << sighting.payload << " reading "
             << ::testing::PrintToString(sighting.links.value_or(std::vector<std::string>{}));
    }
};

// A second rule, applied from another thread while the first one's listener runs, waits until
// that listener has returned: it neither replaces the list under the listener's feet nor sends
// its event alongside. The listeners read the current links, which a rule that emitted under the
// readers' lock would never let them do.
TEST(CurrentLinks, RulesFromTwoThreadsRunOneAfterTheOtherAndTheirListenersReadTheLinks) {
    // Shared owns links, which owns the listener, so the listener takes a raw pointer: a
    // shared_ptr copy there would keep Shared alive through its own member.
    struct Shared {
        std::unique_ptr<CurrentLinks> links;
        std::mutex mutex;
        std::vector<Sighting> seen;
        std::future<void> second_rule;
        bool second_rule_waited = false;

        // mutex guards seen, because the listener runs on both threads.
        void saw(const std::string& payload) {
            const std::lock_guard lock(mutex);
            seen.push_back({payload, links->get()});
        }
    };
    auto shared = std::make_shared<Shared>();
    shared->links = std::make_unique<
        CurrentLinks>(std::vector<std::string>{"mirvex"}, [raw = shared.get()](
                                                              const std::string& payload) {
        raw->saw(payload);
        // Only the first event starts the second rule. By the time the second rule's own event
        // arrives the future is set, so that event records one sighting and returns.
        if (raw->second_rule.valid()) {
            return;
        }
        raw->second_rule = std::async(std::launch::async, [raw] {
            raw->links->apply_rule(std::vector<std::string>{"p", "mirvex://auth/callback?code=2"});
        });
        // A 200 ms wait that times out shows the second rule is still blocked while this listener
        // runs; had the rule finished, the status would be ready.
        raw->second_rule_waited = raw->second_rule.wait_for(std::chrono::milliseconds(200)) ==
                                  std::future_status::timeout;
        // Taken after the wait, this sighting must still read the first link.
        raw->saw(payload);
    });

    // The lambda holds its own copy of shared, so the state stays alive even when a stuck run
    // outlasts the limit.
    const bool ended = test_support::ends_in_time([shared] {
        shared->links->apply_rule(std::vector<std::string>{"p", "mirvex://auth/callback?code=1"});
        // get() waits for the second rule and rethrows any exception from it.
        shared->second_rule.get();
    });
    ASSERT_TRUE(ended) << "a listener that reads the current links is stuck";
    EXPECT_TRUE(shared->second_rule_waited);
    const std::vector<std::string> first{"mirvex://auth/callback?code=1"};
    const std::vector<std::string> second{"mirvex://auth/callback?code=2"};
    // The first listener's two sightings both read code=1, and the second rule's single sighting
    // comes after them and reads code=2.
    EXPECT_EQ(shared->seen, (std::vector<Sighting>{
                                {R"(["mirvex://auth/callback?code=1"])", first},
                                {R"(["mirvex://auth/callback?code=1"])", first},
                                {R"(["mirvex://auth/callback?code=2"])", second},
                            }));
    EXPECT_EQ(shared->links->get(), second);
}

} // namespace
