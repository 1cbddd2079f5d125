// The brick list: rows from every class of every kit, ordered by kit name in
// byte order and then by class id, measured from the item itself, kits
// closed and opened in place.
#include <gtest/gtest.h>

#include <algorithm>

#include "model/kit_list.h"
#include "platform/ui/app.h"
#include "shell/brick_list_box.h"
#include "shell_fixture.h"

namespace {

CBrickKitListData* AddKit(CKitList& kits, const char* label, std::initializer_list<SHORT> ids, LONG rowHeight = 20)
{
    auto* kit = new CBrickKitListData;
    kit->m_strLabel = label;
    for (SHORT id : ids) {
        auto* entry = new CBrickModData;
        entry->m_nClassId = id;
        entry->m_nRowHeight = rowHeight;
        entry->m_pKit = kit;
        kit->m_classes.AddTail(entry);
    }
    kits.AddTail(kit);
    return kit;
}

struct ListWindow {
    CWnd parent;
    CBrickListBox list;
    ListWindow()
    {
        EXPECT_TRUE(parent.Create(nullptr, "parent", WS_OVERLAPPED, RECT{0, 0, 200, 400}, nullptr, 0));
        EXPECT_TRUE(list.Create(WS_VISIBLE | WS_BORDER | LBS_NOTIFY | LBS_SORT | LBS_OWNERDRAWVARIABLE,
                                RECT{10, 10, 74, 300}, &parent, 626));
    }
    ~ListWindow() { parent.DestroyWindow(); }
    SHORT IdAt(int row) { return static_cast<CBrickModData*>(list.GetItemDataPtr(row))->m_nClassId; }
};

TEST(BrickList, RowsComeByKitNameInByteOrderThenByClassId)
{
    CKitList kits;
    AddKit(kits, "basic", {3005, 3001, 3004});
    AddKit(kits, "Basic", {3010, 3002}, 32);
    ListWindow window;
    kits.FillListBox(&window.list);
    ASSERT_EQ(window.list.GetCount(), 5);
    const SHORT expected[] = {3002, 3010, 3001, 3004, 3005};
    for (int row = 0; row < 5; ++row)
        EXPECT_EQ(window.IdAt(row), expected[row]) << row;
    // Each row is as high as its class's row.
    EXPECT_EQ(window.list.GetItemHeight(0), 32);
    EXPECT_EQ(window.list.GetItemHeight(2), 20);
    EXPECT_EQ(kits.GetListBox(), &window.list);
}

TEST(BrickList, MeasuringReadsTheRecordsItem)
{
    CKitList kits;
    CBrickKitListData* kit = AddKit(kits, "k", {7}, 44);
    CBrickListBox list;
    MEASUREITEMSTRUCT measure;
    measure.itemID = 5;  // no such row: the item is what counts
    measure.itemData = reinterpret_cast<DWORD_PTR>(kit->GetClassAt(0));
    list.MeasureItem(&measure);
    EXPECT_EQ(measure.itemHeight, 44u);
    measure.itemData = 0;
    list.MeasureItem(&measure);
    EXPECT_EQ(measure.itemHeight, 20u);
}

TEST(BrickList, AKitClosesAndOpensInPlace)
{
    CKitList kits;
    AddKit(kits, "a", {1, 2});
    CBrickKitListData* second = AddKit(kits, "b", {3, 4, 5});
    ListWindow window;
    kits.FillListBox(&window.list);
    ASSERT_EQ(window.list.GetCount(), 5);
    EXPECT_EQ(kits.FindRow(second->GetClassAt(1)), 3);

    kits.ExpandKit(second, FALSE);
    EXPECT_EQ(window.list.GetCount(), 2);
    EXPECT_TRUE(second->m_bClosed);
    EXPECT_EQ(kits.FindRow(second->GetClassAt(1)), -1);

    kits.ExpandKit(second, TRUE);
    EXPECT_FALSE(second->m_bClosed);
    ASSERT_EQ(window.list.GetCount(), 5);
    EXPECT_EQ(window.IdAt(4), 5);
    EXPECT_EQ(kits.FindRow(nullptr), -1);
}

// What a class without a preview shows, inside the row's frame: its id's
// glyphs standing on the row's own fill, the white of the list's brush.
struct RowLook {
    int fill = 0;      // white pixels in the text's cell
    int glyphs = 0;    // dark ones there
    int cell = 0;      // pixels of the cell
    int lowest = -1;   // the lowest row (from the item's top) with a dark pixel
};

RowLook LookAt(const platform::Surface& surface, const RECT& item, const CSize& text)
{
    RowLook look;
    for (int y = item.top + 1; y < std::min<LONG>(item.top + text.cy, item.bottom - 1); ++y)
        for (int x = item.left + 1; x < std::min<LONG>(item.left + text.cx, item.right - 1); ++x) {
            const COLORREF p = surface.GetPixel(x, y);
            ++look.cell;
            if (p == RGB(255, 255, 255))
                ++look.fill;
            else if (GetRValue(p) + GetGValue(p) + GetBValue(p) < 384) {
                ++look.glyphs;
                look.lowest = y - item.top;
            }
        }
    return look;
}

// The list paints every row on one context, the first selected: the frames
// of one row must leave nothing under the next row's text.
TEST(BrickList, ClassesWithoutAPreviewShowTheirIdsOnTheRowsFill)
{
    platform::EnsureToolkit();
    CKitList kits;
    AddKit(kits, "a", {3001, 3002, 3003, 3004});
    kits.GetKitAt(0)->GetClassAt(2)->m_strText = "3003";  // named by its kept text; the others by the id
    ListWindow window;
    kits.FillListBox(&window.list);
    window.list.SetCurSel(0);
    window.list.Invalidate(TRUE);
    window.list.UpdateWindow();
    const platform::Surface* surface = window.list.GetBackingSurface();
    ASSERT_NE(surface, nullptr);
    CDC measure;
    CFont font;
    font.CreateFont(-12, -5, 0, 0, FW_DONTCARE, FALSE, FALSE, FALSE, ANSI_CHARSET, OUT_DEFAULT_PRECIS,
                    CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, FF_SWISS, nullptr);
    measure.SelectObject(&font);
    for (int row = 0; row < 4; ++row) {
        RECT item;
        ASSERT_EQ(window.list.GetItemRect(row, &item), 0);
        ASSERT_EQ(item.bottom - item.top, CBrickListBox::kNoPreviewHeight);
        const CSize text = measure.GetTextExtent("3004");
        ASSERT_GT(text.cx, 4);
        const RowLook look = LookAt(*surface, item, text);
        EXPECT_GT(look.glyphs, 10) << "row " << row << ": no id to read";
        EXPECT_GT(look.fill, look.cell / 2) << "row " << row << ": the id stands on a box, not on the row";
        EXPECT_LE(look.lowest, 16) << "row " << row << ": taller than the 12-pixel font";
        const COLORREF frame = row == 0 ? RGB(255, 0, 0) : RGB(0, 0, 0);
        EXPECT_EQ(surface->GetPixel(item.left, item.top), frame) << row;
        EXPECT_EQ(surface->GetPixel(item.right - 1, item.bottom - 1), frame) << row;
    }
}

TEST(BrickList, SelectedRowsAreFramedRedAndLoseItWhenLeft)
{
    CKitList kits;
    AddKit(kits, "a", {1});
    CBrickListBox list;
    shelltest::Canvas canvas(64, 20, RGB(1, 2, 3));
    DRAWITEMSTRUCT item;
    item.hDC = &canvas.dc;
    item.rcItem = RECT{0, 0, 64, 20};
    item.itemData = reinterpret_cast<DWORD_PTR>(kits.GetKitAt(0)->GetClassAt(0));
    item.itemAction = ODA_DRAWENTIRE;
    item.itemState = ODS_SELECTED;
    list.DrawItem(&item);
    EXPECT_EQ(canvas.dc.GetPixel(0, 0), RGB(255, 0, 0));
    EXPECT_EQ(canvas.dc.GetPixel(63, 19), RGB(255, 0, 0));
    item.itemAction = ODA_SELECT;
    item.itemState = 0;
    list.DrawItem(&item);
    EXPECT_EQ(canvas.dc.GetPixel(0, 0), RGB(0, 0, 0));
    // A focus-only action draws nothing.
    shelltest::Canvas untouched(64, 20, RGB(1, 2, 3));
    item.hDC = &untouched.dc;
    item.itemAction = ODA_FOCUS;
    list.DrawItem(&item);
    EXPECT_EQ(untouched.dc.GetPixel(0, 0), RGB(1, 2, 3));
}

}  // namespace
