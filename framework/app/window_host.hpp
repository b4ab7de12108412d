#pragma once
// The windows as the core sees them: what the window handle, window creation and page delivery
// need of them. The room that assembles the application supplies them; the core knows no window
// of its own.
#include "app/config.hpp"
#include "app/window_error.hpp"

#include <expected>
#include <string>
#include <string_view>

typedef struct _WebKitWebView WebKitWebView;

namespace velum::detail {

class WindowHost {
public:
    virtual ~WindowHost() = default;

    // Any thread.
    virtual bool has_window(std::string_view label) const = 0;

    // The rest on the main thread only.
    virtual std::expected<void, WindowError> create_window(const WindowConfig& config) = 0;
    // Null when no window has the label; valid until control returns to the loop.
    virtual WebKitWebView* web_view(std::string_view label) const = 0;
    // Each returns false when no window has the label.
    virtual bool navigate(std::string_view label, const std::string& href) = 0;
    virtual bool show(std::string_view label) = 0;
    virtual bool focus(std::string_view label) = 0;
};

} // namespace velum::detail
