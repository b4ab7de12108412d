/*
 * Serves the "app" commands from a table over one subject that is built when the component is
 * initialized. Most commands give fixed answers (name, version, identifier, bundle type); two of
 * them register and remove page handlers per web view. Registering watches the web view once,
 * through GLib signal handlers that each own a Watch holding the shared registrations weakly. A
 * committed page load drops the view's handlers. Destruction drops them too and lets the label be
 * watched again. Once the subject's registrations are gone, the signal handlers do nothing.
 */
#include "components/app/component.hpp"

#include "app/arguments.hpp"
#include "app/handle.hpp"
#include "components/app/listeners.hpp"
#include "components/app/velum_version.hpp"
#include "components/command_table.hpp"
#include "window/window_registry.hpp"

#include <array>
#include <glib.h>
#include <limits>
#include <set>

namespace velum::app {
namespace {

constexpr std::string_view NAME = "app";

// Shared with the signal handlers that end a web view's registrations.
struct Registrations {
    Listeners listeners;
    // Web views whose page loads and destruction are watched already.
    std::set<std::string, std::less<>> watched;
};

struct Subject {
    std::string name;
    std::string version;
    std::string identifier;
    std::weak_ptr<detail::WindowRegistry> windows;
    // The registrations are shared so that the signal handlers can hold them weakly while the
    // subject owns them.
    std::shared_ptr<Registrations> registrations = std::make_shared<Registrations>();
};

struct Watch {
    std::weak_ptr<Registrations> registrations;
    std::string label;
};

// This is the destroy notifier passed to g_signal_connect_data, so each Watch is freed when its
// own connection goes.
void free_watch(gpointer data, GClosure*) noexcept {
    delete static_cast<Watch*>(data);
}

// The page that registered the handlers is gone once another one is committed.
void on_load_changed(WebKitWebView*, WebKitLoadEvent event, gpointer data) noexcept {
    // Only a committed load drops the handlers; the other load events leave them.
    const auto& watch = *static_cast<const Watch*>(data);
    if (const auto registrations = watch.registrations.lock();
        registrations && event == WEBKIT_LOAD_COMMITTED) {
        registrations->listeners.forget(watch.label);
    }
}

void on_destroy(GtkWidget*, gpointer data) noexcept {
    const auto& watch = *static_cast<const Watch*>(data);
    if (const auto registrations = watch.registrations.lock()) {
        registrations->listeners.forget(watch.label);
        if (const auto found = registrations->watched.find(watch.label);
            found != registrations->watched.end()) {
            // Erasing the label lets a later view with the same label be watched afresh.
            registrations->watched.erase(found);
        }
    }
}

void watch_webview(Subject& subject, const std::string& label) {
    const auto windows = subject.windows.lock();
    auto* window = windows ? windows->find(label) : nullptr;
    // The set insert makes watching happen once per label, so a second registration from the same
    // view connects no more signals. A label with no window, or whose registry is gone, is not
    // watched, but the caller still adds its listener.
    if (window == nullptr || !subject.registrations->watched.insert(label).second) {
        return;
    }
    WebKitWebView* view = window->web_view();
    // Each connection gets its own Watch, so each destroy notifier frees exactly one.
    g_signal_connect_data(view, "load-changed", G_CALLBACK(on_load_changed),
                          new Watch{subject.registrations, label}, free_watch, GConnectFlags{});
    g_signal_connect_data(view, "destroy", G_CALLBACK(on_destroy),
                          new Watch{subject.registrations, label}, free_watch, GConnectFlags{});
}

InvokeResponse version(const Invoke&, Subject& subject) {
    return subject.version;
}

InvokeResponse name(const Invoke&, Subject& subject) {
    return subject.name;
}

InvokeResponse velum_version(const Invoke&, Subject&) {
    return VELUM_VERSION;
}

InvokeResponse identifier(const Invoke&, Subject& subject) {
    return subject.identifier;
}

InvokeResponse bundle_type(const Invoke&, Subject&) {
    // An empty APPIMAGE answers null, the same as an unset one.
    const char* appimage = g_getenv("APPIMAGE");
    if (appimage != nullptr && *appimage != '\0') {
        return APPIMAGE_BUNDLE;
    }
    return nullptr;
}

struct ListenerArguments {
    std::string event;
    CallbackId handler;
};

std::expected<ListenerArguments, std::string> listener_arguments(const Invoke& request) {
    auto event = arguments::string(request, "event");
    if (!event) {
        return std::unexpected(std::move(event.error()));
    }
    const auto handler =
        arguments::unsigned_integer(request, "handler", std::numeric_limits<CallbackId>::max());
    if (!handler) {
        return std::unexpected(handler.error());
    }
    return ListenerArguments{std::move(*event), static_cast<CallbackId>(*handler)};
}

InvokeResponse register_listener(const Invoke& request, Subject& subject) {
    const auto read = listener_arguments(request);
    if (!read) {
        return std::unexpected(read.error());
    }
    watch_webview(subject, request.webview_label);
    subject.registrations->listeners.add(request.webview_label, read->event, read->handler);
    return nullptr;
}

InvokeResponse remove_listener(const Invoke& request, Subject& subject) {
    const auto read = listener_arguments(request);
    if (!read) {
        return std::unexpected(read.error());
    }
    if (auto removed = subject.registrations->listeners.remove(request.webview_label, read->event,
                                                               read->handler);
        !removed) {
        return std::unexpected(std::move(removed.error()));
    }
    return nullptr;
}

InvokeResponse supports_multiple_windows(const Invoke&, Subject&) {
    return true;
}

constexpr std::array<CommandEntry<Subject>, 8> COMMANDS{{
    {"version", version},
    {"name", name},
    {"velum_version", velum_version},
    {"identifier", identifier},
    {"bundle_type", bundle_type},
    {"register_listener", register_listener},
    {"remove_listener", remove_listener},
    {"supports_multiple_windows", supports_multiple_windows},
}};

Subject subject_of(AppHandle& app, const Config& config,
                   std::weak_ptr<detail::WindowRegistry> windows) {
    Subject subject;
    subject.identifier = config.identifier;
    // Without a core, only the identifier is set. Name and version stay empty and no registry is
    // kept, so no web view is ever watched.
    if (app.core()) {
        const PackageInfo& package = app.context().package_info;
        subject.name = package.name;
        subject.version = package.version.text();
        subject.windows = std::move(windows);
    }
    return subject;
}

} // namespace

std::unique_ptr<Component> component(std::weak_ptr<detail::WindowRegistry> windows) {
    return table_component<Subject>(
        NAME, COMMANDS, [windows = std::move(windows)](AppHandle& app, const Config& config) {
            return subject_of(app, config, windows);
        });
}

} // namespace velum::app
