#include "platform/ui/backend_modules.h"

#include <dlfcn.h>

#include <filesystem>
#include <map>
#include <vector>

namespace platform {

void* ModuleSymbol(const char* file, const char* symbol, std::string* why)
{
    // Opened once and never closed: the toolkit keeps objects of a module
    // (plugins, sinks) until the program ends.
    static std::map<std::string, void*> opened;
    void*& handle = opened[file];
    std::string reasons;
    if (!handle) {
        std::vector<std::filesystem::path> folders;
        std::error_code error;
        const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
        if (!error)
            folders.push_back(program.parent_path());
#ifdef DIZADO_MODULE_FOLDER
        // Binaries made outside the program folder (benchmarks, fuzzers) use
        // the build's.
        folders.emplace_back(DIZADO_MODULE_FOLDER);
#endif
        for (const std::filesystem::path& folder : folders) {
            const std::string path = (folder / file).string();
            handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
            if (handle)
                break;
            if (const char* message = dlerror())
                reasons += (reasons.empty() ? "" : "; ") + std::string(message);
        }
    }
    void* found = handle ? dlsym(handle, symbol) : nullptr;
    if (!found && why)
        *why = handle ? std::string(file) + " has no " + symbol : reasons.empty() ? std::string(file) : reasons;
    return found;
}

}  // namespace platform
