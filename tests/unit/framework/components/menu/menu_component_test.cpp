// The menu component from the page's side, without a display: building menus, reading and
// changing items, and a failure text for each bad request.
#include "../resources/components_fixture.hpp"

#include <gtest/gtest.h>

namespace {

using nlohmann::json;

class MenuComponent : public ::testing::Test {
protected:
    // Records a failed call as a test failure but returns null JSON, so a test can carry on and
    // report later failures too.
    json menu(std::string command, json args) {
        auto answer = components_.call("menu", command, std::move(args));
        EXPECT_TRUE(answer) << command << ": " << answer.error();
        return answer ? *answer : json();
    }
    // Returns the failure text, or an empty string if the call unexpectedly succeeded.
    std::string refused(std::string command, json args) {
        auto answer = components_.call("menu", command, std::move(args));
        EXPECT_FALSE(answer) << command << " answered " << answer->dump();
        return answer ? std::string() : answer.error();
    }
    // The rid of a new menu or item.
    std::uint32_t made(std::string kind, json options = json::object()) {
        // "new" answers [rid, id]; only the rid is kept.
        return menu("new", {{"kind", kind}, {"options", std::move(options)}})[0]
            .get<std::uint32_t>();
    }

    velum::testing::ResourceComponents components_;
};

TEST_F(MenuComponent, ANewMenuHoldsItsItemsWithTheirKindsAndIds) {
    // 2 × 2 pixels × 4 bytes needs 16 bytes of RGBA.
    const auto image = components_.call(
        "image", "new", json{{"rgba", std::vector<int>(16, 255)}, {"width", 2}, {"height", 2}});
    ASSERT_TRUE(image);
    const auto existing = made("MenuItem", {{"id", "open"}, {"text", "Open"}});
    const auto answer =
        menu("new", {{"kind", "Menu"},
                     {"options",
                      {{"id", "bar"},
                       {"items",
                        {{{"rid", existing}},
                         {{"id", "wrap"}, {"text", "Wrap"}, {"checked", true}},
                         {{"text", "More"}, {"items", {{{"id", "deep"}, {"text", "Deep"}}}}},
                         {{"id", "pic"}, {"text", "Picture"}, {"icon", *image}},
                         {{"item", "Separator"}},
                         {{"id", "about"}, {"item", {{"About", {{"name", "Mirvex"}}}}}}}}}}});
    EXPECT_EQ(answer[1], "bar");
    const auto rid = answer[0].get<std::uint32_t>();
    const json items = menu("items", {{"rid", rid}});
    ASSERT_EQ(items.size(), 6u);
    // Each entry of "items" is [rid, id, kind]; an existing item keeps its own rid and id.
    EXPECT_EQ(items[0], json::array({existing, "open", "MenuItem"}));
    EXPECT_EQ(items[1][1], "wrap");
    EXPECT_EQ(items[1][2], "Check");
    EXPECT_EQ(items[2][2], "Submenu");
    EXPECT_EQ(items[3][2], "Icon");
    EXPECT_EQ(items[4][2], "Predefined");
    // Asking again names the same resources.
    EXPECT_EQ(menu("items", {{"rid", rid}}), items);
    EXPECT_EQ(menu("get", {{"rid", rid}, {"id", "wrap"}}), items[1]);
    EXPECT_EQ(menu("get", {{"rid", rid}, {"id", "nowhere"}}), nullptr);
    // The predefined About item's text is "About" followed by the given name.
    EXPECT_EQ(menu("text", {{"rid", items[5][0]}}), "About Mirvex");
    EXPECT_EQ(menu("is_checked", {{"rid", items[1][0]}}), true);
    const json deep = menu("items", {{"rid", items[2][0]}});
    EXPECT_EQ(deep[0][1], "deep");
    EXPECT_EQ(menu("text", {{"rid", deep[0][0]}}), "Deep");
    // Items without an id of their own get distinct ones.
    EXPECT_NE(items[2][1], items[4][1]);
}

TEST_F(MenuComponent, TextEnabledCheckedAndAcceleratorRoundTrip) {
    const auto check = made("Check", {{"text", "Wrap"}});
    EXPECT_EQ(menu("is_checked", {{"rid", check}}), false);
    EXPECT_EQ(menu("set_checked", {{"rid", check}, {"checked", true}}), nullptr);
    EXPECT_EQ(menu("is_checked", {{"rid", check}}), true);
    EXPECT_EQ(menu("is_enabled", {{"rid", check}}), true);
    menu("set_enabled", {{"rid", check}, {"enabled", false}});
    EXPECT_EQ(menu("is_enabled", {{"rid", check}}), false);
    menu("set_text", {{"rid", check}, {"text", "Wrap lines"}});
    EXPECT_EQ(menu("text", {{"rid", check}}), "Wrap lines");
    EXPECT_EQ(menu("set_accelerator", {{"rid", check}, {"accelerator", "Ctrl+W"}}), nullptr);
    // A null accelerator clears it and still answers null rather than failing.
    EXPECT_EQ(menu("set_accelerator", {{"rid", check}, {"accelerator", nullptr}}), nullptr);
    const auto icon = made("Icon", {{"text", "Pic"}});
    EXPECT_EQ(menu("set_icon", {{"rid", icon}, {"icon", nullptr}}), nullptr);
    const auto submenu = made("Submenu", {{"text", "More"}});
    EXPECT_EQ(menu("set_as_windows_menu_for_nsapp", {{"rid", submenu}}), nullptr);
    EXPECT_EQ(menu("set_as_help_menu_for_nsapp", {{"rid", submenu}}), nullptr);
}

TEST_F(MenuComponent, AppendPrependInsertAndRemoveKeepTheOrder) {
    const auto bar = made("Menu");
    const auto b = made("MenuItem", {{"id", "b"}, {"text", "B"}});
    // Appending mixes an existing item (b) with a new one (d).
    menu("append", {{"rid", bar}, {"items", {{{"rid", b}}, {{"id", "d"}, {"text", "D"}}}}});
    menu("prepend", {{"rid", bar}, {"items", {{{"id", "a"}, {"text", "A"}}}}});
    // Position 2 is counted after the prepend, so c lands between b and d.
    menu("insert", {{"rid", bar}, {"position", 2}, {"items", {{{"id", "c"}, {"text", "C"}}}}});
    const auto ids = [&] {
        std::vector<std::string> found;
        for (const auto& entry : menu("items", {{"rid", bar}})) {
            found.push_back(entry[1]);
        }
        return found;
    };
    EXPECT_EQ(ids(), (std::vector<std::string>{"a", "b", "c", "d"}));
    EXPECT_EQ(menu("remove", {{"rid", bar}, {"item", b}}), nullptr);
    EXPECT_EQ(ids(), (std::vector<std::string>{"a", "c", "d"}));
    // remove_at answers [rid, id, kind] of the item it took out.
    const json removed = menu("remove_at", {{"rid", bar}, {"position", 0}});
    EXPECT_EQ(removed[1], "a");
    EXPECT_EQ(removed[2], "MenuItem");
    // A position past the end is not an error for remove_at; it answers null and removes nothing.
    EXPECT_EQ(menu("remove_at", {{"rid", bar}, {"position", 7}}), nullptr);
    EXPECT_EQ(ids(), (std::vector<std::string>{"c", "d"}));
    // A removed item stays usable until it is closed.
    EXPECT_EQ(menu("text", {{"rid", b}}), "B");
}

TEST_F(MenuComponent, CreateDefaultGivesTheStandardMenus) {
    // The first element of the answer is the new menu's rid.
    const auto rid = menu("create_default", json::object())[0];
    std::vector<std::string> texts;
    for (const auto& entry : menu("items", {{"rid", rid}})) {
        EXPECT_EQ(entry[2], "Submenu");
        texts.push_back(menu("text", {{"rid", entry[0]}}));
    }
    EXPECT_EQ(texts, (std::vector<std::string>{"File", "Edit", "View", "Window", "Help"}));
}

TEST_F(MenuComponent, BadRequestsGetAFailureTextEach) {
    const auto bar = made("Menu");
    const auto item = made("MenuItem", {{"text", "Item"}});
    const auto submenu = made("Submenu", {{"text", "Sub"}});
    const auto image = components_.call(
        "image", "new", json{{"rgba", std::vector<int>(4, 0)}, {"width", 1}, {"height", 1}});
    ASSERT_TRUE(image);
    // Helpers that build the prefixes the failure texts start with.
    const auto rid = [](std::uint32_t n) { return "resource id " + std::to_string(n); };
    const auto args = [](std::string_view key, std::string_view command) {
        return "invalid args `" + std::string(key) + "` for command `" + std::string(command) +
               "`: ";
    };
    struct Case {
        const char* command;
        json args;
        std::string text;
    };
    const std::vector<Case> cases = {
        {"new", {{"kind", "Tray"}}, "unknown menu item kind Tray"},
        {"new", json::object(), args("kind", "new") + "command new missing required key kind"},
        {"new",
         {{"kind", "Menu"}, {"options", "plain"}},
         args("options", "new") +
             "invalid type: string \"plain\", expected a map of menu item options"},
        {"new",
         {{"kind", "Menu"}, {"options", {{"items", {{{"text", 3}}}}}}},
         args("text", "new") + "invalid type: integer `3`, expected a string"},
        {"new",
         {{"kind", "Predefined"}, {"options", {{"item", "Explode"}}}},
         "unknown predefined menu item \"Explode\""},
        {"new",
         {{"kind", "Predefined"}},
         args("item", "new") + "command new missing required key item"},
        {"new",
         {{"kind", "MenuItem"}, {"options", {{"accelerator", "Ctrl+Nope"}}}},
         "accelerator \"Ctrl+Nope\" has an unknown key \"Nope\""},
        {"new",
         {{"kind", "MenuItem"}, {"handler", "channel"}},
         args("handler", "new") +
             "invalid type: string \"channel\", expected an integer from 1 to 4294967295"},
        {"new", {{"kind", "Icon"}, {"options", {{"icon", 9999}}}}, rid(9999) + " not found"},
        {"new",
         {{"kind", "Menu"}, {"options", {{"items", {{{"rid", bar}}}}}}},
         "a menu cannot be an item of another menu"},
        {"append", {{"rid", bar}, {"items", {{{"rid", 9999}}}}}, rid(9999) + " not found"},
        {"append",
         {{"rid", bar}, {"items", {{{"rid", *image}}}}},
         rid(*image) + " is an image, not a menu item"},
        {"append",
         {{"rid", submenu}, {"items", {{{"rid", submenu}}}}},
         "a submenu cannot hold itself"},
        {"append",
         {{"rid", bar}, {"items", "all"}},
         args("items", "append") + "invalid type: string \"all\", expected a sequence of menu "
                                   "items, each {rid} or its options"},
        {"append",
         {{"rid", bar}},
         args("items", "append") + "command append missing required key items"},
        {"append",
         {{"rid", item}, {"items", json::array()}},
         rid(item) + " is a menu item, not a menu or submenu"},
        {"append",
         {{"rid", *image}, {"items", json::array()}},
         rid(*image) + " is an image, not a menu or submenu"},
        {"insert",
         {{"rid", bar}, {"position", 1}, {"items", json::array()}},
         "position 1 is past the end of a menu of 0 items"},
        {"remove",
         {{"rid", bar}, {"item", item}},
         "menu item menu-item-2 is not in a menu menu-item-1"},
        {"remove_at",
         {{"rid", bar}},
         args("position", "remove_at") + "command remove_at missing required key position"},
        {"is_checked", {{"rid", item}}, rid(item) + " is a menu item, not a check menu item"},
        {"set_checked",
         {{"rid", item}, {"checked", true}},
         rid(item) + " is a menu item, not a check menu item"},
        {"text", {{"rid", bar}}, rid(bar) + " is a menu, not a menu item"},
        {"set_enabled",
         {{"rid", item}, {"enabled", "no"}},
         args("enabled", "set_enabled") + "invalid type: string \"no\", expected a boolean"},
        {"set_icon", {{"rid", item}}, rid(item) + " is a menu item, not an icon menu item"},
        {"set_accelerator",
         {{"rid", submenu}, {"accelerator", "Ctrl+A"}},
         rid(submenu) + " is a submenu, not a menu item"},
        {"set_as_window_menu", {{"rid", submenu}}, rid(submenu) + " is a submenu, not a menu"},
        {"set_as_window_menu", {{"rid", bar}, {"window", "nowhere"}}, "window nowhere not found"},
        {"popup", {{"rid", bar}}, "window main not found"},
        {"popup",
         {{"rid", bar}, {"window", 1}},
         args("window", "popup") + "invalid type: integer `1`, expected a string"},
        {"popup",
         {{"rid", bar}, {"at", {{"x", "left"}}}},
         args("x", "popup") + "invalid type: string \"left\", expected a number"},
        {"popup",
         {{"rid", bar}, {"at", {1, 2}}},
         args("at", "popup") + "invalid type: sequence, expected {x, y} in logical pixels"},
        {"set_as_help_menu_for_nsapp", {{"rid", bar}}, rid(bar) + " is a menu, not a submenu"},
        {"text", {{"rid", 9999}}, rid(9999) + " not found"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command + (" " + c.args.dump()));
        EXPECT_EQ(refused(c.command, c.args), c.text);
    }
    // None of the refused appends and inserts left anything in bar.
    EXPECT_EQ(menu("items", {{"rid", bar}}), json::array());
}

TEST_F(MenuComponent, ClosingAMenuLeavesItsItemsToTheirOwnRids) {
    const auto item = made("MenuItem", {{"text", "Kept"}});
    const auto bar = made("Menu", {{"items", {{{"rid", item}}}}});
    // Closing a menu answers null and frees only the menu's own rid; the item it held keeps its
    // rid and still answers.
    EXPECT_EQ(*components_.call("resources", "close", json{{"rid", bar}}), nullptr);
    EXPECT_EQ(refused("items", {{"rid", bar}}),
              "resource id " + std::to_string(bar) + " not found");
    EXPECT_EQ(menu("text", {{"rid", item}}), "Kept");
}

} // namespace
