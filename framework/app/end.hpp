#pragma once
// The last step of every end of the process, also of one that comes before any application
// exists.
namespace velum {

// Flushes the standard streams and ends the process with `status`, running no destructor and no
// exit handler: other threads may still be using what those would tear down.
[[noreturn]] void end_process(int status);

} // namespace velum
