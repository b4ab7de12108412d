/*
 * call builds an Invoke whose resolver stores the answer and counts how often it runs, passes it
 * to handle_command, and checks the count right after, so a command passes only if it answers
 * before handle_command returns. resolved and rejected build on call: each expects one kind of
 * outcome, reports any other as a test failure, and still returns a value the test can go on with.
 */
#pragma once
// Hands a component one page command the way the bridge does and gives back its answer; shared
// by the tests of the components' commands.
#include "app/component.hpp"
#include "app/invoke.hpp"

#include <gtest/gtest.h>
#include <optional>
#include <string>

namespace command_call {

// The window and web view labels the request claims to come from; both are main unless a test
// names others.
struct From {
    std::string window = "main";
    std::string webview = "main";
};

// nullopt when the component did not take the command.
inline std::optional<velum::InvokeResponse> call(velum::Component& component, std::string command,
                                                 velum::InvokeBody body = nlohmann::json::object(),
                                                 const From& from = {}) {
    std::optional<velum::InvokeResponse> answer;
    // Counted apart from answer, since a second answer would just overwrite it and go unnoticed.
    int answers = 0;
    velum::Invoke request{std::move(command), std::move(body),
                          velum::Resolver([&](velum::InvokeResponse response) {
                              answer = std::move(response);
                              ++answers;
                          }),
                          from.window, from.webview};
    if (!component.handle_command(request)) {
        EXPECT_EQ(answers, 0) << "answered a command it did not take";
        return std::nullopt;
    }
    EXPECT_EQ(answers, 1) << "taken but not answered";
    return answer;
}

inline nlohmann::json resolved(velum::Component& component, const std::string& command,
                               velum::InvokeBody body = nlohmann::json::object(),
                               const From& from = {}) {
    const auto answer = call(component, command, std::move(body), from);
    // A missing answer fails, and so does an answer that tests false, which carries an error; the
    // discarded JSON returned then compares unequal to any expected value.
    if (!answer || !*answer) {
        ADD_FAILURE() << command << ": " << (answer ? answer->error() : "not handled");
        return nlohmann::json::value_t::discarded;
    }
    return **answer;
}

// Gives the error text of a rejected command, or an empty string when the command was not handled
// or was resolved instead.
inline std::string rejected(velum::Component& component, const std::string& command,
                            velum::InvokeBody body = nlohmann::json::object(),
                            const From& from = {}) {
    const auto answer = call(component, command, std::move(body), from);
    if (!answer || *answer) {
        ADD_FAILURE() << command << ": "
                      << (answer ? "resolved with " + (*answer)->dump() : "not handled");
        return {};
    }
    return answer->error();
}

} // namespace command_call
