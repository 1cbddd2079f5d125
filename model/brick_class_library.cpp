#include "model/brick_class_library.h"

#include <cstring>
#include <vector>

#include "model/kit_preload.h"
#include "platform/core/hooks.h"
#include "platform/gdi/palette.h"
#include "resources/resource_ids.h"

namespace {

// SetBrickServices writes this slot, and a library's destructor clears it when the slot points at
// that library.
IBrickServices*& InstalledServices()
{
    static IBrickServices* services = nullptr;
    return services;
}

// Without an application, only the program's own class is known.
CBrickClassLibrary& StandIn()
{
    static CBrickClassLibrary standIn;
    return standIn;
}

}  // namespace

IBrickServices* GetBrickServices()
{
    IBrickServices* services = InstalledServices();
    return services ? services : &StandIn();
}

void SetBrickServices(IBrickServices* services)
{
    InstalledServices() = services;
}

CBrickClassLibrary::CBrickClassLibrary(CString programFolder)
    : m_strProgramFolder(std::move(programFolder)), m_pKits(std::make_unique<CKitList>())
{
}

CBrickClassLibrary::~CBrickClassLibrary()
{
    if (InstalledServices() == this)
        SetBrickServices(nullptr);
    ReleaseHeldModules();
}

// Emptying the map means a second call frees nothing twice.
void CBrickClassLibrary::ReleaseHeldModules()
{
    for (auto& [classId, module] : m_heldModules)
        FreeLibrary(module);
    m_heldModules.clear();
}

void CBrickClassLibrary::ScanKits()
{
    // Held modules are keyed by class id, so they are freed before the kit list they came from is
    // replaced.
    ReleaseHeldModules();
    m_pKits = std::make_unique<CKitList>();
    if (m_strProgramFolder.IsEmpty())
        return;
    // A preloaded list ready for this folder replaces the scan; the hidden-class key test is
    // passed along as a callback.
    if (auto early = TakePreloadedKits(m_strProgramFolder, [this] { return IsHiddenClassKeyHeld(); })) {
        m_pKits = std::move(early);
        return;
    }
    CKitScanner scanner(m_pKits.get());
    scanner.Fill(m_strProgramFolder + "\\kits\\*.bkt");
}

// The order is: the built-in class maps to the program's resources, then a cached module, then the
// kit's library is loaded and held until the next ScanKits or destruction.
HMODULE CBrickClassLibrary::GetClassModule(SHORT classId)
{
    if (classId == IDC_BUILTIN_CLASS)
        return AfxGetResourceHandle();
    if (const auto held = m_heldModules.find(static_cast<WORD>(classId)); held != m_heldModules.end())
        return held->second;
    const CBrickModData* entry = m_pKits ? m_pKits->FindBrickData(classId) : nullptr;
    HMODULE module = entry ? LoadLibraryA(entry->m_strLibraryPath) : nullptr;
    // A library that cannot be opened now is tried again next time.
    if (module)
        m_heldModules.emplace(static_cast<WORD>(classId), module);
    return module;
}

void CBrickClassLibrary::ReleaseClassModule(HMODULE)
{
    // Every module handed out is the program's own or one held until the
    // kits change.
}

BOOL CBrickClassLibrary::HasBrickClass(SHORT classId)
{
    HMODULE module = GetClassModule(classId);
    // A class no kit lists may still be one of the program's own.
    HMODULE searched = module ? module : AfxGetResourceHandle();
    BOOL found = FALSE;
    // Found only when a BRICKCLASS resource with the class id exists and CheckBrickClassRecord
    // accepts its bytes.
    if (HRSRC resource = FindResourceA(searched, MAKEINTRESOURCE(classId), "BRICKCLASS")) {
        HGLOBAL data = LoadResource(searched, resource);
        found = CheckBrickClassRecord(LockResource(data), SizeofResource(searched, resource));
        FreeResource(data);
    }
    ReleaseClassModule(module);
    return found;
}

BOOL CBrickClassLibrary::LoadPalette()
{
    // The old palette is dropped first, so any failure below leaves none.
    m_pPalette.reset();
    HINSTANCE program = AfxGetResourceHandle();
    HRSRC resource = FindResourceA(program, MAKEINTRESOURCE(IDR_PALETTE), "MYPALETTE");
    if (!resource)
        return FALSE;
    // A RIFF palette file: 20 bytes of RIFF header, then a logical palette.
    constexpr size_t kRiffHeader = 20;
    constexpr size_t kMaxEntries = 256;
    const DWORD size = SizeofResource(program, resource);
    HGLOBAL data = LoadResource(program, resource);
    const auto* bytes = static_cast<const unsigned char*>(LockResource(data));
    BOOL created = FALSE;
    if (bytes && size >= kRiffHeader + 4) {
        const WORD version = static_cast<WORD>(bytes[kRiffHeader] | (bytes[kRiffHeader + 1] << 8));
        // Both words are little-endian. A count of 300 is clamped to 256, which then needs a size
        // of at least 20+4+1024=1048 bytes.
        size_t count = static_cast<WORD>(bytes[kRiffHeader + 2] | (bytes[kRiffHeader + 3] << 8));
        if (count > kMaxEntries)
            count = kMaxEntries;
        // A zero count, or entries running past the resource's end, creates nothing and answers
        // FALSE.
        if (count > 0 && kRiffHeader + 4 + 4 * count <= size) {
            // Sized for the largest count, so the copy always fits.
            std::vector<unsigned char> logical(sizeof(LOGPALETTE) + kMaxEntries * sizeof(PALETTEENTRY));
            auto* palette = reinterpret_cast<LOGPALETTE*>(logical.data());
            palette->palVersion = version;
            palette->palNumEntries = static_cast<WORD>(count);
            std::memcpy(palette->palPalEntry, bytes + kRiffHeader + 4, 4 * count);
            auto made = std::make_unique<CPalette>();
            if (made->CreatePalette(palette)) {
                m_pPalette = std::move(made);
                created = TRUE;
            }
        }
    }
    FreeResource(data);
    return created;
}

BOOL CBrickClassLibrary::IsHiddenClassKeyHeld()
{
    // The high bit is set while the key is down, which makes the SHORT negative.
    return GetAsyncKeyState(VK_UP) < 0;
}
