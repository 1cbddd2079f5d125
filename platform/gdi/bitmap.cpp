/*
 * Backs each bitmap with a platform::Surface of its own. CDC sets m_selectedInto when it selects
 * the bitmap into a memory context; while that is set, the bitmap can be neither re-created nor
 * deleted, and its destructor hands the context the shared stock bitmap instead.
 */
#include "platform/gdi/bitmap.h"

#include <new>

#include "platform/gdi/dc.h"

namespace {

constexpr int64_t kMaxPixels = int64_t(1) << 27;

}  // namespace

CBitmap::~CBitmap()
{
    // Selecting the stock bitmap clears m_selectedInto and moves the context onto the stock
    // surface, so it never draws into this freed one.
    if (m_selectedInto)
        m_selectedInto->SelectObject(StockBitmap());
}

BOOL CBitmap::CreateCompatibleBitmap(CDC* dc, int width, int height)
{
    if (width < 1 || height < 1 || int64_t{width} * height > kMaxPixels || m_selectedInto)
        return FALSE;
    try {
        auto surface = std::make_unique<platform::Surface>(width, height);
        if (dc && dc->GetSurface())
            surface->SetDotsPerInch(dc->GetSurface()->DotsPerInchX(), dc->GetSurface()->DotsPerInchY());
        m_surface = std::move(surface);
    } catch (const std::bad_alloc&) {
        return FALSE;
    }
    m_created = TRUE;
    return TRUE;
}

BOOL CBitmap::DeleteObject()
{
    if (m_selectedInto || this == StockBitmap())
        return FALSE;
    m_surface.reset();
    return CGdiObject::DeleteObject();
}

CSize CBitmap::GetSize() const
{
    return m_surface ? CSize(m_surface->Width(), m_surface->Height()) : CSize();
}

CBitmap* CBitmap::StockBitmap()
{
    // Built once and never freed; no context marks it as selected, so any number can hold it.
    static CBitmap* stock = [] {
        auto* bitmap = new CBitmap;
        bitmap->m_surface = std::make_unique<platform::Surface>(1, 1, RGB(255, 255, 255));
        bitmap->m_created = TRUE;
        return bitmap;
    }();
    return stock;
}
