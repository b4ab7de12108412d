// The URL parser against the web-platform-tests data: urltestdata.json (the URL constructor),
// toascii.json (the host parser through a URL and the host setters) and percent-encoding.json
// (the query encoding of UTF-8 input).
#include "url/url.hpp"
#include "wpt_data.hpp"

#include <gtest/gtest.h>

namespace velum::url::testing {
namespace {

using nlohmann::json;

class UrlTestData : public ::testing::TestWithParam<WptCase> {};

std::string text_of(const json& entry, const char* key) {
    return entry.at(key).get<std::string>();
}

void expect_components(const Url& url, const json& expected) {
    EXPECT_EQ(url.href(), text_of(expected, "href"));
    if (expected.contains("origin")) {
        EXPECT_EQ(url.origin(), text_of(expected, "origin"));
    }
    EXPECT_EQ(url.protocol(), text_of(expected, "protocol"));
    EXPECT_EQ(url.username(), text_of(expected, "username"));
    EXPECT_EQ(url.password(), text_of(expected, "password"));
    EXPECT_EQ(url.host(), text_of(expected, "host"));
    EXPECT_EQ(url.hostname(), text_of(expected, "hostname"));
    EXPECT_EQ(url.port(), text_of(expected, "port"));
    EXPECT_EQ(url.pathname(), text_of(expected, "pathname"));
    EXPECT_EQ(url.search(), text_of(expected, "search"));
    EXPECT_EQ(url.hash(), text_of(expected, "hash"));
}

TEST_P(UrlTestData, ParsesAsExpected) {
    const json& entry = GetParam().entry;
    const ExactBuffer input(text_of(entry, "input"));
    std::optional<Url> base;
    if (entry.contains("base") && !entry["base"].is_null()) {
        const ExactBuffer base_text(text_of(entry, "base"));
        auto parsed_base = parse(base_text.view());
        ASSERT_TRUE(parsed_base) << "base does not parse";
        base = std::move(*parsed_base);
    }
    const Url* base_url = base ? &*base : nullptr;
    auto parsed = parse(input.view(), base_url);

    if (entry.value("failure", false)) {
        EXPECT_FALSE(parsed) << "parsed as " << parsed->href();
        EXPECT_FALSE(can_parse(input.view(), base_url));
        return;
    }
    ASSERT_TRUE(parsed) << describe(parsed.error());
    EXPECT_TRUE(can_parse(input.view(), base_url));
    expect_components(*parsed, entry);

    // The href is itself a URL that parses, without a base, to the same URL.
    const ExactBuffer href(parsed->href());
    auto reparsed = parse(href.view());
    ASSERT_TRUE(reparsed) << "href does not parse again: " << describe(reparsed.error());
    expect_components(*reparsed, entry);
}

INSTANTIATE_TEST_SUITE_P(Wpt, UrlTestData, ::testing::ValuesIn(load_cases("urltestdata.json")),
                         case_name);

class ToAscii : public ::testing::TestWithParam<WptCase> {};

// As the data file's own harness does: the host inside a URL, then through both host setters
// of a URL whose host stays "x" when the value fails.
TEST_P(ToAscii, HostParser) {
    const json& entry = GetParam().entry;
    const ExactBuffer host(text_of(entry, "input"));
    const bool fails = entry["output"].is_null();
    const std::string output = fails ? std::string{} : text_of(entry, "output");

    const ExactBuffer input("https://" + std::string{host.view()} + "/x");
    auto parsed = parse(input.view());
    if (fails) {
        EXPECT_FALSE(parsed) << "parsed as " << parsed->href();
    } else if (!parsed) {
        ADD_FAILURE() << describe(parsed.error());
    } else {
        EXPECT_EQ(parsed->host(), output);
        EXPECT_EQ(parsed->hostname(), output);
        EXPECT_EQ(parsed->pathname(), "/x");
        EXPECT_EQ(parsed->href(), "https://" + output + "/x");
    }

    const std::string expected = fails ? std::string{"x"} : output;
    auto by_host = parse("https://x/x");
    ASSERT_TRUE(by_host);
    by_host->set_host(host.view());
    EXPECT_EQ(by_host->host(), expected) << "set_host";
    auto by_hostname = parse("https://x/x");
    ASSERT_TRUE(by_hostname);
    by_hostname->set_hostname(host.view());
    EXPECT_EQ(by_hostname->hostname(), expected) << "set_hostname";
}

INSTANTIATE_TEST_SUITE_P(Wpt, ToAscii, ::testing::ValuesIn(load_cases("toascii.json")), case_name);

// The data file's other encodings concern documents in legacy encodings; URLs here are UTF-8.
class PercentEncoding : public ::testing::TestWithParam<WptCase> {};

TEST_P(PercentEncoding, QueryOfUtf8Input) {
    const json& entry = GetParam().entry;
    const json& outputs = entry.at("output");
    if (!outputs.contains("utf-8")) {
        GTEST_SKIP() << "no UTF-8 output";
    }
    const std::string value = text_of(entry, "input");
    const ExactBuffer input("https://doesnotmatter.invalid/?" + value + "#" + value);
    auto parsed = parse(input.view());
    ASSERT_TRUE(parsed) << describe(parsed.error());
    EXPECT_EQ(parsed->search(), "?" + outputs["utf-8"].get<std::string>());
}

INSTANTIATE_TEST_SUITE_P(Wpt, PercentEncoding,
                         ::testing::ValuesIn(load_cases("percent-encoding.json")), case_name);

} // namespace
} // namespace velum::url::testing
