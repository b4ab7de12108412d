/*
 * Checks that mirvex::DESKTOP_INIT_SCRIPT is exactly the expected text. It must be printable ASCII
 * apart from line feeds, and it must be four lines that each end in a line feed.
 */
#include "src/setup.hpp"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

std::vector<std::string> lines_of(std::string_view text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t end; (end = text.find('\n', start)) != std::string_view::npos;
         start = end + 1) {
        lines.emplace_back(text.substr(start, end - start));
    }
    // A final line without a line feed would be lost by the loop, so leftover text is reported.
    EXPECT_EQ(start, text.size()) << "text after the last line feed";
    return lines;
}

TEST(DesktopInitScript, IsFourLinesOf208AsciiBytes) {
    const std::string_view script = mirvex::DESKTOP_INIT_SCRIPT;
    // An empty first line plus 92, 55 and 57 characters, with four line feeds, gives 0 + 92 + 55 +
    // 57 + 4 = 208.
    EXPECT_EQ(script.size(), 208u);
    for (const char c : script) {
        EXPECT_TRUE(c == '\n' || (c >= 0x20 && c < 0x7f)) << static_cast<int>(c);
    }
    const auto lines = lines_of(script);
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0], "");
    EXPECT_EQ(lines[1], "  Object.defineProperty(window, \"__MIRVEX_DESKTOP__\", { value: true, "
                        "configurable: false });");
    EXPECT_EQ(lines[2], "  document.documentElement.dataset.surface = \"desktop\";");
    EXPECT_EQ(lines[3], "  document.documentElement.dataset.desktopApp = \"mirvex\";");
    EXPECT_EQ(lines[1].size(), 92u);
    EXPECT_EQ(lines[2].size(), 55u);
    EXPECT_EQ(lines[3].size(), 57u);
}

} // namespace
