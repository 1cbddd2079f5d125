/*
 * Tests a toolkit-backed window layer that offers Win32-style windows, device contexts, cursors
 * and tick counts. Each test builds a window, drives it with synthetic mouse, key and paint
 * events, and checks the messages that reach its message map and the pixels left on its backing
 * surface. RecordingWnd logs every mapped message and then passes it on to default handling, so
 * tests check order and parameters through Count and Last. WindowTest brings up the toolkit and
 * drains pending events before each test, and afterwards clears capture and the fake cursor
 * position so state does not carry over. Later tests cover a mouse-tracking loop built from
 * PeekMessage and WaitMessage, client contexts that outlive their window or surface, and the
 * checks made on cursor image resources.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/cmd_ui.h"
#include "platform/core/tick_count.h"
#include "platform/gdi/dc.h"
#include "platform/ui/app.h"
#include "platform/ui/cursor.h"
#include "platform/ui/window_peer.h"
#include "platform/ui/wnd.h"
#include "tests/support/synthetic_input.h"

namespace {

// Background that tests fill surfaces with, so any pixel of another colour was drawn.
constexpr COLORREF kWhite = RGB(255, 255, 255);

// One logged message. Handlers repack their arguments into the wParam and lParam layout the raw
// message carries, so tests compare against MAKELONG values.
struct Message {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};

// Records the window messages its map sends it, then gives them default
// processing, as a window of the program does.
class RecordingWnd : public CWnd {
public:
    // Every mapped message in arrival order; Make clears it once creation and the first paint are
    // done.
    std::vector<Message> m_log;
    // Clip box of each paint context in order, which is the bounds of the update region that paint
    // was for.
    std::vector<RECT> m_paintClips;
    // OnPaint fills the whole client area with this colour; the paint clip decides which pixels
    // actually change.
    COLORREF m_paintColour = RGB(0, 0, 0);
    // Returned from OnCreate when the base succeeds; -1 makes Create fail and leave no window.
    int m_createResult = 0;

    // Linear count over the log; each comparison adds 0 or 1.
    int Count(UINT message) const
    {
        int n = 0;
        for (const Message& m : m_log)
            n += m.message == message;
        return n;
    }
    // Scans from the end so the newest match is returned. The pointer points into m_log and
    // becomes invalid when the log grows or is cleared.
    const Message* Last(UINT message) const
    {
        for (auto it = m_log.rbegin(); it != m_log.rend(); ++it)
            if (it->message == message)
                return &*it;
        return nullptr;
    }

protected:
    // Logs first, so a create that then fails still shows WM_CREATE; a failure from the base wins
    // over m_createResult.
    int OnCreate(LPCREATESTRUCT cs)
    {
        m_log.push_back({WM_CREATE, 0, 0});
        if (CWnd::OnCreate(cs) == -1)
            return -1;
        return m_createResult;
    }
    void OnSize(UINT type, int cx, int cy)
    {
        // Width goes in the low word and height in the high word, so a 40 x 30 client logs
        // MAKELONG(40, 30).
        m_log.push_back({WM_SIZE, type, MAKELONG(static_cast<WORD>(cx), static_cast<WORD>(cy))});
        CWnd::OnSize(type, cx, cy);
    }
    void OnPaint()
    {
        // The paint context's clip is the pending update region, and after the paint GetUpdateRect
        // reports nothing, so each invalidation is painted once.
        CPaintDC dc(this);
        RECT clip;
        dc.GetClipBox(&clip);
        m_paintClips.push_back(clip);
        m_log.push_back({WM_PAINT, 0, 0});
        RECT client;
        GetClientRect(&client);
        // Fills the whole client rectangle on purpose: only pixels inside the clip change, which
        // the union test checks pixel by pixel.
        dc.FillSolidRect(&client, m_paintColour);
    }
    BOOL OnEraseBkgnd(CDC* dc)
    {
        m_log.push_back({WM_ERASEBKGND, 0, 0});
        return CWnd::OnEraseBkgnd(dc);
    }
    void OnLButtonDown(UINT flags, CPoint point)
    {
        // Coordinates are cast to WORD, so negative values are kept as 16-bit two's complement;
        // the capture test reads -7, -3 back through CPoint(lParam).
        m_log.push_back({WM_LBUTTONDOWN, flags, MAKELONG(static_cast<WORD>(point.x), static_cast<WORD>(point.y))});
        CWnd::OnLButtonDown(flags, point);
    }
    void OnMouseMove(UINT flags, CPoint point)
    {
        m_log.push_back({WM_MOUSEMOVE, flags, MAKELONG(static_cast<WORD>(point.x), static_cast<WORD>(point.y))});
        CWnd::OnMouseMove(flags, point);
    }
    void OnKeyDown(UINT key, UINT repeat, UINT flags)
    {
        // Repeat count goes in the low word and flags in the high word, as the raw key lParam
        // holds them. Bit 0x4000 of the high word is the previous-key-state bit the key test
        // reads.
        m_log.push_back({WM_KEYDOWN, key, MAKELONG(static_cast<WORD>(repeat), static_cast<WORD>(flags))});
        CWnd::OnKeyDown(key, repeat, flags);
    }
    void OnKeyUp(UINT key, UINT repeat, UINT flags)
    {
        m_log.push_back({WM_KEYUP, key, MAKELONG(static_cast<WORD>(repeat), static_cast<WORD>(flags))});
        CWnd::OnKeyUp(key, repeat, flags);
    }
    BOOL OnSetCursor(CWnd* wnd, UINT hitTest, UINT message)
    {
        // Keeps the hit-test code and the mouse message that caused the cursor query, so a test
        // can check HTCLIENT and WM_LBUTTONDOWN.
        m_log.push_back({WM_SETCURSOR, hitTest, static_cast<LPARAM>(message)});
        return CWnd::OnSetCursor(wnd, hitTest, message);
    }
    LRESULT OnHelpHitTest(WPARAM, LPARAM)
    {
        m_log.push_back({WM_HELPHITTEST, 0, 0});
        // A distinctive non-zero result lets a test tell this entry answered, rather than default
        // processing, which returns 0.
        return 0x1E140;
    }

    DECLARE_MESSAGE_MAP()
};

// Routes each listed message to its handler above; unlisted ones such as WM_USER + 5 get default
// processing.
BEGIN_MESSAGE_MAP(RecordingWnd, CWnd)
    ON_WM_CREATE()
    ON_WM_SIZE()
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
    ON_WM_LBUTTONDOWN()
    ON_WM_MOUSEMOVE()
    ON_WM_KEYDOWN()
    ON_WM_KEYUP()
    ON_WM_SETCURSOR()
    ON_MESSAGE(WM_HELPHITTEST, OnHelpHitTest)
END_MESSAGE_MAP()

// A class whose own map handles one message and leaves the rest to its
// base's map.
class DerivedWnd : public RecordingWnd {
public:
    // Counts presses handled by this class's own map entry, which must be found before the base's
    // entry.
    int m_ownDowns = 0;

protected:
    void OnLButtonDown(UINT flags, CPoint point)
    {
        ++m_ownDowns;
        // Forwards so the base still logs the press.
        RecordingWnd::OnLButtonDown(flags, point);
    }
    DECLARE_MESSAGE_MAP()
};

// Only the press is mapped here; every other message falls through to RecordingWnd's map.
BEGIN_MESSAGE_MAP(DerivedWnd, RecordingWnd)
    ON_WM_LBUTTONDOWN()
END_MESSAGE_MAP()

class WindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Starts the toolkit if it is not running and drains events left from earlier tests.
        platform::EnsureToolkit();
        platform::ProcessPendingEvents();
    }
    void TearDown() override
    {
        // Clears global state a test may leave behind, a fake cursor position and a mouse capture,
        // before draining events.
        platform::ClearTestCursorPos();
        ReleaseCapture();
        platform::ProcessPendingEvents();
    }

    // A visible top-level window at `rect`, its first paint done.
    template <class W>
    void Make(W& wnd, RECT rect = RECT{100, 100, 164, 148})
    {
        // No parent and id 0 gives a top-level window. An ASSERT inside a helper only returns from
        // Make, and the test continues.
        ASSERT_TRUE(wnd.Create(nullptr, "test", WS_VISIBLE, rect, nullptr, 0));
        // Lets the creation and first-paint messages run before the logs are emptied, so tests see
        // only what they cause.
        platform::ProcessPendingEvents();
        wnd.m_log.clear();
        wnd.m_paintClips.clear();
    }
};

TEST_F(WindowTest, CreationSendsCreateAndSizeAndAFailedCreateMakesNoWindow)
{
    RecordingWnd wnd;
    // Style 0 gives a hidden window, yet creation still sends WM_CREATE and then WM_SIZE with the
    // requested 40 x 30 as client size.
    ASSERT_TRUE(wnd.Create(nullptr, "a", 0, RECT{0, 0, 40, 30}, nullptr, 0));
    ASSERT_GE(wnd.m_log.size(), 2u);
    EXPECT_EQ(wnd.m_log[0].message, WM_CREATE);
    EXPECT_EQ(wnd.m_log[1].message, WM_SIZE);
    EXPECT_EQ(wnd.m_log[1].lParam, MAKELONG(40, 30));
    RECT client;
    wnd.GetClientRect(&client);
    EXPECT_EQ(client.right, 40);
    EXPECT_EQ(client.bottom, 30);
    const HWND handle = wnd.GetSafeHwnd();
    EXPECT_TRUE(IsWindow(handle));
    // Destroying detaches the handle, so a second DestroyWindow finds nothing and returns FALSE.
    EXPECT_TRUE(wnd.DestroyWindow());
    EXPECT_EQ(wnd.GetSafeHwnd(), nullptr);
    EXPECT_FALSE(IsWindow(handle));
    EXPECT_FALSE(IsWindow(nullptr));
    EXPECT_FALSE(wnd.DestroyWindow());

    RecordingWnd refused;
    // OnCreate returning -1 makes Create fail after WM_CREATE has been logged, leaving no handle.
    refused.m_createResult = -1;
    EXPECT_FALSE(refused.Create(nullptr, "b", 0, RECT{0, 0, 10, 10}, nullptr, 0));
    EXPECT_EQ(refused.GetSafeHwnd(), nullptr);
    // Without a window every call is harmless.
    refused.Invalidate();
    refused.GetClientRect(&client);
    // A windowless object reports an empty client rectangle.
    EXPECT_TRUE(IsRectEmpty(&client));
    // A client context with no window must accept drawing and do nothing.
    CClientDC dc(&refused);
    dc.FillSolidRect(0, 0, 5, 5, 0);
}

// Changes what it is made with before it is made.
class ReshapingWnd : public RecordingWnd {
public:
    bool m_refuse = false;
    // Forces a 20 x 10 size and adds WS_BORDER whatever the caller asked for. FALSE stops creation
    // before WM_CREATE is sent, as the refused case checks.
    BOOL PreCreateWindow(CREATESTRUCT& cs) override
    {
        cs.cx = 20;
        cs.cy = 10;
        cs.style |= WS_BORDER;
        return m_refuse ? FALSE : TRUE;
    }
};

TEST_F(WindowTest, PreCreateWindowShapesTheWindowOrRefusesIt)
{
    ReshapingWnd wnd;
    ASSERT_TRUE(wnd.Create(nullptr, "c", 0, RECT{0, 0, 40, 30}, nullptr, 0));
    RECT client;
    wnd.GetClientRect(&client);
    EXPECT_EQ(client.right, 20);
    EXPECT_EQ(client.bottom, 10);
    EXPECT_TRUE(wnd.GetStyle() & WS_BORDER);
    // The backing surface is sized from the adjusted CREATESTRUCT, 20 wide, not from the requested
    // 40.
    EXPECT_EQ(wnd.GetBackingSurface()->Width(), 20);
    wnd.DestroyWindow();

    ReshapingWnd refused;
    refused.m_refuse = true;
    EXPECT_FALSE(refused.Create(nullptr, "d", 0, RECT{0, 0, 40, 30}, nullptr, 0));
    EXPECT_EQ(refused.GetSafeHwnd(), nullptr);
    EXPECT_EQ(refused.Count(WM_CREATE), 0);
}

TEST_F(WindowTest, MouseAndKeyEventsArriveAsMessagesThroughTheMaps)
{
    DerivedWnd wnd;
    Make(wnd);
    // Left press at client point (5, 7); the held button and the extra modifier flags are expected
    // to arrive merged in wParam.
    platform::SendMouseInput(&wnd, platform::MouseAction::Press, platform::MouseButton::Left, POINT{5, 7}, MK_LBUTTON,
                             MK_SHIFT | MK_CONTROL);
    // DerivedWnd's entry ran once and forwarded the press to RecordingWnd, which logged it.
    EXPECT_EQ(wnd.m_ownDowns, 1);
    const Message* down = wnd.Last(WM_LBUTTONDOWN);
    ASSERT_NE(down, nullptr);
    EXPECT_EQ(down->wParam, MK_LBUTTON | MK_SHIFT | MK_CONTROL);
    EXPECT_EQ(down->lParam, MAKELONG(5, 7));
    // The cursor message comes first, for the client area, naming the message.
    const Message* cursor = wnd.Last(WM_SETCURSOR);
    ASSERT_NE(cursor, nullptr);
    EXPECT_EQ(cursor->wParam, HTCLIENT);
    EXPECT_EQ(cursor->lParam, static_cast<LPARAM>(WM_LBUTTONDOWN));

    // A quick second press is a press.
    platform::SendMouseInput(&wnd, platform::MouseAction::Release, platform::MouseButton::Left, POINT{5, 7}, 0, 0);
    // The toolkit's double-click event arrives as a plain WM_LBUTTONDOWN, so both counts reach 2.
    platform::SendMouseInput(&wnd, platform::MouseAction::DoubleClick, platform::MouseButton::Left, POINT{5, 7},
                             MK_LBUTTON, 0);
    EXPECT_EQ(wnd.Count(WM_LBUTTONDOWN), 2);
    EXPECT_EQ(wnd.m_ownDowns, 2);

    platform::SendMouseInput(&wnd, platform::MouseAction::Move, platform::MouseButton::None, POINT{9, 3}, 0, 0);
    ASSERT_NE(wnd.Last(WM_MOUSEMOVE), nullptr);
    EXPECT_EQ(wnd.Last(WM_MOUSEMOVE)->lParam, MAKELONG(9, 3));

    // Modifier, letter, digit, arrow, editing, escape and function keys, each sent down and then
    // up.
    const struct {
        int key;
    } keys[] = {{VK_CONTROL}, {'A'}, {'7'}, {VK_LEFT}, {VK_DELETE}, {VK_ESCAPE}, {VK_F1}};
    for (const auto& k : keys) {
        platform::SendKeyInput(&wnd, k.key, true);
        const Message* key = wnd.Last(WM_KEYDOWN);
        ASSERT_NE(key, nullptr);
        EXPECT_EQ(key->wParam, static_cast<WPARAM>(k.key));
        EXPECT_EQ(LOWORD(key->lParam), 1);  // repeat count
        // A fresh press must have the previous-state bit clear.
        EXPECT_EQ(HIWORD(key->lParam) & 0x4000, 0);
        platform::SendKeyInput(&wnd, k.key, false);
        ASSERT_NE(wnd.Last(WM_KEYUP), nullptr);
        EXPECT_EQ(wnd.Last(WM_KEYUP)->wParam, static_cast<WPARAM>(k.key));
    }
    // Held keys are known to the running program's key state.
    platform::SendKeyInput(&wnd, VK_SPACE, true);
    // 0x8000 is the down bit; after release the whole state must be 0.
    EXPECT_NE(platform::ToolkitKeyState(VK_SPACE) & 0x8000, 0);
    platform::SendKeyInput(&wnd, VK_SPACE, false);
    EXPECT_EQ(platform::ToolkitKeyState(VK_SPACE), 0);
    // The extra argument marks a held key, so this WM_KEYDOWN must carry the previous-state bit.
    platform::SendKeyInput(&wnd, VK_CONTROL, true, true);
    EXPECT_NE(HIWORD(wnd.Last(WM_KEYDOWN)->lParam) & 0x4000, 0);  // held: previous state down

    // Answered by the ON_MESSAGE entry, whose return value comes back unchanged.
    EXPECT_EQ(wnd.SendMessage(WM_HELPHITTEST), 0x1E140);
    // No entry for it: default processing.
    EXPECT_EQ(wnd.SendMessage(WM_USER + 5, 1, 2), 0);
}

// Many scattered invalidations (a model's bricks moved at once) are kept
// exactly up to a few hundred rectangles, then as their bounding box, which
// the paint fills with the same picture at a cost that does not grow.
TEST_F(WindowTest, AnUpdateOfManyRectanglesBecomesItsBoundingBox)
{
    RecordingWnd wnd;
    Make(wnd);
    CRgn update;
    int made = 0;
    // Dots at odd coordinates two pixels apart give 23 rows by 31 columns, 713 one-pixel
    // rectangles. None of them touch, so no two can merge.
    for (int y = 1; y < 47; y += 2) {
        for (int x = 1; x < 63; x += 2) {
            const RECT dot{x, y, x + 1, y + 1};
            wnd.InvalidateRect(&dot, FALSE);
            ++made;
            // At 200 disjoint dots the region is still held one rectangle per dot.
            if (made == 200) {
                update.CopyRgn(&wnd.GetPeer()->m_update);
                ASSERT_EQ(update.Kind(), COMPLEXREGION);
                EXPECT_EQ(update.RectCount(), 200u) << "still exact";
            }
        }
    }
    // The 713 dots must exceed the cap, or the collapse would never be exercised.
    ASSERT_GT(made, static_cast<int>(platform::WindowPeer::kMostUpdateRects));
    update.CopyRgn(&wnd.GetPeer()->m_update);
    EXPECT_LE(update.RectCount(), platform::WindowPeer::kMostUpdateRects);
    // Nothing invalidated is left out: every dot, and the box between them.
    for (int y = 1; y < 46; ++y)
        for (int x = 1; x < 62; ++x)
            ASSERT_TRUE(update.PtInRegion(x, y) || (x % 2 == 0 || y % 2 == 0)) << x << "," << y;
    // (2, 2) lies between dots, so it is covered only if the region became the bounding box.
    EXPECT_TRUE(update.PtInRegion(2, 2)) << "the box between the first dots";
    RECT box;
    update.GetRgnBox(&box);
    // Bounding box of the dots: from (1, 1) to the far corner of the last dot, (62, 46).
    EXPECT_EQ(box.left, 1);
    EXPECT_EQ(box.top, 1);
    EXPECT_EQ(box.right, 62);
    EXPECT_EQ(box.bottom, 46);
    platform::ProcessPendingEvents();
    // However many rectangles were invalidated, they lead to one paint.
    EXPECT_EQ(wnd.Count(WM_PAINT), 1);
}

TEST_F(WindowTest, InvalidationsBecomeOnePaintClippedToTheirUnion)
{
    RecordingWnd wnd;
    Make(wnd);
    platform::Surface& backing = *wnd.GetBackingSurface();
    backing.Fill(kWhite);
    wnd.m_paintColour = RGB(0, 0, 255);
    const RECT a{2, 2, 6, 6};
    const RECT b{20, 10, 30, 14};
    wnd.InvalidateRect(&a, FALSE);
    wnd.InvalidateRect(&b, FALSE);
    // Invalidating a again adds nothing to the region.
    wnd.InvalidateRect(&a, FALSE);
    RECT update;
    // GetUpdateRect gives the bounds of the union: its left edge from a, its right edge from b.
    EXPECT_TRUE(wnd.GetUpdateRect(&update));
    EXPECT_EQ(update.left, 2);
    EXPECT_EQ(update.right, 30);
    EXPECT_EQ(wnd.Count(WM_PAINT), 0);  // not before the queue is empty
    platform::ProcessPendingEvents();
    EXPECT_EQ(wnd.Count(WM_PAINT), 1);
    // Every InvalidateRect here passed FALSE, so no erase is asked for.
    EXPECT_EQ(wnd.Count(WM_ERASEBKGND), 0);
    ASSERT_EQ(wnd.m_paintClips.size(), 1u);
    EXPECT_EQ(wnd.m_paintClips[0].left, 2);
    EXPECT_EQ(wnd.m_paintClips[0].top, 2);
    EXPECT_EQ(wnd.m_paintClips[0].right, 30);
    EXPECT_EQ(wnd.m_paintClips[0].bottom, 14);
    // The paint filled the whole client area; only the two rectangles took it.
    int painted = 0;
    for (int y = 0; y < backing.Height(); ++y)
        for (int x = 0; x < backing.Width(); ++x) {
            const bool inside = PtInRect(&a, POINT{x, y}) || PtInRect(&b, POINT{x, y});
            EXPECT_EQ(backing.GetPixel(x, y), inside ? RGB(0, 0, 255) : kWhite) << x << "," << y;
            painted += inside;
        }
    // a is 4 x 4 = 16 pixels and b is 10 x 4 = 40. The gap between them stayed white, so with only
    // two rectangles the region is exact, not a box.
    EXPECT_EQ(painted, 16 + 40);
    // The paint validated the whole update region.
    EXPECT_FALSE(wnd.GetUpdateRect(&update));

    // Nothing to paint: no message. Outside the client area counts as nothing.
    const RECT outside{500, 500, 600, 600};
    // Wholly outside the 64 x 48 client area, so the update region stays empty and no paint
    // follows, even with erasing asked for.
    wnd.InvalidateRect(&outside, TRUE);
    platform::ProcessPendingEvents();
    EXPECT_EQ(wnd.Count(WM_PAINT), 1);

    // Validated parts are not painted; erasing comes before painting.
    wnd.Invalidate(TRUE);
    const RECT left{0, 0, 32, 48};
    // Validating the left half leaves only the right half, so the next clip starts at x = 32.
    wnd.ValidateRect(&left);
    platform::ProcessPendingEvents();
    ASSERT_EQ(wnd.Count(WM_PAINT), 2);
    EXPECT_EQ(wnd.m_paintClips[1].left, 32);
    ASSERT_EQ(wnd.Count(WM_ERASEBKGND), 1);
    // Both pointers point into the same log vector, so their order is arrival order.
    EXPECT_LT(wnd.Last(WM_ERASEBKGND), wnd.Last(WM_PAINT));

    // A polygon region invalidates its pixels only.
    const POINT triangle[] = {{0, 0}, {16, 0}, {0, 16}};
    CRgn region;
    // WINDING fill of a right triangle whose legs of 16 run along the top and left edges.
    region.CreatePolygonRgn(triangle, 3, WINDING);
    wnd.InvalidateRgn(&region, FALSE);
    // UpdateWindow paints at once, without waiting for the queue to empty.
    wnd.UpdateWindow();
    ASSERT_EQ(wnd.Count(WM_PAINT), 3);
    // Pixel centres inside the slanted edge: 15 on the top row.
    EXPECT_EQ(wnd.m_paintClips[2].right, 15);
    wnd.DestroyWindow();
}

// A window that is not on the screen keeps what it has to paint until it is
// shown; a program driven from outside with its window hidden draws nothing.
TEST_F(WindowTest, HiddenWindowPaintsOnlyWhenShown)
{
    RecordingWnd wnd;
    // Style 0, so the window is created hidden.
    ASSERT_TRUE(wnd.Create(nullptr, "hidden", 0, RECT{100, 100, 164, 148}, nullptr, 0));
    wnd.m_paintColour = RGB(0, 128, 0);
    // Three overlapping invalidations, each followed by an event pass. A hidden window gets no
    // paint, and its update region keeps growing.
    for (int i = 0; i < 3; ++i) {
        const RECT r{i, i, 10 + i, 10 + i};
        wnd.InvalidateRect(&r, FALSE);
        platform::ProcessPendingEvents();
    }
    EXPECT_EQ(wnd.Count(WM_PAINT), 0);
    RECT update;
    ASSERT_TRUE(wnd.GetUpdateRect(&update));
    // Showing the window delivers the accumulated region as one paint.
    wnd.ShowWindow(SW_SHOW);
    platform::ProcessPendingEvents();
    EXPECT_EQ(wnd.Count(WM_PAINT), 1);
    EXPECT_FALSE(wnd.GetUpdateRect(&update));
    // (5, 5) lies inside the first invalidated rectangle, so it took the paint colour.
    EXPECT_EQ(wnd.GetBackingSurface()->GetPixel(5, 5), RGB(0, 128, 0));
    wnd.ShowWindow(SW_HIDE);
    // Invalidating while hidden again defers the paint until the next show.
    wnd.Invalidate(FALSE);
    platform::ProcessPendingEvents();
    EXPECT_EQ(wnd.Count(WM_PAINT), 1);
    wnd.ShowWindow(SW_SHOW);
    platform::ProcessPendingEvents();
    EXPECT_EQ(wnd.Count(WM_PAINT), 2);
    wnd.DestroyWindow();
}

TEST_F(WindowTest, InvertingOutsideAPaintTwiceGivesThePixelsBack)
{
    RecordingWnd wnd;
    Make(wnd);
    platform::Surface& backing = *wnd.GetBackingSurface();
    for (int y = 0; y < backing.Height(); ++y)
        for (int x = 0; x < backing.Width(); ++x)
            backing.SetPixel(x, y, RGB(x * 3, y * 5, (x ^ y) & 0xFF));
    // Snapshot compared against the surface after both rounds.
    const platform::Surface before = backing;
    for (int round = 0; round < 2; ++round) {
        CClientDC dc(&wnd);
        CPen pen(PS_SOLID, 1, RGB(0, 0, 0));
        dc.SelectObject(&pen);
        // R2_NOTXORPEN with a black pen inverts every pixel it touches, so drawing the same lines
        // a second time restores each of them.
        dc.SetROP2(R2_NOTXORPEN);
        for (int y = 3; y < 30; y += 2) {
            dc.MoveTo(1, y);
            dc.LineTo(60, y + 7);
        }
        if (round == 0) {
            // After one round, the first pixel of the first line, (1, 3), must differ from the
            // snapshot.
            EXPECT_NE(backing.GetPixel(1, 3), before.GetPixel(1, 3));
        }
    }
    for (int y = 0; y < backing.Height(); ++y)
        for (int x = 0; x < backing.Width(); ++x)
            ASSERT_EQ(backing.GetPixel(x, y), before.GetPixel(x, y)) << x << "," << y;
    // The toolkit shows the backing image as it is.
    const platform::Surface shown = platform::GrabPresented(&wnd);
    ASSERT_EQ(shown.Width(), backing.Width());
    for (int y = 0; y < backing.Height(); ++y)
        for (int x = 0; x < backing.Width(); ++x)
            ASSERT_EQ(shown.GetPixel(x, y), backing.GetPixel(x, y)) << x << "," << y;
    // GetDC and ReleaseDC pair up; a result of 1 means the context was released.
    CDC* dc = wnd.GetDC();
    ASSERT_NE(dc, nullptr);
    EXPECT_EQ(wnd.ReleaseDC(dc), 1);
    wnd.DestroyWindow();
}

TEST_F(WindowTest, MaximisedWindowFillsTheScreensWorkArea)
{
    RecordingWnd wnd;
    Make(wnd);
    ASSERT_GT(GetSystemMetrics(SM_CXSCREEN), 0);
    // Metric 99 is expected to read as 0.
    EXPECT_EQ(GetSystemMetrics(99), 0);
    wnd.ShowWindow(SW_SHOWMAXIMIZED);
    // Several event passes let the resize and the WM_SIZE it causes arrive.
    for (int i = 0; i < 5; ++i)
        platform::ProcessPendingEvents();
    RECT client;
    wnd.GetClientRect(&client);
    // Wider than the original 64 pixels, but no wider than the screen.
    EXPECT_GT(client.right, 64);
    EXPECT_LE(client.right, GetSystemMetrics(SM_CXSCREEN));
    // The backing surface follows the new client width, and the last WM_SIZE reports the same
    // width.
    EXPECT_EQ(wnd.GetBackingSurface()->Width(), client.right);
    ASSERT_NE(wnd.Last(WM_SIZE), nullptr);
    EXPECT_EQ(LOWORD(wnd.Last(WM_SIZE)->lParam), client.right);
    wnd.DestroyWindow();
}

TEST_F(WindowTest, CaptureSendsMovesOutsideInClientCoordinates)
{
    RecordingWnd a, b;
    Make(a, RECT{100, 100, 150, 150});
    Make(b, RECT{300, 100, 350, 150});
    // There was no earlier capture, so SetCapture returns null.
    EXPECT_EQ(a.SetCapture(), nullptr);
    EXPECT_EQ(CWnd::GetCapture(), &a);
    // A move over b goes to a, in a's coordinates, without cursor messages.
    platform::SendMouseInput(&b, platform::MouseAction::Move, platform::MouseButton::None, POINT{10, 20}, 0, 0);
    ASSERT_NE(a.Last(WM_MOUSEMOVE), nullptr);
    EXPECT_EQ(b.Count(WM_MOUSEMOVE), 0);
    EXPECT_EQ(a.Count(WM_SETCURSOR), 0);
    // Converts through screen space: b lies 200 pixels right of a, so a should see (210, 20).
    POINT expected{10, 20};
    b.ClientToScreen(&expected);
    a.ScreenToClient(&expected);
    EXPECT_EQ(CPoint(a.Last(WM_MOUSEMOVE)->lParam), CPoint(expected));
    // Left of the window: negative, as the drag commands expect.
    platform::SendMouseInput(&a, platform::MouseAction::Move, platform::MouseButton::None, POINT{-7, -3}, 0, 0);
    EXPECT_EQ(CPoint(a.Last(WM_MOUSEMOVE)->lParam), CPoint(-7, -3));
    // Leaving the window without a button held is told as a move to where
    // the pointer is.
    POINT away{-30, 10};
    a.ClientToScreen(&away);
    platform::SetTestCursorPos(away);
    const int moves = a.Count(WM_MOUSEMOVE);
    // Leave carries no point, so the move is built from the current cursor position.
    platform::SendMouseInput(&a, platform::MouseAction::Leave, platform::MouseButton::None, POINT{}, 0, 0);
    ASSERT_EQ(a.Count(WM_MOUSEMOVE), moves + 1);
    EXPECT_EQ(CPoint(a.Last(WM_MOUSEMOVE)->lParam), CPoint(-30, 10));
    // After release, moves go to the window under the pointer again, so b gets its first.
    ReleaseCapture();
    EXPECT_EQ(CWnd::GetCapture(), nullptr);
    platform::SendMouseInput(&b, platform::MouseAction::Move, platform::MouseButton::None, POINT{1, 2}, 0, 0);
    EXPECT_EQ(b.Count(WM_MOUSEMOVE), 1);

    POINT p{3, 4};
    a.ClientToScreen(&p);
    // a's client origin is its create position (100, 100), since it has no frame.
    EXPECT_EQ(p.x, 103);
    EXPECT_EQ(p.y, 104);
    EXPECT_EQ(CWnd::WindowFromPoint(p), &a);
    a.ScreenToClient(&p);
    EXPECT_EQ(p.x, 3);
    // A destroyed window lets the capture go.
    b.SetCapture();
    b.DestroyWindow();
    EXPECT_EQ(CWnd::GetCapture(), nullptr);
    a.DestroyWindow();
}

TEST_F(WindowTest, CursorNudgeIsOneMoveAtThePresentPosition)
{
    RecordingWnd wnd;
    Make(wnd, RECT{500, 400, 560, 460});
    POINT inside{20, 30};
    wnd.ClientToScreen(&inside);
    // A fake cursor position inside the window, which GetCursorPos must report.
    platform::SetTestCursorPos(inside);
    POINT p;
    ASSERT_TRUE(GetCursorPos(&p));
    EXPECT_EQ(p.x, inside.x);
    // Moving away and back again sends nothing until events run. Then exactly one move arrives, at
    // the final client point (20, 30), with one cursor message.
    SetCursorPos(p.x + 1, p.y);
    SetCursorPos(p.x, p.y);
    EXPECT_EQ(wnd.Count(WM_MOUSEMOVE), 0);
    platform::ProcessPendingEvents();
    EXPECT_EQ(wnd.Count(WM_MOUSEMOVE), 1);
    EXPECT_EQ(CPoint(wnd.Last(WM_MOUSEMOVE)->lParam), CPoint(20, 30));
    EXPECT_EQ(wnd.Count(WM_SETCURSOR), 1);
    wnd.DestroyWindow();
}

TEST_F(WindowTest, WaitCursorIsCountedAcrossCommandTargets)
{
    CCmdTarget target;
    // WaitCursorDepth counts nested BeginWaitCursor calls.
    EXPECT_EQ(platform::WaitCursorDepth(), 0);
    target.BeginWaitCursor();
    target.BeginWaitCursor();
    EXPECT_EQ(platform::WaitCursorDepth(), 2);
    target.EndWaitCursor();
    target.EndWaitCursor();
    target.EndWaitCursor();  // one too many changes nothing
    EXPECT_EQ(platform::WaitCursorDepth(), 0);
    const HCURSOR arrow = LoadCursor(nullptr, IDC_ARROW);
    ASSERT_NE(arrow, nullptr);
    // Loading a stock cursor twice gives the same handle.
    EXPECT_EQ(LoadCursor(nullptr, IDC_ARROW), arrow);
    EXPECT_NE(LoadCursor(nullptr, IDC_WAIT), arrow);
    SetCursor(arrow);
    EXPECT_EQ(GetCursor(), arrow);
    // No cursor or icon resource with id 65000 exists, so both loads give null.
    EXPECT_EQ(LoadCursor(AfxGetResourceHandle(), MAKEINTRESOURCE(65000)), nullptr);
    EXPECT_EQ(LoadIcon(AfxGetResourceHandle(), MAKEINTRESOURCE(65000)), nullptr);
    EXPECT_EQ(LoadIcon(nullptr, MAKEINTRESOURCE(1)), nullptr);
}

TEST_F(WindowTest, TextIsWrittenInTheTextColourWithinTheClip)
{
    // A 120 x 40 white surface that a CDC draws into directly, with no window.
    platform::Surface surface(120, 40, kWhite);
    CDC dc(&surface);
    CFont font;
    ASSERT_TRUE(font.CreateFont(20, 0, 0, 0, FW_BOLD, 0, 0, 0, ANSI_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                                DEFAULT_QUALITY, VARIABLE_PITCH | FF_SWISS, nullptr));
    // Selecting returns the font selected before, which for a new context is the system font.
    CFont* system = dc.SelectObject(&font);
    EXPECT_EQ(system, CFont::SystemFont());
    const CSize extent = dc.GetTextExtent("1030");
    EXPECT_GT(extent.cx, 10);
    EXPECT_GT(extent.cy, 5);
    EXPECT_LE(extent.cy, 20);
    dc.SetTextColor(RGB(255, 0, 0));
    // Transparent mode leaves the background untouched, and the clip keeps drawing to x < 60, so
    // most of the long string is cut off.
    dc.SetBkMode(TRANSPARENT);
    dc.IntersectClipRect(0, 0, 60, 40);
    ASSERT_TRUE(dc.TextOut(4, 4, "1030 1030 1030"));
    int reddish = 0;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 120; ++x) {
            const COLORREF c = surface.GetPixel(x, y);
            if (c == kWhite)
                continue;
            EXPECT_LT(x, 60);  // within the clip
            // Red over white keeps red at 255 under any blending while green falls, so pixels with
            // green below 128 show solid text was drawn.
            EXPECT_EQ(GetRValue(c), 255);  // red over white, however smoothed
            reddish += GetGValue(c) < 128;
        }
    EXPECT_GT(reddish, 10);
    // The opaque mode fills the cell behind the text first.
    platform::Surface blank(60, 30, kWhite);
    CDC opaque(&blank);
    // The default mode is opaque, so the cell behind "x" is filled in blue from (0, 0).
    opaque.SetBkColor(RGB(0, 0, 255));
    opaque.TextOut(0, 0, "x");
    EXPECT_EQ(blank.GetPixel(0, 0), RGB(0, 0, 255));
    // A null string is refused.
    EXPECT_FALSE(opaque.TextOut(0, 0, nullptr));
}

TEST(TickCount, IsMonotonicAndCanBeReplaced)
{
    const DWORD first = GetTickCount();
    const DWORD second = GetTickCount();
    // Unsigned subtraction stays correct across a wrap of the counter.
    EXPECT_LE(static_cast<DWORD>(second - first), 1000u);
    DWORD fake = 0xFFFFFFF0u;
    // SetTickSource returns the source it replaces so it can be restored at the end.
    auto previous = platform::SetTickSource([&] { return fake; });
    EXPECT_EQ(GetTickCount(), 0xFFFFFFF0u);
    // 0xFFFFFFF0 + 0x20 wraps modulo 2^32 to 0x10.
    fake += 0x20;  // wraps
    EXPECT_EQ(GetTickCount(), 0x10u);
    platform::SetTickSource(previous);
}

}  // namespace

namespace {

TEST_F(WindowTest, TrackingLoopGetsOnlyMouseMessagesAndTheRestWaits)
{
    RecordingWnd wnd;
    Make(wnd);
    MSG msg;
    // The loop's first poll finds nothing and starts the tracking.
    EXPECT_FALSE(PeekMessage(&msg, nullptr, WM_MOUSEFIRST, WM_MOUSELAST, PM_REMOVE));
    // An invalidation and a key press made during tracking must wait for the tracking to end.
    wnd.Invalidate(FALSE);
    platform::SendKeyInput(&wnd, 'K', true);
    platform::SendMouseInput(&wnd, platform::MouseAction::Move, platform::MouseButton::None, POINT{4, 5}, MK_LBUTTON, 0);
    platform::SendMouseInput(&wnd, platform::MouseAction::Release, platform::MouseButton::Left, POINT{6, 7}, 0, 0);
    EXPECT_EQ(wnd.Count(WM_MOUSEMOVE), 0);  // queued, not dispatched

    // PM_NOREMOVE looks without taking, so the next call finds the same move.
    ASSERT_TRUE(PeekMessage(&msg, nullptr, WM_MOUSEFIRST, WM_MOUSELAST, PM_NOREMOVE));
    EXPECT_EQ(msg.message, WM_MOUSEMOVE);
    ASSERT_TRUE(PeekMessage(&msg, nullptr, WM_MOUSEFIRST, WM_MOUSELAST, PM_REMOVE));
    EXPECT_EQ(msg.message, WM_MOUSEMOVE);
    EXPECT_EQ(msg.hwnd, wnd.GetSafeHwnd());
    EXPECT_EQ(CPoint(msg.lParam), CPoint(4, 5));
    EXPECT_EQ(msg.wParam, MK_LBUTTON);
    // Paint and keys wait while the loop polls.
    EXPECT_EQ(wnd.Count(WM_PAINT), 0);
    EXPECT_EQ(wnd.Count(WM_KEYDOWN), 0);
    ASSERT_TRUE(PeekMessage(&msg, nullptr, WM_MOUSEFIRST, WM_MOUSELAST, PM_REMOVE));
    EXPECT_EQ(msg.message, WM_LBUTTONUP);
    EXPECT_EQ(CPoint(msg.lParam), CPoint(6, 7));

    // The release ends the tracking: what waited is handled, in order.
    for (int i = 0; i < 10 && (wnd.Count(WM_PAINT) == 0 || wnd.Count(WM_KEYDOWN) == 0); ++i)
        platform::ProcessPendingEvents();
    // The key was handled, and no mouse message was dispatched, because the loop removed both.
    EXPECT_EQ(wnd.Count(WM_KEYDOWN), 1);
    EXPECT_EQ(wnd.Count(WM_MOUSEMOVE), 0);
    // The paint may come later than the key, so polling continues for up to 50 rounds with 2 ms
    // sleeps.
    for (int i = 0; i < 50 && wnd.Count(WM_PAINT) == 0; ++i) {
        platform::ProcessPendingEvents();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_EQ(wnd.Count(WM_PAINT), 1);
    wnd.DestroyWindow();
}

TEST_F(WindowTest, TrackingLoopShowsClientDrawingAndWaitsForNewMessages)
{
    RecordingWnd wnd;
    Make(wnd);
    platform::Surface& backing = *wnd.GetBackingSurface();
    backing.Fill(kWhite);
    // Validating everything leaves no pending paint to disturb the pixel check.
    wnd.ValidateRect(nullptr);
    MSG msg;
    {
        // The drag's feedback context stays open for the whole loop.
        CClientDC dc(&wnd);
        EXPECT_FALSE(PeekMessage(&msg, nullptr, WM_MOUSEFIRST, WM_MOUSELAST, PM_REMOVE));
        // R2_NOT inverts, so drawing the same line twice gives white back, as the final check at
        // (5, 10) expects.
        dc.SetROP2(R2_NOT);
        dc.MoveTo(0, 10);
        dc.LineTo(40, 10);
        // Bounds of what this context has drawn and not yet shown.
        const RECT drawn = dc.GetDrawnBounds();
        EXPECT_FALSE(IsRectEmpty(&drawn));
        // A message already here since the last poll: no wait.
        platform::SendMouseInput(&wnd, platform::MouseAction::Move, platform::MouseButton::None, POINT{8, 9},
                                 MK_LBUTTON, 0);
        // The queued move makes WaitMessage return at once.
        EXPECT_TRUE(WaitMessage());
        // The poll showed what the context drew so far.
        const RECT shown = dc.GetDrawnBounds();
        EXPECT_TRUE(IsRectEmpty(&shown));
        // A message posted meanwhile ends the wait.
        wnd.PostMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELONG(9, 9));
        EXPECT_TRUE(WaitMessage());
        ASSERT_TRUE(PeekMessage(&msg, nullptr, WM_MOUSEFIRST, WM_MOUSELAST, PM_REMOVE));
        // Messages come out in arrival order: the synthetic move first, then the posted one.
        EXPECT_EQ(CPoint(msg.lParam), CPoint(8, 9));
        ASSERT_TRUE(PeekMessage(&msg, nullptr, WM_MOUSEFIRST, WM_MOUSELAST, PM_REMOVE));
        EXPECT_EQ(CPoint(msg.lParam), CPoint(9, 9));
        wnd.PostMessage(WM_LBUTTONUP, 0, MAKELONG(9, 9));
        EXPECT_TRUE(WaitMessage());
        ASSERT_TRUE(PeekMessage(&msg, nullptr, WM_MOUSEFIRST, WM_MOUSELAST, PM_REMOVE));
        EXPECT_EQ(msg.message, WM_LBUTTONUP);
        // The second inversion of the same line restores the white background.
        dc.MoveTo(0, 10);
        dc.LineTo(40, 10);
    }
    platform::ProcessPendingEvents();
    EXPECT_EQ(backing.GetPixel(5, 10), kWhite);
    EXPECT_EQ(wnd.Count(WM_MOUSEMOVE), 0);  // taken by the loop, not dispatched
    wnd.DestroyWindow();
}

TEST_F(WindowTest, ClientContextOutlivingItsWindowDrawsNowhere)
{
    auto* wnd = new RecordingWnd;
    Make(*wnd);
    // The context is made while the window lives; the window is then deleted under it.
    CClientDC dc(wnd);
    delete wnd;
    dc.FillSolidRect(0, 0, 10, 10, RGB(0, 0, 0));  // must not touch the old image
    // Presenting pending client drawing, and drawing again, must find no window to draw on.
    platform::PresentClientDrawing();
    dc.FillSolidRect(0, 0, 10, 10, RGB(0, 0, 0));
}

TEST(ClientContext, ResizedSurfaceUnderALiveContextIsNotOverrun)
{
    platform::Surface surface(100, 100, kWhite);
    CDC dc(&surface);
    dc.FillSolidRect(0, 0, 100, 100, RGB(1, 1, 1));  // caches the clip
    // After shrinking, the next fill must use the new 10 x 10 bounds, so (9, 9), the last pixel,
    // takes the new colour.
    surface.Resize(10, 10, kWhite);
    dc.FillSolidRect(0, 0, 100, 100, RGB(2, 2, 2));
    EXPECT_EQ(surface.GetPixel(9, 9), RGB(2, 2, 2));
}

}  // namespace

namespace {

// A 32 x 32 one-bit cursor image as resources hold it: hot spot, header with
// twice the height, two colours, colour rows, then mask rows.
std::vector<BYTE> CursorImage()
{
    std::vector<BYTE> bytes;
    // Writes little-endian: word puts the low byte first and dword the low word first.
    const auto word = [&](unsigned v) {
        bytes.push_back(static_cast<BYTE>(v));
        bytes.push_back(static_cast<BYTE>(v >> 8));
    };
    const auto dword = [&](unsigned v) {
        word(v & 0xFFFF);
        word(v >> 16);
    };
    word(3);   // hot spot x
    word(4);   // hot spot y
    // Header: size 40, width 32, height 64 for colour plus mask rows, then one plane and one bit
    // per pixel.
    dword(40);
    dword(32);
    dword(64);
    word(1);
    word(1);
    dword(0);  // BI_RGB
    dword(0);
    dword(0);
    dword(0);
    // Two palette entries in use, matching the two colours that follow.
    dword(2);
    dword(0);
    dword(0x000000);  // black
    dword(0xFFFFFF);  // white
    // 32 colour rows, one dword each: the top 16 all ones, the rest zero.
    for (int row = 0; row < 32; ++row)
        dword(row < 16 ? 0xFFFFFFFFu : 0);
    // 32 mask rows alternating between zero and all ones.
    for (int row = 0; row < 32; ++row)
        dword(row % 2 ? 0xFFFFFFFFu : 0);
    return bytes;
}

TEST(Cursor, ImageResourcesAreCheckedBeforeUse)
{
    platform::EnsureToolkit();
    const std::vector<BYTE> good = CursorImage();
    EXPECT_NE(CreateIconFromResource(good.data(), static_cast<DWORD>(good.size()), FALSE, 0x30000), nullptr);
    // Read as an icon, the header would start at the hot-spot bytes, which do not give a size of
    // 40.
    EXPECT_EQ(CreateIconFromResource(good.data(), static_cast<DWORD>(good.size()), TRUE, 0x30000), nullptr);
    EXPECT_EQ(CreateIconFromResource(nullptr, 100, FALSE, 0x30000), nullptr);
    // Every truncation is refused.
    for (DWORD size = 0; size < good.size(); size += 7)
        EXPECT_EQ(CreateIconFromResource(good.data(), size, FALSE, 0x30000), nullptr) << size;
    const struct {
        size_t offset;
        BYTE value;
    } damaged[] = {
        {4, 12},     // header size below 40
        {8, 0},      // no width
        {12, 65},    // odd double height
        {16, 2},     // two planes
        {18, 3},     // three bits per pixel
        {20, 1},     // compressed
        {36, 5},     // more colours than the depth has
    };
    for (const auto& d : damaged) {
        std::vector<BYTE> bad = good;
        // Each entry overwrites one header byte at its offset from the start of the bytes; the
        // header begins after the 4-byte hot spot.
        bad[d.offset] = d.value;
        EXPECT_EQ(CreateIconFromResource(bad.data(), static_cast<DWORD>(bad.size()), FALSE, 0x30000), nullptr)
            << d.offset;
    }
}

}  // namespace
