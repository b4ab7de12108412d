#include "url/record.hpp"

#include "url/canonicalize.hpp"
#include "url/chars.hpp"

namespace velum::url {

bool UrlRecord::is_special() const noexcept {
    return is_special_scheme(scheme);
}

std::string_view UrlRecord::first_segment() const noexcept {
    if (path.empty()) {
        return {};
    }
    const std::string_view rest = std::string_view{path}.substr(1);
    return rest.substr(0, rest.find('/'));
}

void UrlRecord::shorten_path() {
    // https://url.spec.whatwg.org/#shorten-a-urls-path, step 2: a lone drive letter of a file
    // URL stays.
    if (scheme == "file" && !path.empty() && path.find('/', 1) == std::string::npos &&
        chars::is_normalized_windows_drive_letter(first_segment())) {
        return;
    }
    // Step 3: remove the last segment, if any.
    const auto last = path.rfind('/');
    if (last != std::string::npos) {
        path.resize(last);
    }
}

void UrlRecord::append_segment(std::string_view segment) {
    path += '/';
    path += segment;
}

} // namespace velum::url
