/*
 * Checks that parse_version accepts valid semantic versions and prints each one back unchanged. It
 * also checks that each kind of invalid text yields its own named error.
 */
#include "app/semver.hpp"

#include <gtest/gtest.h>
#include <vector>

namespace {

TEST(Version, ParsesAndPrintsValidVersions) {
    // The last entry is 2^64 - 1, the largest part that fits; one more is too_large below.
    const std::vector<std::string_view> valid = {
        "0.1.0",
        "1.2.3",
        "10.20.30",
        "1.0.0-alpha",
        "1.0.0-alpha.1",
        "1.0.0-0.3.7",
        "1.0.0-x.7.z.92",
        "1.0.0+20130313144700",
        "1.0.0-beta+exp.sha.5114f85",
        "1.0.0+001",
        "18446744073709551615.0.0",
    };
    for (const auto text : valid) {
        const auto version = velum::parse_version(text);
        ASSERT_TRUE(version) << text;
        EXPECT_EQ(version->text(), text);
    }
    const auto version = velum::parse_version("0.1.0");
    EXPECT_EQ(*version, (velum::Version{0, 1, 0, {}, {}}));
}

TEST(Version, RefusesInvalidVersions) {
    using enum velum::VersionError;
    // A fourth dotted part counts as an invalid character, while a leading "v" or space leaves the
    // first number missing. Leading zeros are refused in numeric pre-release identifiers too.
    const std::vector<std::pair<std::string_view, velum::VersionError>> invalid = {
        {"", missing_part},
        {"1", missing_part},
        {"1.2", missing_part},
        {"1.2.", missing_part},
        {"01.2.3", leading_zero},
        {"1.2.3-01", leading_zero},
        {"18446744073709551616.0.0", too_large},
        {"1.2.3.4", invalid_character},
        {"v1.2.3", missing_part},
        {"1.2.3-", empty_identifier},
        {"1.2.3-a..b", empty_identifier},
        {"1.2.3+", empty_identifier},
        {"1.2.3-a_b", invalid_character},
        {" 1.2.3", missing_part},
    };
    for (const auto& [text, error] : invalid) {
        const auto version = velum::parse_version(text);
        ASSERT_FALSE(version) << text;
        EXPECT_EQ(version.error(), error) << text;
    }
}

} // namespace
