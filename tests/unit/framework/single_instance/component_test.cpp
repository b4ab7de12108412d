// The single-instance and deep-link components together in one application state, over a
// private dbus-daemon: a hand-over runs the current links rule, whose new-link event reaches the
// application's listeners, before the second-launch callback, all on the serving thread.
#include "app/state.hpp"
#include "components/deep_link/component.hpp"
#include "components/single_instance/component.hpp"
#include "components/single_instance/hand_over.hpp"
#include "session_bus.hpp"

#include <gtest/gtest.h>
#include <mutex>
#include <nlohmann/json.hpp>
#include <thread>

namespace {

using test_support::EnvironmentGuard;
using velum::single_instance::testing::SessionBus;

// The identifier that both hand_over and the single-instance component derive their bus names
// from.
constexpr const char* APP = "app.test.velum";
// Uses the mirvex scheme that app_with_schemes configures.
constexpr const char* LINK = "mirvex://billing/success?order_id=7";

// An application whose deep-link configuration lists the desktop scheme mirvex, with an invoke
// handler that always returns false.
velum::AppHandle app_with_schemes() {
    velum::Context context;
    context.config.identifier = APP;
    context.config.components.emplace(
        "deep-link", nlohmann::json{{"desktop", {{"schemes", nlohmann::json::array({"mirvex"})}}}});
    return velum::AppHandle(std::make_shared<velum::detail::AppState>(
        std::move(context), [](velum::Invoke&) { return false; }));
}

// What the application saw of the hand-overs, in order.
struct Seen {
    // The callbacks write from the serving thread, so each write is taken under the lock.
    std::mutex mutex;
    std::vector<std::string> steps;
    // The thread of each step, kept alongside the steps at the same index.
    std::vector<std::thread::id> threads;

    void add(std::string step) {
        const std::lock_guard lock(mutex);
        steps.push_back(std::move(step));
        threads.push_back(std::this_thread::get_id());
    }
};

// bus_ is declared before env_ and app_, so the daemon exists before SetUp points the session bus
// variable at it.
class TwoComponents : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(bus_.address().empty()) << "dbus-daemon did not start";
        env_.set("DBUS_SESSION_BUS_ADDRESS", bus_.address());
    }

    velum::Component& add(std::unique_ptr<velum::Component> component) {
        // The component is stored in the application state before initialize runs, then
        // initialized with the application's configuration.
        auto& added = *app_.state()->components.emplace_back(std::move(component));
        const auto initialized = added.initialize(app_, app_.config());
        EXPECT_TRUE(initialized) << initialized.error();
        return added;
    }

    void hand_over(std::vector<std::string> argv) {
        const auto names = velum::single_instance::instance_names(APP);
        ASSERT_TRUE(names);
        // Sends argv together with the working folder "/work" over the private bus to the instance
        // registered under APP's names.
        velum::single_instance::hand_over(bus_.address(), *names, argv, "/work");
    }

    // Components are popped from the back, so they are destroyed in the reverse order of their
    // addition.
    void TearDown() override {
        auto& components = app_.state()->components;
        while (!components.empty()) {
            components.pop_back();
        }
    }

    SessionBus bus_;
    EnvironmentGuard env_;
    velum::AppHandle app_ = app_with_schemes();
    Seen seen_;
};

TEST_F(TwoComponents, AHandOverRunsTheRuleAndItsEventBeforeTheCallbackOnTheServingThread) {
    // The callback records the working folder followed by every argument.
    add(velum::single_instance::component([this](const velum::AppHandle& app,
                                                 std::span<const std::string> argv,
                                                 std::string_view cwd) {
        EXPECT_EQ(app.state(), app_.state());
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

    // Exactly one link after the program path: the rule stores it and emits the new-link event
    // before the callback runs.
    hand_over({"/bin/mirvex", LINK});
    // More than one argument after the program path: the rule leaves the links alone.
    hand_over({"/bin/mirvex", "mirvex://auth/callback?code=1", LINK});
    // Without a link only the callback runs.
    hand_over({"/bin/mirvex"});

    // The event payload is the JSON array text of the links.
    EXPECT_EQ(seen_.steps,
              (std::vector<std::string>{
                  "event [\"mirvex://billing/success?order_id=7\"]",
                  "callback /work /bin/mirvex mirvex://billing/success?order_id=7",
                  "callback /work /bin/mirvex mirvex://auth/callback?code=1 " + std::string(LINK),
                  "callback /work /bin/mirvex",
              }));
    // Every step ran on the same thread, and that thread is not the test thread.
    for (const auto thread : seen_.threads) {
        EXPECT_NE(thread, std::this_thread::get_id());
        EXPECT_EQ(thread, seen_.threads.front());
    }

    nlohmann::json answer;
    // A get_current command whose resolver stores the answer; it is sent from the web view
    // labelled "main".
    velum::Invoke request{"get_current", nlohmann::json::object(),
                          velum::Resolver([&](velum::InvokeResponse r) { answer = r.value(); }),
                          "main", "main"};
    EXPECT_TRUE(deep_link.handle_command(request));
    // Still the first hand-over's link, since the later hand-overs did not change the current
    // links.
    EXPECT_EQ(answer, nlohmann::json::array({LINK}));
}

TEST_F(TwoComponents, WithoutTheDeepLinkComponentAHandOverReachesOnlyTheCallback) {
    add(velum::single_instance::component(
        [this](const velum::AppHandle&, std::span<const std::string> argv, std::string_view) {
            seen_.add("callback " + argv.back());
        }));
    app_.listen(std::string(velum::deep_link::NEW_URL_EVENT),
                [this](const velum::Event&) { seen_.add("event"); });

    hand_over({"/bin/mirvex", LINK});
    EXPECT_EQ(seen_.steps, std::vector<std::string>{"callback " + std::string(LINK)});
    // Without the component there are no current links at all, rather than an empty list.
    EXPECT_EQ(velum::deep_link::current_links(app_), std::nullopt);
}

TEST(SingleInstanceComponent, StartErrorsFailTheInitialisationWithTheirDescription) {
    struct Case {
        std::string identifier;
        std::string address;
        std::string error;
    };
    // The first case has an address that cannot be parsed. In the second, the identifier's ".."
    // makes the bus name identifier + ".SingleInstance" invalid, so the error names the full bus
    // name.
    const std::vector<Case> cases = {
        {APP, "not an address", "\"not an address\" is not a valid D-Bus address"},
        {"app..broken", "unix:path=/nonexistent/bus",
         "\"app..broken.SingleInstance\" is not a valid D-Bus bus name"},
    };
    for (const auto& c : cases) {
        EnvironmentGuard env;
        env.set("DBUS_SESSION_BUS_ADDRESS", c.address);
        velum::AppHandle app = app_with_schemes();
        auto component = velum::single_instance::component({});
        velum::Config config = app.config();
        // Only the copy passed to initialize carries the changed identifier.
        config.identifier = c.identifier;
        const auto initialized = component->initialize(app, config);
        ASSERT_FALSE(initialized) << c.identifier;
        EXPECT_EQ(initialized.error(), c.error);
    }
}

TEST(SingleInstanceComponent, WithoutAReachableBusTheApplicationRunsOn) {
    EnvironmentGuard env;
    env.set("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/bus");
    velum::AppHandle app = app_with_schemes();
    auto component = velum::single_instance::component({});
    // An unreachable bus is not an error; initialization succeeds.
    EXPECT_TRUE(component->initialize(app, app.config()));
}

} // namespace
