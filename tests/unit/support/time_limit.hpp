#pragma once
// For tests of code that can deadlock: the work runs on a thread of its own, and the test learns
// whether it ended in time. A thread that did not end is left behind, blocked, so that the test
// fails instead of hanging; whatever that thread uses must therefore outlive the test (shared
// ownership, or state that the test leaks on purpose).
#include <chrono>
#include <functional>
#include <future>
#include <memory>
#include <thread>

namespace test_support {

inline constexpr std::chrono::seconds GENEROUS_LIMIT{30};

inline bool ends_in_time(std::function<void()> work, std::chrono::seconds limit = GENEROUS_LIMIT) {
    auto ended = std::make_shared<std::promise<void>>();
    auto future = ended->get_future();
    std::thread([ended, work = std::move(work)] {
        work();
        ended->set_value();
    }).detach();
    return future.wait_for(limit) == std::future_status::ready;
}

} // namespace test_support
