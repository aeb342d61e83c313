#include "platform/profile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <sstream>
#include <thread>

#include "platform/testing/SaveFaults.h"
#include "platform/testing/TestEnv.h"

namespace fs = std::filesystem;
using namespace platform;

namespace {

class ProfileTest : public ::testing::Test {
protected:
    std::string PathOf(const std::string& name) const { return m_home + "/" + name; }
    void Put(const std::string& name, const std::string& text) const
    {
        std::ofstream(PathOf(name), std::ios::binary) << text;
    }
    std::string Get(const std::string& name) const
    {
        std::ifstream in(PathOf(name), std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }
    platform::testing::TestEnv m_env{"velmora-profile"};
    std::string m_home = m_env.Home();
};

const char* const kSample = "; leading comment\n"
                            "stray=1\n"
                            "[General]\n"
                            "  Name = Velmora  \n"
                            "Quoted=\"  padded  \"\n"
                            "Half=\"open\n"
                            "Empty=\n"
                            "Num=12abc\n"
                            "Neg= -7\n"
                            "Plus=+3\n"
                            "Padded=\"  2\"\n"
                            "Alpha=abc\n"
                            "Big=99999999999\n"
                            "Small=-99999999999\n"
                            ";Commented=5\n"
                            "broken line without equals\n"
                            "=no key\n"
                            "Num=99\n"
                            "[general]\n"
                            "Name=second\n"
                            "Late=1\n"
                            "  [ Other Section ]  trailing\n"
                            "KEY=Value=with=equals\n";

TEST_F(ProfileTest, ReadsValuesAsTheOriginalDid)
{
    Put("s.ini", kSample);
    struct Case {
        const char *section, *key, *expected;
    } cases[] = {
        {"General", "Name", "Velmora"},     {"GENERAL", "name", "Velmora"},
        {" General ", " Name ", "Velmora"}, {"General", "Quoted", "  padded  "},
        {"General", "Half", "\"open"},      {"General", "Empty", ""},
        {"General", "Num", "12abc"},   // the first of two keys
        {"General", "Late", "<def>"},  // a repeated section is not searched
        {"General", "Commented", "<def>"},  {"General", "stray", "<def>"},
        {"General", "", "<def>"},           {"Other Section", "key", "Value=with=equals"},
        {"Missing", "Name", "<def>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.section) + "/" + c.key);
        EXPECT_EQ(GetProfileString("s.ini", c.section, c.key, "<def>"), c.expected);
    }
    EXPECT_EQ(GetProfileString("s.ini", "General", "Name", "", 3), "Vel");
    EXPECT_EQ(GetProfileString("s.ini", "General", "Name", "", 0), "");
    EXPECT_EQ(GetProfileString("s.ini", "General", "Missing", "default", 3), "def");
}

TEST_F(ProfileTest, ReadsLeadingIntegers)
{
    Put("s.ini", kSample);
    struct Case {
        const char* key;
        int expected;
    } cases[] = {
        {"Num", 12},   {"Neg", -7},     {"Plus", 3},      {"Alpha", 0},       {"Padded", 2},
        {"Empty", 42}, {"Missing", 42}, {"Big", INT_MAX}, {"Small", INT_MIN},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GetProfileInt("s.ini", "general", c.key, 42), c.expected) << c.key;
}

TEST_F(ProfileTest, ListsSectionsAndKeysInFileOrder)
{
    Put("s.ini", kSample);
    EXPECT_EQ(GetProfileSections("s.ini"), (std::vector<std::string>{"General", "Other Section"}));
    EXPECT_EQ(GetProfileKeys("s.ini", "GENERAL"),
              (std::vector<std::string>{"Name", "Quoted", "Half", "Empty", "Num", "Neg", "Plus", "Padded",
                                        "Alpha", "Big", "Small"}));
    EXPECT_TRUE(GetProfileKeys("s.ini", "Missing").empty());
}

TEST_F(ProfileTest, ListsEachNameOnceInTheSpellingSeenFirst)
{
    Put("n.ini", "[Beta]\nb=1\nKey=1\nkey=2\nOther=3\nKEY=4\n"
                 "[alpha]\n"
                 "[BETA]\nlate=1\n"
                 "[Alpha]\n[Gamma]\n");
    EXPECT_EQ(GetProfileSections("n.ini"), (std::vector<std::string>{"Beta", "alpha", "Gamma"}));
    // Keys of the first section of that name only, as lookups see them.
    EXPECT_EQ(GetProfileKeys("n.ini", "beta"), (std::vector<std::string>{"b", "Key", "Other"}));
}

TEST_F(ProfileTest, SectionValuesAreThoseTheLookupsGive)
{
    Put("v.ini", "[Layers]\n100=Front\n101 = \" Back "
                 "\"\nlastlayernum=3\n100=Later\n[Other]\nx=1\n[LAYERS]\n102=Late\n");
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"100", "Front"}, {"101", " Back "}, {"lastlayernum", "3"}};
    EXPECT_EQ(GetProfileSectionValues("v.ini", "layers"), expected);
    for (const auto& [key, value] : expected)
        EXPECT_EQ(GetProfileString("v.ini", "Layers", key), value);
    EXPECT_TRUE(GetProfileSectionValues("v.ini", "Missing").empty());
}

// A file that is missing, empty or junk reads as empty without a word; one that is there but
// cannot be read reads as empty too, told once at its first read and once at its first
// change, which fails: nothing is made or changed.
TEST_F(ProfileTest, MissingOrUnusableFilesReadAsEmptyAndAreNotCreated)
{
    fs::create_directory(PathOf("dir.ini"));
    ASSERT_EQ(::mkfifo(PathOf("pipe.ini").c_str(), 0644), 0);
    Put("empty.ini", "");
    const std::string junk("\0\xFF\x01[\x80\r\n=\0\x7F]", 12);
    Put("junk.ini", junk);
    std::vector<std::pair<std::string, std::string>> told;
    SetSettingsRefusedSink(
        [&](const std::string& path, const std::string& said) { told.emplace_back(path, said); });
    const struct Case {
        const char* name;
        const char* why;  // null: read as empty without a word
    } cases[] = {
        {"missing.ini", nullptr},
        {"dir.ini", "it is a folder, not a file"},
        {"pipe.ini", "it is not a regular file (a pipe, socket or device)"},
        {"empty.ini", nullptr},
        {"junk.ini", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        told.clear();
        for (int twice = 0; twice < 2; ++twice) {
            EXPECT_EQ(GetProfileString(c.name, "A", "b", "d"), "d");
            EXPECT_EQ(GetProfileInt(c.name, "A", "b", 7), 7);
            EXPECT_TRUE(GetProfileSections(c.name).empty());
            EXPECT_TRUE(GetProfileKeys(c.name, "A").empty());
            // Nothing to delete is success, except where the file could not be read.
            EXPECT_EQ(DeleteProfileKey(c.name, "A", "b"), c.why == nullptr);
            EXPECT_EQ(DeleteProfileSection(c.name, "A"), c.why == nullptr);
        }
        const std::string path = PathOf(c.name);
        std::vector<std::pair<std::string, std::string>> expected;
        if (c.why != nullptr)
            expected = {{path, SettingsUnreadText(path, c.why)}, {path, SettingsNotSavedText(path, c.why)}};
        EXPECT_EQ(told, expected);
    }
    // An empty name is the settings folder itself, no settings file: nothing is told.
    told.clear();
    EXPECT_EQ(GetProfileString("", "A", "b", "d"), "d");
    EXPECT_FALSE(WriteProfileString("", "A", "b", "c"));
    EXPECT_TRUE(told.empty());
    SetSettingsRefusedSink({});
    EXPECT_FALSE(fs::exists(PathOf("missing.ini")));
    EXPECT_EQ(Get("junk.ini"), junk);
    EXPECT_EQ(platform::testing::FolderEntries(m_home),
              (std::vector<std::string>{"dir.ini", "empty.ini", "junk.ini", "pipe.ini"}));
    EXPECT_FALSE(WriteProfileString("dir.ini", "A", "b", "c"));
    EXPECT_EQ(SettingsUnreadText("/s/velmora.ini", "it may not be read"),
              "The settings file /s/velmora.ini could not be read (it may not be read): the default settings "
              "are used.");
}

// A change touches only its own line, whatever the file's line endings.
TEST_F(ProfileTest, WritingKeepsLayoutCommentsAndLineEndings)
{
    for (const std::string eol : {"\n", "\r\n", "\r"}) {
        SCOPED_TRACE(eol == "\n" ? "LF" : eol == "\r" ? "CR" : "CRLF");
        auto text = [&](std::initializer_list<const char*> lines) {
            std::string t;
            for (const char* l : lines)
                t += std::string(l) + eol;
            return t;
        };
        Put("w.ini", text({"; top", "junk before", "[Units]", "  Metric = 1 ; not a comment", "odd line", "",
                           "; about Paths", "[Paths]", "Data=C:\\DATA"}));
        EXPECT_TRUE(WriteProfileString("w.ini", "units", "METRIC", "0"));
        EXPECT_TRUE(WriteProfileInt("w.ini", "Units", "Decimals", 3));
        EXPECT_TRUE(WriteProfileString("w.ini", "Colours", "Back", "255"));
        EXPECT_TRUE(WriteProfileString("w.ini", "Paths", "Data", "D:\\X"));
        EXPECT_EQ(Get("w.ini"),
                  text({"; top", "junk before", "[Units]", "  Metric = 0", "Decimals=3", "odd line", "",
                        "; about Paths", "[Paths]", "Data=D:\\X", "", "[Colours]", "Back=255"}));
        EXPECT_EQ(GetProfileInt("w.ini", "Units", "Metric", 9), 0);
        EXPECT_EQ(GetProfileInt("w.ini", "Units", "Decimals", 9), 3);
        EXPECT_EQ(GetProfileString("w.ini", "Colours", "Back"), "255");
    }
    EXPECT_EQ(platform::testing::FolderEntries(m_home), (std::vector<std::string>{"w.ini"}));
}

TEST_F(ProfileTest, WriteCreatesTheFileAndValuesReadBack)
{
    const char* values[] = {"plain", "  spaced  ", "\"quoted\"", "", "a=b; c", "\"", "tab\t"};
    for (const char* v : values) {
        EXPECT_TRUE(WriteProfileString(kVelmoraIni, "Values", "Key", v));
        EXPECT_EQ(GetProfileString(kVelmoraIni, "Values", "Key", "<def>"), v) << v;
    }
    EXPECT_TRUE(WriteProfileString(kVelmoraIni, "Values", "Key", "line\r\nbreak"));
    EXPECT_EQ(GetProfileString(kVelmoraIni, "Values", "Key"), "line  break");
    EXPECT_EQ(GetProfileKeys(kVelmoraIni, "Values"), std::vector<std::string>{"Key"});
    EXPECT_TRUE(fs::exists(PathOf(kVelmoraIni)));
}

// A write whose section or key name the file cannot hold is refused and told once for that
// name, saying which name and what is wrong with it; a catch keeps it for its caller.
TEST_F(ProfileTest, NamesThatWouldBreakTheFileAreRefusedAndToldWithWhy)
{
    Put("n.ini", "[A]\nb=1\n");
    std::vector<std::string> told;
    SetSettingsRefusedSink([&](const std::string&, const std::string& said) { told.push_back(said); });
    const std::string path = PathOf("n.ini");
    const char* const blank = "it is empty or blank";
    const char* const lineBreak = "it holds a line break";
    struct Case {
        const char *section, *key;
        std::string name, problem;
    } const cases[] = {
        {"", "k", "section name \"\"", blank},
        {"B", " \t", "key name \"\" in [B]", blank},
        {"A", "", "key name \"\" in [A]", blank},
        {"A]", "k", "section name \"A]\"", "it holds \"]\", which ends a section name in the file"},
        {"A", "k=v", "key name \"k=v\" in [A]", "it holds \"=\", which ends a key name in the file"},
        {"A\nB", "k", "section name \"A\\nB\"", lineBreak},
        {"A", "k\rx", "key name \"k\\rx\" in [A]", lineBreak},
        {"A", ";k", "key name \";k\" in [A]", "it begins with \";\", which makes the line a comment"},
        {"A", "[k", "key name \"[k\" in [A]", "it begins with \"[\", which makes the line a section heading"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        told.clear();
        const std::string text = SettingsNameRefusedText(path, c.name, c.problem);
        EXPECT_FALSE(WriteProfileString("n.ini", c.section, c.key, "v"));
        EXPECT_FALSE(WriteProfileInt("n.ini", c.section, c.key, 1));  // told once for the name
        EXPECT_EQ(told, std::vector<std::string>{text});
        EXPECT_EQ(c.name.front() == 's' ? SettingsSectionNameProblem(c.section)
                                        : SettingsKeyNameProblem(c.key),
                  c.problem);
        // A catch gives it to its caller, also once told.
        EXPECT_EQ(
            CatchSettingsNotSaved([&] { EXPECT_FALSE(WriteProfileString("n.ini", c.section, c.key, "v")); }),
            text);
        EXPECT_EQ(told.size(), 1u);
    }
    EXPECT_EQ(Get("n.ini"), "[A]\nb=1\n");
    // A name refused leaves the file's other failures to be told: a read-only file still is.
    told.clear();
    ASSERT_EQ(::chmod(path.c_str(), 0444), 0);
    EXPECT_FALSE(WriteProfileString("n.ini", "A", "b", "2"));
    EXPECT_EQ(told, std::vector<std::string>{SettingsRefusedText(path)});
    SetSettingsRefusedSink({});
    // Which names are good where (blanks at the ends are not kept).
    const struct Good {
        const char* name;
        bool section, key;
    } goods[] = {{"A", true, true},   {" A ", true, true}, {"a b", true, true}, {"[x", true, false},
                 {"x;y", true, true}, {";x", true, false}, {"x]", false, true}, {"x=y", true, false}};
    for (const Good& g : goods) {
        EXPECT_EQ(SettingsSectionNameProblem(g.name).empty(), g.section) << g.name;
        EXPECT_EQ(SettingsKeyNameProblem(g.name).empty(), g.key) << g.name;
    }
    EXPECT_EQ(SettingsNameRefusedText("/s/Sulmar.ini", "section name \"a]b\"", "it holds \"]\""),
              "The settings file /s/Sulmar.ini cannot hold the section name \"a]b\" (it holds \"]\"): the "
              "setting is "
              "not saved.");
}

TEST_F(ProfileTest, DeletesKeysAndSections)
{
    Put("d.ini", "[A]\nx=1\ny=2\nX=3\n; about B\n[B]\nz=1\n[a]\nx=4\n[C]\nw=1\n");
    EXPECT_TRUE(DeleteProfileKey("d.ini", "a", "X"));
    EXPECT_EQ(Get("d.ini"), "[A]\ny=2\n; about B\n[B]\nz=1\n[a]\nx=4\n[C]\nw=1\n");
    EXPECT_EQ(GetProfileString("d.ini", "A", "x", "gone"), "gone");
    EXPECT_TRUE(DeleteProfileSection("d.ini", "A"));
    EXPECT_EQ(Get("d.ini"), "; about B\n[B]\nz=1\n[C]\nw=1\n");
    EXPECT_TRUE(DeleteProfileSection("d.ini", "C"));
    EXPECT_EQ(Get("d.ini"), "; about B\n[B]\nz=1\n");
    EXPECT_TRUE(DeleteProfileSection("d.ini", "Missing"));
    EXPECT_EQ(GetProfileSections("d.ini"), std::vector<std::string>{"B"});
}

// Every repeat goes, whatever its case; the lines between them keep their order.
TEST_F(ProfileTest, DeletesEveryRepeatOfAKeyOrASection)
{
    Put("r.ini", "[S]\nk=1\n; about T\n[T]\nk=1\nj=0\nK=5\n[s]\nK=2\nx=3\nk=4\n\n[ S ]\n;c\n");
    EXPECT_TRUE(DeleteProfileKey("r.ini", "t", "K"));
    EXPECT_EQ(Get("r.ini"), "[S]\nk=1\n; about T\n[T]\nj=0\n[s]\nK=2\nx=3\nk=4\n\n[ S ]\n;c\n");
    EXPECT_TRUE(DeleteProfileSection("r.ini", " s"));
    EXPECT_EQ(Get("r.ini"), "; about T\n[T]\nj=0\n\n");
}

TEST_F(ProfileTest, ChangesByOthersAreSeenAtOnce)
{
    Put("c.ini", "[S]\nk=1\n");
    EXPECT_EQ(GetProfileInt("c.ini", "S", "k", 0), 1);
    Put("c.ini", "[S]\nk=2\n");  // same size, same second
    EXPECT_EQ(GetProfileInt("c.ini", "S", "k", 0), 2);
    EXPECT_TRUE(WriteProfileInt("c.ini", "S", "j", 5));
    Put("c.ini", "[S]\nk=3\n");
    EXPECT_TRUE(WriteProfileInt("c.ini", "S", "j", 6));
    EXPECT_EQ(Get("c.ini"), "[S]\nk=3\nj=6\n");
}

TEST_F(ProfileTest, FilesAnywhereAndWithWindowsPaths)
{
    fs::create_directory(PathOf("sub"));
    std::string windowsStyle = "C:" + PathOf("sub/x.ini");
    std::replace(windowsStyle.begin(), windowsStyle.end(), '/', '\\');
    EXPECT_TRUE(WriteProfileString(windowsStyle, "S", "k", "v"));
    EXPECT_EQ(GetProfileString(PathOf("sub/x.ini"), "S", "k"), "v");
    EXPECT_FALSE(WriteProfileString(PathOf("nosuchdir/x.ini"), "S", "k", "v"));

    // Writing through a link changes the file it points at and keeps the link.
    fs::create_symlink(PathOf("sub/x.ini"), PathOf("link.ini"));
    EXPECT_TRUE(WriteProfileString("link.ini", "S", "k", "w"));
    EXPECT_TRUE(fs::is_symlink(PathOf("link.ini")));
    EXPECT_EQ(GetProfileString(PathOf("sub/x.ini"), "S", "k"), "w");
}

TEST_F(ProfileTest, ByteOrderMarkAndMissingFinalLineEndAreHandled)
{
    Put("b.ini", "\xEF\xBB\xBF[S]\r\nk=1\r\nlast=2");
    EXPECT_EQ(GetProfileInt("b.ini", "S", "k", 0), 1);
    EXPECT_EQ(GetProfileInt("b.ini", "S", "last", 0), 2);
    EXPECT_TRUE(WriteProfileInt("b.ini", "S", "k", 5));
    EXPECT_EQ(Get("b.ini"), "\xEF\xBB\xBF[S]\r\nk=5\r\nlast=2\r\n");
}

// A value is read back whole however long it is: nothing written is silently cut.
TEST_F(ProfileTest, ALongValueReadsBackWhole)
{
    std::string value(1 << 20, 'v');
    value.back() = 'z';
    ASSERT_TRUE(WriteProfileString("long.ini", "S", "big", value));
    ASSERT_TRUE(WriteProfileString("long.ini", "S", "after", "1"));
    EXPECT_EQ(GetProfileString("long.ini", "S", "big", ""), value);
    EXPECT_EQ(GetProfileInt("long.ini", "S", "after", 0), 1);
    EXPECT_EQ(GetProfileSectionValues("long.ini", "S").front().second, value);
}

// A write that cannot finish leaves the old file as it was and no temporary file.
TEST_F(ProfileTest, FailedWriteLeavesTheOldFileUntouched)
{
    const std::string good = "[S]\nk=1\n";
    Put("f.ini", good);
    {
        platform::testing::FileSizeLimit full(16);
        EXPECT_FALSE(WriteProfileString("f.ini", "S", "long", std::string(100, 'x')));
    }
    EXPECT_EQ(Get("f.ini"), good);
    EXPECT_EQ(platform::testing::FolderEntries(m_home), std::vector<std::string>{"f.ini"});

    if (::geteuid() != 0) {  // root reads every file
        ::chmod(PathOf("f.ini").c_str(), 0200);
        EXPECT_FALSE(WriteProfileString("f.ini", "S", "k", "2"));
        ::chmod(PathOf("f.ini").c_str(), 0644);
        EXPECT_EQ(Get("f.ini"), good);
    }
}

// Programs changing one settings file at the same moment each keep every value they
// wrote: a change reads the file only once another program's change is on disk.
TEST_F(ProfileTest, ProgramsWritingAtOnceLoseNothing)
{
    Put("shared.ini", "[Kept]\nold=1\n");
    constexpr int kWriters = 3, kKeys = 40;
    int start[2];
    ASSERT_EQ(::pipe(start), 0);
    std::vector<pid_t> writers;
    for (int w = 0; w < kWriters; ++w) {
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            ::close(start[1]);
            char go;
            bool ok = ::read(start[0], &go, 1) == 0;  // all start when the pipe closes
            for (int k = 0; k < kKeys; ++k)
                ok = WriteProfileInt("shared.ini", "Program" + std::to_string(w), "k" + std::to_string(k),
                                     k) &&
                     ok;
            ::_exit(ok ? 0 : 1);
        }
        writers.push_back(pid);
    }
    ::close(start[0]);
    ::close(start[1]);
    for (const pid_t pid : writers) {
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    EXPECT_EQ(GetProfileInt("shared.ini", "Kept", "old", 0), 1);
    for (int w = 0; w < kWriters; ++w)
        EXPECT_EQ(GetProfileKeys("shared.ini", "Program" + std::to_string(w)).size(), std::size_t(kKeys))
            << "program " << w;
    EXPECT_EQ(platform::testing::FolderEntries(m_home), std::vector<std::string>{"shared.ini"});
}

// A settings file Windows wrote as Unicode (UTF-16 with its byte order mark) reads in the
// programs' Windows-1252, and a change keeps it Unicode with every other line as it was,
// a character Windows-1252 has not included.
TEST_F(ProfileTest, AUnicodeFileReadsAndStaysUnicode)
{
    const auto utf16 = [](const std::u16string& text) {
        std::string out = "\xFF\xFE";
        for (const char16_t c : text) {
            out += static_cast<char>(c & 0xFF);
            out += static_cast<char>(c >> 8);
        }
        return out;
    };
    const std::u16string before =
        u"; \u03A9 \U0001F9F5\r\n[Units]\r\nLinear=inches\r\n[Patrona]\r\nName=Gr\u00F6\u00DFe\r\n";
    Put("u.ini", utf16(before));
    EXPECT_EQ(GetProfileString("u.ini", "Units", "Linear"), "inches");
    EXPECT_EQ(GetProfileString("u.ini", "Patrona", "Name"), "Gr\xF6\xDF"
                                                            "e");
    EXPECT_EQ(GetProfileSections("u.ini"), (std::vector<std::string>{"Units", "Patrona"}));
    ASSERT_TRUE(WriteProfileString("u.ini", "Patrona", "Owner", "J\xFCrgen"));
    ASSERT_TRUE(WriteProfileString("u.ini", "Units", "Linear", "cm"));
    EXPECT_EQ(Get("u.ini"),
              utf16(u"; \u03A9 \U0001F9F5\r\n[Units]\r\nLinear=cm\r\n[Patrona]\r\nName=Gr\u00F6\u00DFe\r\n"
                    u"Owner=J\u00FCrgen\r\n"));
}

// A settings file marked read-only stays as it is, however it is written to (its folder may
// be written, so a save's rename would replace it); the refusal is told once per file.
TEST_F(ProfileTest, AReadOnlyFileIsLeftAsItIsAndItsRefusalToldOnce)
{
    const std::string text = "; kept\n[S]\nk=1\n";
    Put(kVelmoraIni, text);
    Put("other.ini", text);
    ::chmod(PathOf(kVelmoraIni).c_str(), 0444);
    ::chmod(PathOf("other.ini").c_str(), 0444);
    std::vector<std::string> told;
    SetSettingsRefusedSink([&](const std::string& path, const std::string&) { told.push_back(path); });
    EXPECT_FALSE(WriteProfileString(kVelmoraIni, "S", "k", "2"));
    EXPECT_FALSE(WriteProfileInt(kVelmoraIni, "New", "n", 3));
    EXPECT_FALSE(DeleteProfileSection(kVelmoraIni, "S"));
    const unsigned char bytes[] = {1, 2};
    EXPECT_FALSE(WriteProfileStruct(kVelmoraIni, "S", "b", bytes, sizeof bytes));
    // What changes nothing needs no write and succeeds.
    EXPECT_TRUE(WriteProfileString(kVelmoraIni, "S", "k", "1"));
    EXPECT_FALSE(WriteProfileString("other.ini", "S", "k", "2"));
    SetSettingsRefusedSink({});
    EXPECT_EQ(Get(kVelmoraIni), text);
    EXPECT_EQ(Get("other.ini"), text);
    EXPECT_EQ(fs::status(PathOf(kVelmoraIni)).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    EXPECT_EQ(told, (std::vector<std::string>{PathOf(kVelmoraIni), PathOf("other.ini")}));
    EXPECT_NE(SettingsRefusedText(PathOf(kVelmoraIni)).find(PathOf(kVelmoraIni) + " is read-only"),
              std::string::npos);
    // Writable again, it is written.
    ::chmod(PathOf(kVelmoraIni).c_str(), 0644);
    EXPECT_TRUE(WriteProfileString(kVelmoraIni, "S", "k", "2"));
    EXPECT_EQ(GetProfileString(kVelmoraIni, "S", "k"), "2");
}

// A change that cannot be saved leaves the old file as it was, returns false and is told once
// per file, naming the file and why: read-only, its folder gone, the file-size limit (as a
// full disk), a folder of its name.
TEST_F(ProfileTest, AChangeNotSavedIsToldOncePerFileWithItsCause)
{
    const std::string text = "; kept\n[S]\nk=1\n";
    const auto folderOf = [&](const std::string& name) { return m_home + "/" + name; };
    const auto fileOf = [&](const std::string& name) { return folderOf(name) + "/s.ini"; };
    const auto notSaved = [&](const std::string& name, const std::string& why) {
        return SettingsNotSavedText(fileOf(name), why);
    };
    struct Case {
        std::string name;
        std::function<void(const std::string& path)> prepare;
        std::string told;
        bool sizeLimit = false;
    } cases[] = {
        {"readonly", [](const std::string& p) { ::chmod(p.c_str(), 0444); },
         SettingsRefusedText(fileOf("readonly"))},
        {"gone", [](const std::string& p) { fs::remove_all(fs::path(p).parent_path()); },
         notSaved("gone", "its folder " + folderOf("gone") + " does not exist")},
        {"full", [](const std::string&) {},
         notSaved("full", "the file would be larger than the file-size limit"), true},
        {"folder",
         [](const std::string& p) {
             fs::remove(p);
             fs::create_directory(p);
         },
         notSaved("folder", "it is a folder, not a file")},
    };
    std::vector<std::pair<std::string, std::string>> told;
    SetSettingsRefusedSink(
        [&](const std::string& path, const std::string& said) { told.emplace_back(path, said); });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string folder = folderOf(c.name), path = fileOf(c.name);
        fs::create_directory(folder);
        std::ofstream(path, std::ios::binary) << text;
        c.prepare(path);
        const bool kept = fs::exists(folder);
        const std::vector<std::string> entries =
            kept ? platform::testing::FolderEntries(folder) : std::vector<std::string>{};
        told.clear();
        {
            std::optional<platform::testing::FileSizeLimit> limit;
            if (c.sizeLimit)
                limit.emplace(4);  // less than any of the changed files
            EXPECT_FALSE(WriteProfileString(path, "S", "k", "2"));
            EXPECT_FALSE(WriteProfileInt(path, "New", "n", 3));
        }
        EXPECT_EQ(told, (std::vector<std::pair<std::string, std::string>>{{path, c.told}}));
        // The old file as it was, nothing left beside it, nothing made where there was nothing.
        ASSERT_EQ(fs::exists(folder), kept);
        if (kept) {
            EXPECT_EQ(platform::testing::FolderEntries(folder), entries);
        }
        if (fs::is_regular_file(path)) {
            std::ifstream in(path, std::ios::binary);
            EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), text);
            EXPECT_EQ(GetProfileString(path, "S", "k"), "1");
        }
    }
    SetSettingsRefusedSink({});
    EXPECT_EQ(SettingsRefusedText("/s/velmora.ini"),
              "The settings file /s/velmora.ini is read-only: the settings changed now are not saved.");
    EXPECT_EQ(
        SettingsNotSavedText("/s/velmora.ini", "the disk is full"),
        "The settings file /s/velmora.ini could not be written (the disk is full): the settings changed "
        "now are not saved.");
}

// A caller that tells in its own box what it could not save catches the failures of its
// thread: each file once, also one told before, none through the sink, and the file counts
// as told afterwards; nested, the innermost keeps them; another thread tells as before.
TEST_F(ProfileTest, AChangeNotSavedUnderACatchIsKeptForItsCallerAlone)
{
    for (const char* name : {"a.ini", "b.ini", "c.ini"}) {
        Put(name, "[S]\nk=1\n");
        ::chmod(PathOf(name).c_str(), 0444);
    }
    std::vector<std::string> told;
    SetSettingsRefusedSink([&](const std::string& path, const std::string&) { told.push_back(path); });
    EXPECT_FALSE(WriteProfileString("a.ini", "S", "k", "2"));
    const std::string gone = PathOf("gone") + "/d.ini";
    const std::string outer = CatchSettingsNotSaved([&] {
        EXPECT_EQ(CatchSettingsNotSaved([] { EXPECT_TRUE(WriteProfileString("w.ini", "S", "k", "2")); }), "");
        const std::string inner = CatchSettingsNotSaved([] {
            EXPECT_FALSE(WriteProfileString("b.ini", "S", "k", "2"));
            EXPECT_FALSE(DeleteProfileKey("b.ini", "S", "k"));
        });
        EXPECT_EQ(inner, SettingsRefusedText(PathOf("b.ini")));
        EXPECT_FALSE(WriteProfileString("a.ini", "S", "k", "3"));
        EXPECT_FALSE(WriteProfileString(gone, "S", "k", "3"));
        std::thread([] { EXPECT_FALSE(WriteProfileString("c.ini", "S", "k", "2")); }).join();
    });
    EXPECT_EQ(outer, SettingsRefusedText(PathOf("a.ini")) + "\n" +
                         SettingsNotSavedText(gone, "its folder " + PathOf("gone") + " does not exist"));
    EXPECT_FALSE(WriteProfileString("b.ini", "S", "k", "2"));
    EXPECT_EQ(CatchSettingsNotSaved([] { EXPECT_FALSE(WriteProfileString("b.ini", "S", "k", "3")); }),
              SettingsRefusedText(PathOf("b.ini")));
    SetSettingsRefusedSink({});
    EXPECT_EQ(told, (std::vector<std::string>{PathOf("a.ini"), PathOf("c.ini")}));
}

TEST_F(ProfileTest, RewriteKeepsFilePermissions)
{
    Put("p.ini", "[S]\nk=1\n");
    ::chmod(PathOf("p.ini").c_str(), 0600);
    EXPECT_TRUE(WriteProfileInt("p.ini", "S", "k", 2));
    EXPECT_EQ(fs::status(PathOf("p.ini")).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);
}

// Reads are kept between calls: whatever changes the file on disk, the next read sees it,
// the same length written within the same moment, written in place after the file had
// long stood unchanged, a file put in its place, a file removed.
TEST_F(ProfileTest, ReadsFollowEveryChangeOfTheFile)
{
    Put("c.ini", "[A]\nk=1\n");
    EXPECT_EQ(GetProfileString("c.ini", "A", "k"), "1");
    Put("c.ini", "[A]\nk=2\n");
    EXPECT_EQ(GetProfileString("c.ini", "A", "k"), "2");
    // Once the file has stood still a while its stamp alone says it is unchanged.
    std::this_thread::sleep_for(std::chrono::milliseconds(2200));
    EXPECT_EQ(GetProfileString("c.ini", "A", "k"), "2");
    Put("c.ini", "[A]\nk=3\n");
    EXPECT_EQ(GetProfileString("c.ini", "A", "k"), "3");
    Put("other.ini", "[A]\nk=4\n");
    fs::rename(PathOf("other.ini"), PathOf("c.ini"));
    EXPECT_EQ(GetProfileInt("c.ini", "A", "k", 0), 4);
    ASSERT_TRUE(WriteProfileString("c.ini", "A", "k", "5"));
    EXPECT_EQ(GetProfileString("c.ini", "A", "k"), "5");
    fs::remove(PathOf("c.ini"));
    EXPECT_EQ(GetProfileString("c.ini", "A", "k", "gone"), "gone");
    EXPECT_TRUE(GetProfileSections("c.ini").empty());
}

}  // namespace
