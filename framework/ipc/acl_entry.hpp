#pragma once
// Command access entries: which pages, by origin and by window and web view label, a row of the
// command access table admits. Every pattern is compiled when its entry is made, so deciding a
// request compiles nothing.
#include "url/pattern.hpp"
#include "url/pattern_error.hpp"

#include <cstdint>
#include <expected>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace velum {

enum class AclError : std::uint8_t {
    invalid_label_pattern, // a glob that cannot be handed to the matcher
    invalid_url_pattern,   // a remote origin that does not compile as a URL pattern
};

struct AclPatternError {
    AclError error;
    std::string pattern;
    // Why the URL pattern failed; absent for a label pattern.
    std::optional<url::PatternError> url_error;
};

// The diagnostic form, naming the pattern text.
std::string describe(const AclPatternError& error);

// A shell wildcard pattern matched against a whole label, case-sensitively; "/" and a leading
// "." are ordinary characters.
class GlobPattern {
public:
    static std::expected<GlobPattern, AclPatternError> compile(std::string_view text);

    bool matches(std::string_view label) const;
    std::string_view text() const noexcept { return text_; }

private:
    explicit GlobPattern(std::string text) : text_(std::move(text)) {}

    std::string text_;
};

// Pages under the local content origin.
struct LocalOrigin {};

// A compiled URL pattern, shared by its copies. A compiled pattern never changes and may be
// tested from many threads at once, so the entries of a table that name the same text can hold
// one compilation between them instead of one each.
class SharedUrlPattern {
public:
    explicit SharedUrlPattern(url::Pattern pattern)
        : pattern_(std::make_shared<const url::Pattern>(std::move(pattern))) {}

    bool test(const url::Url& url) const noexcept { return pattern_->test(url); }

private:
    std::shared_ptr<const url::Pattern> pattern_;
};

// Remote pages whose URL passes the pattern. Copies share the compiled pattern.
struct RemoteOrigin {
    static std::expected<RemoteOrigin, AclPatternError> compile(std::string_view text);

    std::string text;
    SharedUrlPattern pattern;
};

using EntryOrigin = std::variant<LocalOrigin, RemoteOrigin>;

struct CommandAccessEntry {
    EntryOrigin origin;
    std::vector<GlobPattern> window_labels;
    std::vector<GlobPattern> webview_labels;
    std::optional<std::uint64_t> scope_key;
};

// Command name to its entries, in byte order of the names.
using CommandTable = std::map<std::string, std::vector<CommandAccessEntry>, std::less<>>;

} // namespace velum
