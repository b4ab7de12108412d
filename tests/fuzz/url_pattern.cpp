// URL patterns from arbitrary bytes: constructor strings or dictionaries, with or without a base
// URL and ignoreCase, tested against arbitrary URLs and dictionaries. Creation must succeed or
// return an error, and test() must agree with exec().
//
// Layout: one flags byte, then lines. Flags bit 0: ignoreCase; bit 1: the first nine lines are
// a dictionary (protocol ... hash, baseURL; an empty line is an absent member); bit 2: the
// second line is the base URL of a constructor string. The remaining lines are inputs.
#include "url/pattern.hpp"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string_view>
#include <vector>

namespace {

constexpr std::size_t max_input = 4096;

std::vector<std::string_view> split_lines(std::string_view text) {
    std::vector<std::string_view> lines;
    while (true) {
        const std::size_t end = text.find('\n');
        lines.push_back(text.substr(0, end));
        if (end == std::string_view::npos) {
            return lines;
        }
        text.remove_prefix(end + 1);
    }
}

std::optional<std::string> member(const std::vector<std::string_view>& lines, std::size_t i) {
    if (i >= lines.size() || lines[i].empty()) {
        return std::nullopt;
    }
    return std::string(lines[i]);
}

velum::url::PatternInit dictionary(const std::vector<std::string_view>& lines) {
    return {member(lines, 0), member(lines, 1), member(lines, 2),
            member(lines, 3), member(lines, 4), member(lines, 5),
            member(lines, 6), member(lines, 7), member(lines, 8)};
}

void check(bool agree) {
    if (!agree) {
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0 || size > max_input) {
        return 0;
    }
    const std::uint8_t flags = data[0];
    const std::vector<std::string_view> lines =
        split_lines({reinterpret_cast<const char*>(data) + 1, size - 1});
    const velum::url::PatternOptions options{(flags & 1) != 0};
    std::size_t first_input = 1;
    std::optional<std::expected<velum::url::Pattern, velum::url::PatternError>> created;
    if ((flags & 2) != 0) {
        created = velum::url::Pattern::create(dictionary(lines), options);
        first_input = 9;
    } else if ((flags & 4) != 0 && lines.size() > 1) {
        created = velum::url::Pattern::create(lines[0], lines[1], options);
        first_input = 2;
    } else {
        created = velum::url::Pattern::create(lines[0], std::nullopt, options);
    }
    if (!*created) {
        check(!velum::url::describe(created->error()).empty());
        return 0;
    }
    const velum::url::Pattern& pattern = **created;
    static_cast<void>(pattern.has_regexp_groups());
    for (std::size_t i = first_input; i < lines.size(); ++i) {
        const std::string_view input = lines[i];
        check(pattern.test(input) == pattern.exec(input).has_value());
        const std::string_view base = "https://example.com/a/b";
        check(pattern.test(input, base) == pattern.exec(input, base).has_value());
        velum::url::PatternInit init;
        init.pathname = std::string(input);
        init.hostname = std::string(input);
        check(pattern.test(init) == pattern.exec(init).has_value());
    }
    return 0;
}
