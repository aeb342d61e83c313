// Design files that do not read whole: what is no design file is refused with a message
// that names why, a damaged file is never read as less without a word, the fall-back read
// that recovered more is kept, and a design read from a damaged file is not saved over it
// unless the user chooses to.
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "import/designtags/DesignTags.h"
#include "patrona/designfile/DesignFile.h"
#include "patrona/designfile/DesignState.h"
#include "patrona/shell/FileCommands.h"
#include "patrona/testing/ProgramTest.h"
#include "patrona/testing/DesignDigest.h"
#include "platform/testing/Bytes.h"
#include "platform/text.h"
#include "resources/patrona_res/patrona_res.h"

namespace {

namespace fs = std::filesystem;
using platform::testing::F32;
using platform::testing::F64;
using platform::testing::TestEnv;
using platform::testing::U32;

class DamagedDesignTest : public ProgramTest {
protected:
    void SetUp() override
    {
        ProgramTest::SetUp();
        platform::SetAppResourceModule(LoadPatronaRes());
    }
    static int Pieces() { return Design().PieceArray->GetCount(1); }
    static void Write(const std::string& path, const std::string& bytes)
    {
        std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
    }
    // The text of the message boxes shown since the last call.
    std::vector<std::string> NewMessages()
    {
        std::vector<std::string> texts;
        const auto& boxes = platform::headless::MessageBoxes();
        for (size_t i = seen; i < boxes.size(); ++i)
            texts.push_back(boxes[i].text);
        seen = boxes.size();
        return texts;
    }
    static std::string Reason(int id) { return platform::ResText(id); }
    static std::string DamagedAt(long offset)
    {
        return platform::FillPlaceholder(platform::ResText(MsgFileDamagedAt), std::to_string(offset));
    }
    // The offset of the last top-level record of a tag in a file that reads.
    static long LastRecord(const std::string& path, int tag)
    {
        long at = -1;
        DesignRecordTrace() = [&](int t, long offset) {
            if (t == tag)
                at = offset;
        };
        EXPECT_EQ(OpenDesignFile(path), DesignReadOk);
        DesignRecordTrace() = nullptr;
        CloseHeldDesignFile();
        ClearDesign(1, 0, 0);
        return at;
    }

    // damaged.dsn: the sample with the tag of its last piece (at lastPiece) turned into an
    // end byte, where the second piece section declared a later end.
    std::string DamagedSample(long& lastPiece)
    {
        const std::string sample = SamplePath();
        lastPiece = LastRecord(sample, 4);
        std::string bytes = TestEnv::ReadFile(sample);
        bytes[static_cast<size_t>(lastPiece)] = 0;
        const std::string path = env.Path("damaged.dsn");
        Write(path, bytes);
        return path;
    }

    size_t seen = 0;
};

// Mutations of the sample (1 to 16 bytes changed, or the file cut short), read the plain
// way, from the first sections and through the program's Open: a plain read either fails
// or holds every size, piece, point, notch and internal element of the unchanged file; the
// Open is silent only when it read all that, and a design it read from a damaged file is
// marked so that Save asks first.
TEST_F(DamagedDesignTest, MutatedSamplesReadWholeOrSaySo)
{
    const std::string sample = SamplePath();
    const std::string original = TestEnv::ReadFile(sample);
    std::vector<std::string> whole[2];  // read the plain way and from the first sections
    for (int first : {0, 1}) {
        ClearDesign(1, 0, 0);
        UseFirstSections() = first;
        ASSERT_EQ(OpenDesignFile(sample), DesignReadOk);
        whole[first] = DesignShapeDigest();
    }
    CloseHeldDesignFile();
    ASSERT_EQ(Pieces(), 4);

    const std::string path = env.Path("mutated.dsn");
    std::mt19937 random(20261218);
    int failedReads = 0;
    int reads = 0;
    for (int i = 0; i < 300; ++i) {
        std::string bytes = original;
        std::string what;
        if (i % 6 == 5) {
            bytes.resize(random() % bytes.size());
            what = "cut to " + std::to_string(bytes.size());
        } else {
            const int n = 1 + static_cast<int>(random() % 16);
            for (int k = 0; k < n; ++k) {
                const size_t at = random() % bytes.size();
                bytes[at] = static_cast<char>(bytes[at] ^ (1 + random() % 255));
                what += " " + std::to_string(at);
            }
        }
        SCOPED_TRACE("mutation " + std::to_string(i) + ":" + what);
        Write(path, bytes);
        for (int first : {0, 1}) {
            ClearDesign(1, 0, 0);
            UseFirstSections() = first;
            const int r = OpenDesignFile(path);
            ++reads;
            if (r == DesignReadOk) {
                EXPECT_EQ(DesignShapeDigest(), whole[first]) << (first ? "first sections" : "plain read");
            } else {
                ++failedReads;
                EXPECT_EQ(r, DesignReadFailed);
                EXPECT_TRUE(LastDesignOpenProblem() == DesignOpenProblem::Damaged ||
                            (bytes.empty() && LastDesignOpenProblem() == DesignOpenProblem::Empty));
            }
        }
        UseFirstSections() = 0;
        NewMessages();
        OpenDesign(path, 0);
        if (NewMessages().empty()) {
            EXPECT_EQ(DesignShapeDigest(), whole[0]);
            EXPECT_EQ(DesignReadDamaged(), 0);
        } else {
            EXPECT_TRUE(DesignReadDamaged() || (Pieces() == 0 && DesignPath().empty()));
        }
    }
    CloseHeldDesignFile();
    EXPECT_GT(failedReads, reads / 4);  // the damage is found, not only walked past
}

// A zero-filled file opened as an empty design; a large one is refused at its first byte,
// never read through (a sparse file of 5 GB).
TEST_F(DamagedDesignTest, AZeroFilledFileIsRefused)
{
    const std::string path = env.Path("zeros.dsn");
    for (const off_t size : {off_t(1), off_t(4096), off_t(5) << 30}) {
        SCOPED_TRACE(size);
        std::remove(path.c_str());
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(ftruncate(fd, size), 0);
        ::close(fd);
        ClearDesign(1, 0, 0);
        EXPECT_EQ(OpenDesignFile(path), DesignReadFailed);
        EXPECT_EQ(LastDesignOpenProblem(), DesignOpenProblem::Damaged);
        EXPECT_EQ(LastDesignReadErrorPosition(), 0);
        CloseHeldDesignFile();
        NewMessages();
        OpenDesign(path, 0);
        EXPECT_EQ(NewMessages(), (std::vector<std::string>{path + "\n" + DamagedAt(0) + "\n" +
                                                           Reason(MsgNothingRecovered)}));
        EXPECT_TRUE(DesignPath().empty());  // nothing to be saved over the file
    }
    std::remove(path.c_str());
}

// A number that no design holds (not a number, infinite, or a double beyond any length)
// in a grid record put before the object ids, which come before the pieces: the open
// names the number and where it lies, and shows nothing of the file (a 4-byte NaN read as
// 0, and 8-byte numbers went unchecked into the view and the pieces).
TEST_F(DamagedDesignTest, ANumberNoDesignHoldsIsNamedAsTheDamage)
{
    Start(SamplePath());
    const std::string saved = env.Path("saved.dsn");
    ASSERT_EQ(SaveDesignFile(saved, SaveScopeDesign, 0, 0), 1);
    CloseHeldDesignFile();
    const long ids = LastRecord(saved, DesignTagObjectIds);
    ASSERT_GT(ids, 0);
    const std::string sound = TestEnv::ReadFile(saved);
    const auto text = [](const platform::testing::Bytes& b) { return std::string(b.begin(), b.end()); };
    const std::string grid(1, char(DesignTagDrawGrid));
    // The grid's reals as doubles from there on.
    const std::string doubles = char(DesignTagDoubles) + grid;
    const struct {
        std::string record;
        long at;  // where the number lies
        std::string reason;
    } cases[] = {
        {grid + text(U32(0x7FC00000u)) + text(F32(1)), ids + 1, Reason(MsgDamagedNotANumber)},
        {grid + text(U32(0xFF800000u)) + text(F32(1)), ids + 1, Reason(MsgDamagedInfinite)},
        {doubles + text(F64(std::nan(""))) + text(F64(1)), ids + 2, Reason(MsgDamagedNotANumber)},
        {doubles + text(F64(-1e300)) + text(F64(1)), ids + 2,
         platform::FillPlaceholder(Reason(MsgDamagedBeyondLimit), "-1e+300")},
    };
    const std::string path = env.Path("number.dsn");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reason);
        Write(path,
              sound.substr(0, static_cast<size_t>(ids)) + c.record + sound.substr(static_cast<size_t>(ids)));
        NewMessages();
        OpenDesign(path, 0);
        EXPECT_EQ(Pieces(), 0);
        EXPECT_EQ(NewMessages(), (std::vector<std::string>{path + "\n" + DamagedAt(c.at) + " " + c.reason +
                                                           "\n" + Reason(MsgNothingRecovered)}));
    }
}

// An end byte where the second piece section declared a later end (over the last piece's
// tag), and bytes after the end, are damage at their offset: the read of the pieces before
// is kept, but not as a whole design.
TEST_F(DamagedDesignTest, AnEndBeforeTheDeclaredEndIsDamage)
{
    long lastPiece = 0;
    const std::string path = DamagedSample(lastPiece);
    ASSERT_GT(lastPiece, 0);
    EXPECT_EQ(OpenDesignFile(path), DesignReadFailed);
    EXPECT_EQ(LastDesignOpenProblem(), DesignOpenProblem::Damaged);
    EXPECT_EQ(LastDesignReadErrorPosition(), lastPiece);
    EXPECT_EQ(Pieces(), 3);
    CloseHeldDesignFile();

    const std::string original = TestEnv::ReadFile(SamplePath());
    for (const std::string& tail : {std::string(1, '\x05'), std::string("\0\0", 2), std::string("more")}) {
        ClearDesign(1, 0, 0);
        Write(path, original.substr(0, original.size() - 1) + tail);
        EXPECT_EQ(OpenDesignFile(path), DesignReadFailed) << tail.size() << " bytes after the end";
        EXPECT_EQ(Pieces(), 4);
        CloseHeldDesignFile();
    }
}

// A piece record that holds another number of points than its point count (tag 8)
// declared lost points to damage, or took those of the next record.
TEST_F(DamagedDesignTest, APieceWithOtherPointsThanItsCountIsDamage)
{
    const std::string sample = SamplePath();
    const long lastPiece = LastRecord(sample, 4);
    std::string bytes = TestEnv::ReadFile(sample);
    const size_t count = bytes.find(std::string("\x08\x04\x00", 3), static_cast<size_t>(lastPiece));
    ASSERT_LT(count, static_cast<size_t>(lastPiece) + 40);  // the last piece has 4 points
    for (const char declared : {'\x03', '\x05'}) {
        bytes[count + 1] = declared;
        const std::string path = env.Path("count.dsn");
        Write(path, bytes);
        ClearDesign(1, 0, 0);
        EXPECT_EQ(OpenDesignFile(path), DesignReadFailed) << int(declared);
        EXPECT_EQ(Pieces(), 3);
        CloseHeldDesignFile();
    }
}

// A record of the first section that lost its piece index or size (here its version tag
// is damaged, and the bytes after it read as other records) is damage, not a piece of its
// own.
TEST_F(DamagedDesignTest, AFirstSectionRecordWithoutItsIndexIsDamage)
{
    const std::string sample = SamplePath();
    long firstPiece = -1;
    DesignRecordTrace() = [&](int t, long offset) {
        if (t == 4 && firstPiece < 0)
            firstPiece = offset;
    };
    UseFirstSections() = 1;
    ASSERT_EQ(OpenDesignFile(sample), DesignReadOk);
    DesignRecordTrace() = nullptr;
    CloseHeldDesignFile();
    ASSERT_EQ(Pieces(), 4);
    ASSERT_GT(firstPiece, 0);
    std::string bytes = TestEnv::ReadFile(sample);
    bytes[static_cast<size_t>(firstPiece) + 1] ^= 1;
    const std::string path = env.Path("unnamed.dsn");
    Write(path, bytes);
    ClearDesign(1, 0, 0);
    UseFirstSections() = 1;
    EXPECT_EQ(OpenDesignFile(path), DesignReadFailed);
    EXPECT_LT(Pieces(), 4);
    CloseHeldDesignFile();
}

// The first sections' piece order is checked from the pieces the document already holds:
// read into a design (a merge), the sample's records still count as in order.
TEST_F(DamagedDesignTest, FirstSectionsMergedIntoADesignAreInOrder)
{
    const std::string sample = SamplePath();
    ASSERT_EQ(OpenDesignFile(sample), DesignReadOk);
    CloseHeldDesignFile();
    FILE* file = std::fopen(sample.c_str(), "rb");
    ASSERT_NE(file, nullptr);
    UseFirstSections() = 1;
    EXPECT_EQ(ReadDesignStream(file), DesignReadOk);
    std::fclose(file);
    EXPECT_EQ(Pieces(), 8);
}

// What is no design file is refused at once, the reason named under the path, and the
// design that was open stays open. A pipe is never read: nothing would ever come.
TEST_F(DamagedDesignTest, APathThatIsNoDesignFileIsNamedAndKeepsTheOpenDesign)
{
    const std::string sample = SamplePath();
    const std::string folder = env.Path("folder.dsn");
    const std::string pipe = env.Path("pipe.dsn");
    const std::string empty = env.Path("empty.dsn");
    fs::create_directory(folder);
    ASSERT_EQ(mkfifo(pipe.c_str(), 0644), 0);
    Write(empty, "");
    struct Case {
        std::string path;
        DesignOpenProblem problem;
        int reason;
    };
    const Case cases[] = {
        {env.Path("missing.dsn"), DesignOpenProblem::Missing, MsgFileMissing},
        {env.Path("missing/under.dsn"), DesignOpenProblem::Missing, MsgFileMissing},
        {folder, DesignOpenProblem::Folder, MsgFileIsFolder},
        {pipe, DesignOpenProblem::NotRegular, MsgFileNotRegular},
        {empty, DesignOpenProblem::Empty, MsgFileEmpty},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        // In a process of its own, so that a read that waited on the pipe ends the case.
        const pid_t child = fork();
        if (child == 0) {
            alarm(20);
            const int r = OpenDesignFile(c.path);
            _exit(r == DesignReadFailed && LastDesignOpenProblem() == c.problem ? 0 : 1);
        }
        int status = 0;
        waitpid(child, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;

        OpenDesign(sample, 0);
        ASSERT_EQ(Pieces(), 4);
        NewMessages();
        OpenDesign(c.path, 0);
        EXPECT_EQ(NewMessages(), std::vector<std::string>{c.path + "\n" + Reason(c.reason)});
        EXPECT_EQ(Pieces(), 4);
        EXPECT_EQ(DesignPath(), sample);
    }
    CloseHeldDesignFile();
}

// A file without read permission is named as such. Root reads every file: there the
// case runs in a process of another user.
TEST_F(DamagedDesignTest, AFileThatCannotBeReadIsNamed)
{
    const std::string path = env.Path("locked.dsn");
    Write(path, TestEnv::ReadFile(SamplePath()));
    ASSERT_EQ(chmod(path.c_str(), 0), 0);
    const std::string expected = path + "\n" + Reason(MsgFileNoPermission);
    const pid_t child = fork();
    if (child == 0) {
        if (geteuid() == 0 && setuid(65534) != 0)
            _exit(2);
        const bool refused = OpenDesignFile(path) == DesignReadFailed &&
                             LastDesignOpenProblem() == DesignOpenProblem::NoPermission;
        OpenDesign(path, 0);
        const auto& boxes = platform::headless::MessageBoxes();
        _exit(refused && !boxes.empty() && boxes.back().text == expected ? 0 : 1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
}

// A design with a copy in a group (which the first sections, the older readers' copy,
// leave out), damaged after its last piece: the plain read recovers all five pieces, the
// first sections read to their end with four. The read that recovered more stays, and the
// message says what it holds; so for Open first sections on a file damaged there.
TEST_F(DamagedDesignTest, TheFallBackReadThatRecoveredMoreStays)
{
    Start(SamplePath());
    ClickCell(2, platform::MK_CONTROL);
    ASSERT_EQ(Pieces(), 5);
    const std::string path = env.Path("copies.dsn");
    ASSERT_EQ(SaveDesignFile(path, SaveScopeDesign, 0, 0), 1);
    CloseHeldDesignFile();
    UseFirstSections() = 1;
    ClearDesign(1, 0, 0);
    ASSERT_EQ(OpenDesignFile(path), DesignReadOk);
    ASSERT_EQ(Pieces(), 4);
    const long end = LastRecord(path, 0);
    std::string bytes = TestEnv::ReadFile(path);
    bytes[static_cast<size_t>(end)] = 17;  // a tag without an entry over the section's end byte
    Write(path, bytes);

    NewMessages();
    OpenDesign(path, 0);
    EXPECT_EQ(Pieces(), 5);
    EXPECT_EQ(NewMessages(),
              std::vector<std::string>{path + "\n" + DamagedAt(end + 1) + "\n" +
                                       platform::FillPlaceholder(Reason(MsgRecoveredUpToDamage), "5")});
    EXPECT_EQ(DesignReadDamaged(), 1);

    // Open first sections on a file damaged only there (the first piece's tag an end
    // byte inside the first section): the second sections read whole and stay.
    const std::string sample = SamplePath();
    long firstPiece = -1;
    DesignRecordTrace() = [&](int tag, long offset) {
        if (tag == 4 && firstPiece < 0)
            firstPiece = offset;
    };
    UseFirstSections() = 1;
    ASSERT_EQ(OpenDesignFile(sample), DesignReadOk);
    DesignRecordTrace() = nullptr;
    CloseHeldDesignFile();
    bytes = TestEnv::ReadFile(sample);
    bytes[static_cast<size_t>(firstPiece)] = 0;
    Write(path, bytes);
    NewMessages();
    UseFirstSections() = 1;
    OpenDesign(path, 0);
    EXPECT_EQ(Pieces(), 4);
    EXPECT_EQ(NewMessages(),
              std::vector<std::string>{path + "\n" + DamagedAt(firstPiece) + "\n" +
                                       platform::FillPlaceholder(Reason(MsgRecoveredSecondSections), "4")});
}

// The program started on a damaged design (the last piece's tag turned into an end byte),
// the design edited and saved: the file stays as it was unless the user chooses to
// overwrite it. The question's default is not to; No saves under another name.
TEST_F(DamagedDesignTest, SaveAsksBeforeItWritesOverADamagedFile)
{
    long lastPiece = 0;
    const std::string path = DamagedSample(lastPiece);
    const std::string bytes = TestEnv::ReadFile(path);

    Start(path);
    const std::vector<std::string> opened = NewMessages();
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].rfind(path + "\n" + DamagedAt(lastPiece) + "\n", 0), 0u) << opened[0];
    EXPECT_EQ(DesignReadDamaged(), 1);
    EXPECT_EQ(main->GetWindowText(), "Patrona - damaged.dsn");
    ASSERT_GT(GetGroupCount(), 0);
    ClickCell(0);  // the recovered design stays editable
    Design().DocumentModified = 1;

    const std::string question =
        platform::FillPlaceholder(platform::ResText(MsgSaveOverDamaged), "damaged.dsn");
    // The default answer, and Cancel: nothing is written.
    ASSERT_TRUE(main->UserCommand(8204));
    ASSERT_EQ(NewMessages(), std::vector<std::string>{question});
    EXPECT_NE(platform::headless::MessageBoxes().back().type & platform::MB_DEFBUTTON2, 0u);
    platform::headless::PushMessageBoxAnswer(platform::IDCANCEL);
    ASSERT_TRUE(main->UserCommand(8204));
    EXPECT_EQ(NewMessages(), std::vector<std::string>{question});
    EXPECT_EQ(TestEnv::ReadFile(path), bytes);
    EXPECT_EQ(Design().DocumentModified, 1);

    // No with another name: the design goes there, the damaged file stays.
    const std::string copy = env.Path("recovered.dsn");
    platform::headless::PushMessageBoxAnswer(platform::IDNO);
    AnswerFileDialog(copy);
    ASSERT_TRUE(main->UserCommand(8204));
    EXPECT_TRUE(fs::exists(copy));
    EXPECT_EQ(TestEnv::ReadFile(path), bytes);
    EXPECT_EQ(main->GetWindowText(), "Patrona - recovered.dsn");
    EXPECT_EQ(DesignReadDamaged(), 0);
    NewMessages();
    ASSERT_TRUE(main->UserCommand(8204));  // the new file is whole: no question
    EXPECT_TRUE(NewMessages().empty());
}

TEST_F(DamagedDesignTest, OverwritingADamagedFileIsTheUsersChoice)
{
    long lastPiece = 0;
    const std::string path = DamagedSample(lastPiece);
    const std::string bytes = TestEnv::ReadFile(path);
    Start(path);
    const int pieces = Pieces();
    NewMessages();
    platform::headless::PushMessageBoxAnswer(platform::IDYES);
    ASSERT_TRUE(main->UserCommand(8204));
    EXPECT_EQ(NewMessages().size(), 1u);
    EXPECT_NE(TestEnv::ReadFile(path), bytes);
    EXPECT_EQ(DesignReadDamaged(), 0);
    ClearDesign(1, 0, 0);
    EXPECT_EQ(OpenDesignFile(path), DesignReadOk);
    EXPECT_EQ(Pieces(), pieces);
}

}  // namespace
