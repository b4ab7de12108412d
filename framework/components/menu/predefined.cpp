/*
 * Maps the names that pages use for predefined items to Predefined values, and values to default
 * labels, through one table that both lookups search from the start.
 */
#include "components/menu/predefined.hpp"

#include <array>

namespace velum::menu {
namespace {

struct Entry {
    std::string_view name;
    Predefined item;
    std::string_view text;
};

// Each name and each value appears once, so each lookup has at most one match.
constexpr std::array<Entry, 18> ENTRIES{{
    {"Separator", Predefined::separator, ""},
    {"Copy", Predefined::copy, "Copy"},
    {"Cut", Predefined::cut, "Cut"},
    {"Paste", Predefined::paste, "Paste"},
    {"SelectAll", Predefined::select_all, "Select All"},
    {"Undo", Predefined::undo, "Undo"},
    {"Redo", Predefined::redo, "Redo"},
    {"Minimize", Predefined::minimize, "Minimize"},
    {"Maximize", Predefined::maximize, "Maximize"},
    {"Fullscreen", Predefined::fullscreen, "Toggle Full Screen"},
    {"Hide", Predefined::hide, "Hide"},
    {"HideOthers", Predefined::hide_others, "Hide Others"},
    {"ShowAll", Predefined::show_all, "Show All"},
    {"CloseWindow", Predefined::close_window, "Close Window"},
    {"Quit", Predefined::quit, "Quit"},
    {"About", Predefined::about, "About"},
    {"Services", Predefined::services, "Services"},
    {"BringAllToFront", Predefined::bring_all_to_front, "Bring All to Front"},
}};

} // namespace

std::optional<Predefined> predefined_named(std::string_view name) {
    for (const Entry& entry : ENTRIES) {
        // The match is exact and case-sensitive: "Copy" finds Predefined::copy, while "copy" finds
        // nothing.
        if (entry.name == name) {
            return entry.item;
        }
    }
    return std::nullopt;
}

std::string default_text(Predefined item, std::string_view app_name) {
    for (const Entry& entry : ENTRIES) {
        if (entry.item == item) {
            // With app_name "Notes" the About label is "About Notes"; with an empty name it stays
            // "About".
            if (item == Predefined::about && !app_name.empty()) {
                return "About " + std::string(app_name);
            }
            return std::string(entry.text);
        }
    }
    // Reached only for a value missing from the table, which gets an empty label.
    return {};
}

} // namespace velum::menu
