#pragma once
// Channel messages waiting for their page to fetch them with the channel component's fetch
// command. Each message is kept for the web view it was sent to and is handed out once.
#include <cstdint>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

namespace velum::detail {

class ChannelQueue {
public:
    // The number by which the page fetches the message.
    std::uint64_t put(std::string webview_label, nlohmann::json message);
    // The message, once, and only to the web view it was sent to.
    std::optional<nlohmann::json> take(std::string_view webview_label, std::uint64_t id);

private:
    struct Waiting {
        std::string webview_label;
        nlohmann::json message;
    };

    std::mutex mutex_;
    std::uint64_t next_id_ = 1;
    std::map<std::uint64_t, Waiting> waiting_;
};

} // namespace velum::detail
