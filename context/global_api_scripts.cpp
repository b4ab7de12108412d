#include "context/global_api_scripts.hpp"

#include "js/page_scripts.hpp"

#include <array>

namespace mirvex {

std::optional<std::span<const std::string_view>> global_api_scripts() {
    // Function-local, so that it is made after the script constants it refers to.
    static const std::array<std::string_view, 2> scripts{velum::js::page_api_script,
                                                         velum::js::deep_link_page_api_script};
    return scripts;
}

} // namespace mirvex
