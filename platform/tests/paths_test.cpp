/*
 * Checks the path functions against real environment variables, real folders and tables of Windows
 * and Unix path spellings. Tests on the fixture work in a temporary folder of their own and point
 * the variables into it, so each answer can be compared with a path built from that folder. The
 * mapping, splitting and joining tests need no files and run one table each through a loop. A
 * further test checks the test environment itself, by comparing the variables before and after its
 * lifetime.
 */
#include "platform/paths.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "platform/testing/TestEnv.h"

namespace fs = std::filesystem;
using namespace platform;

namespace {

// The test environment puts back the variables a test changes (VELMORA_HOME,
// XDG_CONFIG_HOME, HOME, TMPDIR) afterwards.
class PathsTest : public ::testing::Test {
protected:
    // Must stay declared before m_root: members are initialised in order of declaration, and
    // m_root asks this one for its folder.
    platform::testing::TestEnv m_env{"velmora-paths"};
    std::string m_root = m_env.Home();
};

TEST_F(PathsTest, WindowsDirectoryFollowsTheEnvironmentAndIsCreated)
{
    // Rows run down the order of precedence: VELMORA_HOME as it stands, then XDG_CONFIG_HOME plus
    // "velmora", then HOME plus ".config/velmora". An empty variable has to count as unset, which
    // the rows with "" check.
    struct Case {
        const char* velmoraHome;  // relative to m_root, or null for unset
        const char* xdg;
        const char* home;
        const char* expected;
    } cases[] = {
        {"vh", "xdg", "home", "vh"},
        {nullptr, "xdg", "home", "xdg/velmora"},
        {"", "xdg", "home", "xdg/velmora"},
        {nullptr, nullptr, "home", "home/.config/velmora"},
        {nullptr, "", "home", "home/.config/velmora"},
    };
    // Keeps three states apart: null removes the variable, "" sets it to nothing, and other text
    // becomes a path under m_root.
    auto set = [&](const char* name, const char* rel) {
        if (!rel)
            ::unsetenv(name);
        else if (!*rel)
            ::setenv(name, "", 1);
        else
            ::setenv(name, (m_root + "/" + rel).c_str(), 1);
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        set("VELMORA_HOME", c.velmoraHome);
        set("XDG_CONFIG_HOME", c.xdg);
        set("HOME", c.home);
        const std::string expected = m_root + "/" + c.expected;
        // The folder must be absent first, or the is_directory check below would not prove that
        // WindowsDirectory made it.
        EXPECT_FALSE(fs::exists(expected));
        EXPECT_EQ(WindowsDirectory(), expected);
        EXPECT_TRUE(fs::is_directory(expected));
        EXPECT_EQ(SettingsFilePath("velmora.ini"), expected + "/velmora.ini");
        // The next row may expect the same folder, as the two "xdg/velmora" rows do, and needs it
        // gone.
        fs::remove_all(expected);
    }
}

TEST_F(PathsTest, SettingsFilePathMapsNamesWithAFolder)
{
    ::setenv("VELMORA_HOME", m_root.c_str(), 1);
    // Only a bare file name lands in the settings folder; the names below carry a folder and
    // bypass VELMORA_HOME, even the relative "sub/x.ini".
    EXPECT_EQ(SettingsFilePath("gaugen.ini"), m_root + "/gaugen.ini");
    EXPECT_EQ(SettingsFilePath("C:\\DATA\\style.ini"), "/DATA/style.ini");
    EXPECT_EQ(SettingsFilePath("sub/x.ini"), "sub/x.ini");
    EXPECT_EQ(SettingsFilePath(m_root + "/other.ini"), m_root + "/other.ini");
}

TEST_F(PathsTest, TempAndProgramDirectory)
{
    ::setenv("TMPDIR", (m_root + "/t/").c_str(), 1);
    // The closing slash of TMPDIR is dropped, so callers can append "/name" without doubling it.
    EXPECT_EQ(TempDirectory(), m_root + "/t");
    ::unsetenv("TMPDIR");
    EXPECT_EQ(TempDirectory(), "/tmp");

    // On Linux this link names the running program, which gives an answer independent of
    // ProgramDirectory.
    const std::string exe = fs::read_symlink("/proc/self/exe").string();
    EXPECT_EQ(ProgramDirectory(), fs::path(exe).parent_path().string());
    EXPECT_TRUE(fs::is_directory(ProgramDirectory()));
}

// Code that finds its files through HOME, XDG_CONFIG_HOME or TMPDIR writes into the test's
// own folder too; afterwards the variables are as they were and the folder is gone.
TEST(TestEnvironment, PointsTheHomesAndTheTemporaryFolderIntoItsFolder)
{
    const char* names[] = {"VELMORA_HOME", "HOME", "XDG_CONFIG_HOME", "TMPDIR"};
    // Copies the texts, since a pointer from getenv may not outlive a later setenv. An unset
    // variable becomes nullopt and so differs from an empty one.
    auto values = [&] {
        std::vector<std::optional<std::string>> v;
        for (const char* name : names)
            v.push_back(std::getenv(name) ? std::optional<std::string>(std::getenv(name)) : std::nullopt);
        return v;
    };
    const auto before = values();
    std::string folder;
    {
        // The inner block ends the environment's life before the final checks; its locals go in
        // reverse order, so this one goes last.
        platform::testing::TestEnv env;
        folder = env.Home();
        // While VELMORA_HOME is set it decides the answer alone; unsetting it lets the other
        // variables show where they point.
        const platform::testing::ScopedEnvVar noVelmoraHome("VELMORA_HOME", nullptr);
        EXPECT_EQ(WindowsDirectory(), folder + "/.config/velmora");
        EXPECT_EQ(TempDirectory(), folder);
        const platform::testing::TempFolder inner("inner");
        EXPECT_EQ(inner.Path().parent_path().string(), folder);
        const char* home = std::getenv("HOME");
        EXPECT_EQ(home ? std::string(home) : "", folder);
    }
    EXPECT_EQ(values(), before);
    EXPECT_FALSE(fs::exists(folder));
}

TEST(PathsMap, MapPathTable)
{
    // "D:rel\\x.dsn" loses just its drive and stays relative, giving "rel/x.dsn".
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {
        {"C:\\DATA\\STYLE.DSN", "/DATA/STYLE.DSN"},
        {"c:/data/x.dsn", "/data/x.dsn"},
        {"D:rel\\x.dsn", "rel/x.dsn"},
        {"..\\x.dsn", "../x.dsn"},
        {"/home/a/x.dsn", "/home/a/x.dsn"},
        {"x.dsn", "x.dsn"},
        {"1:\\x", "1:/x"},  // not a drive letter
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MapPath(c.in), c.out) << c.in;
}

TEST(PathsSplit, SplitPathTableAndRoundTrip)
{
    // The directory keeps its last separator and the extension its point, so the four parts joined
    // give the path back. The last point of the file name splits it: "x.tar.gz" gives "x.tar" and
    // ".gz", while the point in "dir.d/file" is not considered.
    struct Case {
        const char* path;
        const char *drive, *dir, *fname, *ext;
    } cases[] = {
        {"C:\\DATA\\STYLE.DSN", "C:", "\\DATA\\", "STYLE", ".DSN"},
        {"/home/a/x.tar.gz", "", "/home/a/", "x.tar", ".gz"},
        {"dir.d/file", "", "dir.d/", "file", ""},
        {"a\\b/c.", "", "a\\b/", "c", "."},
        {"C:file.txt", "C:", "", "file", ".txt"},
        {".bashrc", "", "", "", ".bashrc"},
        {"noext", "", "", "noext", ""},
        {"C:\\", "C:", "\\", "", ""},
        {"", "", "", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        PathParts p = SplitPath(c.path);
        EXPECT_EQ(p.drive, c.drive);
        EXPECT_EQ(p.dir, c.dir);
        EXPECT_EQ(p.fname, c.fname);
        EXPECT_EQ(p.ext, c.ext);
        EXPECT_EQ(MakePath(p), c.path);
    }
}

TEST(PathsSplit, MakePathAddsMissingSeparatorAndPoint)
{
    // The added separator follows the directory's own: "/tmp/a" gets a slash, "\\DATA" a
    // backslash, and "rel", which has neither, a backslash. An empty directory gets none, so
    // "x.txt" stays a bare name.
    struct Case {
        PathParts parts;
        const char* out;
    } cases[] = {
        {{"C:", "\\DATA", "STYLE", "DSN"}, "C:\\DATA\\STYLE.DSN"},
        {{"C", "\\DATA\\", "STYLE", ".DSN"}, "C:\\DATA\\STYLE.DSN"},
        {{"", "/tmp/a", "x", "png"}, "/tmp/a/x.png"},
        {{"", "rel", "x", ""}, "rel\\x"},
        {{"", "", "x", "txt"}, "x.txt"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MakePath(c.parts), c.out);
}

TEST_F(PathsTest, FileExistsAndWritable)
{
    const std::string file = m_root + "/f.txt";
    // The unnamed stream closes at the end of this statement, so the file is complete before it is
    // checked.
    std::ofstream(file) << "x";
    EXPECT_TRUE(FileExists(file));
    EXPECT_TRUE(FileExists(m_root));
    EXPECT_FALSE(FileExists(m_root + "/missing"));
    EXPECT_TRUE(FileWritable(file));
    // A missing file is not writable, even in a folder where it could be created.
    EXPECT_FALSE(FileWritable(m_root + "/missing"));
    // Marked read-only: not writable, for root too.
    ::chmod(file.c_str(), 0444);
    EXPECT_FALSE(FileWritable(file));
    ::chmod(file.c_str(), 0644);
    EXPECT_TRUE(FileWritable(file));
}

}  // namespace
