/*
 * Wraps GLib's UTF-8 repair; the g_autofree buffer is freed after being copied into the returned
 * string.
 */
#include "components/deep_link/environment.hpp"

#include <glib.h>

namespace velum::deep_link {

std::string lossy_utf8(std::string_view bytes) {
    g_autofree char* valid = g_utf8_make_valid(bytes.data(), static_cast<gssize>(bytes.size()));
    return valid;
}

} // namespace velum::deep_link
