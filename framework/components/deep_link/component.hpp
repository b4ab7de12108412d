#pragma once
// The "deep-link" component: the current links, the new-link event and the registration of the
// configured deep-link schemes with the desktop. Its settings are the configuration record's
// component settings "deep-link" -> "desktop" -> "schemes".
#include "app/component.hpp"
#include "app/events.hpp"
#include "app/handle.hpp"
#include "components/deep_link/current_links.hpp"

#include <expected>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velum::deep_link {

inline constexpr std::string_view COMPONENT_NAME = "deep-link";

// The schemes of the component's settings; none when the record carries no settings for it.
std::expected<std::vector<std::string>, std::string> configured_schemes(const Config& config);

class DeepLinkComponent final : public Component {
public:
    std::string_view name() const noexcept override { return COMPONENT_NAME; }
    // Applies the current links rule to the process's own arguments and hands the rule to the
    // single-instance component, when there is one, for the arguments of later launches.
    std::expected<void, std::string> initialize(AppHandle& app, const Config& config) override;
    // get_current, is_registered, register and unregister.
    bool handle_command(Invoke& request) override;

    // Registers every configured scheme in order; the first failure is returned.
    std::expected<void, std::string> register_all() const;
    // The current links, or nothing when none has been recorded.
    std::optional<std::vector<std::string>> current() const;
    // The product name of the configuration, which this program's desktop entry carries.
    std::optional<std::string_view> product_name() const;

private:
    std::vector<std::string> schemes_;
    std::optional<std::string> product_name_;
    std::shared_ptr<CurrentLinks> links_;
};

std::unique_ptr<Component> component();

// The operations of the deep-link component among app's components, for the setup hook. An
// application without the component has no schemes to register and no current links. Main
// thread only.
std::expected<void, std::string> register_all(const AppHandle& app);
std::expected<std::optional<std::vector<std::string>>, std::string>
current_links(const AppHandle& app);

// Subscribes an application-wide listener to the new-link event.
ListenerId on_new_url(const AppHandle& app, EventListener listener);

} // namespace velum::deep_link
