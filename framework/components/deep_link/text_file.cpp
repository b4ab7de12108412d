#include "components/deep_link/text_file.hpp"

#include "components/deep_link/file_descriptor.hpp"

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <fcntl.h>
#include <random>
#include <string>
#include <unistd.h>

namespace velum::deep_link {
namespace {

constexpr mode_t NEW_FILE_MODE = 0666;
// Enough to step past the names of other writers and of leftovers; more means something else is
// wrong in the folder.
constexpr int NAME_ATTEMPTS = 100;
constexpr std::string_view NAME_CHARACTERS =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
constexpr std::size_t NAME_RANDOM_LENGTH = 6;

std::error_code last_os_error() {
    return {errno, std::system_category()};
}

std::expected<void, std::error_code> write_all(int file, std::string_view content) {
    while (!content.empty()) {
        const auto count = ::write(file, content.data(), content.size());
        if (count < 0 && errno == EINTR) {
            continue;
        }
        if (count < 0) {
            return std::unexpected(last_os_error());
        }
        content.remove_prefix(static_cast<std::size_t>(count));
    }
    return {};
}

// "." + target + "." + random letters: hidden, and without the target's suffix, so that no
// reader of the folder takes it for a file of its own kind. The letters need only differ from
// those of other writers most of the time, since a name that is taken is tried again.
std::string temporary_name(std::string_view target) {
    const auto now = std::chrono::steady_clock::now().time_since_epoch().count();
    std::mt19937_64 random(static_cast<std::uint64_t>(now) ^
                           (static_cast<std::uint64_t>(::getpid()) << 32U));
    std::uniform_int_distribution<std::size_t> pick(0, NAME_CHARACTERS.size() - 1);
    std::string name = "." + std::string(target) + ".";
    for (std::size_t i = 0; i < NAME_RANDOM_LENGTH; ++i) {
        name += NAME_CHARACTERS[pick(random)];
    }
    return name;
}

// The new content's file in the target's folder until it is renamed over the target. Where the
// file system allows it, the file has no name while it is written (O_TMPFILE), so that a process
// killed then leaves nothing behind; elsewhere it has a hidden name of its own from the start.
// A name that it still has when it goes out of scope is removed.
class TemporaryFile {
public:
    explicit TemporaryFile(int folder) noexcept : folder_(folder) {}
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;
    ~TemporaryFile() {
        if (!name_.empty()) {
            ::unlinkat(folder_, name_.c_str(), 0);
        }
    }

    std::expected<void, std::error_code> create(std::string_view target) {
        if (const int unnamed =
                ::openat(folder_, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, NEW_FILE_MODE);
            unnamed >= 0) {
            file_.reset(unnamed);
            return {};
        }
        // EISDIR: a kernel that does not know O_TMPFILE.
        if (errno != EOPNOTSUPP && errno != EISDIR) {
            return std::unexpected(last_os_error());
        }
        return give_name(target, [this](const std::string& name) {
            const int named = ::openat(folder_, name.c_str(),
                                       O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, NEW_FILE_MODE);
            if (named < 0) {
                return false;
            }
            file_.reset(named);
            return true;
        });
    }

    std::expected<void, std::error_code> write_and_flush(std::string_view content) {
        if (auto written = write_all(file_.get(), content); !written) {
            return written;
        }
        if (::fsync(file_.get()) != 0) {
            return std::unexpected(last_os_error());
        }
        return {};
    }

    std::expected<void, std::error_code> rename_over(std::string_view target) {
        if (name_.empty()) {
            const auto self = "/proc/self/fd/" + std::to_string(file_.get());
            if (auto named = give_name(target,
                                       [this, &self](const std::string& name) {
                                           return ::linkat(AT_FDCWD, self.c_str(), folder_,
                                                           name.c_str(), AT_SYMLINK_FOLLOW) == 0;
                                       });
                !named) {
                return named;
            }
        }
        if (::renameat(folder_, name_.c_str(), folder_, std::string(target).c_str()) != 0) {
            return std::unexpected(last_os_error());
        }
        name_.clear();
        // The rename lasts a power cut only once the folder is on the disk too. A file system
        // that cannot flush a folder has done what it can; the file is in place all the same.
        static_cast<void>(::fsync(folder_));
        return {};
    }

private:
    // Tries fresh temporary names until `take` succeeds with one, which the file keeps.
    template <class Take>
    std::expected<void, std::error_code> give_name(std::string_view target, Take take) {
        for (int attempt = 0; attempt < NAME_ATTEMPTS; ++attempt) {
            auto name = temporary_name(target);
            if (take(name)) {
                name_ = std::move(name);
                return {};
            }
            if (errno != EEXIST) {
                return std::unexpected(last_os_error());
            }
        }
        return std::unexpected(std::make_error_code(std::errc::file_exists));
    }

    int folder_;
    FileDescriptor file_;
    std::string name_;
};

} // namespace

std::expected<std::string, std::error_code> read_text_file(const std::filesystem::path& path) {
    const FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (!file) {
        return std::unexpected(last_os_error());
    }
    std::string content;
    char buffer[4096];
    for (;;) {
        const auto count = ::read(file.get(), buffer, sizeof buffer);
        if (count > 0) {
            content.append(buffer, static_cast<std::size_t>(count));
        } else if (count == 0) {
            return content;
        } else if (errno != EINTR) {
            return std::unexpected(last_os_error());
        }
    }
}

std::expected<void, std::error_code> write_text_file(const std::filesystem::path& path,
                                                     std::string_view content) {
    FileDescriptor file(::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666));
    if (!file) {
        return std::unexpected(last_os_error());
    }
    if (auto written = write_all(file.get(), content); !written) {
        return written;
    }
    // A failed close can be the first report of a failed write.
    if (!file.close()) {
        return std::unexpected(last_os_error());
    }
    return {};
}

std::expected<void, std::error_code> replace_text_file(const std::filesystem::path& path,
                                                       std::string_view content) {
    const auto folder_path = path.has_parent_path() ? path.parent_path() : ".";
    const FileDescriptor folder(::open(folder_path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!folder) {
        return std::unexpected(last_os_error());
    }
    const auto target = path.filename().string();
    TemporaryFile file(folder.get());
    if (auto created = file.create(target); !created) {
        return created;
    }
    if (auto flushed = file.write_and_flush(content); !flushed) {
        return flushed;
    }
    return file.rename_over(target);
}

} // namespace velum::deep_link
