#pragma once
// The current links: the deep link that the program was started with, or that a second launch
// handed over, announced as the new-link event.
#include <functional>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace velum::deep_link {

inline constexpr std::string_view NEW_URL_EVENT = "deep-link://new-url";

class CurrentLinks {
public:
    // Receives the new-link event's payload: the JSON text of an array of URL strings. It runs
    // under the lock of the current links, so it must not read them.
    using Emit = std::function<void(const std::string& payload)>;

    // schemes: the configured deep-link schemes; none when the configuration has no deep-link
    // settings, so that the rule never acts.
    CurrentLinks(std::vector<std::string> schemes, Emit emit);

    // The current links rule for one argument list whose first element is the program path: when
    // exactly one argument follows it and that argument is an absolute URL of a configured scheme,
    // the current links become that URL and the new-link event goes out. Anything else is left
    // alone.
    void apply_rule(std::span<const std::string> argv);

    // The current links, or nothing when none has been recorded.
    std::optional<std::vector<std::string>> get() const;

private:
    std::vector<std::string> schemes_;
    Emit emit_;
    mutable std::mutex mutex_;
    std::optional<std::vector<std::string>> links_;
};

} // namespace velum::deep_link
