/*
 * Parses accelerator text into a GDK key value and a modifier mask. The text is split at every
 * "+". Each token but the last must name a modifier, matched without regard to case. The last
 * token must name a key, and errors quote the whole text. For example, "CmdOrCtrl+Shift+S" gives
 * Control and Shift with the key s.
 */
#include "components/menu/accelerator.hpp"

#include <algorithm>
#include <array>
#include <cctype>
#include <utility>
#include <vector>

namespace velum::menu {
namespace {

std::string lower(std::string_view text) {
    // Lowers ASCII letters only, through tolower on unsigned char.
    std::string lowered(text);
    std::ranges::transform(lowered, lowered.begin(),
                           [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lowered;
}

GdkModifierType modifier_of(std::string_view token) {
    // Every known name maps to a non-empty mask, so the empty mask returned below can safely mean
    // unknown.
    static constexpr std::array<std::pair<std::string_view, GdkModifierType>, 13> names{{
        {"ctrl", GDK_CONTROL_MASK},
        {"control", GDK_CONTROL_MASK},
        {"cmdorctrl", GDK_CONTROL_MASK},
        {"cmdorcontrol", GDK_CONTROL_MASK},
        {"commandorctrl", GDK_CONTROL_MASK},
        {"commandorcontrol", GDK_CONTROL_MASK},
        {"shift", GDK_SHIFT_MASK},
        {"alt", GDK_MOD1_MASK},
        {"option", GDK_MOD1_MASK},
        {"cmd", GDK_SUPER_MASK},
        {"command", GDK_SUPER_MASK},
        {"super", GDK_SUPER_MASK},
        {"meta", GDK_SUPER_MASK},
    }};
    const std::string lowered = lower(token);
    for (const auto& [name, mask] : names) {
        if (lowered == name) {
            return mask;
        }
    }
    return GdkModifierType{};
}

guint key_of(std::string_view token) {
    static constexpr std::array<std::pair<std::string_view, const char*>, 22> names{{
        {"enter", "Return"},   {"return", "Return"},       {"space", "space"},
        {"tab", "Tab"},        {"backspace", "BackSpace"}, {"delete", "Delete"},
        {"del", "Delete"},     {"escape", "Escape"},       {"esc", "Escape"},
        {"up", "Up"},          {"arrowup", "Up"},          {"down", "Down"},
        {"arrowdown", "Down"}, {"left", "Left"},           {"arrowleft", "Left"},
        {"right", "Right"},    {"arrowright", "Right"},    {"home", "Home"},
        {"end", "End"},        {"pageup", "Page_Up"},      {"pagedown", "Page_Down"},
        {"insert", "Insert"},
    }};
    // A single printable character other than a space maps through its lowercase Unicode value, so
    // "S" and "s" give the same key; a space must be written "space".
    if (token.size() == 1 && std::isprint(static_cast<unsigned char>(token[0])) != 0 &&
        token[0] != ' ') {
        return gdk_unicode_to_keyval(
            static_cast<guint32>(std::tolower(static_cast<unsigned char>(token[0]))));
    }
    const std::string lowered = lower(token);
    // A "+" can never arrive as a token, because the split cuts there; "Ctrl++" ends in an empty
    // token, so "plus" is the way to name that key.
    if (lowered == "plus") {
        return GDK_KEY_plus;
    }
    for (const auto& [name, key] : names) {
        if (lowered == name) {
            return gdk_keyval_from_name(key);
        }
    }
    // Function keys F1 to F24.
    if (lowered.size() >= 2 && lowered.size() <= 3 && lowered[0] == 'f' &&
        std::ranges::all_of(lowered.substr(1), [](char c) { return c >= '0' && c <= '9'; })) {
        const int number = std::stoi(lowered.substr(1));
        if (number >= 1 && number <= 24) {
            return gdk_keyval_from_name(("F" + std::to_string(number)).c_str());
        }
    }
    return GDK_KEY_VoidSymbol;
}

// Always gives at least one token. An empty text gives one empty token, and "a++b" gives "a", ""
// and "b".
std::vector<std::string_view> split(std::string_view text) {
    std::vector<std::string_view> tokens;
    std::size_t start = 0;
    for (;;) {
        const std::size_t plus = text.find('+', start);
        tokens.push_back(text.substr(start, plus - start));
        if (plus == std::string_view::npos) {
            return tokens;
        }
        start = plus + 1;
    }
}

} // namespace

std::expected<Accelerator, std::string> parse_accelerator(std::string_view text) {
    const auto invalid = [text](std::string_view why) {
        return std::unexpected("accelerator \"" + std::string(text) + "\" " + std::string(why));
    };
    const auto tokens = split(text);
    Accelerator accelerator;
    // Written as i + 1 < size so no unsigned subtraction can wrap; split never returns an empty
    // vector, so back() below is valid.
    for (std::size_t i = 0; i + 1 < tokens.size(); ++i) {
        const GdkModifierType modifier = modifier_of(tokens[i]);
        if (modifier == GdkModifierType{}) {
            return invalid("has an unknown modifier \"" + std::string(tokens[i]) + "\"");
        }
        // Masks are OR'ed together, so "Ctrl+Control+S" parses the same as "Ctrl+S".
        accelerator.modifiers = static_cast<GdkModifierType>(accelerator.modifiers | modifier);
    }
    const std::string_view key = tokens.back();
    // "Ctrl+" and "" both end here.
    if (key.empty()) {
        return invalid("has no key");
    }
    accelerator.key = key_of(key);
    if (accelerator.key == GDK_KEY_VoidSymbol) {
        return invalid("has an unknown key \"" + std::string(key) + "\"");
    }
    return accelerator;
}

} // namespace velum::menu
