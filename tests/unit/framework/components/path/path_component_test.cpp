// The path component as the bridge hands it requests: arguments read from the body, answers and
// failure texts, and the folders of a session whose environment the test sets up.
#include "app/config.hpp"
#include "app/handle.hpp"
#include "app/invoke.hpp"
#include "components/path/base_directory.hpp"
#include "components/path/component.hpp"
#include "support/command_call.hpp"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <optional>
#include <unistd.h>

namespace {

using nlohmann::json;
using velum::InvokeResponse;

// Each test gets a fresh component, while the environment and temporary home are set once for the
// whole suite.
class PathComponent : public testing::Test {
protected:
    // GLib reads the folders once per process, so the whole program shares one session.
    static void SetUpTestSuite() {
        // mkdtemp rewrites the XXXXXX in place and returns null on failure, so afterwards the
        // array holds the created folder's path.
        char folder[] = "/tmp/velum-path-test-XXXXXX";
        ASSERT_NE(mkdtemp(folder), nullptr);
        home_ = folder;
        // The final 1 overwrites values inherited from the outer environment, so the expected
        // paths depend only on this folder.
        setenv("HOME", home_.c_str(), 1);
        setenv("XDG_CONFIG_HOME", (home_ / "config").c_str(), 1);
        setenv("XDG_DATA_HOME", (home_ / "data").c_str(), 1);
        setenv("XDG_CACHE_HOME", (home_ / "cache").c_str(), 1);
        setenv("XDG_RUNTIME_DIR", (home_ / "run").c_str(), 1);
        // Relative, so it does not count.
        setenv("XDG_BIN_HOME", "bin", 1);
        std::filesystem::create_directories(home_ / "config");
        // Music is absent, so the folder for 1 fails; $HOME/Fetched expands under the test home,
        // and /srv/papers stays as written.
        std::ofstream(home_ / "config" / "user-dirs.dirs")
            << "XDG_DOWNLOAD_DIR=\"$HOME/Fetched\"\nXDG_DOCUMENTS_DIR=\"/srv/papers\"\n";
    }

    static void TearDownTestSuite() {
        // The error_code overload keeps a failed removal from throwing while the suite ends.
        std::error_code ignored;
        std::filesystem::remove_all(home_, ignored);
    }

    void SetUp() override {
        // The component reads only the configuration.
        velum::AppHandle no_app(nullptr);
        // The identifier becomes the application's folder name under the config, data and cache
        // folders, as in the cases for 13 to 17.
        velum::Config config;
        config.identifier = "app.test.velum";
        ASSERT_TRUE(component_->initialize(no_app, config));
    }

    // call yields no value when the component does not take the command; resolved and rejected are
    // used where a success value or a failure text is expected.
    std::optional<InvokeResponse> call(const std::string& command, velum::InvokeBody body) {
        return command_call::call(*component_, command, std::move(body));
    }
    json resolved(const std::string& command, json body) {
        return command_call::resolved(*component_, command, std::move(body));
    }
    std::string rejected(const std::string& command, velum::InvokeBody body) {
        return command_call::rejected(*component_, command, std::move(body));
    }

    // Inline static, so the static suite functions and every test see the same path.
    static inline std::filesystem::path home_;
    std::unique_ptr<velum::Component> component_ = velum::path::component();
};

TEST_F(PathComponent, ResolvesTheUsersAndTheApplicationsFolders) {
    const std::string home = home_.string();
    // The expected paths follow from the environment above; 19 falls back to home/.local/bin
    // because XDG_BIN_HOME is relative and ignored.
    const std::vector<std::pair<int, std::string>> cases{
        {2, home + "/cache"},
        {3, home + "/config"},
        {4, home + "/data"},
        {5, home + "/data"},
        {6, "/srv/papers"},
        {7, home + "/Fetched"},
        {12, std::filesystem::temp_directory_path().string()},
        {13, home + "/config/app.test.velum"},
        {14, home + "/data/app.test.velum"},
        {15, home + "/data/app.test.velum"},
        {16, home + "/cache/app.test.velum"},
        {17, home + "/data/app.test.velum/logs"},
        {19, home + "/.local/bin"},
        {20, home + "/data/fonts"},
        {21, home},
        {22, home + "/run"},
    };
    for (const auto& [directory, expected] : cases) {
        // Streaming the number names the failing case in the report.
        EXPECT_EQ(resolved("resolve_directory", {{"directory", directory}}), expected)
            << "directory " << directory;
    }
    // The program's own folder: where this test program lies.
    EXPECT_EQ(resolved("resolve_directory", {{"directory", 11}}),
              std::filesystem::canonical("/proc/self/exe").parent_path().string());
}

TEST_F(PathComponent, JoinsAPathOntoTheFolder) {
    // The path is joined and normalized: data/app.test.velum plus logs/../db.sqlite folds to
    // .../db.sqlite; a null path counts as absent.
    EXPECT_EQ(resolved("resolve_directory", {{"directory", 14}, {"path", "logs/../db.sqlite"}}),
              home_.string() + "/data/app.test.velum/db.sqlite");
    EXPECT_EQ(resolved("resolve_directory", {{"directory", 21}, {"path", nullptr}}),
              home_.string());
}

TEST_F(PathComponent, FailsClearlyForFoldersThatAreNotSetAndUnknownNumbers) {
    EXPECT_EQ(rejected("resolve_directory", json{{"directory", 1}}),
              "the music folder is not set for this user");
    // 24 and 0 pass the integer check but fall outside 1 to 23; -3 and a string already fail the 0
    // to 65535 integer read.
    EXPECT_EQ(rejected("resolve_directory", json{{"directory", 24}}),
              "invalid args `directory` for command `resolve_directory`: invalid value: integer "
              "`24`, expected a base directory from 1 to 23");
    EXPECT_EQ(rejected("resolve_directory", json{{"directory", 0}}),
              "invalid args `directory` for command `resolve_directory`: invalid value: integer "
              "`0`, expected a base directory from 1 to 23");
    EXPECT_EQ(rejected("resolve_directory", json{{"directory", -3}}),
              "invalid args `directory` for command `resolve_directory`: invalid value: integer "
              "`-3`, expected an integer from 0 to 65535");
    EXPECT_EQ(rejected("resolve_directory", json{{"directory", "home"}}),
              "invalid args `directory` for command `resolve_directory`: invalid type: string "
              "\"home\", expected an integer from 0 to 65535");
    EXPECT_EQ(rejected("resolve_directory", json{{"directory", 21}, {"path", 5}}),
              "invalid args `path` for command `resolve_directory`: invalid type: integer `5`, "
              "expected a string");
}

TEST_F(PathComponent, AnswersThePathCommands) {
    // resolve starts from the working directory: /usr + lib + ../share folds to /usr/share. The
    // change lasts for the rest of the process.
    ASSERT_EQ(chdir("/usr"), 0);
    EXPECT_EQ(resolved("resolve", {{"paths", {"lib", "../share"}}}), "/usr/share");
    // Double slashes and b/.. fold away, and the trailing slash is kept.
    EXPECT_EQ(resolved("normalize", {{"path", "a//b/../c/"}}), "a/c/");
    EXPECT_EQ(resolved("join", {{"paths", {"/a", "b", "../c"}}}), "/a/c");
    EXPECT_EQ(resolved("dirname", {{"path", "/a/b/c.txt"}}), "/a/b");
    // The extension comes back without its dot.
    EXPECT_EQ(resolved("extname", {{"path", "/a/b/c.txt"}}), "txt");
    EXPECT_EQ(resolved("basename", {{"path", "/a/b/c.txt"}}), "c.txt");
    EXPECT_EQ(resolved("basename", {{"path", "/a/b/c.txt"}, {"ext", ".txt"}}), "c");
    EXPECT_EQ(resolved("is_absolute", {{"path", "/a"}}), true);
    EXPECT_EQ(resolved("is_absolute", {{"path", "a"}}), false);
    // The root has no parent, so dirname answers with a failure text naming the path.
    EXPECT_EQ(rejected("dirname", json{{"path", "/"}}), "the path `/` has no parent directory");
}

TEST_F(PathComponent, ReadsItsArgumentsWithClearFailureTexts) {
    struct Case {
        std::string command;
        velum::InvokeBody body;
        std::string expected;
    };
    // An empty object and an array both report the key missing; null is a type error for this
    // required string, unlike the optional path of resolve_directory; a bytes payload has no keys
    // to read.
    const std::vector<Case> cases{
        {"normalize", json::object(),
         "invalid args `path` for command `normalize`: command normalize missing required key "
         "path"},
        {"normalize", json::array({"a"}),
         "invalid args `path` for command `normalize`: command normalize missing required key "
         "path"},
        {"normalize", json{{"path", nullptr}},
         "invalid args `path` for command `normalize`: invalid type: null, expected a string"},
        {"join", json{{"paths", "a/b"}},
         "invalid args `paths` for command `join`: invalid type: string \"a/b\", expected a "
         "sequence of strings"},
        {"resolve", json{{"paths", {"a", 1.5}}},
         "invalid args `paths` for command `resolve`: invalid type: floating point `1.5`, "
         "expected a string"},
        {"basename", json{{"path", "a"}, {"ext", true}},
         "invalid args `ext` for command `basename`: invalid type: boolean `true`, expected a "
         "string"},
        {"is_absolute", std::vector<std::uint8_t>{47},
         "invalid args `path` for command `is_absolute`: command is_absolute expected a value "
         "for key path but the IPC call used a bytes payload"},
    };
    for (const auto& [command, body, expected] : cases) {
        EXPECT_EQ(rejected(command, body), expected);
    }
}

TEST_F(PathComponent, LeavesCommandsItDoesNotHaveToTheCaller) {
    // Commands the component lacks, including a name differing only in case, are left to the
    // caller as no answer.
    EXPECT_FALSE(call("exists", json{{"path", "/"}}).has_value());
    EXPECT_FALSE(call("Normalize", json{{"path", "/"}}).has_value());
}

} // namespace
