// Users and their settings in the private profile: new and known users, the
// names the profile keeps for itself, long names, and the file lists.
#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "foundation/sound_player.h"
#include "tests/shell/app_fixture.h"
#include "tests/support/message_box_recorder.h"
#include "tests/support/unprivileged.h"

namespace shelltest {
namespace {

using Users = AppTest;

// A clock a second further at every reading, as a run that lasts would see.
std::time_t g_ticks = 0x5f5e0ffbL;
// Returns the current reading, then moves g_ticks on by one, so users made one after another get
// different times. g_ticks is never reset, so the readings keep climbing across calls.
std::time_t TickingClock()
{
    return g_ticks++;
}

// Lists only the names one level down, not full paths, and sorts them so comparisons do not depend
// on the order the directory gives.
std::vector<std::string> FolderNames(const std::filesystem::path& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

TEST_F(Users, NewUserGetsSectionNamesKeyFolderAndDefaultSettings)
{
    CDizadoApp& app = App();
    // New users take their settings from the default section, so these two values should reappear
    // under Ann.
    app.WriteProfileInt("default", "SoundOn", 0);
    app.WriteProfileInt("default", "PrintOn", 1);
    // The count 2 becomes the first free key, written with three digits as name002.
    ASSERT_TRUE(app.SignInAs("Ann", 2));
    EXPECT_EQ(app.GetCurrentUser(), "Ann");
    EXPECT_EQ(app.GetUserDirectoryValue(), "5f5e0ffb");
    // Reading under "ann" finds what was stored for "Ann", so the profile's section names match
    // regardless of case.
    EXPECT_EQ(app.GetProfileString("ann", "Directory"), "5f5e0ffb");
    EXPECT_EQ(app.GetProfileString("Names", "name002"), "Ann") << "the first free number is the count read";
    EXPECT_EQ(app.GetProfileInt("Ann", "SoundOn", -1), 0u);
    // FileDelete was never set in the default section, yet it is written for Ann as 0.
    EXPECT_EQ(app.GetProfileInt("Ann", "FileDelete", -1), 0u);
    EXPECT_EQ(app.GetProfileInt("Ann", "PrintOn", -1), 1u);
    EXPECT_FALSE(app.GetSoundOn());
    EXPECT_TRUE(app.GetPrintOn());
    EXPECT_FALSE(GetSoundSwitch()) << "the sound player follows the user";
    EXPECT_TRUE(std::filesystem::is_directory(location / "5f5e0ffb"));
    std::string path = app.GetNewDocumentPath().c_str();
    // The document path may use backslashes. Turning them into slashes lets it compare with the
    // filesystem path.
    std::replace(path.begin(), path.end(), '\\', '/');
    EXPECT_EQ(path,
              (location / "5f5e0ffb" / "5f5e0ffb.brk").string());
    // Puts the sound switch back on, so later tests start with sound on.
    SetSoundSwitch(TRUE);
}

TEST_F(Users, KnownUserSignsInWhateverTheCaseAndKeepsOnlyEightCharactersOfTheFolder)
{
    CDizadoApp& app = App();
    // A ten-character word. Only its first eight characters, "abcdef01", name the folder, while
    // the stored value keeps all ten.
    app.WriteProfileString("ann", "Directory", "abcdef0123");
    app.WriteProfileInt("ann", "FileDelete", 1);
    // Ann is already listed as name000, so the sign-in with count 1 finds her and writes no new
    // key.
    app.WriteProfileString("Names", "name000", "ann");
    ASSERT_TRUE(app.SignInAs("ANN", 1));
    EXPECT_EQ(app.GetUserDirectoryValue(), "abcdef0123");
    EXPECT_EQ(std::string(app.GetUserDirectory().c_str()), (location / "abcdef01").string());
    EXPECT_TRUE(app.GetFileDelete());
    EXPECT_TRUE(app.GetSoundOn());
    EXPECT_EQ(app.GetProfileString("Names", "name001"), "") << "a known user gets no second key";
}

TEST_F(Users, RefusedNamesWriteNothing)
{
    // The empty name is refused, and so are the profile's own section names in any mix of cases.
    for (const char* name : {"", "default", "DEFAULT", "Names", "nAmEs"}) {
        EXPECT_FALSE(App().SignInAs(name, 0)) << name;
        EXPECT_EQ(App().GetCurrentUser(), "") << name;
    }
    // The whole profile text is searched, to show that no user section was begun.
    EXPECT_EQ(ProfileText().find("Directory"), std::string::npos);
}

TEST_F(Users, NamesAreCutAtSixtyThreeCharactersAndRoundTripThroughTheProfile)
{
    std::string accented;
    // 70 two-byte characters make 140 bytes. Cut to 63 characters, they leave 126 bytes, never
    // half a pair.
    for (int i = 0; i < 70; ++i)
        accented += "\xC3\xA9";  // é, two bytes
    EXPECT_EQ(CleanUserName(accented.c_str()).GetLength(), 126) << "63 characters, never half of one";
    EXPECT_EQ(CleanUserName(std::string(80, 'k').c_str()).GetLength(), 63);
    // Only the exact reserved names are refused, so "defaults" passes unchanged.
    EXPECT_EQ(CleanUserName("defaults"), "defaults");

    CDizadoApp& app = App();
    // Brackets, semicolons, equals signs and hashes are special in the profile's text, yet each
    // name must come back exactly.
    for (const char* name : {"a]b", "[x]", "Zoë ; = #"}) {
        ASSERT_TRUE(app.SignInAs(name, 0)) << name;
        const CString directory = app.GetUserDirectoryValue();
        EXPECT_EQ(app.GetProfileString("Names", "name000"), name);
        app.SetFoldersForTest(location.string().c_str(), program.string().c_str());
        // The second sign-in must find the name just written, so the folder word stays the same
        // and no name001 appears.
        ASSERT_TRUE(app.SignInAs(name, 1)) << name;
        EXPECT_EQ(app.GetUserDirectoryValue(), directory) << name << " is known the second time";
        EXPECT_EQ(app.GetProfileString("Names", "name001"), "") << name;
    }
}

TEST_F(Users, SettingsWithoutAUserHoldForTheRunAndAreWrittenNowhere)
{
    CDizadoApp& app = App();
    // The fields run sound, file delete, print, as the checks below show: FALSE, TRUE, TRUE gives
    // sound off and the other two on.
    app.ApplySettings(CUserSettings{FALSE, TRUE, TRUE});
    EXPECT_FALSE(app.GetSoundOn());
    EXPECT_TRUE(app.GetFileDelete());
    EXPECT_TRUE(app.GetPrintOn());
    EXPECT_FALSE(GetSoundSwitch());
    // With no one signed in, no settings file is made in the home folder.
    EXPECT_FALSE(std::filesystem::exists(home.root / "dizado.ini"));

    ASSERT_TRUE(app.SignInAs("Bo", 0));
    // Once Bo is signed in, each value is written to Bo's section as 1 or 0.
    app.ApplySettings(CUserSettings{TRUE, FALSE, TRUE});
    EXPECT_EQ(app.GetProfileInt("Bo", "SoundOn", -1), 1u);
    EXPECT_EQ(app.GetProfileInt("Bo", "FileDelete", -1), 0u);
    EXPECT_EQ(app.GetProfileInt("Bo", "PrintOn", -1), 1u);
    EXPECT_TRUE(GetSoundSwitch());
}

TEST_F(Users, ListsShowFilesWithPreviewsAndBackgroundsStartWithNoPicture)
{
    CDizadoApp& app = App();
    ASSERT_TRUE(app.SignInAs("Cy", 0));
    // Even with no background folder, the list holds one entry, the no-picture choice, with both
    // paths empty.
    ASSERT_EQ(app.GetBackgroundList().GetSize(), 1) << "no backgrnd folder at all";
    EXPECT_EQ(app.GetBackgroundList().GetEntry(0)->m_strPicturePath, "");
    EXPECT_EQ(app.GetBackgroundList().GetEntry(0)->m_strFilePath, "");

    const auto user = location / "5f5e0ffb";
    Touch(user / "castle.brk");
    Touch(user / "castle.pbk");
    Touch(user / "lost.brk");
    Touch(program / "backgrnd" / "sea.bmp");
    Touch(program / "backgrnd" / "sea.pbk");
    Touch(program / "backgrnd" / "sky.bmp");
    app.SetupUserDirectory();
    // castle.brk has its .pbk preview and is listed; lost.brk has none and is left out.
    ASSERT_EQ(app.GetDocumentList().GetSize(), 1);
    EXPECT_EQ(app.GetDocumentList().GetEntry(0)->m_strFilePath, (user / "castle.brk").string());
    EXPECT_EQ(app.GetDocumentList().GetEntry(0)->m_strPicturePath, (user / "castle.pbk").string());
    // The no-picture entry comes first, then sea.bmp. sky.bmp has no preview and is skipped.
    ASSERT_EQ(app.GetBackgroundList().GetSize(), 2);
    EXPECT_EQ(app.GetBackgroundList().GetEntry(0)->m_strPicturePath, "");
    EXPECT_EQ(app.GetBackgroundList().GetEntry(1)->m_strFilePath, (program / "backgrnd" / "sea.bmp").string());
    // Asking for an entry past the end gives a null pointer.
    EXPECT_EQ(app.GetBackgroundList().GetEntry(2), nullptr);
}

TEST_F(Users, ADirectoryThatIsNotOnePlainFolderNameIsAsMissing)
{
    CDizadoApp& app = App();
    MessageBoxRecorder boxes;
    // Each word is a parent, the current folder, an absolute path or more than one folder part,
    // and each must be treated as if no folder were stored.
    for (const char* word : {"../../..", "..", ".", "../up", "/tmp", "a/b", "ab/", "..\\..", "a\\b"}) {
        SCOPED_TRACE(word);
        // Every pass resets the folders and writes Ann's whole section again, so each word is
        // tried on its own.
        app.SetFoldersForTest(location.string().c_str(), program.string().c_str());
        app.WriteProfileString("Names", "name000", "Ann");
        app.WriteProfileString("Ann", "Directory", word);
        app.WriteProfileInt("Ann", "SoundOn", 0);
        app.WriteProfileInt("Ann", "FileDelete", 1);
        app.WriteProfileInt("Ann", "PrintOn", 1);
        ASSERT_TRUE(app.SignInAs("Ann", 1));
        EXPECT_EQ(app.GetUserDirectoryValue(), "5f5e0ffb") << "a new folder word, as for a new user";
        EXPECT_EQ(app.GetProfileString("Ann", "Directory"), "5f5e0ffb");
        // Only the folder is new: Ann is listed once and keeps what a grown-up chose.
        EXPECT_EQ(app.GetProfileString("Names", "name001"), "");
        EXPECT_FALSE(app.GetSoundOn());
        EXPECT_TRUE(app.GetFileDelete());
        EXPECT_TRUE(app.GetPrintOn());
        EXPECT_EQ(app.GetProfileInt("Ann", "FileDelete", -1), 1u);
        EXPECT_EQ(app.GetProfileInt("Ann", "PrintOn", -1), 1u);
        EXPECT_EQ(std::string(app.GetUserDirectory().c_str()), (location / "5f5e0ffb").string());
        // Only the new folder exists under the users' root.
        EXPECT_EQ(FolderNames(location), std::vector<std::string>{"5f5e0ffb"});
        EXPECT_EQ(FolderNames(home.root), (std::vector<std::string>{"dizado.ini", "program", "users"}))
            << "nothing is made outside the users' root";
    }
    // A plain word, dots and all, is a known user's folder.
    app.SetFoldersForTest(location.string().c_str(), program.string().c_str());
    // "..a.b" begins with dots, but it is one name, neither "." nor "..", so it is kept.
    app.WriteProfileString("Ann", "Directory", "..a.b");
    ASSERT_TRUE(app.SignInAs("Ann", 1));
    EXPECT_EQ(app.GetUserDirectoryValue(), "..a.b");
    // No message box appears through any of these passes.
    EXPECT_TRUE(boxes.texts.empty());
    SetSoundSwitch(TRUE);
}

// A home where nothing can be made: no settings file and no folder for the
// models. The message says both, and not that the models are still saved.
TEST_F(Users, AHomeWhereNothingCanBeMadeIsSaidAsItIs)
{
    DIZADO_RUN_UNPRIVILEGED();
    namespace fs = std::filesystem;
    const fs::path locked = home.root / "locked";
    fs::create_directories(locked);
    // With read and execute but no write, neither the config nor the users subfolder can be made.
    fs::permissions(locked, fs::perms::owner_read | fs::perms::owner_exec);
    CDizadoApp& app = App();
    const fs::path profile = locked / "config" / "dizado.ini";
    // The settings file is pointed at a folder inside the locked one, which does not exist and
    // cannot be made.
    app.m_pszProfileName = profile.string().c_str();
    app.SetFoldersForTest((locked / "users").string().c_str(), program.string().c_str());
    MessageBoxRecorder boxes;
    // Sign-in still succeeds, and a single message covers both failures.
    ASSERT_TRUE(app.SignInAs("Mia", 0));
    ASSERT_EQ(boxes.texts.size(), 1u);
    const std::string& said = boxes.texts[0];
    EXPECT_NE(said.find("no settings file can be made at " + profile.string()), std::string::npos) << said;
    EXPECT_NE(said.find("No folder for this child's models can be made at " + (locked / "users" / "5f5e0ffb").string()),
              std::string::npos)
        << said;
    // The wording used for other kinds of failure must not appear here.
    EXPECT_EQ(said.find("read-only or too big"), std::string::npos) << said;
    EXPECT_EQ(said.find("still saved"), std::string::npos) << said;
    SetSoundSwitch(TRUE);
}

TEST_F(Users, NamesAreTheSameWithoutLeadingAndTrailingSpaces)
{
    CDizadoApp& app = App();
    EXPECT_EQ(CleanUserName("  Mia \t"), "Mia");
    EXPECT_EQ(CleanUserName(" Mia Lee "), "Mia Lee") << "spaces inside stay";
    EXPECT_EQ(CleanUserName("   "), "");
    EXPECT_EQ(CleanUserName((std::string(62, 'k') + " x").c_str()), CString(std::string(62, 'k').c_str()))
        << "no trailing space left by the cut";
    ASSERT_TRUE(app.SignInAs("Mia ", 0));
    EXPECT_EQ(app.GetCurrentUser(), "Mia");
    const CString directory = app.GetUserDirectoryValue();
    app.SetFoldersForTest(location.string().c_str(), program.string().c_str());
    ASSERT_TRUE(app.SignInAs("  mia", 1));
    EXPECT_EQ(app.GetUserDirectoryValue(), directory);
    EXPECT_EQ(app.GetProfileString("Names", "name001"), "");
    EXPECT_FALSE(app.SignInAs(" \t ", 1));
}

TEST_F(Users, AProfileThatCannotBeWrittenIsToldOnceAndEachNameKeepsItsFolderForTheRun)
{
    namespace fs = std::filesystem;
    const fs::path ini = home.root / "dizado.ini";
    // 1 << 20 is 1,048,576 filler characters, enough to push the file past 1 MiB.
    const std::string huge = "[filler]\nk=" + std::string(1 << 20, 'x') + "\n";
    const struct {
        const char* label;
        std::string text;
        bool readOnly;
        bool told;
    } cases[] = {
        {"writable", "[default]\nSoundOn=0\n", false, false},
        {"read-only", "[default]\nSoundOn=0\n", true, true},
        {"over 1 MiB", "[default]\nSoundOn=0\n" + huge, false, true},
    };
    CDizadoApp& app = App();
    app.SetClock(TickingClock);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // Each case starts from an empty users folder and a freshly written settings file.
        fs::remove_all(location);
        fs::create_directories(location);
        fs::remove(ini);
        std::ofstream(ini) << c.text;
        if (c.readOnly)
            fs::permissions(ini, fs::perms::owner_read);
        app.SetFoldersForTest(location.string().c_str(), program.string().c_str());
        MessageBoxRecorder boxes;

        ASSERT_TRUE(app.SignInAs("Mia", 0));
        const CString mia = app.GetUserDirectoryValue();
        EXPECT_FALSE(app.GetSoundOn()) << "a new user's settings come from the defaults";
        // Mia chooses sound on, file delete on and print off.
        app.ApplySettings(CUserSettings{TRUE, TRUE, FALSE});
        ASSERT_TRUE(app.SignInAs("Bo", 1));
        const CString bo = app.GetUserDirectoryValue();
        // Lower case, a trailing space and the count 2 still name the same user Mia.
        ASSERT_TRUE(app.SignInAs("mia ", 2));
        EXPECT_EQ(app.GetUserDirectoryValue(), mia) << "the same folder all through the run";
        // The settings are held for the run even where the file cannot take them.
        EXPECT_TRUE(app.GetSoundOn()) << "and the settings chosen in it";
        EXPECT_TRUE(app.GetFileDelete());
        std::vector<std::string> both{mia.c_str(), bo.c_str()};
        std::sort(both.begin(), both.end());
        EXPECT_EQ(FolderNames(location), both) << "one folder for Mia, one for Bo";
        // Across three sign-ins, the failing cases say the settings were not saved exactly once,
        // and the writable case says nothing.
        EXPECT_EQ(boxes.texts, c.told ? std::vector<std::string>{kSettingsNotSavedMessage} : std::vector<std::string>{});
        // Write permission is restored so the next case can remove and rewrite the file.
        fs::permissions(ini, fs::perms::owner_read | fs::perms::owner_write);
    }
    // The fixed clock goes back in for the tests that follow.
    app.SetClock(FixedClock);
    SetSoundSwitch(TRUE);
}

}  // namespace
}  // namespace shelltest
