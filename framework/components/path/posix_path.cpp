/*
 * Works on POSIX path texts as strings alone. A path is split on "/" into segments; "." and empty
 * segments are dropped and ".." is folded against the segment before it, then the rest are
 * rejoined. normalize, join and resolve all end in normalized. dirname, basename and extname share
 * the trailing-slash trimming and last-segment helpers.
 */
#include "components/path/posix_path.hpp"

#include <vector>

namespace velum::path {
namespace {

std::string quoted(std::string_view path) {
    return "the path `" + std::string(path) + "`";
}

// Keeps a stack of segments. A ".." pops the last kept segment unless the stack is empty or ends
// in ".."; there a relative path keeps it and an absolute one drops it. So "a/../../b" gives
// ["..", "b"], but "/a/../../b" gives ["b"].
std::vector<std::string_view> folded_segments(std::string_view path, bool absolute) {
    std::vector<std::string_view> kept;
    std::size_t start = 0;
    // Running while start <= size also reads the segment after the last "/", which is empty when
    // the path ends in "/". For "a/" the segments are "a" then "", after which start is 3 and the
    // loop stops.
    while (start <= path.size()) {
        const auto end = std::min(path.find('/', start), path.size());
        const auto segment = path.substr(start, end - start);
        start = end + 1;
        if (segment.empty() || segment == ".") {
            continue;
        }
        const bool climbs = segment == "..";
        if (climbs && !kept.empty() && kept.back() != "..") {
            kept.pop_back();
        } else if (!climbs || !absolute) {
            kept.push_back(segment);
        }
    }
    return kept;
}

std::string joined(const std::vector<std::string_view>& segments) {
    std::string out;
    for (const auto segment : segments) {
        if (!out.empty()) {
            out += '/';
        }
        out += segment;
    }
    return out;
}

// joined never starts with "/", so an absolute path gets it put back at the end, and a relative
// path that folds to nothing becomes ".". With keep_trailing_slash, "a/b/" stays "a/b/", while "/"
// stays "/" because an empty fold adds no slash.
std::string normalized(std::string_view path, bool keep_trailing_slash) {
    if (path.empty()) {
        return ".";
    }
    const bool absolute = is_absolute(path);
    std::string out = joined(folded_segments(path, absolute));
    if (out.empty() && !absolute) {
        out = ".";
    }
    if (keep_trailing_slash && path.back() == '/' && !out.empty()) {
        out += '/';
    }
    return absolute ? "/" + out : out;
}

// The path without the run of "/" at its end; the root stays "/".
std::string_view without_trailing_slashes(std::string_view path) {
    const auto last = path.find_last_not_of('/');
    // No non-slash character means the path is empty or all slashes; keeping just the first
    // character turns "//" into "/".
    if (last == std::string_view::npos) {
        return path.substr(0, path.empty() ? 0 : 1);
    }
    return path.substr(0, last + 1);
}

// The last segment, or nothing for the root and the empty path.
std::string_view last_segment(std::string_view path) {
    const auto trimmed = without_trailing_slashes(path);
    if (trimmed.empty() || trimmed == "/") {
        return {};
    }
    const auto slash = trimmed.rfind('/');
    return slash == std::string_view::npos ? trimmed : trimmed.substr(slash + 1);
}

bool names_an_entry(std::string_view segment) {
    return !segment.empty() && segment != "." && segment != "..";
}

} // namespace

std::string normalize(std::string_view path) {
    return normalized(path, true);
}

std::string join(std::span<const std::string> parts) {
    std::string out;
    for (const auto& part : parts) {
        if (part.empty()) {
            continue;
        }
        if (!out.empty()) {
            out += '/';
        }
        out += part;
    }
    return normalize(out);
}

std::string resolve(std::span<const std::string> parts, std::string_view cwd) {
    std::string combined;
    // Prepends non-empty parts from the right and stops once the text starts with "/", so parts
    // left of the last absolute one are ignored: ["/a", "/b", "c"] gives "/b/c".
    for (auto part = parts.rbegin(); part != parts.rend() && !is_absolute(combined); ++part) {
        if (!part->empty()) {
            combined.insert(0, combined.empty() ? *part : *part + '/');
        }
    }
    // With no absolute part, cwd goes in front, and with no parts at all the result is cwd itself,
    // normalized. Passing false drops any trailing slash.
    if (!is_absolute(combined)) {
        combined = combined.empty() ? std::string(cwd) : std::string(cwd) + "/" + combined;
    }
    return normalized(combined, false);
}

bool is_absolute(std::string_view path) noexcept {
    return path.starts_with('/');
}

std::expected<std::string, std::string> dirname(std::string_view path) {
    // Trimming first makes "/a/b/" act like "/a/b". The parent is trimmed again, so "/a//b" gives
    // "/a", and a parent that trims to nothing is the root, as "/a" gives "/".
    const auto trimmed = without_trailing_slashes(path);
    if (trimmed.empty() || trimmed == "/") {
        return std::unexpected(quoted(path) + " has no parent directory");
    }
    const auto slash = trimmed.rfind('/');
    if (slash == std::string_view::npos) {
        return ".";
    }
    const auto parent = without_trailing_slashes(trimmed.substr(0, slash));
    return std::string(parent.empty() ? "/" : parent);
}

std::expected<std::string, std::string> basename(std::string_view path, std::string_view ext) {
    const auto name = last_segment(path);
    if (!names_an_entry(name)) {
        return std::unexpected(quoted(path) + " has no base name");
    }
    // The suffix is cut only from a longer name: "a.txt" with ".txt" gives "a", but ".txt" with
    // ".txt" stays ".txt".
    if (!ext.empty() && name.size() > ext.size() && name.ends_with(ext)) {
        return std::string(name.substr(0, name.size() - ext.size()));
    }
    return std::string(name);
}

std::expected<std::string, std::string> extname(std::string_view path) {
    const auto name = last_segment(path);
    const auto dot = name.rfind('.');
    // dot == 0 covers names such as ".profile", and names_an_entry rules out "." and "..". A name
    // ending in a dot, like "a.", gives the empty extension.
    if (!names_an_entry(name) || dot == std::string_view::npos || dot == 0) {
        return std::unexpected(quoted(path) + " has no extension");
    }
    return std::string(name.substr(dot + 1));
}

} // namespace velum::path
