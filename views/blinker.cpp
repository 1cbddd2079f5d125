/*
 * Keeps one region's blinking outline on the owner pane's window. It is drawn in a mix where a
 * second draw in the same phase restores the pixels, so each change is made as an erasing draw,
 * the state change, then a fresh draw. The pane's idle tick calls OnTick, which flips the phase
 * between 0 and 1 once more than the interval has passed and answers how long to wait. Nothing is
 * drawn without an owner, while hidden, or while the region has no area.
 */
#include "views/blinker.h"

#include "platform/gdi/dc.h"
#include "platform/ui/app.h"
#include "views/brick_pane.h"

CBlinker::CBlinker(SHORT interval) : m_dwLastTick(CBrickPane::TickCount()), m_nInterval(interval)
{
}

CBlinker::~CBlinker()
{
    m_region.Empty();
}

BOOL CBlinker::HasOutline() const
{
    const RECT& r = m_region.GetBounds();
    // Bounds with zero width or height count as no outline, so nothing is drawn, blinked or waited
    // for.
    return !m_region.IsEmpty() && r.right > r.left && r.bottom > r.top;
}

void CBlinker::Draw(CDC* dc)
{
    if (!m_pOwner)
        return;
    if (!m_bShown || !HasOutline())
        return;
    if (dc) {
        m_pOwner->OnPrepareDC(dc, nullptr);
        m_region.DrawOutline(dc, static_cast<COLORREF>(-1), 2, kPhaseColours[m_nPhase ? 1 : 0]);
        return;
    }
    m_pOwner->WithClientDC([this](CDC* client) {
        m_region.DrawOutline(client, static_cast<COLORREF>(-1), 2, kPhaseColours[m_nPhase ? 1 : 0]);
    });
}

BOOL CBlinker::Show(BOOL show, BOOL apply)
{
    const BOOL previous = m_bShown;
    // An unchanged state, or apply FALSE, leaves everything as it is. Otherwise a shown outline is
    // erased before hiding, or drawn after showing.
    if ((show ? TRUE : FALSE) == m_bShown || !apply)
        return previous;
    if (m_bShown)
        Draw(nullptr);
    m_bShown = show ? TRUE : FALSE;
    if (m_bShown)
        Draw(nullptr);
    return previous;
}

void CBlinker::SetTarget(CBrickPane* owner, const CRegion* region)
{
    m_pOwner = owner;
    // Erases the outline still on screen before the region is replaced; while hidden, both draws
    // do nothing.
    Draw(nullptr);
    if (region)
        m_region = *region;
    else
        m_region.Empty();
    m_nPhase = 0;
    Draw(nullptr);
    // The outline may come without a message (a call over the bus) after the
    // idle passes stopped for want of one.
    if (HasOutline())
        platform::IdleDue(0);
}

void CBlinker::Offset(int dx, int dy)
{
    Draw(nullptr);
    m_region.OffsetX(static_cast<SHORT>(dx));
    m_region.OffsetY(static_cast<SHORT>(dy));
    Draw(nullptr);
}

int CBlinker::OnTick()
{
    if (!HasOutline())
        return -1;
    const DWORD now = CBrickPane::TickCount();
    const DWORD interval = static_cast<DWORD>(m_nInterval);
    // An unsigned difference keeps blinking across the counter's wrap.
    const DWORD elapsed = now - m_dwLastTick;
    // Example: interval 100 and 40 ms elapsed answers 61. The flip waits until 101 ms have
    // elapsed, strictly past the interval.
    if (elapsed <= interval)
        return static_cast<int>(interval + 1 - elapsed);
    m_dwLastTick = now;
    // Erases in the old phase, then draws in the new one, so the pixels never hold both phases.
    Draw(nullptr);
    m_nPhase = m_nPhase >= 1 ? 0 : static_cast<SHORT>(m_nPhase + 1);
    Draw(nullptr);
    return static_cast<int>(interval + 1);
}

int CBlinker::UntilNextFlip() const
{
    if (!HasOutline())
        return -1;
    const DWORD elapsed = CBrickPane::TickCount() - m_dwLastTick;
    const DWORD interval = static_cast<DWORD>(m_nInterval);
    return elapsed > interval ? 0 : static_cast<int>(interval + 1 - elapsed);
}
