/*
 * Tests the private profile functions on ini files: reading strings and integers with fallbacks,
 * writing and deleting keys and sections, listing names, and where plain file names and program
 * data are found. Each Profile test works on test.ini in a temporary directory of its own, through
 * helpers that wrap the read and write calls. Many tests read the file back byte for byte, which
 * fixes the exact layout a write must produce. ScopedEnv sets or removes one environment variable
 * for a scope, so the settings directory lookups can be tried and the variable restored
 * afterwards.
 */
#include "platform/host/profile.h"
#include "support/test_env.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <optional>
#include <string>

namespace fs = std::filesystem;

namespace {

// Sets (or with null, removes) an environment variable for the object's life.
class ScopedEnv {
  public:
    // The old value is saved before any change, so the destructor can restore it or remove a
    // variable that was not set.
    ScopedEnv(const char* name, const char* value) : m_name(name) {
        if (const char* old = std::getenv(name))
            m_old = old;
        if (value != nullptr)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    ~ScopedEnv() {
        if (m_old)
            setenv(m_name.c_str(), m_old->c_str(), 1);
        else
            unsetenv(m_name.c_str());
    }
    // Not copyable: a copy would restore the variable a second time.
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

  private:
    std::string m_name;
    // Empty when the variable was unset, so the destructor removes it rather than setting an empty
    // value.
    std::optional<std::string> m_old;
};

// Each test works on a profile file of its own in a fresh directory.
class Profile : public testing::Test {
  protected:
    // The fallback "default" lets a test tell a missing key from a key present with an empty
    // value.
    std::string Read(const char* section, const char* key, const char* fallback = "default") {
        char buffer[256];
        GetPrivateProfileString(section, key, fallback, buffer, sizeof buffer, m_file.c_str());
        return buffer;
    }
    int ReadInt(const char* section, const char* key, int fallback = -7) {
        return static_cast<int>(GetPrivateProfileInt(section, key, fallback, m_file.c_str()));
    }
    void Write(const char* section, const char* key, const char* value) {
        // ASSERT in a void helper returns from the helper only; the failure is still recorded and
        // the test goes on.
        ASSERT_TRUE(WritePrivateProfileString(section, key, value, m_file.c_str()));
    }

    TempDir m_dir;
    // Built after m_dir, so the directory exists when the path is formed.
    std::string m_file = m_dir.file("test.ini");
};

TEST_F(Profile, MissingFileOrKeyGivesTheDefault) {
    EXPECT_EQ(Read("Window", "Style"), "default");
    EXPECT_EQ(ReadInt("Window", "Style", 16384), 16384);
    Write("Window", "Style", "2");
    EXPECT_EQ(Read("Window", "Left"), "default");
    EXPECT_EQ(Read("Other", "Style"), "default");
    // A null fallback reads as the empty string.
    EXPECT_EQ(Read("Window", "Left", nullptr), "");
}

TEST_F(Profile, WriteCreatesFileSectionAndKeyAndReadsBack) {
    Write("Window", "Style", "1");
    Write("Window", "Buffer", "20000");
    Write("History", "Permanent", "1");
    EXPECT_EQ(ReadInt("Window", "Style"), 1);
    EXPECT_EQ(ReadInt("Window", "Buffer"), 20000);
    EXPECT_EQ(ReadInt("History", "Permanent"), 1);
    // Keys are kept in the order written; a new section goes at the end, after a blank line.
    EXPECT_EQ(ReadFile(m_file), "[Window]\nStyle=1\nBuffer=20000\n\n[History]\nPermanent=1\n");
}

TEST_F(Profile, SectionsAndKeysCompareWithoutRegardToCase) {
    Write("Window", "Style", "1");
    EXPECT_EQ(Read("WINDOW", "style"), "1");
    // A write in other case replaces the value under the spelling already in the file.
    Write("window", "STYLE", "2");
    EXPECT_EQ(Read("Window", "Style"), "2");
    // The spelling already in the file stays.
    EXPECT_EQ(ReadFile(m_file), "[Window]\nStyle=2\n");
}

TEST_F(Profile, ValuesKeepInnerSpacesAndLoseOuterOnes) {
    Write("FileTypes", "C files", "*.c *.h");
    EXPECT_EQ(Read("FileTypes", "C files"), "*.c *.h");
    // Spaces around the key and the value are dropped, and the trailing \r as well, so "key" finds
    // "  Key  " with the value "a  b".
    WriteFile(m_file, "[S]\n  Key  =  a  b  \r\nEmpty=\n");
    EXPECT_EQ(Read("S", "key"), "a  b");
    EXPECT_EQ(Read("S", "Empty"), ""); // present but empty: not the default
    EXPECT_EQ(ReadInt("S", "Empty"), 0);
}

TEST_F(Profile, IntegersAreLeadingDecimalNumbers) {
    struct Case {
        const char* text;
        int value;
    } cases[] = {{"12", 12}, {"12abc", 12}, {"abc", 0},
                 {"-5", -5}, {"+3", 3},     {" 7 ", 7},
                 {"", 0},    {"0x10", 0},   {"99999999999", 2147483647}};
    for (const Case& c : cases) {
        Write("N", "K", c.text);
        EXPECT_EQ(ReadInt("N", "K"), c.value) << c.text;
    }
}

TEST_F(Profile, ValueIsCutToTheBufferAndTheCountSaysSo) {
    Write("S", "K", "hello");
    char buffer[4];
    // The value is cut to leave room for its NUL: four bytes hold "hel", and the count is 3.
    EXPECT_EQ(GetPrivateProfileString("S", "K", "", buffer, sizeof buffer, m_file.c_str()), 3u);
    EXPECT_STREQ(buffer, "hel");
}

TEST_F(Profile, NullKeyListsTheKeyNames) {
    Write("Drives", "D", "/mnt/d");
    Write("Drives", "E", "/mnt/e");
    Write("Other", "X", "1");
    char buffer[64];
    DWORD count =
        GetPrivateProfileString("Drives", nullptr, "", buffer, sizeof buffer, m_file.c_str());
    // Each name ends in its own NUL and a second NUL closes the list; the count covers "D\0E\0"
    // (4) but not the closing NUL.
    EXPECT_EQ(std::string(buffer, count + 1), std::string("D\0E\0", 5));
    EXPECT_EQ(buffer[count], '\0');

    char small[4];
    count = GetPrivateProfileString("Drives", nullptr, "", small, sizeof small, m_file.c_str());
    // Four bytes hold only "D" whole; "E" is dropped, the count is 2 for "D\0", and the rest is
    // zeros.
    EXPECT_EQ(count, 2u);
    EXPECT_EQ(std::string(small, 4), std::string("D\0\0\0", 4));

    count = GetPrivateProfileString("Missing", nullptr, "", buffer, sizeof buffer, m_file.c_str());
    // A missing section gives a count of 0 and an empty list.
    EXPECT_EQ(count, 0u);
    EXPECT_EQ(buffer[0], '\0');
}

TEST_F(Profile, NullSectionListsTheSections) {
    Write("Window", "Style", "1");
    Write("History", "Permanent", "0");
    char buffer[64];
    DWORD count =
        GetPrivateProfileString(nullptr, nullptr, "", buffer, sizeof buffer, m_file.c_str());
    // Section names come in the order of the file.
    EXPECT_EQ(std::string(buffer, count), std::string("Window\0History\0", 15));
}

TEST_F(Profile, NullValueDeletesTheKeyAndNullKeyTheSection) {
    Write("Window", "Style", "1");
    Write("Window", "Left", "5");
    Write("Cancel", "Left", "208");
    Write("Window", "Style", nullptr);
    EXPECT_EQ(Read("Window", "Style"), "default");
    EXPECT_EQ(Read("Window", "Left"), "5");
    // A null key removes the whole section, leaving every other section as it was.
    Write("Window", nullptr, nullptr);
    EXPECT_EQ(Read("Window", "Left"), "default");
    EXPECT_EQ(Read("Cancel", "Left"), "208");
    EXPECT_EQ(ReadFile(m_file), "[Cancel]\nLeft=208\n");
    // Deleting what is not there changes nothing and is no failure.
    Write("Nothing", nullptr, nullptr);
    Write("Cancel", "Top", nullptr);
    EXPECT_EQ(ReadFile(m_file), "[Cancel]\nLeft=208\n");
}

TEST_F(Profile, WriteKeepsCommentsAndOtherLinesAndAddsKeysInsideTheirSection) {
    WriteFile(m_file, "; settings\n[Window]\nStyle=0\n\n[History]\nPermanent=0\n");
    // The new key goes after the section's last key, before the blank line that ends it.
    Write("Window", "Top", "3");
    EXPECT_EQ(ReadFile(m_file), "; settings\n[Window]\nStyle=0\nTop=3\n\n[History]\nPermanent=0\n");
}

TEST_F(Profile, ACommentHoldingAnEqualsSignIsNoKey) {
    // Lines starting with ';' are comments even when they hold '=': they are not read or listed as
    // keys, and a write keeps them.
    WriteFile(m_file, "[Window]\n;Style=9\nLeft=4\n; Top = 7\n");
    EXPECT_EQ(Read("Window", "Style"), "default");
    EXPECT_EQ(Read("Window", ";Style"), "default");
    EXPECT_EQ(Read("Window", "Top"), "default");
    char names[64];
    DWORD count = GetPrivateProfileString("Window", nullptr, "", names, sizeof names, m_file.c_str());
    EXPECT_EQ(std::string(names, count), std::string("Left\0", 5));
    Write("Window", "Style", "1");
    EXPECT_EQ(ReadFile(m_file), "[Window]\n;Style=9\nLeft=4\n; Top = 7\nStyle=1\n");
}

TEST_F(Profile, WriteReplacesTheFileWholeAndLeavesNoTemporaryFile) {
    Write("Window", "Style", "1");
    auto before = fs::status(m_file).permissions();
    // After the second write the directory holds only test.ini, and the file keeps its
    // permissions.
    Write("Window", "Style", "2");
    int files = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(m_dir.path()))
        ++files;
    EXPECT_EQ(files, 1);
    EXPECT_EQ(fs::status(m_file).permissions(), before);
}

TEST_F(Profile, WriteThroughASymbolicLinkKeepsTheLink) {
    std::string real = m_dir.file("real.ini");
    WriteFile(real, "[A]\nK=1\n");
    // m_file is a link to real.ini; writing through it rewrites the target and leaves the link in
    // place.
    fs::create_symlink(real, m_file);
    Write("A", "K", "2");
    EXPECT_TRUE(fs::is_symlink(m_file));
    EXPECT_EQ(ReadFile(real), "[A]\nK=2\n");
}

TEST_F(Profile, FailedWriteReportsAndLeavesTheOldFile) {
    std::string inMissingDirectory = m_dir.file("no/such/dir/test.ini");
    // A file in a missing directory cannot be written, and no directory is made for it.
    EXPECT_FALSE(WritePrivateProfileString("A", "K", "1", inMissingDirectory.c_str()));
    EXPECT_FALSE(fs::exists(inMissingDirectory));
}

TEST(ProfileLocation, PlainNamesLiveInTheSettingsDirectoryCreatedOnFirstWrite) {
    TempDir home;
    std::string settings = home.file("nested/vesk");
    ScopedEnv env("VESK_HOME", settings.c_str());
    // VESK_HOME names the settings directory as it stands, and plain names are joined to it.
    EXPECT_EQ(SettingsDirectory(), settings);
    EXPECT_EQ(ProfileFilePath("vesk.ini"), settings + "/vesk.ini");
    // Reading does not make the directory.
    EXPECT_EQ(GetPrivateProfileInt("Window", "Style", 0, "vesk.ini"), 0u);
    EXPECT_FALSE(fs::exists(settings));
    // The first write makes nested/vesk together with its parent.
    ASSERT_TRUE(WritePrivateProfileString("Window", "Style", "2", "vesk.ini"));
    EXPECT_EQ(ReadFile(settings + "/vesk.ini"), "[Window]\nStyle=2\n");
    EXPECT_EQ(GetPrivateProfileInt("Window", "Style", 0, "vesk.ini"), 2u);
}

TEST(ProfileLocation, SettingsDirectoryFallsBackToXdgThenHome) {
    ScopedEnv home("HOME", "/home/ann");
    {
        // An empty VESK_HOME is passed over, so an absolute XDG_CONFIG_HOME is used with vesk
        // below it.
        ScopedEnv vesk("VESK_HOME", "");
        ScopedEnv xdg("XDG_CONFIG_HOME", "/cfg");
        EXPECT_EQ(SettingsDirectory(), "/cfg/vesk");
    }
    {
        ScopedEnv vesk("VESK_HOME", nullptr);
        // A relative XDG_CONFIG_HOME is passed over for HOME/.config.
        ScopedEnv xdg("XDG_CONFIG_HOME", "relative/is/ignored");
        EXPECT_EQ(SettingsDirectory(), "/home/ann/.config/vesk");
    }
    {
        ScopedEnv vesk("VESK_HOME", nullptr);
        ScopedEnv xdg("XDG_CONFIG_HOME", nullptr);
        EXPECT_EQ(SettingsDirectory(), "/home/ann/.config/vesk");
    }
}

TEST(ProfileLocation, ReadProfileSectionGivesKeysWithValuesInOrder) {
    TempDir dir;
    std::string file = dir.file("p.ini");
    WriteFile(file, "[FileTypes]\nC=*.c\n;comment\nText = *.txt\n[Other]\nX=1\n");
    // The section name matches without regard to case; comment lines are skipped and spaces around
    // '=' dropped.
    auto entries = ReadProfileSection("filetypes", file);
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0], (std::pair<std::string, std::string>("C", "*.c")));
    EXPECT_EQ(entries[1], (std::pair<std::string, std::string>("Text", "*.txt")));
    EXPECT_TRUE(ReadProfileSection("Missing", file).empty());
}

TEST(ProgramData, BesideTheProgramInABuildTreeElseInTheInstalledDataFolder) {
    TempDir prefix;
    std::filesystem::create_directories(prefix.path() / "bin");
    std::filesystem::create_directories(prefix.path() / "share" / "vesk");
    std::string bin = prefix.file("bin");
    std::string installed = prefix.file("share/vesk/vesk.hlp");
    // Neither there: the name beside the program (the viewer says what is missing).
    EXPECT_EQ(ProgramDataPath(bin, "vesk.hlp"), bin + "/vesk.hlp");
    std::ofstream(installed) << "help";
    // With a copy only in share/vesk under the prefix, that copy is used.
    EXPECT_EQ(ProgramDataPath(bin, "vesk.hlp"), installed);
    std::ofstream(bin + "/vesk.hlp") << "help";
    // Once a copy also stands beside the program, that one is taken first.
    EXPECT_EQ(ProgramDataPath(bin, "vesk.hlp"), bin + "/vesk.hlp");
}

} // namespace
