#pragma once
// The two outputs of a part list: the regular expression that matches a component, and the
// normalised pattern string that the component getters return.
#include "url/pattern_parts.hpp"

#include <string>
#include <string_view>
#include <vector>

namespace velum::url {

struct RegexpAndNames {
    std::string regexp; // ECMAScript syntax, as the standard builds it
    std::vector<std::string> names;
};

// https://urlpattern.spec.whatwg.org/#generate-a-regular-expression-and-name-list
RegexpAndNames generate_regexp_and_names(const std::vector<Part>& parts,
                                         const PartOptions& options);

// https://urlpattern.spec.whatwg.org/#generate-a-pattern-string
std::string generate_pattern_string(const std::vector<Part>& parts, const PartOptions& options);

// https://urlpattern.spec.whatwg.org/#generate-a-segment-wildcard-regexp
std::string generate_segment_wildcard_regexp(const PartOptions& options);

// https://urlpattern.spec.whatwg.org/#escape-a-regexp-string
std::string escape_regexp_string(std::string_view input);

// https://urlpattern.spec.whatwg.org/#escape-a-pattern-string
std::string escape_pattern_string(std::string_view input);

} // namespace velum::url
