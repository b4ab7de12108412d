#pragma once
// Menu accelerators as pages write them: modifiers and one key joined by "+", such as
// "CmdOrCtrl+Shift+S" or "Alt+F4". The modifier names are read without regard to case; on this
// desktop "CmdOrCtrl" is Control and "Cmd", "Super" and "Meta" are the Super key.
#include <expected>
#include <gdk/gdk.h>
#include <string>
#include <string_view>

namespace velum::menu {

struct Accelerator {
    guint key = 0;
    GdkModifierType modifiers{};

    friend bool operator==(const Accelerator&, const Accelerator&) = default;
};

std::expected<Accelerator, std::string> parse_accelerator(std::string_view text);

} // namespace velum::menu
