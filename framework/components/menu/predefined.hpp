#pragma once
// Predefined menu items: items whose effect the framework knows, named as pages name them
// ("Copy", "CloseWindow", {"About": {...}}). The ones that stand for features of other desktops
// (Hide, HideOthers, ShowAll, Services, BringAllToFront) show their text and do nothing here.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velum::menu {

enum class Predefined {
    separator,
    copy,
    cut,
    paste,
    select_all,
    undo,
    redo,
    minimize,
    maximize,
    fullscreen,
    hide,
    hide_others,
    show_all,
    close_window,
    quit,
    about,
    services,
    bring_all_to_front,
};

// What the About item's dialog shows; absent fields fall back to the application's own.
struct AboutMetadata {
    std::optional<std::string> name;
    std::optional<std::string> version;
    std::optional<std::string> comments;
    std::optional<std::string> copyright;
    std::optional<std::string> license;
    std::optional<std::string> website;
    std::optional<std::string> website_label;
    std::vector<std::string> authors;
};

std::optional<Predefined> predefined_named(std::string_view name);
// The item's text unless the page gives one; About adds the application's name.
std::string default_text(Predefined item, std::string_view app_name);

} // namespace velum::menu
