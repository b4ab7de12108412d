#pragma once
// A window with one web view, found by its label. The object holds no window of its own: each
// operation looks the label up again on the main thread, so it outlives the window harmlessly.
//
// Thread rules: on the main thread navigate starts loading at once (a window whose first load has
// not started yet makes it once that load has started), while show and focus are queued on the
// main loop and carried out in the order requested. From any other thread every
// operation is posted to the main loop and carried out in the order of posting.
#include "app/window_error.hpp"
#include "url/url.hpp"

#include <expected>
#include <memory>
#include <string>

namespace velum {
namespace detail {
struct Core;
}

class Window {
public:
    Window(std::shared_ptr<detail::Core> core, std::string label);

    const std::string& label() const noexcept { return label_; }

    // Loads the URL in the web view, in place of the current page.
    std::expected<void, WindowError> navigate(const url::Url& url) const;
    // Makes the window visible; it neither de-minimizes nor raises it.
    std::expected<void, WindowError> show() const;
    // Presents the window (raise and activate), unless it is minimized or not yet visible.
    std::expected<void, WindowError> focus() const;

private:
    std::shared_ptr<detail::Core> core_;
    std::string label_;
};

} // namespace velum
