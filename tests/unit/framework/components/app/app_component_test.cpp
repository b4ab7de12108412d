// The app component's answers from the application context, without a display.
#include "app/handle.hpp"
#include "assembly/app_state.hpp"
#include "components/app/component.hpp"
#include "components/app/velum_version.hpp"
#include "support/command_call.hpp"

#include <cstdlib>
#include <gtest/gtest.h>

namespace {

using command_call::rejected;
using command_call::resolved;
using nlohmann::json;

// Each test gets a fresh AppState with a fixed identifier, name and version, and a component over
// its windows. Members are destroyed in reverse order, so component_ goes before state_.
class AppComponent : public testing::Test {
protected:
    void SetUp() override {
        velum::Context context;
        context.config.identifier = "app.test.velum";
        context.package_info.name = "mirvex";
        // value() throws if the text does not parse, which would fail SetUp.
        context.package_info.version = velum::parse_version("0.1.0").value();
        state_ = std::make_shared<velum::detail::AppState>(std::move(context), nullptr);
        velum::AppHandle app(state_->core());
        component_ = velum::app::component(state_->windows());
        // An ASSERT in SetUp keeps the test body from running when initialize fails.
        ASSERT_TRUE(component_->initialize(app, app.config()));
    }

    std::shared_ptr<velum::detail::AppState> state_;
    std::unique_ptr<velum::Component> component_;
};

TEST_F(AppComponent, AnswersFromThePackageInfoAndTheConfiguration) {
    EXPECT_EQ(resolved(*component_, "version"), "0.1.0");
    EXPECT_EQ(resolved(*component_, "name"), "mirvex");
    EXPECT_EQ(resolved(*component_, "identifier"), "app.test.velum");
    // The answer is the framework's own constant, not anything in the context.
    EXPECT_EQ(resolved(*component_, "velum_version"), velum::VELUM_VERSION);
    EXPECT_EQ(resolved(*component_, "supports_multiple_windows"), true);
}

TEST_F(AppComponent, TellsAnAppImageByItsVariable) {
    // The variable must be set and non-empty: unset and empty both answer null. It is unset again
    // at the end so other tests see no APPIMAGE, and the EXPECTs cannot return early before that.
    unsetenv("APPIMAGE");
    EXPECT_EQ(resolved(*component_, "bundle_type"), nullptr);
    setenv("APPIMAGE", "", 1);
    EXPECT_EQ(resolved(*component_, "bundle_type"), nullptr);
    setenv("APPIMAGE", "/home/u/mirvex.AppImage", 1);
    EXPECT_EQ(resolved(*component_, "bundle_type"), "appimage");
    unsetenv("APPIMAGE");
}

TEST_F(AppComponent, RegistersAndRemovesListenersPerWebView) {
    // 4294967295 is the top of the range the handler accepts, as the texts in the next test show.
    const json resumed{{"event", "resumed"}, {"handler", 4294967295U}};
    EXPECT_EQ(resolved(*component_, "register_listener", resumed), nullptr);
    // A removal from another web view fails and keeps the registration, so the removal from the
    // default web view that follows succeeds. A second removal then fails.
    EXPECT_EQ(rejected(*component_, "remove_listener", resumed, {.webview = "other"}),
              "no listener 4294967295 is registered for the app event `resumed`");
    EXPECT_EQ(resolved(*component_, "remove_listener", resumed), nullptr);
    EXPECT_EQ(rejected(*component_, "remove_listener", resumed),
              "no listener 4294967295 is registered for the app event `resumed`");
}

TEST_F(AppComponent, ReadsListenerArgumentsWithClearFailureTexts) {
    const std::vector<std::pair<json, std::string>> cases{
        {{{"handler", 1}},
         "invalid args `event` for command `register_listener`: command register_listener "
         "missing required key event"},
        {{{"event", "resumed"}},
         "invalid args `handler` for command `register_listener`: command register_listener "
         "missing required key handler"},
        {{{"event", "resumed"}, {"handler", 4294967296U}},
         "invalid args `handler` for command `register_listener`: invalid value: integer "
         "`4294967296`, expected an integer from 0 to 4294967295"},
        {{{"event", "resumed"}, {"handler", "7"}},
         "invalid args `handler` for command `register_listener`: invalid type: string \"7\", "
         "expected an integer from 0 to 4294967295"},
        {{{"event", json::array({"resumed"})}, {"handler", 7}},
         "invalid args `event` for command `register_listener`: invalid type: sequence, "
         "expected a string"},
    };
    for (const auto& [body, expected] : cases) {
        // The dumped body in the failure message tells which case failed. The cases cover a
        // missing key, a value one past the range, a string for a number and an array for a
        // string.
        EXPECT_EQ(rejected(*component_, "register_listener", body), expected) << body.dump();
    }
}

TEST_F(AppComponent, LeavesCommandsOutsideItsDefaultSetToTheCaller) {
    for (const auto* command : {"app_hide", "app_show", "set_app_theme", "default_window_icon",
                                "remove_data_store", "framework_version", ""}) {
        // These commands, and the empty name, come back with no value, meaning not handled, rather
        // than with a rejection.
        EXPECT_FALSE(command_call::call(*component_, command).has_value()) << command;
    }
}

} // namespace
