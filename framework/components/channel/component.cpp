/*
 * Answers the "fetch" command by taking the queued channel message with the given id for the
 * requesting web view from the application core and resolving the request with it. The core is
 * held weakly from initialization on. When the core is gone, or for any other command, the request
 * is left to the caller.
 */
#include "components/channel/component.hpp"

#include "app/core.hpp"
#include "app/handle.hpp"
#include "app/invoke.hpp"
#include "components/channel/component.hpp"

#include <string>

namespace velum::channel {
namespace {

constexpr std::string_view NO_MESSAGE = "no channel message of that id waits for this web view";

std::optional<std::uint64_t> message_id(const Invoke& request) {
    // Only a JSON object body with an unsigned integer "id" gives an id; a negative or fractional
    // id counts as missing.
    const auto* args = std::get_if<nlohmann::json>(&request.body);
    if (args == nullptr || !args->is_object()) {
        return std::nullopt;
    }
    const auto id = args->find("id");
    if (id == args->end() || !id->is_number_unsigned()) {
        return std::nullopt;
    }
    return id->get<std::uint64_t>();
}

class ChannelComponent final : public Component {
public:
    std::string_view name() const noexcept override { return CHANNEL_COMPONENT; }

    std::expected<void, std::string> initialize(AppHandle& app, const Config&) override {
        // Weakly: the application state owns this component.
        core_ = app.core();
        return {};
    }

    bool handle_command(Invoke& request) override {
        const auto core = core_.lock();
        if (!core || request.command != "fetch") {
            return false;
        }
        const auto id = message_id(request);
        // A missing or malformed id is rejected with the same text as an id that has no message.
        auto message = id ? core->channel_messages.take(request.webview_label, *id) : std::nullopt;
        if (message) {
            request.resolver.resolve(std::move(*message));
        } else {
            request.resolver.reject(std::string(NO_MESSAGE));
        }
        return true;
    }

private:
    std::weak_ptr<detail::Core> core_;
};

} // namespace

std::unique_ptr<Component> component() {
    return std::make_unique<ChannelComponent>();
}

} // namespace velum::channel
