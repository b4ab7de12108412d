// The program's replacement of the global operator new: the library's own loop (retry while a
// new handler frees memory, else throw std::bad_alloc), with one difference on a thread inside
// AbortOnAllocationFailure, where the failure ends the process. Only this replacement knows the
// size of the failed request; std::bad_alloc and a new handler do not carry it. The other forms
// of new (arrays, nothrow) call these two, and the library's delete frees what they return.
#include "src/allocation_failure.hpp"

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <limits>
#include <new>
#include <unistd.h>

namespace mirvex {
namespace {

thread_local bool abort_on_failure = false;

// Writes the line without allocating, then aborts: no destructor and no exit handler runs.
[[noreturn]] void abort_for(std::size_t size) noexcept {
    char line[ALLOCATION_FAILED_START.size() + std::numeric_limits<std::size_t>::digits10 + 1 +
              ALLOCATION_FAILED_END.size() + 1];
    char* end = std::copy(ALLOCATION_FAILED_START.begin(), ALLOCATION_FAILED_START.end(), line);
    end = std::to_chars(end, line + sizeof line, size).ptr;
    end = std::copy(ALLOCATION_FAILED_END.begin(), ALLOCATION_FAILED_END.end(), end);
    *end++ = '\n';
    static_cast<void>(::write(STDERR_FILENO, line, static_cast<std::size_t>(end - line)));
    std::abort();
}

template <class Allocate> void* allocate(std::size_t size, Allocate allocate_once) {
    for (;;) {
        if (void* memory = allocate_once()) {
            return memory;
        }
        if (const std::new_handler handler = std::get_new_handler()) {
            handler();
        } else if (abort_on_failure) {
            abort_for(size);
        } else {
            throw std::bad_alloc();
        }
    }
}

} // namespace

AbortOnAllocationFailure::AbortOnAllocationFailure() noexcept {
    abort_on_failure = true;
}

AbortOnAllocationFailure::~AbortOnAllocationFailure() {
    abort_on_failure = false;
}

} // namespace mirvex

void* operator new(std::size_t size) {
    return mirvex::allocate(size, [size] { return std::malloc(size == 0 ? 1 : size); });
}

void* operator new(std::size_t size, std::align_val_t alignment) {
    const auto align = static_cast<std::size_t>(alignment);
    return mirvex::allocate(size, [size, align]() -> void* {
        // aligned_alloc wants a multiple of the alignment (a power of two); a size that cannot
        // be rounded up to one fails like any request too large.
        const std::size_t wanted = size == 0 ? 1 : size;
        if (wanted > std::numeric_limits<std::size_t>::max() - (align - 1)) {
            return nullptr;
        }
        return std::aligned_alloc(align, (wanted + align - 1) & ~(align - 1));
    });
}
