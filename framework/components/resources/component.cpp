/*
 * Builds the "resources" component. Its one command, "close", removes a rid from the requesting
 * web view's part of the shared table. Its settings are the shared WebviewTables, which the lambda
 * hands back unchanged.
 */
#include "components/resources/component.hpp"

#include "components/command_table.hpp"
#include "components/resources/commands.hpp"

#include <array>

namespace velum::resources {
namespace {

using Tables = std::shared_ptr<WebviewTables>;

InvokeResponse close(const Invoke& request, Tables& tables) {
    const auto rid = read_rid(request);
    if (!rid) {
        return std::unexpected(rid.error());
    }
    // A rid this web view does not hold fails with the table's text; success answers nullptr.
    if (auto closed = tables->table().close(request.webview_label, *rid); !closed) {
        return std::unexpected(std::move(closed.error()));
    }
    return nullptr;
}

constexpr std::array<CommandEntry<Tables>, 1> COMMANDS{{{"close", close}}};

} // namespace

std::unique_ptr<Component> component(std::shared_ptr<WebviewTables> tables) {
    return table_component<Tables>(
        "resources", COMMANDS,
        [tables = std::move(tables)](AppHandle&, const Config&) { return tables; });
}

} // namespace velum::resources
