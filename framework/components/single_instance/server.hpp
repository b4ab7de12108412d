#pragma once
// The first instance's side: a bus connection with its own main context that owns the instance
// bus name and serves "ExecuteCallback" on a dedicated thread, one call at a time.
#include "app/glib_ptr.hpp"
#include "components/single_instance/single_instance.hpp"

#include <atomic>
#include <expected>
#include <gio/gio.h>
#include <memory>
#include <thread>

namespace velum::single_instance {

class Server : public std::enable_shared_from_this<Server> {
public:
    enum class Claim : std::uint8_t {
        granted, // this connection is the name's primary owner
        taken,   // another connection owns it
        refused, // the bus refused or failed the request
    };

    // Connects to the bus at address and registers the instance object; nothing when the bus
    // cannot be reached or the object not registered.
    static std::shared_ptr<Server> connect(const std::string& address, InstanceNames names,
                                           HandOverRule rule, SecondLaunchCallback callback);

    Server(const Server&) = delete;
    Server& operator=(const Server&) = delete;
    ~Server();

    // Requests the bus name with DO_NOT_QUEUE only.
    Claim request_name();
    // Starts serving calls on the connection's own thread, which holds the server until it ends.
    std::expected<void, StartFailure> serve();
    void shutdown() noexcept;

private:
    Server(InstanceNames names, HandOverRule rule, SecondLaunchCallback callback);

    static void handle_method_call(GDBusConnection* connection, const char* sender,
                                   const char* object_path, const char* interface_name,
                                   const char* method_name, GVariant* parameters,
                                   GDBusMethodInvocation* invocation, void* self) noexcept;
    void execute_callback(GVariant* parameters, GDBusMethodInvocation* invocation) noexcept;
    void run() noexcept;

    InstanceNames names_;
    HandOverRule rule_;
    SecondLaunchCallback callback_;
    GMainContextPtr context_;
    GObjectPtr<GDBusConnection> connection_;
    unsigned registration_ = 0;
    bool owns_name_ = false;
    std::atomic<bool> shut_down_ = false;
    std::atomic<bool> stopping_ = false;
    std::thread thread_;
};

} // namespace velum::single_instance
