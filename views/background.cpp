// Behind the bricks: the background colour, the background picture placed
// once or tiled, and the studded baseplate on the ground plane.
#include <algorithm>
#include <cstring>
#include <filesystem>

#include "document/dizado_doc.h"
#include "model/bitmap_check.h"
#include "model/brick.h"
#include "platform/core/file.h"
#include "platform/core/find_file.h"
#include "platform/core/hooks.h"
#include "platform/core/resources.h"
#include "platform/gdi/dc.h"
#include "views/baseplate_cells.h"
#include "views/direct_paint.h"
#include "views/iso_brick_pane.h"
#include "resources/resource_ids.h"
#include "views/pane_walkers.h"

namespace {

// Passed to FillColorRamp as the base palette index of the stud's shades.
constexpr int kStudBaseIndex = 26;
// Large enough for any background a screen shows, small enough to read at once.
constexpr uint64_t kMaxBackgroundFile = 64u * 1024 * 1024;
// The file header that precedes the info header; ReadDIBFile checks its "BM" and keeps only what
// follows, so blocks start at a BITMAPINFOHEADER.
constexpr size_t kFileHeader = 14;

// Where a checked packed picture keeps its parts.
struct PictureLayout {
    uint64_t tableBytes = 0;
    uint64_t pixelOffset = 0;
};

// Accepts only uncompressed pictures of 1, 4, 8, 16, 24 or 32 bits with positive width and
// non-zero height. A picture of 8 bits or fewer with biClrUsed 0 gets 2^bits colours, so 8 bits
// means 256 entries and a 1,024-byte table. It then requires header, table and all pixel rows to
// fit in size, and records where the table ends and the pixels begin.
bool CheckBackground(const BYTE* bytes, uint64_t size, PictureLayout* layout)
{
    if (size < sizeof(BITMAPINFOHEADER))
        return false;
    BITMAPINFOHEADER h;
    std::memcpy(&h, bytes, sizeof h);
    if (h.biSize < 40 || h.biSize > size || h.biPlanes != 1 || h.biWidth <= 0 || h.biHeight == 0 ||
        h.biCompression != BI_RGB)
        return false;
    switch (h.biBitCount) {
    case 1: case 4: case 8: case 16: case 24: case 32:
        break;
    default:
        return false;
    }
    uint64_t colours = h.biClrUsed;
    if (colours == 0 && h.biBitCount <= 8)
        colours = uint64_t{1} << h.biBitCount;
    if (colours > 256)
        return false;
    const uint64_t rows = h.biHeight < 0 ? -static_cast<int64_t>(h.biHeight) : h.biHeight;
    const uint64_t pixels = DibRowStride(h.biWidth, h.biBitCount) * rows;
    const uint64_t tableBytes = 4 * colours;
    // The second test subtracts instead of adding, and the short-circuit only reaches it once
    // biSize + tableBytes fits in size, so neither side can overflow or wrap.
    if (h.biSize + tableBytes > size || pixels > size - h.biSize - tableBytes)
        return false;
    layout->tableBytes = tableBytes;
    layout->pixelOffset = h.biSize + tableBytes;
    return true;
}

// The stud picture, its colour table rewritten as palette indices (the stud
// shades on the baseplate's ramp), and its mask; loaded for one drawing.
struct Stud {
    HGLOBAL image = nullptr;
    const BYTE* bytes = nullptr;
    BitmapLayout layout;
    alignas(4) BYTE info[sizeof(BITMAPINFOHEADER) + 256 * sizeof(WORD)] = {};
    CRegion region;

    ~Stud()
    {
        if (bytes)
            GlobalUnlock(image);
        if (image)
            GlobalFree(image);
    }

    // Fails when the image is missing, cannot be locked or fails the check. The copied header is
    // rewritten to say 40 bytes and 256 colours because info places the 256-entry index table
    // right after it. The table starts as the identity so entries FillColorRamp leaves alone map
    // to themselves.
    bool Load()
    {
        image = CBrick::LoadImage(AfxGetResourceHandle(), IDB_BASEPLATE_STUD);
        region.LoadResource(AfxGetResourceHandle(), IDR_PANE_REGION);
        bytes = image ? static_cast<const BYTE*>(GlobalLock(image)) : nullptr;
        if (!bytes || !CheckPackedBitmap(bytes, GlobalSize(image), true, &layout))
            return false;
        BITMAPINFOHEADER header;
        std::memcpy(&header, bytes + layout.infoOffset, sizeof header);
        header.biSize = sizeof(BITMAPINFOHEADER);
        header.biClrUsed = 256;
        header.biSizeImage = 0;
        WORD table[256];
        for (int i = 0; i < 256; ++i)
            table[i] = static_cast<WORD>(i);
        CBrick::FillColorRamp(table, kStudBaseIndex);
        std::memcpy(info, &header, sizeof header);
        std::memcpy(info + sizeof header, table, sizeof table);
        return true;
    }
};

}  // namespace

// Returns a movable block holding the file minus its 14-byte header, or null for an empty path, a
// non-regular file, a size of 14 bytes or less or above the cap, a missing "BM", a short read or a
// failed check. The caller owns the block and frees it with GlobalFree.
HGLOBAL ReadDIBFile(const char* path)
{
    if (!path || !*path)
        return nullptr;
    std::error_code error;
    const std::filesystem::path native(platform::NativePath(path));
    if (!std::filesystem::is_regular_file(native, error))
        return nullptr;
    const uint64_t length = std::filesystem::file_size(native, error);
    // The cap also keeps the remaining length within the UINT it is cast to.
    if (error || length <= kFileHeader || length > kMaxBackgroundFile)
        return nullptr;
    CFile file;
    if (!file.Open(path, CFile::modeRead))
        return nullptr;
    HGLOBAL block = nullptr;
    try {
        BYTE header[kFileHeader];
        if (file.Read(header, kFileHeader) != kFileHeader || header[0] != 'B' || header[1] != 'M') {
            file.Close();
            return nullptr;
        }
        const auto rest = static_cast<UINT>(length - kFileHeader);
        block = GlobalAlloc(GMEM_MOVEABLE | GMEM_DISCARDABLE, rest);
        auto* bytes = block ? static_cast<BYTE*>(GlobalLock(block)) : nullptr;
        PictureLayout layout;
        // The check runs on the bytes actually read, so a truncated or malformed picture is freed
        // here rather than returned.
        const bool good = bytes && file.Read(bytes, rest) == rest && CheckBackground(bytes, rest, &layout);
        if (bytes)
            GlobalUnlock(block);
        file.Close();
        if (!good && block) {
            GlobalFree(block);
            block = nullptr;
        }
    } catch (const CException&) {
        // Abort closes the file without throwing again while the exception is handled.
        file.Abort();
        if (block)
            GlobalFree(block);
        block = nullptr;
    }
    return block;
}

// Source and destination are the same size, so StretchDIBits copies the picture one to one,
// starting at sourceOffset or the corner. The block is checked again on every call, and nothing is
// drawn if locking or the check fails.
void DrawDIB(CDC* dc, HGLOBAL picture, const RECT& rect, const POINT* sourceOffset)
{
    if (!dc || !picture)
        return;
    const auto* bytes = static_cast<const BYTE*>(GlobalLock(picture));
    PictureLayout layout;
    if (bytes && CheckBackground(bytes, GlobalSize(picture), &layout)) {
        const POINT from = sourceOffset ? *sourceOffset : POINT{0, 0};
        const int w = rect.right - rect.left;
        const int h = rect.bottom - rect.top;
        dc->StretchDIBits(rect.left, rect.top, w, h, from.x, from.y, w, h, bytes + layout.pixelOffset,
                          reinterpret_cast<const BITMAPINFO*>(bytes), DIB_RGB_COLORS, SRCCOPY);
    }
    if (bytes)
        GlobalUnlock(picture);
}

// The previous picture is freed even when the new path is empty or unreadable, leaving no
// background. The picture is centred horizontally on the origin with its bottom 30 pixels below
// it: a 200 x 100 picture with the origin at (240, 180) gets dx = 140 and dy = 110, giving the
// rect (140, 110, 340, 210).
void CIsoBrickPane::ReloadBackground()
{
    if (!m_pDocument)
        return;
    const CString path = m_pDocument->GetBackgroundImagePath();
    FreeBackground();
    if (path.IsEmpty())
        return;
    m_hBackground = ReadDIBFile(path);
    if (!m_hBackground)
        return;
    auto* header = static_cast<BITMAPINFOHEADER*>(GlobalLock(m_hBackground));
    if (header->biBitCount == 8 && header->biPlanes == 1 && header->biClrUsed == 0)
        header->biClrUsed = 256;
    // A picture stored top-down gives its height as a negative number; it
    // stands on the screen as high as one stored bottom-up.
    const LONG height = header->biHeight < 0 ? -header->biHeight : header->biHeight;
    const auto w = static_cast<SHORT>(header->biWidth);
    const auto h = static_cast<SHORT>(height);
    m_backgroundRect = RECT{0, 0, header->biWidth, height};
    GlobalUnlock(m_hBackground);
    const int dx = m_origin.x - w / 2;
    const int dy = m_origin.y - h + 30;
    m_backgroundRect.left += dx;
    m_backgroundRect.right += dx;
    m_backgroundRect.top += dy;
    m_backgroundRect.bottom += dy;
}

// The base class paints the background colour first; the picture goes over it, once or tiled.
void CIsoBrickPane::DrawBackground(CDC* dc, const RECT& clip)
{
    CBrickPane::DrawBackground(dc, clip);
    if (!m_hBackground || !m_pDocument)
        return;
    // The picture is drawn straight from its block: the surfaces are true
    // colour, so a screen-compatible copy would hold the same pixels.
    const RECT& bg = m_backgroundRect;
    if (!m_pDocument->IsBackgroundTiled()) {
        if (RectsMeet(bg, clip))
            DrawDIB(dc, m_hBackground, bg, nullptr);
        return;
    }
    const int w = static_cast<SHORT>(bg.right - bg.left);
    const int h = static_cast<SHORT>(bg.bottom - bg.top);
    // When tiled, a picture under 64 pixels on either side is not drawn at all.
    if (w < 64 || h < 64)
        return;
    // The tiles stay anchored at the picture's place, whatever part is drawn;
    // the first tile is found by division, not by stepping.
    auto firstTile = [](long long anchor, long long edge, long long step) {
        // The result is the anchor minus a whole number of steps, so every tile stays on the
        // anchor's grid; long long keeps the product from overflowing.
        return anchor - baseplate::CeilDiv(anchor - edge, step) * step;
    };
    const long long y0 = firstTile(bg.top, clip.top, h);
    const long long x0 = firstTile(bg.left, clip.left, w);
    for (long long y = y0; y < clip.bottom; y += h)
        for (long long x = x0; x < clip.right; x += w)
            DrawDIB(dc, m_hBackground,
                    RECT{static_cast<LONG>(x), static_cast<LONG>(y), static_cast<LONG>(x + w), static_cast<LONG>(y + h)},
                    nullptr);
}

// Loads the stud for this call only, then visits the plate's cells, eight per plate unit on each
// axis, through ForEachCell. In fast mode, if the painter prepares on this dc, each stud is
// blitted through a mask; otherwise it is drawn through the stud region, moved to the cell and
// back.
void CIsoBrickPane::DrawBaseplate(CDC* dc, const RECT& clip)
{
    if (!m_pDocument || !m_pDocument->IsBaseplateShown())
        return;
    Stud stud;
    if (!stud.Load()) {
        AfxMessageBox("Scream and Yell");
        return;
    }
    const SIZE size = m_pDocument->GetBaseplateSize();
    // A 32767-unit plate has 262,136 cells a side, about 6.9e10 in all, so counts and indices are
    // kept in long long.
    const long long nx = 8LL * size.cx;
    const long long ny = 8LL * size.cy;
    if (nx <= 0 || ny <= 0)
        return;
    // Cell (i, j) lies at P = projection of (i + 1, j + 1, 0), from P.X - 10
    // to P.X + 10 and P.Y to P.Y + 16; back cells first, so nearer studs
    // overlap them. Only cells that can meet the area are visited.
    POINT a, b, c, ex, ey;
    ProjectXYZ(&a, 2, 0, 0);
    ProjectXYZ(&b, 1, 1, 1);
    ProjectXYZ(&c, 0, 0, 0);
    ProjectXYZ(&ex, 1, 0, 0);
    ProjectXYZ(&ey, 0, 1, 0);
    // The cell's half width and height come from the projection rather than constants, so the
    // rectangle handed to ForEachCell follows the current projection.
    const LONG half = (a.x - b.x) / 2;
    const LONG height = c.y - b.y;
    // These become the screen steps for one unit along x and along y.
    ex = POINT{ex.x - c.x, ex.y - c.y};
    ey = POINT{ey.x - c.x, ey.y - c.y};
    views::DirectPainter painter;
    const bool direct = m_drawMode == DrawMode::fast && painter.Prepare(dc);
    const views::Mask studMask = direct ? views::Mask::From(stud.region) : views::Mask();
    const auto* studTable = reinterpret_cast<const WORD*>(stud.info + sizeof(BITMAPINFOHEADER));
    baseplate::ForEachCell(nx, ny, c, ex, ey, RECT{-half, 0, half, height}, clip, [&](long long, long long, const RECT& cell) {
            // Cells passed in are tested again, and any that miss the clip are skipped.
            if (!RectsMeet(cell, clip))
                return;
            if (direct) {
                painter.Paint(studMask, cell.left, cell.top, cell.left, cell.top, stud.bytes + stud.layout.pixelOffset,
                              stud.layout.width, stud.layout.height, stud.layout.stride, studTable);
                return;
            }
            stud.region.OffsetX(static_cast<SHORT>(cell.left));
            stud.region.OffsetY(static_cast<SHORT>(cell.top));
            CBrick::DrawThroughRegion(dc, cell, stud.layout.width, stud.layout.height,
                                      reinterpret_cast<BITMAPINFO*>(stud.info), stud.bytes + stud.layout.pixelOffset,
                                      stud.region);
            // The offset is undone so the next cell moves the region from its unshifted place.
            stud.region.OffsetX(static_cast<SHORT>(-cell.left));
            stud.region.OffsetY(static_cast<SHORT>(-cell.top));
    });
}
