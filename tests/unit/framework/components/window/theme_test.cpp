/*
 * theme_of gives "dark" when GTK prefers dark or the theme name ends in a "-dark" or ":dark"
 * variant, in any letter case. A name that only contains "dark", such as "Darkish",
 * "Adwaita-darker" or a bare "dark", stays "light".
 */
#include "components/window/theme.hpp"

#include <gtest/gtest.h>

namespace {

TEST(WindowTheme, IsDarkForThePreferenceOrADarkVariantOfTheTheme) {
    const std::vector<std::tuple<bool, std::string_view, std::string_view>> cases{
        {false, "Adwaita", "light"},     {false, "", "light"},
        {true, "Adwaita", "dark"},       {true, "", "dark"},
        {false, "Adwaita-dark", "dark"}, {false, "Adwaita:dark", "dark"},
        {false, "Yaru-Dark", "dark"},    {false, "dark", "light"},
        {false, "Darkish", "light"},     {false, "Adwaita-darker", "light"},
        {false, "Adwaitadark", "light"},
    };
    for (const auto& [prefer_dark, name, expected] : cases) {
        EXPECT_EQ(velum::window::theme_of(prefer_dark, name), expected)
            << prefer_dark << " " << name;
    }
}

} // namespace
