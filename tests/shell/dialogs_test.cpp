// The sign-in and interface settings dialogs driven headless: typed names,
// picked names, clicked buttons and boxes.
#include "foundation/sound_player.h"
#include "platform/ui/controls.h"
#include "resources/dialog_ids.h"
#include "shell/settings_dlg.h"
#include "shell/sign_in_dlg.h"
#include "tests/shell/app_fixture.h"
#include "tests/support/synthetic_input.h"

namespace shelltest {
namespace {

using SignInDialog = AppTest;
using SettingsDialog = AppTest;

// Reads an edit control's current text into a CString, so a check can compare what the dialog
// shows while it is still open.
CString Text(CEdit& edit)
{
    CString text;
    edit.GetWindowText(text);
    return text;
}

// The keys skip name003, so "Hidden" under name004 lies past a gap. Only three rows are listed and
// three names are counted as read, so reading stops at the first missing key. The rows are sorted
// without regard to case, giving "ann", "Bob", "Zoe". The stored last user "bob" selects "Bob" at
// row 1, while the edit shows the stored spelling.
TEST_F(SignInDialog, ListsNamesSortedUpToTheFirstGapAndSelectsTheLastUser)
{
    CDizadoApp& app = App();
    app.WriteProfileString("Names", "name000", "Zoe");
    app.WriteProfileString("Names", "name001", "ann");
    app.WriteProfileString("Names", "name002", "Bob");
    app.WriteProfileString("Names", "name004", "Hidden");
    app.WriteProfileString("default", "LastUser", "bob");
    CSignInDlg dialog;
    std::vector<std::string> rows;
    int selected = LB_ERR;
    CString typed;
    // Collects the list rows, the selection and the typed name while the dialog runs, then cancels
    // so that DoModal returns.
    InModal step([&](CDialog& d) {
        CListBox& names = dialog.GetNamesList();
        for (int i = 0; i < names.GetCount(); ++i) {
            CString row;
            names.GetText(i, row);
            rows.emplace_back(row.c_str());
        }
        selected = names.GetCurSel();
        typed = Text(dialog.GetNameEdit());
        platform::ClickControl(&d, IDCANCEL);
    });
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_EQ(rows, (std::vector<std::string>{"ann", "Bob", "Zoe"}));
    EXPECT_EQ(selected, 1);
    EXPECT_EQ(typed, "bob");
    EXPECT_EQ(dialog.GetNamesRead(), 3);
    EXPECT_EQ(app.GetProfileString("default", "LastUser"), "bob") << "cancel writes nothing";
}

// Picking row 1 copies "Bob" into the edit. Typing "by" extends the text to "Bobby" and clears the
// list selection, to LB_ERR. OK then returns that typed name and stores it as the last user.
TEST_F(SignInDialog, PickingCopiesTheNameAndTypingDropsThePick)
{
    App().WriteProfileString("Names", "name000", "Ann");
    App().WriteProfileString("Names", "name001", "Bob");
    CSignInDlg dialog;
    CString copied;
    int afterTyping = 0;
    InModal step([&](CDialog& d) {
        CListBox& names = dialog.GetNamesList();
        names.SetCurSel(1);
        // SetCurSel alone notifies no one, so the test sends LBN_SELCHANGE itself: the
        // notification code goes in the high word of wParam and the control id in the low word.
        d.SendMessage(WM_COMMAND, (LBN_SELCHANGE << 16) | IDC_SIGNIN_NAMES,
                      reinterpret_cast<LPARAM>(&names));
        copied = Text(dialog.GetNameEdit());
        platform::TypeIntoEdit(&dialog.GetNameEdit(), "by");
        afterTyping = names.GetCurSel();
        platform::ClickControl(&d, IDOK);
    });
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(copied, "Bob");
    EXPECT_EQ(afterTyping, LB_ERR);
    EXPECT_EQ(dialog.GetChosenName(), "Bobby");
    EXPECT_EQ(App().GetProfileString("default", "LastUser"), "Bobby");
}

// The empty name, "Default" and "NAMES" are each refused, so the dialog is still modal after each
// OK. The last two differ only in case from the profile sections "default" and "Names" used in the
// first test.
TEST_F(SignInDialog, RefusedNamesKeepItOpen)
{
    CSignInDlg dialog;
    std::vector<bool> openAfter;
    InModal step([&](CDialog& d) {
        for (const char* name : {"", "Default", "NAMES"}) {
            dialog.GetNameEdit().SetWindowText(name);
            platform::ClickControl(&d, IDOK);
            openAfter.push_back(dialog.IsModalRunning());
        }
        // TypeIntoEdit adds to the text already there, as "Bob" plus "by" gives "Bobby" above, so
        // the refused name is cleared first.
        dialog.GetNameEdit().SetWindowText("");
        platform::TypeIntoEdit(&dialog.GetNameEdit(), "Kim");
        platform::ClickControl(&d, IDOK);
    });
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(openAfter, (std::vector<bool>{true, true, true}));
    EXPECT_EQ(dialog.GetChosenName(), "Kim");
    EXPECT_EQ(dialog.GetBackdropReports(), 0) << "the backdrop is among the program's pictures";
}

// Signing in as Dee starts with the sound box ticked. The first run ticks print and then cancels,
// which must leave both the setting and the profile text unchanged. The second run flips print,
// sound and delete and then presses OK.
TEST_F(SettingsDialog, OkTakesTheBoxesAndCancelChangesNothing)
{
    CDizadoApp& app = App();
    ASSERT_TRUE(app.SignInAs("Dee", 0));
    const std::string before = ProfileText();
    bool soundBox = false;
    InModal cancel([&](CDialog& d) {
        soundBox = d.IsDlgButtonChecked(IDC_SETTINGS_SOUND) == BST_CHECKED;
        platform::ClickControl(&d, IDC_SETTINGS_PRINT);
        platform::ClickControl(&d, IDCANCEL);
    });
    app.OnSettings();
    EXPECT_TRUE(soundBox);
    EXPECT_FALSE(app.GetPrintOn());
    EXPECT_EQ(ProfileText(), before);

    InModal ok([&](CDialog& d) {
        platform::ClickControl(&d, IDC_SETTINGS_PRINT);
        platform::ClickControl(&d, IDC_SETTINGS_SOUND);
        platform::ClickControl(&d, IDC_SETTINGS_DELETE);
        platform::ClickControl(&d, IDOK);
    });
    app.OnSettings();
    EXPECT_TRUE(app.GetPrintOn());
    EXPECT_FALSE(app.GetSoundOn());
    EXPECT_TRUE(app.GetFileDelete());
    // The default of -1 makes a missing key fail the check, instead of passing where 0 is
    // expected.
    EXPECT_EQ(app.GetProfileInt("Dee", "PrintOn", -1), 1u);
    EXPECT_EQ(app.GetProfileInt("Dee", "SoundOn", -1), 0u);
    EXPECT_EQ(app.GetProfileInt("Dee", "FileDelete", -1), 1u);
    // Turns the sound switch back on, since the OK run above turned sound off.
    SetSoundSwitch(TRUE);
}

}  // namespace
}  // namespace shelltest
