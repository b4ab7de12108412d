/*
 * Checks the permission catalogue that the build ships. The catalogue holds eleven manifests keyed
 * in byte order. Every non-core manifest pairs each command with one allow- and one deny-
 * permission and has a "default" set of allow- members. "core" holds no permissions; its default
 * set points at the nine core:* default sets. The `resolve` helper expands these references into
 * "plugin:<component>|<command>" names. The last test compares those names with the rows of the
 * command access table, tying the catalogue to the table.
 */
#include "context/access_table.hpp"
#include "context/build_settings.hpp"
#include "context/catalogue.hpp"

#include <algorithm>
#include <gtest/gtest.h>
#include <set>
#include <string>
#include <tuple>
#include <vector>

namespace {

class Catalogue : public testing::Test {
protected:
    // Looks up a manifest by key and records a failure that names the key when it is absent.
    const velum::Manifest& manifest(std::string_view key) const {
        const auto found = catalogue.find(key);
        EXPECT_NE(found, catalogue.end()) << key;
        return found->second;
    }

    // Built again for each test, because gtest constructs a fixture per test.
    const velum::Catalogue catalogue = mirvex::permission_catalogue();
};

TEST_F(Catalogue, HoldsElevenManifestsInByteOrderWithTwoPermissionsPerCommand) {
    // Each pair is a manifest key and its command count, which is half its permissions. The counts
    // sum to 167 commands, so 334 permissions.
    const std::vector<std::pair<std::string, std::size_t>> expected = {
        {"core", 0},          {"core:app", 15},    {"core:event", 4},     {"core:image", 5},
        {"core:menu", 22},    {"core:path", 8},    {"core:resources", 1}, {"core:tray", 12},
        {"core:webview", 18}, {"core:window", 78}, {"deep-link", 4},
    };
    std::vector<std::pair<std::string, std::size_t>> actual;
    std::size_t permissions = 0;
    for (const auto& [key, manifest] : catalogue) {
        // An odd count would mean some command lacks its allow/deny pair.
        EXPECT_EQ(manifest.permissions.size() % 2, 0u) << key;
        actual.emplace_back(key, manifest.permissions.size() / 2);
        permissions += manifest.permissions.size();
    }
    EXPECT_EQ(actual, expected);
    EXPECT_EQ(permissions, 334u);
}

TEST_F(Catalogue, EveryPermissionAllowsOrDeniesOneCommandAndHasNoOptionalFields) {
    std::size_t commands = 0;
    for (const auto& [key, manifest] : catalogue) {
        bool seen_deny = false;
        for (const auto& [identifier, permission] : manifest.permissions) {
            EXPECT_EQ(identifier, permission.identifier);
            // Identifiers use hyphens only. The underscores stay in the command names, which the
            // string check below rebuilds.
            EXPECT_EQ(identifier.find('_'), std::string::npos) << identifier;
            const bool allow = identifier.starts_with("allow-");
            ASSERT_TRUE(allow || identifier.starts_with("deny-")) << identifier;
            // In byte order every allow- permission comes before every deny- permission.
            EXPECT_FALSE(allow && seen_deny) << identifier;
            seen_deny = seen_deny || !allow;

            const auto& granted = allow ? permission.allowed_commands : permission.denied_commands;
            const auto& other = allow ? permission.denied_commands : permission.allowed_commands;
            ASSERT_EQ(granted.size(), 1u) << identifier;
            EXPECT_TRUE(other.empty()) << identifier;
            std::string hyphenated = granted.front();
            std::ranges::replace(hyphenated, '_', '-');
            // Example: the command "velum_version" must appear under the identifier
            // "allow-velum-version".
            EXPECT_EQ(identifier, (allow ? "allow-" : "deny-") + hyphenated);
            // Commands may use only lowercase letters and underscores, so the hyphen-to-underscore
            // mapping cannot be ambiguous.
            EXPECT_EQ(granted.front().find_first_not_of("abcdefghijklmnopqrstuvwxyz_"),
                      std::string::npos);
            commands += allow ? 1 : 0;

            EXPECT_FALSE(permission.description) << identifier;
            EXPECT_FALSE(permission.allowed_scopes) << identifier;
            EXPECT_FALSE(permission.denied_scopes) << identifier;
            EXPECT_FALSE(permission.platforms) << identifier;
            EXPECT_FALSE(permission.version) << identifier;
        }
        EXPECT_TRUE(manifest.permission_sets.empty()) << key;
        EXPECT_FALSE(manifest.global_scope_schema) << key;
    }
    // One allow permission per command: 167, the same total as the per-manifest counts in the
    // first test.
    EXPECT_EQ(commands, 167u);
}

TEST_F(Catalogue, CommandsKeepTheirUnderscores) {
    // Each row is a manifest key, a permission identifier, and the exact command it must allow,
    // underscores included.
    const std::vector<std::tuple<std::string, std::string, std::string>> cases = {
        {"core:app", "allow-identifier", "identifier"},
        {"core:app", "allow-velum-version", "velum_version"},
        {"core:menu", "allow-set-as-windows-menu-for-nsapp", "set_as_windows_menu_for_nsapp"},
        {"core:window", "allow-set-visible-on-all-workspaces", "set_visible_on_all_workspaces"},
        {"deep-link", "allow-get-current", "get_current"},
    };
    for (const auto& [key, identifier, command] : cases) {
        const auto& permissions = manifest(key).permissions;
        const auto found = permissions.find(identifier);
        ASSERT_NE(found, permissions.end()) << identifier;
        EXPECT_EQ(found->second.allowed_commands, std::vector<std::string>{command});
    }
    // Checks the deny side of one pair: the command sits in denied_commands only.
    const auto& deny = manifest("core:tray").permissions.at("deny-set-show-menu-on-left-click");
    EXPECT_EQ(deny.denied_commands, std::vector<std::string>{"set_show_menu_on_left_click"});
    EXPECT_TRUE(deny.allowed_commands.empty());
}

TEST_F(Catalogue, DefaultSetsAreNamedDefaultWithAnEmptyDescriptionAndAllowMembers) {
    for (const auto& [key, manifest] : catalogue) {
        // Every manifest, "core" included, must carry a default set, since `resolve` reads it
        // without checking.
        ASSERT_TRUE(manifest.default_set) << key;
        const velum::PermissionSet& set = *manifest.default_set;
        EXPECT_EQ(set.identifier, "default");
        EXPECT_EQ(set.description, "");
        EXPECT_FALSE(set.members.empty()) << key;
        if (key == "core") {
            // The members of "core" are references to other manifests, not its own permissions;
            // the next test covers them.
            continue;
        }
        for (const std::string& member : set.members) {
            EXPECT_TRUE(member.starts_with("allow-")) << key << " " << member;
            EXPECT_TRUE(manifest.permissions.contains(member)) << key << " " << member;
        }
    }
    // Members keep their declared order, not byte order; "allow-version" comes before
    // "allow-name".
    EXPECT_EQ(manifest("core:app").default_set->members,
              (std::vector<std::string>{"allow-version", "allow-name", "allow-velum-version",
                                        "allow-identifier", "allow-bundle-type",
                                        "allow-register-listener", "allow-remove-listener",
                                        "allow-supports-multiple-windows"}));
    EXPECT_EQ(manifest("core:webview").default_set->members,
              (std::vector<std::string>{"allow-get-all-webviews", "allow-webview-position",
                                        "allow-webview-size", "allow-internal-toggle-devtools"}));
    EXPECT_EQ(manifest("core:window").default_set->members.front(), "allow-get-all-windows");
    EXPECT_EQ(manifest("core:window").default_set->members.back(),
              "allow-internal-toggle-maximize");
}

TEST_F(Catalogue, CoreGathersTheNineCoreDefaultSets) {
    const velum::Manifest& core = manifest("core");
    EXPECT_TRUE(core.permissions.empty());
    EXPECT_EQ(core.default_set->members,
              (std::vector<std::string>{
                  "core:path:default", "core:event:default", "core:window:default",
                  "core:webview:default", "core:app:default", "core:image:default",
                  "core:resources:default", "core:menu:default", "core:tray:default"}));
    for (const std::string& reference : core.default_set->members) {
        // rfind splits at the last colon, so "core:path:default" gives the target "core:path" and
        // the suffix "default".
        const std::size_t colon = reference.rfind(':');
        EXPECT_EQ(reference.substr(colon + 1), "default");
        const auto target = catalogue.find(reference.substr(0, colon));
        ASSERT_NE(target, catalogue.end()) << reference;
        EXPECT_TRUE(target->second.default_set) << reference;
    }
}

// Resolves a permission reference the way the table was resolved when it was written: a bare
// identifier names a permission of `key`, "<manifest>:default" that manifest's default set.
void resolve(const velum::Catalogue& catalogue, std::string_view key, std::string_view reference,
             std::set<std::string>& allowed, std::set<std::string>& denied) {
    // The last colon separates a reference's target manifest from "default". With no colon, the
    // reference is a bare identifier in `key`. Expanding a default set recurses with the target as
    // the new key, so the members of "core:app:default" are looked up in "core:app". For a bare
    // identifier, the component name is the key without a leading "core:". For example,
    // "allow-velum-version" under "core:app" becomes "plugin:app|velum_version", while "deep-link"
    // stays whole.
    const std::size_t colon = reference.rfind(':');
    if (colon != std::string_view::npos) {
        const std::string_view target = reference.substr(0, colon);
        ASSERT_EQ(reference.substr(colon + 1), "default") << reference;
        for (const std::string& member : catalogue.find(target)->second.default_set->members) {
            resolve(catalogue, target, member, allowed, denied);
        }
        return;
    }
    const velum::Manifest& manifest = catalogue.find(key)->second;
    const velum::Permission& permission = manifest.permissions.find(reference)->second;
    const std::string component(key.starts_with("core:") ? key.substr(5) : key);
    for (const std::string& command : permission.allowed_commands) {
        allowed.insert("plugin:" + component + "|" + command);
    }
    for (const std::string& command : permission.denied_commands) {
        denied.insert("plugin:" + component + "|" + command);
    }
}

// Resolving both default sets gives 93 allowed commands and no denied ones. These are exactly the
// table rows once "open_external" is removed, because that page command has no manifest.
TEST_F(Catalogue, DefaultSetsOfCoreAndDeepLinkNameExactlyTheTablesComponentRows) {
    std::set<std::string> allowed;
    std::set<std::string> denied;
    resolve(catalogue, "core", "core:default", allowed, denied);
    resolve(catalogue, "deep-link", "deep-link:default", allowed, denied);
    EXPECT_EQ(allowed.size(), 93u);
    EXPECT_TRUE(denied.empty());

    const auto table = mirvex::command_access_table(mirvex::APP_HOST);
    ASSERT_TRUE(table);
    std::set<std::string> rows;
    for (const auto& [name, entries] : *table) {
        // "open_external" is a page command, not a component command, so no default set can
        // produce it.
        if (name != "open_external") {
            rows.insert(name);
        }
    }
    EXPECT_EQ(allowed, rows);
}

} // namespace
