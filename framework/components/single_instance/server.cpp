#include "components/single_instance/server.hpp"

#include <system_error>
#include <vector>

namespace velum::single_instance {
namespace {

constexpr const char* BUS_DAEMON_NAME = "org.freedesktop.DBus";
constexpr const char* BUS_DAEMON_PATH = "/org/freedesktop/DBus";
constexpr const char* BUS_DAEMON_INTERFACE = "org.freedesktop.DBus";
constexpr guint32 NAME_FLAG_DO_NOT_QUEUE = 0x4;
constexpr guint32 NAME_REPLY_PRIMARY_OWNER = 1;
constexpr guint32 NAME_REPLY_EXISTS = 3;
constexpr guint32 NAME_REPLY_ALREADY_OWNER = 4;
// Releasing the name at exit must not hold the exit up for long when the bus does not answer.
constexpr int RELEASE_TIMEOUT_MS = 2000;
constexpr const char* CALLBACK_FAILED_ERROR = "org.freedesktop.DBus.Error.Failed";
constexpr const char* CALLBACK_FAILED_MESSAGE = "the second-launch callback failed";

using NodeInfoPtr = std::unique_ptr<GDBusNodeInfo, FreeWith<g_dbus_node_info_unref>>;

std::string introspection_xml() {
    return "<node>"
           "<interface name=\"" +
           std::string(INSTANCE_INTERFACE) +
           "\">"
           "<method name=\"" +
           std::string(EXECUTE_CALLBACK) +
           "\">"
           "<arg name=\"argv\" type=\"as\" direction=\"in\"/>"
           "<arg name=\"cwd\" type=\"s\" direction=\"in\"/>"
           "</method>"
           "</interface>"
           "</node>";
}

// Makes a context the thread-default one for the scope, so that the connection made and the
// object registered meanwhile deliver their callbacks to it.
class ThreadDefaultContext {
public:
    explicit ThreadDefaultContext(GMainContext* context) : context_(context) {
        g_main_context_push_thread_default(context_);
    }
    ThreadDefaultContext(const ThreadDefaultContext&) = delete;
    ThreadDefaultContext& operator=(const ThreadDefaultContext&) = delete;
    ~ThreadDefaultContext() { g_main_context_pop_thread_default(context_); }

private:
    GMainContext* context_;
};

std::vector<std::string> string_list(GVariant* strings) {
    std::vector<std::string> list;
    list.reserve(g_variant_n_children(strings));
    GVariantIter iter;
    g_variant_iter_init(&iter, strings);
    const char* text = nullptr;
    while (g_variant_iter_next(&iter, "&s", &text)) {
        list.emplace_back(text);
    }
    return list;
}

} // namespace

Server::Server(InstanceNames names)
    : names_(std::move(names)), context_(take_ref(g_main_context_new())) {}

std::shared_ptr<Server> Server::connect(const std::string& address, InstanceNames names) {
    std::shared_ptr<Server> server(new Server(std::move(names)));
    const ThreadDefaultContext on_server_context(server->context_.get());
    const auto flags =
        static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                          G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION);
    server->connection_ = take_ref(
        g_dbus_connection_new_for_address_sync(address.c_str(), flags, nullptr, nullptr, nullptr));
    if (!server->connection_) {
        return nullptr;
    }
    const NodeInfoPtr node(g_dbus_node_info_new_for_xml(introspection_xml().c_str(), nullptr));
    static const GDBusInterfaceVTable vtable{&Server::handle_method_call, nullptr, nullptr, {}};
    // GDBus answers the Peer, Introspectable and Properties interfaces for registered objects
    // and checks each call's arguments against node's signature before dispatching it.
    server->registration_ = g_dbus_connection_register_object(
        server->connection_.get(), server->names_.object_path.c_str(), node->interfaces[0], &vtable,
        server.get(), nullptr, nullptr);
    if (server->registration_ == 0) {
        return nullptr;
    }
    return server;
}

Server::~Server() {
    shutdown();
}

Server::Claim Server::request_name() {
    GError* raw_error = nullptr;
    const auto reply = take_ref(g_dbus_connection_call_sync(
        connection_.get(), BUS_DAEMON_NAME, BUS_DAEMON_PATH, BUS_DAEMON_INTERFACE, "RequestName",
        g_variant_new("(su)", names_.bus_name.c_str(), NAME_FLAG_DO_NOT_QUEUE),
        G_VARIANT_TYPE("(u)"), G_DBUS_CALL_FLAGS_NONE, -1, nullptr, &raw_error));
    const auto error = take_ref(raw_error);
    if (!reply) {
        return Claim::refused;
    }
    guint32 code = 0;
    g_variant_get(reply.get(), "(u)", &code);
    if (code == NAME_REPLY_PRIMARY_OWNER || code == NAME_REPLY_ALREADY_OWNER) {
        owns_name_ = true;
        return Claim::granted;
    }
    return code == NAME_REPLY_EXISTS ? Claim::taken : Claim::refused;
}

std::expected<void, StartFailure> Server::serve() {
    try {
        thread_ = std::thread([self = shared_from_this()] { self->run(); });
    } catch (const std::system_error& error) {
        return std::unexpected(
            StartFailure{StartError::no_thread,
                         std::string("cannot start the single-instance thread: ") + error.what()});
    }
    return {};
}

void Server::attend(HandOverRule rule, SecondLaunchCallback callback) {
    {
        const std::lock_guard lock(attend_mutex_);
        pending_ = Handlers{std::move(rule), std::move(callback)};
    }
    // Only the serving thread runs this context, and it holds the server while it does.
    const GSourcePtr source(g_idle_source_new());
    g_source_set_callback(source.get(), &Server::start_attending, this, nullptr);
    g_source_attach(source.get(), context_.get());
}

gboolean Server::start_attending(void* data) noexcept {
    auto& self = *static_cast<Server*>(data);
    {
        const std::lock_guard lock(self.attend_mutex_);
        // A later attend's handlers were taken by the source of an earlier one.
        if (self.pending_) {
            self.handlers_ = std::move(self.pending_);
            self.pending_.reset();
        }
    }
    while (self.handlers_ && !self.held_.empty()) {
        auto invocation = std::move(self.held_.front());
        self.held_.pop_front();
        execute_callback(*self.handlers_, std::move(invocation));
    }
    return G_SOURCE_REMOVE;
}

// A flag and a wake-up rather than a GMainLoop: a quit that comes before the loop has started
// would be lost, and shutdown can follow serve at once.
void Server::run() noexcept {
    const ThreadDefaultContext on_server_context(context_.get());
    while (!stopping_) {
        g_main_context_iteration(context_.get(), TRUE);
    }
}

void Server::shutdown() noexcept {
    if (shut_down_.exchange(true) || !connection_) {
        return;
    }
    if (owns_name_) {
        const auto ignored_reply = take_ref(g_dbus_connection_call_sync(
            connection_.get(), BUS_DAEMON_NAME, BUS_DAEMON_PATH, BUS_DAEMON_INTERFACE,
            "ReleaseName", g_variant_new("(s)", names_.bus_name.c_str()), nullptr,
            G_DBUS_CALL_FLAGS_NONE, RELEASE_TIMEOUT_MS, nullptr, nullptr));
    }
    stopping_ = true;
    g_main_context_wakeup(context_.get());
    if (thread_.joinable()) {
        // Called from a callback on the serving thread (an exit from there), the thread cannot
        // wait for itself: it ends after that callback and lets go of the server then.
        if (thread_.get_id() == std::this_thread::get_id()) {
            thread_.detach();
        } else {
            thread_.join();
        }
    }
    if (registration_ != 0) {
        g_dbus_connection_unregister_object(connection_.get(), registration_);
    }
    // Closing tells callers still waiting in the queue that no answer will come.
    g_dbus_connection_close_sync(connection_.get(), nullptr, nullptr);
}

void Server::handle_method_call(GDBusConnection*, const char*, const char*, const char*,
                                const char*, GVariant*, GDBusMethodInvocation* invocation,
                                void* self) noexcept {
    static_cast<Server*>(self)->receive(take_ref(invocation));
}

void Server::receive(GObjectPtr<GDBusMethodInvocation> invocation) noexcept {
    if (!handlers_) {
        held_.push_back(std::move(invocation));
        return;
    }
    execute_callback(*handlers_, std::move(invocation));
}

// Either reply takes the invocation over.
void Server::execute_callback(const Handlers& handlers,
                              GObjectPtr<GDBusMethodInvocation> invocation) noexcept {
    try {
        GVariant* parameters = g_dbus_method_invocation_get_parameters(invocation.get());
        const auto strings = take_ref(g_variant_get_child_value(parameters, 0));
        const char* cwd = nullptr;
        g_variant_get_child(parameters, 1, "&s", &cwd);
        auto argv = string_list(strings.get());
        if (handlers.rule) {
            handlers.rule(argv);
        }
        if (handlers.callback) {
            handlers.callback(std::move(argv), cwd);
        }
    } catch (...) {
        g_dbus_method_invocation_return_dbus_error(invocation.release(), CALLBACK_FAILED_ERROR,
                                                   CALLBACK_FAILED_MESSAGE);
        return;
    }
    g_dbus_method_invocation_return_value(invocation.release(), nullptr);
}

} // namespace velum::single_instance
