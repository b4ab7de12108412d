#pragma once
// The GTK side of a window: one GtkWindow holding one WebKitWebView. Main thread only.
#include "app/config.hpp"
#include "app/context.hpp"
#include "app/glib_ptr.hpp"
#include "js/page_scripts.hpp"

#include <gtk/gtk.h>
#include <optional>
#include <string>
#include <vector>
#include <webkit2/webkit2.h>

namespace velum::detail {

using GtkWindowPtr = GObjectPtr<GtkWindow>;
using WebViewPtr = GObjectPtr<WebKitWebView>;

class WebviewWindow {
public:
    // Builds the window and its web view with every script of its pages, in order, and starts
    // loading config.url; the window is shown when config.visible says so. The window shows
    // `icon`, the application's window icon, when there is one.
    WebviewWindow(WebKitWebContext* web_context, const WindowConfig& config,
                  const std::vector<js::PageScript>& scripts, const std::optional<Icon>& icon);
    ~WebviewWindow();
    WebviewWindow(const WebviewWindow&) = delete;
    WebviewWindow& operator=(const WebviewWindow&) = delete;

    GtkWindow* gtk_window() const noexcept { return window_.get(); }
    WebKitWebView* web_view() const noexcept { return web_view_.get(); }

    // At once, unless the web view's first load has not started yet: then once it has, the last
    // address asked for in the meantime.
    void navigate(const std::string& href);
    void show();
    void focus();

private:
    GtkWindowPtr window_;
    WebViewPtr web_view_;
};

} // namespace velum::detail
