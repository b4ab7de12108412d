// The URL API setters: https://url.spec.whatwg.org/#urlutils-members
// Each one runs the basic URL parser on the URL's record with a state override and keeps what
// the parser changed, also when it stopped with a failure, as the standard does.
#include "url/parser.hpp"
#include "url/percent_encoding.hpp"
#include "url/record.hpp"
#include "url/url.hpp"

namespace velum::url {
namespace {

void commit(Url& url, const UrlRecord& record) {
    // A record that cannot be serialised (beyond 4 GB) leaves the URL as it was.
    if (auto rebuilt = Url::from_record(record)) {
        url = std::move(*rebuilt);
    }
}

void override_parse(Url& url, std::string_view value, State state) {
    UrlRecord record = url.to_record();
    static_cast<void>(basic_parse(value, nullptr, record, state));
    commit(url, record);
}

} // namespace

std::expected<void, ParseError> Url::set_href(std::string_view value) {
    // https://url.spec.whatwg.org/#dom-url-href
    auto parsed = parse(value);
    if (!parsed) {
        return std::unexpected(parsed.error());
    }
    *this = std::move(*parsed);
    return {};
}

void Url::set_protocol(std::string_view value) {
    // https://url.spec.whatwg.org/#dom-url-protocol
    std::string input{value};
    input += ':';
    override_parse(*this, input, State::scheme_start);
}

void Url::set_username(std::string_view value) {
    // https://url.spec.whatwg.org/#dom-url-username
    UrlRecord record = to_record();
    if (record.cannot_have_credentials_or_port()) {
        return;
    }
    record.username = percent_encode(value, EncodeSet::userinfo);
    commit(*this, record);
}

void Url::set_password(std::string_view value) {
    // https://url.spec.whatwg.org/#dom-url-password
    UrlRecord record = to_record();
    if (record.cannot_have_credentials_or_port()) {
        return;
    }
    record.password = percent_encode(value, EncodeSet::userinfo);
    commit(*this, record);
}

void Url::set_host(std::string_view value) {
    // https://url.spec.whatwg.org/#dom-url-host
    if (opaque_path_) {
        return;
    }
    override_parse(*this, value, State::host);
}

void Url::set_hostname(std::string_view value) {
    // https://url.spec.whatwg.org/#dom-url-hostname
    if (opaque_path_) {
        return;
    }
    override_parse(*this, value, State::hostname);
}

void Url::set_port(std::string_view value) {
    // https://url.spec.whatwg.org/#dom-url-port
    UrlRecord record = to_record();
    if (record.cannot_have_credentials_or_port()) {
        return;
    }
    if (value.empty()) {
        record.port.reset();
        commit(*this, record);
        return;
    }
    static_cast<void>(basic_parse(value, nullptr, record, State::port));
    commit(*this, record);
}

void Url::set_pathname(std::string_view value) {
    // https://url.spec.whatwg.org/#dom-url-pathname
    if (opaque_path_) {
        return;
    }
    UrlRecord record = to_record();
    record.path.clear();
    static_cast<void>(basic_parse(value, nullptr, record, State::path_start));
    commit(*this, record);
}

void Url::set_search(std::string_view value) {
    // https://url.spec.whatwg.org/#dom-url-search
    UrlRecord record = to_record();
    if (value.empty()) {
        record.query.reset();
        commit(*this, record);
        return;
    }
    if (value.starts_with('?')) {
        value.remove_prefix(1);
    }
    record.assign(record.query, "");
    static_cast<void>(basic_parse(value, nullptr, record, State::query));
    commit(*this, record);
}

void Url::set_hash(std::string_view value) {
    // https://url.spec.whatwg.org/#dom-url-hash
    UrlRecord record = to_record();
    if (value.empty()) {
        record.fragment.reset();
        commit(*this, record);
        return;
    }
    if (value.starts_with('#')) {
        value.remove_prefix(1);
    }
    record.assign(record.fragment, "");
    static_cast<void>(basic_parse(value, nullptr, record, State::fragment));
    commit(*this, record);
}

void Url::set_query(std::optional<std::string_view> encoded) {
    UrlRecord record = to_record();
    if (!encoded) {
        record.query.reset();
    } else {
        // Escapes already in the text stay as they are ("%" is in no query set); a raw "#" or
        // space would otherwise end the query or break the href when read again.
        record.query = percent_encode(*encoded, record.is_special() ? EncodeSet::special_query
                                                                    : EncodeSet::query);
    }
    commit(*this, record);
}

void Url::clear_fragment() {
    UrlRecord record = to_record();
    record.fragment.reset();
    commit(*this, record);
}

} // namespace velum::url
