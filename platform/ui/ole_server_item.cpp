/*
 * Puts a server item's picture on the clipboard as PNG. The item draws itself twice into offscreen
 * surfaces, and the pixels that match become an opaque PNG cropped to what was drawn, held in a
 * global block. A data source keeps such blocks by format, owning each until the clipboard takes
 * it, and hands them all over at once. An item takes itself off its document's list when
 * destroyed.
 */
#include "platform/ui/ole_server_item.h"

#include <QBuffer>
#include <QImage>

#include <algorithm>
#include <cstring>
#include <memory>

#include "platform/core/archive.h"
#include "platform/core/clipboard.h"
#include "platform/core/exceptions.h"
#include "platform/gdi/dc.h"
#include "platform/gdi/surface.h"
#include "platform/ui/ole_server_doc.h"

IMPLEMENT_DYNAMIC(COleServerItem, CCmdTarget)

UINT GetPngClipboardFormat()
{
    // Registered once, on the first call; 0 means registration failed, which GetClipboardData
    // checks before rendering.
    static const UINT format = RegisterClipboardFormatA(kPngClipboardFormatName);
    return format;
}

COleDataSource::~COleDataSource()
{
    // Only the blocks SetClipboard did not hand over are still here, and they are freed.
    for (auto& [format, block] : m_blocks)
        GlobalFree(block);
}

void COleDataSource::CacheGlobalData(UINT format, HGLOBAL block)
{
    if (!block)
        return;
    // One block per format: a new block for a format already held frees and replaces the old one.
    for (auto& [held, old] : m_blocks) {
        if (held == format) {
            GlobalFree(old);
            old = block;
            return;
        }
    }
    // The block is the source's from here on, kept or not.
    try {
        m_blocks.emplace_back(format, block);
    } catch (...) {
        // Freed before rethrowing, so a failed insertion leaks nothing.
        GlobalFree(block);
        throw;
    }
}

BOOL COleDataSource::SetClipboard()
{
    if (!OpenClipboard(nullptr))
        return FALSE;
    // Closed on every way out: a clipboard left open refuses every later copy and paste.
    struct Closer {
        ~Closer() { CloseClipboard(); }
    } closer;
    // Emptied once first, so the whole set replaces whatever the clipboard held.
    EmptyClipboard();
    BOOL all = TRUE;
    while (!m_blocks.empty()) {
        auto [format, block] = m_blocks.front();
        // On failure the loop stops; this block and the rest stay with the source and are freed by
        // its destructor.
        if (!SetClipboardData(format, block)) {
            all = FALSE;
            break;
        }
        // Only a block the clipboard accepted is erased, since the clipboard owns it now.
        m_blocks.erase(m_blocks.begin());
    }
    return all;
}

COleServerItem::COleServerItem(COleServerDoc* document, BOOL autoDelete)
    : m_pDocument(document), m_bAutoDelete(autoDelete)
{
}

COleServerItem::~COleServerItem()
{
    if (m_pDocument)
        m_pDocument->ForgetEmbeddedItem(this);
}

void COleServerItem::Serialize(CArchive&) {}

// No extent is known, so callers fall back on their own size.
BOOL COleServerItem::OnGetExtent(DVASPECT, SIZE&)
{
    return FALSE;
}

COleDataSource* COleServerItem::OnGetClipboardData(BOOL includeLink, POINT* offset, SIZE* size)
{
    // Held in unique_ptr so a throw inside GetClipboardData frees the source; the caller owns the
    // result.
    auto source = std::make_unique<COleDataSource>();
    GetClipboardData(source.get(), includeLink, offset, size);
    return source.release();
}

void COleServerItem::GetClipboardData(COleDataSource* source, BOOL, POINT*, SIZE*)
{
    // Links to a running item have no meaning outside this program; only the
    // picture goes out.
    const UINT format = GetPngClipboardFormat();
    if (source && format != 0) {
        // A fixed 1000 by 1000 picture; when nothing is drawn, no format is added at all.
        if (HGLOBAL picture = RenderPresentationPng(1000, 1000))
            source->CacheGlobalData(format, picture);
    }
}

BOOL COleServerItem::CopyToClipboard(BOOL includeLink)
{
    std::unique_ptr<COleDataSource> source(OnGetClipboardData(includeLink, nullptr, nullptr));
    return source && source->SetClipboard();
}

HGLOBAL COleServerItem::RenderPresentationPng(int width, int height)
{
    // A size out of range answers null rather than throwing.
    if (width <= 0 || height <= 0 || width > kMaxPresentationSide || height > kMaxPresentationSide)
        return nullptr;
    // Drawn twice, on black and on white: a pixel that differs between the
    // two was not drawn and stays transparent.
    platform::Surface onBlack(width, height, RGB(0, 0, 0));
    platform::Surface onWhite(width, height, RGB(255, 255, 255));
    for (platform::Surface* surface : {&onBlack, &onWhite}) {
        // OnDraw gets the same size both times and must draw the same way each call for the
        // comparison to hold.
        CDC dc(surface);
        SIZE size{width, height};
        OnDraw(&dc, size);
    }
    QImage image(width, height, QImage::Format_ARGB32);
    if (image.isNull())
        AfxThrowMemoryException();
    // The box starts empty (left beyond right) and grows with each drawn pixel.
    int left = width, top = height, right = -1, bottom = -1;
    for (int y = 0; y < height; ++y) {
        const uint32_t* black = onBlack.ScanLine(y);
        const uint32_t* white = onWhite.ScanLine(y);
        auto* out = reinterpret_cast<uint32_t*>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            // An untouched pixel reads black on one surface and white on the other, so it differs
            // and stays transparent; a pixel painted red matches on both and is kept.
            if (black[x] != white[x]) {
                out[x] = 0;
                continue;
            }
            out[x] = black[x] | platform::Surface::kOpaque;
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
    }
    // Nothing was drawn, so there is no picture to give.
    if (right < 0)
        return nullptr;
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // Cropped to the drawn box, e.g. drawing only in x 100 to 299 gives a 200-pixel-wide PNG.
    if (!image.copy(left, top, right - left + 1, bottom - top + 1).save(&buffer, "PNG") || bytes.isEmpty())
        AfxThrowMemoryException();
    // The block is moveable, as clipboard data must be, and exactly the PNG's size.
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_DDESHARE, static_cast<size_t>(bytes.size()));
    if (!block)
        AfxThrowMemoryException();
    void* at = GlobalLock(block);
    if (!at) {
        GlobalFree(block);
        AfxThrowMemoryException();
    }
    std::memcpy(at, bytes.constData(), static_cast<size_t>(bytes.size()));
    GlobalUnlock(block);
    // The caller owns the returned block; CacheGlobalData takes it over.
    return block;
}
