/*
 * Builds components named "single-instance" and "deep-link" through named_component, plus
 * deep-link operations that report success and no current links. Only on_new_deep_link does work:
 * it listens for NEW_URL_EVENT on the app handle.
 */
#include "src/stand_ins.hpp"

#include "components/named_component.hpp"

namespace mirvex {

std::unique_ptr<velum::Component> single_instance_component(SecondLaunchCallback) {
    return velum::named_component("single-instance");
}

std::unique_ptr<velum::Component> deep_link_component() {
    return velum::named_component("deep-link");
}

std::expected<void, std::string> register_deep_link_schemes(const velum::AppHandle&) {
    return {};
}

std::expected<std::optional<std::vector<velum::url::Url>>, std::string>
current_deep_links(const velum::AppHandle&) {
    return std::nullopt;
}

velum::ListenerId on_new_deep_link(const velum::AppHandle& app, velum::EventListener listener) {
    return app.listen(std::string(NEW_URL_EVENT), std::move(listener));
}

} // namespace mirvex
