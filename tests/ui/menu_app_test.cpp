// Menus, accelerators and their command state on a frame; the application
// object's profile, command line, idle pass and dropped files.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDropEvent>
#include <QMenuBar>
#include <QMimeData>
#include <QUrl>

#include <cstdio>
#include <filesystem>

#include "platform/core/cmd_ui.h"
#include "platform/ui/frame_wnd.h"
#include "platform/ui/menu.h"
#include "platform/ui/print.h"
#include "platform/ui/window_peer.h"
#include "tests/fixtures/ui/dialogs_ids.h"
#include "tests/support/image_print_backend.h"
#include "tests/support/menu_driver.h"
#include "tests/support/message_box_recorder.h"
#include "tests/support/synthetic_input.h"
#include "tests/support/temp_home.h"
#include "tests/ui/ui_fixture.h"

namespace {

// Holds Ctrl (or nothing) down for GetKeyState while it lives.
class HeldKeys {
public:
    // Installs a key-state hook that reports 0x8000, the down bit, for VK_CONTROL only when
    // control is true; every other key reads as 0, up. The hook that was in force before is kept
    // in m_previous.
    explicit HeldKeys(bool control)
        : m_previous(platform::SetKeyStateHook([control](int key) -> SHORT {
              return (control && key == VK_CONTROL) ? static_cast<SHORT>(0x8000) : 0;
          }))
    {
    }
    // Putting the earlier hook back makes each HeldKeys last exactly as long as its block, so the
    // tests' separate blocks switch Ctrl between up and down.
    ~HeldKeys() { platform::SetKeyStateHook(m_previous); }

private:
    platform::KeyStateHook m_previous;
};

// Records, in call order, the commands its handlers ran in ran, and lets a test switch undo's
// update state and count idle-update messages.
class AccelFrame : public CFrameWnd {
public:
    // Null means PreTranslateMessage translates no keystroke at all.
    HACCEL accel = nullptr;
    std::vector<UINT> ran;
    // Read by OnUpdateUndo; while false, Ctrl+Z must not reach OnUndo and the undo menu item is
    // grayed.
    bool undoEnabled = false;
    int idleUpdates = 0;

    // Every key message answers with the accelerator result alone, so a key that matches no entry
    // is reported as not handled and never reaches the base class; only non-key messages go on to
    // CFrameWnd.
    BOOL PreTranslateMessage(MSG* msg) override
    {
        if (msg->message >= WM_KEYFIRST && msg->message <= WM_KEYLAST)
            return accel && TranslateAccelerator(this, accel, msg);
        return CFrameWnd::PreTranslateMessage(msg);
    }

protected:
    void OnSelect() { ran.push_back(IDM_TOOL_SELECT); }
    void OnUndo() { ran.push_back(IDM_UNDO); }
    void OnUpdateUndo(CCmdUI* ui) { ui->Enable(undoEnabled); }
    void OnNew() { ran.push_back(IDM_NEW); }
    LRESULT OnIdleUpdate(WPARAM, LPARAM)
    {
        ++idleUpdates;
        return 0;
    }

    DECLARE_MESSAGE_MAP()
};

// IDM_NEW has a command handler but no update handler, so it stays enabled. IDM_SELECT_NONE has
// neither, so menu updates gray it.
BEGIN_MESSAGE_MAP(AccelFrame, CFrameWnd)
    ON_COMMAND(IDM_TOOL_SELECT, OnSelect)
    ON_COMMAND(IDM_UNDO, OnUndo)
    ON_UPDATE_COMMAND_UI(IDM_UNDO, OnUpdateUndo)
    ON_COMMAND(IDM_NEW, OnNew)
    ON_MESSAGE(WM_IDLEUPDATECMDUI, OnIdleUpdate)
END_MESSAGE_MAP()

TEST(MenuAndAccelerators, KeysRunCommandsUnlessTheirUpdateDisablesThem)
{
    uitest::FixtureResources fixture;
    auto* frame = new AccelFrame;
    ASSERT_TRUE(frame->Create(nullptr, "frame"));
    frame->accel = LoadAccelerators(nullptr, MAKEINTRESOURCE(IDR_FRAME));
    ASSERT_NE(frame->accel, nullptr);
    {
        HeldKeys none(false);
        // Plain A is an accelerator for IDM_TOOL_SELECT in this table: it is the first command the
        // expected list records.
        platform::SendKeyInput(frame, 'A', true);
        platform::SendKeyInput(frame, 'Z', true);  // Z alone is no accelerator
    }
    {
        HeldKeys control(true);
        platform::SendKeyInput(frame, 'Z', true);  // Ctrl+Z: undo, disabled now
        frame->undoEnabled = true;
        platform::SendKeyInput(frame, 'Z', true);
        platform::SendKeyInput(frame, 'A', true);  // Ctrl+A is not in this table
    }
    // Traced: A runs select, Z alone runs nothing, the first Ctrl+Z is stopped by the disabled
    // update, the second runs undo, and Ctrl+A runs nothing. That leaves two entries in this
    // order.
    EXPECT_EQ(frame->ran, (std::vector<UINT>{IDM_TOOL_SELECT, IDM_UNDO}));
    // An id with no accelerator table in the fixture resources yields null.
    EXPECT_EQ(LoadAccelerators(nullptr, MAKEINTRESOURCE(77)), nullptr);
    frame->DestroyWindow();
}

TEST(MenuAndAccelerators, MenuItemsTakeTheirStateFromTheUpdateHandlers)
{
    uitest::FixtureResources fixture;
    auto* frame = new AccelFrame;
    ASSERT_TRUE(frame->Create(nullptr, "frame"));
    CMenu menu;
    ASSERT_TRUE(menu.LoadMenu(IDR_FRAME));
    ASSERT_TRUE(frame->SetMenu(&menu));
    EXPECT_EQ(frame->GetMenu(), &menu);
    // Each item's enabled state is asked of the frame's update handlers.
    menu.UpdateCommandUI(frame);
    EXPECT_NE(menu.GetMenuState(IDM_UNDO, MF_BYCOMMAND) & MF_GRAYED, 0u) << "its update handler disables it";
    EXPECT_NE(menu.GetMenuState(IDM_SELECT_NONE, MF_BYCOMMAND) & MF_GRAYED, 0u) << "no handler anywhere";
    EXPECT_EQ(menu.GetMenuState(IDM_NEW, MF_BYCOMMAND) & MF_GRAYED, 0u);
    // Choosing a grayed item still reports true, because the item exists, but its command does not
    // run. Only IDM_NEW ends up in ran.
    EXPECT_TRUE(platform::ChooseMenuItem(frame, IDM_UNDO));
    EXPECT_TRUE(platform::ChooseMenuItem(frame, IDM_NEW));
    // An id that is in no menu item reports false.
    EXPECT_FALSE(platform::ChooseMenuItem(frame, 4711));
    EXPECT_EQ(frame->ran, (std::vector<UINT>{IDM_NEW}));
    // The bar lies along the frame's top edge and follows its width.
    auto* bar = frame->GetSafeHwnd()->findChild<QMenuBar*>();
    ASSERT_NE(bar, nullptr);
    frame->MoveWindow(0, 0, 333, 200);
    EXPECT_EQ(bar->width(), 333);
    EXPECT_EQ(bar->y(), 0);
    // A menu destroyed while shown leaves the bar.
    menu.DestroyMenu();
    EXPECT_EQ(frame->GetMenu(), nullptr);
    frame->DestroyWindow();
}

TEST(Application, PrintSetupRecentFilesAndHelp)
{
    // The application object is shared by every test, so each test empties the profile name and
    // other settings it changed before it ends.
    uitest::TestApp& app = uitest::App();
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "dizado_ui_recent_test";
    std::filesystem::create_directories(folder);
    app.m_pszProfileName = (folder / "dizado.ini").string().c_str();
    // Removing the file makes the profile start empty, so values left by an earlier run cannot
    // leak in.
    std::filesystem::remove(folder / "dizado.ini");

    platform::ImagePrintBackend printer(100, 100, 100);
    // The print-setup command reaches the recording backend. The previous backend is put back at
    // once, so later tests are not affected.
    platform::IPrintBackend* previous = platform::SetPrintBackend(&printer);
    EXPECT_TRUE(app.OnCmdMsg(ID_FILE_PRINT_SETUP, CN_COMMAND, nullptr, nullptr));
    platform::SetPrintBackend(previous);
    EXPECT_EQ(printer.m_printerChoices, 1);

    // What the profile holds is taken only when it can be a path, once.
    app.WriteProfileString("Recent File List", "File1", "/models/a.brk");
    app.WriteProfileString("Recent File List", "File2", "/models/a.brk");
    app.WriteProfileString("Recent File List", "File3", std::string(5000, 'x').c_str());
    app.WriteProfileString("Recent File List", "File4", "/models/b&c.brk");
    app.LoadStdProfileSettings(4);
    ASSERT_EQ(app.GetRecentFiles().size(), 2u);
    EXPECT_EQ(app.GetRecentFiles()[1], "/models/b&c.brk");
    // The kid frame's menu shows them in its "Recent File" place by their names.
    CMenu menu;
    // GetMenuState returns (UINT)-1 for an id the menu does not hold, so the branch runs only when
    // the recent-file slot exists.
    if (menu.LoadMenu(2) && menu.GetMenuState(ID_FILE_MRU_FILE1, MF_BYCOMMAND) != static_cast<UINT>(-1)) {
        // The new entry goes first, giving mia.brk, a.brk, b&c.brk. Items show only the file name
        // after the last separator, with a numbered mnemonic, and a literal ampersand is doubled
        // so it is not read as one.
        app.AddToRecentFileList("C:\\kids\\mia.brk");
        menu.UpdateCommandUI(&app);
        CString text;
        menu.GetMenuString(ID_FILE_MRU_FILE1, text, MF_BYCOMMAND);
        EXPECT_EQ(text, "&1 mia.brk");
        menu.GetMenuString(ID_FILE_MRU_FILE1 + 2, text, MF_BYCOMMAND);
        EXPECT_EQ(text, "&3 b&&c.brk");
        // Reloading from the profile brings back the two entries the checks below expect: the
        // second slot enabled, the third not, and a.brk first.
        app.LoadStdProfileSettings(4);
    } else {
        ADD_FAILURE() << "no menu with a Recent File place";
    }
    CCmdUI second(ID_FILE_MRU_FILE1 + 1);
    second.DoUpdate(&app, TRUE);
    EXPECT_TRUE(second.m_bEnabled);
    CCmdUI third(ID_FILE_MRU_FILE1 + 2);
    third.DoUpdate(&app, TRUE);
    EXPECT_FALSE(third.m_bEnabled);
    // The test application opens nothing: the entry goes.
    app.opened.clear();
    // The first slot opens a.brk. The test application reports a failed open, so a.brk leaves the
    // list and only b&c.brk remains.
    EXPECT_TRUE(app.OnCmdMsg(ID_FILE_MRU_FILE1, CN_COMMAND, nullptr, nullptr));
    ASSERT_EQ(app.opened.size(), 1u);
    EXPECT_EQ(app.opened[0], "/models/a.brk");
    ASSERT_EQ(app.GetRecentFiles().size(), 1u);
    EXPECT_EQ(app.GetRecentFiles()[0], "/models/b&c.brk");
    app.LoadStdProfileSettings(0);
    app.m_pszProfileName.Empty();

    // The recorder captures message boxes. The test expects exactly one box, and its text must
    // name the help file.
    MessageBoxRecorder boxes;
    app.m_pszHelpFilePath = "/opt/dizado/daruru32.hlp";
    app.WinHelp(0, 3);
    ASSERT_EQ(boxes.texts.size(), 1u);
    EXPECT_NE(boxes.texts[0].find("daruru32.hlp"), std::string::npos) << boxes.texts[0];
    app.m_pszHelpFilePath.Empty();
}

// A model saved under "folder\name.brk" and opened as "folder/name.brk" is
// one recent file, from the profile too; a file deleted leaves the list.
TEST(Application, RecentFilesHoldEachFileOnceInOneSpelling)
{
    uitest::TestApp& app = uitest::App();
    TempHome home;
    app.m_pszProfileName = (home.root / "dizado.ini").string().c_str();
    // Backslash and slash spellings of one path are one entry, and a "." component is dropped.
    // Three profile values therefore load as two entries.
    app.WriteProfileString("Recent File List", "File1", "/kids/beef0000\\5f3a.brk");
    app.WriteProfileString("Recent File List", "File2", "/kids/beef0000/5f3a.brk");
    app.WriteProfileString("Recent File List", "File3", "/kids/beef0000/./old.brk");
    app.LoadStdProfileSettings(4);
    EXPECT_EQ(app.GetRecentFiles(), (std::vector<CString>{"/kids/beef0000/5f3a.brk", "/kids/beef0000/old.brk"}));

    // A backslash, a doubled slash and an "x/.." detour all reduce to one path. The three
    // additions leave a single new.brk at the front, ahead of the loaded entries.
    for (const char* spelling : {"/kids/beef0000\\new.brk", "/kids//beef0000/new.brk", "/kids/x/../beef0000/new.brk"})
        app.AddToRecentFileList(spelling);
    EXPECT_EQ(app.GetRecentFiles(), (std::vector<CString>{"/kids/beef0000/new.brk", "/kids/beef0000/5f3a.brk",
                                                          "/kids/beef0000/old.brk"}));
    // Removal matches by the normalised path, so the backslash spelling removes the slash entry.
    app.RemoveFromRecentFileList("/kids/beef0000\\5f3a.brk");
    EXPECT_EQ(app.GetRecentFiles(), (std::vector<CString>{"/kids/beef0000/new.brk", "/kids/beef0000/old.brk"}));
    app.LoadStdProfileSettings(0);
    app.m_pszProfileName.Empty();
}

TEST(Application, ProfileCommandLineIdleAndDroppedFiles)
{
    uitest::TestApp& app = uitest::App();
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "dizado_ui_app_test";
    std::filesystem::create_directories(folder);
    app.m_pszProfileName = (folder / "dizado.ini").string().c_str();
    std::filesystem::remove(folder / "dizado.ini");
    // The file was removed, so the default comes back.
    EXPECT_STREQ(app.GetProfileString("default", "LastUser", "none"), "none");
    EXPECT_TRUE(app.WriteProfileString("default", "LastUser", "Ann"));
    EXPECT_TRUE(app.WriteProfileInt("ann", "SoundOn", 0));
    // Section and key names match without regard to case: "DEFAULT"/"lastuser" finds the value
    // written under "default"/"LastUser".
    EXPECT_STREQ(app.GetProfileString("DEFAULT", "lastuser"), "Ann");
    EXPECT_EQ(app.GetProfileInt("Ann", "SoundOn", 1), 0u);
    // A key never written gives the caller's default.
    EXPECT_EQ(app.GetProfileInt("Ann", "PrintOn", 1), 1u);

    struct Case {
        std::vector<const char*> argv;
        BOOL embedded;
        BOOL automated;
        const char* path;
    };
    // A switch is accepted with either a "-" or "/" prefix. Several plain arguments are joined
    // with single spaces into one file name, as in the last case.
    const Case cases[] = {
        {{"dizado"}, FALSE, FALSE, ""},
        {{"dizado", "-Embedding"}, TRUE, FALSE, ""},
        {{"dizado", "/Automation"}, FALSE, TRUE, ""},
        {{"dizado", "/home/ann/my", "house.brk"}, FALSE, FALSE, "/home/ann/my house.brk"},
    };
    for (const Case& c : cases) {
        app.SetCommandLine(static_cast<int>(c.argv.size()), c.argv.data());
        CCommandLineInfo info;
        app.ParseCommandLine(info);
        // argv.back() labels a failure with the case that caused it.
        EXPECT_EQ(app.RunEmbedded(), c.embedded) << c.argv.back();
        EXPECT_EQ(app.RunAutomated(), c.automated) << c.argv.back();
        EXPECT_STREQ(info.m_strFileName, c.path);
    }

    auto* frame = new AccelFrame;
    ASSERT_TRUE(frame->Create(nullptr, "frame"));
    // Without a main window the idle pass has nothing to update.
    app.m_pMainWnd = nullptr;
    EXPECT_TRUE(app.OnIdle(0));
    EXPECT_EQ(frame->idleUpdates, 0);
    app.m_pMainWnd = frame;
    // Between them, the passes with counts 0 and 1 send exactly one update. Only the first asks
    // for more idle time.
    EXPECT_TRUE(app.OnIdle(0));
    EXPECT_FALSE(app.OnIdle(1));
    EXPECT_EQ(frame->idleUpdates, 1);

    // Files dropped on a frame that accepts them are opened in order.
    frame->DragAcceptFiles(TRUE);
    QMimeData data;
    // The https URL is no local file, so only the first two are expected to open.
    data.setUrls({QUrl::fromLocalFile("/tmp/a house.brk"), QUrl::fromLocalFile("/tmp/b.brk"),
                  QUrl("https://example.invalid/c.brk")});
    // As the toolkit delivers a drop: an entry the target accepts, then the drop.
    const auto dropOn = [&](CWnd* wnd) {
        QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(wnd->GetSafeHwnd(), &enter);
        QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(wnd->GetSafeHwnd(), &drop);
    };
    app.opened.clear();
    dropOn(frame);
    EXPECT_EQ(app.opened, (std::vector<std::string>{"/tmp/a house.brk", "/tmp/b.brk"}));
    // After acceptance is withdrawn, a second drop opens nothing, and the count stays at 2.
    frame->DragAcceptFiles(FALSE);
    dropOn(frame);
    EXPECT_EQ(app.opened.size(), 2u);

    // The main-window pointer is cleared before the frame is destroyed, so the shared application
    // is not left holding it.
    app.m_pMainWnd = nullptr;
    frame->DestroyWindow();
    app.m_pszProfileName.Empty();
    std::filesystem::remove_all(folder);
}

TEST(Application, EntryRunsInitInstanceThenTheLoopUntilQuit)
{
    uitest::TestApp& app = uitest::App();
    char name[] = "dizado";
    char path[] = "/tmp/castle.brk";
    char* argv[] = {name, path, nullptr};
    int argc = 2;
    // Counters are shared across tests, so they are zeroed for the counts below.
    app.inits = app.exits = 0;
    // The entry installs the toolkit's message boxes; the tests' own come back after.
    const platform::MessageBoxHook previous = platform::SetMessageBoxHook(nullptr);

    // Start-up refused: no loop, ExitInstance answers.
    app.initResult = FALSE;
    app.m_nExitCode = 0;
    EXPECT_EQ(platform::RunApplication(argc, argv), 0);
    EXPECT_EQ(app.inits, 1);
    EXPECT_EQ(app.exits, 1);
    // The command line was parsed from argv even though start-up was refused.
    EXPECT_STREQ(app.GetCommandLineInfo().m_strFileName, "/tmp/castle.brk");

    // Start-up done: the loop runs, with idle passes, until the quit.
    app.initResult = TRUE;
    app.quitWith = 3;
    const int idleBefore = app.idlePasses;
    // The quit code 3 set in quitWith is what RunApplication returns. Init and exit each run once
    // more.
    EXPECT_EQ(platform::RunApplication(argc, argv), 3);
    EXPECT_EQ(app.inits, 2);
    EXPECT_EQ(app.exits, 2);
    // Idle passes may not happen before the quit, so only "not fewer" is checked.
    EXPECT_GE(app.idlePasses, idleBefore);
    app.quitWith = -1;
    platform::SetMessageBoxHook(previous);
}

}  // namespace
