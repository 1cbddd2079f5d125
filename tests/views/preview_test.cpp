#include "views_fixture.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <utility>
#include <vector>

#include <unistd.h>

namespace viewstest {
namespace {

// The preview beside a saved model is the first view's drawing, scaled.
class Preview : public PaneTest {
protected:
    std::vector<unsigned char> Write(CDizadoDoc& document, int width = -1, int height = -1)
    {
        const std::string path = folder / "model.pbk";
        document.WriteBitmapFile(path.c_str(), width, height);
        std::ifstream in(path, std::ios::binary);
        return std::vector<unsigned char>(std::istreambuf_iterator<char>(in), {});
    }
    // The palette index of picture pixel (x, y), y counted from the top.
    static int Pixel(const std::vector<unsigned char>& file, int x, int y, int width = 80, int height = 60)
    {
        return file.at(1078 + static_cast<size_t>(height - 1 - y) * width + x);
    }
    void TearDown() override
    {
        std::filesystem::remove_all(folder);
        PaneTest::TearDown();
    }

    std::filesystem::path folder = [] {
        auto f = std::filesystem::temp_directory_path() / ("dizado-preview-" + std::to_string(getpid()));
        std::filesystem::create_directories(f);
        return f;
    }();
};

TEST_F(Preview, ShowsTheModelAsTheFirstViewDrawsItWithoutTheOutline)
{
    COLORREF white = RGB(255, 255, 255);
    doc.ChangeBackgroundColor(&white);
    doc.SetBaseplateSize(0, 0);
    CBrick* brick = Add(0, 0, 0, 2011, 2);  // a long red brick in the middle
    const std::vector<unsigned char> file = Write(doc);
    ASSERT_EQ(file.size(), 5878u);
    const int background = Pixel(file, 1, 1);
    // The pane is 480 x 360: the picture is a sixth of it.
    POINT p;
    pane.ProjectXYZ(&p, 4, 1, 3);
    EXPECT_NE(Pixel(file, p.x / 6, p.y / 6), background);
    EXPECT_EQ(Pixel(file, 79, 59), background);

    brick->SetSelected(TRUE);
    EXPECT_EQ(Write(doc), file) << "the selection outline is not drawn into the preview";
}

TEST_F(Preview, ViewWithoutSizeOrNoViewGivesTheBackgroundColour)
{
    COLORREF blue = RGB(0, 0, 255);
    doc.ChangeBackgroundColor(&blue);
    Add(0, 0, 0);
    pane.SetDrawingSize(0, 0);
    const std::vector<unsigned char> file = Write(doc);
    ASSERT_EQ(file.size(), 5878u);
    for (size_t i = 1078; i < file.size(); ++i)
        ASSERT_EQ(file[i], file[1078]);
}

// A preview shows only some rows and columns of a big pane, and the drawing
// takes only the bricks that reach them: its pixels must still be those of
// the whole model drawn the walkers' way, whether the bricks near those rows
// are found by a walk or, once the pane keeps its bricks' rectangles, looked
// up. Random scenes of the shipped kit, stacked, interpenetrating, with equal
// boxes, in groups or all in the root, and hidden, at the preview's size, at
// odd sizes and at one that enlarges.
TEST_F(Preview, IsTheWholeDrawingsPictureWhateverItLeavesOut)
{
    const SHORT classes[] = {2001, 2002, 2004, 2007, 2009, 2011, 2012, 2015, 2018, 2020, 2022, 1030};
    std::mt19937 random(20261212);
    auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    for (int scene = 0; scene < 12; ++scene) {
        SCOPED_TRACE(scene);
        Root()->DeleteContents();
        doc.SetBaseplateSize(scene % 3, 2);
        const bool grouped = scene < 8;
        std::vector<CBrickGroup*> groups{Root()};
        for (int i = 0; i < 160 + 40 * scene; ++i) {
            if (grouped && pick(5) == 0 && groups.size() < 8) {
                auto* group = new CBrickGroup;
                group->SetParent(groups[static_cast<size_t>(pick(static_cast<int>(groups.size())))]);
                groups.push_back(group);
            }
            CBrickGroup* into = groups[static_cast<size_t>(pick(static_cast<int>(groups.size())))];
            CBrick* brick = Add(pick(30) - 6, pick(30) - 6, pick(14), classes[pick(12)], pick(12),
                                static_cast<SHORT>(pick(4)), into);
            if (i % 4 == 0)  // an equal box in the same place
                Add(brick->GetPositionPtr()->X(), brick->GetPositionPtr()->Y(), brick->GetPositionPtr()->Z(),
                    brick->GetClassId(), pick(12), brick->GetOrientation(), into);
            if (i % 13 == 5)
                brick->SetVisible(FALSE);
        }
        // A big pane, whose bricks are narrower than the preview's columns
        // are apart, one the largest picture enlarges, and one that shows
        // only the middle of the model, which reaches past all four sides.
        const bool big = scene % 4 != 3;
        const bool cut = !grouped && scene % 2 == 1;
        pane.SetDrawingSize(cut ? 240 : big ? 4400 : 900, cut ? 90 : big ? 3300 : 700);
        pane.SetOrigin(cut ? 120 + 7 * scene : big ? 2100 + 7 * scene : 520,
                       cut ? 180 - 5 * scene : big ? 1700 - 5 * scene : 420, FALSE);
        const std::pair<int, int> sizes[] = {{-1, -1}, {37, 91}, {123, 45}, {1000, 800}};
        for (const auto& [width, height] : sizes) {
            SCOPED_TRACE(testing::Message() << width << " x " << height
                                            << (cut ? " of a pane showing part" : big ? " of a big pane" : ""));
            pane.SetDrawMode(CBrickPane::DrawMode::reference);
            const std::vector<unsigned char> whole = Write(doc, width, height);
            pane.SetDrawMode(CBrickPane::DrawMode::fast);
            ASSERT_GT(whole.size(), 1078u);
            ASSERT_TRUE(Write(doc, width, height) == whole);
            pane.GetKeptDizadoRect();
            ASSERT_TRUE(Write(doc, width, height) == whole) << "with the kept rectangles";
        }
    }
}

}  // namespace
}  // namespace viewstest
