// The Exec line of the scheme handler entry, for program paths with the characters that the
// Desktop Entry Specification's argument quoting and the INI escapes both treat specially. A
// desktop launcher must start exactly the program at that path.
#include "app/glib_ptr.hpp"
#include "components/deep_link/handler_entry.hpp"
#include "components/deep_link/ini.hpp"
#include "support/scratch.hpp"

#include <chrono>
#include <gio/gdesktopappinfo.h>
#include <gtest/gtest.h>
#include <thread>

namespace {

using namespace velum::deep_link;
using test_support::EnvironmentGuard;
using test_support::read_lines;
using test_support::TempFolder;
using test_support::write_file;

struct ExecCase {
    const char* name;
    const char* folder;      // the folder holding the program, below the test's temporary folder
    const char* exec_folder; // how the Exec line in the file writes that folder
};

class ExecQuoting : public ::testing::TestWithParam<ExecCase> {
protected:
    void SetUp() override {
        env_.set("XDG_DATA_HOME", (folder_.path() / "data").string());
        env_.unset("APPIMAGE");
        // Launching must not look for a desktop session's bus.
        env_.set("DBUS_SESSION_BUS_ADDRESS", "unix:path=" + (folder_.path() / "no-bus").string());
        env_.set("LAUNCH_LOG", launch_log().string());
    }

    std::filesystem::path launch_log() const { return folder_.path() / "launch.log"; }

    // Launches the entry file the way the desktop does for a link, and answers the program path
    // and argument that the started program saw.
    std::vector<std::string> launch(const std::filesystem::path& entry_file) {
        std::filesystem::remove(launch_log());
        const auto info =
            velum::take_ref(G_APP_INFO(g_desktop_app_info_new_from_filename(entry_file.c_str())));
        if (!info) {
            ADD_FAILURE() << "launcher rejects " << entry_file;
            return {};
        }
        GList uris{const_cast<char*>("mirvex://auth/callback?code=1"), nullptr, nullptr};
        g_autoptr(GError) error = nullptr;
        if (!g_app_info_launch_uris(info.get(), &uris, nullptr, &error)) {
            ADD_FAILURE() << error->message;
            return {};
        }
        for (int i = 0; i < 500 && read_lines(launch_log()).size() < 3; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return read_lines(launch_log());
    }

    // The program that the entry's Exec line names, read the way launchers read it: the value
    // unescaped as a desktop entry string, split into arguments by its quoting, "%%" taken as
    // "%". GLib's launcher checks that program before it expands field codes, so it refuses a
    // path holding "%" that the line writes correctly: such paths are checked this way only.
    static std::string exec_program(const std::filesystem::path& entry_file) {
        g_autoptr(GKeyFile) file = g_key_file_new();
        if (!g_key_file_load_from_file(file, entry_file.c_str(), G_KEY_FILE_NONE, nullptr)) {
            return "<not a key file>";
        }
        g_autofree char* exec = g_key_file_get_string(file, "Desktop Entry", "Exec", nullptr);
        g_auto(GStrv) argv = nullptr;
        if (!exec || !g_shell_parse_argv(exec, nullptr, &argv, nullptr)) {
            return "<no arguments>";
        }
        std::string program;
        for (const char* c = argv[0]; *c != '\0'; ++c) {
            program += *c;
            if (*c == '%' && c[1] == '%') {
                ++c;
            }
        }
        return program;
    }

    void expect_launcher_runs(const std::filesystem::path& entry_file,
                              const std::filesystem::path& program) {
        EXPECT_EQ(exec_program(entry_file), program.string());
        if (program.string().find('%') == std::string::npos) {
            const std::vector<std::string> launched{program.string(),
                                                    "mirvex://auth/callback?code=1", "done"};
            EXPECT_EQ(launch(entry_file), launched);
        }
    }

    EnvironmentGuard env_;
    TempFolder folder_;
};

TEST_P(ExecQuoting, LauncherRunsExactlyThePath) {
    const auto root = folder_.path().string();
    const auto program = folder_.path() / GetParam().folder / "mirvex";
    write_file(program, "#!/bin/sh\nprintf '%s\\n%s\\ndone\\n' \"$0\" \"$1\" > \"$LAUNCH_LOG\"\n",
               0755);
    const auto entry = handler_entry_for(program, "mirvex").value();
    const auto expected_line = "Exec=\"" + root + "/" + GetParam().exec_folder + "/mirvex\" %u";

    const auto new_file = folder_.path() / "new.desktop";
    write_file(new_file, ini::write(new_entry_document(entry, "x-scheme-handler/mirvex")));
    EXPECT_EQ(read_lines(new_file).at(3), expected_line);
    expect_launcher_runs(new_file, program);

    auto document = ini::read(test_support::read_file(new_file)).value();
    ASSERT_TRUE(
        update_entry_section(document.sections.at(0), "x-scheme-handler/mirvex", entry.exec));
    const auto updated_file = folder_.path() / "updated.desktop";
    write_file(updated_file, ini::write(document));
    EXPECT_EQ(read_lines(updated_file).back(), expected_line);
    expect_launcher_runs(updated_file, program);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ExecQuoting,
    ::testing::Values(
        ExecCase{"plain", "bin", "bin"}, ExecCase{"space", "my app", "my app"},
        ExecCase{"double_quote", "a\"b", "a\\\\\"b"}, ExecCase{"single_quote", "it's", "it's"},
        ExecCase{"dollar", "$HOME", "\\\\$HOME"}, ExecCase{"backtick", "a`id`", "a\\\\`id\\\\`"},
        ExecCase{"percent", "100%u", "100%%u"}, ExecCase{"backslash", "a\\b", "a\\\\\\\\b"},
        ExecCase{"all", "\\\"$`%", "\\\\\\\\\\\\\"\\\\$\\\\`%%"}),
    [](const auto& test) { return std::string(test.param.name); });

} // namespace
