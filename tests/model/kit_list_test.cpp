/*
 * Tests how CBrickClassLibrary scans the kits folder of a program folder. It checks how listed
 * classes are grouped into kits by tag, which are left out, which library supplies a class's
 * module, and the preview and row data kept per class. It also covers the scan-ahead path through
 * PreloadKits and TakePreloadedKits. KitScanTest swaps the platform's key-state and beep hooks, so
 * the up arrow can be held and beeps counted, and on teardown checks that only the modules the
 * library still holds stay open. The crafted tests build a library with pelib, write it into a
 * temporary program folder and scan it, and a last test reads the shared palette.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include "../fixtures/kits/kit_ids.h"
#include "model/brick_class_library.h"
#include "model/kit_preload.h"
#include "platform/core/global_memory.h"
#include "platform/core/hooks.h"
#include "platform/gdi/palette.h"
#include "resources/resource_ids.h"
#include "tests/model/model_test_kit.h"
#include "tests/support/pe_library.h"

namespace {

// DIZADO_TEST_DATA, when set, takes the place of the folder compiled in as DIZADO_TEST_DATA_DIR.
std::string TestData()
{
    const char* fromEnvironment = std::getenv("DIZADO_TEST_DATA");
    return fromEnvironment ? fromEnvironment : DIZADO_TEST_DATA_DIR;
}

// A scanned class reduced to its id and the bare file name of its library, so rows compare without
// the test data path.
struct KitRow {
    SHORT classId;
    std::string library;  // file name of the library that listed it
};

std::vector<KitRow> Rows(const CBrickKitListData& kit)
{
    std::vector<KitRow> rows;
    for (INT_PTR i = 0; i < kit.GetClassCount(); ++i) {
        const CString& path = kit.GetClassAt(i)->m_strLibraryPath;
        // Mid keeps only the text after the last backslash, which is the library's file name.
        rows.push_back({kit.GetClassAt(i)->m_nClassId, path.Mid(path.ReverseFind('\\') + 1).str()});
    }
    return rows;
}

bool operator==(const KitRow& a, const KitRow& b)
{
    return a.classId == b.classId && a.library == b.library;
}

class KitScanTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        openBefore = platform::OpenLibraryCount();
        // Reports -32768, a value with the high bit set that GetKeyState returns for a key that is
        // down, only for VK_UP while upHeld; every other key reads as up. The previous hook is
        // kept so TearDown can put it back.
        previousKeys = platform::SetKeyStateHook([this](int key) -> SHORT { return key == VK_UP && upHeld ? -32768 : 0; });
        // Counts beeps instead of sounding them.
        previousBeep = platform::SetBeepHook([this](UINT) { ++beeps; });
    }
    void TearDown() override
    {
        platform::SetKeyStateHook(previousKeys);
        platform::SetBeepHook(previousBeep);
        // Every load was freed but the modules held for the classes in use.
        EXPECT_EQ(platform::OpenLibraryCount(), openBefore + library.GetHeldModuleCount());
    }

    // Each test scans the scanprogram folder under the test data.
    CBrickClassLibrary library{CString(TestData() + "/scanprogram")};
    bool upHeld = false;
    int beeps = 0;
    size_t openBefore = 0;
    platform::KeyStateHook previousKeys;
    platform::BeepHook previousBeep;
};

TEST_F(KitScanTest, GathersClassesByTagInScanOrder)
{
    library.ScanKits();
    const CKitList& kits = *library.GetKitList();
    ASSERT_EQ(kits.GetKitCount(), 2);

    const CBrickKitListData& toys = *kits.GetKitAt(0);
    // The four tag characters are packed low byte first.
    EXPECT_EQ(toys.m_dwKitTag, static_cast<DWORD>('T' | 'O' << 8 | 'Y' << 16 | 'S' << 24));
    // The first library's label has no terminating zero; the second names the kit.
    EXPECT_EQ(toys.m_strLabel, "Toy Box");
    EXPECT_TRUE(toys.m_bClosed);
    // Hidden, missing, pose-less and short-table classes are left out.
    EXPECT_EQ(Rows(toys), (std::vector<KitRow>{{KIT_CAR, "a_first.bkt"},
                                               {KIT_TRUCK, "a_first.bkt"},
                                               {KIT_CAR, "b_second.BKT"},
                                               {KIT_BUS, "b_second.BKT"}}));
    const CBrickKitListData& buildings = *kits.GetKitAt(1);
    EXPECT_EQ(buildings.m_strLabel, "Buildings");
    EXPECT_EQ(Rows(buildings), (std::vector<KitRow>{{KIT_HOUSE, "b_second.BKT"}}));
    EXPECT_EQ(beeps, 0);

    // Every class points back to the kit it was filed in.
    for (INT_PTR i = 0; i < toys.GetClassCount(); ++i)
        EXPECT_EQ(toys.GetClassAt(i)->m_pKit, &toys);
}

TEST_F(KitScanTest, PreviewsSetTheRowHeightWhenTheyHoldTogether)
{
    library.ScanKits();
    const CBrickModData* car = library.GetKitList()->FindBrickData(KIT_CAR);
    ASSERT_NE(car, nullptr);
    EXPECT_NE(car->m_hPreview, nullptr);
    // With a preview kept, the car's row takes height 3 and width 20, and its text is "3001".
    EXPECT_EQ(car->m_nRowHeight, 3);
    EXPECT_EQ(car->m_nRowWidth, 20);
    EXPECT_EQ(car->m_strText, "3001");
    // Each class carries a copy of its kit's tag.
    EXPECT_EQ(car->m_dwKitTag, car->m_pKit->m_dwKitTag);

    const CBrickModData* bus = library.GetKitList()->FindBrickData(KIT_BUS);
    ASSERT_NE(bus, nullptr);
    EXPECT_EQ(bus->m_hPreview, nullptr);  // 12 bits per pixel is no preview
    // Without a preview the bus keeps a row height of 20.
    EXPECT_EQ(bus->m_nRowHeight, 20);
}

TEST_F(KitScanTest, HiddenClassesComeWithTheUpArrowAndABeep)
{
    // Holding the up arrow during the scan lets KIT_SECRET in and beeps once.
    upHeld = true;
    library.ScanKits();
    EXPECT_NE(library.GetKitList()->FindBrickData(KIT_SECRET), nullptr);
    EXPECT_EQ(beeps, 1);
}

TEST_F(KitScanTest, ClassModulesAreTheFirstListingLibraryOrTheProgram)
{
    library.ScanKits();
    const CBrickModData* car = library.GetKitList()->FindBrickData(KIT_CAR);
    ASSERT_NE(car, nullptr);
    EXPECT_TRUE(car->m_strLibraryPath.Find("a_first.bkt") >= 0);  // the first entry wins

    // GetClassModule hands out a module that holds the class's orientation resource, and each one
    // must be given back with ReleaseClassModule.
    HMODULE module = library.GetClassModule(KIT_CAR);
    ASSERT_NE(module, nullptr);
    EXPECT_NE(FindResourceA(module, MAKEINTRESOURCE(KIT_ORIENT_DEEP), "BRICKORIENTATION"), nullptr);
    library.ReleaseClassModule(module);

    EXPECT_EQ(library.GetClassModule(IDC_BUILTIN_CLASS), AfxGetResourceHandle());
    library.ReleaseClassModule(AfxGetResourceHandle());  // never freed
    // A class no library lists, and a hidden class scanned with the key up, both give no module.
    EXPECT_EQ(library.GetClassModule(KIT_NO_CLASS), nullptr);
    EXPECT_EQ(library.GetClassModule(KIT_SECRET), nullptr);

    struct Case {
        SHORT classId;
        BOOL has;
    };
    // HasBrickClass is TRUE only for classes the scan kept and for the built-in class.
    const Case cases[] = {{KIT_CAR, TRUE}, {KIT_HOUSE, TRUE}, {KIT_NO_CLASS, FALSE}, {KIT_NO_POSE, FALSE},
                          {KIT_SHORT_TABLE, FALSE}, {KIT_SECRET, FALSE}, {IDC_BUILTIN_CLASS, TRUE}};
    for (const Case& c : cases)
        EXPECT_EQ(library.HasBrickClass(c.classId), c.has) << c.classId;
}

TEST_F(KitScanTest, NoKitsFolderGivesAnEmptyListAndTheBuiltInClassStillWorks)
{
    // A program folder that does not exist scans to no kits, yet the built-in class is still
    // available.
    CBrickClassLibrary empty(CString(TestData() + "/no-such-program"));
    empty.ScanKits();
    EXPECT_EQ(empty.GetKitList()->GetKitCount(), 0);
    EXPECT_TRUE(empty.HasBrickClass(IDC_BUILTIN_CLASS));
    EXPECT_FALSE(empty.HasBrickClass(KIT_CAR));
}

// Everything a scan gathers, preview bytes included.
std::vector<std::string> Described(const CKitList& kits)
{
    // Two lists compare equal only if labels, tags, paths, texts, row heights and preview bytes
    // all match.
    std::vector<std::string> lines;
    for (INT_PTR k = 0; k < kits.GetKitCount(); ++k) {
        const CBrickKitListData& kit = *kits.GetKitAt(k);
        lines.push_back("kit " + kit.m_strLabel.str() + " " + std::to_string(kit.m_dwKitTag));
        for (INT_PTR c = 0; c < kit.GetClassCount(); ++c) {
            const CBrickModData& entry = *kit.GetClassAt(c);
            std::string line = std::to_string(entry.m_nClassId) + " " + entry.m_strLibraryPath.str() + " " +
                               entry.m_strText.str() + " " + std::to_string(entry.m_nRowHeight);
            if (entry.m_hPreview) {
                // Each preview handle is locked to read GlobalSize bytes and unlocked again
                // straight after.
                const auto* bytes = static_cast<const char*>(GlobalLock(entry.m_hPreview));
                line += " " + std::string(bytes, GlobalSize(entry.m_hPreview));
                GlobalUnlock(entry.m_hPreview);
            }
            lines.push_back(line);
        }
    }
    return lines;
}

TEST_F(KitScanTest, AScanAheadGathersWhatTheScanWouldOrIsDropped)
{
    library.ScanKits();
    const std::vector<std::string> keyUp = Described(*library.GetKitList());
    const CString folder = library.GetProgramFolder();
    int asked = 0;
    // key(held) makes a callback that reports held and counts each call in asked; it stands for
    // the up-arrow query a scan makes.
    const auto key = [&](BOOL held) {
        return [&asked, held] {
            ++asked;
            return held;
        };
    };

    // The key up: the list stands as a scan now would make it, and nothing beeps.
    PreloadKits(folder);
    std::unique_ptr<CKitList> ahead = TakePreloadedKits(folder, key(FALSE));
    ASSERT_NE(ahead, nullptr);
    EXPECT_EQ(Described(*ahead), keyUp);
    EXPECT_EQ(asked, 1);  // the folder lists a hidden class
    EXPECT_EQ(beeps, 0);
    // Taken once: the preload is over.
    EXPECT_EQ(TakePreloadedKits(folder, key(FALSE)), nullptr);

    // The key down, or another folder: nothing is handed over.
    PreloadKits(folder);
    EXPECT_EQ(TakePreloadedKits(folder, key(TRUE)), nullptr);
    PreloadKits(folder);
    EXPECT_EQ(TakePreloadedKits(CString(TestData() + "/no-such-program"), key(FALSE)), nullptr);
    // Dropped unasked.
    PreloadKits(folder);
    // DropPreloadedKits discards the pending preload, so a later take finds nothing.
    DropPreloadedKits();
    EXPECT_EQ(TakePreloadedKits(folder, key(FALSE)), nullptr);
    ahead.reset();

    // Through the library: the same list either way, the key asked as a scan
    // asks it; the libraries let go of after.
    for (const bool up : {false, true}) {
        // For each key state, a scan that follows PreloadKits must give the same list and beep
        // count as a plain scan.
        upHeld = up;
        beeps = 0;
        library.ScanKits();
        const std::vector<std::string> alone = Described(*library.GetKitList());
        const int alonesBeeps = beeps;
        beeps = 0;
        PreloadKits(folder);
        library.ScanKits();
        EXPECT_EQ(Described(*library.GetKitList()), alone) << up;
        EXPECT_EQ(beeps, alonesBeeps) << up;
    }
}

TEST(KitTag, TextStopsAtAZeroByte)
{
    EXPECT_EQ(CKitList::TagText('T' | 'O' << 8 | 'Y' << 16 | 'S' << 24), "TOYS");
    // Characters are taken from the low byte up until a zero byte, so tag 1 yields one character.
    EXPECT_EQ(CKitList::TagText(1), "\x01");
}

// ---- Crafted kits: what a library can make the scan hold ----

// A program folder whose kits folder holds one library.
class OneKitProgram {
public:
    // The process id in the folder name keeps concurrent runs apart; the library is written as
    // kits/crafted.bkt.
    explicit OneKitProgram(const pelib::Bytes& kit)
        : m_folder(std::filesystem::temp_directory_path() / ("dizado-kitscan-" + std::to_string(::getpid())))
    {
        std::filesystem::create_directories(m_folder / "kits");
        std::ofstream(m_folder / "kits" / "crafted.bkt", std::ios::binary)
            .write(reinterpret_cast<const char*>(kit.data()), static_cast<std::streamsize>(kit.size()));
    }
    ~OneKitProgram()
    {
        // The error_code form of remove_all reports failure through ignored instead of throwing
        // from the destructor.
        std::error_code ignored;
        std::filesystem::remove_all(m_folder, ignored);
    }
    // Copies are deleted so only one object removes the folder.
    OneKitProgram(const OneKitProgram&) = delete;
    OneKitProgram& operator=(const OneKitProgram&) = delete;

    CString Folder() const { return CString(m_folder.string().c_str()); }

private:
    std::filesystem::path m_folder;
};

// Strings 100 on, one per text, as the string table's blocks of 16; blocks
// of the same texts share their bytes, as a crafted library may.
void AddClassList(pelib::PeLibrary& kit, const std::vector<std::string>& texts)
{
    // A string table stores 16 strings per block, block b holding ids 16b to 16b+15 under type 6
    // with id b+1. For example, three texts take ids 100 to 102, all in block 6 (ids 96 to 111),
    // and the block's other slots get empty strings.
    constexpr size_t kFirst = 100;
    std::map<pelib::Bytes, size_t> blocks;
    for (size_t block = kFirst / 16; block <= (kFirst + texts.size() - 1) / 16; ++block) {
        pelib::Bytes bytes;
        for (size_t id = 16 * block; id < 16 * block + 16; ++id) {
            const std::string text = id >= kFirst && id - kFirst < texts.size() ? texts[id - kFirst] : "";
            // Each string is a 16-bit length followed by one 16-bit word per character.
            testkit::PutWord(bytes, static_cast<unsigned>(text.size()));
            for (char c : text)
                testkit::PutWord(bytes, static_cast<unsigned char>(c));
        }
        // A block identical to an earlier one is not added again; its data offset is reused.
        auto [known, added] = blocks.try_emplace(bytes, 0);
        if (added)
            known->second = kit.AddData(bytes);
        kit.Add(6, static_cast<WORD>(block + 1), known->second);
    }
}

size_t PreviewsHeld(const CKitList& kits)
{
    size_t held = 0;
    for (INT_PTR k = 0; k < kits.GetKitCount(); ++k)
        for (INT_PTR c = 0; c < kits.GetKitAt(k)->GetClassCount(); ++c)
            held += kits.GetKitAt(k)->GetClassAt(c)->m_hPreview != nullptr;
    return held;
}

TEST(CraftedKitScan, AClassListedAgainIsFiledOnce)
{
    // Strings 100 to 65,535 all list one class that has a preview.
    pelib::PeLibrary kit;
    // Ids 100 to 65,535 all read "3001", so only two distinct blocks are stored: block 6, with its
    // empty ids 96 to 99, and the full block that blocks 7 to 4095 share.
    AddClassList(kit, std::vector<std::string>(65436, "3001"));
    kit.Add("BRICKCLASS", 3001, kit.AddData(testkit::ClassRecord(0xFFFF, {{1, 1, 1, 1}})));
    kit.Add("BRICKPREVIEW", 3001, kit.AddData(testkit::Picture({})));
    OneKitProgram program(kit.Build());

    CBrickClassLibrary library{program.Folder()};
    // Counted after the library is built, so only what the scan allocates is measured.
    const size_t blocksBefore = platform::GlobalBlocksAlive();
    library.ScanKits();
    const CKitList& kits = *library.GetKitList();
    ASSERT_EQ(kits.GetKitCount(), 1);
    ASSERT_EQ(kits.GetKitAt(0)->GetClassCount(), 1);
    EXPECT_EQ(kits.GetKitAt(0)->GetClassAt(0)->m_nClassId, 3001);
    // However often a class is listed, it is filed once, with a single preview.
    EXPECT_EQ(PreviewsHeld(kits), 1u);
    // The copy, and a block on each of the two resources read.
    EXPECT_LE(platform::GlobalBlocksAlive() - blocksBefore, 3u);
}

TEST(CraftedKitScan, PreviewCopiesStayWithinTheLibrarysSize)
{
    // A thousand classes whose records and previews all share the same bytes.
    constexpr int kClasses = 1000;
    testkit::PictureSpec big;
    big.width = 64;
    big.height = 64;
    const pelib::Bytes picture = testkit::Picture(big);
    pelib::PeLibrary kit;
    std::vector<std::string> texts;
    // All thousand classes point at this one record and this one 64x64 picture, so the library
    // stays small.
    const size_t record = kit.AddData(testkit::ClassRecord(0xFFFF, {{1, 1, 1, 1}}));
    const size_t preview = kit.AddData(picture);
    for (int i = 0; i < kClasses; ++i) {
        texts.push_back(std::to_string(3000 + i));
        kit.Add("BRICKCLASS", static_cast<WORD>(3000 + i), record);
        kit.Add("BRICKPREVIEW", static_cast<WORD>(3000 + i), preview);
    }
    AddClassList(kit, texts);
    const pelib::Bytes bytes = kit.Build();
    OneKitProgram program(bytes);

    CBrickClassLibrary library{program.Folder()};
    library.ScanKits();
    const CKitList& kits = *library.GetKitList();
    ASSERT_EQ(kits.GetKitCount(), 1);
    const CBrickKitListData& only = *kits.GetKitAt(0);
    ASSERT_EQ(only.GetClassCount(), kClasses);  // every class is listed, with or without its picture
    // The copied previews together may not exceed the library file's size. The first class keeps
    // its picture and row height 64, while the last is listed without a preview and falls back to
    // height 20.
    const size_t held = PreviewsHeld(kits);
    EXPECT_GE(held, 1u);
    EXPECT_LE(held * picture.size(), bytes.size());
    EXPECT_EQ(only.GetClassAt(0)->m_nRowHeight, 64);
    EXPECT_EQ(only.GetClassAt(kClasses - 1)->m_hPreview, nullptr);
    EXPECT_EQ(only.GetClassAt(kClasses - 1)->m_nRowHeight, 20);
}

}  // namespace

namespace {

TEST(SharedPalette, ComesFromTheProgramsPaletteResource)
{
    // A freshly built library holds no palette until LoadPalette reads it.
    CBrickClassLibrary library;
    EXPECT_EQ(library.GetPalette(), nullptr);
    ASSERT_TRUE(library.LoadPalette());
    ASSERT_NE(library.GetPalette(), nullptr);
    EXPECT_EQ(library.GetPalette()->GetEntryCount(), 256u);
    // Shade 0 of every colour is lighter than its shade 8.
    for (int colour = 0; colour < 12; ++colour) {
        PALETTEENTRY light, dark;
        // Colour c uses entry 17+9c for shade 0 and entry 17+9c-8 for shade 8, so colour 0
        // compares entries 17 and 9.
        library.GetPalette()->GetPaletteEntries(17 + 9 * colour, 1, &light);
        library.GetPalette()->GetPaletteEntries(17 + 9 * colour - 8, 1, &dark);
        EXPECT_GT(light.peRed + light.peGreen + light.peBlue, dark.peRed + dark.peGreen + dark.peBlue) << colour;
    }
}

}  // namespace
