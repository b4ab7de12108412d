// Registration with the desktop's own tools, in a scratch home: afterwards xdg-mime names the
// entry as the scheme's default handler, and unregistering removes that default from
// mimeapps.list (xdg-mime may still find the entry by the type it lists).
#include "components/deep_link/registration.hpp"
#include "support/scratch.hpp"

#include <gtest/gtest.h>

namespace {

using namespace velum::deep_link;
using test_support::EnvironmentGuard;
using test_support::read_file;
using test_support::TempFolder;
using test_support::write_file;

// HOME and every XDG folder point into the scratch folder, and the variables that name a desktop
// session are unset, so the real xdg-mime and update-desktop-database see only the test's files.
TEST(RealTools, XdgMimeAnswersTheEntryAfterRegistration) {
    EnvironmentGuard env;
    TempFolder folder;
    env.set("HOME", (folder.path() / "home").string());
    env.set("XDG_DATA_HOME", (folder.path() / "data").string());
    env.set("XDG_CONFIG_HOME", (folder.path() / "config").string());
    env.set("XDG_DATA_DIRS", (folder.path() / "system").string());
    env.set("XDG_CONFIG_DIRS", (folder.path() / "system-config").string());
    for (const char* name : {"XDG_CURRENT_DESKTOP", "DESKTOP_SESSION", "KDE_FULL_SESSION",
                             "GNOME_DESKTOP_SESSION_ID", "APPIMAGE"}) {
        env.unset(name);
    }
    const auto entry = handler_entry_for("/opt/mirvex/mirvex", "mirvex").value();

    // is_registered answers a result holding a bool: the first assertion checks that the query
    // worked, the second its answer before registration.
    const auto before = is_registered(entry, "mirvex");
    ASSERT_TRUE(before) << before.error().description;
    EXPECT_FALSE(*before);
    const auto registered = register_scheme(entry, "mirvex");
    ASSERT_TRUE(registered) << registered.error().description;
    EXPECT_EQ(is_registered(entry, "mirvex"), true);
    // The cache file in the applications folder shows that update-desktop-database ran over that
    // folder.
    EXPECT_TRUE(std::filesystem::exists(entry.applications_folder / "mimeinfo.cache"));

    const auto mimeapps = folder.path() / "config/mimeapps.list";
    ASSERT_TRUE(std::filesystem::exists(mimeapps));
    ASSERT_TRUE(unregister(entry, "mirvex"));
    EXPECT_EQ(read_file(mimeapps).find("x-scheme-handler/mirvex="), std::string::npos)
        << read_file(mimeapps);
}

// The entry's exec value plays no part here, only its file name, which is matched against the
// defaults in mimeapps.list under XDG_CONFIG_HOME.
TEST(Unregister, RemovesOnlyThisProgramsDefault) {
    EnvironmentGuard env;
    TempFolder folder;
    env.set("XDG_CONFIG_HOME", folder.path().string());
    const auto mimeapps = folder.path() / "mimeapps.list";
    const HandlerEntry entry{folder.path(), "mirvex-handler.desktop", "mirvex", "\"x\" %u"};

    EXPECT_TRUE(unregister(entry, "mirvex")) << "a missing file holds no default";

    // A default that names another program's entry is kept byte for byte.
    const std::string other = "[Default Applications]\nx-scheme-handler/mirvex=other.desktop\n";
    write_file(mimeapps, other);
    ASSERT_TRUE(unregister(entry, "mirvex"));
    EXPECT_EQ(read_file(mimeapps), other);

    // Only the scheme's line under Default Applications goes. The same line under Added
    // Associations stays, and the file comes back in the writer's layout, with a blank line before
    // the next header.
    write_file(mimeapps, "[Default Applications]\ntext/html=web.desktop\n"
                         "x-scheme-handler/mirvex=mirvex-handler.desktop\n"
                         "[Added Associations]\nx-scheme-handler/mirvex=mirvex-handler.desktop\n");
    ASSERT_TRUE(unregister(entry, "mirvex"));
    EXPECT_EQ(read_file(mimeapps), "[Default Applications]\ntext/html=web.desktop\n\n"
                                   "[Added Associations]\n"
                                   "x-scheme-handler/mirvex=mirvex-handler.desktop\n");

    // A file the INI reader rejects is reported as invalid_file and left exactly as it was.
    write_file(mimeapps, "[Default Applications\n");
    const auto invalid = unregister(entry, "mirvex");
    ASSERT_FALSE(invalid);
    EXPECT_EQ(invalid.error().error, RegistrationError::invalid_file);
    EXPECT_EQ(read_file(mimeapps), "[Default Applications\n");
}

} // namespace
