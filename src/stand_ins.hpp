#pragma once
// What the shell needs of velum's single-instance and deep-link components until their engines
// are wired in: components under their names whose initialisation does nothing, and the
// deep-link component's operations, which report success and no current links.
#include "app/handle.hpp"
#include "components/component.hpp"
#include "url/url.hpp"

#include <expected>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace mirvex {

inline constexpr std::string_view NEW_URL_EVENT = "deep-link://new-url";

using SecondLaunchCallback = void (*)(const velum::AppHandle& app,
                                      std::span<const std::string> argv, std::string_view cwd);

// "single-instance", given the callback for a second launch.
std::unique_ptr<velum::Component> single_instance_component(SecondLaunchCallback callback);
// "deep-link", which takes its schemes from the configuration record.
std::unique_ptr<velum::Component> deep_link_component();

// Registers every configured deep-link scheme with the desktop.
std::expected<void, std::string> register_deep_link_schemes(const velum::AppHandle& app);
// The deep link that the program was started with, if any.
std::expected<std::optional<std::vector<velum::url::Url>>, std::string>
current_deep_links(const velum::AppHandle& app);
// Subscribes an application-wide listener to the new-link event.
velum::ListenerId on_new_deep_link(const velum::AppHandle& app, velum::EventListener listener);

} // namespace mirvex
