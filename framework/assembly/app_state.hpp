#pragma once
// The running application as its assembly holds it: the core, and the windows and bridge that
// the core and the components reach only through what they are handed. Assembly code only.
#include "app/core.hpp"
#include "app/glib_ptr.hpp"
#include "app/invoke.hpp"
#include "app/window_host.hpp"
#include "ipc/bridge_gtk.hpp"
#include "window/window_registry.hpp"

#include <memory>
#include <string>
#include <webkit2/webkit2.h>

namespace velum::detail {

class AppState final : public WindowHost,
                       public BridgeHost,
                       public std::enable_shared_from_this<AppState> {
public:
    AppState(Context app_context, InvokeHandler handler);

    // The core shares this object's lifetime, so that a handle keeps the windows alive too.
    std::shared_ptr<Core> core() { return {shared_from_this(), &core_}; }
    const std::shared_ptr<WindowRegistry>& windows() const noexcept { return windows_; }
    const std::string& invoke_key() const noexcept { return invoke_key_; }
    // Null until the first window is made.
    WebKitWebContext* web_context() const noexcept { return web_context_.get(); }

    bool has_window(std::string_view label) const override;
    std::expected<void, WindowError> create_window(const WindowConfig& config) override;
    WebKitWebView* web_view(std::string_view label) const override;
    bool navigate(std::string_view label, const std::string& href) override;
    bool show(std::string_view label) override;
    bool focus(std::string_view label) override;

    BridgeTargets bridge_targets() const override;

    // Drops the window whose GTK window is being destroyed; the last one ends the loop.
    void forget_window(const std::string& label);

private:
    WebKitWebContext* shared_web_context();
    // Runs `operation` on the window of `label`; false when there is none.
    template <class Operation> bool on_window(std::string_view label, Operation operation) {
        auto* window = windows_->find(label);
        if (window != nullptr) {
            operation(*window);
        }
        return window != nullptr;
    }

    const InvokeHandler invoke_handler_;
    // The secret of this run that velum's page script attaches to every page request.
    const std::string invoke_key_;
    const std::shared_ptr<WindowRegistry> windows_ = std::make_shared<WindowRegistry>();
    // Shared by every web view that names no data folder of its own; made with the first one.
    GObjectPtr<WebKitWebContext> web_context_;
    // Last, so that the components go before the windows and the bridge they were handed.
    Core core_;
};

} // namespace velum::detail
