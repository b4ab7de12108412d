#include "ipc/bridge_gtk.hpp"

#include "app/glib_ptr.hpp"
#include "ipc/acl_state.hpp"
#include "ipc/bridge.hpp"
#include "js/page_scripts.hpp"
#include "scheme/uri_scheme_gtk.hpp"
#include "url/percent_encoding.hpp"

#include <deque>
#include <functional>
#include <gio/gio.h>
#include <libsoup/soup.h>

namespace velum::detail {
namespace {

constexpr const char* LABEL_KEY = "velum-bridge-label";
constexpr const char* UNANSWERED_KEY = "velum-bridge-unanswered";
constexpr const char* SCHEME = "ipc";
constexpr std::string_view JSON_TYPE = "application/json";
constexpr std::string_view TEXT_TYPE = "text/plain; charset=utf-8";
// The script world of the bridge's half that holds the invoke key; page code never runs in it.
constexpr const char* BRIDGE_WORLD = "velum-bridge";
// The answer to a request that reaches the bridge from a web view it does not know, or after the
// application has gone.
constexpr std::string_view UNAVAILABLE_TEXT = "the page-request bridge is not available";
constexpr std::uint16_t FAILURE_STATUS = 400;
// The headers that a page may send, as the answers tell it.
const std::string ALLOWED_HEADERS =
    std::string(scheme::CONTENT_TYPE_HEADER) + ", " + std::string(INVOKE_KEY_HEADER);
const std::string INVOKE_KEY_HEADER_NAME(INVOKE_KEY_HEADER);

using WeakHost = std::weak_ptr<const BridgeHost>;

struct ReplyUnref {
    void operator()(WebKitScriptMessageReply* reply) const noexcept {
        webkit_script_message_reply_unref(reply);
    }
};
using ReplyPtr = std::unique_ptr<WebKitScriptMessageReply, ReplyUnref>;

// Requests dropped for a wrong key get no answer; each is held with its web view, so that it
// neither settles at once nor outlives the web view. Only a forger sends them, so a flood must not
// grow the process: past the bound the oldest held one is ended with an error.
constexpr std::size_t UNANSWERED_BOUND = 64;
constexpr const char* DROPPED_TEXT = "the page request was dropped";

// Ends a held request with an error; dropping it unended leaves the request to its web view.
using EndWithError = std::function<void()>;
using Unanswered = std::deque<EndWithError>;

void free_unanswered(gpointer list) noexcept {
    delete static_cast<Unanswered*>(list);
}

void hold_unanswered(WebKitWebView* web_view, EndWithError end) {
    auto* list = static_cast<Unanswered*>(g_object_get_data(G_OBJECT(web_view), UNANSWERED_KEY));
    if (list == nullptr) {
        list = new Unanswered;
        g_object_set_data_full(G_OBJECT(web_view), UNANSWERED_KEY, list, free_unanswered);
    }
    list->push_back(std::move(end));
    if (list->size() > UNANSWERED_BOUND) {
        const EndWithError oldest = std::move(list->front());
        list->pop_front();
        oldest();
    }
}

const std::string* label_of(WebKitWebView* web_view) {
    if (web_view == nullptr) {
        return nullptr;
    }
    return static_cast<const std::string*>(g_object_get_data(G_OBJECT(web_view), LABEL_KEY));
}

url::Url url_or_blank(const char* text) {
    if (text != nullptr) {
        if (auto parsed = url::parse(text)) {
            return std::move(*parsed);
        }
    }
    return *url::parse("about:blank");
}

std::string json_string(std::string_view text) {
    return nlohmann::json(std::string(text)).dump();
}

void replace_all(std::string& text, std::string_view placeholder, std::string_view value) {
    for (auto at = text.find(placeholder); at != std::string::npos;
         at = text.find(placeholder, at + value.size())) {
        text.replace(at, placeholder.size(), value);
    }
}

std::string header(SoupMessageHeaders* headers, const char* name) {
    const char* value = headers != nullptr ? soup_message_headers_get_one(headers, name) : nullptr;
    return value != nullptr ? value : "";
}

std::vector<std::uint8_t> read_body(WebKitURISchemeRequest* request) {
    std::vector<std::uint8_t> body;
    GInputStream* raw = webkit_uri_scheme_request_get_http_body(request);
    if (raw == nullptr) {
        return body;
    }
    const auto stream = take_ref(raw);
    std::uint8_t chunk[16384];
    for (;;) {
        const gssize got = g_input_stream_read(stream.get(), chunk, sizeof chunk, nullptr, nullptr);
        if (got <= 0) {
            break;
        }
        body.insert(body.end(), chunk, chunk + got);
    }
    return body;
}

// Every answer lets the requesting page read it and tells which method and headers a page may
// send; the preflight answer alone has no body, and so no content type.
scheme::Response page_answer(std::uint16_t status, std::string_view content_type, std::string body,
                             const std::string& origin) {
    scheme::Response response{status, {}, scheme::bytes_of(std::move(body))};
    if (!origin.empty()) {
        response.headers.emplace_back(scheme::ALLOW_ORIGIN_HEADER, origin);
    }
    response.headers.emplace_back("Access-Control-Allow-Methods", "POST");
    response.headers.emplace_back("Access-Control-Allow-Headers", ALLOWED_HEADERS);
    if (!content_type.empty()) {
        response.headers.emplace_back(scheme::CONTENT_TYPE_HEADER, content_type);
    }
    return response;
}

std::expected<InvokeBody, std::string> json_body(std::string_view text) {
    try {
        return nlohmann::json::parse(text);
    } catch (const nlohmann::json::exception& error) {
        return std::unexpected(std::string(error.what()));
    }
}

std::expected<InvokeBody, std::string> body_of(std::vector<std::uint8_t> bytes,
                                               std::string_view content_type) {
    if (!content_type.starts_with(JSON_TYPE)) {
        return bytes;
    }
    return json_body(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

void answer_on_scheme(const scheme::Request& request, const std::string& origin,
                      InvokeResponse response) {
    if (response) {
        request.respond(page_answer(200, JSON_TYPE, response->dump(), origin));
    } else {
        request.respond(
            page_answer(FAILURE_STATUS, TEXT_TYPE, std::move(response.error()), origin));
    }
}

void handle_scheme_request(const scheme::Request& request, const std::string& origin,
                           const WeakHost& weak) {
    SoupMessageHeaders* headers = webkit_uri_scheme_request_get_http_headers(request.get());
    const char* method = webkit_uri_scheme_request_get_http_method(request.get());
    if (method != nullptr && std::string_view(method) == "OPTIONS") {
        request.respond(page_answer(204, {}, {}, origin));
        return;
    }
    WebKitWebView* web_view = webkit_uri_scheme_request_get_web_view(request.get());
    const auto host = weak.lock();
    const std::string* label = label_of(web_view);
    if (!host || label == nullptr) {
        answer_on_scheme(request, origin, std::unexpected(std::string(UNAVAILABLE_TEXT)));
        return;
    }
    const char* path = webkit_uri_scheme_request_get_path(request.get());
    std::string_view command = path != nullptr ? path : "";
    if (command.starts_with('/')) {
        command.remove_prefix(1);
    }
    BridgeRequest page_request{
        url::percent_decode(command),
        body_of(read_body(request.get()), header(headers, "Content-Type")),
        header(headers, INVOKE_KEY_HEADER_NAME.c_str()),
        url_or_blank(origin.empty() ? webkit_web_view_get_uri(web_view) : origin.c_str()),
        *label,
        *label,
    };
    const bool answered =
        handle_page_request(host->bridge_targets(), std::move(page_request),
                            [request, origin](InvokeResponse response) {
                                answer_on_scheme(request, origin, std::move(response));
                            });
    if (!answered) {
        hold_unanswered(web_view, [request] { request.fail(DROPPED_TEXT); });
    }
}

void on_scheme_request(const scheme::Request& request, const WeakHost& weak) {
    const std::string origin =
        header(webkit_uri_scheme_request_get_http_headers(request.get()), "Origin");
    try {
        handle_scheme_request(request, origin, weak);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "velum: a page request failed: %s\n", error.what());
        answer_on_scheme(request, origin, std::unexpected(std::string(error.what())));
    }
}

struct MessageWatch {
    WeakHost host;
    std::string label;
};

void free_watch(gpointer data, GClosure*) noexcept {
    delete static_cast<MessageWatch*>(data);
}

// The outcome as the JSON text of an object of "ok" and "value" or "error", its members in the
// order of their names, without building that object around the value.
std::string outcome_text(const InvokeResponse& response) {
    if (response) {
        return R"({"ok":true,"value":)" + response->dump() + "}";
    }
    return R"({"error":)" + nlohmann::json(response.error()).dump() + R"(,"ok":false})";
}

// The reply is the outcome as JSON text, which the bridge's script hands on to the page as it is.
void reply_with(WebKitScriptMessageReply* reply, JSCContext* context,
                const InvokeResponse& response) {
    const auto value = take_ref(jsc_value_new_string(context, outcome_text(response).c_str()));
    webkit_script_message_reply_return_value(reply, value.get());
}

// The arguments travel as their JSON text, read only after the key and the access check.
std::expected<InvokeBody, std::string> message_body(const nlohmann::json& message) {
    if (const auto bytes = message.find("bytes"); bytes != message.end()) {
        return bytes->get<std::vector<std::uint8_t>>();
    }
    const auto args = message.find("args");
    if (args == message.end() || !args->is_string()) {
        return nlohmann::json::object();
    }
    return json_body(args->get_ref<const std::string&>());
}

BridgeRequest message_request(const nlohmann::json& message, WebKitWebView* web_view,
                              const std::string& label) {
    return {message.value("cmd", std::string()),
            message_body(message),
            message.value("key", std::string()),
            url_or_blank(web_view ? webkit_web_view_get_uri(web_view) : nullptr),
            label,
            label};
}

// The with-reply signal hands the message as a JSCValue, unlike the plain one.
gboolean on_script_message(WebKitUserContentManager*, JSCValue* value,
                           WebKitScriptMessageReply* reply, gpointer data) noexcept {
    const auto& watch = *static_cast<const MessageWatch*>(data);
    const std::shared_ptr<JSCContext> context(make_ref(jsc_value_get_context(value)).release(),
                                              GObjectUnref{});
    const std::shared_ptr<WebKitScriptMessageReply> kept(webkit_script_message_reply_ref(reply),
                                                         ReplyUnref{});
    try {
        const auto host = watch.host.lock();
        WebKitWebView* web_view = host ? host->web_view(watch.label) : nullptr;
        if (web_view == nullptr) {
            reply_with(kept.get(), context.get(), std::unexpected(std::string(UNAVAILABLE_TEXT)));
            return TRUE;
        }
        const GCharPtr text(jsc_value_to_string(value));
        const auto message = nlohmann::json::parse(text.get());
        const bool answered = handle_page_request(
            host->bridge_targets(), message_request(message, web_view, watch.label),
            [kept, context](InvokeResponse response) {
                reply_with(kept.get(), context.get(), response);
            });
        if (!answered) {
            hold_unanswered(web_view, [kept] {
                webkit_script_message_reply_return_error_message(kept.get(), DROPPED_TEXT);
            });
        }
    } catch (const std::exception& error) {
        std::fprintf(stderr, "velum: a page request failed: %s\n", error.what());
    }
    return TRUE;
}

void delete_label(gpointer label) noexcept {
    delete static_cast<std::string*>(label);
}

} // namespace

void register_page_request_scheme(WebKitWebContext* context, std::weak_ptr<const BridgeHost> host) {
    scheme::register_scheme(context, SCHEME,
                            [weak = std::move(host)](const scheme::Request& request) {
                                on_scheme_request(request, weak);
                            });
}

void connect_page_requests(WebKitWebView* web_view, std::weak_ptr<const BridgeHost> host,
                           std::string label) {
    g_object_set_data_full(G_OBJECT(web_view), LABEL_KEY, new std::string(label), delete_label);
    auto* manager = webkit_web_view_get_user_content_manager(web_view);
    const std::string name(MESSAGE_HANDLER_NAME);
    // Registered in the bridge's own world, so that only velum's script can reach it.
    webkit_user_content_manager_register_script_message_handler_with_reply(manager, name.c_str(),
                                                                           BRIDGE_WORLD);
    const std::string signal = "script-message-with-reply-received::" + name;
    g_signal_connect_data(manager, signal.c_str(), G_CALLBACK(on_script_message),
                          new MessageWatch{std::move(host), std::move(label)}, free_watch,
                          GConnectFlags{});
}

BridgeTargets bridge_targets(std::string_view run_key,
                             std::span<const std::unique_ptr<Component>> components,
                             const InvokeHandler& page_commands, const Context& context) {
    // An application that hands over no access table has declared no rows, so the check admits
    // only the channel fetch and page commands from local pages.
    static const AccessState no_rows{{}, {}};
    return {run_key, components, page_commands, context.access ? *context.access : no_rows};
}

std::vector<js::PageScript> framework_page_scripts(std::string_view invoke_key,
                                                   const Context& context) {
    std::string bridge(js::bridge_script);
    replace_all(bridge, "__VELUM_MESSAGE_HANDLER__", json_string(MESSAGE_HANDLER_NAME));
    replace_all(bridge, INVOKE_KEY_NAME, json_string(invoke_key));
    std::vector<js::PageScript> scripts{{std::move(bridge), BRIDGE_WORLD},
                                        {std::string(js::invoke_script), {}}};
    if (context.global_api_scripts) {
        for (const std::string_view script : *context.global_api_scripts) {
            scripts.push_back({std::string(script), {}});
        }
    }
    return scripts;
}

} // namespace velum::detail
