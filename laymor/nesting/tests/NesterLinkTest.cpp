// The outside nester link: the control record's bytes, the work file, the copy of an
// intermediate result, a record left by a process that still runs, and whole runs against
// a fake nester (a script that answers through the record under the same locks).
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "laymor/nesting/NesterLink.h"
#include "laymor/testing/MarkerTest.h"
#include "platform/process.h"
#include "platform/profile.h"
#include "platform/resources.h"
#include "resources/laymor_res/laymor_res.h"
#include "platform/testing/Oracle.h"

namespace {

namespace fs = std::filesystem;
using laymor::NesterControlRecord;

std::string ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The fake nester: it answers with the ReturnValue its folder's "answer" file names, after
// a working record; "stop" waits for the stop command and answers 19.
constexpr const char* kFakeNester = R"(#!/usr/bin/python3
import fcntl, os, struct, sys, time
work, ctrl = sys.argv[1], sys.argv[2]
folder = os.path.dirname(os.path.abspath(sys.argv[0]))
answer = open(os.path.join(folder, 'answer')).read().strip()
open(os.path.join(folder, 'seen-work'), 'w').write(open(work, newline='').read())
def record(f):
    f.seek(0); return bytearray(f.read(788))
def write(ret, progress, inter=b''):
    with open(ctrl, 'r+b') as f:
        fcntl.lockf(f, fcntl.LOCK_EX, 788, 0)
        r = record(f)
        struct.pack_into('<ii', r, 8, progress, 0)
        struct.pack_into('<i', r, 16, ret)
        r[532:788] = inter.ljust(256, b'\0')[:256]
        f.seek(0); f.write(bytes(r)); f.flush()
        fcntl.lockf(f, fcntl.LOCK_UN, 788, 0)
time.sleep(0.05)
write(1, 40)
time.sleep(1.2)
if answer == 'stop':
    for i in range(100):
        with open(ctrl, 'rb') as f:
            if struct.unpack_from('<i', f.read(788), 12)[0] == 1: break
        time.sleep(0.1)
    write(19, 90)
else:
    if answer == '0':
        out = [l for l in open(work, newline='').read().split('\r\n') if l.startswith('OUTPUT_FILE=') and 'UNIT=CM' in l]
        open(out[0].split('=')[1].split(' ')[0], 'w').write('0\nSECTION\n0\nEOF\n')
    write(int(answer), 100)
)";

// A nester that works (a record every tenth of a second) until "go", then finishes with 19.
// It takes the lock at once when it can, else waits for it (saying "blocked" once told to
// go); it keeps the command it found in its last record beside itself.
constexpr const char* kFinishingNester = R"(#!/usr/bin/python3
import fcntl, os, struct, sys, time
work, ctrl = sys.argv[1], sys.argv[2]
folder = os.path.dirname(os.path.abspath(sys.argv[0]))
def mark(name, text=''):
    open(os.path.join(folder, name), 'w').write(text)
def go():
    return os.path.exists(os.path.join(folder, 'go'))
def lock(f):
    while True:
        try:
            fcntl.lockf(f, fcntl.LOCK_EX | fcntl.LOCK_NB, 788, 0)
            return
        except OSError:
            if go():
                mark('blocked')
                fcntl.lockf(f, fcntl.LOCK_EX, 788, 0)
                return
        time.sleep(0.01)
def finish(f, ret, progress):
    f.seek(0); r = bytearray(f.read(788))
    struct.pack_into('<i', r, 8, progress)
    struct.pack_into('<i', r, 16, ret)
    f.seek(0); f.write(bytes(r)); f.flush()
    return struct.unpack_from('<i', r, 12)[0]
for i in range(300):
    if go(): break
    with open(ctrl, 'r+b') as f:
        lock(f)
        finish(f, 1, 40)
        fcntl.lockf(f, fcntl.LOCK_UN, 788, 0)
    time.sleep(0.1)
with open(ctrl, 'r+b') as f:
    lock(f)
    command = finish(f, 19, 90)
    fcntl.lockf(f, fcntl.LOCK_UN, 788, 0)
mark('found-command', str(command))
mark('done')
)";

class NesterLinkTest : public laymortest::MarkerTest {
protected:
    void SetUp() override
    {
        MarkerTest::SetUp();
        const char* old = std::getenv("TMPDIR");
        m_oldTmp = old != nullptr ? old : "";
        fs::create_directories(env.Path("tmp"));
        fs::create_directories(env.Path("nester"));
        ::setenv("TMPDIR", env.Path("tmp").c_str(), 1);
        platform::SetCurrentResourceModule(LoadLaymorRes());
        laymor::NesterSlots() = laymor::NesterLinkHooks{};
        laymor::NesterSlots().ShowMessage = [this](const std::string& text, bool) {
            messages.push_back(text);
        };
        laymor::NesterSlots().WriteInputDxf = [](const std::string& path) {
            std::ofstream(path) << "0\nEOF\n";
            return true;
        };
        laymor::NesterSlots().ImportResult = [this](const std::string& path) {
            imported.push_back(path);
            return fs::exists(path) ? importAnswer : 0;
        };
    }
    void TearDown() override
    {
        laymor::NesterSlots() = laymor::NesterLinkHooks{};
        laymor::NesterCommandHeld() = nullptr;
        if (m_oldTmp.empty())
            ::unsetenv("TMPDIR");
        else
            ::setenv("TMPDIR", m_oldTmp.c_str(), 1);
        MarkerTest::TearDown();
    }
    bool FakeNester(const std::string& answer)
    {
        if (::access("/usr/bin/python3", X_OK) != 0)
            return false;
        const std::string program = env.Path("nester/nester");
        std::ofstream(program) << kFakeNester;
        ::chmod(program.c_str(), 0755);
        std::ofstream(env.Path("nester/answer")) << answer;
        platform::WriteProfileString(platform::kVelmoraIni, "Nester", "Path", program);
        return true;
    }
    std::vector<std::string> messages, imported;
    int importAnswer = 1;

private:
    std::string m_oldTmp;
};

TEST_F(NesterLinkTest, TheRecordHasItsFieldsAtTheirOffsetsAndItsTextsCutAt255)
{
    NesterControlRecord r;
    r.ProcessId = 0x01020304;
    r.Progress = 55;
    r.Command = 1;
    r.ReturnValue = 19;
    r.BatchFileName = "b.bat";
    r.MarkerFileName = std::string(300, 'm');
    r.IntermediateResult = "/tmp/i.dxf";
    const std::string bytes = laymor::EncodeNesterControl(r);
    ASSERT_EQ(bytes.size(), 788u);
    EXPECT_EQ(bytes.substr(0, 4), "\x04\x03\x02\x01");
    EXPECT_EQ(bytes.substr(8, 4), std::string("\x37\0\0\0", 4));
    EXPECT_EQ(bytes.substr(16, 4), std::string("\x13\0\0\0", 4));
    EXPECT_EQ(bytes.substr(20, 6), std::string("b.bat\0", 6));
    EXPECT_EQ(bytes[276 + 254], 'm');
    EXPECT_EQ(bytes[276 + 255], '\0');
    EXPECT_EQ(bytes.substr(532, 11), std::string("/tmp/i.dxf\0", 11));
    NesterControlRecord back;
    ASSERT_TRUE(laymor::DecodeNesterControl(bytes, back));
    EXPECT_EQ(back.MarkerFileName, std::string(255, 'm'));
    EXPECT_EQ(back.ReturnValue, 19);
    // A peer's text without its zero byte is cut at 255 characters.
    std::string unterminated = bytes;
    std::fill(unterminated.begin() + 532, unterminated.end(), 'x');
    ASSERT_TRUE(laymor::DecodeNesterControl(unterminated, back));
    EXPECT_EQ(back.IntermediateResult.size(), 255u);
    EXPECT_FALSE(laymor::DecodeNesterControl(bytes.substr(0, 787), back));
    EXPECT_FALSE(laymor::DecodeNesterControl(bytes + "x", back));
}

TEST_F(NesterLinkTest, TheWorkFileHasItsNineteenLinesWithCrLf)
{
    laymor::NesterExchangePaths p;
    p.resultDxf = "/t/out.dxf";
    p.inputDxf = "/t/in.dxf";
    p.tempFolder = "/t/";
    p.markerToExport = "/t/exp.mrk";
    p.sessionFile = "/t/s.ses";
    p.nesterMarker = "/t/n.mrk";
    p.markerFileName = "n.mrk";
    const std::string expected = "NESTING-WORK-FILE\r\n"
                                 "IMPORT DXF /t/in.dxf\r\n"
                                 "OUTPUT_FILE=/t/n.mrk UNITS=CM SCALE=1\r\n"
                                 "BEGIN_TASK\r\n"
                                 "MARKER_FILE_DIRECTORY /t/\r\n"
                                 "SESSION_FILE_DIRECTORY Default\r\n"
                                 "   BEGIN_MARKER_FILE\r\n"
                                 "   n.mrk\r\n"
                                 "   END_MARKER_FILE\r\n"
                                 "   BEGIN_INITIAL_SESSION_FILE\r\n"
                                 "      /t/s.ses\r\n"
                                 "   END_INITIAL_SESSION_FILE\r\n"
                                 "   BEGIN_AUTOMATIC_ACTIONS\r\n"
                                 "      NEST_COMPLETE MIN_EFF=0 MAX_EFF=20 TIME=7 NUM_SAVE=1\r\n"
                                 "   END_AUTOMATIC_ACTIONS\r\n"
                                 "END_TASK\r\n"
                                 "EXPORT DXF /t/exp.mrk\r\n"
                                 "OUTPUT_FILE=/t/out.dxf UNIT=CM SCALE=1.0 BLOCKS=TRUE EXTENDED_DXF=TRUE\r\n"
                                 "END_WORK_FILE\r\n";
    EXPECT_EQ(laymor::NesterWorkFileText(p, 0, 20, 7), expected);
    const std::string quick = laymor::NesterWorkFileText(p, 1, 90, 7);
    EXPECT_NE(quick.find("\r\n      NEST_COMPLETE_QUICK\r\n"), std::string::npos);
    EXPECT_NE(laymor::NesterWorkFileText(p, 0, 90, 3).find("MIN_EFF=60 MAX_EFF=90 TIME=3"),
              std::string::npos);
}

TEST_F(NesterLinkTest, AnIntermediateResultIsCopiedOnlyFromTheTempOrNesterFolder)
{
    const std::string tmp = env.Path("tmp/a.dxf");
    std::ofstream(tmp) << "0\n" << std::string(300, 'L') << "\n";
    laymor::CopyIntermediateResult(tmp);
    ASSERT_TRUE(fs::exists(env.Path("tmp/a.$$1")));
    EXPECT_EQ(ReadAll(env.Path("tmp/a.$$1")), "0\n" + std::string(255, 'L') + "\n");
    std::ofstream(env.Path("tmp/a.d")) << "x";
    laymor::CopyIntermediateResult("a.d");
    EXPECT_FALSE(fs::exists("a.$$1"));
    // A peer naming a file elsewhere gets nothing copied.
    std::ofstream(env.Path("elsewhere.dxf")) << "x";
    laymor::CopyIntermediateResult(env.Path("elsewhere.dxf"));
    EXPECT_FALSE(fs::exists(env.Path("elsewhere.$$1")));
    laymor::CopyIntermediateResult(env.Path("tmp/../elsewhere.dxf"));
    EXPECT_FALSE(fs::exists(env.Path("elsewhere.$$1")));
}

TEST_F(NesterLinkTest, ARecordLeftBehindIsRefusedOnlyWhileItsProcessLives)
{
    const std::string folder = env.Path("nester");
    const int child = platform::SpawnDetached({"/bin/sleep", "20"});
    ASSERT_GT(child, 0);
    NesterControlRecord r;
    r.ProcessId = child;
    ASSERT_EQ(laymor::WriteNesterControl(folder + "/nst_ctrl.tmp", r), 0);
    EXPECT_EQ(laymor::GetNesterControlPath(folder), "");
    EXPECT_EQ(laymor::OpenNesterControlFile(folder), "");
    ::kill(child, SIGKILL);
    for (int i = 0; i < 100 && ::kill(child, 0) == 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(laymor::GetNesterControlPath(folder), folder + "/nst_ctrl.tmp");
    const std::string path = laymor::OpenNesterControlFile(folder);
    ASSERT_EQ(path, folder + "/nst_ctrl.tmp");
    ASSERT_EQ(laymor::ReadNesterControl(path, r), 0);
    EXPECT_EQ(r.ProcessId, ::getpid());
    EXPECT_EQ(r.ReturnValue, 0);
    // The record it wrote itself does not count as a change; the peer's write does.
    EXPECT_EQ(laymor::NesterControlChanged(path), 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    ASSERT_EQ(laymor::SendNesterCommand(path, 1), 0);
    EXPECT_EQ(laymor::NesterControlChanged(path), 1);
    EXPECT_EQ(laymor::NesterControlChanged(env.Path("none")), -1);
}

// A write of the nester's that leaves the file's time as the last read saw it (both within
// one tick of a coarse file system clock) is still a change.
TEST_F(NesterLinkTest, ARecordWrittenWithinTheTickOfTheLastReadIsAChange)
{
    const std::string path = env.Path("nester/nst_ctrl.tmp");
    NesterControlRecord r;
    r.ReturnValue = 1;
    ASSERT_EQ(laymor::WriteNesterControl(path, r), 0);
    ASSERT_EQ(laymor::ReadNesterControl(path, r), 0);
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    r.ReturnValue = 0;
    ASSERT_EQ(laymor::WriteNesterControl(path, r), 0);
    const struct timespec times[2] = {st.st_atim, st.st_mtim};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
    EXPECT_EQ(laymor::NesterControlChanged(path), 1);
    ASSERT_EQ(laymor::ReadNesterControl(path, r), 0);
    EXPECT_EQ(r.ReturnValue, 0);
    EXPECT_EQ(laymor::NesterControlChanged(path), 0);
}

// The record goes into the log as it was read: the nester's last answer, written between
// the read and the log, is still waiting to be read.
TEST_F(NesterLinkTest, AnAnswerWrittenWhileTheRecordIsLoggedIsNotLost)
{
    const std::string path = env.Path("nester/nst_ctrl.tmp");
    NesterControlRecord r;
    r.ReturnValue = 1;
    ASSERT_EQ(laymor::WriteNesterControl(path, r), 0);
    ASSERT_EQ(laymor::ReadNesterControl(path, r), 0);
    NesterControlRecord answer = r;
    answer.ReturnValue = 19;
    ASSERT_EQ(laymor::WriteNesterControl(path, answer), 0);
    std::FILE* log = std::fopen(env.Path("log").c_str(), "w");
    ASSERT_NE(log, nullptr);
    EXPECT_EQ(laymor::DumpNesterControl(r, log), 0);
    std::fclose(log);
    EXPECT_NE(ReadAll(env.Path("log")).find("ReturnValue: 1\n"), std::string::npos);
    EXPECT_EQ(laymor::NesterControlChanged(path), 1);
    ASSERT_EQ(laymor::ReadNesterControl(path, r), 0);
    EXPECT_EQ(r.ReturnValue, 19);
}

TEST_F(NesterLinkTest, RunsAgainstAFakeNesterEndByTheirReturnValue)
{
    if (!FakeNester("0"))
        ORACLE_MISSING("/usr/bin/python3 is missing");
    const struct {
        const char* answer;
        int import;
        int result;
        bool message;
    } cases[] = {
        {"0", 1, 0, false},    // a result, placed
        {"0", 0, -1, true},    // a result the import refused: the marker keeps its items
        {"19", 1, 19, false},  // no result, no message
        {"7", 1, 7, true},     // failure
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.answer) + " import " + std::to_string(c.import));
        FakeNester(c.answer);
        messages.clear();
        imported.clear();
        importAnswer = c.import;
        laymor::CNester nester;
        EXPECT_EQ(nester.Run(0, 20, 5), c.result);
        EXPECT_EQ(imported.size(), std::string(c.answer) == "0" ? 1u : 0u);
        EXPECT_EQ(messages.size(), c.message ? 1u : 0u);
        if (c.message) {
            EXPECT_EQ(messages[0],
                      "Nester failure, see more details in file " + env.Path("tmp/") + "stdout.txt");
        }
        // The work file as the nester read it, the log of the records, the files cleared.
        const std::string seen = ReadAll(env.Path("nester/seen-work"));
        EXPECT_EQ(seen.rfind("NESTING-WORK-FILE\r\n", 0), 0u);
        EXPECT_NE(seen.find("MIN_EFF=0 MAX_EFF=20 TIME=5"), std::string::npos);
        const std::string log = ReadAll(env.Path("tmp/stdout.txt"));
        EXPECT_NE(log.find("Progress: 40\n"), std::string::npos);
        EXPECT_NE(log.find(std::string("NESTER Terminated, status = ") + c.answer), std::string::npos);
        EXPECT_FALSE(fs::exists(env.Path("nester/nst_ctrl.tmp")));
        EXPECT_FALSE(fs::exists(env.Path("tmp/nester.wrk")));
        EXPECT_FALSE(fs::exists(env.Path("tmp/nester_out.dxf")));
    }
}

TEST_F(NesterLinkTest, AStopIsSentAtTheNextChangeAndTheNesterEndsWithoutAResult)
{
    if (!FakeNester("stop"))
        ORACLE_MISSING("/usr/bin/python3 is missing");
    laymor::CNester nester;
    laymor::NesterSlots().PumpMessages = [&nester] {
        nester.RequestStop();
        return 0;
    };
    EXPECT_EQ(nester.Run(1, 90, 5), 19);
    // The progress of the last record (90) and the stop asked for.
    int percent = 0, stop = 0;
    nester.GetProgress(percent, stop);
    EXPECT_EQ(percent, 90);
    EXPECT_EQ(stop, 1);
    EXPECT_TRUE(messages.empty());
    EXPECT_TRUE(imported.empty());
    EXPECT_NE(ReadAll(env.Path("nester/seen-work")).find("      NEST_COMPLETE_QUICK\r\n"), std::string::npos);
    EXPECT_NE(ReadAll(env.Path("tmp/stdout.txt")).find("Command: 1\n"), std::string::npos);
}

TEST_F(NesterLinkTest, TheNesterFinishingWhileTheStopIsPutInIsNotLost)
{
    if (!FakeNester("stop"))
        ORACLE_MISSING("/usr/bin/python3 is missing");
    std::ofstream(env.Path("nester/nester")) << kFinishingNester;
    laymor::CNester nester;
    int rounds = 0;
    // The user stops at once; a wait the nester's last record never ends is cut short.
    laymor::NesterSlots().PumpMessages = [&nester, &rounds] {
        nester.RequestStop();
        return ++rounds > 20 ? 1 : 0;
    };
    // Between Laymor's read of the record and its write, the nester finishes: either at
    // once (nothing held it off) or once Laymor lets the record go.
    int held = 0;
    laymor::NesterCommandHeld() = [this, &held](const std::string&) {
        ++held;
        std::ofstream(env.Path("nester/go")) << "";
        for (int i = 0;
             i < 400 && !fs::exists(env.Path("nester/blocked")) && !fs::exists(env.Path("nester/done")); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
    };
    EXPECT_EQ(nester.Run(0, 90, 5), 19);
    EXPECT_GE(held, 1);
    EXPECT_LE(rounds, 20);
    for (int i = 0; i < 400 && !fs::exists(env.Path("nester/done")); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    // The nester found the stop in the record it finished on, and Laymor its answer.
    EXPECT_EQ(ReadAll(env.Path("nester/found-command")), "1");
    EXPECT_NE(ReadAll(env.Path("tmp/stdout.txt")).find("ReturnValue: 19\n"), std::string::npos);
    EXPECT_TRUE(messages.empty());
}

TEST_F(NesterLinkTest, AnOpenNesterWindowAMissingNesterOrAnEarlyEndRunNothing)
{
    // The nester's window is open: no work file, a message, no run.
    laymor::NesterSlots().FindNesterWindow = [](const std::string& name) { return name == "Nes"; };
    FakeNester("0");
    laymor::CNester open;
    EXPECT_EQ(open.Run(0, 90, 5), -1);
    EXPECT_FALSE(fs::exists(env.Path("tmp/nester.wrk")));
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], "The nester window is open: the nester cannot take a new job.");
    laymor::NesterSlots().FindNesterWindow = nullptr;

    messages.clear();
    platform::WriteProfileString(platform::kVelmoraIni, "Nester", "Path", env.Path("nester/none"));
    laymor::CNester missing;
    EXPECT_EQ(missing.Run(0, 90, 5), -1);
    ASSERT_GE(messages.size(), 1u);
    EXPECT_EQ(messages[0], "Nester is not found");

    // The user stops before the nester ever answered: nothing is imported.
    if (!FakeNester("0"))
        return;
    messages.clear();
    laymor::NesterSlots().PumpMessages = [] { return 1; };
    laymor::CNester early;
    EXPECT_EQ(early.Run(0, 90, 5), -1);
    EXPECT_TRUE(imported.empty());
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));  // the fake nester ends
}

}  // namespace
