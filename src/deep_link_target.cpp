/*
 * Maps a mirvex deep link to a page of the web service. The link is parsed and matched against a
 * table of kinds by exact host and path. The base URL is then rebuilt with that kind's path and a
 * fresh query: surface=desktop, then billing_return=1 for billing links, then only those of the
 * link's pairs whose names the kind lists.
 */
#include "src/deep_link_target.hpp"

#include "url/form.hpp"

#include <algorithm>
#include <array>
#include <span>
#include <string>
#include <vector>

namespace mirvex {
namespace {

constexpr std::string_view DEEP_LINK_SCHEME = "mirvex";

struct LinkKind {
    std::string_view host;
    std::string_view path;
    std::string_view target_path; // empty: keep the base's path
    bool billing_return;
    std::span<const std::string_view> copied_keys;
};

constexpr std::array<std::string_view, 3> PAYMENT_KEYS{"payment", "order_id", "checkout_id"};
constexpr std::array<std::string_view, 2> SIGN_IN_KEYS{"code", "return_to"};

// Billing success links keep the base's path, while auth callbacks move to
// /desktop/auth/callback/.
constexpr std::array<LinkKind, 2> LINK_KINDS{{
    {"billing", "/success", "", true, PAYMENT_KEYS},
    {"auth", "/callback", "/desktop/auth/callback/", false, SIGN_IN_KEYS},
}};

// Host and path are compared as parsed: the deep-link scheme is not special, so its host keeps
// its letter case and percent escapes, and neither matches loosely.
const LinkKind* kind_of(const velum::url::Url& link) {
    if (link.scheme() != DEEP_LINK_SCHEME || !link.has_host()) {
        return nullptr;
    }
    for (const auto& kind : LINK_KINDS) {
        if (link.hostname() == kind.host && link.pathname() == kind.path) {
            return &kind;
        }
    }
    return nullptr;
}

// Names are compared byte for byte, so "Code" does not match "code".
bool is_copied(const LinkKind& kind, std::string_view key) {
    return std::ranges::find(kind.copied_keys, key) != kind.copied_keys.end();
}

} // namespace

std::optional<velum::url::Url> deep_link_target(std::string_view text, std::string_view base) {
    const auto link = velum::url::parse(text);
    if (!link) {
        return std::nullopt;
    }
    const LinkKind* kind = kind_of(*link);
    if (kind == nullptr) {
        return std::nullopt;
    }
    auto target = velum::url::parse(base);
    if (!target) {
        return std::nullopt;
    }
    if (!kind->target_path.empty()) {
        target->set_pathname(kind->target_path);
    }

    // The base's own query is not among these pairs.
    std::vector<velum::url::FormPair> pairs{{"surface", "desktop"}};
    if (kind->billing_return) {
        pairs.push_back({"billing_return", "1"});
    }
    for (const auto& pair : velum::url::FormPairs{link->query().value_or("")}) {
        if (is_copied(*kind, pair.name)) {
            pairs.push_back(pair);
        }
    }
    velum::url::set_form_query(*target, pairs);
    return std::move(*target);
}

} // namespace mirvex
