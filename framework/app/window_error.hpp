#pragma once
#include <cstdint>
#include <string_view>

namespace velum {

enum class WindowError : std::uint8_t {
    not_found,       // no window has the label (any more)
    duplicate_label, // a window with that label exists already
    not_main_thread, // windows are created on the main thread only
    app_ended,       // the application is gone
};

std::string_view describe(WindowError error) noexcept;

} // namespace velum
