/*
 * Implements the link rule. An argument list of exactly the program path plus one URL with a
 * configured scheme replaces the stored list and sends a one-element JSON array as the new-link
 * payload. Two mutexes split the work, so readers wait only for the list swap and never for the
 * event.
 */
#include "components/deep_link/current_links.hpp"

#include "url/url.hpp"

#include <algorithm>
#include <nlohmann/json.hpp>

namespace velum::deep_link {
namespace {

struct Link {
    std::string scheme;
    std::string href;
};

// Any text that url::parse rejects is not a link. The scheme is later compared exactly as the
// parser reports it.
std::optional<Link> parse_absolute_url(std::string_view text) {
    const auto url = url::parse(text);
    if (!url) {
        return std::nullopt;
    }
    return Link{std::string(url->scheme()), std::string(url->href())};
}

std::string new_url_payload(const std::string& href) {
    // The replace error handler substitutes invalid UTF-8 in the href instead of throwing during
    // dump.
    return nlohmann::json::array({href}).dump(-1, ' ', false,
                                              nlohmann::json::error_handler_t::replace);
}

} // namespace

CurrentLinks::CurrentLinks(std::vector<std::string> schemes, Emit emit)
    : schemes_(std::move(schemes)), emit_(std::move(emit)) {}

void CurrentLinks::apply_rule(std::span<const std::string> argv) {
    if (argv.size() != 2) {
        return;
    }
    auto link = parse_absolute_url(argv[1]);
    if (!link || std::ranges::find(schemes_, link->scheme) == schemes_.end()) {
        return;
    }
    // rule_mutex_ is taken only after the checks pass, so ignored lists never wait. It stays held
    // through emit, so events go out in replacement order.
    const std::lock_guard rule(rule_mutex_);
    {
        const std::lock_guard lock(mutex_);
        links_ = std::vector<std::string>{link->href};
    }
    if (emit_) {
        emit_(new_url_payload(link->href));
    }
}

std::optional<std::vector<std::string>> CurrentLinks::get() const {
    const std::lock_guard lock(mutex_);
    return links_;
}

} // namespace velum::deep_link
