#include "app/core.hpp"
#include "app/end.hpp"
#include "app/exit.hpp"

namespace velum {

void exit_process(AppHandle& app, int status) {
    // Components go in reverse order of adding, while the main loop's objects still exist.
    auto& components = app.core()->components;
    while (!components.empty()) {
        components.pop_back();
    }
    end_process(status);
}

} // namespace velum
