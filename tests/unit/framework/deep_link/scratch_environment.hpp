/*
 * Gives tests a scratch directory and environment changes that can be undone. EnvironmentGuard
 * saves a variable's value the first time set or unset touches it and restores each saved value in
 * its destructor, so a test may change the same variable many times. TempFolder creates a unique
 * directory under the system temporary path and deletes it with its contents when destroyed. The
 * free functions read and write files, for example inside that folder.
 */
#pragma once
// A temporary folder with its own HOME and XDG folders, and environment variables that are put
// back when the test ends.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace velum::deep_link::testing {

class EnvironmentGuard {
public:
    EnvironmentGuard() = default;
    EnvironmentGuard(const EnvironmentGuard&) = delete;
    EnvironmentGuard& operator=(const EnvironmentGuard&) = delete;
    // Restoring runs in map order rather than change order; this is harmless because each name was
    // saved only once.
    ~EnvironmentGuard() {
        for (const auto& [name, value] : saved_) {
            if (value) {
                ::setenv(name.c_str(), value->c_str(), 1);
            } else {
                ::unsetenv(name.c_str());
            }
        }
    }

    void set(const std::string& name, const std::string& value) {
        remember(name);
        ::setenv(name.c_str(), value.c_str(), 1);
    }
    void unset(const std::string& name) {
        remember(name);
        ::unsetenv(name.c_str());
    }

private:
    // Only the first call for a name saves, so the restored value is the one from before the
    // guard's first change. A variable that was absent is saved as nullopt and is unset again on
    // destruction.
    void remember(const std::string& name) {
        if (saved_.contains(name)) {
            return;
        }
        const char* value = std::getenv(name.c_str());
        saved_[name] = value ? std::optional<std::string>(value) : std::nullopt;
    }

    std::map<std::string, std::optional<std::string>> saved_;
};

class TempFolder {
public:
    TempFolder() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "velum-test-XXXXXX").string();
        // mkdtemp replaces the trailing XXXXXX in place with a unique suffix and creates the
        // directory with owner-only permissions.
        path_ = ::mkdtemp(pattern.data());
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    ~TempFolder() {
        std::error_code ignored;
        // The error_code overload keeps the destructor from throwing when removal fails.
        std::filesystem::remove_all(path_, ignored);
    }

    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

inline std::string read_file(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void write_file(const std::filesystem::path& path, const std::string& content,
                       mode_t mode = 0644) {
    // Missing parent directories are created first, so tests can write deep XDG paths directly.
    std::filesystem::create_directories(path.parent_path());
    // The temporary stream is flushed and closed at the end of this statement, before chmod
    // applies the mode; the default 0644 is owner read-write and read-only for others.
    std::ofstream(path, std::ios::binary) << content;
    ::chmod(path.c_str(), mode);
}

inline std::vector<std::string> read_lines(const std::filesystem::path& path) {
    std::vector<std::string> lines;
    std::ifstream in(path);
    // getline drops the newline, and a final line without a trailing newline is still returned.
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

} // namespace velum::deep_link::testing
