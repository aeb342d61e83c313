// The marker program started without a person on a file it cannot open, or on a batch: it
// never waits, and its exit status and message say what went wrong.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/process.h"
#include "platform/testing/SaveFaults.h"
#include "platform/testing/SourceTree.h"
#include "platform/testing/TestEnv.h"

namespace fs = std::filesystem;

namespace {

std::string Text(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void Write(const std::string& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

class UnreadableStartUpFileTest : public ::testing::Test {
protected:
    platform::testing::TestEnv env;

    // The program off-screen on the arguments, its messages into a file; the exit status.
    // fileSize, when not 0, is the most any file of the program may grow to (a full disk).
    int Run(const std::vector<std::string>& arguments, long fileSize = 0)
    {
        std::string command = "cd '" + env.Home() + "' && QT_QPA_PLATFORM=offscreen ";
        if (fileSize > 0)
            command += "prlimit --fsize=" + std::to_string(fileSize) + " ";
        command += "'" LAYMOR_PROGRAM "'";
        for (const std::string& a : arguments)
            command += " '" + a + "'";
        command += " > out.txt 2>&1";
        return platform::RunAndWait({"sh", "-c", command});
    }
    std::string Output() { return Text(env.Path("out.txt")); }
};

TEST_F(UnreadableStartUpFileTest, AFileThatIsNoMarkerIsRefusedAtOnceWithItsReason)
{
    fs::create_directory(env.Path("folder.dsp"));
    Write(env.Path("empty.dsp"), "");
    ASSERT_EQ(::mkfifo(env.Path("pipe.dsp").c_str(), 0600), 0);
    ASSERT_EQ(::mkfifo(env.Path("pipe.btf").c_str(), 0600), 0);
    const std::string sound =
        Text(platform::testing::SourceFolder("laymor/shell/tests/data/garments.dsp").string());
    ASSERT_FALSE(sound.empty());
    Write(env.Path("cut.dsp"), sound.substr(0, sound.size() / 2));
    const struct {
        const char* file;
        const char* reason;
    } cases[] = {
        {"missing.dsp", "could not be opened: the file does not exist"},
        {"folder.dsp", "could not be opened: it is a folder, not a marker file"},
        {"pipe.dsp", "could not be opened: it is not a regular file"},
        {"empty.dsp", "could not be opened: the file is empty"},
        {"cut.dsp", "could not be opened: damaged at offset"},
        {"missing.btf", "Batch file missing.btf could not be opened: the file does not exist"},
        {"pipe.btf", "Batch file pipe.btf could not be opened: it is not a regular file"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Run({"--screenshot", "o.png", c.file}), 2) << c.file;
        EXPECT_NE(Output().find(c.reason), std::string::npos) << c.file << ": " << Output();
        EXPECT_FALSE(fs::exists(env.Path("o.png"))) << c.file;
    }
    // Without a picture asked for, a batch that cannot start ends the run too.
    EXPECT_EQ(Run({"missing.btf"}), 2);
}

TEST_F(UnreadableStartUpFileTest, ABatchRunsToItsEndAndItsStatusSaysWhetherEveryStatementDidIts)
{
    fs::copy_file(platform::testing::SourceFolder("samples/designs/sample.dsn"), env.Path("sample.dsn"));
    const std::string design = Text(env.Path("sample.dsn"));
    Write(env.Path("cut.dsn"), design.substr(0, design.size() / 3));
    const std::string head = "job\n@NEW /NAME=seed\n@UNIT CM\n@MARKER /LENGTH=200 /HEIGHT=150\n";
    const struct {
        const char* name;
        std::string statements;
        int status;
        const char* message;  // in Batch.msg
    } cases[] = {
        {"quick.btf",
         "@DESIGN /FILE=sample.dsn /SIZE=M /QUANTITY=2\n@NEST /ALGORITHM=QUICK /TIME=1\n@SAVE "
         "/FILE=out.dsp\n",
         0, "@SAVE /FILE=out.dsp \n--- Batch operation is performed \n--- End of BATCH-stream"},
        {"compact.btf",
         "@DESIGN /FILE=sample.dsn /SIZE=M /QUANTITY=2\n@NEST /ALGORITHM=COMPACT\n@SAVE /FILE=out.dsp\n", 0,
         "@SAVE /FILE=out.dsp \n--- Batch operation is performed \n--- End of BATCH-stream"},
        {"cut.btf", "@DESIGN /FILE=cut.dsn\n@SAVE /FILE=out.dsp\n", 1,
         "### The file could not be read: cut.dsn: damaged at offset"},
        {"open.btf", "@OPEN /FILE=cut.dsn\n@SAVE /FILE=out.dsp\n", 1, "damaged at offset"},
        {"missing.btf", "@OPEN /FILE=missing.dsp\n@SAVE /FILE=out.dsp\n", 1,
         "### The file could not be read: missing.dsp: the file does not exist"},
    };
    for (const auto& c : cases) {
        fs::remove(env.Path("out.dsp"));
        fs::remove(env.Path("Batch.msg"));
        Write(env.Path(c.name), head + c.statements);
        EXPECT_EQ(Run({c.name}), c.status) << c.name << ": " << Output();
        EXPECT_NE(Text(env.Path("Batch.msg")).find(c.message), std::string::npos)
            << c.name << ": " << Text(env.Path("Batch.msg"));
        EXPECT_EQ(fs::exists(env.Path("out.dsp")), c.status == 0) << c.name;
    }
}

// A picture of the window that cannot be written says which and why, leaves the picture
// there as it was and no cut-off one: a full disk (the last of the picture refused), a
// folder that is not there.
TEST_F(UnreadableStartUpFileTest, AScreenshotThatCannotBeWrittenSaysWhyAndKeepsTheOldPicture)
{
    fs::create_directory(env.Path("pics"));
    ASSERT_EQ(Run({"--screenshot", "pics/o.png"}), 0) << Output();
    const long size = long(fs::file_size(env.Path("pics/o.png")));
    ASSERT_GT(size, 1000);
    const struct {
        const char* what;
        const char* picture;
        long fileSize;
        const char* why;
    } cases[] = {
        {"a full disk", "pics/o.png", size - 100, "the file would be larger than the file-size limit"},
        {"a folder that is not there", "gone/o.png", 0, "its folder gone does not exist"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Write(env.Path("pics/o.png"), "the old picture");
        EXPECT_EQ(Run({"--screenshot", c.picture}, c.fileSize), 1);
        EXPECT_NE(Output().find(std::string("the picture ") + c.picture + " could not be written: " + c.why),
                  std::string::npos)
            << Output();
        EXPECT_EQ(Text(env.Path("pics/o.png")), "the old picture");
        EXPECT_EQ(platform::testing::FolderEntries(env.Path("pics")), std::vector<std::string>{"o.png"});
        EXPECT_FALSE(fs::exists(env.Path("gone")));
    }
}

}  // namespace
