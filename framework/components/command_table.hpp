#pragma once
// A component whose commands are a table of names and functions over one subject: the request
// whose command is in the table is answered with what its function returns, or by the function
// itself where the answer comes later; any other is left to the caller as not handled.
#include "app/component.hpp"
#include "app/invoke.hpp"

#include <algorithm>
#include <functional>
#include <memory>
#include <span>
#include <string_view>

namespace velum {

template <class Subject> struct CommandEntry {
    // Answered with what it returns.
    using Answer = InvokeResponse (*)(const Invoke& request, Subject& subject);
    // For a command whose answer comes after it returns: it settles the request itself, through
    // the request's resolver.
    using Settle = void (*)(Invoke& request, Subject& subject);

    constexpr CommandEntry(std::string_view command, Answer run) : name(command), answer(run) {}
    constexpr CommandEntry(std::string_view command, Settle run) : name(command), settle(run) {}

    std::string_view name;
    Answer answer = nullptr;
    Settle settle = nullptr;
};

// Runs the command of the table that the request names. False when the table has none; the
// request is then left to the caller.
template <class Subject>
bool run_from_table(std::span<const CommandEntry<Subject>> commands, Invoke& request,
                    Subject& subject) {
    const auto entry = std::ranges::find(commands, std::string_view(request.command),
                                         &CommandEntry<Subject>::name);
    if (entry == commands.end()) {
        return false;
    }
    if (entry->settle != nullptr) {
        entry->settle(request, subject);
        return true;
    }
    auto response = entry->answer(request, subject);
    if (response) {
        request.resolver.resolve(std::move(*response));
    } else {
        request.resolver.reject(std::move(response.error()));
    }
    return true;
}

// Makes the subject from the application once it is built.
template <class Subject>
using MakeSubject = std::function<Subject(AppHandle& app, const Config& config)>;

template <class Subject> class TableComponent final : public Component {
public:
    TableComponent(std::string_view name, std::span<const CommandEntry<Subject>> commands,
                   MakeSubject<Subject> make)
        : name_(name), commands_(commands), make_(std::move(make)) {}

    std::string_view name() const noexcept override { return name_; }

    std::expected<void, std::string> initialize(AppHandle& app, const Config& config) override {
        subject_ = make_(app, config);
        return {};
    }

    bool handle_command(Invoke& request) override {
        return run_from_table(commands_, request, subject_);
    }

private:
    std::string_view name_;
    std::span<const CommandEntry<Subject>> commands_;
    MakeSubject<Subject> make_;
    Subject subject_;
};

template <class Subject>
std::unique_ptr<Component> table_component(std::string_view name,
                                           std::span<const CommandEntry<Subject>> commands,
                                           MakeSubject<Subject> make) {
    return std::make_unique<TableComponent<Subject>>(name, commands, std::move(make));
}

} // namespace velum
