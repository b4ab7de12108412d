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
    // once the new list is in place and outside the lock that readers take, so it may read the
    // current links; it must not apply the rule itself.
    using Emit = std::function<void(const std::string& payload)>;

    // schemes: the configured deep-link schemes; none when the configuration has no deep-link
    // settings, so that the rule never acts.
    CurrentLinks(std::vector<std::string> schemes, Emit emit);

    // The current links rule for one argument list whose first element is the program path: when
    // exactly one argument follows it and that argument is an absolute URL of a configured scheme,
    // the current links become that URL and the new-link event goes out. Anything else is left
    // alone. Rules from several threads run one at a time, each with its event, so that the
    // events go out in the order in which the lists were replaced.
    void apply_rule(std::span<const std::string> argv);

    // The current links, or nothing when none has been recorded.
    std::optional<std::vector<std::string>> get() const;

private:
    std::vector<std::string> schemes_;
    Emit emit_;
    // Held for a whole rule, its event included; readers do not take it.
    std::mutex rule_mutex_;
    // Held only to replace or copy the list.
    mutable std::mutex mutex_;
    std::optional<std::vector<std::string>> links_;
};

} // namespace velum::deep_link
