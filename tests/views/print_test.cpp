/*
 * Checks printing through a swapped-in print backend. An image backend keeps each printed page as
 * a surface, so the page can be compared with the pane painted on screen, and a Qt backend writes
 * a PDF whose page objects are counted. The fixture installs the image backend in SetUp and
 * restores the one it replaced in TearDown, so each test's OnFilePrint lands in backend.m_pages.
 */
#include "tests/support/image_print_backend.h"
#include "views_fixture.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <unistd.h>

#include "platform/ui/print.h"

namespace viewstest {
namespace {

// Printing shows the pane as on screen, scaled uniformly to the page and
// centred, on white.
class Printing : public PaneTest {
protected:
    void SetUp() override
    {
        PaneTest::SetUp();
        // SetPrintBackend hands back the backend it replaces; TearDown puts that one back so later
        // tests print where they expect.
        previous = platform::SetPrintBackend(&backend);
    }
    void TearDown() override
    {
        platform::SetPrintBackend(previous);
        PaneTest::TearDown();
    }
    // The 960-pixel page sets the expectations below: a 480-pixel-wide pane doubles to fill it.
    platform::ImagePrintBackend backend{960, 960, 300};
    platform::IPrintBackend* previous = nullptr;
};

TEST_F(Printing, OnePageWithThePaneScaledAndCentred)
{
    COLORREF grey = RGB(90, 90, 90);
    doc.ChangeBackgroundColor(&grey);
    doc.SetBaseplateSize(1, 1);
    Add(0, 0, 0, 2009, 1);
    Add(3, 3, 0, 2007, 4)->SetSelected(TRUE);
    // The screen is painted on white so that its background matches the white page in the
    // comparison.
    COLORREF white = RGB(255, 255, 255);
    doc.ChangeBackgroundColor(&white);
    const platform::Surface screen = Paint(CBrickPane::DrawMode::fast);
    doc.ChangeBackgroundColor(&grey);  // the page is white whatever the document's colour

    pane.OnFilePrint();
    ASSERT_EQ(backend.m_pages.size(), 1u);
    const platform::Surface& page = backend.m_pages[0];
    // 480 x 360 fills the 960-pixel width at twice the size; 120 pixels above and below.
    EXPECT_EQ(page.GetPixel(480, 60), RGB(255, 255, 255));
    // The 720-pixel-high picture spans rows 120 to 839, so row 900 lies in the bottom margin.
    EXPECT_EQ(page.GetPixel(480, 900), RGB(255, 255, 255));
    int compared = 0;
    // Every third pixel is sampled, leaving a one-pixel border so the 3 x 3 neighbourhood stays on
    // the screen surface.
    for (int y = 1; y < kHeight - 1; y += 3) {
        for (int x = 1; x < kWidth - 1; x += 3) {
            // Inside areas of one colour the scaled page shows that colour.
            const COLORREF c = screen.GetPixel(x, y);
            bool uniform = true;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx)
                    uniform = uniform && screen.GetPixel(x + dx, y + dy) == c;
            if (!uniform)
                continue;
            // Screen pixel (x, y) becomes the 2 x 2 block from (2x, 120 + 2y); the +1 takes the
            // block's lower-right pixel, and the uniform neighbourhood makes the test indifferent
            // to how scaling treats edges.
            ASSERT_EQ(page.GetPixel(2 * x + 1, 120 + 2 * y + 1), c) << x << "," << y;
            ++compared;
        }
    }
    // Keeps the test from passing when almost no sample was uniform.
    EXPECT_GT(compared, 10000);
}

TEST_F(Printing, PaneOfNoSizePrintsABlankPage)
{
    Add(0, 0, 0);
    pane.SetDrawingSize(0, 0);
    pane.OnFilePrint();
    ASSERT_EQ(backend.m_pages.size(), 1u);
    for (int y = 0; y < 960; y += 16)
        for (int x = 0; x < 960; x += 16)
            ASSERT_EQ(backend.m_pages[0].GetPixel(x, y), RGB(255, 255, 255));
}

TEST_F(PaneTest, PrintingToPdfGivesOnePage)
{
    const std::filesystem::path pdf =
        std::filesystem::temp_directory_path() / ("dizado-print-" + std::to_string(getpid()) + ".pdf");
    platform::QtPrintBackend qt;
    qt.SetPdfFile(pdf.c_str());
    qt.SetDotsPerInch(72);
    platform::IPrintBackend* previous = platform::SetPrintBackend(&qt);
    Add(0, 0, 0, 2009, 3);
    pane.OnFilePrint();
    platform::SetPrintBackend(previous);
    std::ifstream in(pdf, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), {});
    std::filesystem::remove(pdf);
    ASSERT_EQ(text.rfind("%PDF", 0), 0u);
    size_t pages = 0;
    // "/Type /Page" also matches the page tree's "/Type /Pages", so matches whose first 12
    // characters spell that are not counted.
    for (size_t at = text.find("/Type /Page"); at != std::string::npos; at = text.find("/Type /Page", at + 1))
        if (text.compare(at, 12, "/Type /Pages") != 0)
            ++pages;
    EXPECT_EQ(pages, 1u);
}

}  // namespace
}  // namespace viewstest
