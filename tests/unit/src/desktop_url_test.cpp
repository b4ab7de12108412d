/*
 * Table tests for mirvex::desktop_url_from. It keeps a variable's URL only when it is https on the
 * app host or its www subdomain. For a kept URL it drops every surface pair, appends
 * surface=desktop, and keeps path, port, credentials and fragment. Anything else falls back to
 * parsing the given default. Cases are written for mirvex.app and rewritten onto the build's
 * APP_HOST before use.
 */
#include "context/build_settings.hpp"
#include "src/desktop_url.hpp"

#include <algorithm>
#include <cctype>
#include <gtest/gtest.h>
#include <string>

namespace {

using mirvex::DEFAULT_APP_URL;
using mirvex::desktop_url_from;

// Searching resumes after the inserted text, so a replacement that contains `from` is not matched
// again; replacing "a" with "aa" in "a" stops after one step.
void replace_all(std::string& text, std::string_view from, std::string_view to) {
    for (std::size_t at = text.find(from); at != std::string::npos;
         at = text.find(from, at + to.size())) {
        text.replace(at, from.size(), to);
    }
}

// Each char goes through unsigned char, as std::toupper requires for bytes above 0x7f.
std::string in_capitals(std::string_view text) {
    std::string upper(text);
    std::ranges::transform(upper, upper.begin(),
                           [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return upper;
}

// The cases name the default host, in capitals where a case writes it so; a build for another
// host tests the same cases on its own.
std::string on_app_host(std::string_view text) {
    constexpr std::string_view DEFAULT_HOST = "mirvex.app";
    std::string result(text);
    replace_all(result, DEFAULT_HOST, mirvex::APP_HOST);
    replace_all(result, in_capitals(DEFAULT_HOST), in_capitals(mirvex::APP_HOST));
    return result;
}

// The start URL for a case's value of the variable (nullopt: unset), on the build's host.
std::expected<velum::url::Url, velum::url::ParseError>
start_url_for(const std::optional<std::string>& variable) {
    if (!variable) {
        return desktop_url_from(std::nullopt, DEFAULT_APP_URL);
    }
    return desktop_url_from(on_app_host(*variable), DEFAULT_APP_URL);
}

struct StartUrlCase {
    const char* name;
    std::optional<std::string> variable;
    std::string expected;
};

const std::string fallback{"https://mirvex.app/?surface=desktop"};

// "&&" is dropped and a bare "b" becomes "b=". "%7e" is written as "%7E". "%73urface" decodes to
// surface and is dropped, while "surface+" decodes to "surface " and stays. Port 443 disappears in
// parsing. A trailing dot, http, lookalike hosts, credentials naming the host, and port 99999 all
// fall back.
std::vector<StartUrlCase> start_url_cases() {
    return {
        {"unset", std::nullopt, fallback},
        {"www_host_keeps_path_and_fragment", "https://www.mirvex.app/chat?x=1&surface=web#top",
         "https://www.mirvex.app/chat?x=1&surface=desktop#top"},
        {"empty_pieces_and_reencoding", "https://mirvex.app/?a=1&&b&next=/pricing/",
         "https://mirvex.app/?a=1&b=&next=%2Fpricing%2F&surface=desktop"},
        {"reencoding_keeps_meaning", "https://mirvex.app/?q=a%20b&t=%7e&p=/x",
         "https://mirvex.app/?q=a+b&t=%7E&p=%2Fx&surface=desktop"},
        {"no_query", "https://mirvex.app/chat", "https://mirvex.app/chat?surface=desktop"},
        {"only_surface_pairs", "https://mirvex.app/?surface=a&surface=b&surface",
         "https://mirvex.app/?surface=desktop"},
        {"surface_lookalikes_pass", "https://mirvex.app/?Surface=1&surface+=2",
         "https://mirvex.app/?Surface=1&surface+=2&surface=desktop"},
        {"escaped_surface_dropped", "https://mirvex.app/?%73urface=web&k=v",
         "https://mirvex.app/?k=v&surface=desktop"},
        {"port_credentials_path_fragment_kept", "https://user:pw@mirvex.app:8443/a/b?c=d#e",
         "https://user:pw@mirvex.app:8443/a/b?c=d&surface=desktop#e"},
        {"default_port_dropped_by_parser", "https://mirvex.app:443/x",
         "https://mirvex.app/x?surface=desktop"},
        {"capitals_accepted", "HTTPS://WWW.MIRVEX.APP/Chat",
         "https://www.mirvex.app/Chat?surface=desktop"},
        {"empty_fragment_kept", "https://mirvex.app/#", "https://mirvex.app/?surface=desktop#"},
        {"trailing_dot_refused", "https://mirvex.app./", fallback},
        {"http_refused", "http://mirvex.app/", fallback},
        {"other_host_refused", "https://example.invalid/?surface=desktop", fallback},
        {"suffix_host_refused", "https://mirvex.app.example.com/", fallback},
        {"prefix_host_refused", "https://evilmirvex.app/", fallback},
        {"subdomain_other_than_www_refused", "https://api.mirvex.app/", fallback},
        {"credentials_do_not_make_the_host", "https://mirvex.app@example.com/", fallback},
        {"unparsable_refused", "https://mirvex.app:99999/", fallback},
        {"relative_refused", "/chat", fallback},
        {"empty_refused", "", fallback},
        {"garbage_refused", "\x01\x02 not a url \x7f", fallback},
        {"non_ascii_host_refused", "https://mirvéx.app/", fallback},
    };
}

class StartUrl : public testing::TestWithParam<StartUrlCase> {};

TEST_P(StartUrl, IsRebuiltFromTheVariable) {
    const auto& c = GetParam();
    const auto url = start_url_for(c.variable);
    ASSERT_TRUE(url.has_value());
    EXPECT_EQ(url->href(), on_app_host(c.expected));
}

INSTANTIATE_TEST_SUITE_P(Table, StartUrl, testing::ValuesIn(start_url_cases()),
                         [](const auto& test) { return std::string{test.param.name}; });

TEST(StartUrl, DefaultIsItsOwnStartUrl) {
    EXPECT_EQ(DEFAULT_APP_URL, on_app_host(fallback));
    EXPECT_EQ(desktop_url_from(std::nullopt, DEFAULT_APP_URL)->href(), DEFAULT_APP_URL);
}

// find equal to rfind means exactly one surface pair, and the suffix check puts it last.
TEST(StartUrl, SurfaceOccursOnceAndLast) {
    for (const auto& c : start_url_cases()) {
        const auto url = start_url_for(c.variable);
        ASSERT_TRUE(url.has_value()) << c.name;
        const auto query = std::string{url->query().value_or("")};
        EXPECT_TRUE(query.ends_with("surface=desktop")) << c.name;
        EXPECT_EQ(query.find("surface="), query.rfind("surface=")) << c.name;
    }
}

// 4 << 20 = 4194304 bytes of 0x80 fall back. A path of 1 << 20 'a' characters is kept, giving a
// pathname of 1048576 + 1 characters with its leading slash.
TEST(StartUrl, HugeValueFallsBack) {
    const std::string huge(4 << 20, '\x80');
    EXPECT_EQ(desktop_url_from(huge, DEFAULT_APP_URL)->href(), on_app_host(fallback));
    const std::string long_path = on_app_host("https://mirvex.app/") + std::string(1 << 20, 'a');
    const auto accepted = desktop_url_from(long_path, DEFAULT_APP_URL);
    ASSERT_TRUE(accepted.has_value());
    EXPECT_EQ(accepted->pathname().size(), (1u << 20) + 1);
}

// The broken default matters only when it is needed: unset and http variables need it and fail,
// but an accepted https variable never parses it.
TEST(StartUrl, UnparsableFallbackIsAnErrorOnlyWhenItIsUsed) {
    const std::string_view broken = "https://mirvex app/?surface=desktop";
    EXPECT_FALSE(desktop_url_from(std::nullopt, broken).has_value());
    EXPECT_FALSE(desktop_url_from(on_app_host("http://mirvex.app/"), broken).has_value());
    EXPECT_TRUE(desktop_url_from(on_app_host("https://mirvex.app/"), broken).has_value());
}

} // namespace
