/*
 * Checks one page request against the run's invoke key and the access table, then hands it to a
 * component or to the page-command handler. A shared Answer wraps the responder, so the page gets
 * one response whether the target resolves it, reports not handled, or throws; later answers are
 * ignored. A request dropped for its key writes one line to the error stream and returns before
 * any Answer is made, so respond is never called.
 */
#include "ipc/bridge.hpp"

#include <exception>
#include <utility>

namespace velum {
namespace {

// Shared by the resolver and the failure paths here, so that the page is answered once.
struct Answer {
    Respond respond;
    bool given = false;

    void give(InvokeResponse response) {
        // std::exchange sets given and returns its old value, so only the first call reaches
        // respond.
        if (!std::exchange(given, true)) {
            respond(std::move(response));
        }
    }

    void fail(std::string text) { give(InvokeResponse(std::unexpect, std::move(text))); }
};

// Runs a target; whatever it leaves unanswered after reporting not handled, or after throwing,
// is answered here.
void hand_on(const std::shared_ptr<Answer>& answer, Invoke& invoke,
             const std::function<bool(Invoke&)>& target, const std::string& not_handled) {
    try {
        // Because give ignores repeat calls, a target that resolved before returning false or
        // throwing keeps its own answer.
        if (!target(invoke)) {
            answer->fail(not_handled);
        }
    } catch (const std::exception& error) {
        answer->fail(error.what());
    }
}

} // namespace

bool handle_page_request(const BridgeTargets& targets, BridgeRequest request, Respond respond,
                         std::FILE* errors) {
    const PageRequest checked{request.command, request.invoke_key, request.window_label,
                              request.webview_label, request.page_url};
    AccessDecision decision =
        check_request(targets.access, targets.run_key, checked, targets.components);
    if (const auto* dropped = std::get_if<DropRequest>(&decision)) {
        const std::string line = invoke_key_mismatch_line(dropped->received_key);
        std::fwrite(line.data(), 1, line.size(), errors);
        std::fflush(errors);
        return false;
    }
    // Shared so that the resolver's copy keeps it alive when a target answers after this call
    // returns.
    auto answer = std::make_shared<Answer>(Answer{std::move(respond)});
    if (const auto* rejected = std::get_if<RejectRequest>(&decision)) {
        answer->fail(rejected->text);
        return true;
    }
    if (!request.body) {
        answer->fail(std::move(request.body.error()));
        return true;
    }
    auto* component = std::get_if<HandToComponent>(&decision);
    // Both hand-on cases derive from HandOn, so the command and the not-handled text are read the
    // same way for either.
    HandOn& handed = component != nullptr ? static_cast<HandOn&>(*component)
                                          : std::get<HandToPageCommands>(decision);
    // Taken before the name moves into the command.
    const std::string not_handled = handed.not_handled_text();
    Invoke invoke{
        std::move(handed.command), std::move(*request.body),
        Resolver([answer](InvokeResponse response) { answer->give(std::move(response)); }),
        std::move(request.window_label), std::move(request.webview_label)};
    if (component != nullptr) {
        hand_on(
            answer, invoke,
            [target = component->component](Invoke& i) { return target->handle_command(i); },
            not_handled);
    } else {
        hand_on(answer, invoke, targets.page_commands, not_handled);
    }
    return true;
}

} // namespace velum
