/*
 * Tests the file-backed profile store, the Win32-style profile and registry calls built on it, and
 * how the config, data, cache and runtime folders are chosen. Each fixture gets a fresh TempHome
 * and a profile path inside it. Reads and writes go through CPrivateProfile, which has no cache:
 * every call reads what is on disk, so tests check persistence by opening a second object on the
 * same path. RegistryTest points the registry store at its own file for one test and restores the
 * previous path afterwards, so the store never leaks between tests.
 */
#include "platform/core/profile.h"

#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include "platform/core/registry.h"
#include "platform/core/user_paths.h"
#include "tests/support/temp_home.h"
#include "tests/support/unprivileged.h"

namespace {

namespace fs = std::filesystem;
using Names = std::vector<std::string>;

// Binary mode keeps CR, LF and NUL bytes as stored, so whole files can be compared byte for byte.
std::string ReadText(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The stream is opened in binary mode and truncates any existing file, so each call replaces the
// whole contents.
void WriteText(const fs::path& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary) << text;
}

// Names are sorted because directory order is unspecified. Tests use this to check that a write
// left no side files in the folder.
Names FolderNames(const fs::path& folder)
{
    Names names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Each test gets its own temporary home, so profile files never carry over from one test to the
// next.
class ProfileTest : public ::testing::Test {
protected:
    TempHome home;
    fs::path path = home.root / "dizado.ini";
};

// Whatever a child types as a name becomes a section; nothing in it may break
// the file or come back changed.
TEST_F(ProfileTest, NamesAndValuesComeBackExactly)
{
    struct Case {
        std::string section, key, value;
    };
    // Each case puts text that an ini reader could take as syntax into a section, key or value:
    // brackets, percent signs, comment markers, '=', CR and LF, quotes, raw bytes above 0x7F, and
    // an empty value.
    const std::vector<Case> cases = {
        {"default", "Location", "/home/ann/models"},
        {"]", "Directory", "65a1b2c3"},
        {"a]b[c", "k", "v"},
        {" Ann ", " key ", " value "},
        {"100%", "%41", "%41%"},
        {"%1", "%%", "%1 %2F %g %"},
        {";not a comment", ";k", "#v"},
        {"#x", "[k]", "[v]"},
        {"sect", "a=b", "c=d"},
        {"line\nbreak", "tab\tkey", "two\r\nlines\n[injected]\nx=1"},
        {"\xC5\xBD" "ofie", "\xFF\xFE", "\x80\xC3("},
        {"quotes", "\"k\"", "\"quoted\""},
        {"empty", "k", ""},
        {"multi", "k", "<<<END"},
        {"sig", "\xEF\xBB\xBFk", "\xEF\xBB\xBF"},
    };
    {
        // The scope closes the writer before the reread, so the checks below see only what reached
        // the file.
        CPrivateProfile profile(path.string());
        for (const Case& c : cases)
            ASSERT_TRUE(profile.WriteProfileString(c.section.c_str(), c.key.c_str(), c.value.c_str())) << c.section;
    }
    CPrivateProfile reread(path.string());
    Names sections;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.section);
        // The "missing" default separates an empty stored value (the "empty" case) from a key that
        // was never found.
        EXPECT_EQ(reread.GetProfileString(c.section.c_str(), c.key.c_str(), "missing"), CString(c.value));
        // Exactly one key per section shows that no name or value was split into extra keys.
        EXPECT_EQ(reread.GetKeyNames(c.section.c_str()), Names{c.key});
        sections.push_back(c.section);
    }
    // Nothing a value held was read as a line of its own.
    EXPECT_EQ(reread.GetSectionNames(), sections);
}

// Lookups fold the case of ASCII letters only. A write whose names differ only in case updates the
// existing entry and keeps the spelling it was first stored with.
TEST_F(ProfileTest, NamesCompareWithoutCaseOfAsciiLetters)
{
    CPrivateProfile profile(path.string());
    ASSERT_TRUE(profile.WriteProfileString("Ann", "Directory", "65a1b2c3"));
    EXPECT_EQ(profile.GetProfileString("ANN", "directory"), CString("65a1b2c3"));
    ASSERT_TRUE(profile.WriteProfileString("aNN", "DIRECTORY", "00000001"));
    // Still one section, still spelled "Ann", although the second write used "aNN".
    EXPECT_EQ(profile.GetSectionNames(), Names{"Ann"});
    EXPECT_EQ(profile.GetKeyNames("ann"), Names{"Directory"});
    EXPECT_EQ(profile.GetProfileString("Ann", "Directory"), CString("00000001"));
    // Letters beyond ASCII keep their case apart.
    ASSERT_TRUE(profile.WriteProfileString("\xC3\x84" "a", "k", "upper"));
    // Both names differ only in their leading non-ASCII letter, so they become two sections. The
    // lookup below still matches the first one, because its trailing "A" and "K" differ only in
    // ASCII case.
    ASSERT_TRUE(profile.WriteProfileString("\xC3\xA4" "a", "k", "lower"));
    EXPECT_EQ(profile.GetProfileString("\xC3\x84" "A", "K"), CString("upper"));
    EXPECT_EQ(profile.GetSectionNames().size(), 3u);
}

// A null key removes the whole section and a null value removes one key. Removing something that
// is absent still returns TRUE. An empty key or a null section fails and changes nothing. In the
// last step the value is ignored because the key is null, so the section goes away.
TEST_F(ProfileTest, NullEntryRemovesTheSectionNullValueTheKey)
{
    struct Step {
        const char* section;
        const char* key;
        const char* value;
        BOOL result;
        Names sections;
        Names keysOfNames;
    };
    const std::vector<Step> steps = {
        {"Names", "name000", "Ann", TRUE, {"Names"}, {"name000"}},
        {"Names", "name001", "Bob", TRUE, {"Names"}, {"name000", "name001"}},
        {"Ann", "SoundOn", "1", TRUE, {"Names", "Ann"}, {"name000", "name001"}},
        {"names", "NAME000", nullptr, TRUE, {"Names", "Ann"}, {"name001"}},
        {"Names", "name007", nullptr, TRUE, {"Names", "Ann"}, {"name001"}},
        {"ANN", nullptr, nullptr, TRUE, {"Names"}, {"name001"}},
        {"Nobody", nullptr, nullptr, TRUE, {"Names"}, {"name001"}},
        {"Names", "", "x", FALSE, {"Names"}, {"name001"}},
        {nullptr, "k", "v", FALSE, {"Names"}, {"name001"}},
        {"Names", nullptr, "ignored", TRUE, {}, {}},
    };
    CPrivateProfile profile(path.string());
    for (size_t i = 0; i < steps.size(); ++i) {
        const Step& step = steps[i];
        SCOPED_TRACE(i);
        EXPECT_EQ(profile.WriteProfileString(step.section, step.key, step.value), step.result);
        // A fresh object after every step shows the file on disk, not anything held in the writer.
        CPrivateProfile reread(path.string());
        EXPECT_EQ(reread.GetSectionNames(), step.sections);
        EXPECT_EQ(reread.GetKeyNames("Names"), step.keysOfNames);
    }
}

TEST_F(ProfileTest, RemovingWhatIsMissingMakesNoFile)
{
    // Removing a key, then a whole section, from a file that does not exist reports success and
    // never creates the file.
    CPrivateProfile profile(path.string());
    EXPECT_TRUE(profile.WriteProfileString("default", "LastUser", nullptr));
    EXPECT_TRUE(profile.WriteProfileString("default", nullptr, nullptr));
    EXPECT_FALSE(fs::exists(path));
}

// Parsing skips leading spaces, takes one sign, and stops at the first non-digit ("12abc" gives
// 12). No digits gives 0, but an empty or absent value gives the caller's default. Out-of-range
// numbers clamp to INT_MAX or INT_MIN. The result is a UINT, so -7 comes back as its unsigned bit
// pattern.
TEST_F(ProfileTest, IntegersReadAsTheClassLibraryReadsThem)
{
    struct Case {
        const char* stored;  // null: no key
        UINT expected;
    };
    const std::vector<Case> cases = {
        {"1", 1},
        {"0", 0},
        {" 42", 42},
        {"+5", 5},
        {"-7", static_cast<UINT>(-7)},
        {"12abc", 12},
        {"abc", 0},
        {"-", 0},
        {"", 99},
        {nullptr, 99},
        {"99999999999", static_cast<UINT>(INT_MAX)},
        {"-99999999999", static_cast<UINT>(INT_MIN)},
    };
    CPrivateProfile profile(path.string());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored ? c.stored : "(none)");
        // A null stored value deletes the key, which is how the "(none)" case reaches the default.
        ASSERT_TRUE(profile.WriteProfileString("default", "SoundOn", c.stored));
        EXPECT_EQ(profile.GetProfileInt("default", "SoundOn", 99), c.expected);
    }
    // WriteProfileInt stores a signed decimal string, so casting the UINT back to int recovers -3.
    ASSERT_TRUE(profile.WriteProfileInt("Ann", "PrintOn", -3));
    EXPECT_EQ(profile.GetProfileString("Ann", "PrintOn"), CString("-3"));
    EXPECT_EQ(static_cast<int>(profile.GetProfileInt("Ann", "PrintOn", 0)), -3);
}

TEST_F(ProfileTest, ReadsFilesWrittenByHand)
{
    // The file starts with a byte prefix and a ';' comment line. It has keys before any header,
    // padded keys and values, a line without '=', an empty key, an empty header, an unclosed
    // "[Names", and two headers that differ only in case. It mixes CRLF, LF and bare CR line ends
    // and has a NUL inside one value.
    const std::string text = std::string("\xEF\xBB\xBF") +
                             "; settings\r\n"
                             "top = level\r\n"
                             "[default]\r\n"
                             "  Location =  /srv/models  \r\n"
                             "this line has no equals sign\r\n"
                             "=no key\r\n"
                             "[]\r\n"
                             "[Names\r\n"
                             "[NAMES]\n"
                             "name000=Ann\n"
                             "[names]\n"
                             "name001=B" + std::string(1, '\0') + "ob\n"
                             "[Ann]\rDirectory=65a1b2c3\rSoundOn=0\r";
    WriteText(path, text);
    CPrivateProfile profile(path.string());
    // Keys before the first header belong to the section named "".
    EXPECT_EQ(profile.GetProfileString("", "top"), CString("level"));
    // Spaces around the key and the value are trimmed.
    EXPECT_EQ(profile.GetProfileString("default", "Location"), CString("/srv/models"));
    // The line without '=' and the "=no key" line add no keys.
    EXPECT_EQ(profile.GetKeyNames("default"), Names{"Location"});
    // "[NAMES]" and "[names]" are read as one section. The unclosed "[Names" line starts none.
    EXPECT_EQ(profile.GetKeyNames("Names"), (Names{"name000", "name001"}));
    // The NUL byte is dropped, so "B", NUL, "ob" reads back as "Bob".
    EXPECT_EQ(profile.GetProfileString("Names", "name001"), CString("Bob"));
    EXPECT_EQ(profile.GetProfileString("Ann", "Directory"), CString("65a1b2c3"));
    // A bare CR ends a line just as LF does, so the [Ann] keys are found.
    EXPECT_EQ(profile.GetProfileInt("Ann", "SoundOn", 1), 0u);

    // A write keeps everything else that was read.
    ASSERT_TRUE(profile.WriteProfileString("default", "LastUser", "Ann"));
    CPrivateProfile reread(path.string());
    // Sections keep their order in the file. The merged section keeps the spelling of its first
    // header, "NAMES".
    EXPECT_EQ(reread.GetSectionNames(), (Names{"", "default", "NAMES", "Ann"}));
    EXPECT_EQ(reread.GetProfileString("", "top"), CString("level"));
    EXPECT_EQ(reread.GetProfileString("Names", "name001"), CString("Bob"));
    EXPECT_EQ(reread.GetProfileString("default", "Location"), CString("/srv/models"));
    // Keys before any header have no section of their own once they are gone.
    ASSERT_TRUE(reread.WriteProfileString("", "top", nullptr));
    // Removing the only headerless key also drops the "" section from the list.
    EXPECT_EQ(reread.GetSectionNames(), (Names{"default", "NAMES", "Ann"}));
}

// The old file is whole after every write that cannot be done.
TEST_F(ProfileTest, AFailedWriteKeepsTheOldFile)
{
    DIZADO_RUN_UNPRIVILEGED();  // root reads every file
    const std::string small = "[default]\nLastUser=Ann\n";
    std::string huge = small + "[filler]\n";
    // Lines of about 1000 bytes are added until the text is larger than kMaxProfileBytes. The
    // [tail] section then lies wholly past the limit.
    while (huge.size() <= platform::kMaxProfileBytes)
        huge += "k" + std::to_string(huge.size()) + "=" + std::string(1000, 'v') + "\n";
    huge += "[tail]\nk=past the limit\n";

    struct Case {
        const char* name;
        std::string contents;
        std::string value;  // what is written
        bool readable;
    };
    // Three ways a write must fail: the file is already over the limit, the new value would push
    // it over, or the file cannot be read at all.
    const std::vector<Case> cases = {
        {"larger than the limit", huge, "Bob", true},
        {"would outgrow the limit", small, std::string(platform::kMaxProfileBytes, 'x'), true},
        {"unreadable", small, "Bob", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteText(path, c.contents);
        // With no permission bits the file cannot be opened. That only holds for an unprivileged
        // user, hence the guard above.
        fs::permissions(path, c.readable ? fs::perms::owner_read | fs::perms::owner_write : fs::perms::none);
        CPrivateProfile profile(path.string());
        EXPECT_FALSE(profile.WriteProfileString("default", "LastUser", c.value.c_str()));
        // A readable file still yields its old value. An unreadable one yields the default.
        EXPECT_EQ(profile.GetProfileString("default", "LastUser", "none"), CString(c.readable ? "Ann" : "none"));
        fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write);
        // The file must be byte for byte what it was before the failed write.
        EXPECT_TRUE(ReadText(path) == c.contents);
        // No temporary or partial file may be left beside the profile.
        EXPECT_EQ(FolderNames(home.root), Names{"dizado.ini"});
    }
    // What lies past the limit is not read.
    WriteText(path, huge);
    // Reading stops at kMaxProfileBytes, so a section beyond it gives the default even though its
    // text is in the file.
    EXPECT_EQ(CPrivateProfile(path.string()).GetProfileString("tail", "k", "unread"), CString("unread"));
}

// A directory or a FIFO at the profile path reads as an empty profile and refuses writes. The node
// itself is left as it was.
TEST_F(ProfileTest, AFolderOrAFifoInPlaceOfTheFileIsNeverReplaced)
{
    const fs::path folder = home.root / "folder.ini";
    fs::create_directory(folder);
    CPrivateProfile onFolder(folder.string());
    EXPECT_FALSE(onFolder.WriteProfileString("a", "b", "c"));
    EXPECT_EQ(onFolder.GetProfileString("a", "b", "d"), CString("d"));
    EXPECT_TRUE(fs::is_directory(folder));

    const fs::path fifo = home.root / "fifo.ini";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    CPrivateProfile onFifo(fifo.string());
    // A plain blocking open of a FIFO would wait for a writer. Returning the default here shows
    // the read does not wait.
    EXPECT_EQ(onFifo.GetProfileString("a", "b", "d"), CString("d"));  // no hang waiting for a writer
    EXPECT_FALSE(onFifo.WriteProfileString("a", "b", "c"));
    EXPECT_TRUE(fs::is_fifo(fifo));
}

// A write through a symlink updates the target's contents, keeps the link, and keeps the target's
// mode of owner read-write plus group read.
TEST_F(ProfileTest, WritingKeepsALinkAndTheFileMode)
{
    const fs::path real = home.root / "real.ini";
    WriteText(real, "[default]\nLastUser=Ann\n");
    fs::permissions(real, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    fs::create_symlink(real, path);
    CPrivateProfile profile(path.string());
    ASSERT_TRUE(profile.WriteProfileString("default", "LastUser", "Bob"));
    EXPECT_TRUE(fs::is_symlink(path));
    EXPECT_EQ(CPrivateProfile(real.string()).GetProfileString("default", "LastUser"), CString("Bob"));
    EXPECT_EQ(fs::status(real).permissions(),
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);

    // A new file goes into folders made for it, the user's alone.
    const fs::path fresh = home.root / "new" / "folder" / "dizado.ini";
    // Both missing parent folders are created, each with owner-only rights (0700).
    ASSERT_TRUE(CPrivateProfile(fresh.string()).WriteProfileInt("Ann", "SoundOn", 1));
    EXPECT_EQ(fs::status(home.root / "new").permissions(), fs::perms::owner_all);
    EXPECT_EQ(fs::status(fresh.parent_path()).permissions(), fs::perms::owner_all);
    // Only the profile is left in the new folder, with no temporary file beside it.
    EXPECT_EQ(FolderNames(fresh.parent_path()), Names{"dizado.ini"});

    // A file the user may not write is left alone, as a direct write would, and
    // by root too, which a direct write would not stop.
    fs::permissions(real, fs::perms::owner_read);
    // The target is owner-read-only, so the write must fail. The mode is restored before the check
    // so the file can be read.
    EXPECT_FALSE(profile.WriteProfileString("default", "LastUser", "Cyd"));
    fs::permissions(real, fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(CPrivateProfile(real.string()).GetProfileString("default", "LastUser"), CString("Bob"));
}

// Two objects on one file see each other's writes at once. They also see a replacement by another
// program of the same size, and a deletion, so nothing may be cached by size or by object.
TEST_F(ProfileTest, EachCallSeesTheFileAsItIsOnDisk)
{
    CPrivateProfile first(path.string());
    CPrivateProfile second(path.string());
    ASSERT_TRUE(first.WriteProfileString("Names", "name000", "Ann"));
    EXPECT_EQ(second.GetProfileString("Names", "name000"), CString("Ann"));
    ASSERT_TRUE(second.WriteProfileString("Names", "name000", "Bob"));
    EXPECT_EQ(first.GetProfileString("Names", "name000"), CString("Bob"));
    // Another program replaces the file with one of the same size.
    WriteText(path, "[Names]\nname000=Cyd\n");
    EXPECT_EQ(first.GetProfileString("Names", "name000"), CString("Cyd"));
    fs::remove(path);
    EXPECT_EQ(first.GetProfileString("Names", "name000", "gone"), CString("gone"));
}

TEST_F(ProfileTest, SystemCallsListAndCutAsTheClassLibraryExpects)
{
    const std::string file = path.string();
    ASSERT_TRUE(WritePrivateProfileStringA("default", "LastUser", "Annabel", file.c_str()));
    ASSERT_TRUE(WritePrivateProfileStringA("Names", "name000", "Annabel", file.c_str()));
    ASSERT_TRUE(WritePrivateProfileStringA("Names", "name001", "Bob", file.c_str()));
    // A missing key returns the default given to GetPrivateProfileIntA.
    EXPECT_EQ(GetPrivateProfileIntA("Names", "missing", 4, file.c_str()), 4u);

    struct Case {
        const char* section;
        const char* key;
        const char* defaultValue;
        DWORD size;
        DWORD result;
        std::string buffer;  // the bytes up to the result and the zeros after it
    };
    using namespace std::string_literals;
    // Strings are cut to size-1 bytes plus a terminator and return the count copied, so size 5
    // gives "Anna" and 4. Lists use double zeros and return size-2 when cut. All sections at 64
    // give 7+1+5+1 = 14. At size 10 only "default" and its zero fit, giving 8. Keys at 12 give
    // "name000", zero and "na", which is 10. Size 2 or fewer leaves an empty list.
    const std::vector<Case> cases = {
        {"default", "LastUser", nullptr, 64, 7, "Annabel\0"s},
        {"default", "LastUser", nullptr, 5, 4, "Anna\0"s},
        {"default", "LastUser", nullptr, 1, 0, "\0"s},
        {"default", "Missing", "dflt", 64, 4, "dflt\0"s},
        {"default", "Missing", nullptr, 64, 0, "\0"s},
        {nullptr, nullptr, nullptr, 64, 14, "default\0Names\0\0"s},
        {nullptr, nullptr, nullptr, 10, 8, "default\0\0\0"s},
        {nullptr, nullptr, nullptr, 2, 0, "\0\0"s},
        {"names", nullptr, nullptr, 64, 16, "name000\0name001\0\0"s},
        {"names", nullptr, nullptr, 12, 10, "name000\0na\0\0"s},
        {"nobody", nullptr, nullptr, 64, 0, "\0\0"s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.section ? c.section : "(all)") + " " + std::to_string(c.size));
        std::string buffer(64, '#');
        EXPECT_EQ(GetPrivateProfileStringA(c.section, c.key, c.defaultValue, buffer.data(), c.size, file.c_str()),
                  c.result);
        EXPECT_EQ(buffer.substr(0, c.buffer.size()), c.buffer);
    }
    char untouched = '#';
    // A zero size writes nothing, not even a terminator, and returns 0.
    EXPECT_EQ(GetPrivateProfileStringA("default", "LastUser", "", &untouched, 0, file.c_str()), 0u);
    EXPECT_EQ(untouched, '#');
}

// Each case sets at most one XDG variable and checks every derived folder. An unset variable falls
// back under the home root, and a relative XDG_CONFIG_HOME is ignored. XDG_RUNTIME_DIR is used as
// given, with no "dizado" subfolder. The profile and registry store both live in the config
// folder.
TEST_F(ProfileTest, FoldersFollowTheXdgVariables)
{
    struct Case {
        const char* variable;  // null: none set
        std::string value;
        fs::path config, location, runtime;
    };
    const fs::path root = home.root;
    const std::vector<Case> cases = {
        {nullptr, "", root / ".config/dizado", root / ".local/share/dizado", root / ".cache/dizado"},
        {"XDG_CONFIG_HOME", "/etc/xdg-config", "/etc/xdg-config/dizado", root / ".local/share/dizado",
         root / ".cache/dizado"},
        {"XDG_CONFIG_HOME", "relative/config", root / ".config/dizado", root / ".local/share/dizado",
         root / ".cache/dizado"},
        {"XDG_DATA_HOME", (root / "data").string(), root / ".config/dizado", root / "data/dizado",
         root / ".cache/dizado"},
        {"XDG_CACHE_HOME", (root / "cache").string(), root / ".config/dizado", root / ".local/share/dizado",
         root / "cache/dizado"},
        {"XDG_RUNTIME_DIR", (root / "run").string(), root / ".config/dizado", root / ".local/share/dizado",
         root / "run"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.variable ? c.variable : "none");
        if (c.variable)
            TempHome::Set(c.variable, c.value);
        EXPECT_EQ(fs::path(platform::ConfigFolder()), c.config);
        EXPECT_EQ(fs::path(platform::DefaultProfilePath()), c.config / "dizado.ini");
        EXPECT_EQ(fs::path(platform::DefaultRegistryStorePath()), c.config / "registry.ini");
        EXPECT_EQ(fs::path(platform::DefaultLocation()), c.location);
        // Asking for DefaultLocation creates that folder.
        EXPECT_TRUE(fs::is_directory(c.location));
        EXPECT_EQ(fs::path(platform::RuntimeFolder()), c.runtime);
        if (c.variable)
            TempHome::Unset(c.variable);
    }
    // Only the folders that were asked to exist do.
    EXPECT_FALSE(fs::exists(root / ".config"));
}

// Points the registry calls at a store file inside the test home. SetRegistryStorePath returns the
// path it replaces, which the destructor puts back.
class RegistryTest : public ProfileTest {
protected:
    RegistryTest() { m_previous = platform::SetRegistryStorePath(store.string()); }
    ~RegistryTest() override { platform::SetRegistryStorePath(m_previous); }

    fs::path store = home.root / "registry.ini";

private:
    std::string m_previous;
};

TEST_F(RegistryTest, TheShellOpenCommandIsStoredAndReadBack)
{
    const std::string command = "/opt/dizado/dizado %1";
    // The size passed excludes the terminator. Subkey matching ignores ASCII case, as the
    // mixed-case query below shows.
    ASSERT_EQ(RegSetValueA(HKEY_CLASSES_ROOT, "DodezAR\\shell\\open\\command", REG_SZ, command.c_str(),
                           static_cast<DWORD>(command.size())),
              ERROR_SUCCESS);

    LONG size = 0;
    // With a null buffer the call only reports the size needed: 21 characters plus the terminator,
    // 22.
    EXPECT_EQ(RegQueryValueA(HKEY_CLASSES_ROOT, "dodezar\\SHELL\\open\\command", nullptr, &size), ERROR_SUCCESS);
    EXPECT_EQ(size, static_cast<LONG>(command.size() + 1));
    std::string buffer(64, '#');
    size = static_cast<LONG>(buffer.size());
    EXPECT_EQ(RegQueryValueA(HKEY_CLASSES_ROOT, "DodezAR\\shell\\open\\command", buffer.data(), &size),
              ERROR_SUCCESS);
    EXPECT_EQ(std::string(buffer.c_str()), command);
    // Other programs read the store as it stands: "%1", not an escape of it.
    std::ifstream file(store);
    const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("@=" + command + "\n"), std::string::npos) << text;

    // Five bytes is shorter than the 22 needed. The call returns ERROR_MORE_DATA, sets the size
    // needed, and leaves the buffer untouched.
    size = 5;
    buffer.assign(64, '#');
    EXPECT_EQ(RegQueryValueA(HKEY_CLASSES_ROOT, "DodezAR\\shell\\open\\command", buffer.data(), &size),
              ERROR_MORE_DATA);
    EXPECT_EQ(size, static_cast<LONG>(command.size() + 1));
    EXPECT_EQ(buffer, std::string(64, '#'));

    // The key lives in its own store file, not in the profile.
    EXPECT_EQ(FolderNames(home.root), Names{"registry.ini"});
    // Each key path becomes a section named "HKEY_CLASSES_ROOT\" plus the subkey, and the key's
    // default value is stored under the name "@".
    EXPECT_EQ(CPrivateProfile(store.string()).GetProfileString("HKEY_CLASSES_ROOT\\DodezAR\\shell\\open\\command", "@"),
              CString(command.c_str()));
}

TEST_F(RegistryTest, RefusesWhatIsNoKeyAndReportsAFailedWrite)
{
    struct Case {
        HKEY root;
        const char* subKey;
        DWORD type;
        const char* data;
        LONG set;
        LONG query;
    };
    HKEY const other = reinterpret_cast<HKEY>(static_cast<UINT_PTR>(0x80000001u));
    const std::string longPart(256, 'k');
    // Null data and a type other than REG_SZ are refused. The earlier "x" stays, so the query
    // still succeeds. A leading, doubled or trailing backslash and a 256-character part are
    // rejected on both calls. A null subkey addresses the root key itself, and any root other than
    // HKEY_CLASSES_ROOT is an invalid handle.
    const std::vector<Case> cases = {
        {HKEY_CLASSES_ROOT, "DodezAR", REG_SZ, "x", ERROR_SUCCESS, ERROR_SUCCESS},
        {HKEY_CLASSES_ROOT, nullptr, REG_SZ, "root", ERROR_SUCCESS, ERROR_SUCCESS},
        {HKEY_CLASSES_ROOT, "Never\\written", REG_SZ, nullptr, ERROR_INVALID_PARAMETER, ERROR_FILE_NOT_FOUND},
        {HKEY_CLASSES_ROOT, "DodezAR", 4, "x", ERROR_INVALID_PARAMETER, ERROR_SUCCESS},
        {HKEY_CLASSES_ROOT, "\\DodezAR", REG_SZ, "x", ERROR_INVALID_PARAMETER, ERROR_INVALID_PARAMETER},
        {HKEY_CLASSES_ROOT, "DodezAR\\\\shell", REG_SZ, "x", ERROR_INVALID_PARAMETER, ERROR_INVALID_PARAMETER},
        {HKEY_CLASSES_ROOT, "DodezAR\\", REG_SZ, "x", ERROR_INVALID_PARAMETER, ERROR_INVALID_PARAMETER},
        {HKEY_CLASSES_ROOT, longPart.c_str(), REG_SZ, "x", ERROR_INVALID_PARAMETER, ERROR_INVALID_PARAMETER},
        {other, "DodezAR", REG_SZ, "x", ERROR_INVALID_HANDLE, ERROR_INVALID_HANDLE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.subKey ? c.subKey : "(root)");
        EXPECT_EQ(RegSetValueA(c.root, c.subKey, c.type, c.data, 1), c.set);
        LONG size = 0;
        EXPECT_EQ(RegQueryValueA(c.root, c.subKey, nullptr, &size), c.query);
    }
    char buffer[8];
    // A buffer without a size pointer is rejected.
    EXPECT_EQ(RegQueryValueA(HKEY_CLASSES_ROOT, "DodezAR", buffer, nullptr), ERROR_INVALID_PARAMETER);

    // A store that cannot be written is reported, and the old one kept.
    const std::string before = ReadText(store);
    fs::remove(store);
    // A directory where the store file should be makes the write fail with ERROR_WRITE_FAULT.
    fs::create_directory(store);
    EXPECT_EQ(RegSetValueA(HKEY_CLASSES_ROOT, "DodezAR", REG_SZ, "y", 1), ERROR_WRITE_FAULT);
    fs::remove(store);
    WriteText(store, before);
    // After the saved bytes are put back, the 8-byte buffer gets the "x" written by the first
    // case.
    LONG size = sizeof buffer;
    EXPECT_EQ(RegQueryValueA(HKEY_CLASSES_ROOT, "DodezAR", buffer, &size), ERROR_SUCCESS);
    EXPECT_STREQ(buffer, "x");
}

TEST_F(RegistryTest, TheDefaultStoreLiesBesideTheProfile)
{
    // An empty store path selects the default, registry.ini in the config folder beside the
    // profile.
    platform::SetRegistryStorePath("");
    ASSERT_EQ(RegSetValueA(HKEY_CLASSES_ROOT, "DodezAR", REG_SZ, "v", 1), ERROR_SUCCESS);
    EXPECT_TRUE(fs::is_regular_file(home.root / ".config/dizado/registry.ini"));
}

}  // namespace
