#pragma once
// The access look-up: which entries of a command's row admit a page, given the page's origin and
// the labels of its window and web view.
#include "ipc/acl_entry.hpp"
#include "url/url.hpp"

#include <optional>
#include <string_view>
#include <variant>
#include <vector>

namespace velum {

// The local content origin: pages that velum serves itself.
inline constexpr std::string_view LOCAL_ORIGIN_SCHEME = "velum";
inline constexpr std::string_view LOCAL_ORIGIN_HOST = "localhost";

struct LocalPage {};
struct RemotePage {
    url::Url url;
};
using PageOrigin = std::variant<LocalPage, RemotePage>;

// Local when the scheme and host are those of the local content origin; port and path do not
// count. Every other page is remote, whatever configuration names it.
PageOrigin page_origin(const url::Url& page_url);

// Where a request comes from, as the look-up sees it.
struct PageSource {
    std::string_view window_label;
    std::string_view webview_label;
    const PageOrigin& origin;
};

// The admitting entries of one row, in row order. They point into the table, which outlives
// every request.
using AccessGrant = std::vector<const CommandAccessEntry*>;

bool entry_admits(const CommandAccessEntry& entry, const PageSource& source);

// The row named byte for byte `command`, cut down to the entries that admit `source`; nothing
// when there is no such row or no entry admits.
std::optional<AccessGrant> access_lookup(const CommandTable& table, std::string_view command,
                                         const PageSource& source);

} // namespace velum
