#include "url/parser.hpp"

#include "url/canonicalize.hpp"
#include "url/chars.hpp"
#include "url/host.hpp"
#include "url/percent_encoding.hpp"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstring>
#include <string>
#include <utility>

namespace velum::url {
namespace {

constexpr int EOF_CODE_POINT = -1;

// What a state tells the machine after its run.
enum class Flow : unsigned char { go_on, stop };
using Step = std::expected<Flow, ParseError>;

// https://url.spec.whatwg.org/#single-dot-path-segment
bool is_single_dot(std::string_view s) noexcept {
    return s == "." ||
           (s.size() == 3 && s[0] == '%' && s[1] == '2' && chars::to_lower(s[2]) == 'e');
}

// https://url.spec.whatwg.org/#double-dot-path-segment
bool is_double_dot(std::string_view s) noexcept {
    const auto dot_at = [&](std::size_t i, std::size_t& next) {
        if (i < s.size() && s[i] == '.') {
            next = i + 1;
            return true;
        }
        if (i + 2 < s.size() && s[i] == '%' && s[i + 1] == '2' &&
            chars::to_lower(s[i + 2]) == 'e') {
            next = i + 3;
            return true;
        }
        return false;
    };
    std::size_t second = 0;
    std::size_t end = 0;
    return dot_at(0, second) && dot_at(second, end) && end == s.size();
}

// Bytes that end a run that a state collects. The second of each pair is for special URLs,
// which read "\\" as "/".
using ByteSet = std::array<bool, 256>;

constexpr ByteSet byte_set(std::string_view bytes) {
    ByteSet set{};
    for (const char b : bytes) {
        set[static_cast<unsigned char>(b)] = true;
    }
    return set;
}

constexpr std::array<ByteSet, 2> AUTHORITY_ENDS{byte_set("@/?#"), byte_set("@/?#\\")};
// "[" and "]" stop the host's run too: they decide whether a ":" ends the host.
constexpr std::array<ByteSet, 2> HOST_ENDS{byte_set(":[]/?#"), byte_set(":[]/?#\\")};
// Indexed by special, then by whether "?" and "#" end the path.
constexpr std::array<std::array<ByteSet, 2>, 2> SEGMENT_ENDS{{
    {byte_set("/"), byte_set("/?#")},
    {byte_set("/\\"), byte_set("/\\?#")},
}};

// https://url.spec.whatwg.org/#scheme-state, step 1.
constexpr ByteSet SCHEME_CODE_POINTS = [] {
    ByteSet set{};
    for (std::size_t byte = 0; byte < set.size(); ++byte) {
        const auto c = static_cast<char>(byte);
        set[byte] = chars::is_alphanumeric(c) || c == '+' || c == '-' || c == '.';
    }
    return set;
}();

// The input after the basic URL parser's steps 1-3: leading and trailing C0 controls and
// spaces trimmed when no URL is given, every ASCII tab and newline removed. The removal copies
// only when there is something to remove.
class CleanInput {
public:
    CleanInput(std::string_view input, bool trim) {
        if (trim) {
            // https://url.spec.whatwg.org/#concept-basic-url-parser, step 1.2.
            while (!input.empty() && chars::is_c0_control_or_space(input.front())) {
                input.remove_prefix(1);
            }
            while (!input.empty() && chars::is_c0_control_or_space(input.back())) {
                input.remove_suffix(1);
            }
        }
        // Step 3. Three vectorised searches beat one byte-wise loop on typical input.
        const auto contains = [input](char c) {
            return !input.empty() && std::memchr(input.data(), c, input.size()) != nullptr;
        };
        if (contains('\t') || contains('\n') || contains('\r')) {
            owned_.reserve(input.size());
            std::ranges::copy_if(input, std::back_inserter(owned_),
                                 [](char c) { return !chars::is_tab_or_newline(c); });
            view_ = owned_;
        } else {
            view_ = input;
        }
    }
    std::string_view view() const noexcept { return view_; }

private:
    std::string owned_;
    std::string_view view_;
};

class Parser {
public:
    Parser(std::string_view input, const RecordView* base, UrlRecord& url,
           std::optional<State> state_override)
        : input_(input), base_(base), url_(url), override_(state_override),
          state_(state_override.value_or(State::scheme_start)) {
        note_scheme();
    }

    std::expected<void, ParseError> run();

private:
    int c() const noexcept {
        return pointer_ < size()
                   ? static_cast<unsigned char>(input_[static_cast<std::size_t>(pointer_)])
                   : EOF_CODE_POINT;
    }
    std::ptrdiff_t size() const noexcept { return static_cast<std::ptrdiff_t>(input_.size()); }
    std::string_view remaining() const noexcept {
        return pointer_ + 1 < size() ? input_.substr(static_cast<std::size_t>(pointer_ + 1))
                                     : std::string_view{};
    }
    std::string_view from_pointer() const noexcept {
        return pointer_ < size() ? input_.substr(static_cast<std::size_t>(pointer_))
                                 : std::string_view{};
    }
    std::string_view buffer() const noexcept {
        return input_.substr(static_cast<std::size_t>(buffer_start_),
                             static_cast<std::size_t>(pointer_ - buffer_start_));
    }
    // Switches state; `advance` moves the pointer first (-1 has the next state see c again).
    // The buffer starts empty at the next code point the machine reads.
    void go(State next, int advance = 0) noexcept {
        state_ = next;
        pointer_ += advance;
        buffer_start_ = pointer_ + 1;
    }
    bool is_end_of_authority(int ch) const noexcept {
        return ch == EOF_CODE_POINT || ch == '/' || ch == '?' || ch == '#' ||
               (ch == '\\' && special_);
    }
    void set_scheme(std::string_view scheme) {
        url_.scheme = scheme;
        note_scheme();
    }
    void note_scheme() noexcept {
        special_ = is_special_scheme(url_.scheme);
        // "file" is the one special scheme of four letters that starts with "f".
        file_ = special_ && url_.scheme.size() == 4 && url_.scheme[0] == 'f';
    }
    void copy_authority_from_base();
    // Host-parses the buffer into the URL's host, which a failure leaves as it was.
    std::expected<void, ParseError> take_host(bool is_opaque, bool localhost_is_empty = false);
    // Moves the pointer over the code points that only extend the buffer, so that the state
    // runs again only on the next one that matters.
    template <typename Ordinary> void skip_while(Ordinary ordinary) noexcept {
        while (pointer_ < size() && ordinary(input_[static_cast<std::size_t>(pointer_)])) {
            ++pointer_;
        }
    }
    void skip_until(const ByteSet& ends) noexcept {
        skip_while([&ends](char b) { return !ends[static_cast<unsigned char>(b)]; });
    }

    Step scheme_start();
    Step scheme();
    Step override_scheme();
    Step no_scheme();
    Step special_relative_or_authority();
    Step path_or_authority();
    Step relative();
    Step relative_slash();
    Step special_authority_slashes();
    Step special_authority_ignore_slashes();
    Step authority();
    Step host();
    Step port();
    Step file();
    Step file_slash();
    Step file_host();
    Step path_start();
    Step path();
    Step opaque_path();
    Step query();
    Step fragment();

    Step dispatch();

    std::string_view input_;
    const RecordView* base_;
    UrlRecord& url_;
    std::optional<State> override_;
    State state_;
    std::ptrdiff_t pointer_ = 0;
    std::ptrdiff_t buffer_start_ = 0;
    bool at_sign_seen_ = false;
    bool inside_brackets_ = false;
    bool password_token_seen_ = false;
    // Whether the URL's scheme is special, and whether it is "file", kept as the scheme
    // changes: the states ask often.
    bool special_ = false;
    bool file_ = false;
};

std::unexpected<ParseError> fail(ParseError error) {
    return std::unexpected(error);
}

std::expected<void, ParseError> Parser::take_host(bool is_opaque, bool localhost_is_empty) {
    UrlRecord::Text host(url_.path.get_allocator());
    if (auto parsed = parse_host(buffer(), is_opaque, host); !parsed) {
        return parsed;
    }
    if (localhost_is_empty && host == "localhost") {
        host.clear();
    }
    // The host lives in the record's memory already.
    url_.host = std::move(host);
    return {};
}

void Parser::copy_authority_from_base() {
    url_.username = base_->username;
    url_.password = base_->password;
    url_.assign(url_.host, base_->host);
    url_.port = base_->port;
}

// https://url.spec.whatwg.org/#scheme-start-state
Step Parser::scheme_start() {
    // Step 1: an ASCII alpha begins the scheme.
    if (c() != EOF_CODE_POINT && chars::is_alpha(static_cast<char>(c()))) {
        state_ = State::scheme;
        buffer_start_ = pointer_;
        return Flow::go_on;
    }
    // Step 2: otherwise the input has no scheme.
    if (!override_) {
        go(State::no_scheme, -1);
        return Flow::go_on;
    }
    // Step 3.
    return fail(ParseError::invalid_scheme);
}

// https://url.spec.whatwg.org/#scheme-state
Step Parser::scheme() {
    // Step 1: ASCII alphanumeric, "+", "-" and "." continue the scheme.
    skip_while([](char b) { return SCHEME_CODE_POINTS[static_cast<unsigned char>(b)]; });
    if (c() == ':') {
        if (override_) {
            return override_scheme();
        }
        // Step 2.2, lower-cased in place.
        url_.scheme.assign(buffer());
        std::ranges::transform(url_.scheme, url_.scheme.begin(), chars::to_lower);
        note_scheme();
        // Steps 2.5-2.9.
        if (file_) {
            go(State::file);
        } else if (special_ && base_ != nullptr && base_->scheme == url_.scheme) {
            go(State::special_relative_or_authority);
        } else if (special_) {
            go(State::special_authority_slashes);
        } else if (remaining().starts_with('/')) {
            go(State::path_or_authority, 1);
        } else {
            url_.path.clear();
            url_.opaque_path = true;
            go(State::opaque_path);
        }
        return Flow::go_on;
    }
    // Step 3: no scheme after all; start over from the first code point.
    if (!override_) {
        state_ = State::no_scheme;
        pointer_ = -1;
        buffer_start_ = 0;
        return Flow::go_on;
    }
    // Step 4.
    return fail(ParseError::invalid_scheme);
}

// https://url.spec.whatwg.org/#scheme-state, step 2 for a setter.
Step Parser::override_scheme() {
    UrlRecord::Text scheme(buffer(), url_.path.get_allocator());
    std::ranges::transform(scheme, scheme.begin(), chars::to_lower);
    // Step 2.1: a setter may not move a URL between special and non-special, give
    // credentials or a port to a file URL, or take a file URL with an empty host away.
    if (special_ != is_special_scheme(scheme)) {
        return Flow::stop;
    }
    if ((url_.includes_credentials() || url_.port) && scheme == "file") {
        return Flow::stop;
    }
    if (file_ && url_.host && url_.host->empty()) {
        return Flow::stop;
    }
    // Step 2.2.
    set_scheme(scheme);
    // Step 2.3: a port that is now the default one goes.
    if (url_.port && url_.port == default_port(url_.scheme)) {
        url_.port.reset();
    }
    return Flow::stop;
}

// https://url.spec.whatwg.org/#no-scheme-state
Step Parser::no_scheme() {
    // Step 1: a relative reference needs a base that is not opaque, except for a fragment.
    if (base_ == nullptr || (base_->opaque_path && c() != '#')) {
        return fail(ParseError::missing_scheme_non_relative_url);
    }
    // Step 2: only a fragment, on an opaque base.
    if (base_->opaque_path) {
        set_scheme(base_->scheme);
        url_.path = base_->path;
        url_.opaque_path = true;
        url_.assign(url_.query, base_->query);
        url_.assign(url_.fragment, "");
        go(State::fragment);
    } else if (base_->scheme != "file") {
        // Step 3.
        go(State::relative, -1);
    } else {
        // Step 4.
        go(State::file, -1);
    }
    return Flow::go_on;
}

// https://url.spec.whatwg.org/#special-relative-or-authority-state
Step Parser::special_relative_or_authority() {
    if (c() == '/' && remaining().starts_with('/')) {
        go(State::special_authority_ignore_slashes, 1);
    } else {
        go(State::relative, -1);
    }
    return Flow::go_on;
}

// https://url.spec.whatwg.org/#path-or-authority-state
Step Parser::path_or_authority() {
    if (c() == '/') {
        go(State::authority);
    } else {
        go(State::path, -1);
    }
    return Flow::go_on;
}

// https://url.spec.whatwg.org/#relative-state
Step Parser::relative() {
    // Step 2.
    set_scheme(base_->scheme);
    const int ch = c();
    // Steps 3-4.
    if (ch == '/' || (ch == '\\' && special_)) {
        go(State::relative_slash);
        return Flow::go_on;
    }
    // Step 5: everything up to the path comes from the base.
    copy_authority_from_base();
    url_.path = base_->path;
    url_.assign(url_.query, base_->query);
    if (ch == '?') {
        url_.assign(url_.query, "");
        go(State::query);
    } else if (ch == '#') {
        url_.assign(url_.fragment, "");
        go(State::fragment);
    } else if (ch != EOF_CODE_POINT) {
        // Step 5.3: a relative path replaces the base's last segment.
        url_.query.reset();
        url_.shorten_path();
        go(State::path, -1);
    }
    return Flow::go_on;
}

// https://url.spec.whatwg.org/#relative-slash-state
Step Parser::relative_slash() {
    const int ch = c();
    if (special_ && (ch == '/' || ch == '\\')) {
        // Step 1.
        go(State::special_authority_ignore_slashes);
    } else if (ch == '/') {
        // Step 2.
        go(State::authority);
    } else {
        // Step 3: an absolute path on the base's authority.
        copy_authority_from_base();
        go(State::path, -1);
    }
    return Flow::go_on;
}

// https://url.spec.whatwg.org/#special-authority-slashes-state
Step Parser::special_authority_slashes() {
    if (c() == '/' && remaining().starts_with('/')) {
        go(State::special_authority_ignore_slashes, 1);
    } else {
        go(State::special_authority_ignore_slashes, -1);
    }
    return Flow::go_on;
}

// https://url.spec.whatwg.org/#special-authority-ignore-slashes-state
Step Parser::special_authority_ignore_slashes() {
    if (c() != '/' && c() != '\\') {
        go(State::authority, -1);
    }
    return Flow::go_on;
}

// https://url.spec.whatwg.org/#authority-state
Step Parser::authority() {
    // Step 3: everything up to "@" or the end of the authority goes into the buffer.
    skip_until(AUTHORITY_ENDS[special_]);
    if (c() == '@') {
        // Step 1.2: an earlier "@" belongs to the user information, encoded.
        if (at_sign_seen_) {
            (password_token_seen_ ? url_.password : url_.username) += "%40";
        }
        at_sign_seen_ = true;
        // Step 1.4: the first ":" separates username from password.
        std::string_view info = buffer();
        if (!password_token_seen_) {
            const auto colon = info.find(':');
            percent_encode_append(url_.username, info.substr(0, colon), EncodeSet::userinfo);
            if (colon == std::string_view::npos) {
                info = {};
            } else {
                password_token_seen_ = true;
                info = info.substr(colon + 1);
            }
        }
        percent_encode_append(url_.password, info, EncodeSet::userinfo);
        // Step 1.5.
        buffer_start_ = pointer_ + 1;
        return Flow::go_on;
    }
    // Step 2.1: the authority ends; "@" must be followed by a host.
    if (at_sign_seen_ && buffer().empty()) {
        return fail(ParseError::invalid_host);
    }
    // Step 2.2: read the buffer again, as the host.
    pointer_ = buffer_start_ - 1;
    state_ = State::host;
    return Flow::go_on;
}

// https://url.spec.whatwg.org/#host-state
Step Parser::host() {
    // Step 1: a setter on a file URL reads a file host.
    if (override_ && file_) {
        go(State::file_host, -1);
        return Flow::go_on;
    }
    // Step 4: collect the host; "[" and "]" guard the ":" of an IPv6 address.
    for (;; ++pointer_) {
        skip_until(HOST_ENDS[special_]);
        const int ch = c();
        if (ch == '[' || ch == ']') {
            inside_brackets_ = ch == '[';
        } else if (ch != ':' || !inside_brackets_) {
            break;
        }
    }
    // Step 2: a port follows.
    if (c() == ':') {
        if (buffer().empty()) {
            return fail(ParseError::invalid_host);
        }
        if (override_ == State::hostname) {
            return fail(ParseError::state_override_failure);
        }
        if (auto parsed = take_host(!special_); !parsed) {
            return fail(parsed.error());
        }
        go(State::port);
        return Flow::go_on;
    }
    // Step 3: the host ends.
    if (special_ && buffer().empty()) {
        return fail(ParseError::invalid_host);
    }
    if (override_ && buffer().empty() && (url_.includes_credentials() || url_.port)) {
        return fail(ParseError::state_override_failure);
    }
    if (auto parsed = take_host(!special_); !parsed) {
        return fail(parsed.error());
    }
    go(State::path_start, -1);
    return override_ ? Flow::stop : Flow::go_on;
}

// https://url.spec.whatwg.org/#port-state
Step Parser::port() {
    // Step 1, for every digit up to the next code point.
    skip_while(chars::is_digit);
    const int ch = c();
    // Step 2.
    if (is_end_of_authority(ch) || override_) {
        const std::string_view digits = buffer();
        if (!digits.empty()) {
            // Steps 2.1.1-2.1.2: leading zeros are fine; more than 65535 fails.
            std::uint32_t value = 0;
            for (const char digit : digits) {
                value = std::min<std::uint32_t>(
                    value * 10 + static_cast<std::uint32_t>(digit - '0'), 65536);
            }
            if (value > 65535) {
                return fail(ParseError::invalid_port);
            }
            // Step 2.1.3: the default port is not kept.
            const auto number = static_cast<std::uint16_t>(value);
            if (default_port(url_.scheme) == number) {
                url_.port.reset();
            } else {
                url_.port = number;
            }
            buffer_start_ = pointer_ + 1;
            if (override_) {
                return Flow::stop;
            }
        }
        if (override_) {
            return fail(ParseError::state_override_failure);
        }
        go(State::path_start, -1);
        return Flow::go_on;
    }
    // Step 3.
    return fail(ParseError::invalid_port);
}

// https://url.spec.whatwg.org/#file-state
Step Parser::file() {
    // Steps 1-2.
    set_scheme("file");
    url_.assign(url_.host, "");
    const int ch = c();
    // Step 3.
    if (ch == '/' || ch == '\\') {
        go(State::file_slash);
        return Flow::go_on;
    }
    // Step 4: relative to a file base.
    if (base_ != nullptr && base_->scheme == "file") {
        url_.assign(url_.host, base_->host);
        url_.path = base_->path;
        url_.assign(url_.query, base_->query);
        if (ch == '?') {
            url_.assign(url_.query, "");
            go(State::query);
        } else if (ch == '#') {
            url_.assign(url_.fragment, "");
            go(State::fragment);
        } else if (ch != EOF_CODE_POINT) {
            url_.query.reset();
            // Step 4.4.2-4.4.3: a drive letter starts a new path.
            if (!chars::starts_with_windows_drive_letter(from_pointer())) {
                url_.shorten_path();
            } else {
                url_.path.clear();
            }
            go(State::path, -1);
        }
        return Flow::go_on;
    }
    // Step 5.
    go(State::path, -1);
    return Flow::go_on;
}

// https://url.spec.whatwg.org/#file-slash-state
Step Parser::file_slash() {
    const int ch = c();
    // Step 1.
    if (ch == '/' || ch == '\\') {
        go(State::file_host);
        return Flow::go_on;
    }
    // Step 2.1: the base's host, and its drive letter unless the input has its own.
    if (base_ != nullptr && base_->scheme == "file") {
        url_.assign(url_.host, base_->host);
        const std::string_view base_path = base_->path;
        const std::string_view first = base_path.empty()
                                           ? std::string_view{}
                                           : base_path.substr(1, base_path.find('/', 1) - 1);
        if (!chars::starts_with_windows_drive_letter(from_pointer()) &&
            chars::is_normalized_windows_drive_letter(first)) {
            url_.append_segment(first);
        }
    }
    // Step 2.2.
    go(State::path, -1);
    return Flow::go_on;
}

// https://url.spec.whatwg.org/#file-host-state
Step Parser::file_host() {
    const int ch = c();
    // Step 2: keep collecting the host.
    if (!(ch == EOF_CODE_POINT || ch == '/' || ch == '\\' || ch == '?' || ch == '#')) {
        return Flow::go_on;
    }
    // Step 1.1: a drive letter is the first path segment, not a host; the buffer goes on to
    // the path state.
    if (!override_ && chars::is_windows_drive_letter(buffer())) {
        state_ = State::path;
        --pointer_;
        return Flow::go_on;
    }
    // Step 1.2: no host.
    if (buffer().empty()) {
        url_.assign(url_.host, "");
        if (override_) {
            return Flow::stop;
        }
        go(State::path_start, -1);
        return Flow::go_on;
    }
    // Step 1.3: "localhost" means the empty host.
    if (auto parsed = take_host(!special_, true); !parsed) {
        return fail(parsed.error());
    }
    if (override_) {
        return Flow::stop;
    }
    go(State::path_start, -1);
    return Flow::go_on;
}

// https://url.spec.whatwg.org/#path-start-state
Step Parser::path_start() {
    const int ch = c();
    if (special_) {
        // Step 1.
        go(State::path, (ch != '/' && ch != '\\') ? -1 : 0);
    } else if (!override_ && ch == '?') {
        // Step 2.
        url_.assign(url_.query, "");
        go(State::query);
    } else if (!override_ && ch == '#') {
        // Step 3.
        url_.assign(url_.fragment, "");
        go(State::fragment);
    } else if (ch != EOF_CODE_POINT) {
        // Step 4.
        go(State::path, ch != '/' ? -1 : 0);
    } else if (override_ && !url_.host) {
        // Step 5.
        url_.append_segment("");
    }
    return Flow::go_on;
}

// https://url.spec.whatwg.org/#path-state
Step Parser::path() {
    // Step 2: collect the segment up to "/" (also "\" when special), or "?" and "#" when no
    // state override is given.
    skip_until(SEGMENT_ENDS[special_][!override_]);
    const int ch = c();
    const bool slash = ch == '/' || (special_ && ch == '\\');
    // Step 1: the segment ends. The buffer holds it as written; the checks below see the
    // same answer on it as on its percent-encoded form.
    const std::string_view segment = buffer();
    if (is_double_dot(segment)) {
        // Step 1.2.
        url_.shorten_path();
        if (!slash) {
            url_.append_segment("");
        }
    } else if (is_single_dot(segment)) {
        // Step 1.3.
        if (!slash) {
            url_.append_segment("");
        }
    } else if (file_ && url_.path.empty() && chars::is_windows_drive_letter(segment)) {
        // Step 1.4.1: a drive letter is written with ":".
        url_.path += '/';
        url_.path += segment[0];
        url_.path += ':';
    } else {
        // Step 1.4.2.
        url_.path += '/';
        percent_encode_append(url_.path, segment, EncodeSet::path);
    }
    // Step 1.5.
    buffer_start_ = pointer_ + 1;
    // Steps 1.6-1.7.
    if (ch == '?') {
        url_.assign(url_.query, "");
        go(State::query);
    } else if (ch == '#') {
        url_.assign(url_.fragment, "");
        go(State::fragment);
    }
    return Flow::go_on;
}

// https://url.spec.whatwg.org/#cannot-be-a-base-url-path-state
Step Parser::opaque_path() {
    // Step 4 for the code points up to the next one that steps 1-3 handle, at once.
    const std::ptrdiff_t run = pointer_;
    skip_while([](char b) { return b != '?' && b != '#' && b != ' '; });
    percent_encode_append(
        url_.path,
        input_.substr(static_cast<std::size_t>(run), static_cast<std::size_t>(pointer_ - run)),
        EncodeSet::c0_control);
    const int ch = c();
    if (ch == '?') {
        // Step 1.
        url_.assign(url_.query, "");
        go(State::query);
    } else if (ch == '#') {
        // Step 2.
        url_.assign(url_.fragment, "");
        go(State::fragment);
    } else if (ch == ' ') {
        // Step 3: a space just before a query or fragment is encoded, so that it survives
        // the removal of that query or fragment.
        const std::string_view rest = remaining();
        url_.path += (rest.starts_with('?') || rest.starts_with('#')) ? "%20" : " ";
    }
    return Flow::go_on;
}

// https://url.spec.whatwg.org/#query-state
Step Parser::query() {
    // Step 3: collect the query, up to "#" when no state override is given.
    if (override_) {
        pointer_ = size();
    } else {
        skip_while([](char b) { return b != '#'; });
    }
    // Step 2: percent-encode the buffer into the query.
    const EncodeSet set = special_ ? EncodeSet::special_query : EncodeSet::query;
    if (!url_.query) {
        url_.assign(url_.query, "");
    }
    percent_encode_append(*url_.query, buffer(), set);
    buffer_start_ = pointer_ + 1;
    if (c() == '#') {
        url_.assign(url_.fragment, "");
        go(State::fragment);
    }
    return Flow::go_on;
}

// https://url.spec.whatwg.org/#fragment-state
Step Parser::fragment() {
    // Step 1: the rest of the input, encoded with the fragment percent-encode set.
    if (c() != EOF_CODE_POINT) {
        if (!url_.fragment) {
            url_.assign(url_.fragment, "");
        }
        percent_encode_append(*url_.fragment, from_pointer(), EncodeSet::fragment);
        pointer_ = size() - 1;
    }
    return Flow::go_on;
}

Step Parser::dispatch() {
    switch (state_) {
    case State::scheme_start:
        return scheme_start();
    case State::scheme:
        return scheme();
    case State::no_scheme:
        return no_scheme();
    case State::special_relative_or_authority:
        return special_relative_or_authority();
    case State::path_or_authority:
        return path_or_authority();
    case State::relative:
        return relative();
    case State::relative_slash:
        return relative_slash();
    case State::special_authority_slashes:
        return special_authority_slashes();
    case State::special_authority_ignore_slashes:
        return special_authority_ignore_slashes();
    case State::authority:
        return authority();
    case State::host:
    case State::hostname:
        return host();
    case State::port:
        return port();
    case State::file:
        return file();
    case State::file_slash:
        return file_slash();
    case State::file_host:
        return file_host();
    case State::path_start:
        return path_start();
    case State::path:
        return path();
    case State::opaque_path:
        return opaque_path();
    case State::query:
        return query();
    case State::fragment:
        return fragment();
    }
    return fail(ParseError::invalid_scheme);
}

std::expected<void, ParseError> Parser::run() {
    // https://url.spec.whatwg.org/#concept-basic-url-parser, step 9: run the state machine
    // until the pointer is past the end.
    for (;;) {
        const Step step = dispatch();
        if (!step) {
            return std::unexpected(step.error());
        }
        if (*step == Flow::stop || pointer_ >= size()) {
            return {};
        }
        ++pointer_;
    }
}

} // namespace

std::expected<void, ParseError> basic_parse(std::string_view input, const RecordView* base,
                                            UrlRecord& url, std::optional<State> state_override,
                                            Given given) {
    const CleanInput clean(input, given == Given::new_url && !state_override);
    return Parser(clean.view(), base, url, state_override).run();
}

} // namespace velum::url
