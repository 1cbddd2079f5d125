// Picture buttons: pictures checked before they are copied, the size of
// picture 0 kept through failed loads, each picture drawn within itself, the
// picture chosen by state, toggles.
#include <gtest/gtest.h>

#include "resources/resource_ids.h"
#include "shell/gtrans_button.h"
#include "shell_fixture.h"
#include "tests/support/synthetic_input.h"

namespace {

using shelltest::Picture;

TEST(PictureButton, PicturesAreCheckedBeforeTheyAreCopied)
{
    const std::vector<unsigned char> good = Picture(5, 3, RGB(255, 0, 0));
    // All bits set, an offset no picture reaches, so it marks the cases that change no field.
    constexpr size_t kNone = ~size_t{0};
    struct Case {
        const char* what;
        size_t offset;  // of the field changed; kNone: none
        uint32_t value;
        // A width of 2 writes the value as 16 bits; any other width writes it as 32 bits.
        int width;
        size_t cut;  // bytes taken off the end
        bool accepted;
    } cases[] = {
        {"whole", kNone, 0, 4, 0, true},
        {"unknown header size", 0, 64, 4, 0, false},
        {"zero width", 4, 0, 4, 0, false},
        {"negative height", 8, static_cast<uint32_t>(-3), 4, 0, false},
        {"seven bits", 14, 7, 2, 0, false},
        {"more colours than 8 bits hold", 32, 300, 4, 0, false},
        {"last row missing a byte", kNone, 0, 4, 1, false},
    };
    // Each case starts from its own copy of the good 5 by 3 picture, so one case's change never
    // carries into the next.
    for (const Case& c : cases) {
        std::vector<unsigned char> bytes = good;
        if (c.offset != kNone) {
            if (c.width == 2)
                shelltest::Put16(bytes, c.offset, static_cast<uint16_t>(c.value));
            else
                shelltest::Put32(bytes, c.offset, c.value);
        }
        // Only the last case has a nonzero cut. It loses a single byte, the last one of the final
        // row.
        bytes.resize(bytes.size() - c.cut);
        const size_t length = CGTransButton::CheckPackedPicture(bytes.data(), bytes.size());
        // Here only zero against nonzero matters. The exact length is checked for the whole
        // picture below.
        EXPECT_EQ(length != 0, c.accepted) << c.what;
    }
    // For an untouched picture the length returned is the whole buffer, with nothing left over.
    EXPECT_EQ(CGTransButton::CheckPackedPicture(good.data(), good.size()), good.size());
    // A null pointer gives 0 even though a length of 100 is claimed.
    EXPECT_EQ(CGTransButton::CheckPackedPicture(nullptr, 100), 0u);
}

// Lets the tests store a picture straight from a byte vector, passing its data, its size and the
// slot to StoreImage.
class TestButton : public CGTransButton {
public:
    BOOL Store(const std::vector<unsigned char>& bytes, int slot) { return StoreImage(bytes.data(), bytes.size(), slot); }
};

TEST(PictureButton, TheSizeIsAlwaysThatOfPictureZero)
{
    TestButton button;
    // Two slots exist before anything is loaded.
    EXPECT_EQ(button.GetSlotCount(), 2);
    ASSERT_TRUE(button.Store(Picture(48, 40, RGB(1, 2, 3)), 0));
    EXPECT_EQ(button.GetImageWidth(), 48);
    EXPECT_EQ(button.GetImageHeight(), 40);
    // A failed load into another slot leaves the button its size.
    std::vector<unsigned char> broken = Picture(10, 10, RGB(1, 2, 3));
    // Fifty bytes are far fewer than a 10 by 10 picture takes, so the check refuses it and slot 1
    // stays empty.
    broken.resize(50);
    EXPECT_FALSE(button.Store(broken, 1));
    EXPECT_FALSE(button.HasImage(1));
    EXPECT_EQ(button.GetImageWidth(), 48);
    EXPECT_EQ(button.GetImageHeight(), 40);
    // A failed resource load into slot 1 likewise leaves the button with picture 0's size.
    EXPECT_FALSE(button.LoadImageResource(AfxGetResourceHandle(), 59999, 1));
    EXPECT_EQ(button.GetImageWidth(), 48);
    // Slot 3 grows the array to 4 slots, slot 2 empty.
    EXPECT_TRUE(button.Store(Picture(20, 20, RGB(0, 0, 0)), 3));
    EXPECT_EQ(button.GetSlotCount(), 4);
    EXPECT_FALSE(button.HasImage(2));
    // Emptying slot 0 leaves no size.
    EXPECT_TRUE(button.LoadImageResource(AfxGetResourceHandle(), 0, 0));
    EXPECT_EQ(button.GetImageWidth(), 0);
    EXPECT_EQ(button.GetImageHeight(), 0);
}

TEST(PictureButton, TheProgramsPicturesLoad)
{
    CGTransButton button;
    EXPECT_TRUE(button.LoadImageResource(AfxGetResourceHandle(), IDB_TOOL_SELECT, 0));
    EXPECT_TRUE(button.LoadImageResource(AfxGetResourceHandle(), IDB_TOOL_SELECT_PRESSED, 1));
    // The size comes from picture 0, the unpressed tool picture loaded first.
    EXPECT_EQ(button.GetImageWidth(), 48);
    EXPECT_EQ(button.GetImageHeight(), 48);
}

TEST(PictureButton, AutoStateChoosesAPictureThatExists)
{
    TestButton button;
    ASSERT_TRUE(button.Store(Picture(8, 8, RGB(1, 1, 1)), 0));
    ASSERT_TRUE(button.Store(Picture(8, 8, RGB(2, 2, 2)), 1));
    ASSERT_TRUE(button.Store(Picture(8, 8, RGB(3, 3, 3)), 3));
    EXPECT_EQ(button.ChooseImage(ODS_SELECTED), 0);  // auto-state off
    button.SetAutoState(TRUE);
    // With auto-state on, the selected state picks slot 1 and the disabled state picks slot 3,
    // both stored above.
    EXPECT_EQ(button.ChooseImage(ODS_SELECTED), 1);
    EXPECT_EQ(button.ChooseImage(ODS_DISABLED), 3);
    EXPECT_EQ(button.ChooseImage(ODS_FOCUS), 0);  // no focused picture
    button.ShowImage(2);                          // empty: falls back to 0
    EXPECT_EQ(button.ChooseImage(0), 0);
}

TEST(PictureButton, EachPictureIsDrawnWithinItselfAndCutToPictureZero)
{
    // No picture uses this colour, so a pixel that still holds it was not painted.
    const COLORREF marker = RGB(9, 99, 199);
    TestButton button;
    ASSERT_TRUE(button.Store(Picture(10, 10, RGB(255, 0, 0)), 0));
    ASSERT_TRUE(button.Store(Picture(4, 6, RGB(0, 255, 0)), 1));
    ASSERT_TRUE(button.Store(Picture(30, 30, RGB(0, 0, 255)), 2));
    struct Case {
        int image;
        COLORREF inside;
        POINT outside;  // a pixel the picture must not reach
    } cases[] = {{0, RGB(255, 0, 0), {10, 10}}, {1, RGB(0, 255, 0), {5, 2}}, {2, RGB(0, 0, 255), {10, 3}}};
    for (const Case& c : cases) {
        // Each picture gets a fresh canvas, so paint left by one picture cannot pass for the next.
        shelltest::Canvas canvas(40, 40, marker);
        DRAWITEMSTRUCT item;
        item.hDC = &canvas.dc;
        button.ShowImage(c.image);
        button.DrawItem(&item);
        EXPECT_EQ(canvas.dc.GetPixel(0, 0), c.inside) << c.image;
        EXPECT_EQ(canvas.dc.GetPixel(c.outside.x, c.outside.y), marker) << c.image;
    }
    // The short picture covers only its own rows.
    shelltest::Canvas canvas(40, 40, marker);
    DRAWITEMSTRUCT item;
    item.hDC = &canvas.dc;
    button.ShowImage(1);
    button.DrawItem(&item);
    // Picture 1 is 6 tall: row 5 is its last row and row 6 is the first outside it.
    EXPECT_EQ(canvas.dc.GetPixel(3, 5), RGB(0, 255, 0));
    EXPECT_EQ(canvas.dc.GetPixel(3, 6), marker);
}

TEST(PictureButton, AToggleShowsItsPressedPictureAfterAClick)
{
    CWnd parent;
    ASSERT_TRUE(parent.Create(nullptr, "parent", WS_OVERLAPPED, RECT{0, 0, 200, 200}, nullptr, 0));
    CGTransButton button;
    // The toggle needs a real child control, id 600, under a parent window for the click to reach
    // it.
    ASSERT_TRUE(button.Create("t", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, RECT{10, 10, 58, 58}, &parent, 600));
    button.LoadImageResource(AfxGetResourceHandle(), IDB_TOOL_PAINT, 0);
    button.LoadImageResource(AfxGetResourceHandle(), IDB_TOOL_PAINT_PRESSED, 1);
    button.SetToggle(TRUE);
    // With toggle on, one click leaves the pressed picture in slot 1 shown.
    ASSERT_TRUE(platform::ClickControl(&parent, 600));
    EXPECT_EQ(button.GetCurrentImage(), 1);
    // ShowImage switches the picture back directly, with no click.
    button.ShowImage(0);
    EXPECT_EQ(button.GetCurrentImage(), 0);
    parent.DestroyWindow();
}

}  // namespace
