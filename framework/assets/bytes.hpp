#pragma once
// An owned byte buffer from malloc. The decoder grows it with realloc, which moves large
// buffers by remapping pages instead of copying, and the scheme hands it to GLib without a copy.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <span>
#include <string_view>

namespace velum::assets {

struct FreeDeleter {
    void operator()(void* memory) const noexcept { std::free(memory); }
};

class Bytes {
public:
    Bytes() = default;
    Bytes(std::unique_ptr<std::uint8_t, FreeDeleter> data, std::size_t size) noexcept
        : data_(std::move(data)), size_(size) {}

    // A copy of `text`. Throws std::bad_alloc when memory runs out, like any other allocation.
    static Bytes copy_of(std::string_view text);

    const std::uint8_t* data() const noexcept { return data_.get(); }
    std::size_t size() const noexcept { return size_; }
    std::span<const std::uint8_t> span() const noexcept { return {data_.get(), size_}; }
    std::string_view text() const noexcept {
        return {reinterpret_cast<const char*>(data_.get()), size_};
    }

    // Gives the allocation to the caller, who frees it with std::free.
    std::uint8_t* release() noexcept {
        size_ = 0;
        return data_.release();
    }

private:
    std::unique_ptr<std::uint8_t, FreeDeleter> data_;
    std::size_t size_ = 0;
};

} // namespace velum::assets
