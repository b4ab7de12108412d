/*
 * Keeps channel messages by increasing id behind one mutex: put stores a message for a web view
 * label, and take hands it out once.
 */
#include "app/channel_queue.hpp"

namespace velum::detail {

std::uint64_t ChannelQueue::put(std::string webview_label, nlohmann::json message) {
    const std::lock_guard lock(mutex_);
    const std::uint64_t id = next_id_++;
    waiting_.emplace(id, Waiting{std::move(webview_label), std::move(message)});
    return id;
}

std::optional<nlohmann::json> ChannelQueue::take(std::string_view webview_label, std::uint64_t id) {
    const std::lock_guard lock(mutex_);
    const auto found = waiting_.find(id);
    // A label that does not match leaves the message waiting, so the right web view can still take
    // it.
    if (found == waiting_.end() || found->second.webview_label != webview_label) {
        return std::nullopt;
    }
    nlohmann::json message = std::move(found->second.message);
    waiting_.erase(found);
    return message;
}

} // namespace velum::detail
