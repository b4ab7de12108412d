// Domain to ASCII, the IDNA step of the host parser, through ICU's UTS 46 implementation.
#include "url/chars.hpp"
#include "url/host.hpp"

#include <algorithm>
#include <array>
#include <memory>
#include <unicode/uidna.h>
#include <unicode/uvernum.h>

namespace velum::url {
namespace {

struct IdnaCloser {
    void operator()(UIDNA* idna) const noexcept { uidna_close(idna); }
};
using IdnaPtr = std::unique_ptr<UIDNA, IdnaCloser>;

// https://url.spec.whatwg.org/#concept-domain-to-ascii, step 1: CheckHyphens false,
// CheckBidi true, CheckJoiners true, UseSTD3ASCIIRules false, Transitional_Processing false,
// VerifyDnsLength false. ICU has no switch for CheckHyphens and VerifyDnsLength, so their
// errors are masked out of the result instead.
constexpr std::uint32_t IDNA_OPTIONS =
    UIDNA_CHECK_BIDI | UIDNA_CHECK_CONTEXTJ | UIDNA_NONTRANSITIONAL_TO_ASCII;
constexpr std::uint32_t IGNORED_ERRORS =
    UIDNA_ERROR_LEADING_HYPHEN | UIDNA_ERROR_TRAILING_HYPHEN | UIDNA_ERROR_HYPHEN_3_4 |
    UIDNA_ERROR_EMPTY_LABEL | UIDNA_ERROR_LABEL_TOO_LONG | UIDNA_ERROR_DOMAIN_NAME_TOO_LONG;

// The converter is immutable once opened and ICU allows concurrent use of one instance.
const UIDNA* converter() noexcept {
    static const IdnaPtr idna = [] {
        UErrorCode status = U_ZERO_ERROR;
        IdnaPtr opened{uidna_openUTS46(IDNA_OPTIONS, &status)};
        return U_SUCCESS(status) ? std::move(opened) : IdnaPtr{};
    }();
    return idna.get();
}

// ICU before 76 carries the UTS 46 mapping data of Unicode 15.0 or earlier. These code points
// changed status in the UTS 46 data of Unicode 15.1 and 16.0, which the URL Standard follows:
// they are mapped here, as UTF-8, before ICU sees the domain.
struct Remap {
    std::string_view from;
    std::string_view to;
};
#if U_ICU_VERSION_MAJOR_NUM < 76
constexpr std::array<Remap, 11> NEWER_UTS46_MAPPINGS{{
    {"\xD3\x80", "\xD3\x8F"},     // U+04C0 -> U+04CF
    {"\xE1\xA0\x8E", ""},         // U+180E, ignored
    {"\xE1\xBA\x9E", "\xC3\x9F"}, // U+1E9E -> U+00DF
    {"\xE2\x81\xAA", ""},         // U+206A-U+206F, ignored
    {"\xE2\x81\xAB", ""},
    {"\xE2\x81\xAC", ""},
    {"\xE2\x81\xAD", ""},
    {"\xE2\x81\xAE", ""},
    {"\xE2\x81\xAF", ""},
    {"\xE2\x86\x83", "\xE2\x86\x84"},     // U+2183 -> U+2184
    {"\xF0\xAF\xA1\xA8", "\xE3\x9B\xBC"}, // U+2F868 -> U+36FC
}};
#else
constexpr std::array<Remap, 0> NEWER_UTS46_MAPPINGS{};
#endif

// The first bytes of those sequences: a domain's other bytes are copied without a look.
constexpr std::array<bool, 256> REMAP_LEADS = [] {
    std::array<bool, 256> leads{};
    for (const Remap& remap : NEWER_UTS46_MAPPINGS) {
        leads[static_cast<unsigned char>(remap.from.front())] = true;
    }
    return leads;
}();

std::string apply_newer_mappings(std::string_view domain) {
    std::string out;
    out.reserve(domain.size());
    while (!domain.empty()) {
        const auto match =
            !REMAP_LEADS[static_cast<unsigned char>(domain.front())]
                ? NEWER_UTS46_MAPPINGS.end()
                : std::ranges::find_if(NEWER_UTS46_MAPPINGS, [&](const Remap& remap) {
                      return domain.starts_with(remap.from);
                  });
        if (match == NEWER_UTS46_MAPPINGS.end()) {
            out += domain.front();
            domain.remove_prefix(1);
        } else {
            out += match->to;
            domain.remove_prefix(match->from.size());
        }
    }
    return out;
}

std::expected<std::string, ParseError> unicode_to_ascii(std::string_view input) {
    const std::string domain = apply_newer_mappings(input);
    const UIDNA* idna = converter();
    if (idna == nullptr || domain.size() > INT32_MAX / 4) {
        return std::unexpected(ParseError::invalid_domain);
    }
    std::string out(domain.size() * 4 + 16, '\0');
    for (int attempt = 0; attempt < 2; ++attempt) {
        UErrorCode status = U_ZERO_ERROR;
        UIDNAInfo info = UIDNA_INFO_INITIALIZER;
        const int32_t length =
            uidna_nameToASCII_UTF8(idna, domain.data(), static_cast<int32_t>(domain.size()),
                                   out.data(), static_cast<int32_t>(out.size()), &info, &status);
        if (status == U_BUFFER_OVERFLOW_ERROR) {
            out.resize(static_cast<std::size_t>(length));
            continue;
        }
        if (U_FAILURE(status) || (info.errors & ~IGNORED_ERRORS) != 0) {
            return std::unexpected(ParseError::invalid_domain);
        }
        out.resize(static_cast<std::size_t>(length));
        return out;
    }
    return std::unexpected(ParseError::invalid_domain);
}

} // namespace

std::expected<void, ParseError> domain_to_ascii(std::string_view domain, std::pmr::string& result) {
    // Step 1's note: for ASCII input with beStrict false, Unicode ToASCII is ASCII lower-casing,
    // so ICU is not asked. The lower-casing and step 3.2 go over ASCII input once.
    result.resize(domain.size());
    bool forbidden = false;
    std::size_t i = 0;
    for (; i < domain.size() && chars::is_ascii(domain[i]); ++i) {
        result[i] = chars::to_lower(domain[i]);
        forbidden = forbidden || chars::is_forbidden_domain(domain[i]);
    }
    if (i < domain.size()) {
        auto converted = unicode_to_ascii(domain);
        if (!converted) {
            return std::unexpected(converted.error());
        }
        result = *converted;
        forbidden = std::ranges::any_of(result, chars::is_forbidden_domain);
    }
    // Step 3.1: an empty result fails; step 3.2: so does a forbidden domain code point.
    if (result.empty() || forbidden) {
        return std::unexpected(ParseError::invalid_host);
    }
    return {};
}

} // namespace velum::url
