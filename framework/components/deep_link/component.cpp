/*
 * Implements the deep-link component. At initialization it reads the scheme list from the
 * configuration's "deep-link" settings and builds a shared CurrentLinks whose event callback
 * reaches the application core only while the core still exists. It then applies the link rule to
 * this process's arguments and, if a single-instance component is present, gives it the same rule
 * for later launches. Front-end commands go through a four-entry table, either to get_current or
 * to a registration operation run against this program's desktop entry. Free functions find the
 * component by name among the app's components for setup code.
 */
#include "components/deep_link/component.hpp"

#include "app/core.hpp"
#include "app/invoke.hpp"
#include "app/process.hpp"
#include "components/command_table.hpp"
#include "components/deep_link/registration.hpp"
#include "components/single_instance/component.hpp"

#include <array>
#include <nlohmann/json.hpp>
#include <type_traits>

namespace velum::deep_link {
namespace {

constexpr std::string_view SETTINGS_DESKTOP = "desktop";
constexpr std::string_view SETTINGS_SCHEMES = "schemes";
constexpr std::string_view PROTOCOL_ARGUMENT = "protocol";

// This is a linear scan by name. The first component named COMPONENT_NAME is cast, so a same-named
// component of another type yields null.
DeepLinkComponent* find(const AppHandle& app) {
    for (const auto& present : app.core()->components) {
        if (present->name() == COMPONENT_NAME) {
            return dynamic_cast<DeepLinkComponent*>(present.get());
        }
    }
    return nullptr;
}

// A protocol exists only when the body holds JSON, that JSON is an object, and its "protocol"
// member is a string. Every other shape yields nothing, which makes the caller report invalid
// args.
std::optional<std::string> protocol_argument(const Invoke& request) {
    const auto* args = std::get_if<nlohmann::json>(&request.body);
    if (!args || !args->is_object()) {
        return std::nullopt;
    }
    const auto found = args->find(PROTOCOL_ARGUMENT);
    if (found == args->end() || !found->is_string()) {
        return std::nullopt;
    }
    return found->get<std::string>();
}

InvokeResponse get_current(const Invoke&, const DeepLinkComponent& deep_link) {
    const auto links = deep_link.current();
    return links ? nlohmann::json(*links) : nlohmann::json(nullptr);
}

// The commands that name a scheme: Run is one of the registration's operations on it.
template <auto Run>
InvokeResponse for_protocol(const Invoke& request, const DeepLinkComponent& deep_link) {
    // The checks run in order: the argument, then this program's desktop entry for the product
    // name, then the operation itself. The first failure's description becomes the error response.
    const auto protocol = protocol_argument(request);
    if (!protocol) {
        return std::unexpected("invalid args `protocol` for command `" + request.command +
                               "`: a string is required");
    }
    const auto entry = this_program_entry(deep_link.product_name());
    if (!entry) {
        return std::unexpected(entry.error().description);
    }
    auto result = Run(*entry, *protocol);
    if (!result) {
        return std::unexpected(std::move(result.error().description));
    }
    // Operations returning expected<void> answer JSON null; the others answer the value they
    // carry.
    if constexpr (std::is_void_v<typename decltype(result)::value_type>) {
        return nullptr;
    } else {
        return *result;
    }
}

// run_from_table matches request.command against these names. The component is passed const, so no
// command can change its state.
constexpr std::array<CommandEntry<const DeepLinkComponent>, 4> COMMANDS{{
    {"get_current", get_current},
    {"is_registered", for_protocol<is_registered>},
    {"register", for_protocol<register_scheme>},
    {"unregister", for_protocol<unregister>},
}};

} // namespace

// No "deep-link" record means no schemes and no error. A record that is present must hold
// desktop.schemes as an array of strings, else the whole list is rejected. For example,
// {"desktop":{"schemes":["a","b"]}} yields ["a","b"], while {"desktop":{}} fails.
std::expected<std::vector<std::string>, std::string> configured_schemes(const Config& config) {
    const auto settings = config.components.find(std::string(COMPONENT_NAME));
    if (settings == config.components.end()) {
        return std::vector<std::string>{};
    }
    const nlohmann::json& record = settings->second;
    // A record that is not an object is treated as having no desktop member, with end() as the
    // not-found marker.
    const auto desktop = record.is_object() ? record.find(SETTINGS_DESKTOP) : record.end();
    if (desktop == record.end() || !desktop->is_object()) {
        return std::unexpected(std::string("the deep-link settings name no desktop schemes"));
    }
    const auto schemes = desktop->find(SETTINGS_SCHEMES);
    if (schemes == desktop->end() || !schemes->is_array()) {
        return std::unexpected(std::string("the deep-link settings name no desktop schemes"));
    }
    std::vector<std::string> list;
    for (const auto& scheme : *schemes) {
        if (!scheme.is_string()) {
            return std::unexpected(std::string("a deep-link scheme is not a string"));
        }
        list.push_back(scheme.get<std::string>());
    }
    return list;
}

std::expected<void, std::string> DeepLinkComponent::initialize(AppHandle& app,
                                                               const Config& config) {
    // A settings error fails initialization before any member is set.
    auto schemes = configured_schemes(config);
    if (!schemes) {
        return std::unexpected(std::move(schemes.error()));
    }
    schemes_ = std::move(*schemes);
    product_name_ = config.product_name;
    // Weakly: the application owns this component.
    links_ = std::make_shared<CurrentLinks>(schemes_, [weak_core = std::weak_ptr(app.core())](
                                                          const std::string& payload) {
        // When the core is already gone, the event is dropped. The text payload is parsed back
        // into JSON for emit, and emit's result is discarded.
        if (const auto core = weak_core.lock()) {
            static_cast<void>(AppHandle(core).emit(NEW_URL_EVENT, nlohmann::json::parse(payload)));
        }
    });
    // A link given on this process's own command line becomes current here, and its event is sent
    // during initialization.
    links_->apply_rule(process_arguments());
    // The hand-over rule shares ownership of links_, so that CurrentLinks lives as long as the
    // single-instance component keeps the rule. Without that component, links from later launches
    // never reach this one.
    if (auto* single_instance = single_instance::find(app)) {
        single_instance->set_hand_over_rule(
            [links = links_](std::span<const std::string> argv) { links->apply_rule(argv); });
    }
    return {};
}

bool DeepLinkComponent::handle_command(Invoke& request) {
    return run_from_table<const DeepLinkComponent>(COMMANDS, request, *this);
}

std::expected<void, std::string> DeepLinkComponent::register_all() const {
    if (auto registered = register_schemes(schemes_, product_name()); !registered) {
        return std::unexpected(std::move(registered.error().description));
    }
    return {};
}

std::optional<std::vector<std::string>> DeepLinkComponent::current() const {
    // links_ is null before initialize, so current() answers nothing until then.
    return links_ ? links_->get() : std::nullopt;
}

std::optional<std::string_view> DeepLinkComponent::product_name() const {
    return product_name_ ? std::optional<std::string_view>(*product_name_) : std::nullopt;
}

std::unique_ptr<Component> component() {
    return std::make_unique<DeepLinkComponent>();
}

std::expected<void, std::string> register_all(const AppHandle& app) {
    const auto* deep_link = find(app);
    // An app without the deep-link component succeeds with nothing registered.
    return deep_link ? deep_link->register_all() : std::expected<void, std::string>{};
}

std::expected<std::optional<std::vector<std::string>>, std::string>
current_links(const AppHandle& app) {
    const auto* deep_link = find(app);
    // A missing component is not an error; it answers success with no links.
    if (!deep_link) {
        return std::nullopt;
    }
    return deep_link->current();
}

ListenerId on_new_url(const AppHandle& app, EventListener listener) {
    // The listener is added to the app whether or not the deep-link component is present.
    return app.listen(std::string(NEW_URL_EVENT), std::move(listener));
}

} // namespace velum::deep_link
