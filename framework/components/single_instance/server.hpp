#pragma once
// The first instance's side: a bus connection with its own main context that owns the instance
// bus name and serves "ExecuteCallback" on a dedicated thread, one call at a time. Calls that come
// before the application attends to them are held, in the order they came.
#include "app/glib_ptr.hpp"
#include "components/single_instance/single_instance.hpp"

#include <atomic>
#include <deque>
#include <expected>
#include <gio/gio.h>
#include <memory>
#include <mutex>
#include <optional>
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
    static std::shared_ptr<Server> connect(const std::string& address, InstanceNames names);

    Server(const Server&) = delete;
    Server& operator=(const Server&) = delete;
    ~Server();

    // Requests the bus name with DO_NOT_QUEUE only.
    Claim request_name();
    // Starts serving calls on the connection's own thread, which holds the server until it ends.
    std::expected<void, StartFailure> serve();
    // From any thread: the held calls, then every later one, run `rule` and then `callback` on
    // the serving thread.
    void attend(HandOverRule rule, SecondLaunchCallback callback);
    void shutdown() noexcept;

private:
    struct Handlers {
        HandOverRule rule;
        SecondLaunchCallback callback;
    };

    explicit Server(InstanceNames names);

    static void handle_method_call(GDBusConnection* connection, const char* sender,
                                   const char* object_path, const char* interface_name,
                                   const char* method_name, GVariant* parameters,
                                   GDBusMethodInvocation* invocation, void* self) noexcept;
    static gboolean start_attending(void* self) noexcept;
    void receive(GObjectPtr<GDBusMethodInvocation> invocation) noexcept;
    static void execute_callback(const Handlers& handlers,
                                 GObjectPtr<GDBusMethodInvocation> invocation) noexcept;
    void run() noexcept;

    InstanceNames names_;
    // Handed from attend to the serving thread.
    std::mutex attend_mutex_;
    std::optional<Handlers> pending_;
    // Serving thread only: the handlers once attended, the calls held until then.
    std::optional<Handlers> handlers_;
    std::deque<GObjectPtr<GDBusMethodInvocation>> held_;
    GMainContextPtr context_;
    GObjectPtr<GDBusConnection> connection_;
    unsigned registration_ = 0;
    bool owns_name_ = false;
    std::atomic<bool> shut_down_ = false;
    std::atomic<bool> stopping_ = false;
    std::thread thread_;
};

} // namespace velum::single_instance
