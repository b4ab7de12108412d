#include "context/build_settings.hpp"
#include "context/inner.hpp"

#include <gtest/gtest.h>

namespace {

TEST(Inner, AssemblesTheContextWithPackageInfoAndEmptySlotsForLaterParts) {
    const velum::Context context = mirvex::inner(mirvex::PageSet{});
    EXPECT_EQ(context.config.identifier, mirvex::APP_IDENTIFIER);

    const auto& package = context.package_info;
    EXPECT_EQ(package.name, "mirvex");
    EXPECT_EQ(package.version.text(), "0.1.0");
    EXPECT_EQ(package.version, (velum::Version{0, 1, 0, {}, {}}));
    EXPECT_EQ(package.authors, "mirvex");
    EXPECT_EQ(package.description, "mirvex desktop shell for mirvex.app");
    EXPECT_EQ(package.description.size(), 25 + mirvex::APP_HOST.size());
    EXPECT_EQ(package.source_package_name, "mirvex-desktop");

    EXPECT_FALSE(context.assets);
    EXPECT_FALSE(context.window_icon);
    EXPECT_FALSE(context.app_icon);
    EXPECT_FALSE(context.access);
    EXPECT_FALSE(context.global_api_scripts);
}

} // namespace
