#include "components/deep_link/registration.hpp"
#include "support/scratch.hpp"

#include <algorithm>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

using namespace velum::deep_link;
using test_support::EnvironmentGuard;
using test_support::read_file;
using test_support::read_lines;
using test_support::TempFolder;
using test_support::write_file;

// The exact file a first registration writes: seven lines, with Exec quoting the program path and
// passing the link as %u.
constexpr const char* NEW_FILE = "[Desktop Entry]\n"
                                 "Type=Application\n"
                                 "Name=mirvex\n"
                                 "Exec=\"/opt/mirvex/mirvex\" %u\n"
                                 "Terminal=false\n"
                                 "MimeType=x-scheme-handler/mirvex\n"
                                 "NoDisplay=true\n";

// Each stand-in tool appends one line to the log: its name and its arguments.
constexpr const char* RECORDING_TOOL = "#!/bin/sh\n"
                                       "line=\"${0##*/}\"\n"
                                       "for arg in \"$@\"; do line=\"$line $arg\"; done\n"
                                       "printf '%s\\n' \"$line\" >> \"$TOOL_LOG\"\n";

// Sorted so comparisons do not depend on the order in which the directory is iterated.
std::vector<std::string> files_in(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    for (const auto& file : std::filesystem::directory_iterator(folder)) {
        names.push_back(file.path().filename().string());
    }
    std::ranges::sort(names);
    return names;
}

class Registration : public ::testing::Test {
protected:
    // PATH is only the scratch bin folder, so registration can start no real tool. APPIMAGE is
    // unset so that it cannot change the program path written into Exec.
    void SetUp() override {
        env_.set("HOME", (root() / "home").string());
        env_.set("XDG_DATA_HOME", data_home().string());
        env_.set("XDG_CONFIG_HOME", (root() / "config").string());
        env_.set("PATH", bin().string());
        env_.set("TOOL_LOG", log().string());
        env_.unset("APPIMAGE");
        add_tool(std::string(UPDATE_DESKTOP_DATABASE));
        add_tool(std::string(XDG_MIME));
    }

    const std::filesystem::path& root() const { return folder_.path(); }
    std::filesystem::path data_home() const { return root() / "data"; }
    std::filesystem::path applications() const { return data_home() / "applications"; }
    std::filesystem::path bin() const { return root() / "bin"; }
    std::filesystem::path log() const { return root() / "tools.log"; }
    std::filesystem::path entry_file() const { return applications() / "mirvex-handler.desktop"; }

    // extra runs after the logging line, so a test can give a tool an exit status while it still
    // logs its call.
    void add_tool(const std::string& name, const std::string& extra = "") {
        write_file(bin() / name, RECORDING_TOOL + extra, 0755);
    }

    // value() throws when handler_entry_for fails, which fails the test.
    HandlerEntry entry(const std::filesystem::path& executable = "/opt/mirvex/mirvex") const {
        return handler_entry_for(executable, "mirvex").value();
    }

    // The log a single registration leaves: the database update over the applications folder, then
    // xdg-mime setting the entry as the scheme's default.
    std::vector<std::string> expected_tool_log() const {
        return {"update-desktop-database " + applications().string(),
                "xdg-mime default mirvex-handler.desktop x-scheme-handler/mirvex"};
    }

    EnvironmentGuard env_;
    TempFolder folder_;
};

// umask is set to 022 around the call so the expected 0644 mode holds whatever umask the test
// runner has.
TEST_F(Registration, FirstStartWritesTheSevenLinesThenRunsBothTools) {
    const auto old_umask = ::umask(022);
    const auto registered = register_scheme(entry(), "mirvex");
    ::umask(old_umask);

    ASSERT_TRUE(registered) << registered.error().description;
    EXPECT_EQ(read_file(entry_file()), NEW_FILE);
    EXPECT_EQ(std::filesystem::status(entry_file()).permissions(), std::filesystem::perms(0644));
    EXPECT_EQ(read_lines(log()), expected_tool_log());
}

// Updating an existing section takes MimeType and Exec out and appends them after the other keys,
// and both tools run again on each registration.
TEST_F(Registration, SecondStartMovesMimeTypeAndExecToTheEnd) {
    ASSERT_TRUE(register_scheme(entry(), "mirvex"));
    ASSERT_TRUE(register_scheme(entry(), "mirvex"));
    EXPECT_EQ(read_file(entry_file()), "[Desktop Entry]\n"
                                       "Type=Application\n"
                                       "Name=mirvex\n"
                                       "Terminal=false\n"
                                       "NoDisplay=true\n"
                                       "MimeType=x-scheme-handler/mirvex\n"
                                       "Exec=\"/opt/mirvex/mirvex\" %u\n");
    auto twice = expected_tool_log();
    const auto once = expected_tool_log();
    twice.insert(twice.end(), once.begin(), once.end());
    EXPECT_EQ(read_lines(log()), twice);
}

struct MimeCase {
    const char* name;
    const char* old_lines; // lines of the section before Exec
    const char* mime_type; // expected MimeType value
};

class RegistrationMime : public Registration, public ::testing::WithParamInterface<MimeCase> {};

// The comment before the section is dropped on rewrite, while the [Extra] section and the blank
// line before it survive.
TEST_P(RegistrationMime, MergesTheSchemeType) {
    write_file(entry_file(), std::string("# kept out\n[Desktop Entry]\nName=other\n") +
                                 GetParam().old_lines + "Exec=/usr/bin/old\n\n[Extra]\nk=v\n");
    ASSERT_TRUE(register_scheme(entry(), "mirvex"));
    EXPECT_EQ(read_file(entry_file()), std::string("[Desktop Entry]\nName=other\nMimeType=") +
                                           GetParam().mime_type +
                                           "\nExec=\"/opt/mirvex/mirvex\" %u\n\n[Extra]\nk=v\n");
}

// A missing scheme type is put first in the list. A list that already holds it stays as written,
// trailing semicolon included. A type that only begins with the scheme's type, such as mirvexx,
// counts as a different type.
INSTANTIATE_TEST_SUITE_P(
    Cases, RegistrationMime,
    ::testing::Values(MimeCase{"other_type_only", "MimeType=text/plain\n",
                               "x-scheme-handler/mirvex;text/plain"},
                      MimeCase{"already_listed", "MimeType=text/plain;x-scheme-handler/mirvex;\n",
                               "text/plain;x-scheme-handler/mirvex;"},
                      MimeCase{"absent", "", "x-scheme-handler/mirvex;"},
                      MimeCase{"longer_type_is_another_type", "MimeType=x-scheme-handler/mirvexx\n",
                               "x-scheme-handler/mirvex;x-scheme-handler/mirvexx"}),
    [](const auto& test) { return std::string(test.param.name); });

// The old file is never written into: a new one takes its name whole, so that whoever holds the
// old one (here a second name of it) keeps reading it whole, and no temporary file stays behind.
TEST_F(Registration, ARewriteReplacesTheFileWithANewOne) {
    const std::string old = "[Desktop Entry]\nName=other\nExec=/usr/bin/old\n";
    write_file(entry_file(), old, 0600);
    const auto old_name = root() / "old-entry";
    std::filesystem::create_hard_link(entry_file(), old_name);

    const auto old_umask = ::umask(022);
    const auto registered = register_scheme(entry(), "mirvex");
    ::umask(old_umask);

    ASSERT_TRUE(registered) << registered.error().description;
    EXPECT_EQ(read_file(entry_file()), "[Desktop Entry]\nName=other\n"
                                       "MimeType=x-scheme-handler/mirvex;\n"
                                       "Exec=\"/opt/mirvex/mirvex\" %u\n");
    EXPECT_EQ(read_file(old_name), old);
    // The new file gets 0644 under umask 022, not the old file's 0600.
    EXPECT_EQ(std::filesystem::status(entry_file()).permissions(), std::filesystem::perms(0644));
    EXPECT_EQ(files_in(applications()), std::vector<std::string>{"mirvex-handler.desktop"});
}

// A file without a Desktop Entry section is left untouched, yet registration succeeds and both
// tools still run.
TEST_F(Registration, FileWithoutTheSectionIsLeftAloneAndToolsStillRun) {
    const std::string foreign = "# someone else's\n[Desktop Entry Other]\nExec=x\n";
    write_file(entry_file(), foreign);
    ASSERT_TRUE(register_scheme(entry(), "mirvex"));
    EXPECT_EQ(read_file(entry_file()), foreign);
    EXPECT_EQ(read_lines(log()), expected_tool_log());
}

// Text that is not INI, an unterminated header, an unterminated quote and an empty file are each
// overwritten with the new entry.
TEST_F(Registration, InvalidUnreadableOrEmptyFileIsReplaced) {
    // An empty entry is what a write cut short used to leave behind.
    for (const char* content :
         {"this is not ini\n", "[Desktop Entry\nExec=x\n", "[Desktop Entry]\nExec=\"open\n", ""}) {
        write_file(entry_file(), content);
        ASSERT_TRUE(register_scheme(entry(), "mirvex"));
        EXPECT_EQ(read_file(entry_file()), NEW_FILE) << content;
    }
    std::filesystem::remove(entry_file());
    // A directory at the entry's path makes the write fail. The description gives the path and the
    // system's error text.
    std::filesystem::create_directories(entry_file());
    const auto registered = register_scheme(entry(), "mirvex");
    ASSERT_FALSE(registered);
    EXPECT_EQ(registered.error().error, RegistrationError::file_failure);
    EXPECT_EQ(registered.error().description,
              "cannot write " + entry_file().string() + ": Is a directory");
    EXPECT_EQ(files_in(applications()), std::vector<std::string>{"mirvex-handler.desktop"})
        << "a failed write leaves no temporary file";
}

// The entry file is already written when the first tool fails to start, and no tool ran, so
// nothing was logged.
TEST_F(Registration, MissingUpdateDesktopDatabaseFailsBeforeXdgMime) {
    std::filesystem::remove(bin() / UPDATE_DESKTOP_DATABASE);
    const auto registered = register_scheme(entry(), "mirvex");
    ASSERT_FALSE(registered);
    EXPECT_EQ(registered.error().error, RegistrationError::tool_not_started);
    EXPECT_EQ(registered.error().description,
              "cannot start update-desktop-database: No such file or directory");
    EXPECT_FALSE(std::filesystem::exists(log()));
    EXPECT_EQ(read_file(entry_file()), NEW_FILE);
}

TEST_F(Registration, MissingXdgMimeFails) {
    std::filesystem::remove(bin() / XDG_MIME);
    const auto registered = register_scheme(entry(), "mirvex");
    ASSERT_FALSE(registered);
    EXPECT_EQ(registered.error().description, "cannot start xdg-mime: No such file or directory");
}

// Nonzero exit statuses from both tools still count as success. Only a tool that cannot be started
// is an error.
TEST_F(Registration, ToolExitStatusIsNotExamined) {
    add_tool(std::string(XDG_MIME), "exit 1\n");
    add_tool(std::string(UPDATE_DESKTOP_DATABASE), "exit 3\n");
    const auto registered = register_scheme(entry(), "mirvex");
    EXPECT_TRUE(registered) << registered.error().description;
    EXPECT_EQ(read_lines(log()), expected_tool_log());
}

// A relative XDG_DATA_HOME is ignored, and the folder falls back to
// HOME/.local/share/applications.
TEST_F(Registration, RelativeXdgDataHomeIsIgnored) {
    env_.set("XDG_DATA_HOME", "relative/data");
    const auto handler = entry();
    EXPECT_EQ(handler.applications_folder, root() / "home/.local/share/applications");
    ASSERT_TRUE(register_scheme(handler, "mirvex"));
    EXPECT_EQ(read_file(handler.path()), NEW_FILE);
}

// An empty scheme list succeeds without creating the applications folder.
TEST_F(Registration, RegisterSchemesWithoutSchemesDoesNothing) {
    EXPECT_TRUE(register_schemes({}, "mirvex"));
    EXPECT_FALSE(std::filesystem::exists(applications()));
}

TEST_F(Registration, ThisProgramIsNamedAfterItsExecutable) {
    const auto handler = this_program_entry(std::nullopt);
    ASSERT_TRUE(handler) << handler.error().description;
    EXPECT_EQ(handler->file_name, "unit_framework_components_deep_link-handler.desktop");
    EXPECT_EQ(handler->name, handler->file_name);
    EXPECT_EQ(handler->applications_folder, applications());
}

// Only an absolute, non-empty XDG_DATA_HOME is used. Otherwise HOME/.local/share is used, and with
// no HOME either the answer is nullopt.
TEST(UserDataFolder, FollowsTheXdgRules) {
    using P = std::filesystem::path;
    EXPECT_EQ(user_data_folder("/x/data", "/home/u"), P("/x/data"));
    EXPECT_EQ(user_data_folder("x/data", "/home/u"), P("/home/u/.local/share"));
    EXPECT_EQ(user_data_folder("", "/home/u"), P("/home/u/.local/share"));
    EXPECT_EQ(user_data_folder(std::nullopt, "/home/u"), P("/home/u/.local/share"));
    EXPECT_EQ(user_data_folder(std::nullopt, std::nullopt), std::nullopt);
}

struct AppImageCase {
    const char* executable;
    std::optional<std::string_view> appimage;
    const char* program;
};

// APPIMAGE replaces the executable only when it is set and the executable lies in a .mount_ folder
// under the given temporary folder. A mount_ folder without the dot, or one under another tmp
// folder, is not replaced. An invalid UTF-8 byte comes out as U+FFFD.
TEST(ProgramPath, UsesAppImageOnlyFromItsMount) {
    const AppImageCase cases[] = {
        {"/tmp/.mount_mirvexAbc/usr/bin/mirvex", "/home/u/Mirvex.AppImage",
         "/home/u/Mirvex.AppImage"},
        {"/tmp/.mount_mirvexAbc/usr/bin/mirvex", std::nullopt,
         "/tmp/.mount_mirvexAbc/usr/bin/mirvex"},
        {"/opt/mirvex/mirvex", "/home/u/Mirvex.AppImage", "/opt/mirvex/mirvex"},
        {"/tmp/mount_x/mirvex", "/home/u/Mirvex.AppImage", "/tmp/mount_x/mirvex"},
        {"/var/tmp/.mount_x/mirvex", "/home/u/Mirvex.AppImage", "/var/tmp/.mount_x/mirvex"},
        {"/opt/bad\xff/mirvex", std::nullopt, "/opt/bad\uFFFD/mirvex"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(program_path(c.executable, c.appimage, "/tmp"), c.program) << c.executable;
    }
}

// TMPDIR picks the temporary folder. The mount path under the scratch TMPDIR gives way to
// APPIMAGE, while the same path under /tmp is kept.
TEST_F(Registration, AppImageFromTheEnvironment) {
    env_.set("TMPDIR", (root() / "tmp").string());
    env_.set("APPIMAGE", "/home/u/Mirvex.AppImage");
    EXPECT_EQ(entry(root() / "tmp/.mount_mirvex1/mirvex").exec, "\"/home/u/Mirvex.AppImage\" %u");
    EXPECT_EQ(entry("/tmp/.mount_mirvex1/mirvex").exec, "\"/tmp/.mount_mirvex1/mirvex\" %u");
}

// The update path (registration with an existing section) is where the Exec value goes through
// the INI writer, so both file forms are checked.
TEST_F(Registration, UpdatedExecMatchesTheNewFile) {
    // The folder name holds a double quote, dollar, backtick, backslash and percent, each of which
    // the Exec quoting or the INI escapes treat specially.
    const auto odd = root() / "a\"b$c`d\\e%f";
    ASSERT_TRUE(register_scheme(entry(odd / "mirvex"), "mirvex"));
    const auto first = read_file(entry_file());
    ASSERT_TRUE(register_scheme(entry(odd / "mirvex"), "mirvex"));
    const auto lines = read_lines(entry_file());
    ASSERT_FALSE(lines.empty());
    // The updated file's last line, its Exec, must appear as a whole line in the first file, so
    // both writes quote the path the same way.
    EXPECT_NE(first.find(lines.back() + "\n"), std::string::npos) << first;
}

} // namespace
