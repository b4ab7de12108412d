/*
 * Keeps the windows in a map keyed by label and guarded by a mutex, so each lookup, insertion and
 * removal happens in one step; listeners sit outside that lock and are called after an insertion.
 * take moves ownership out, so the caller destroys the window after the lock is released.
 */
#include "window/window_registry.hpp"

namespace velum::detail {

bool WindowRegistry::contains(std::string_view label) const {
    const std::lock_guard lock(mutex_);
    return windows_.contains(label);
}

bool WindowRegistry::insert(const std::string& label, std::unique_ptr<WebviewWindow> window) {
    WebviewWindow& added = *window;
    {
        const std::lock_guard lock(mutex_);
        // try_emplace leaves the map unchanged when the label exists; the window then stays in the
        // parameter and is destroyed when insert returns.
        if (!windows_.try_emplace(label, std::move(window)).second) {
            return false;
        }
    }
    // Outside the lock: a listener may well look windows up.
    for (const auto& listener : listeners_) {
        listener(label, added);
    }
    return true;
}

void WindowRegistry::listen(WindowListener listener) {
    listeners_.push_back(std::move(listener));
}

WebviewWindow* WindowRegistry::find(std::string_view label) const {
    const std::lock_guard lock(mutex_);
    const auto found = windows_.find(label);
    return found == windows_.end() ? nullptr : found->second.get();
}

std::unique_ptr<WebviewWindow> WindowRegistry::take(std::string_view label) {
    const std::lock_guard lock(mutex_);
    const auto found = windows_.find(label);
    if (found == windows_.end()) {
        return nullptr;
    }
    auto window = std::move(found->second);
    windows_.erase(found);
    return window;
}

bool WindowRegistry::empty() const {
    const std::lock_guard lock(mutex_);
    return windows_.empty();
}

std::vector<std::string> WindowRegistry::labels() const {
    const std::lock_guard lock(mutex_);
    std::vector<std::string> labels;
    labels.reserve(windows_.size());
    for (const auto& entry : windows_) {
        labels.push_back(entry.first);
    }
    return labels;
}

} // namespace velum::detail
