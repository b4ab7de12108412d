#pragma once
// The application's windows by label. Any thread may ask whether a label exists; windows are
// added, used and removed on the main thread only.
#include "window/webview_window.hpp"

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace velum::detail {

class WindowRegistry {
public:
    bool contains(std::string_view label) const;
    // False when the label is taken. Tells every window listener about the window it adds.
    bool insert(const std::string& label, std::unique_ptr<WebviewWindow> window);
    // Main thread only; the pointer is valid until the window is removed.
    WebviewWindow* find(std::string_view label) const;
    // Removes the window and hands it to the caller, who destroys it outside the lock.
    std::unique_ptr<WebviewWindow> take(std::string_view label);
    bool empty() const;
    // The labels of the windows there are now, in label order.
    std::vector<std::string> labels() const;

    // Heard, on the main thread, for every window added from now on.
    using WindowListener = std::function<void(const std::string& label, WebviewWindow& window)>;
    void listen(WindowListener listener);

private:
    mutable std::mutex mutex_;
    std::map<std::string, std::unique_ptr<WebviewWindow>, std::less<>> windows_;
    // Main thread only, like the windows themselves.
    std::vector<WindowListener> listeners_;
};

} // namespace velum::detail
