#include "model/kit_preload.h"

#include <mutex>
#include <vector>

#include "platform/core/find_file.h"
#include "platform/core/helper_thread.h"
#include "platform/core/resources.h"

namespace {

struct Preload {
    std::mutex mutex;  // the callers' side: starting, waiting, releasing
    platform::HelperThread reader;
    bool reading = false;
    std::vector<HMODULE> opened;  // the reader's until it is joined
};

// Never destroyed: a reader still running at exit must not meet a destroyed
// thread object.
Preload& ThePreload()
{
    static Preload* preload = new Preload;
    return *preload;
}

void Join(Preload& preload)
{
    preload.reader.Join();
    preload.reading = false;
}

}  // namespace

void PreloadKitLibraries(const CString& programFolder)
{
    if (programFolder.IsEmpty())
        return;
    Preload& preload = ThePreload();
    std::lock_guard lock(preload.mutex);
    if (preload.reading || !preload.opened.empty())
        return;
    // The names as the scan spells them, so that each opens the same library.
    const CString folder = programFolder + "\\kits\\";
    preload.reading = preload.reader.Start([folder, &opened = preload.opened] {
        WIN32_FIND_DATAA found;
        HANDLE search = FindFirstFileA(folder + "*.bkt", &found);
        if (search == INVALID_HANDLE_VALUE)
            return;
        do {
            if (HMODULE library = LoadLibraryA(folder + found.cFileName))
                opened.push_back(library);
        } while (FindNextFileA(search, &found));
        FindClose(search);
    });
}

void WaitForPreloadedKits()
{
    Preload& preload = ThePreload();
    std::lock_guard lock(preload.mutex);
    Join(preload);
}

void ReleasePreloadedKits()
{
    Preload& preload = ThePreload();
    std::lock_guard lock(preload.mutex);
    Join(preload);
    for (HMODULE library : preload.opened)
        FreeLibrary(library);
    preload.opened.clear();
}
