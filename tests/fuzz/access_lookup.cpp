// Arbitrary command names, labels and page URLs against the application's command access table:
// nothing crashes, and a grant needs a row of exactly that name, the main window and one of the
// table's origins.
#include "context/access_table.hpp"
#include "ipc/acl_lookup.hpp"
#include "ipc/command_name.hpp"

#include <cstdlib>
#include <fuzzer/FuzzedDataProvider.h>

namespace {

constexpr std::string_view HOST = "mirvex.app";

const velum::CommandTable& table() {
    static const velum::CommandTable built = *mirvex::command_access_table(HOST);
    return built;
}

// Mostly a row's name, now and then with one byte changed, so that near misses are common.
std::string command_name(FuzzedDataProvider& data) {
    if (!data.ConsumeBool()) {
        return data.ConsumeRandomLengthString(64);
    }
    auto row = table().begin();
    std::advance(row, data.ConsumeIntegralInRange<std::size_t>(0, table().size() - 1));
    std::string name = row->first;
    if (data.ConsumeBool()) {
        name[data.ConsumeIntegralInRange<std::size_t>(0, name.size() - 1)] =
            data.ConsumeIntegral<char>();
    }
    return name;
}

bool is_table_origin(const velum::url::Url& url) {
    const std::string www = "www." + std::string(HOST);
    return url.scheme() == "https" && url.port().empty() &&
           (url.hostname() == HOST || url.hostname() == www);
}

void check_split(std::string_view name) {
    const auto parts = velum::split_component_command(name);
    if (parts.has_value() != name.starts_with("plugin:")) {
        std::abort();
    }
    if (parts && (parts->component.find('|') != std::string_view::npos ||
                  parts->command.find('|') != std::string_view::npos)) {
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    FuzzedDataProvider data(bytes, size);
    const std::string command = command_name(data);
    const std::string window = data.ConsumeBool() ? "main" : data.ConsumeRandomLengthString(16);
    const std::string webview = data.ConsumeRandomLengthString(16);
    const std::string page = data.ConsumeRemainingBytesAsString();
    auto url = velum::url::parse(page);
    if (!url) {
        url = velum::url::parse("velum://localhost/");
    }
    check_split(command);

    const velum::PageOrigin origin = velum::page_origin(*url);
    const auto grant = velum::access_lookup(table(), command, {window, webview, origin});
    const bool local = std::holds_alternative<velum::LocalPage>(origin);
    const bool admissible =
        table().contains(command) && window == "main" && (local || is_table_origin(*url));
    if (grant.has_value() != admissible) {
        std::abort();
    }
    // A local page is admitted by the local entry alone, a remote one by two of the four remote.
    if (grant && grant->size() != (local ? 1u : 2u)) {
        std::abort();
    }
    return 0;
}
