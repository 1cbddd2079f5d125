/*
 * Tests reading bitmap files and drawing them as a pane's background, plus the blinking outline of
 * a selection. Bmp builds a file's bytes from chosen header fields. Background writes them into a
 * per-process temporary folder that TearDown removes, and the cases check validation, placement,
 * storage order and tiling on painted surfaces. The last two tests drive the blink phase through a
 * replaced tick source, across the 32-bit counter's wrap, and check that the outline is drawn as
 * exact pixel inversion.
 */
#include "views_fixture.h"

#include <filesystem>
#include <fstream>

#include <unistd.h>

#include "foundation/notification_codes.h"
#include "platform/core/tick_count.h"
#include "tests/support/scoped_hook.h"

namespace viewstest {
namespace {

// A bitmap file: header fields as given, then the table and rows.
struct Bmp {
    // 40 is the standard BITMAPINFOHEADER size. A larger value is padded with zero bytes after the
    // 40 written fields.
    uint32_t headerSize = 40;
    int32_t width = 200;
    int32_t height = 100;
    uint16_t planes = 1;
    uint16_t bits = 8;
    uint32_t compression = 0;
    // 0 means a full table of 2^bits entries when bits is 8 or fewer.
    uint32_t colours = 0;
    int rowsMissing = 0;  // pixel rows left out of the file
    const char* magic = "BM";
    BYTE fill = 3;        // every pixel's value
    BYTE red = 200, green = 30, blue = 40;
    int topRows = 0;      // rows at the picture's top drawn with entry 0, which is green

    std::vector<char> Bytes() const
    {
        // Traced: 8 bits gives 256 entries, 1 bit gives 2, and 24 bits gives 0 unless colours is
        // set.
        const uint64_t tableEntries = bits <= 8 ? (colours ? colours : (1u << bits)) : colours;
        // Each row is padded to a multiple of 4 bytes. Width 200 at 8 bits gives (1600+31)/32*4 =
        // 200; width 63 gives (504+31)/32*4 = 64. A width of 0 or less gives a stride of 0.
        const uint64_t stride = (static_cast<uint64_t>(width > 0 ? width : 0) * bits + 31) / 32 * 4;
        const uint64_t rows = static_cast<uint64_t>(height < 0 ? -height : height);
        std::vector<char> out;
        auto put = [&out](uint64_t value, int bytes) {
            for (int i = 0; i < bytes; ++i)
                out.push_back(static_cast<char>(value >> (8 * i)));
        };
        out.push_back(magic[0]);
        out.push_back(magic[1]);
        // The file header: the type, a zero size, zero reserved fields, and the pixel offset. For
        // 8 bits that offset is 14+40+4*256 = 1078.
        put(0, 4), put(0, 4), put(14 + headerSize + 4 * tableEntries, 4);
        put(headerSize, 4), put(static_cast<uint32_t>(width), 4), put(static_cast<uint32_t>(height), 4);
        // After the height come planes, bit count, compression, a zero image size, zero
        // resolutions, the colour count and zero important colours.
        put(planes, 2), put(bits, 2), put(compression, 4), put(0, 4), put(0, 4), put(0, 4), put(colours, 4),
            put(0, 4);
        for (uint32_t i = 40; i < headerSize; ++i)
            out.push_back(0);
        // Entries are written in blue, green, red, zero order, and no table is written past 4096
        // entries. colours = 300 at 8 bits still writes all 300.
        for (uint64_t i = 0; i < tableEntries && tableEntries <= 4096; ++i) {
            // When a top band is wanted, entry 0 becomes (10, 200, 10) and the band's pixels use
            // index 0. Every other entry holds the red, green and blue fields.
            const bool top = i == 0 && topRows > 0;
            out.push_back(static_cast<char>(top ? 10 : blue));
            out.push_back(static_cast<char>(top ? 200 : green));
            out.push_back(static_cast<char>(top ? 10 : red));
            out.push_back(0);
        }
        // Stored bottom row first, or top row first for a negative height.
        for (uint64_t stored = 0; stored + rowsMissing < rows; ++stored) {
            // Traced for 100 bottom-up rows: stored row 0 is row 99 from the top. For a negative
            // height, stored row 0 is the top row.
            const uint64_t fromTop = height < 0 ? stored : rows - 1 - stored;
            out.insert(out.end(), stride, static_cast<char>(fromTop < static_cast<uint64_t>(topRows) ? 0 : fill));
        }
        return out;
    }
};

class Background : public PaneTest {
protected:
    // Each call rewrites the file of that name, so the cases can share one path.
    std::string File(const std::string& name, const std::vector<char>& bytes)
    {
        const std::filesystem::path path = folder / name;
        std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        return path.string();
    }
    void TearDown() override
    {
        std::filesystem::remove_all(folder);
        PaneTest::TearDown();
    }
    // The process id in the name keeps separate test processes out of each other's folders.
    std::filesystem::path folder = [] {
        auto f = std::filesystem::temp_directory_path() / ("dizado-background-" + std::to_string(getpid()));
        std::filesystem::create_directories(f);
        return f;
    }();
};

TEST_F(Background, PicturesAreCheckedBeforeUse)
{
    struct Case {
        const char* name;
        Bmp bmp;
        bool good;
    };
    // Each case is the default Bmp with one change applied.
    auto with = [](auto change) {
        Bmp b;
        change(b);
        return b;
    };
    const Case cases[] = {
        {"good 8-bit", Bmp{}, true},
        {"top-down", with([](Bmp& b) { b.height = -100; }), true},
        {"24-bit", with([](Bmp& b) { b.bits = 24; }), true},
        {"1-bit", with([](Bmp& b) { b.bits = 1; }), true},
        {"larger header", with([](Bmp& b) { b.headerSize = 124; }), true},
        {"not BM", with([](Bmp& b) { b.magic = "MB"; }), false},
        {"header of 12", with([](Bmp& b) { b.headerSize = 12; }), false},
        {"two planes", with([](Bmp& b) { b.planes = 2; }), false},
        {"7 bits", with([](Bmp& b) { b.bits = 7; }), false},
        {"zero width", with([](Bmp& b) { b.width = 0; }), false},
        {"negative width", with([](Bmp& b) { b.width = -5; }), false},
        {"zero height", with([](Bmp& b) { b.height = 0; }), false},
        {"compressed", with([](Bmp& b) { b.compression = 1; }), false},
        {"table past 256", with([](Bmp& b) { b.colours = 300; }), false},
        {"rows cut short", with([](Bmp& b) { b.rowsMissing = 1; }), false},
        {"huge width", with([](Bmp& b) { b.width = 0x7FFFFFFF, b.rowsMissing = 100; }), false},
    };
    for (const Case& c : cases) {
        HGLOBAL picture = ReadDIBFile(File("picture.bmp", c.bmp.Bytes()).c_str());
        // A good picture must be freed with GlobalFree before the next case.
        EXPECT_EQ(picture != nullptr, c.good) << c.name;
        if (picture)
            GlobalFree(picture);
    }
    // Four bytes are too few to hold a header.
    EXPECT_EQ(ReadDIBFile(File("short.bmp", {'B', 'M', 0, 0}).c_str()), nullptr);
    EXPECT_EQ(ReadDIBFile((folder / "missing.bmp").c_str()), nullptr);
    EXPECT_EQ(ReadDIBFile(folder.c_str()), nullptr) << "a folder is no picture";
}

TEST_F(Background, PictureIsCentredOnTheOriginAndThirtyPixelsBelowIt)
{
    doc.SetBaseplateSize(0, 0);
    doc.ChangeBackgroundImage(File("sky.bmp", Bmp{}.Bytes()).c_str());
    ASSERT_NE(pane.GetBackgroundPicture(), nullptr);
    // The rectangle spans 200 by 100, the default Bmp's size.
    const RECT r = pane.GetBackgroundRect();
    EXPECT_EQ(r.left, 120);
    EXPECT_EQ(r.top, 220);
    EXPECT_EQ(r.right, 320);
    EXPECT_EQ(r.bottom, 320);
    const platform::Surface s = Paint(CBrickPane::DrawMode::fast);
    EXPECT_EQ(s.GetPixel(120, 220), RGB(200, 30, 40));
    EXPECT_EQ(s.GetPixel(319, 319), RGB(200, 30, 40));
    // The rectangle's right edge is exclusive, so x = 320 already shows the black background.
    EXPECT_EQ(s.GetPixel(320, 319), RGB(0, 0, 0));
    // A bad file leaves the colour alone; an empty path frees the picture.
    doc.ChangeBackgroundImage(File("bad.bmp", {'B', 'M', 1, 2, 3}).c_str());
    EXPECT_EQ(pane.GetBackgroundPicture(), nullptr);
    // A good picture is loaded first, so the empty path has one to free.
    doc.ChangeBackgroundImage(File("sky.bmp", Bmp{}.Bytes()).c_str());
    doc.ChangeBackgroundImage("");
    EXPECT_EQ(pane.GetBackgroundPicture(), nullptr);
}

// Stored bottom-up or top-down, a picture shows its top at the top.
TEST_F(Background, TopDownPicturesStandTheRightWayUp)
{
    doc.SetBaseplateSize(0, 0);
    for (int32_t height : {100, -100}) {
        Bmp sky;
        sky.height = height;
        // Ten green rows at the top: from the top at 220, rows 220 to 229 are green and 230 on are
        // red, for both storage orders.
        sky.topRows = 10;
        doc.ChangeBackgroundImage(File("sky.bmp", sky.Bytes()).c_str());
        ASSERT_NE(pane.GetBackgroundPicture(), nullptr) << height;
        const RECT r = pane.GetBackgroundRect();
        EXPECT_EQ(r.top, 220) << height;
        EXPECT_EQ(r.bottom, 320) << height;
        for (bool tiled : {false, true}) {
            doc.ChangeTiled(tiled);
            const platform::Surface s = Paint(CBrickPane::DrawMode::fast);
            EXPECT_EQ(s.GetPixel(200, 220), RGB(10, 200, 10)) << height << " tiled " << tiled;
            EXPECT_EQ(s.GetPixel(200, 229), RGB(10, 200, 10)) << height << " tiled " << tiled;
            EXPECT_EQ(s.GetPixel(200, 230), RGB(200, 30, 40)) << height << " tiled " << tiled;
            EXPECT_EQ(s.GetPixel(200, 319), RGB(200, 30, 40)) << height << " tiled " << tiled;
        }
        // Tiling is switched off so the next height starts untiled.
        doc.ChangeTiled(FALSE);
    }
}

TEST_F(Background, TilesCoverTheAreaAndStayAnchored)
{
    doc.SetBaseplateSize(0, 0);
    Bmp tile;
    tile.width = 64;
    tile.height = 64;
    doc.ChangeBackgroundImage(File("tile.bmp", tile.Bytes()).c_str());
    doc.ChangeTiled(TRUE);
    const platform::Surface whole = Paint(CBrickPane::DrawMode::fast);
    // Sampled every 5 pixels, the 64 by 64 tile must cover the whole pane.
    for (int y = 0; y < kHeight; y += 5)
        for (int x = 0; x < kWidth; x += 5)
            ASSERT_EQ(whole.GetPixel(x, y), RGB(200, 30, 40));
    // A strip drawn alone puts its tiles where the whole drawing does.
    Bmp striped = tile;
    // A height of 65 makes the rows of tiles step differently from the earlier tile.
    striped.height = 65;
    doc.ChangeBackgroundImage(File("striped.bmp", striped.Bytes()).c_str());
    const platform::Surface full = Paint(CBrickPane::DrawMode::fast);
    const RECT strip{37, 101, 301, 143};
    EXPECT_TRUE(SamePixels(Paint(CBrickPane::DrawMode::fast, &strip), [&] {
        // Outside the area a partial paint leaves the fill colour RGB(1, 2, 3). The expected
        // surface starts from that and copies the full paint's pixels inside the strip.
        platform::Surface s(kWidth, kHeight, RGB(1, 2, 3));
        for (int y = strip.top; y < strip.bottom; ++y)
            for (int x = strip.left; x < strip.right; ++x)
                s.SetPixel(x, y, full.GetPixel(x, y));
        return s;
    }()));
    // Tiles narrower than 64 pixels are not drawn.
    Bmp narrow;
    narrow.width = 63;
    narrow.height = 200;
    doc.ChangeBackgroundImage(File("narrow.bmp", narrow.Bytes()).c_str());
    const platform::Surface none = Paint(CBrickPane::DrawMode::fast);
    for (int y = 0; y < kHeight; y += 5)
        for (int x = 0; x < kWidth; x += 5)
            ASSERT_EQ(none.GetPixel(x, y), RGB(0, 0, 0));
}

// The outline blinks on idle ticks: more than 100 ms after the last flip,
// measured as an unsigned difference so that the counter's wrap is no stop.
TEST_F(PaneTest, OutlineBlinksOnIdleTicksAcrossTheClockWrap)
{
    // The start lies 128 ticks below 2^32, so adding 251 below wraps the counter.
    DWORD now = 0xFFFFFF80u;
    // The tick source stays replaced while clock lives.
    ScopedHook clock(platform::SetTickSource, [&now] { return now; });
    CBlinker& blinker = pane.GetBlinker();
    CBrick* brick = Add(1, 1, 0);
    pane.OnBlinkTick();
    EXPECT_EQ(blinker.GetPhase(), 0) << "nothing selected, nothing blinks";
    brick->SetSelected(TRUE);
    EXPECT_TRUE(blinker.IsShown());
    EXPECT_EQ(blinker.GetPhase(), 0);
    pane.OnNotify(NOTIFY_ID_APP, NOTIFY_IDLE, 0);  // long after construction: a flip
    EXPECT_EQ(blinker.GetPhase(), 1);
    const DWORD start = now;
    now = start + 100;
    pane.OnNotify(NOTIFY_ID_APP, NOTIFY_IDLE, 0);
    EXPECT_EQ(blinker.GetPhase(), 1);
    now = start + 101;
    pane.OnNotify(NOTIFY_ID_APP, NOTIFY_IDLE, 0);
    EXPECT_EQ(blinker.GetPhase(), 0);
    // start + 251 wraps to 123, which is below start. The unsigned difference from the last flip
    // at start + 101 is still 150, more than 100, so the phase flips.
    now = start + 101 + 150;  // past the wrap of the 32-bit counter
    ASSERT_LT(now, start);
    pane.OnNotify(NOTIFY_ID_APP, NOTIFY_IDLE, 0);
    EXPECT_EQ(blinker.GetPhase(), 1);
}

// The paint ends with the outline in the current phase: inverted pixels in
// phase 0, none in phase 1; printing never draws it.
TEST_F(PaneTest, PaintDrawsTheOutlineInItsPhase)
{
    CBrick* brick = Add(1, 1, 0);
    const platform::Surface plain = Paint(CBrickPane::DrawMode::fast);
    brick->SetSelected(TRUE);
    const platform::Surface outlined = Paint(CBrickPane::DrawMode::fast);
    CRegion region;
    pane.BuildBrickRegion(&region, brick);
    const RECT& b = region.GetBounds();
    int inverted = 0;
    for (int y = b.top; y < b.bottom; ++y)
        for (int x = b.left; x < b.right; ++x)
            if (outlined.GetPixel(x, y) != plain.GetPixel(x, y)) {
                // Every changed pixel must be the exact XOR inverse of the plain paint, not just a
                // different colour.
                ASSERT_EQ(outlined.GetPixel(x, y), plain.GetPixel(x, y) ^ 0xFFFFFF);
                ++inverted;
            }
    EXPECT_GT(inverted, 50);
    // 1000 ms past now is well over the 100 ms interval, so the blink tick flips the phase to 1.
    // The paint then matches the unselected one.
    DWORD now = GetTickCount() + 1000;
    platform::TickSource previous = platform::SetTickSource([&now] { return now; });
    pane.OnBlinkTick();
    EXPECT_EQ(pane.GetBlinker().GetPhase(), 1);
    EXPECT_TRUE(SamePixels(Paint(CBrickPane::DrawMode::fast), plain));
    platform::SetTickSource(previous);
}

}  // namespace
}  // namespace viewstest
