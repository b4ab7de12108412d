// Menus shown with real GTK widgets; skipped without a display and run again under xvfb-run.
#include "components/menu/view.hpp"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using velum::menu::ItemKind;
using velum::menu::MenuNode;
using velum::menu::Place;

// Builds a node of the given kind and id and sets its text; the fixture's members use it, so every
// node exists before SetUp links them into a tree.
std::shared_ptr<MenuNode> item(ItemKind kind, std::string id, std::string text) {
    auto node = std::make_shared<MenuNode>(kind, std::move(id));
    node->text = std::move(text);
    return node;
}

// gtk_container_get_children hands back a new list whose widgets the container still owns, so only
// the list is freed and the widget pointers stay valid while the shell keeps them.
std::vector<GtkWidget*> children_of(GtkMenuShell* shell) {
    std::vector<GtkWidget*> found;
    GList* list = gtk_container_get_children(GTK_CONTAINER(shell));
    for (GList* entry = list; entry != nullptr; entry = entry->next) {
        found.push_back(GTK_WIDGET(entry->data));
    }
    g_list_free(list);
    return found;
}

// An item's child is either the label itself or a box; for a box the label is taken as its last
// child, which is how an icon item (image first, label last) still yields its text.
std::string label_of(GtkWidget* widget) {
    GtkWidget* child = gtk_bin_get_child(GTK_BIN(widget));
    if (GTK_IS_BOX(child)) {
        GList* parts = gtk_container_get_children(GTK_CONTAINER(child));
        child = GTK_WIDGET(g_list_last(parts)->data);
        g_list_free(parts);
    }
    return gtk_label_get_text(GTK_LABEL(child));
}

class MenuViewOnDisplay : public ::testing::Test {
protected:
    void SetUp() override {
        // Without a display gtk_init_check fails and the test is skipped before any widget exists,
        // so window_ stays null for TearDown.
        if (!gtk_init_check(nullptr, nullptr)) {
            GTEST_SKIP() << "no display";
        }
        window_ = gtk_window_new(GTK_WINDOW_TOPLEVEL);
        bar_ = GTK_MENU_SHELL(gtk_menu_bar_new());
        gtk_container_add(GTK_CONTAINER(window_), GTK_WIDGET(bar_));
        // The tree is bar → Open, Wrap, More → Deep, and the tests index the shell's items 0, 1
        // and 2 by this order.
        menu_->children = {plain_, check_, submenu_};
        submenu_->children = {deep_};
    }
    void TearDown() override {
        // Null when SetUp skipped; otherwise destroying the window also destroys the bar packed in
        // it.
        if (window_ != nullptr) {
            gtk_widget_destroy(window_);
        }
    }

    // Items with no handler of their own and no handler on a nearer menu end here, recorded as
    // "menu:<id>"; the accelerator test copies this Place and sets its accel_group.
    Place place() {
        return Place{
            "main", [this](const std::string& id) { told_.push_back("menu:" + id); }, {}, nullptr};
    }

    GtkWidget* window_ = nullptr;
    GtkMenuShell* bar_ = nullptr;
    // Every handler call in order, prefixed by which handler received it.
    std::vector<std::string> told_;
    std::shared_ptr<MenuNode> menu_ = item(ItemKind::menu, "bar", "");
    std::shared_ptr<MenuNode> plain_ = item(ItemKind::normal, "open", "Open");
    std::shared_ptr<MenuNode> check_ = item(ItemKind::check, "wrap", "Wrap");
    std::shared_ptr<MenuNode> submenu_ = item(ItemKind::submenu, "more", "More");
    std::shared_ptr<MenuNode> deep_ = item(ItemKind::normal, "deep", "Deep");
};

// Trace: Open has its own handler, giving "own:open"; Wrap has none and neither has the bar, so
// the Place's handler gives "menu:wrap"; More only opens its submenu; Deep has none but its menu
// More does, giving "sub:deep".
TEST_F(MenuViewOnDisplay, ActivationTellsTheItemsOwnHandlerElseTheNearestMenus) {
    plain_->handler = [this](const std::string& id) { told_.push_back("own:" + id); };
    submenu_->handler = [this](const std::string& id) { told_.push_back("sub:" + id); };
    velum::menu::show_children(bar_, menu_, place());
    const auto items = children_of(bar_);
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(label_of(items[0]), "Open");
    gtk_menu_item_activate(GTK_MENU_ITEM(items[0]));
    gtk_menu_item_activate(GTK_MENU_ITEM(items[1]));
    // Opening a submenu is no activation of an item.
    gtk_menu_item_activate(GTK_MENU_ITEM(items[2]));
    GtkMenuShell* submenu = GTK_MENU_SHELL(gtk_menu_item_get_submenu(GTK_MENU_ITEM(items[2])));
    gtk_menu_item_activate(GTK_MENU_ITEM(children_of(submenu)[0]));
    EXPECT_EQ(told_, (std::vector<std::string>{"own:open", "menu:wrap", "sub:deep"}));
}

TEST_F(MenuViewOnDisplay, ChangesReachEveryPlaceThatShowsTheNode) {
    // gtk_menu_new returns a floating reference; sinking it gives the test an owned reference, so
    // the parentless popup lives until the destroy and unref at the end.
    GtkMenuShell* popup = GTK_MENU_SHELL(gtk_menu_new());
    g_object_ref_sink(popup);
    velum::menu::show_children(bar_, menu_, place());
    velum::menu::show_children(popup, menu_, place());
    plain_->text = "Open file";
    plain_->enabled = false;
    // One refresh_item call is expected to update the node's widgets in both shells.
    velum::menu::refresh_item(*plain_);
    for (GtkMenuShell* shell : {bar_, popup}) {
        EXPECT_EQ(label_of(children_of(shell)[0]), "Open file");
        EXPECT_FALSE(gtk_widget_get_sensitive(children_of(shell)[0]));
    }
    // A check item toggled in one place is toggled in the other, and the page hears of it once.
    gtk_menu_item_activate(GTK_MENU_ITEM(children_of(popup)[1]));
    EXPECT_TRUE(check_->checked);
    EXPECT_TRUE(gtk_check_menu_item_get_active(GTK_CHECK_MENU_ITEM(children_of(bar_)[1])));
    EXPECT_EQ(told_, (std::vector<std::string>{"menu:wrap"}));
    // Set from the page: no echo to the page.
    check_->checked = false;
    velum::menu::refresh_item(*check_);
    EXPECT_FALSE(gtk_check_menu_item_get_active(GTK_CHECK_MENU_ITEM(children_of(popup)[1])));
    EXPECT_EQ(told_.size(), 1u);

    // Open leaves the model; refresh_children rebuilds both shells, so Wrap moves from index 1 to
    // 0.
    menu_->children.erase(menu_->children.begin());
    velum::menu::refresh_children(*menu_);
    for (GtkMenuShell* shell : {bar_, popup}) {
        ASSERT_EQ(children_of(shell).size(), 2u);
        EXPECT_EQ(label_of(children_of(shell)[0]), "Wrap");
    }
    // The removed item's widgets are gone, and so is what the nodes knew of them.
    EXPECT_TRUE(plain_->widgets.empty());
    // Wrap has one widget per shell, 2; destroying the popup drops it to 1 and the bar node's
    // shell list to 1, so the nodes forget destroyed widgets.
    EXPECT_EQ(check_->widgets.size(), 2u);
    gtk_widget_destroy(GTK_WIDGET(popup));
    g_object_unref(popup);
    EXPECT_EQ(check_->widgets.size(), 1u);
    EXPECT_EQ(menu_->shells.size(), 1u);
}

TEST_F(MenuViewOnDisplay, AcceleratorsAndIconsAreShown) {
    auto icon = item(ItemKind::icon, "pic", "Picture");
    // Sixteen bytes are four per pixel of the 2×2 image.
    icon->icon = velum::image::Image{2, 2, std::vector<std::uint8_t>(16, 200)};
    menu_->children.push_back(icon);
    plain_->accelerator = *velum::menu::parse_accelerator("Ctrl+O");
    GtkAccelGroup* group = gtk_accel_group_new();
    // The group is attached to the window so gtk_accel_groups_activate on the window finds the
    // item's accelerator.
    gtk_window_add_accel_group(GTK_WINDOW(window_), group);
    Place with_group = place();
    with_group.accel_group = group;
    velum::menu::show_children(bar_, menu_, with_group);
    // Accelerators act only in a window on the screen.
    gtk_widget_show_all(window_);
    // Runs the main loop until the window manager has mapped the window.
    while (!gtk_widget_get_mapped(window_)) {
        g_main_context_iteration(nullptr, TRUE);
    }
    GtkWidget* open = children_of(bar_)[0];
    guint key = 0;
    GdkModifierType modifiers{};
    gtk_accel_label_get_accel(GTK_ACCEL_LABEL(gtk_bin_get_child(GTK_BIN(open))), &key, &modifiers);
    EXPECT_EQ(key, GDK_KEY_o);
    EXPECT_EQ(modifiers, GDK_CONTROL_MASK);
    // The window's accelerator group activates the item.
    EXPECT_TRUE(gtk_accel_groups_activate(G_OBJECT(window_), GDK_KEY_o, GDK_CONTROL_MASK));
    EXPECT_EQ(told_, (std::vector<std::string>{"menu:open"}));
    plain_->accelerator.reset();
    velum::menu::refresh_item(*plain_);
    // After clearing the accelerator and refreshing, the same key activates nothing, so refresh
    // removes the item from the group.
    EXPECT_FALSE(gtk_accel_groups_activate(G_OBJECT(window_), GDK_KEY_o, GDK_CONTROL_MASK));

    // The icon node was appended after More, so its widget is fourth.
    GtkWidget* picture = children_of(bar_)[3];
    EXPECT_EQ(label_of(picture), "Picture");
    GList* parts = gtk_container_get_children(GTK_CONTAINER(gtk_bin_get_child(GTK_BIN(picture))));
    GtkImage* image = GTK_IMAGE(parts->data);
    g_list_free(parts);
    EXPECT_EQ(gtk_image_get_storage_type(image), GTK_IMAGE_PIXBUF);
    icon->icon.reset();
    velum::menu::refresh_item(*icon);
    // The test still holds the old GtkImage pointer, so refresh is expected to empty that same
    // image rather than replace it.
    EXPECT_EQ(gtk_image_get_storage_type(image), GTK_IMAGE_EMPTY);
    // The window took its own reference when the group was added, so dropping the test's reference
    // leaves the group alive.
    g_object_unref(group);
}

} // namespace
