#pragma once
// Starting the desktop's command-line tools: looked up on the search path, started without a
// shell, waited for. Their exit statuses are not examined; only a tool that cannot be started is
// an error.
#include <expected>
#include <span>
#include <string>
#include <string_view>
#include <system_error>

namespace velum::deep_link {

// Runs tool with args, sharing this program's standard input, output and error.
std::expected<void, std::error_code> run_tool(std::string_view tool,
                                              std::span<const std::string> args);

// Runs tool with args and answers what it wrote to its standard output.
std::expected<std::string, std::error_code> run_tool_for_output(std::string_view tool,
                                                                std::span<const std::string> args);

} // namespace velum::deep_link
