/*
 * Table test for mirvex::read_new_url_payload, which must return links only when the payload is
 * exactly one JSON array of absolute URL strings. Links come back in order and reserialised. Any
 * bad element, wrong shape, trailing text or invalid UTF-8 gives nullopt rather than a partial
 * list.
 */
#include "src/deep_link_payload.hpp"

#include <gtest/gtest.h>
#include <string>

namespace {

// hrefs set to nullopt means the payload must be refused; an empty vector means an accepted empty
// array.
struct PayloadCase {
    const char* name;
    std::string payload;
    std::optional<std::vector<std::string>> hrefs;
};

std::vector<PayloadCase> payload_cases() {
    using Hrefs = std::vector<std::string>;
    return {
        {"one_link", R"(["mirvex://billing/success?payment=x"])",
         Hrefs{"mirvex://billing/success?payment=x"}},
        {"links_in_order_reserialised", R"(["MIRVEX://auth/callback", "https://MIRVEX.app"])",
         Hrefs{"mirvex://auth/callback", "https://mirvex.app/"}},
        {"empty_array", "[]", Hrefs{}},
        {"white_space_around", " \n[\t\"mirvex://a/b\" ]\r\n ", Hrefs{"mirvex://a/b"}},
        {"escaped_string", R"(["mirvex://auth/callback?code=\u0061"])",
         Hrefs{"mirvex://auth/callback?code=a"}},
        {"one_bad_element_drops_all", R"(["mirvex://billing/success", "not a url"])", std::nullopt},
        {"relative_reference", R"(["/success"])", std::nullopt},
        {"number_element", R"(["mirvex://a/b", 1])", std::nullopt},
        {"nested_array", R"([["mirvex://a/b"]])", std::nullopt},
        {"object", R"({"url": "mirvex://a/b"})", std::nullopt},
        {"bare_string", R"("mirvex://a/b")", std::nullopt},
        {"trailing_text", R"(["mirvex://a/b"] x)", std::nullopt},
        {"two_arrays", R"([] [])", std::nullopt},
        {"not_json", "mirvex://a/b", std::nullopt},
        {"empty", "", std::nullopt},
        {"invalid_utf8", "[\"mirvex://a/\xff\"]", std::nullopt},
    };
}

class NewUrlPayload : public testing::TestWithParam<PayloadCase> {};

TEST_P(NewUrlPayload, IsReadWholeOrNotAtAll) {
    const auto& c = GetParam();
    const auto links = mirvex::read_new_url_payload(c.payload);
    // Presence is compared first so that a mismatch stops before either optional is dereferenced.
    ASSERT_EQ(links.has_value(), c.hrefs.has_value());
    if (!links) {
        return;
    }
    std::vector<std::string> hrefs;
    for (const auto& link : *links) {
        hrefs.emplace_back(link.href());
    }
    EXPECT_EQ(hrefs, *c.hrefs);
}

INSTANTIATE_TEST_SUITE_P(Table, NewUrlPayload, testing::ValuesIn(payload_cases()),
                         [](const auto& test) { return std::string{test.param.name}; });

} // namespace
