/*
 * Decodes encoded image bytes, or a whole file, into straight RGBA through a gdk-pixbuf loader. A
 * size-prepared handler records the sides the image header declares. If they fail check_size, the
 * handler sets the load size to zero so that no pixels are allocated, and decode reports the size
 * error ahead of any loader error. read_file reads the file with plain POSIX calls and feeds
 * decode_file. Each successful decode passes a final size check on the pixbuf before its pixels
 * are copied out.
 */
#include "components/image/decode.hpp"

#include "app/glib_ptr.hpp"

#include <cerrno>
#include <fcntl.h>
#include <gdk-pixbuf/gdk-pixbuf.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>
#include <vector>

namespace velum::image {
namespace {

// Filled by on_size_prepared; stays zero and false if the signal never fires.
struct Header {
    int width = 0;
    int height = 0;
    bool too_large = false;
};

// Setting the size to zero tells the format module not to allocate the pixels.
void on_size_prepared(GdkPixbufLoader* loader, int width, int height, gpointer data) noexcept {
    auto& header = *static_cast<Header*>(data);
    header.width = width;
    header.height = height;
    // Sides below 1 are clamped to 1, so only a side above MAX_SIDE sets too_large; a zero side is
    // left for the later checks.
    if (!check_size(static_cast<std::uint64_t>(std::max(width, 1)),
                    static_cast<std::uint64_t>(std::max(height, 1)))) {
        header.too_large = true;
        gdk_pixbuf_loader_set_size(loader, 0, 0);
    }
}

std::string decode_failure(const GError* error) {
    // With no GError, the loader produced no image and said nothing about why.
    return std::string("could not decode image: ") +
           (error != nullptr ? error->message : "the data holds no image");
}

// Copies each pixel's first three channels, then its alpha, or 255 when the pixbuf has no alpha
// channel. Rows are found through the row stride because a row may end in padding. Example: width
// 3 with 3 channels and stride 12 puts row y at byte 12y and pixel x at 3x within it, and the last
// 3 bytes of each row are skipped.
Image straight_rgba(GdkPixbuf* pixbuf) {
    const auto width = static_cast<std::uint32_t>(gdk_pixbuf_get_width(pixbuf));
    const auto height = static_cast<std::uint32_t>(gdk_pixbuf_get_height(pixbuf));
    const auto channels = static_cast<std::size_t>(gdk_pixbuf_get_n_channels(pixbuf));
    const auto stride = static_cast<std::size_t>(gdk_pixbuf_get_rowstride(pixbuf));
    const guint8* pixels = gdk_pixbuf_read_pixels(pixbuf);
    Image image{width, height, {}};
    image.rgba.reserve(std::size_t{width} * height * 4);
    for (std::size_t y = 0; y < height; ++y) {
        const guint8* row = pixels + y * stride;
        for (std::size_t x = 0; x < width; ++x) {
            const guint8* pixel = row + x * channels;
            image.rgba.insert(image.rgba.end(), pixel, pixel + 3);
            image.rgba.push_back(channels == 4 ? pixel[3] : 255);
        }
    }
    return image;
}

// Closes the descriptor when it leaves scope, on every return of read_file; a failed open
// (negative) is not closed.
struct FileDescriptor {
    explicit FileDescriptor(int opened) noexcept : fd(opened) {}
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    ~FileDescriptor() {
        if (fd >= 0) {
            ::close(fd);
        }
    }
    const int fd;
};

std::expected<std::vector<std::uint8_t>, std::string> read_file(const std::string& path) {
    const auto failure = [&path](int code) {
        return std::unexpected("could not read " + path + ": " +
                               std::generic_category().message(code));
    };
    // O_CLOEXEC keeps the descriptor from passing into child processes.
    const FileDescriptor file{::open(path.c_str(), O_RDONLY | O_CLOEXEC)};
    const int fd = file.fd;
    if (fd < 0) {
        return failure(errno);
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        return failure(errno);
    }
    // Opening a directory read-only succeeds, so directories are refused here with EISDIR before
    // any read.
    if (S_ISDIR(info.st_mode)) {
        return failure(EISDIR);
    }
    std::vector<std::uint8_t> bytes;
    std::uint8_t chunk[65536];
    for (;;) {
        const ssize_t got = ::read(fd, chunk, sizeof chunk);
        // An interrupted read is retried rather than reported.
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            return failure(errno);
        }
        // End of file: the bytes read so far are the result, and an empty file gives an empty
        // vector.
        if (got == 0) {
            return bytes;
        }
        bytes.insert(bytes.end(), chunk, chunk + got);
    }
}

} // namespace

std::expected<Image, std::string> decode(std::span<const std::uint8_t> bytes) {
    // Empty input is refused before a loader is made.
    if (bytes.empty()) {
        return std::unexpected(std::string("could not decode image: no bytes"));
    }
    const auto loader = take_ref(gdk_pixbuf_loader_new());
    Header header;
    // The handler gets the address of this stack Header, which outlives the write and close calls
    // below.
    g_signal_connect(loader.get(), "size-prepared", G_CALLBACK(on_size_prepared), &header);
    GError* raw = nullptr;
    const bool written = gdk_pixbuf_loader_write(loader.get(), bytes.data(), bytes.size(), &raw);
    GErrorPtr write_error(raw);
    // The GError slot must be null again before close may fill it.
    raw = nullptr;
    // A loader must be closed before it goes, also after a failed write.
    const bool closed = gdk_pixbuf_loader_close(loader.get(), written ? &raw : nullptr);
    GErrorPtr close_error(raw);
    // The size error is checked first because setting the size to zero makes the loader fail too,
    // which would hide the real reason. The raw sides fail check_size whenever the clamped ones
    // did, so error() always holds a text. Example: 20000 x 100 gives "larger than 16384 x 16384".
    if (header.too_large) {
        return std::unexpected(check_size(static_cast<std::uint64_t>(header.width),
                                          static_cast<std::uint64_t>(header.height))
                                   .error());
    }
    if (!written) {
        return std::unexpected(decode_failure(write_error.get()));
    }
    // The pixbuf is borrowed from the loader; straight_rgba copies it out before the loader goes.
    GdkPixbuf* pixbuf = gdk_pixbuf_loader_get_pixbuf(loader.get());
    if (!closed || pixbuf == nullptr) {
        return std::unexpected(decode_failure(close_error.get()));
    }
    // Checked again on the decoded pixbuf, which is also the only size check when size-prepared
    // never fired.
    if (auto size = check_size(static_cast<std::uint64_t>(gdk_pixbuf_get_width(pixbuf)),
                               static_cast<std::uint64_t>(gdk_pixbuf_get_height(pixbuf)));
        !size) {
        return std::unexpected(std::move(size.error()));
    }
    return straight_rgba(pixbuf);
}

std::expected<Image, std::string> decode_file(const std::string& path) {
    auto bytes = read_file(path);
    if (!bytes) {
        return std::unexpected(std::move(bytes.error()));
    }
    return decode(*bytes);
}

} // namespace velum::image
