#include "url/pattern_init.hpp"

#include "url/canonicalize.hpp"
#include "url/pattern_encode.hpp"
#include "url/pattern_generate.hpp"
#include "url/url.hpp"

namespace velum::url {
namespace {

using Result = std::expected<std::string, PatternError>;

Result from_parse(std::expected<std::string, ParseError> result) {
    if (!result) {
        return std::unexpected(PatternError::invalid_component);
    }
    return std::move(*result);
}

// https://urlpattern.spec.whatwg.org/#process-a-base-url-string
std::string process_base_url_string(std::string_view input, InitType type) {
    // 2. If type is not "pattern" return input.
    if (type != InitType::pattern) {
        return std::string(input);
    }
    // 3. Return the result of escaping a pattern string given input.
    return escape_pattern_string(input);
}

// https://urlpattern.spec.whatwg.org/#process-protocol-for-init
Result process_protocol(std::string_view value, InitType type) {
    // 1. Let strippedValue be the given value with a single trailing U+003A (:) removed, if
    //    any.
    if (value.ends_with(':')) {
        value.remove_suffix(1);
    }
    // 2. If type is "pattern" then return strippedValue.
    if (type == InitType::pattern) {
        return std::string(value);
    }
    // 3. Return the result of running canonicalize a protocol given strippedValue.
    return pattern_encode::protocol(value);
}

// https://urlpattern.spec.whatwg.org/#process-username-for-init and #process-password-for-init
Result process_user_info(std::string_view value, InitType type, bool password) {
    if (type == InitType::pattern) {
        return std::string(value);
    }
    return password ? pattern_encode::password(value) : pattern_encode::username(value);
}

// https://urlpattern.spec.whatwg.org/#process-hostname-for-init
Result process_hostname(std::string_view value, const std::optional<std::string>& protocol,
                        InitType type) {
    if (type == InitType::pattern) {
        return std::string(value);
    }
    // An empty protocol means that none was given, as for pathnames: the hostname is then
    // canonicalised as the host of a special URL, the common case.
    if (!protocol || protocol->empty()) {
        return from_parse(canonicalize_hostname(value));
    }
    return from_parse(canonicalize_hostname(value, protocol));
}

// https://urlpattern.spec.whatwg.org/#process-port-for-init
Result process_port(std::string_view value, const std::optional<std::string>& protocol,
                    InitType type) {
    if (type == InitType::pattern) {
        return std::string(value);
    }
    return from_parse(canonicalize_port(value, protocol));
}

// https://urlpattern.spec.whatwg.org/#process-pathname-for-init
Result process_pathname(std::string_view value, const std::optional<std::string>& protocol,
                        InitType type) {
    // 1. If type is "pattern" then return pathnameValue.
    if (type == InitType::pattern) {
        return std::string(value);
    }
    // 2. If protocolValue is a special scheme or the empty string, then return the result of
    //    running canonicalize a pathname given pathnameValue.
    if (!protocol || protocol->empty() || is_special_scheme(*protocol)) {
        return pattern_encode::pathname(value);
    }
    // 3. Return the result of running canonicalize an opaque pathname given pathnameValue.
    return pattern_encode::opaque_pathname(value);
}

// https://urlpattern.spec.whatwg.org/#process-search-for-init and #process-hash-for-init
Result process_search_or_hash(std::string_view value, InitType type, bool hash) {
    // 1. Let strippedValue be the given value with a single leading "?" (or "#") removed, if
    //    any.
    if (value.starts_with(hash ? '#' : '?')) {
        value.remove_prefix(1);
    }
    // 2. If type is "pattern" then return strippedValue.
    if (type == InitType::pattern) {
        return std::string(value);
    }
    // 3. Return the result of running canonicalize a search (or hash) given strippedValue.
    return hash ? pattern_encode::hash(value) : pattern_encode::search(value);
}

// https://urlpattern.spec.whatwg.org/#is-an-absolute-pathname
bool is_absolute_pathname(std::string_view input, InitType type) noexcept {
    // 1. If input is the empty string, then return false.
    if (input.empty()) {
        return false;
    }
    // 2. If input[0] is U+002F (/), then return true.
    if (input[0] == '/') {
        return true;
    }
    // 3. If type is "url", then return false.
    // 4. If input's code point length is less than 2, then return false.
    if (type == InitType::url || input.size() < 2) {
        return false;
    }
    // 5-6. If input[0] is "\" or "{", and input[1] is "/", then return true.
    return (input[0] == '\\' || input[0] == '{') && input[1] == '/';
}

// Step 4 of https://urlpattern.spec.whatwg.org/#process-a-urlpatterninit: the components that
// come from the base URL because the dictionary names none of the earlier ones.
void inherit_from_base(const PatternInit& init, const Url& base, InitType type,
                       PatternInit& result) {
    // 3. If init["protocol"] does not exist, then set result["protocol"] to the result of
    //    processing a base URL string given baseURL's scheme and type.
    if (!init.protocol) {
        result.protocol = process_base_url_string(base.scheme(), type);
    }
    // 4. If type is not "pattern" and init contains none of "protocol", "hostname", "port"
    //    and "username", then set result["username"] from baseURL's username.
    if (type != InitType::pattern && !init.protocol && !init.hostname && !init.port &&
        !init.username) {
        result.username = process_base_url_string(base.username(), type);
    }
    // 5. If type is not "pattern" and init contains none of "protocol", "hostname", "port",
    //    "username" and "password", then set result["password"] from baseURL's password.
    if (type != InitType::pattern && !init.protocol && !init.hostname && !init.port &&
        !init.username && !init.password) {
        result.password = process_base_url_string(base.password(), type);
    }
    // 6. If init contains neither "protocol" nor "hostname": set result["hostname"] from
    //    baseURL's host, or the empty string if it is null.
    if (!init.protocol && !init.hostname) {
        result.hostname = process_base_url_string(base.hostname(), type);
    }
    // 7. If init contains none of "protocol", "hostname", and "port": set result["port"] to
    //    baseURL's port, serialized, or the empty string if it is null.
    if (!init.protocol && !init.hostname && !init.port) {
        result.port = std::string(base.port());
    }
    // 8. If init contains none of "protocol", "hostname", "port", and "pathname", then set
    //    result["pathname"] from the result of URL path serializing baseURL.
    if (!init.protocol && !init.hostname && !init.port && !init.pathname) {
        result.pathname = process_base_url_string(base.pathname(), type);
    }
    // 9. If init contains none of "protocol", "hostname", "port", "pathname", and "search":
    //    set result["search"] from baseURL's query, or the empty string if it is null.
    if (!init.protocol && !init.hostname && !init.port && !init.pathname && !init.search) {
        result.search = process_base_url_string(base.query().value_or(""), type);
    }
    // 10. If init contains none of "protocol", "hostname", "port", "pathname", "search", and
    //     "hash": set result["hash"] from baseURL's fragment, or the empty string if null.
    if (!init.protocol && !init.hostname && !init.port && !init.pathname && !init.search &&
        !init.hash) {
        result.hash = process_base_url_string(base.fragment().value_or(""), type);
    }
}

// Step 10.2 of https://urlpattern.spec.whatwg.org/#process-a-urlpatterninit: a relative
// pathname is resolved against the base URL's path, up to and with its last "/".
std::string resolve_pathname(std::string pathname, const Url* base, InitType type) {
    if (base == nullptr || base->has_opaque_path() || is_absolute_pathname(pathname, type)) {
        return pathname;
    }
    // 1. Let baseURLPath be the result of running process a base URL string given the result
    //    of URL path serializing baseURL and type.
    const std::string base_path = process_base_url_string(base->pathname(), type);
    // 2. Let slash index be the index of the last "/" found in baseURLPath, or null.
    const std::size_t slash = base_path.rfind('/');
    // 3. If slash index is not null: new pathname is baseURLPath up to and with slash index,
    //    followed by result["pathname"].
    if (slash == std::string::npos) {
        return pathname;
    }
    return base_path.substr(0, slash + 1) + pathname;
}

} // namespace

std::expected<PatternInit, PatternError> process_init(const PatternInit& init, InitType type) {
    // 1-2. Let result be a new URLPatternInit with the defaults of type.
    PatternInit result;
    if (type == InitType::url) {
        result.protocol = result.username = result.password = result.hostname = result.port =
            result.pathname = result.search = result.hash = std::string();
    }
    // 3-4. Let baseURL be the parsed init["baseURL"], if it exists.
    std::optional<Url> base;
    if (init.base_url) {
        auto parsed = parse(*init.base_url);
        // 2. If baseURL is failure, then throw a TypeError.
        if (!parsed) {
            return std::unexpected(PatternError::invalid_base_url);
        }
        base = std::move(*parsed);
        inherit_from_base(init, *base, type, result);
    }
    const auto assign = [](std::optional<std::string>& target, Result value) -> bool {
        if (!value) {
            return false;
        }
        target = std::move(*value);
        return true;
    };
    // 5. If init["protocol"] exists, then set result["protocol"] to the result of process
    //    protocol for init given init["protocol"] and type.
    if (init.protocol && !assign(result.protocol, process_protocol(*init.protocol, type))) {
        return std::unexpected(PatternError::invalid_component);
    }
    // 6. If init["username"] exists, then set result["username"].
    if (init.username && !assign(result.username, process_user_info(*init.username, type, false))) {
        return std::unexpected(PatternError::invalid_component);
    }
    // 7. If init["password"] exists, then set result["password"].
    if (init.password && !assign(result.password, process_user_info(*init.password, type, true))) {
        return std::unexpected(PatternError::invalid_component);
    }
    // 8. If init["hostname"] exists, then set result["hostname"].
    if (init.hostname &&
        !assign(result.hostname, process_hostname(*init.hostname, result.protocol, type))) {
        return std::unexpected(PatternError::invalid_component);
    }
    // 9. If init["port"] exists, then set result["port"] to the result of process port for
    //    init given init["port"], result["protocol"], and type.
    if (init.port && !assign(result.port, process_port(*init.port, result.protocol, type))) {
        return std::unexpected(PatternError::invalid_component);
    }
    // 10. If init["pathname"] exists: resolve it against the base URL and process it.
    if (init.pathname) {
        const std::string pathname =
            resolve_pathname(*init.pathname, base ? &*base : nullptr, type);
        if (!assign(result.pathname, process_pathname(pathname, result.protocol, type))) {
            return std::unexpected(PatternError::invalid_component);
        }
    }
    // 11. If init["search"] exists then set result["search"].
    if (init.search && !assign(result.search, process_search_or_hash(*init.search, type, false))) {
        return std::unexpected(PatternError::invalid_component);
    }
    // 12. If init["hash"] exists then set result["hash"].
    if (init.hash && !assign(result.hash, process_search_or_hash(*init.hash, type, true))) {
        return std::unexpected(PatternError::invalid_component);
    }
    // 13. Return result.
    return result;
}

} // namespace velum::url
