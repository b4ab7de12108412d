#pragma once
// Tells a test when a hand-over has reached the first instance: a monitor connection sees the
// bus route the call, and a Ping sent after that comes back only once the instance's connection
// has read what was routed to it before (its own worker answers Ping, in order, without the
// serving thread).
#include "app/glib_ptr.hpp"
#include "components/single_instance/instance_names.hpp"
#include "support/time_limit.hpp"

#include <chrono>
#include <condition_variable>
#include <gio/gio.h>
#include <memory>
#include <mutex>
#include <string>

namespace velum::single_instance::testing {

class CallWatch {
public:
    explicit CallWatch(const std::string& address)
        : address_(address), connection_(connect(address)) {
        if (!connection_) {
            return;
        }
        // The filter runs on the connection's worker thread, and may still run after it has
        // been removed: the connection owns the state and frees it once no run can follow.
        auto routed = std::make_unique<Routed>();
        routed_ = routed.get();
        filter_ = g_dbus_connection_add_filter(connection_.get(), &CallWatch::filter,
                                               routed.release(), &CallWatch::free_routed);
        const std::string rule = "type='method_call',interface='" +
                                 std::string(INSTANCE_INTERFACE) + "',member='" +
                                 std::string(EXECUTE_CALLBACK) + "'";
        const char* rules[] = {rule.c_str(), nullptr};
        const auto reply = take_ref(g_dbus_connection_call_sync(
            connection_.get(), "org.freedesktop.DBus", "/org/freedesktop/DBus",
            "org.freedesktop.DBus.Monitoring", "BecomeMonitor", g_variant_new("(^asu)", rules, 0U),
            nullptr, G_DBUS_CALL_FLAGS_NONE, -1, nullptr, nullptr));
        monitoring_ = reply != nullptr;
    }
    CallWatch(const CallWatch&) = delete;
    CallWatch& operator=(const CallWatch&) = delete;
    ~CallWatch() {
        if (connection_) {
            g_dbus_connection_remove_filter(connection_.get(), filter_);
            g_dbus_connection_close_sync(connection_.get(), nullptr, nullptr);
        }
    }

    bool monitoring() const { return monitoring_; }

    // True once a hand-over call has been routed and the instance's connection has read it.
    bool wait_until_read(const InstanceNames& names,
                         std::chrono::seconds limit = test_support::GENEROUS_LIMIT) {
        if (!monitoring_) {
            return false;
        }
        {
            std::unique_lock lock(routed_->mutex);
            if (!routed_->changed.wait_for(lock, limit, [this] { return routed_->calls > 0; })) {
                return false;
            }
        }
        const auto pinging = connect(address_);
        if (!pinging) {
            return false;
        }
        const auto pong = take_ref(g_dbus_connection_call_sync(
            pinging.get(), names.bus_name.c_str(), names.object_path.c_str(),
            "org.freedesktop.DBus.Peer", "Ping", nullptr, nullptr, G_DBUS_CALL_FLAGS_NONE,
            static_cast<int>(std::chrono::milliseconds(limit).count()), nullptr, nullptr));
        g_dbus_connection_close_sync(pinging.get(), nullptr, nullptr);
        return pong != nullptr;
    }

private:
    struct Routed {
        std::mutex mutex;
        std::condition_variable changed;
        int calls = 0;
    };

    static GObjectPtr<GDBusConnection> connect(const std::string& address) {
        const auto flags =
            static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                              G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION);
        return take_ref(g_dbus_connection_new_for_address_sync(address.c_str(), flags, nullptr,
                                                               nullptr, nullptr));
    }

    // Copies of other connections' calls are dropped here: left to the connection, they would
    // be answered, and the bus ends a monitor that sends anything.
    static GDBusMessage* filter(GDBusConnection*, GDBusMessage* message, gboolean incoming,
                                void* data) noexcept {
        if (!incoming ||
            g_dbus_message_get_message_type(message) != G_DBUS_MESSAGE_TYPE_METHOD_CALL) {
            return message;
        }
        const auto dropped = take_ref(message);
        auto& routed = *static_cast<Routed*>(data);
        {
            const std::lock_guard lock(routed.mutex);
            ++routed.calls;
        }
        routed.changed.notify_all();
        return nullptr;
    }

    static void free_routed(void* routed) noexcept { delete static_cast<Routed*>(routed); }

    std::string address_;
    Routed* routed_ = nullptr;
    GObjectPtr<GDBusConnection> connection_;
    unsigned filter_ = 0;
    bool monitoring_ = false;
};

} // namespace velum::single_instance::testing
