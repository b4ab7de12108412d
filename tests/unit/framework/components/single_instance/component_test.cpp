// The single-instance and deep-link components together in one application state, over a
// private dbus-daemon: a hand-over runs the current links rule, whose new-link event reaches the
// application's listeners, before the second-launch callback, all on the serving thread.
#include "assembly/app_state.hpp"
#include "call_watch.hpp"
#include "components/deep_link/component.hpp"
#include "components/single_instance/component.hpp"
#include "components/single_instance/hand_over.hpp"
#include "session_bus.hpp"
#include "support/time_limit.hpp"

#include <atomic>
#include <glib.h>
#include <gtest/gtest.h>
#include <mutex>
#include <nlohmann/json.hpp>
#include <thread>

namespace {

using test_support::EnvironmentGuard;
using velum::single_instance::testing::CallWatch;
using velum::single_instance::testing::SessionBus;

constexpr const char* APP = "app.test.velum";
constexpr const char* LINK = "mirvex://billing/success?order_id=7";

velum::AppHandle app_with_schemes() {
    velum::Context context;
    context.config.identifier = APP;
    context.config.components.emplace(
        "deep-link", nlohmann::json{{"desktop", {{"schemes", nlohmann::json::array({"mirvex"})}}}});
    return velum::AppHandle(
        std::make_shared<velum::detail::AppState>(std::move(context), [](velum::Invoke&) {
            return false;
        })->core());
}

// What the application saw of the hand-overs, in order.
struct Seen {
    std::mutex mutex;
    std::vector<std::string> steps;
    std::vector<std::thread::id> threads;

    void add(std::string step) {
        const std::lock_guard lock(mutex);
        steps.push_back(std::move(step));
        threads.push_back(std::this_thread::get_id());
    }
};

class TwoComponents : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(bus_.address().empty()) << "dbus-daemon did not start";
        env_.set("DBUS_SESSION_BUS_ADDRESS", bus_.address());
    }

    velum::single_instance::Instance claimed() {
        auto instance = velum::single_instance::Instance::start({APP, {"/bin/mirvex"}});
        EXPECT_TRUE(instance &&
                    instance->outcome() == velum::single_instance::Outcome::first_instance);
        return std::move(*instance);
    }

    // Runs what the components posted to the main thread, as the event loop does when it starts.
    static void run_posted_work() {
        while (g_main_context_iteration(nullptr, FALSE)) {
        }
    }

    velum::Component& add(std::unique_ptr<velum::Component> component) {
        auto& added = *app_.core()->components.emplace_back(std::move(component));
        const auto initialized = added.initialize(app_, app_.config());
        EXPECT_TRUE(initialized) << initialized.error();
        return added;
    }

    void hand_over(std::vector<std::string> argv) {
        const auto names = velum::single_instance::instance_names(APP);
        ASSERT_TRUE(names);
        velum::single_instance::hand_over(bus_.address(), *names, argv, "/work");
    }

    // Leaves the components to the end of the process, for a test that found the serving thread
    // stuck: tearing them down would wait for that thread for ever.
    void abandon_components() { abandoned_ = true; }

    void TearDown() override {
        auto& components = app_.core()->components;
        if (abandoned_) {
            static_cast<void>(new auto(std::move(components)));
            components.clear();
        }
        while (!components.empty()) {
            components.pop_back();
        }
    }

    SessionBus bus_;
    EnvironmentGuard env_;
    velum::AppHandle app_ = app_with_schemes();
    Seen seen_;
    bool abandoned_ = false;
};

TEST_F(TwoComponents, AHandOverRunsTheRuleAndItsEventBeforeTheCallbackOnTheServingThread) {
    add(velum::single_instance::component(claimed(), [this](const velum::AppHandle& app,
                                                            std::span<const std::string> argv,
                                                            std::string_view cwd) {
        EXPECT_EQ(app.core(), app_.core());
        std::string step = "callback " + std::string(cwd);
        for (const auto& argument : argv) {
            step += " " + argument;
        }
        seen_.add(step);
    }));
    auto& deep_link = add(velum::deep_link::component());
    app_.listen(std::string(velum::deep_link::NEW_URL_EVENT), [this](const velum::Event& event) {
        seen_.add("event " + std::string(event.payload));
    });
    run_posted_work();

    hand_over({"/bin/mirvex", LINK});
    // More than one argument after the program path: the rule leaves the links alone.
    hand_over({"/bin/mirvex", "mirvex://auth/callback?code=1", LINK});
    hand_over({"/bin/mirvex"});

    EXPECT_EQ(seen_.steps,
              (std::vector<std::string>{
                  "event [\"mirvex://billing/success?order_id=7\"]",
                  "callback /work /bin/mirvex mirvex://billing/success?order_id=7",
                  "callback /work /bin/mirvex mirvex://auth/callback?code=1 " + std::string(LINK),
                  "callback /work /bin/mirvex",
              }));
    for (const auto thread : seen_.threads) {
        EXPECT_NE(thread, std::this_thread::get_id());
        EXPECT_EQ(thread, seen_.threads.front());
    }

    nlohmann::json answer;
    velum::Invoke request{"get_current", nlohmann::json::object(),
                          velum::Resolver([&](velum::InvokeResponse r) { answer = r.value(); }),
                          "main", "main"};
    EXPECT_TRUE(deep_link.handle_command(request));
    EXPECT_EQ(answer, nlohmann::json::array({LINK}));
}

// An application listener of the new-link event may read the current links, on the serving
// thread and from inside the event, and finds there the link that the event announces.
TEST_F(TwoComponents, AListenerOfTheEventReadsTheLinkItAnnounces) {
    add(velum::single_instance::component(
        claimed(), [this](const velum::AppHandle&, std::span<const std::string> argv,
                          std::string_view) { seen_.add("callback " + argv.back()); }));
    auto& deep_link =
        static_cast<velum::deep_link::DeepLinkComponent&>(add(velum::deep_link::component()));
    velum::deep_link::on_new_url(app_, [this, &deep_link](const velum::Event& event) {
        const auto links = deep_link.current();
        seen_.add("event " + std::string(event.payload) + " reads " +
                  (links ? nlohmann::json(*links).dump() : "nothing"));
    });
    run_posted_work();

    const auto names = velum::single_instance::instance_names(APP);
    ASSERT_TRUE(names);
    const bool answered = test_support::ends_in_time([address = bus_.address(), names = *names] {
        const std::vector<std::string> argv{"/bin/mirvex", LINK};
        velum::single_instance::hand_over(address, names, argv, "/work");
    });
    const auto steps = [this] {
        const std::lock_guard lock(seen_.mutex);
        return seen_.steps;
    }();
    const std::vector<std::string> served{
        "event [\"mirvex://billing/success?order_id=7\"] reads "
        "[\"mirvex://billing/success?order_id=7\"]",
        "callback " + std::string(LINK),
    };
    if (!answered || steps != served) {
        abandon_components();
    }
    EXPECT_TRUE(answered);
    EXPECT_EQ(steps, served);
}

TEST_F(TwoComponents, WithoutTheDeepLinkComponentAHandOverReachesOnlyTheCallback) {
    add(velum::single_instance::component(
        claimed(), [this](const velum::AppHandle&, std::span<const std::string> argv,
                          std::string_view) { seen_.add("callback " + argv.back()); }));
    app_.listen(std::string(velum::deep_link::NEW_URL_EVENT),
                [this](const velum::Event&) { seen_.add("event"); });
    run_posted_work();

    hand_over({"/bin/mirvex", LINK});
    EXPECT_EQ(seen_.steps, std::vector<std::string>{"callback " + std::string(LINK)});
    EXPECT_EQ(velum::deep_link::current_links(app_), std::nullopt);
}

// A launch that comes while the application is built waits until its event loop runs, when the
// deep-link component that came after the single-instance one has its rule in place.
TEST_F(TwoComponents, AHandOverDuringTheBuildWaitsForTheEventLoopAndMissesNoRule) {
    add(velum::single_instance::component(
        claimed(), [this](const velum::AppHandle&, std::span<const std::string> argv,
                          std::string_view) { seen_.add("callback " + argv.back()); }));
    CallWatch watch(bus_.address());
    ASSERT_TRUE(watch.monitoring());
    std::atomic<bool> answered = false;
    std::thread second([&] {
        hand_over({"/bin/mirvex", LINK});
        answered = true;
    });
    // The call is at the instance before the deep-link component installs its rule, however
    // slow the machine.
    const auto names = velum::single_instance::instance_names(APP);
    EXPECT_TRUE(names && watch.wait_until_read(*names));
    auto& deep_link = add(velum::deep_link::component());
    app_.listen(std::string(velum::deep_link::NEW_URL_EVENT), [this](const velum::Event& event) {
        seen_.add("event " + std::string(event.payload));
    });
    EXPECT_FALSE(answered);

    run_posted_work();
    second.join();
    EXPECT_EQ(seen_.steps, (std::vector<std::string>{
                               "event [\"mirvex://billing/success?order_id=7\"]",
                               "callback " + std::string(LINK),
                           }));
    EXPECT_EQ(static_cast<velum::deep_link::DeepLinkComponent&>(deep_link).current(),
              std::vector<std::string>{LINK});
}

} // namespace
