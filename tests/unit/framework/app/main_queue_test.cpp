#include "app/main_queue.hpp"

#include <atomic>
#include <gtest/gtest.h>
#include <mutex>
#include <thread>
#include <vector>

namespace {

// A main context of the test's own, iterated by the test thread as the main loop would be.
class MainQueueTest : public testing::Test {
protected:
    ~MainQueueTest() override { g_main_context_unref(context_); }

    void drain_until(const std::function<bool()>& done) {
        while (!done()) {
            g_main_context_iteration(context_, TRUE);
        }
    }

    GMainContext* context_ = g_main_context_new();
    velum::MainQueue queue_{context_};
};

TEST_F(MainQueueTest, RunsWorkFromSeveralThreadsInTheOrderOfPosting) {
    constexpr int threads = 6;
    constexpr int per_thread = 2000;
    // Posting under one lock gives every job a place in one global order.
    std::mutex posting;
    int next_ticket = 0;
    std::vector<int> ran;
    std::vector<std::thread::id> ran_on;
    std::vector<std::thread> posters;
    for (int t = 0; t < threads; ++t) {
        posters.emplace_back([&] {
            for (int i = 0; i < per_thread; ++i) {
                const std::lock_guard lock(posting);
                const int ticket = next_ticket++;
                queue_.post([&, ticket] {
                    ran.push_back(ticket);
                    ran_on.push_back(std::this_thread::get_id());
                });
            }
        });
    }
    drain_until([&] { return ran.size() == threads * per_thread; });
    for (auto& poster : posters) {
        poster.join();
    }
    for (std::size_t i = 0; i < ran.size(); ++i) {
        ASSERT_EQ(ran[i], static_cast<int>(i));
        ASSERT_EQ(ran_on[i], std::this_thread::get_id());
    }
}

TEST_F(MainQueueTest, WorkPostedFromWorkRunsAfterWhatWasAlreadyQueued) {
    std::vector<std::string> ran;
    queue_.post([&] {
        ran.push_back("first");
        queue_.post([&] { ran.push_back("posted by first"); });
    });
    queue_.post([&] { ran.push_back("second"); });
    // Posting never runs the work on the spot, on the draining thread either.
    EXPECT_TRUE(ran.empty());
    drain_until([&] { return ran.size() == 3; });
    EXPECT_EQ(ran, (std::vector<std::string>{"first", "second", "posted by first"}));
}

TEST_F(MainQueueTest, WorkPostedAfterTheQueueRanDryStillRuns) {
    int runs = 0;
    for (int round = 1; round <= 3; ++round) {
        std::thread([&] { queue_.post([&] { ++runs; }); }).join();
        drain_until([&] { return runs == round; });
    }
    EXPECT_EQ(runs, 3);
}

} // namespace
