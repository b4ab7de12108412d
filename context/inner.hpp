#pragma once
// The context builder: assembles the application context that main hands to velum. It runs once,
// on the context thread.
#include "app/context.hpp"
#include "context/page_set_provider.hpp"

#include <source_location>

namespace mirvex {

// A compiled-in constant that does not convert is a fatal error on the calling thread; its
// report names the caller's position, the statement that builds the context.
velum::Context inner(PageSet pages, std::source_location site = std::source_location::current());

} // namespace mirvex
