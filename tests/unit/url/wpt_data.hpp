#pragma once
// Loading the web-platform-tests data and counting its cases: every parameterised case is a
// GoogleTest case of its own; a listener tallies them per data file and prints one summary
// line per file with every failing input.
#include <cstring>
#include <gtest/gtest.h>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

namespace velum::url::testing {

// One entry of a data file with its index in the file's array, which names the test case.
struct WptCase {
    std::size_t index = 0;
    nlohmann::json entry;
};

// Prints the case's input, so that a failure and the summary name the input itself.
void PrintTo(const WptCase& wpt_case, std::ostream* os);

// The object entries of a data file (the strings in between are comments).
std::vector<WptCase> load_cases(std::string_view file_name);

// A heap copy of exactly the text's size, with nothing after it, so that ASan reports any read
// beyond the end of the input.
class ExactBuffer {
public:
    explicit ExactBuffer(std::string_view text)
        : size_(text.size()), data_(std::make_unique<char[]>(text.size())) {
        std::memcpy(data_.get(), text.data(), text.size());
    }
    std::string_view view() const noexcept { return {data_.get(), size_}; }

private:
    std::size_t size_;
    std::unique_ptr<char[]> data_;
};

// The case name: the index in the data file.
std::string case_name(const ::testing::TestParamInfo<WptCase>& info);

} // namespace velum::url::testing
