// The file browser driven headless: pages of saved models and of background
// pictures, paging, choosing, the trash can, the colours and the baseplate
// toggle, and previews or files that are not what the list says.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include "document/dizado_doc.h"
#include "foundation/sound_player.h"
#include "platform/core/hooks.h"
#include "platform/core/resources.h"
#include "resources/dialog_ids.h"
#include "shell/browser_commands.h"
#include "shell/file_browser_dlg.h"
#include "tests/shell/app_fixture.h"
#include "tests/shell/shell_fixture.h"
#include "tests/support/synthetic_input.h"
#include "views/iso_brick_pane.h"

namespace shelltest {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<unsigned char>;

// The twelve thumbnails have consecutive ids starting here, so place k is kThumb + k.
constexpr int kThumb = IDC_BROWSER_THUMB_FIRST;
constexpr POINT kThumbOrigin{16, 80};    // 8, 40 dialog units
constexpr POINT kColourOrigin{88, 344};  // 44, 172 dialog units

// Writes the bytes exactly as given, replacing any existing file. The parent folder must already
// exist.
void WriteFile(const fs::path& path, const Bytes& bytes)
{
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Each test starts signed in as Ann with message boxes and beeps captured. `user` holds Ann's
// folder.
class FileBrowser : public AppTest {
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        // Records each message box's text and answers IDOK at once, so no box waits on a headless
        // run. The tests then check `boxes` for what was said.
        m_previousBox = platform::SetMessageBoxHook([this](const std::string& text, const std::string&, UINT) {
            boxes.push_back(text);
            return IDOK;
        });
        m_previousBeep = platform::SetBeepHook([this](UINT) { ++beeps; });
        // A failing ASSERT only leaves SetUp, and gtest then skips the test body.
        ASSERT_TRUE(App().SignInAs("Ann", 0));
        user = App().GetUserDirectory().c_str();
    }
    void TearDown() override
    {
        platform::SetMessageBoxHook(m_previousBox);
        platform::SetBeepHook(m_previousBeep);
        SetSoundSwitch(TRUE);
        AppTest::TearDown();
    }

    // A one-byte model beside an 80 by 60 preview. The tests expect the preview's centre pixel to
    // be `colour`.
    void SaveModel(const std::string& name, COLORREF colour) const
    {
        WriteFile(user / (name + ".brk"), Bytes{'x'});
        WriteFile(user / (name + ".pbk"), Picture(80, 60, colour, true));
    }
    // Creates backgrnd under the program folder if needed, then writes a 160 by 120 picture and
    // its 80 by 60 preview.
    void AddBackground(const std::string& name, COLORREF colour) const
    {
        fs::create_directories(program / "backgrnd");
        WriteFile(program / "backgrnd" / (name + ".bmp"), Picture(160, 120, colour, true));
        WriteFile(program / "backgrnd" / (name + ".pbk"), Picture(80, 60, colour, true));
    }
    // Copies the current settings, changes only the delete flag and applies them. Later listings
    // and dialogs then use the new flag.
    void AllowDeleting(BOOL on)
    {
        CUserSettings settings = App().GetSettings();
        settings.m_bFileDelete = on;
        App().ApplySettings(settings);
    }
    static std::string EntryFile(CFileBrowserList& list, int index)
    {
        return list.GetEntry(index)->m_strFilePath.c_str();
    }

    // Where a control lies in the dialog's client area.
    static RECT Place(CDialog& dialog, int id)
    {
        RECT rect{};
        dialog.GetDlgItem(id)->GetWindowRect(&rect);
        dialog.ScreenToClient(&rect);
        return rect;
    }
    // Samples pixel (40, 30), the centre of an 80 by 60 thumbnail.
    static COLORREF Centre(CWnd& thumbnail)
    {
        return thumbnail.GetBackingSurface()->GetPixel(40, 30);
    }
    // The highlight frame is white six pixels deep inside the edge.
    static bool Highlighted(CWnd& thumbnail)
    {
        return thumbnail.GetBackingSurface()->GetPixel(4, 30) == RGB(255, 255, 255);
    }
    static bool Enabled(CDialog& dialog, int id) { return dialog.GetDlgItem(id)->IsWindowEnabled() != FALSE; }
    static bool Visible(CDialog& dialog, int id) { return dialog.GetDlgItem(id)->IsWindowVisible() != FALSE; }

    fs::path user;
    std::vector<std::string> boxes;
    int beeps = 0;

private:
    // These hooks are set back in TearDown, so the next test gets the hooks it had before.
    platform::MessageBoxHook m_previousBox;
    platform::BeepHook m_previousBeep;
};

// Thirteen models are saved, one more than a page of twelve. This forces a second row and a place
// count that is not a multiple of four.
TEST_F(FileBrowser, PagesOfTwelveInRowsOfFourAtThumbnailSize)
{
    for (int i = 0; i < 13; ++i)
        SaveModel(std::to_string(i), RGB(200, 10 * i, 0));
    // Entries stand in the folder's order: the colour of entry n from its name.
    const auto colourOf = [](int n) {
        // The name is the number, so an entry whose file is "7.brk" gives RGB(200, 70, 0).
        return RGB(200, 10 * std::stoi(fs::path(EntryFile(App().GetDocumentList(), n)).stem().string()), 0);
    };
    // Deleting is switched on before the listing, so the trash is shown and enabled below.
    AllowDeleting(TRUE);
    App().SetupUserDirectory();
    // A first preview of another size moves nothing.
    WriteFile(App().GetDocumentList().GetEntry(0)->m_strPicturePath.c_str(), Picture(160, 120, RGB(0, 0, 255), true));
    // Counts the sounds played while the browser runs. The count is checked after it closes.
    RecordingSound sound;

    CFileBrowserDlg browser;
    browser.SetMode(CFileBrowserDlg::kDocuments);
    InModal step([&](CDialog& d) {
        // Place k sits at column k % 4 and row k / 4. For k = 5 that is left 16 + 80 = 96 and top
        // 80 + 60 = 140.
        for (int k = 0; k < 12; ++k) {
            const RECT place = Place(d, kThumb + k);
            EXPECT_EQ(place.left, kThumbOrigin.x + 80 * (k % 4)) << k;
            EXPECT_EQ(place.top, kThumbOrigin.y + 60 * (k / 4)) << k;
            EXPECT_EQ(place.right - place.left, 80) << k;
            EXPECT_EQ(place.bottom - place.top, 60) << k;
            EXPECT_TRUE(Enabled(d, kThumb + k)) << k;
        }
        EXPECT_EQ(Centre(browser.GetThumbnail(0)), RGB(0, 0, 255));
        EXPECT_EQ(Centre(browser.GetThumbnail(5)), colourOf(5));
        EXPECT_TRUE(Highlighted(browser.GetThumbnail(0)));
        EXPECT_FALSE(Highlighted(browser.GetThumbnail(1)));
        EXPECT_FALSE(Enabled(d, IDC_BROWSER_UP));
        EXPECT_TRUE(Enabled(d, IDC_BROWSER_DOWN));
        EXPECT_TRUE(Visible(d, IDC_BROWSER_TRASH) && Enabled(d, IDC_BROWSER_TRASH));
        // The baseplate toggle and the colour buttons are hidden on the models page.
        EXPECT_FALSE(Visible(d, IDC_BROWSER_BASE));
        EXPECT_FALSE(Visible(d, IDC_BROWSER_COLOR_FIRST + 3));

        // One row on: entries 4 to 12 and three empty places; entry 0,
        // selected, is off the page.
        ASSERT_TRUE(platform::ClickControl(&d, IDC_BROWSER_DOWN));
        // One row down moves the first shown entry by four. From 4, thirteen entries leave 9 to
        // show, so places 0 to 8 are enabled and there is no further row to reach.
        EXPECT_EQ(browser.GetFirst(), 4);
        for (int k = 0; k < 12; ++k) {
            EXPECT_EQ(Enabled(d, kThumb + k), k < 9) << k;
            EXPECT_FALSE(Highlighted(browser.GetThumbnail(k))) << k;
        }
        EXPECT_EQ(Centre(browser.GetThumbnail(0)), colourOf(4));
        EXPECT_TRUE(Enabled(d, IDC_BROWSER_UP));
        EXPECT_FALSE(Enabled(d, IDC_BROWSER_DOWN));

        // Entry 8 chosen on this page is still highlighted a row back.
        ASSERT_TRUE(platform::ClickControl(&d, kThumb + 4));
        // Place 4 on a page starting at entry 4 is entry 8. The selection is kept as an id counted
        // from the list's start, not from the page.
        EXPECT_EQ(browser.GetSelected(), static_cast<UINT>(kThumb + 8));
        ASSERT_TRUE(platform::ClickControl(&d, IDC_BROWSER_UP));
        EXPECT_EQ(browser.GetFirst(), 0);
        for (int k = 0; k < 12; ++k)
            EXPECT_EQ(Highlighted(browser.GetThumbnail(k)), k == 8) << k;
        platform::ClickControl(&d, IDOK);
    });
    ASSERT_EQ(browser.DoModal(), IDOK);
    // The chosen path is the file of entry 8, the last entry selected.
    EXPECT_EQ(browser.GetPath(), EntryFile(App().GetDocumentList(), 8));
    EXPECT_GE(sound.plays, 1) << "the browser greets with a sound";
}

// Deleting is allowed, yet with no entries the OK and trash buttons do nothing useful.
TEST_F(FileBrowser, AnEmptyListOffersNothingToChoose)
{
    CFileBrowserDlg browser;
    browser.SetMode(CFileBrowserDlg::kDocuments);
    AllowDeleting(TRUE);
    App().SetupUserDirectory();
    bool stayed = false;
    InModal step([&](CDialog& d) {
        for (int k = 0; k < 12; ++k)
            EXPECT_FALSE(Enabled(d, kThumb + k)) << k;
        EXPECT_FALSE(Enabled(d, IDOK));
        EXPECT_FALSE(Enabled(d, IDC_BROWSER_UP));
        EXPECT_FALSE(Enabled(d, IDC_BROWSER_DOWN));
        // A WM_COMMAND sent directly reaches the handlers even though the buttons are disabled.
        // Each handler beeps and leaves the dialog open.
        d.SendMessage(WM_COMMAND, IDOK, 0);
        d.SendMessage(WM_COMMAND, IDC_BROWSER_TRASH, 0);
        stayed = browser.IsModalRunning();
        platform::ClickControl(&d, IDCANCEL);
    });
    EXPECT_EQ(browser.DoModal(), IDCANCEL);
    EXPECT_TRUE(stayed);
    EXPECT_EQ(beeps, 2) << "OK and Trash without a model beep";
}

TEST_F(FileBrowser, ADoubleClickChoosesAsOkDoes)
{
    SaveModel("a", RGB(255, 0, 0));
    SaveModel("b", RGB(0, 255, 0));
    App().SetupUserDirectory();
    CFileBrowserDlg browser;
    // Press, release and then double-click, the order in which double-click input arrives. If the
    // double-click does not close the browser, EndDialog(-5) ends it, so the ASSERT fails rather
    // than the test hanging.
    InModal step([&](CDialog& d) {
        CWnd* second = d.GetDlgItem(kThumb + 1);
        // Client coordinates inside the second thumbnail, at its centre.
        const POINT centre{40, 30};
        platform::SendMouseInput(second, platform::MouseAction::Press, platform::MouseButton::Left, centre,
                                 MK_LBUTTON, 0);
        platform::SendMouseInput(second, platform::MouseAction::Release, platform::MouseButton::Left, centre, 0, 0);
        platform::SendMouseInput(second, platform::MouseAction::DoubleClick, platform::MouseButton::Left, centre,
                                 MK_LBUTTON, 0);
        if (browser.IsModalRunning())
            d.EndDialog(-5);
    });
    ASSERT_EQ(browser.DoModal(), IDOK);
    EXPECT_EQ(browser.GetPath(), EntryFile(App().GetDocumentList(), 1));
}

// Short, damaged, of another depth or too small: the blank picture, and the
// model can still be chosen.
TEST_F(FileBrowser, APreviewThatCannotBeShownLeavesTheModelListed)
{
    // Drops the last 100 bytes of pixel data.
    Bytes cut = Picture(80, 60, RGB(255, 0, 0), true);
    cut.resize(cut.size() - 100);
    Bytes deep = Picture(80, 60, RGB(255, 0, 0), true);
    // Offset 14 + 14 is the 16-bit bit-count field of the BMP info header, set here to 24.
    Put16(deep, 14 + 14, 24);
    Bytes noSignature = Picture(80, 60, RGB(255, 0, 0), true);
    // Breaks the leading "BM" signature.
    noSignature[0] = 'X';
    const std::vector<std::pair<const char*, Bytes>> previews = {
        {"short", Bytes{'B', 'M', 1, 2, 3}},
        {"cut", cut},
        {"24-bit", deep},
        {"no signature", noSignature},
        {"small", Picture(40, 30, RGB(255, 0, 0), true)},
    };
    for (const auto& [what, bytes] : previews) {
        SCOPED_TRACE(what);
        // Each case starts from an empty folder, so only m is listed.
        fs::remove_all(user);
        fs::create_directories(user);
        WriteFile(user / "m.brk", Bytes{'x'});
        WriteFile(user / "m.pbk", bytes);
        App().SetupUserDirectory();
        ASSERT_EQ(App().GetDocumentList().GetSize(), 1);
        CFileBrowserDlg browser;
        InModal step([&](CDialog& d) {
            EXPECT_TRUE(Enabled(d, kThumb));
            // With one entry, place 1 is empty. Matching its centre shows that the bad preview was
            // drawn as the blank picture.
            EXPECT_EQ(Centre(browser.GetThumbnail(0)), Centre(browser.GetThumbnail(1))) << "the empty place's picture";
            platform::ClickControl(&d, IDOK);
        });
        ASSERT_EQ(browser.DoModal(), IDOK);
        EXPECT_EQ(browser.GetPath(), (user / "m.brk").string());
    }
}

// The listing is made once, before the loop. Each case then changes the file behind one entry: it
// is removed, or it is replaced by a folder or a FIFO. Thumbnail 1 is used for backgrounds because
// place 0 there is the no-picture entry.
TEST_F(FileBrowser, AFileGoneSinceTheListingIsReportedAndTheBrowserStays)
{
    SaveModel("gone", RGB(255, 0, 0));
    AddBackground("sky", RGB(0, 0, 255));
    App().SetupUserDirectory();
    struct Case {
        UINT mode;
        int thumbnail;
        fs::path file;
    };
    // A folder or a pipe under the model's name is there, but no file to open.
    enum class Then { gone, folder, pipe };
    struct Said {
        Then then;
        const char* words;
    };
    for (const auto& [c, said] : {std::pair{Case{CFileBrowserDlg::kDocuments, 0, user / "gone.brk"},
                                            Said{Then::gone, "was not found"}},
                                  std::pair{Case{CFileBrowserDlg::kDocuments, 0, user / "gone.brk"},
                                            Said{Then::folder, "is no ordinary file"}},
                                  std::pair{Case{CFileBrowserDlg::kDocuments, 0, user / "gone.brk"},
                                            Said{Then::pipe, "is no ordinary file"}},
                                  std::pair{Case{CFileBrowserDlg::kBackgrounds, 1, program / "backgrnd" / "sky.bmp"},
                                            Said{Then::gone, "was not found"}}}) {
        SCOPED_TRACE(said.words);
        // Clears whatever the previous case left under the name before making this case's
        // replacement.
        fs::remove_all(c.file);
        if (said.then == Then::folder)
            fs::create_directory(c.file);
        if (said.then == Then::pipe) {
            ASSERT_EQ(::mkfifo(c.file.c_str(), 0600), 0);
        }
        boxes.clear();
        CFileBrowserDlg browser;
        browser.SetMode(c.mode);
        bool stayed = false;
        InModal step([&](CDialog& d) {
            platform::ClickControl(&d, kThumb + c.thumbnail);
            platform::ClickControl(&d, IDOK);
            stayed = browser.IsModalRunning();
            platform::ClickControl(&d, IDCANCEL);
        });
        EXPECT_EQ(browser.DoModal(), IDCANCEL);
        EXPECT_TRUE(stayed);
        ASSERT_EQ(boxes.size(), 1u);
        // The one message box must name both the path and the reason.
        EXPECT_NE(boxes[0].find(c.file.string()), std::string::npos) << boxes[0];
        EXPECT_NE(boxes[0].find(said.words), std::string::npos) << boxes[0];
    }
    // The third case left a FIFO as gone.brk, and the background case does not touch it. It is
    // removed here.
    fs::remove_all(user / "gone.brk");
}

TEST_F(FileBrowser, TrashRemovesTheModelAndItsPreview)
{
    SaveModel("a", RGB(255, 0, 0));
    SaveModel("b", RGB(0, 255, 0));
    SaveModel("c", RGB(0, 0, 255));
    AllowDeleting(TRUE);
    App().SetupUserDirectory();
    CFileBrowserList& list = App().GetDocumentList();
    const fs::path model = EntryFile(list, 1);
    const fs::path preview = list.GetEntry(1)->m_strPicturePath.c_str();
    // The recent-file list is prepared, then entries 0 and 1 are added, so removing entry 1 can be
    // checked against it.
    App().LoadStdProfileSettings(4);
    App().AddToRecentFileList(EntryFile(list, 0).c_str());
    App().AddToRecentFileList(model.c_str());
    CFileBrowserDlg browser;
    InModal step([&](CDialog& d) {
        platform::ClickControl(&d, kThumb + 1);
        platform::ClickControl(&d, IDC_BROWSER_TRASH);
        // After the trash, two entries remain. The selection falls back to entry 0, the last entry
        // moves up to place 1, and place 2 is empty.
        EXPECT_EQ(browser.GetCount(), 2);
        EXPECT_EQ(browser.GetSelected(), static_cast<UINT>(kThumb));
        EXPECT_TRUE(Highlighted(browser.GetThumbnail(0)));
        EXPECT_TRUE(Enabled(d, kThumb + 1));
        EXPECT_FALSE(Enabled(d, kThumb + 2));
        platform::ClickControl(&d, IDCANCEL);
    });
    browser.DoModal();
    EXPECT_FALSE(fs::exists(model));
    EXPECT_FALSE(fs::exists(preview));
    ASSERT_EQ(list.GetSize(), 2);
    for (int i = 0; i < 2; ++i)
        EXPECT_NE(EntryFile(list, i), model.string());
    EXPECT_TRUE(boxes.empty());
    // The model deleted is no recent file any more; the others stay.
    EXPECT_EQ(App().GetRecentFiles(), std::vector<CString>{EntryFile(list, 0).c_str()});
    // Calls LoadStdProfileSettings again with 0, in place of the 4 set up above.
    App().LoadStdProfileSettings(0);
}

// The model is removed first: when it cannot be, nothing is lost, the
// preview stays and so does the entry.
TEST_F(FileBrowser, AModelThatCannotBeRemovedKeepsItsPreviewAndEntry)
{
    SaveModel("stuck", RGB(255, 0, 0));
    // A folder with something in it cannot be removed like a file.
    fs::remove(user / "stuck.brk");
    fs::create_directories(user / "stuck.brk");
    WriteFile(user / "stuck.brk" / "inside", Bytes{'x'});
    AllowDeleting(TRUE);
    App().SetupUserDirectory();
    // Nothing is clicked before the trash, so entry 0, the stuck model, is the one removed.
    ASSERT_EQ(App().GetDocumentList().GetSize(), 1);
    CFileBrowserDlg browser;
    InModal step([&](CDialog& d) {
        platform::ClickControl(&d, IDC_BROWSER_TRASH);
        EXPECT_EQ(browser.GetCount(), 1);
        EXPECT_TRUE(Enabled(d, kThumb));
        EXPECT_EQ(Centre(browser.GetThumbnail(0)), RGB(255, 0, 0));
        platform::ClickControl(&d, IDCANCEL);
    });
    browser.DoModal();
    // The failed removal is reported in exactly one box.
    EXPECT_EQ(boxes.size(), 1u);
    EXPECT_TRUE(fs::exists(user / "stuck.pbk"));
    EXPECT_EQ(App().GetDocumentList().GetSize(), 1);
}

// The trash shows only on the models page with deleting on. The last check proves that none of
// these runs removed a model.
TEST_F(FileBrowser, TrashIsOfferedOnlyForModelsWhenDeletingIsAllowed)
{
    SaveModel("a", RGB(255, 0, 0));
    struct Case {
        UINT mode;
        BOOL allowed;
        bool shown;
    };
    for (const Case& c : {Case{CFileBrowserDlg::kDocuments, FALSE, false},
                          Case{CFileBrowserDlg::kDocuments, TRUE, true},
                          Case{CFileBrowserDlg::kBackgrounds, TRUE, false}}) {
        AllowDeleting(c.allowed);
        App().SetupUserDirectory();
        CFileBrowserDlg browser;
        browser.SetMode(c.mode);
        InModal step([&](CDialog& d) {
            EXPECT_EQ(Visible(d, IDC_BROWSER_TRASH), c.shown) << c.mode << c.allowed;
            EXPECT_EQ(Enabled(d, IDC_BROWSER_TRASH), c.shown) << c.mode << c.allowed;
            platform::ClickControl(&d, IDCANCEL);
        });
        browser.DoModal();
    }
    EXPECT_TRUE(fs::exists(user / "a.brk"));
}

// On the backgrounds page, place 0 is "no picture" drawn in black and place 1 is sky. Sixteen
// colour buttons stand in two rows of eight, 16 pixels apart. Image 1 marks the chosen colour and
// starts on button 0. Clicking button 3 moves the mark, and clicking the base toggle flips the
// baseplate from TRUE to FALSE.
TEST_F(FileBrowser, BackgroundsOfferNoPictureColoursAndTheBaseplate)
{
    AddBackground("sky", RGB(0, 0, 255));
    App().SetupUserDirectory();
    BackgroundChoice choice;
    choice.baseplate = TRUE;
    InModal step([&](CDialog& d) {
        auto& browser = static_cast<CFileBrowserDlg&>(d);
        EXPECT_EQ(Centre(browser.GetThumbnail(0)), RGB(0, 0, 0)) << "no picture";
        EXPECT_EQ(Centre(browser.GetThumbnail(1)), RGB(0, 0, 255));
        EXPECT_FALSE(Enabled(d, kThumb + 2));
        EXPECT_TRUE(Visible(d, IDC_BROWSER_BASE));
        for (int i = 0; i < 16; ++i) {
            const RECT place = Place(d, IDC_BROWSER_COLOR_FIRST + i);
            // For i = 11: left 88 + 16 * 3 = 136, top 344 + 16 = 360.
            EXPECT_EQ(place.left, kColourOrigin.x + 16 * (i % 8)) << i;
            EXPECT_EQ(place.top, kColourOrigin.y + 16 * (i / 8)) << i;
            EXPECT_EQ(browser.GetColourButton(i).GetCurrentImage(), i == 0 ? 1 : 0) << i;
        }
        platform::ClickControl(&d, IDC_BROWSER_COLOR_FIRST + 3);
        for (int i = 0; i < 16; ++i)
            EXPECT_EQ(browser.GetColourButton(i).GetCurrentImage(), i == 3 ? 1 : 0) << i;
        platform::ClickControl(&d, IDC_BROWSER_BASE);
        platform::ClickControl(&d, IDOK);
    });
    ASSERT_TRUE(RunBackgroundBrowser(nullptr, choice));
    // The chosen path is empty because only a colour was chosen, not a picture.
    EXPECT_EQ(choice.path, "");
    EXPECT_EQ(choice.colour, RGB(221, 0, 0));
    EXPECT_FALSE(choice.baseplate);

    // A picture; the colour is black until one is clicked.
    InModal pick([&](CDialog& d) {
        platform::ClickControl(&d, kThumb + 1);
        platform::ClickControl(&d, IDOK);
    });
    choice.baseplate = FALSE;
    ASSERT_TRUE(RunBackgroundBrowser(nullptr, choice));
    EXPECT_EQ(choice.path, (program / "backgrnd" / "sky.bmp").string());
    EXPECT_EQ(choice.colour, RGB(0, 0, 0));
    EXPECT_FALSE(choice.baseplate);

    InModal cancel([&](CDialog& d) { platform::ClickControl(&d, IDCANCEL); });
    // Cancel makes RunBackgroundBrowser return false.
    EXPECT_FALSE(RunBackgroundBrowser(nullptr, choice));
}

// A FIFO has no writer here: any open that waits for one would hang the test
// (and the program's one thread), so the alarm ends it instead.
TEST_F(FileBrowser, FifosWhereModelsPreviewsPicturesAndKitsLieAreNeverWaitedOn)
{
    // A failed ASSERT inside this lambda only returns from the lambda, and the test goes on.
    auto fifo = [](const fs::path& path) { ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0) << path; };
    ::alarm(60);
    SaveModel("castle", RGB(0, 0, 255));
    // ghost has a FIFO preview, pipe has a FIFO model, sea has a FIFO picture, moon has both as
    // FIFOs, and kit.dll is a FIFO.
    WriteFile(user / "ghost.brk", Bytes{'x'});
    fifo(user / "ghost.pbk");
    fifo(user / "pipe.brk");
    WriteFile(user / "pipe.pbk", Picture(80, 60, RGB(0, 255, 0), true));
    AddBackground("sky", RGB(0, 0, 255));
    fifo(program / "backgrnd" / "sea.bmp");
    WriteFile(program / "backgrnd" / "sea.pbk", Picture(80, 60, RGB(0, 255, 0), true));
    fifo(program / "backgrnd" / "moon.bmp");
    fifo(program / "backgrnd" / "moon.pbk");
    fifo(program / "kit.dll");
    App().SetupUserDirectory();

    std::vector<std::string> models;
    for (int i = 0; i < App().GetDocumentList().GetSize(); ++i)
        models.push_back(EntryFile(App().GetDocumentList(), i));
    // Sorted because entries come in the folder's order. ghost, whose preview is a FIFO, is not
    // listed.
    std::sort(models.begin(), models.end());
    EXPECT_EQ(models, (std::vector<std::string>{(user / "castle.brk").string(), (user / "pipe.brk").string()}))
        << "a FIFO preview is as none";
    // moon, whose picture and preview are both FIFOs, is left out, while sea, whose picture is a
    // FIFO, is kept.
    ASSERT_EQ(App().GetBackgroundList().GetSize(), 3) << "no picture, sea and sky";

    // Both pages show every preview they list.
    CFileBrowserDlg browser;
    // The same step closes both the models browser and the background browser. Reaching the checks
    // after them shows that neither open waited.
    InModal close([&](CDialog& d) { platform::ClickControl(&d, IDCANCEL); });
    EXPECT_EQ(browser.DoModal(), IDCANCEL);
    BackgroundChoice choice;
    EXPECT_FALSE(RunBackgroundBrowser(nullptr, choice));

    // Reading the FIFO picture or loading the FIFO library returns null rather than blocking.
    EXPECT_EQ(ReadDIBFile((program / "backgrnd" / "sea.bmp").string().c_str()), nullptr);
    EXPECT_EQ(LoadLibraryA((program / "kit.dll").string().c_str()), nullptr);
    // The model named by a FIFO, as File Open, a drop or the command line
    // would open it: refused with the open's own message.
    boxes.clear();
    CDizadoDoc doc;
    EXPECT_FALSE(doc.OnOpenDocument((user / "pipe.brk").string().c_str()));
    // The open gives exactly one message, its own.
    EXPECT_EQ(boxes.size(), 1u);
    ::alarm(0);
}

}  // namespace
}  // namespace shelltest
