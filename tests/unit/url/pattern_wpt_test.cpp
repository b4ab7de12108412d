// The URL pattern code held against the web-platform-tests data (urlpatterntestdata.json),
// read at run time: one named case per entry, and a summary that lists every failing entry by
// its pattern and inputs.
#include "url/pattern.hpp"
#include "url/url.hpp"

#include <array>
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <string>
#include <variant>
#include <vector>

namespace {

using nlohmann::json;
using velum::url::ComponentResult;
using velum::url::Pattern;
using velum::url::PatternInit;
using velum::url::PatternOptions;
using velum::url::PatternResult;

constexpr std::array<const char*, 8> component_names{"protocol", "username", "password", "hostname",
                                                     "port",     "pathname", "search",   "hash"};

bool is_escape_of(std::string_view text, std::size_t at, char low, char high) {
    if (at + 6 > text.size() || text[at] != '\\' || text[at + 1] != 'u' ||
        (text[at + 2] | 0x20) != 'd') {
        return false;
    }
    const char third = static_cast<char>(text[at + 3] | 0x20);
    return third >= low && third <= high;
}

// The data holds lone surrogates ("\uD83D"), which a JSON parser of UTF-8 refuses. The
// bindings hand URLPattern a USVString, in which each of them is U+FFFD: do the same here.
std::string replace_lone_surrogates(std::string text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] == '\\') {
            out += "\\\\";
            ++i;
            continue;
        }
        const bool lead = is_escape_of(text, i, '8', 'b');
        if (lead && is_escape_of(text, i + 6, 'c', 'f')) {
            out.append(text, i, 12);
            i += 11;
        } else if (lead || is_escape_of(text, i, 'c', 'f')) {
            out += "\\ufffd";
            i += 5;
        } else {
            out += text[i];
        }
    }
    return out;
}

const std::vector<json>& entries() {
    static const std::vector<json> data = [] {
        std::ifstream file(std::string(WPT_DATA_DIR) + "/urlpatterntestdata.json");
        std::stringstream raw;
        raw << file.rdbuf();
        return json::parse(replace_lone_surrogates(raw.str())).get<std::vector<json>>();
    }();
    return data;
}

std::string describe_entry(const json& entry) {
    return "pattern " + entry["pattern"].dump() + " inputs " +
           entry.value("inputs", json::array()).dump();
}

// Copies into a buffer of exactly the text's size, so that an over-read shows under ASan.
struct ExactText {
    explicit ExactText(const std::string& text)
        : buffer(std::make_unique<char[]>(text.size())), size(text.size()) {
        std::copy(text.begin(), text.end(), buffer.get());
    }
    std::string_view view() const { return {buffer.get(), size}; }
    std::unique_ptr<char[]> buffer;
    std::size_t size;
};

std::optional<std::string>& init_field(PatternInit& init, std::string_view key) {
    if (key == "protocol") {
        return init.protocol;
    }
    if (key == "username") {
        return init.username;
    }
    if (key == "password") {
        return init.password;
    }
    if (key == "hostname") {
        return init.hostname;
    }
    if (key == "port") {
        return init.port;
    }
    if (key == "pathname") {
        return init.pathname;
    }
    if (key == "search") {
        return init.search;
    }
    if (key == "hash") {
        return init.hash;
    }
    return init.base_url;
}

// A URLPatternInit dictionary; keys it does not know are ignored, as WebIDL does.
PatternInit to_init(const json& object) {
    PatternInit init;
    for (const auto& [key, value] : object.items()) {
        if (key == "baseURL" || std::find(component_names.begin(), component_names.end(), key) !=
                                    component_names.end()) {
            init_field(init, key) = value.get<std::string>();
        }
    }
    return init;
}

// The constructor's arguments, resolved the way WebIDL picks between
// URLPattern(input, baseURL, options) and URLPattern(input, options).
struct Arguments {
    std::variant<std::string, PatternInit> input;
    std::optional<std::string> base;
    PatternOptions options;
    bool type_error = false; // arguments that the bindings refuse before the constructor runs
};

Arguments to_arguments(const json& pattern) {
    Arguments arguments{PatternInit{}, std::nullopt, {}, false};
    if (!pattern.empty()) {
        if (pattern[0].is_string()) {
            arguments.input = pattern[0].get<std::string>();
        } else {
            arguments.input = to_init(pattern[0]);
        }
    }
    for (std::size_t i = 1; i < pattern.size(); ++i) {
        if (pattern[i].is_string() && i == 1) {
            arguments.base = pattern[i].get<std::string>();
        } else if (pattern[i].is_object() && i == pattern.size() - 1) {
            arguments.options.ignore_case = pattern[i].value("ignoreCase", false);
        } else {
            // (string, dictionary, string): the dictionary is read as a base URL string.
            arguments.type_error = true;
        }
    }
    // A base URL beside a dictionary is a TypeError; our API cannot even express it.
    if (arguments.base && std::holds_alternative<PatternInit>(arguments.input)) {
        arguments.type_error = true;
    }
    return arguments;
}

std::expected<Pattern, velum::url::PatternError> construct(const Arguments& arguments) {
    if (const auto* text = std::get_if<std::string>(&arguments.input)) {
        const ExactText exact(*text);
        if (arguments.base) {
            const ExactText base(*arguments.base);
            return Pattern::create(exact.view(), base.view(), arguments.options);
        }
        return Pattern::create(exact.view(), std::nullopt, arguments.options);
    }
    return Pattern::create(std::get<PatternInit>(arguments.input), arguments.options);
}

std::string_view pattern_component(const Pattern& pattern, std::size_t index) {
    const std::array<std::string_view, 8> values{
        pattern.protocol(), pattern.username(), pattern.password(), pattern.hostname(),
        pattern.port(),     pattern.pathname(), pattern.search(),   pattern.hash()};
    return values[index];
}

bool in_list(const json& entry, const char* key, std::string_view component) {
    if (!entry.contains(key)) {
        return false;
    }
    for (const json& name : entry[key]) {
        if (name == component) {
            return true;
        }
    }
    return false;
}

// The component's base URL value as the harness reads it off a URL object.
std::string base_component(const velum::url::Url& base, std::size_t index) {
    const auto strip_first = [](std::string_view text) {
        return std::string(text.empty() ? text : text.substr(1));
    };
    switch (index) {
    case 0:
        return std::string(base.scheme());
    case 3:
        return std::string(base.hostname());
    case 4:
        return std::string(base.port());
    case 5:
        return std::string(base.pathname());
    case 6:
        return strip_first(base.search());
    case 7:
        return strip_first(base.hash());
    default:
        return "";
    }
}

// The pattern string that the harness expects for a component that expected_obj leaves out.
std::string implied_component(const json& entry, std::size_t index) {
    const std::string_view name = component_names[index];
    if (in_list(entry, "exactly_empty_components", name)) {
        return "";
    }
    const json& pattern = entry["pattern"];
    const bool dictionary = !pattern.empty() && pattern[0].is_object();
    if (dictionary && pattern[0].contains(name) && pattern[0][name] != "") {
        return pattern[0][name].get<std::string>();
    }
    // Components whose presence in the dictionary stops inheritance from the base URL.
    static const std::map<std::string_view, std::vector<std::string_view>> earlier{
        {"protocol", {}},
        {"hostname", {"protocol"}},
        {"port", {"protocol", "hostname"}},
        {"username", {}},
        {"password", {}},
        {"pathname", {"protocol", "hostname", "port"}},
        {"search", {"protocol", "hostname", "port", "pathname"}},
        {"hash", {"protocol", "hostname", "port", "pathname", "search"}}};
    if (dictionary) {
        for (const std::string_view other : earlier.at(name)) {
            if (pattern[0].contains(other)) {
                return "*";
            }
        }
    }
    std::optional<std::string> base_text;
    if (dictionary && pattern[0].contains("baseURL")) {
        base_text = pattern[0]["baseURL"].get<std::string>();
    } else if (pattern.size() > 1 && pattern[1].is_string()) {
        base_text = pattern[1].get<std::string>();
    }
    if (base_text && name != "username" && name != "password") {
        if (auto base = velum::url::parse(*base_text)) {
            return base_component(*base, index);
        }
    }
    return "*";
}

json groups_to_json(const ComponentResult& result) {
    json groups = json::object();
    for (const auto& group : result.groups) {
        groups[group.name] = group.value ? json(*group.value) : json(nullptr);
    }
    return groups;
}

json init_to_json(const PatternInit& init) {
    json object = json::object();
    PatternInit copy = init;
    for (const char* name : component_names) {
        if (const auto& value = init_field(copy, name)) {
            object[name] = *value;
        }
    }
    return object;
}

std::optional<std::string> check_exec(const json& entry, const PatternResult& result) {
    const json& expected = entry["expected_match"];
    const json expected_inputs = expected.value("inputs", entry["inputs"]);
    if (expected_inputs.size() != result.inputs.size()) {
        return "exec() result.inputs.length " + std::to_string(result.inputs.size());
    }
    for (std::size_t i = 0; i < result.inputs.size(); ++i) {
        if (const auto* text = std::get_if<std::string>(&result.inputs[i])) {
            if (expected_inputs[i] != *text) {
                return "exec() result.inputs[" + std::to_string(i) + "] " + *text;
            }
            continue;
        }
        const json got = init_to_json(std::get<PatternInit>(result.inputs[i]));
        for (const char* name : component_names) {
            if (got.value(name, json()) != expected_inputs[i].value(name, json())) {
                return std::string("exec() result.inputs component ") + name;
            }
        }
    }
    const std::array<const ComponentResult*, 8> components{
        &result.protocol, &result.username, &result.password, &result.hostname,
        &result.port,     &result.pathname, &result.search,   &result.hash};
    for (std::size_t i = 0; i < components.size(); ++i) {
        const char* name = component_names[i];
        json want;
        if (expected.contains(name)) {
            want = expected[name];
        } else {
            want = {{"input", ""}, {"groups", json::object()}};
            if (!in_list(entry, "exactly_empty_components", name)) {
                want["groups"]["0"] = "";
            }
        }
        const json got = {{"input", components[i]->input},
                          {"groups", groups_to_json(*components[i])}};
        if (got != want) {
            return std::string("exec() ") + name + " " + got.dump() + ", expected " + want.dump();
        }
    }
    return std::nullopt;
}

// Runs one entry; returns why it failed, or nothing when it passed.
std::optional<std::string> run_entry(const json& entry) {
    const Arguments arguments = to_arguments(entry["pattern"]);
    const bool construction_error = entry.value("expected_obj", json()) == "error";
    std::optional<std::expected<Pattern, velum::url::PatternError>> created;
    if (!arguments.type_error) {
        created = construct(arguments);
    }
    if (construction_error) {
        if (created && *created) {
            return std::string("constructed, expected an error");
        }
        return std::nullopt;
    }
    if (!created || !*created) {
        return "construction failed: " +
               std::string(created ? describe((*created).error()) : "bad arguments");
    }
    const Pattern& pattern = **created;
    const json expected_obj = entry.value("expected_obj", json::object());
    for (std::size_t i = 0; i < component_names.size(); ++i) {
        const std::string want = expected_obj.contains(component_names[i])
                                     ? expected_obj[component_names[i]].get<std::string>()
                                     : implied_component(entry, i);
        if (pattern_component(pattern, i) != want) {
            return std::string("pattern ") + component_names[i] + " is \"" +
                   std::string(pattern_component(pattern, i)) + "\", expected \"" + want + "\"";
        }
    }
    const json inputs = entry.value("inputs", json::array());
    const json& expected_match = entry.value("expected_match", json());
    // A dictionary input with a base URL string throws; our API has no such overload.
    const bool dictionary_input = inputs.empty() || inputs[0].is_object();
    if (dictionary_input && inputs.size() > 1) {
        return expected_match == "error" ? std::nullopt
                                         : std::optional<std::string>("inexpressible inputs");
    }
    if (expected_match == "error") {
        return std::string("expected test() to throw");
    }
    bool tested = false;
    std::optional<PatternResult> result;
    if (dictionary_input) {
        const PatternInit input = inputs.empty() ? PatternInit{} : to_init(inputs[0]);
        tested = pattern.test(input);
        result = pattern.exec(input);
    } else {
        const ExactText url(inputs[0].get<std::string>());
        std::optional<ExactText> base;
        if (inputs.size() > 1) {
            base.emplace(inputs[1].get<std::string>());
        }
        const auto base_view = base ? std::optional(base->view()) : std::nullopt;
        tested = pattern.test(url.view(), base_view);
        result = pattern.exec(url.view(), base_view);
    }
    const bool want_match = expected_match.is_object();
    if (tested != want_match) {
        return std::string("test() returned ") + (tested ? "true" : "false");
    }
    if (result.has_value() != want_match) {
        return std::string("exec() returned ") + (result ? "a result" : "null");
    }
    return result ? check_exec(entry, *result) : std::nullopt;
}

class UrlPatternData : public testing::TestWithParam<std::size_t> {};

TEST_P(UrlPatternData, MatchesExpectation) {
    const json& entry = entries()[GetParam()];
    const auto failure = run_entry(entry);
    EXPECT_FALSE(failure.has_value()) << describe_entry(entry) << ": " << failure.value_or("");
}

std::vector<std::size_t> entry_indices() {
    std::vector<std::size_t> indices(entries().size());
    for (std::size_t i = 0; i < indices.size(); ++i) {
        indices[i] = i;
    }
    return indices;
}

INSTANTIATE_TEST_SUITE_P(Wpt, UrlPatternData, testing::ValuesIn(entry_indices()),
                         [](const testing::TestParamInfo<std::size_t>& param_info) {
                             return "entry_" + std::to_string(param_info.param);
                         });

TEST(UrlPatternDataSummary, EveryEntryCounted) {
    std::size_t passed = 0;
    std::ostringstream failures;
    std::size_t failed = 0;
    for (const json& entry : entries()) {
        if (const auto failure = run_entry(entry)) {
            ++failed;
            failures << "  " << describe_entry(entry) << ": " << *failure << "\n";
        } else {
            ++passed;
        }
    }
    std::cout << "urlpatterntestdata: " << passed << " passed, " << failed << " failed\n"
              << failures.str();
    EXPECT_EQ(failed, 0U);
    EXPECT_EQ(entries().size(), 369U);
}

} // namespace
