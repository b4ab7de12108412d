/*
 * Decides which command access entries admit a page. page_origin classifies the page URL as local
 * or remote, and entry_admits requires both a label match and an origin match. access_lookup
 * collects every admitting entry in the command's row and gives nothing when the row is absent or
 * no entry admits.
 */
#include "ipc/acl_lookup.hpp"

#include <algorithm>

namespace velum {
namespace {

bool origin_admits(const EntryOrigin& entry, const PageOrigin& page) {
    // A local entry admits only local pages; a remote entry admits only remote pages whose URL
    // passes its pattern.
    if (std::holds_alternative<LocalOrigin>(entry)) {
        return std::holds_alternative<LocalPage>(page);
    }
    const auto* remote = std::get_if<RemotePage>(&page);
    // An entry that is not local holds a RemoteOrigin, the other alternative.
    return remote != nullptr && std::get<RemoteOrigin>(entry).pattern.test(remote->url);
}

bool any_matches(const std::vector<GlobPattern>& patterns, std::string_view label) {
    return std::ranges::any_of(patterns,
                               [label](const GlobPattern& glob) { return glob.matches(label); });
}

} // namespace

PageOrigin page_origin(const url::Url& page_url) {
    // Both the scheme and the host must match; a page with the local scheme on another host is
    // remote.
    if (page_url.scheme() == LOCAL_ORIGIN_SCHEME && page_url.hostname() == LOCAL_ORIGIN_HOST) {
        return LocalPage{};
    }
    return RemotePage{page_url};
}

bool entry_admits(const CommandAccessEntry& entry, const PageSource& source) {
    // The labels are the cheaper test, and a page in another window is refused whatever its URL.
    const bool labels = any_matches(entry.webview_labels, source.webview_label) ||
                        any_matches(entry.window_labels, source.window_label);
    return labels && origin_admits(entry.origin, source.origin);
}

std::optional<AccessGrant> access_lookup(const CommandTable& table, std::string_view command,
                                         const PageSource& source) {
    const auto row = table.find(command);
    if (row == table.end()) {
        return std::nullopt;
    }
    AccessGrant grant;
    for (const CommandAccessEntry& entry : row->second) {
        if (entry_admits(entry, source)) {
            // The grant points into the table's entries and stays valid only while the table is
            // unchanged.
            grant.push_back(&entry);
        }
    }
    // A row with no admitting entry gives the same empty result as a missing row.
    if (grant.empty()) {
        return std::nullopt;
    }
    return grant;
}

} // namespace velum
