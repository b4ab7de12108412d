#pragma once
// application/x-www-form-urlencoded: https://url.spec.whatwg.org/#application/x-www-form-urlencoded
#include <cstddef>
#include <iterator>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace velum::url {

class Url;

struct FormPair {
    std::string name;
    std::string value;
    friend bool operator==(const FormPair&, const FormPair&) = default;
};

// The urlencoded parser (https://url.spec.whatwg.org/#concept-urlencoded-parser) as a lazy
// range: each step decodes the next non-empty piece of the input, so a caller can filter pairs
// one at a time. The range refers to the input, which must outlive it.
class FormPairs {
public:
    explicit FormPairs(std::string_view input) noexcept : input_(input) {}

    class iterator {
    public:
        using value_type = FormPair;
        using difference_type = std::ptrdiff_t;
        using iterator_category = std::input_iterator_tag;

        iterator() = default;
        const FormPair& operator*() const noexcept { return current_; }
        const FormPair* operator->() const noexcept { return &current_; }
        iterator& operator++();
        void operator++(int) { ++*this; }
        friend bool operator==(const iterator& it, std::default_sentinel_t) noexcept {
            return it.done_;
        }

    private:
        friend class FormPairs;
        explicit iterator(std::string_view rest) : rest_(rest), done_(false) { ++*this; }

        std::string_view rest_;
        FormPair current_;
        bool done_ = true;
        bool at_end_ = false;
    };

    iterator begin() const { return iterator{input_}; }
    std::default_sentinel_t end() const noexcept { return {}; }

private:
    std::string_view input_;
};

// All pairs of the input, in order.
std::vector<FormPair> parse_form(std::string_view input);

// https://url.spec.whatwg.org/#concept-urlencoded-byte-serializer: ASCII alphanumerics and
// "*-._" stay, a space becomes "+", every other byte "%" and two upper-case hex digits.
void form_encode_append(std::string& out, std::string_view bytes);

// https://url.spec.whatwg.org/#concept-urlencoded-serializer: name "=" value, joined by "&".
std::string serialize_form(std::span<const FormPair> pairs);

// Empties the URL's query (a URL without one gets one) and appends the pairs, serialised.
void set_form_query(Url& url, std::span<const FormPair> pairs);

} // namespace velum::url
