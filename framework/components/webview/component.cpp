#include "components/webview/component.hpp"

#include "components/named_component.hpp"

namespace velum::webview {

std::unique_ptr<Component> component() {
    return named_component("webview");
}

} // namespace velum::webview
