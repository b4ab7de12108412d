#pragma once
// A component: a named part of the application that the framework initialises while it builds
// the application and asks for the page commands addressed to it
// ("plugin:" + name + "|" + command).
#include <expected>
#include <string>
#include <string_view>

namespace velum {

class AppHandle;
struct Config;
struct Invoke;

class Component {
public:
    virtual ~Component() = default;

    virtual std::string_view name() const noexcept = 0;

    // Called once, on the main thread, when the component is added to the application. An error
    // carries a description and makes the build fail.
    virtual std::expected<void, std::string> initialize(AppHandle& app, const Config& config) = 0;

    // `request.command` is the command without the component prefix. Returns whether the
    // component took the request; a request that it takes is answered through its resolver.
    virtual bool handle_command(Invoke& request) = 0;
};

} // namespace velum
