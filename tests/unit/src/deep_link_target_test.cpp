/*
 * Table test for mirvex::deep_link_target, which turns two exact custom-scheme links into URLs on
 * the web service. "billing/success" maps onto the default app URL with billing_return=1 and the
 * link's checkout_id, order_id and payment pairs. "auth/callback" maps onto the desktop callback
 * with its code and return_to pairs. Pairs are kept in link order and values are form-encoded
 * again. Host and path must match exactly, while the scheme may be in capitals.
 */
#include "context/build_settings.hpp"
#include "src/deep_link_target.hpp"

#include <gtest/gtest.h>
#include <string>

namespace {

struct TargetCase {
    const char* name;
    std::string link;
    std::optional<std::string> target;
};

// Both on the build's host.
const std::string workspace = std::string(mirvex::DEFAULT_APP_URL) + "&billing_return=1";
// The callback keeps its trailing slash and fixed surface pair; link pairs follow after "&".
const std::string callback =
    "https://" + std::string(mirvex::APP_HOST) + "/desktop/auth/callback/?surface=desktop";

std::vector<TargetCase> target_cases() {
    // Keys match only after decoding and only in lower case, so "%63ode" counts and "Code" does
    // not. "a+b%20c" decodes to "a b c" and is written as "a+b+c". Surface and billing_return from
    // the link are dropped so the fixed ones stay single. "notaport" makes the link unparsable.
    return {
        {"billing_without_query", "mirvex://billing/success", workspace},
        {"billing_keys_in_link_order",
         "mirvex://billing/success?order_id=42&utm_source=mail&payment=pending",
         workspace + "&order_id=42&payment=pending"},
        {"billing_all_keys", "mirvex://billing/success?checkout_id=c1&order_id=o1&payment=ok",
         workspace + "&checkout_id=c1&order_id=o1&payment=ok"},
        {"auth_code_and_return_path", "mirvex://auth/callback?code=abc&return_to=/pricing/",
         callback + "&code=abc&return_to=%2Fpricing%2F"},
        {"auth_repeated_code", "mirvex://auth/callback?code=a&code=b", callback + "&code=a&code=b"},
        {"auth_key_case_dropped", "mirvex://auth/callback?Code=a&CODE=b&code=c",
         callback + "&code=c"},
        {"auth_escaped_key_counts", "mirvex://auth/callback?%63ode=x", callback + "&code=x"},
        {"auth_values_reencoded", "mirvex://auth/callback?code=a+b%20c&return_to=%2Fx%3Fy%3D1",
         callback + "&code=a+b+c&return_to=%2Fx%3Fy%3D1"},
        {"link_surface_and_billing_return_ignored",
         "mirvex://billing/success?surface=web&billing_return=0&payment=x",
         workspace + "&payment=x"},
        {"billing_keys_not_copied_to_auth", "mirvex://auth/callback?order_id=1&code=z",
         callback + "&code=z"},
        {"fragment_dropped", "mirvex://auth/callback?code=a#frag", callback + "&code=a"},
        {"port_and_user_not_carried", "mirvex://user:pw@billing:99/success?payment=p",
         workspace + "&payment=p"},
        {"scheme_capitals_accepted", "MIRVEX://auth/callback?code=a", callback + "&code=a"},
        {"empty_value", "mirvex://auth/callback?code", callback + "&code="},
        {"host_case_ignored", "mirvex://Billing/success", std::nullopt},
        {"path_case_ignored", "mirvex://auth/Callback", std::nullopt},
        {"escaped_host_ignored", "mirvex://%61uth/callback", std::nullopt},
        {"trailing_slash_ignored", "mirvex://billing/success/", std::nullopt},
        {"callback_trailing_slash_ignored", "mirvex://auth/callback/", std::nullopt},
        {"no_host_ignored", "mirvex:billing/success", std::nullopt},
        {"empty_path_ignored", "mirvex://billing", std::nullopt},
        {"other_path_ignored", "mirvex://billing/cancel", std::nullopt},
        {"other_scheme_ignored", "https://billing/success", std::nullopt},
        {"lookalike_scheme_ignored", "mirvex2://billing/success", std::nullopt},
        {"unparsable_ignored", "mirvex://billing:notaport/success", std::nullopt},
        {"program_path_ignored", "/usr/bin/mirvex", std::nullopt},
        {"empty_ignored", "", std::nullopt},
    };
}

class DeepLinkTarget : public testing::TestWithParam<TargetCase> {};

TEST_P(DeepLinkTarget, IsBuiltOnTheWebService) {
    const auto& c = GetParam();
    const auto target = mirvex::deep_link_target(c.link, mirvex::DEFAULT_APP_URL);
    ASSERT_EQ(target.has_value(), c.target.has_value());
    if (target) {
        EXPECT_EQ(target->href(), *c.target);
    }
}

INSTANTIATE_TEST_SUITE_P(Table, DeepLinkTarget, testing::ValuesIn(target_cases()),
                         [](const auto& test) { return std::string{test.param.name}; });

// A base with a space in its host cannot be parsed, so even a valid link gives nothing.
TEST(DeepLinkTarget, UnparsableBaseGivesNothing) {
    EXPECT_FALSE(mirvex::deep_link_target("mirvex://auth/callback", "https://mirvex app/"));
}

} // namespace
