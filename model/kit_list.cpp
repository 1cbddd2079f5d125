/*
 * Builds the kit list from kit libraries. Each library's numbered strings, from 100 up to the
 * first gap, name class ids, and each id with a sound BRICKCLASS record becomes an entry with its
 * kit tag, text, library path and, within a per-library budget and past the bitmap check, a
 * private preview copy. AddClass files the entry under the kit sharing its tag, making a kit named
 * from KITNAMELABEL or the tag's characters. Kits own their entries and the list owns its kits.
 */
#include "model/kit_list.h"

#include <bitset>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "model/bitmap_check.h"
#include "model/brick_services.h"
#include "platform/core/hooks.h"
#include "platform/core/resources.h"

IMPLEMENT_DYNAMIC(CBrickModData, CObject)
IMPLEMENT_DYNAMIC(CBrickKitListData, CObject)
IMPLEMENT_DYNAMIC(CKitList, CObList)

namespace {

constexpr size_t kClassHeaderSize = 14;  // up to and with the pose count
// String ids 100, 101, 102 and on name the classes, read until the first missing one.
constexpr UINT kFirstClassString = 100;
// Ids 9000 through 9999 form the range; the upper bound is exclusive.
constexpr SHORT kHiddenClassesFrom = 9000;
constexpr SHORT kHiddenClassesTo = 10000;

WORD ReadWord(const unsigned char* p)
{
    return static_cast<WORD>(p[0] | (p[1] << 8));
}

DWORD ReadDword(const unsigned char* p)
{
    return static_cast<DWORD>(p[0]) | (static_cast<DWORD>(p[1]) << 8) | (static_cast<DWORD>(p[2]) << 16) |
           (static_cast<DWORD>(p[3]) << 24);
}

// A private copy of a resource's bytes in a movable, discardable block,
// read straight into it.
HGLOBAL CopyResource(HMODULE module, HRSRC resource)
{
    const DWORD size = SizeofResource(module, resource);
    HGLOBAL copy = GlobalAlloc(GMEM_MOVEABLE | GMEM_DISCARDABLE, size);
    if (!copy)
        return nullptr;
    // The block is unlocked whatever the copy's outcome, and a failed copy is freed, so callers
    // only ever get a complete image or null.
    const BOOL copied = platform::CopyResourceBytes(module, resource, GlobalLock(copy));
    GlobalUnlock(copy);
    if (!copied) {
        GlobalFree(copy);
        return nullptr;
    }
    return copy;
}

}  // namespace

bool CheckBrickClassRecord(const void* bytes, size_t size)
{
    if (!bytes || size < kClassHeaderSize)
        return false;
    const auto* p = static_cast<const unsigned char*>(bytes);
    // The pose count is read signed, so a stored value of 0x8000 or above is negative and fails
    // the check. Three poses need 14 + 3 × 8 = 38 bytes.
    const SHORT poses = static_cast<SHORT>(ReadWord(p + 12));
    return poses >= 1 && kClassHeaderSize + 8 * static_cast<size_t>(poses) <= size;
}

BOOL LoadKitNameLabel(HMODULE library, DWORD tag, CString* label)
{
    const CString name = CKitList::TagText(tag);
    // A tag whose first byte is zero gives no text to look a resource up by.
    if (name.IsEmpty())
        return FALSE;
    HRSRC resource = FindResourceA(library, name, "KITNAMELABEL");
    if (!resource)
        return FALSE;
    const DWORD size = SizeofResource(library, resource);
    HGLOBAL data = LoadResource(library, resource);
    const auto* text = static_cast<const char*>(LockResource(data));
    // The search for the terminator stops at the resource's size, so text without one is rejected
    // instead of read past its end.
    const void* end = text ? std::memchr(text, '\0', size) : nullptr;
    if (end)
        *label = CString(text, static_cast<int>(static_cast<const char*>(end) - text));
    FreeResource(data);
    return end != nullptr;
}

CBrickModData::~CBrickModData()
{
    if (m_hPreview)
        GlobalFree(m_hPreview);
}

CBrickKitListData::~CBrickKitListData()
{
    for (INT_PTR i = 0; i < m_classes.GetCount(); ++i)
        delete m_classes.GetAtIndex(i);
}

CKitList::~CKitList()
{
    for (INT_PTR i = 0; i < GetCount(); ++i)
        delete GetAtIndex(i);
}

CString CKitList::TagText(DWORD tag)
{
    char chars[5] = {};
    // The four bytes are copied in memory order into a zeroed five-byte buffer, so the string
    // always ends; bytes 'A','B',0,'C' give "AB".
    std::memcpy(chars, &tag, 4);
    return CString(chars);
}

void CKitList::AddClass(CBrickModData* entry, HMODULE library)
{
    for (INT_PTR i = 0; i < GetCount(); ++i) {
        CBrickKitListData* kit = GetKitAt(i);
        if (kit->m_dwKitTag != entry->m_dwKitTag)
            continue;
        kit->m_classes.AddTail(entry);
        entry->m_pKit = kit;
        // A kit keeps its tag as label until some library names it.
        if (kit->m_strLabel == TagText(kit->m_dwKitTag))
            LoadKitNameLabel(library, kit->m_dwKitTag, &kit->m_strLabel);
        return;
    }
    // No kit had the tag: a new one starts closed and is appended, so kits keep the order in which
    // their tags were first met.
    auto* kit = new CBrickKitListData;
    kit->m_dwKitTag = entry->m_dwKitTag;
    kit->m_bClosed = TRUE;
    if (!LoadKitNameLabel(library, kit->m_dwKitTag, &kit->m_strLabel))
        kit->m_strLabel = TagText(kit->m_dwKitTag);
    kit->m_classes.AddTail(entry);
    entry->m_pKit = kit;
    AddTail(kit);
}

CBrickModData* CKitList::FindBrickData(SHORT classId) const
{
    for (INT_PTR k = 0; k < GetCount(); ++k) {
        const CBrickKitListData* kit = GetKitAt(k);
        // The listed set is per library, so the same id may come from two libraries; the kit met
        // first wins.
        for (INT_PTR c = 0; c < kit->GetClassCount(); ++c)
            if (kit->GetClassAt(c)->m_nClassId == classId)
                return kit->GetClassAt(c);
    }
    return nullptr;
}

BOOL CKitScanner::IsHiddenClassKeyHeld()
{
    return GetBrickServices()->IsHiddenClassKeyHeld();
}

BOOL CKitScanner::LoadKit(const WIN32_FIND_DATAA& found)
{
    // Entries keep this path rather than the module handle, since the library is freed before
    // LoadKit returns.
    const CString path = GetFolder() + found.cFileName;
    HMODULE library = LoadLibraryA(path);
    if (!library)
        return FALSE;
    // A class listed again would be a second entry with a second preview
    // copy: a library listing one class 65,000 times would cost gigabytes.
    std::bitset<32768> listed;
    // Previews are copied only up to the library's own size: distinct
    // resources cannot add up to more, and a library whose classes share
    // one picture's bytes gets no more copies than that.
    std::uint64_t previewBudget = std::uint64_t{found.nFileSizeHigh} << 32 | found.nFileSizeLow;
    for (UINT n = 0;; ++n) {
        // At most 15 characters of a class id are read.
        char text[16] = {};
        // A string that is missing or empty ends the list, so a gap in the numbering hides any
        // classes after it.
        if (LoadStringA(library, kFirstClassString + n, text, sizeof text) <= 0)
            break;
        // atol takes the leading digits: "12x" gives 12, and text with none gives 0, which the
        // range check skips.
        const long id = std::atol(text);
        // Class ids are the 16-bit ids of resources: anything else names no class.
        if (id <= 0 || id > 32767)
            continue;
        const SHORT classId = static_cast<SHORT>(id);
        if (listed[static_cast<size_t>(classId)])
            continue;
        listed[static_cast<size_t>(classId)] = true;
        if (classId >= kHiddenClassesFrom && classId < kHiddenClassesTo) {
            // Recorded before the key is asked, so the flag is set even when the class is left
            // out.
            m_bMetHiddenClass = TRUE;
            if (!IsHiddenClassKeyHeld())
                continue;
            MessageBeep(0);
        }
        HRSRC header = FindResourceA(library, MAKEINTRESOURCE(classId), "BRICKCLASS");
        if (!header)
            continue;
        const DWORD headerSize = SizeofResource(library, header);
        HGLOBAL headerData = LoadResource(library, header);
        const auto* headerBytes = static_cast<const unsigned char*>(LockResource(headerData));
        if (!CheckBrickClassRecord(headerBytes, headerSize)) {
            FreeResource(headerData);
            continue;
        }
        auto* entry = new CBrickModData;
        entry->m_nClassId = classId;
        entry->m_strLibraryPath = path;
        entry->m_strText = text;
        entry->m_dwKitTag = ReadDword(headerBytes + 8);
        FreeResource(headerData);

        HRSRC preview = FindResourceA(library, MAKEINTRESOURCE(classId), "BRICKPREVIEW");
        // The size is checked before it is subtracted, so the budget never wraps below zero; it is
        // spent even when the copy later fails the bitmap check.
        if (preview && SizeofResource(library, preview) <= previewBudget) {
            previewBudget -= SizeofResource(library, preview);
            // Copied rather than pointed to, since the library's own resource memory goes with
            // FreeLibrary at the end.
            HGLOBAL copy = CopyResource(library, preview);
            BitmapLayout layout;
            const void* bytes = copy ? GlobalLock(copy) : nullptr;
            const bool valid = bytes && CheckPackedBitmap(bytes, GlobalSize(copy), true, &layout);
            if (copy)
                GlobalUnlock(copy);
            if (valid) {
                entry->m_hPreview = copy;
                entry->m_nRowHeight = layout.height;
            } else if (copy) {
                GlobalFree(copy);
            }
        }
        m_pKits->AddClass(entry, library);
    }
    FreeLibrary(library);
    return TRUE;
}
