// Tests that start GTK; they are skipped without a display and run again under xvfb-run.
#include "app/window_builder.hpp"
#include "assembly/app_state.hpp"
#include "assembly/application.hpp"

#include <cstdio>
#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <thread>
#include <vector>

namespace {

// gtk_init_check fails without a display, so each test here is skipped rather than failed.
class OnDisplay : public testing::Test {
protected:
    void SetUp() override {
        if (!gtk_init_check(nullptr, nullptr)) {
            GTEST_SKIP() << "no display";
        }
    }
};

using ApplicationOnDisplay = OnDisplay;
using ApplicationOnDisplayDeathTest = OnDisplay;

// Only the identifier is set; every other context field keeps its default.
velum::Context test_context() {
    velum::Context context;
    context.config.identifier = "app.test.velum";
    return context;
}

struct Initialised {
    std::string name;
    // The components present when it was initialised, itself included.
    std::vector<std::string> present;
};

// A test component that logs, at initialisation, which components the core already holds. It fails
// with error_ when that string is not empty.
class Recording final : public velum::Component {
public:
    Recording(std::string name, std::vector<Initialised>* log, std::string error = {})
        : name_(std::move(name)), log_(log), error_(std::move(error)) {}

    std::string_view name() const noexcept override { return name_; }

    std::expected<void, std::string> initialize(velum::AppHandle& app,
                                                const velum::Config& config) override {
        std::vector<std::string> present;
        // Reading the core from the handle shows whether this component was added before its own
        // initialise call.
        for (const auto& component : app.core()->components) {
            present.emplace_back(component->name());
        }
        log_->push_back({name_, std::move(present)});
        // The config passed in must be the very object the handle returns, not a copy.
        EXPECT_EQ(&config, &app.config());
        if (!error_.empty()) {
            return std::unexpected(error_);
        }
        return {};
    }

    bool handle_command(velum::Invoke&) override { return false; }

private:
    std::string name_;
    std::vector<Initialised>* log_;
    std::string error_;
};

// Names of the components the application holds before any added one, in their order.
const std::vector<std::string> CORE = {"path",      "event", "window", "webview",          "app",
                                       "resources", "image", "menu",   "__VELUM_CHANNEL__"};

std::vector<std::string> with_core(std::vector<std::string> added) {
    std::vector<std::string> names = CORE;
    names.insert(names.end(), added.begin(), added.end());
    return names;
}

std::vector<std::string> component_names(velum::Application& app) {
    std::vector<std::string> names;
    for (const auto& component : app.handle().core()->components) {
        names.emplace_back(component->name());
    }
    return names;
}

// log[0].present holds single-instance but not deep-link, so each added component is appended and
// initialised before the next one is added.
TEST_F(ApplicationOnDisplay, InitialisesCoreComponentsThenAddedOnesEachWhenAdded) {
    std::vector<Initialised> log;
    velum::Builder builder;
    builder.component(std::make_unique<Recording>("single-instance", &log))
        .component(std::make_unique<Recording>("deep-link", &log));
    auto app = velum::Application::build(std::move(builder), test_context());
    ASSERT_TRUE(app);

    EXPECT_EQ(component_names(*app), with_core({"single-instance", "deep-link"}));
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[0].name, "single-instance");
    EXPECT_EQ(log[0].present, with_core({"single-instance"}));
    EXPECT_EQ(log[1].name, "deep-link");
    EXPECT_EQ(log[1].present, with_core({"single-instance", "deep-link"}));
}

// The core "event" leaves its place, and the replacement goes to the end, after __VELUM_CHANNEL__.
TEST_F(ApplicationOnDisplay, AnAddedComponentReplacesACoreOneOfTheSameName) {
    std::vector<Initialised> log;
    velum::Builder builder;
    builder.component(std::make_unique<Recording>("event", &log));
    auto app = velum::Application::build(std::move(builder), test_context());
    ASSERT_TRUE(app);
    EXPECT_EQ(component_names(*app),
              (std::vector<std::string>{"path", "window", "webview", "app", "resources", "image",
                                        "menu", "__VELUM_CHANNEL__", "event"}));
}

TEST_F(ApplicationOnDisplay, AFailingComponentFailsTheBuildAndStopsTheComponentsAfterIt) {
    std::vector<Initialised> log;
    velum::Builder builder;
    builder.component(std::make_unique<Recording>("single-instance", &log, "no bus"))
        .component(std::make_unique<Recording>("deep-link", &log));
    const auto app = velum::Application::build(std::move(builder), test_context());
    ASSERT_FALSE(app);
    EXPECT_EQ(app.error().kind, velum::BuildErrorKind::component_init);
    EXPECT_EQ(velum::describe(app.error()),
              "failed to initialise the component `single-instance`: no bus");
    // Only single-instance reached initialise; deep-link was never initialised after the failure.
    ASSERT_EQ(log.size(), 1u);
}

TEST_F(ApplicationOnDisplay, HandleClonesShareListenersThatRunOnTheEmittingThread) {
    auto app = velum::Application::build(velum::Builder(), test_context());
    ASSERT_TRUE(app);
    const velum::AppHandle clone = app->handle();
    std::thread::id ran_on;
    std::string payload;
    clone.listen("deep-link://new-url", [&](const velum::Event& event) {
        ran_on = std::this_thread::get_id();
        payload = event.payload;
    });
    std::thread::id emitter;
    std::thread([&, handle = app->handle()] {
        emitter = std::this_thread::get_id();
        ASSERT_TRUE(handle.emit("deep-link://new-url", nlohmann::json::array({"mirvex://x"})));
    }).join();
    EXPECT_EQ(ran_on, emitter);
    EXPECT_EQ(payload, "[\"mirvex://x\"]");
    // No window was built, so looking up "main" gives nothing.
    EXPECT_FALSE(app->handle().get_window("main"));
}

// Runs an application whose setup hook opens one window and then closes it; every step writes a
// line to standard error.
[[noreturn]] void run_and_close_the_window() {
    velum::Builder builder;
    // The setup hook opens one window named "only" on about:blank. An error from building it is
    // returned as text.
    builder.setup([](velum::Application& app) -> std::expected<void, std::string> {
        std::fputs("setup\n", stderr);
        auto url = velum::url::parse("about:blank");
        const auto window = velum::WindowBuilder(app.handle(), "only", *url).build();
        if (!window) {
            return std::unexpected(std::string(velum::describe(window.error())));
        }
        // Closing is posted rather than done here, so it runs from the loop once run has started.
        // The windows state is captured by value for use when the job runs.
        app.handle().post([windows = app.state().windows()] {
            std::fputs("closing\n", stderr);
            gtk_window_close(windows->find("only")->gtk_window());
        });
        return {};
    });
    auto app = velum::Application::build(std::move(builder), test_context());
    // Work posted before run is kept; it runs after setup and the ready event, as the expected
    // output shows.
    app->handle().post([] { std::fputs("posted before run\n", stderr); });
    // run does not return; closing the only window ends the process with code 0.
    std::move(*app).run([](velum::AppHandle&, velum::RunEvent event) {
        std::fputs(event == velum::RunEvent::ready ? "ready\n" : "exit\n", stderr);
    });
}

TEST_F(ApplicationOnDisplayDeathTest, SetupRunsFirstAndClosingTheLastWindowExitsWithZero) {
    testing::FLAGS_gtest_death_test_style = "threadsafe";
    // Lines between "closing" and "exit" are allowed, but the order of the named steps is fixed.
    EXPECT_EXIT(run_and_close_the_window(), testing::ExitedWithCode(0),
                "setup\nready\nposted before run\nclosing\n(.*\n)*exit\n$");
}

TEST_F(ApplicationOnDisplayDeathTest, ASetupHookErrorIsFatal) {
    testing::FLAGS_gtest_death_test_style = "threadsafe";
    const auto run = [] {
        velum::Builder builder;
        builder.setup([](velum::Application&) -> std::expected<void, std::string> {
            return std::unexpected(std::string("no scheme registration"));
        });
        auto app = velum::Application::build(std::move(builder), test_context());
        // The expected output is only the failure report, so once setup has failed the run
        // callback never prints "run event".
        std::move(*app).run(
            [](velum::AppHandle&, velum::RunEvent) { std::fputs("run event\n", stderr); });
    };
    EXPECT_EXIT(run(), testing::ExitedWithCode(101),
                "^thread 'main' failed at [^\n]*:\nfailed to set up the application: no scheme "
                "registration\n$");
}

} // namespace
