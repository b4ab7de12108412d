/*
 * Builds the application context from an empty page set and checks the package fields. It also
 * checks that no app icon is set and that the access table resolves to 94 allowed commands, none
 * denied, over a catalogue of 11 entries.
 */
#include "context/build_settings.hpp"
#include "context/inner.hpp"
#include "ipc/acl_state.hpp"

#include <gtest/gtest.h>
#include <string>

namespace {

TEST(Inner, AssemblesTheContextWithPackageInfoAndTheAccessTable) {
    const velum::Context context = mirvex::inner(mirvex::PageSet{});
    EXPECT_EQ(context.config.identifier, mirvex::APP_IDENTIFIER);

    const auto& package = context.package_info;
    EXPECT_EQ(package.name, "mirvex");
    EXPECT_EQ(package.version.text(), "0.1.0");
    EXPECT_EQ(package.version, (velum::Version{0, 1, 0, {}, {}}));
    EXPECT_EQ(package.authors, "mirvex");
    EXPECT_EQ(package.description, "mirvex desktop shell for " + std::string(mirvex::APP_HOST));
    // The fixed prefix "mirvex desktop shell for " is 25 characters, so checking the length pins
    // the exact wording.
    EXPECT_EQ(package.description.size(), 25 + mirvex::APP_HOST.size());
    EXPECT_EQ(package.source_package_name, "mirvex-desktop");

    EXPECT_FALSE(context.app_icon);
    ASSERT_TRUE(context.access);
    EXPECT_EQ(context.access->resolved().allowed_commands.size(), 94u);
    EXPECT_TRUE(context.access->resolved().denied_commands.empty());
    EXPECT_EQ(context.access->catalogue().size(), 11u);
}

} // namespace
