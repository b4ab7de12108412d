/*
 * Checks that the builder keeps added components in the order of adding, with a newer component of
 * the same name replacing the older one. It also checks that the default invoke handler refuses
 * every command and that a later handler replaces an earlier one.
 */
#include "assembly/builder.hpp"
#include "components/named_component.hpp"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

std::vector<std::string> names_after_adding(const std::vector<std::string>& added) {
    velum::Builder builder;
    for (const auto& name : added) {
        builder.component(velum::named_component(name));
    }
    std::vector<std::string> names;
    for (const auto& component : std::move(builder).into_parts().components) {
        names.emplace_back(component->name());
    }
    return names;
}

TEST(Builder, KeepsComponentsInOrderOfAddingAndReplacesByName) {
    struct Case {
        std::vector<std::string> added;
        std::vector<std::string> kept;
    };
    const std::vector<Case> cases = {
        {{}, {}},
        {{"single-instance", "deep-link"}, {"single-instance", "deep-link"}},
        {{"a", "b", "c"}, {"a", "b", "c"}},
        // The older one goes first, so the newer one takes the place at the end.
        {{"a", "b", "a"}, {"b", "a"}},
        {{"a", "a", "a"}, {"a"}},
        {{"a", "b", "c", "b", "a"}, {"c", "b", "a"}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(names_after_adding(c.added), c.kept);
    }
}

TEST(Builder, DefaultHandlerTakesNoCommandAndLaterSettingsReplaceEarlierOnes) {
    // A request for the command "anything" whose resolver does nothing; only the command name
    // matters to the handlers here.
    velum::Invoke request{"anything", nlohmann::json::object(), velum::Resolver([](auto) {}),
                          "main", "main"};
    EXPECT_FALSE(velum::Builder().into_parts().invoke_handler(request));

    velum::Builder builder;
    builder.invoke_handler([](velum::Invoke&) { return false; })
        .invoke_handler([](velum::Invoke& r) { return r.command == "anything"; });
    EXPECT_TRUE(std::move(builder).into_parts().invoke_handler(request));
}

} // namespace
