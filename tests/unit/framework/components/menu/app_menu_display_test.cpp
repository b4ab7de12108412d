// The application menu on real windows: every window of the application shows it as its menu bar,
// the windows made after it was set as well as those that were there before.
#include "components/menu/placement.hpp"
#include "support/command_call.hpp"
#include "support/display_app.hpp"

#include <vector>

namespace {

using nlohmann::json;
using velum::menu::BarSource;

class AppMenuOnDisplay : public display_app::OnDisplay {
protected:
    // The rid and id of a new menu with one item.
    json new_menu(const std::string& id) {
        return command_call::resolved(
            component("menu"), "new",
            json{{"kind", "Menu"}, {"options", {{"id", id}, {"items", {{{"text", id}}}}}}});
    }

    json set_as_app_menu(const json& menu) {
        return command_call::resolved(component("menu"), "set_as_app_menu", json{{"rid", menu[0]}});
    }

    // The menu bar widgets anywhere in the window.
    std::vector<GtkWidget*> menu_bars(std::string_view label) {
        std::vector<GtkWidget*> found;
        collect_bars(GTK_WIDGET(gtk_window(label)), found);
        return found;
    }

    // The id of the menu that the window shows as its application menu, empty for none.
    std::string app_menu_of(std::string_view label) {
        const auto bar = velum::menu::menu_bar_of(gtk_window(label));
        return bar && bar->source == BarSource::app ? bar->menu->id : "";
    }

private:
    static void collect_bars(GtkWidget* widget, std::vector<GtkWidget*>& found) {
        if (GTK_IS_MENU_BAR(widget)) {
            found.push_back(widget);
        }
        if (!GTK_IS_CONTAINER(widget)) {
            return;
        }
        GList* children = gtk_container_get_children(GTK_CONTAINER(widget));
        for (GList* child = children; child != nullptr; child = child->next) {
            collect_bars(GTK_WIDGET(child->data), found);
        }
        g_list_free(children);
    }
};

TEST_F(AppMenuOnDisplay, AWindowMadeAfterwardsShowsItAsItsMenuBar) {
    open_window("main");
    const json menu = new_menu("app-a");
    EXPECT_EQ(set_as_app_menu(menu), nullptr);
    open_window("later");

    for (const char* label : {"main", "later"}) {
        SCOPED_TRACE(label);
        EXPECT_EQ(app_menu_of(label), "app-a");
        const auto bars = menu_bars(label);
        ASSERT_EQ(bars.size(), 1u);
        EXPECT_TRUE(gtk_widget_get_mapped(bars.front()));
        // The web view keeps the rest of the window below the bar.
        GtkAllocation bar{};
        GtkAllocation view{};
        gtk_widget_get_allocation(bars.front(), &bar);
        gtk_widget_get_allocation(GTK_WIDGET(web_view(label)), &view);
        EXPECT_GT(bar.height, 0);
        EXPECT_GE(view.y, bar.y + bar.height);
    }
}

TEST_F(AppMenuOnDisplay, ALaterWindowGetsTheMenuSetLastAndNoneBeforeAnyIsSet) {
    open_window("before");
    EXPECT_EQ(app_menu_of("before"), "");
    EXPECT_TRUE(menu_bars("before").empty());

    set_as_app_menu(new_menu("app-a"));
    const json second = new_menu("app-b");
    EXPECT_EQ(set_as_app_menu(second)[1], "app-a");
    open_window("later");
    EXPECT_EQ(app_menu_of("later"), "app-b");
    EXPECT_EQ(menu_bars("later").size(), 1u);
}

} // namespace
