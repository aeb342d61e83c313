#include "platform/fileio.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <stdexcept>

#include "platform/testing/Bytes.h"
#include "platform/testing/SaveFaults.h"
#include "platform/testing/TempFolder.h"
#include "platform/testing/TestEnv.h"

namespace fs = std::filesystem;
using namespace platform;
using platform::testing::FolderEntries;

namespace {

class AtomicFileTest : public ::testing::Test {
protected:
    std::string PathOf(const std::string& name) const { return m_folder.File(name); }
    void Put(const std::string& name, const std::string& text) const
    {
        std::ofstream(PathOf(name), std::ios::binary) << text;
    }
    std::string Get(const std::string& name) const
    {
        const auto bytes = platform::testing::ReadAll(PathOf(name));
        return std::string(bytes.begin(), bytes.end());
    }
    platform::testing::TempFolder m_folder{"velmora-fileio"};
};

// Every way a save can fail leaves the old file as it was and nothing beside it.
TEST_F(AtomicFileTest, FailedSaveLeavesTheOldFileAndNoTemporary)
{
    struct Case {
        const char* name;
        std::function<bool(const std::string& target)> save;
    } cases[] = {
        {"write error",
         [](const std::string& target) {
             platform::testing::FileSizeLimit full(16);
             return WriteFileAtomically(target, std::string(100, 'x'));
         }},
        {"stream write error",
         [](const std::string& target) {
             platform::testing::FileSizeLimit full(16);
             AtomicFile file(target);
             std::fputs(std::string(100, 'x').c_str(), file.Stream());
             return file.Commit();
         }},
        {"exception",
         [](const std::string& target) {
             try {
                 AtomicFile file(target);
                 file.Write("half");
                 throw std::runtime_error("stop");
             } catch (const std::runtime_error&) {}
             return false;
         }},
        {"never committed",
         [](const std::string& target) {
             AtomicFile file(target);
             return file.Write("half") && false;
         }},
        {"discarded",
         [](const std::string& target) {
             AtomicFile file(target);
             file.Write("half");
             file.Discard();
             return file.Commit();
         }},
    };
    for (const Case& c : cases) {
        Put("t.dat", "old");
        EXPECT_FALSE(c.save(PathOf("t.dat"))) << c.name;
        EXPECT_EQ(Get("t.dat"), "old") << c.name;
        EXPECT_EQ(FolderEntries(m_folder.Path()), std::vector<std::string>{"t.dat"}) << c.name;
    }
}

// The rename itself refused: the target turned into a folder while the save ran.
TEST_F(AtomicFileTest, RefusedRenameRemovesTheTemporary)
{
    AtomicFile file(PathOf("t.dat"));
    ASSERT_TRUE(file.IsOpen());
    EXPECT_TRUE(file.Write("new"));
    fs::create_directory(PathOf("t.dat"));
    EXPECT_FALSE(file.Commit());
    EXPECT_EQ(FolderEntries(m_folder.Path()), std::vector<std::string>{"t.dat"});
    EXPECT_TRUE(fs::is_directory(PathOf("t.dat")));
    // A folder as the target is refused before anything is written.
    EXPECT_FALSE(WriteFileAtomically(PathOf("t.dat"), "new"));
    EXPECT_EQ(FolderEntries(m_folder.Path()), std::vector<std::string>{"t.dat"});
}

TEST_F(AtomicFileTest, CommitReplacesTheTargetKeepingItsPermissionsAndLink)
{
    Put("t.dat", "old");
    ::chmod(PathOf("t.dat").c_str(), 0640);
    fs::create_symlink(PathOf("t.dat"), PathOf("link"));
    AtomicFile file(PathOf("link"));
    EXPECT_EQ(file.Target(), PathOf("t.dat"));
    ASSERT_NE(file.Stream(), nullptr);
    std::fputs("new", file.Stream());
    EXPECT_TRUE(file.Commit());
    EXPECT_EQ(Get("t.dat"), "new");
    EXPECT_TRUE(fs::is_symlink(PathOf("link")));
    EXPECT_EQ(fs::status(PathOf("t.dat")).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    EXPECT_EQ(FolderEntries(m_folder.Path()), (std::vector<std::string>{"link", "t.dat"}));

    // A new file takes the usual permissions: 0666 less the umask.
    const mode_t mask = ::umask(027);
    EXPECT_TRUE(WriteFileAtomically(PathOf("fresh.dat"), "x"));
    ::umask(mask);
    EXPECT_EQ(fs::status(PathOf("fresh.dat")).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}

// What a writer killed mid-save leaves goes with the next save of the same file,
// also for a name too long to take the temporary file's additions whole.
TEST_F(AtomicFileTest, NextSaveRemovesTheTemporaryOfAKilledWriter)
{
    for (const std::string& name : {std::string("t.dat"), std::string(250, 'n')}) {
        const std::string target = PathOf(name);
        Put(name, "old");
        platform::testing::SaveInChild writer(target);
        const std::string temp = writer.TempPath();
        ASSERT_FALSE(temp.empty());
        ASSERT_TRUE(writer.Kill());
        EXPECT_TRUE(fs::exists(temp));
        EXPECT_EQ(Get(name), "old");

        EXPECT_TRUE(WriteFileAtomically(target, "new"));
        EXPECT_FALSE(fs::exists(temp));
        EXPECT_EQ(Get(name), "new");
        EXPECT_EQ(FolderEntries(m_folder.Path()), std::vector<std::string>{name});
        fs::remove(target);
    }
}

// A temporary file whose lock another save holds, in another process or through
// another open file of this one, is that save's own: it stays.
TEST_F(AtomicFileTest, TemporaryOfALiveSaveIsLeftAlone)
{
    const std::string target = PathOf("t.dat");
    platform::testing::SaveInChild other(target);
    ASSERT_FALSE(other.TempPath().empty());
    AtomicFile mine(target);
    ASSERT_TRUE(mine.Write("mine"));

    EXPECT_TRUE(WriteFileAtomically(target, "third"));
    EXPECT_TRUE(fs::exists(other.TempPath()));
    EXPECT_TRUE(fs::exists(mine.TempPath()));
    EXPECT_EQ(platform::testing::ReadAll(other.TempPath()).size(), std::string("partial").size());
    EXPECT_TRUE(mine.Commit());
    EXPECT_EQ(Get("t.dat"), "mine");

    ASSERT_TRUE(other.Kill());
    EXPECT_TRUE(WriteFileAtomically(target, "last"));
    EXPECT_EQ(FolderEntries(m_folder.Path()), std::vector<std::string>{"t.dat"});
}

// Only unlocked regular files of the target's exact pattern are taken for stale.
TEST_F(AtomicFileTest, CleaningRemovesOnlyFilesOfTheTargetsPattern)
{
    const std::vector<std::string> others = {".t.dat.save-abc12", ".t.dat.save-abc1234", ".t.dat.save-ab-c12",
                                             "t.dat.save-abcdef", ".t.dat.save-abcdef~", ".u.dat.save-abcdef",
                                             "t.dat.Ab12Cd",      ".t.data.save-abcdef", ".T.DAT.save-abcdef",
                                             ".t.dat.save-linkss"};
    for (const std::string& name : others)
        if (name != ".t.dat.save-linkss")
            Put(name, "keep");
    fs::create_symlink(PathOf("t.dat.Ab12Cd"), PathOf(".t.dat.save-linkss"));
    fs::create_directory(PathOf(".t.dat.save-folder"));
    Put(".t.dat.save-Ab12Cd", "stale");

    EXPECT_TRUE(WriteFileAtomically(PathOf("t.dat"), "new"));
    std::vector<std::string> expected = others;
    expected.push_back(".t.dat.save-folder");
    expected.push_back("t.dat");
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(FolderEntries(m_folder.Path()), expected);
}

}  // namespace

namespace {

TEST(FileLockTest, OneHolderAtATimeAndNoneWhereNoLockFileCanBeMade)
{
    platform::testing::TempFolder folder{"velmora-filelock"};
    const std::string target = folder.File("shared.ini");
    {
        const FileLock first(target);
        ASSERT_TRUE(first.Held());
        // Another holder (another open file, as another program has) cannot have it now.
        const int other = ::open((target + ".lock").c_str(), O_RDWR);
        ASSERT_GE(other, 0);
        EXPECT_NE(::flock(other, LOCK_EX | LOCK_NB), 0);
        ::close(other);
    }
    // Released with its holder; the lock file stays.
    const FileLock second(target);
    EXPECT_TRUE(second.Held());
    EXPECT_TRUE(fs::exists(target + ".lock"));
    const FileLock nowhere(folder.File("missing/shared.ini"));
    EXPECT_FALSE(nowhere.Held());
}

// A job's temporary file: empty, in a folder of the user's alone, a name of its own at each
// making; the folder goes with what the job put there.
TEST(PrivateTempFileTest, AnEmptyFileInAFolderOfItsOwnThatGoesWithIt)
{
    platform::testing::TempFolder tmp("velmora-private-temp");
    platform::testing::ScopedEnvVar tmpdir("TMPDIR", tmp.Path().string());
    std::string folder;
    {
        PrivateTempFile a("DSN", ".dsn"), b("DSN", ".dsn");
        ASSERT_TRUE(a.IsOpen());
        ASSERT_TRUE(b.IsOpen());
        EXPECT_NE(a.Path(), b.Path());
        EXPECT_NE(a.Folder(), b.Folder());
        EXPECT_EQ(fs::path(a.Path()).parent_path(), fs::path(a.Folder()));
        EXPECT_EQ(fs::path(a.Folder()).parent_path(), tmp.Path());
        EXPECT_EQ(fs::path(a.Path()).extension(), ".dsn");
        EXPECT_EQ(fs::file_size(a.Path()), 0u);
        EXPECT_EQ(fs::status(a.Folder()).permissions() & fs::perms::all, fs::perms::owner_all);
        std::ofstream(a.Path() + ".part") << "x";
        folder = a.Folder();
        b.Remove();
        EXPECT_FALSE(b.IsOpen());
    }
    EXPECT_FALSE(fs::exists(folder));
    EXPECT_TRUE(fs::is_empty(tmp.Path()));
    // A temporary folder that cannot take it: no file, and nothing to remove.
    platform::testing::ScopedEnvVar missing("TMPDIR", (tmp.Path() / "missing").string());
    EXPECT_FALSE(PrivateTempFile("DSN").IsOpen());
}

}  // namespace

namespace {

// What is no regular file is refused at once with its reason, a pipe without a writer too
// (opening it for reading would wait for one for ever).
TEST(ReadWholeFileTest, RefusesWhatIsNoRegularFileWithoutWaiting)
{
    const platform::testing::TempFolder folder("velmora-read-whole");
    const std::string pipe = folder.File("pipe"), file = folder.File("file.txt");
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    std::ofstream(file, std::ios::binary) << "twelve bytes";
    const struct Case {
        std::string path;
        std::size_t maxBytes;
        ReadProblem problem;
    } cases[] = {
        {pipe, 1 << 20, ReadProblem::NotRegular},
        {folder.Path().string(), 1 << 20, ReadProblem::Folder},
        {folder.File("missing"), 1 << 20, ReadProblem::Missing},
        {file, 11, ReadProblem::TooLarge},
        {file, 12, ReadProblem::None},
    };
    for (const Case& c : cases) {
        ReadProblem problem = ReadProblem::Unreadable;
        const std::optional<std::string> data = ReadWholeFile(c.path, c.maxBytes, problem);
        EXPECT_EQ(problem, c.problem) << c.path;
        EXPECT_EQ(data.has_value(), c.problem == ReadProblem::None) << c.path;
        bool missing = false;
        EXPECT_EQ(ReadWholeFile(c.path, c.maxBytes, &missing).has_value(), data.has_value());
        EXPECT_EQ(missing, c.problem == ReadProblem::Missing);
    }
    EXPECT_EQ(ReadWholeFile(file, 12, nullptr).value_or(""), "twelve bytes");
}

}  // namespace

namespace {

// What stands at a path is told before a save starts, and a failed write's errno in words.
TEST(WriteProblemTest, NamesWhatStandsInTheWayAndWhyAWriteFailed)
{
    platform::testing::TestEnv env;
    fs::create_directory(env.Path("folder"));
    ASSERT_EQ(::mkfifo(env.Path("pipe").c_str(), 0600), 0);
    EXPECT_EQ(WriteProblem(env.Path("new.txt")), "");
    EXPECT_EQ(WriteProblem(env.Path("none/new.txt")), "its folder " + env.Path("none") + " does not exist");
    EXPECT_EQ(WriteProblem(env.Path("folder")), "it is a folder, not a file");
    EXPECT_EQ(WriteProblem(env.Path("pipe")), "it is not a regular file (a pipe, socket or device)");
    const struct {
        int error;
        const char* text;
    } errors[] = {{ENOSPC, "the disk is full"},
                  {EDQUOT, "the disk is full"},
                  {EFBIG, "the file would be larger than the file-size limit"},
                  {EROFS, "the file or its folder is read-only"},
                  {EACCES, "the file or its folder is read-only"},
                  {ENOENT, "its folder does not exist"}};
    for (const auto& e : errors)
        EXPECT_EQ(WriteErrorText(e.error), e.text) << e.error;
}

}  // namespace
