/*
 * Checks the POSIX-style path functions against tables of inputs and expected strings, each loop
 * naming the failing input in its message. Functions that can fail return a value-or-error result,
 * checked through expect_parts, where an empty expected string means the call must fail with a
 * text built from the input. resolve takes its base directory as an argument, so its cases use
 * /home/u and never depend on the process's working directory.
 */
#include "components/path/posix_path.hpp"

#include <gtest/gtest.h>
#include <vector>

namespace {

namespace path = velum::path;

struct TextCase {
    std::string input;
    std::string expected;
};

// Leading .. survives only on relative paths, as in a/../../b → ../b; on absolute paths it stops
// at the root, so /../a/../../b → /b.
TEST(PosixPath, NormalizeFoldsDotsAndSlashesAndKeepsATrailingSlash) {
    const std::vector<TextCase> cases{
        {"", "."},
        {".", "."},
        {"./", "./"},
        {"/", "/"},
        {"//", "/"},
        {"/foo/bar//baz/asdf/quux/..", "/foo/bar/baz/asdf"},
        {"a/b/", "a/b/"},
        {"a//b///c", "a/b/c"},
        {"a/./b/.", "a/b"},
        {"a/..", "."},
        {"a/../", "./"},
        {"..", ".."},
        {"../../a", "../../a"},
        {"a/../../b", "../b"},
        {"/..", "/"},
        {"/../a/../../b", "/b"},
        {"..a/.b/...", "..a/.b/..."},
    };
    for (const auto& [input, expected] : cases) {
        EXPECT_EQ(path::normalize(input), expected) << "normalize(\"" << input << "\")";
    }
}

struct ListCase {
    std::vector<std::string> parts;
    std::string expected;
};

// Empty parts are skipped, so no parts or only empty ones give "."; the joined text is normalized,
// so a + ../.. gives "..".
TEST(PosixPath, JoinSkipsEmptyPartsAndNormalizes) {
    const std::vector<ListCase> cases{
        {{}, "."},
        {{"", ""}, "."},
        {{"/foo", "bar", "baz/asdf", "quux", ".."}, "/foo/bar/baz/asdf"},
        {{"a", "", "b"}, "a/b"},
        // An absolute later part is appended, not restarted from.
        {{"/base", "/etc"}, "/base/etc"},
        {{"a/", "b/"}, "a/b/"},
        {{"a", "../.."}, ".."},
    };
    for (const auto& [parts, expected] : cases) {
        EXPECT_EQ(path::join(parts), expected) << "join of " << testing::PrintToString(parts);
    }
}

// Parts are taken right to left until one is absolute; if none is, the base is prepended. The
// result drops a trailing slash, unlike normalize, and .. past the root stops at "/".
TEST(PosixPath, ResolveReadsFromTheRightUntilAnAbsolutePart) {
    const std::vector<ListCase> cases{
        {{}, "/home/u"},
        {{""}, "/home/u"},
        {{"a/b", "../c"}, "/home/u/a/c"},
        {{"/foo/bar", "./baz"}, "/foo/bar/baz"},
        {{"/foo/bar", "/tmp/file/"}, "/tmp/file"},
        {{"wwwroot", "static_files/png/", "../gif/image.gif"},
         "/home/u/wwwroot/static_files/gif/image.gif"},
        {{"/a", "", "b"}, "/a/b"},
        {{"../../../.."}, "/"},
    };
    for (const auto& [parts, expected] : cases) {
        EXPECT_EQ(path::resolve(parts, "/home/u"), expected)
            << "resolve of " << testing::PrintToString(parts);
    }
    // A root base gives /a, not //a.
    EXPECT_EQ(path::resolve(std::vector<std::string>{"a"}, "/"), "/a");
}

TEST(PosixPath, IsAbsoluteMeansALeadingSlash) {
    EXPECT_TRUE(path::is_absolute("/"));
    EXPECT_TRUE(path::is_absolute("//a"));
    EXPECT_FALSE(path::is_absolute(""));
    EXPECT_FALSE(path::is_absolute("./a"));
    EXPECT_FALSE(path::is_absolute("~/a"));
}

// "" as expected marks a failure.
struct PartCase {
    std::string input;
    std::string expected;
};

// The streamed message is evaluated only when its assertion fails, so *result is read only when
// there is a value and error() only when there is none. A failed ASSERT returns from this helper,
// skipping the remaining cases.
template <class Operation>
void expect_parts(Operation operation, const std::vector<PartCase>& cases,
                  std::string_view missing) {
    for (const auto& [input, expected] : cases) {
        const auto result = operation(input);
        if (expected.empty()) {
            ASSERT_FALSE(result) << "\"" << input << "\" gave \"" << *result << "\"";
            EXPECT_EQ(result.error(), "the path `" + input + "` " + std::string(missing));
        } else {
            ASSERT_TRUE(result) << "\"" << input << "\": " << result.error();
            EXPECT_EQ(*result, expected) << "\"" << input << "\"";
        }
    }
}

// Trailing slashes are ignored before the last segment is dropped; a/.. gives a because no folding
// happens; the root and the empty path fail.
TEST(PosixPath, DirnameDropsTheLastSegmentAndFailsForTheRootAndNothing) {
    expect_parts([](std::string_view p) { return path::dirname(p); },
                 {
                     {"/a/b/c", "/a/b"},
                     {"/a/b/", "/a"},
                     {"/a//b", "/a"},
                     {"/a", "/"},
                     {"//a", "/"},
                     {"a/b", "a"},
                     {"a", "."},
                     {"..", "."},
                     {"a/..", "a"},
                     {"/", ""},
                     {"///", ""},
                     {"", ""},
                 },
                 "has no parent directory");
}

// "." and a/.. have no name to return, so they fail like the root and the empty path.
TEST(PosixPath, BasenameIsTheLastNamedSegment) {
    expect_parts([](std::string_view p) { return path::basename(p); },
                 {
                     {"/a/b/file.txt", "file.txt"},
                     {"/a/b/", "b"},
                     {"file", "file"},
                     {".profile", ".profile"},
                     {"/", ""},
                     {"", ""},
                     {".", ""},
                     {"a/..", ""},
                 },
                 "has no base name");
}

// The ending is removed only when the name is longer than it: .html stays whole, and basename b
// with ending b stays b.
TEST(PosixPath, BasenameDropsAGivenEndingOnlyFromALongerName) {
    EXPECT_EQ(path::basename("/a/file.html", ".html"), "file");
    EXPECT_EQ(path::basename("/a/file.html", "html"), "file.");
    EXPECT_EQ(path::basename("/a/file.html", ".css"), "file.html");
    EXPECT_EQ(path::basename("/a/.html", ".html"), ".html");
    EXPECT_EQ(path::basename("/a/b/", "b"), "b");
}

// A dot leading the name does not start an extension, so .profile has none, while ..profile gives
// profile from its last dot.
TEST(PosixPath, ExtnameIsWhatFollowsTheLastDotOfTheName) {
    expect_parts([](std::string_view p) { return path::extname(p); },
                 {
                     {"index.html", "html"},
                     {"/a/archive.tar.gz", "gz"},
                     {"/a.d/file.md/", "md"},
                     {"a/..profile", "profile"},
                     {"/a.d/file", ""},
                     {".profile", ""},
                     {"..", ""},
                     {"", ""},
                     {"/", ""},
                 },
                 "has no extension");
    // A name ending in a dot has an empty extension, which is not a missing one.
    EXPECT_EQ(path::extname("file."), "");
}

} // namespace
