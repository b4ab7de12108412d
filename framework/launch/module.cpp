#include "launch/module.hpp"

#include "app/fatal.hpp"

#include <dlfcn.h>
#include <filesystem>
#include <string>
#include <system_error>
#include <utility>

namespace velum {
namespace {

constexpr const char* MODULE_ENTRY = "velum_module_main";

std::filesystem::path beside_program(std::string_view file_name) {
    std::error_code error;
    const auto program = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) {
        fatal("cannot find the program's folder: " + error.message());
    }
    return program.parent_path() / file_name;
}

} // namespace

void run_module(std::string_view file_name, Launch launch) {
    const auto path = beside_program(file_name);
    // Never closed: the module runs until the process ends. Bound lazily, as the loader binds
    // the libraries that a program names itself, so that the first start costs what it did
    // when the program named the web engine.
    void* module = ::dlopen(path.c_str(), RTLD_LAZY | RTLD_LOCAL);
    if (module == nullptr) {
        fatal(std::string("cannot load the module: ") + ::dlerror());
    }
    void* entry = ::dlsym(module, MODULE_ENTRY);
    if (entry == nullptr) {
        fatal("the module " + path.string() + " has no entry point " + MODULE_ENTRY);
    }
    reinterpret_cast<decltype(&velum_module_main)>(entry)(launch);
    // A function pointer cannot carry the entry point's [[noreturn]].
    std::unreachable();
}

} // namespace velum
