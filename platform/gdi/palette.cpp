/*
 * Keeps a palette's colour entries and matches colours against them. GetNearestPaletteIndex
 * answers the entry a colour maps to, and ColourOf the RGB of an entry, black past the end.
 * NearestIndex and ReadIndices use that match to turn surface pixels into byte indices.
 */
#include "platform/gdi/palette.h"

#include <algorithm>

#include "platform/gdi/surface.h"

BOOL CPalette::CreatePalette(const LOGPALETTE* logPalette)
{
    // A palette is created only once; null input or a second call answers FALSE.
    if (!logPalette || m_created)
        return FALSE;
    const UINT count = logPalette->palNumEntries;
    // Zero entries, or more than the fixed array holds, are refused, so the copy below never
    // overruns m_entries.
    if (count == 0 || count > kMaxEntries)
        return FALSE;
    // The entries run on past the declared one-element array.
    const PALETTEENTRY* entries = logPalette->palPalEntry;
    std::copy(entries, entries + count, m_entries);
    m_count = count;
    m_created = TRUE;
    return TRUE;
}

BOOL CPalette::DeleteObject()
{
    m_count = 0;
    return CGdiObject::DeleteObject();
}

UINT CPalette::GetPaletteEntries(UINT start, UINT count, PALETTEENTRY* out) const
{
    if (!out)
        return m_count;
    if (start >= m_count)
        return 0;
    // Copies at most what remains after start: with 16 entries, start 10 and count 20, it copies
    // 6.
    const UINT n = std::min(count, m_count - start);
    std::copy(m_entries + start, m_entries + start + n, out);
    return n;
}

UINT CPalette::GetNearestPaletteIndex(COLORREF colour) const
{
    if (m_count == 0)
        return CLR_INVALID;
    // A PALETTEINDEX colour (high byte 0x01) inside the palette names its entry directly; any
    // other value is matched by its RGB bytes.
    if ((colour >> 24) == 0x01 && (colour & 0xFFFF) < m_count)
        return colour & 0xFFFF;
    const int r = GetRValue(colour);
    const int g = GetGValue(colour);
    const int b = GetBValue(colour);
    UINT best = 0;
    int bestDistance = 1 << 30;
    for (UINT i = 0; i < m_count; ++i) {
        const int dr = m_entries[i].peRed - r;
        const int dg = m_entries[i].peGreen - g;
        const int db = m_entries[i].peBlue - b;
        // Squared RGB distance. The first exact match ends the search, and ties keep the lower
        // index.
        const int distance = dr * dr + dg * dg + db * db;
        if (distance == 0)
            return i;
        if (distance < bestDistance) {
            bestDistance = distance;
            best = i;
        }
    }
    return best;
}

COLORREF CPalette::ColourOf(UINT index) const
{
    if (index >= m_count)
        return RGB(0, 0, 0);
    const PALETTEENTRY& e = m_entries[index];
    return RGB(e.peRed, e.peGreen, e.peBlue);
}

CPalette* CPalette::DefaultPalette()
{
    // Twenty fixed entries are built once, on the first call, and every caller shares this one
    // object.
    static CPalette palette = [] {
        static constexpr BYTE kColours[20][3] = {
            {0, 0, 0},       {128, 0, 0},     {0, 128, 0},     {128, 128, 0},   {0, 0, 128},
            {128, 0, 128},   {0, 128, 128},   {192, 192, 192}, {192, 220, 192}, {166, 202, 240},
            {255, 251, 240}, {160, 160, 164}, {128, 128, 128}, {255, 0, 0},     {0, 255, 0},
            {255, 255, 0},   {0, 0, 255},     {255, 0, 255},   {0, 255, 255},   {255, 255, 255},
        };
        CPalette p;
        for (const auto& c : kColours)
            p.m_entries[p.m_count++] = PALETTEENTRY{c[0], c[1], c[2], 0};
        p.m_created = TRUE;
        return p;
    }();
    return &palette;
}

namespace platform {

BYTE NearestIndex(const CPalette& palette, COLORREF colour)
{
    // Clearing the high byte makes every colour match by RGB. An empty palette gives index 0.
    const UINT index = palette.GetNearestPaletteIndex(colour & 0x00FFFFFF);
    return index == CLR_INVALID ? 0 : static_cast<BYTE>(index);
}

std::vector<BYTE> ReadIndices(const Surface& surface, const CPalette& palette)
{
    std::vector<BYTE> indices;
    indices.reserve(static_cast<size_t>(surface.Width()) * surface.Height());
    for (int y = 0; y < surface.Height(); ++y)
        for (int x = 0; x < surface.Width(); ++x)
            indices.push_back(NearestIndex(palette, surface.GetPixel(x, y)));
    return indices;
}

}  // namespace platform
