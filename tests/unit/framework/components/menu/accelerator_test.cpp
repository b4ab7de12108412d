/*
 * Checks that parse_accelerator turns the accelerator texts pages write into a GDK key value and
 * modifier mask, and that for any text it refuses, the failure names the part it could not read.
 * Both tests run a table of cases; each row is parsed on its own, so one bad row does not hide the
 * others.
 */
#include "components/menu/accelerator.hpp"

#include <gtest/gtest.h>

namespace {

using velum::menu::Accelerator;
using velum::menu::parse_accelerator;

// CmdOrCtrl and CommandOrControl both give Control, Cmd gives Super and Option gives Alt; names
// are read without regard to case, and letter keys become lowercase key values.
TEST(Accelerator, ModifiersAndKeysAsPagesWriteThem) {
    const auto control = GDK_CONTROL_MASK;
    const auto shift = GDK_SHIFT_MASK;
    const auto alt = GDK_MOD1_MASK;
    const auto super = GDK_SUPER_MASK;
    struct Case {
        const char* text;
        Accelerator expected;
    };
    const Case cases[] = {
        {"CmdOrCtrl+Shift+S", {GDK_KEY_s, static_cast<GdkModifierType>(control | shift)}},
        {"ctrl+q", {GDK_KEY_q, control}},
        {"CommandOrControl+Q", {GDK_KEY_q, control}},
        {"Alt+F4", {GDK_KEY_F4, alt}},
        {"Super+F24", {GDK_KEY_F24, super}},
        {"Cmd+Option+Enter", {GDK_KEY_Return, static_cast<GdkModifierType>(super | alt)}},
        {"Shift+ArrowUp", {GDK_KEY_Up, shift}},
        {"Control+PageDown", {GDK_KEY_Page_Down, control}},
        {"Ctrl+Plus", {GDK_KEY_plus, control}},
        {"Ctrl+1", {GDK_KEY_1, control}},
        {"Escape", {GDK_KEY_Escape, GdkModifierType{}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const auto parsed = parse_accelerator(c.text);
        ASSERT_TRUE(parsed) << parsed.error();
        EXPECT_EQ(*parsed, c.expected);
    }
}

TEST(Accelerator, WhatIsWrongIsNamed) {
    const std::pair<const char*, const char*> cases[] = {
        {"", "accelerator \"\" has no key"},
        {"Ctrl+", "accelerator \"Ctrl+\" has no key"},
        {"Hyper+A", "accelerator \"Hyper+A\" has an unknown modifier \"Hyper\""},
        {"Ctrl+Banana", "accelerator \"Ctrl+Banana\" has an unknown key \"Banana\""},
        {"Ctrl+F25", "accelerator \"Ctrl+F25\" has an unknown key \"F25\""},
        {"Ctrl+F0", "accelerator \"Ctrl+F0\" has an unknown key \"F0\""},
        {"A+B", "accelerator \"A+B\" has an unknown modifier \"A\""},
    };
    for (const auto& [text, failure] : cases) {
        EXPECT_EQ(parse_accelerator(text).error(), failure);
    }
}

} // namespace
