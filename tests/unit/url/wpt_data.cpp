/*
 * Feeds the web-platform-tests JSON files to parameterised tests and prints a summary per data
 * file at the end. A global environment, registered during static initialisation, appends a
 * listener in its SetUp. The listener maps each finished case's suite name to a data file, counts
 * passes and keeps the printed parameter of every failure. PrintTo supplies that printed text,
 * load_cases the parameters, and case_name their names.
 */
#include "wpt_data.hpp"

#include <fstream>
#include <map>
#include <ostream>

namespace velum::url::testing {
namespace {

// Summary lines per data file, named by the test suite that runs it.
const std::map<std::string, std::string, std::less<>> summary_names{
    {"Wpt/UrlTestData", "urltestdata"},
    {"Wpt/ToAscii", "toascii"},
    {"Wpt/PercentEncoding", "percent-encoding"},
};

class SummaryListener : public ::testing::EmptyTestEventListener {
public:
    void OnTestEnd(const ::testing::TestInfo& info) override {
        // Suite names carry the "Wpt/" instantiation prefix; suites missing from the map and tests
        // without a parameter are skipped.
        const auto name = summary_names.find(info.test_suite_name());
        if (name == summary_names.end() || info.value_param() == nullptr) {
            return;
        }
        Tally& tally = tallies_[name->second];
        if (info.result()->Passed()) {
            ++tally.passed;
        } else {
            // value_param() is the text PrintTo produced, so the summary lists the input itself.
            tally.failed_inputs.emplace_back(info.value_param());
        }
    }

    void OnTestProgramEnd(const ::testing::UnitTest&) override {
        for (const auto& [file, tally] : tallies_) {
            std::printf("%s: %zu passed, %zu failed\n", file.c_str(), tally.passed,
                        tally.failed_inputs.size());
            for (const auto& input : tally.failed_inputs) {
                std::printf("  failing input: %s\n", input.c_str());
            }
        }
    }

private:
    struct Tally {
        std::size_t passed = 0;
        std::vector<std::string> failed_inputs;
    };
    std::map<std::string, Tally> tallies_;
};

// Installs the listener before the first test; GoogleTest owns it from then on.
class SummaryEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        ::testing::UnitTest::GetInstance()->listeners().Append(new SummaryListener);
    }
};

[[maybe_unused]] const auto* const summary_environment =
    ::testing::AddGlobalTestEnvironment(new SummaryEnvironment);

} // namespace

void PrintTo(const WptCase& wpt_case, std::ostream* os) {
    *os << "#" << wpt_case.index << " "
        << wpt_case.entry.value("input", nlohmann::json{})
               .dump(-1, ' ', true, nlohmann::json::error_handler_t::replace);
    if (wpt_case.entry.contains("base") && !wpt_case.entry["base"].is_null()) {
        *os << " against " << wpt_case.entry["base"].dump();
    }
}

std::vector<WptCase> load_cases(std::string_view file_name) {
    std::ifstream in(std::string{WPT_DATA_DIR} + "/" + std::string{file_name});
    // With exceptions off, a missing or malformed file gives a discarded value, which is not an
    // array, so the result is empty.
    const auto data = nlohmann::json::parse(in, nullptr, /*allow_exceptions=*/false);
    std::vector<WptCase> cases;
    if (!data.is_array()) {
        return cases;
    }
    for (std::size_t i = 0; i < data.size(); ++i) {
        // Skipped entries still advance the index, so each case name matches the entry's position
        // in the file.
        if (data[i].is_object()) {
            cases.push_back({i, data[i]});
        }
    }
    return cases;
}

std::string case_name(const ::testing::TestParamInfo<WptCase>& info) {
    return "entry_" + std::to_string(info.param.index);
}

} // namespace velum::url::testing
