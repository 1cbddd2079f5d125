#include "model/kit_preload.h"

#include <mutex>

#include "platform/core/helper_thread.h"

namespace {

// Away from the program's thread the key cannot be asked: the classes kept
// for it are left out, and the scan says it met one.
class CAheadScanner : public CKitScanner {
public:
    using CKitScanner::CKitScanner;

protected:
    BOOL IsHiddenClassKeyHeld() override { return FALSE; }
};

struct Preload {
    std::mutex mutex;  // the callers' side: starting, taking, releasing
    platform::HelperThread scanner;
    CString folder;
    // The scanner's until it is joined.
    std::unique_ptr<CKitList> kits;
    bool metHiddenClass = false;
};

// Never destroyed: a scan still running at exit must not meet a destroyed
// thread object.
Preload& ThePreload()
{
    static Preload* preload = new Preload;
    return *preload;
}

// With the mutex held.
std::unique_ptr<CKitList> Finish(Preload& preload, bool& metHiddenClass, CString& folder)
{
    preload.scanner.Join();
    metHiddenClass = preload.metHiddenClass;
    folder = preload.folder;
    preload.folder.Empty();
    return std::move(preload.kits);
}

}  // namespace

void PreloadKits(const CString& programFolder)
{
    if (programFolder.IsEmpty())
        return;
    Preload& preload = ThePreload();
    std::lock_guard lock(preload.mutex);
    if (!preload.folder.IsEmpty())
        return;
    preload.kits = std::make_unique<CKitList>();
    preload.metHiddenClass = false;
    preload.folder = programFolder;
    // The pattern as CBrickClassLibrary spells it, so that the same files are
    // read under the same names.
    const CString pattern = programFolder + "\\kits\\*.bkt";
    if (!preload.scanner.Start([pattern, &preload] {
            CAheadScanner scanner(preload.kits.get());
            scanner.Fill(pattern);
            preload.metHiddenClass = scanner.MetHiddenClass();
        })) {
        preload.kits.reset();
        preload.folder.Empty();
    }
}

std::unique_ptr<CKitList> TakePreloadedKits(const CString& programFolder, const std::function<BOOL()>& hiddenKeyHeld)
{
    Preload& preload = ThePreload();
    std::lock_guard lock(preload.mutex);
    bool metHiddenClass = false;
    CString folder;
    std::unique_ptr<CKitList> kits = Finish(preload, metHiddenClass, folder);
    if (!kits || folder != programFolder || (metHiddenClass && hiddenKeyHeld()))
        return nullptr;
    return kits;
}

void DropPreloadedKits()
{
    Preload& preload = ThePreload();
    std::lock_guard lock(preload.mutex);
    bool metHiddenClass = false;
    CString folder;
    Finish(preload, metHiddenClass, folder);
}
