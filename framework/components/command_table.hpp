#pragma once
// A component whose commands are a table of names and functions over one subject: the request
// whose command is in the table is answered with what its function returns; any other is left to
// the caller as not handled.
#include "app/invoke.hpp"
#include "components/component.hpp"

#include <algorithm>
#include <memory>
#include <span>
#include <string_view>

namespace velum {

namespace detail {
struct AppState;
}

template <class Subject> struct CommandEntry {
    std::string_view name;
    InvokeResponse (*run)(const Invoke& request, Subject& subject);
};

// Makes the subject from the application once it is built.
template <class Subject> using MakeSubject = Subject (*)(AppHandle& app, const Config& config);

template <class Subject> class TableComponent final : public Component {
public:
    TableComponent(std::string_view name, std::span<const CommandEntry<Subject>> commands,
                   MakeSubject<Subject> make)
        : name_(name), commands_(commands), make_(make) {}

    std::string_view name() const noexcept override { return name_; }

    std::expected<void, std::string> initialize(AppHandle& app, const Config& config) override {
        subject_ = make_(app, config);
        return {};
    }

    bool handle_command(Invoke& request) override {
        const auto entry = std::ranges::find(commands_, std::string_view(request.command),
                                             &CommandEntry<Subject>::name);
        if (entry == commands_.end()) {
            return false;
        }
        auto response = entry->run(request, subject_);
        if (response) {
            request.resolver.resolve(std::move(*response));
        } else {
            request.resolver.reject(std::move(response.error()));
        }
        return true;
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
    return std::make_unique<TableComponent<Subject>>(name, commands, make);
}

// The subject of commands that need the running application and nothing else. Held weakly: the
// application state owns its components.
using WeakApp = std::weak_ptr<detail::AppState>;

WeakApp weak_app(AppHandle& app, const Config& config);

} // namespace velum
