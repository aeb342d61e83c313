/*
 * Checks how a plot file is handed to an output queue, using real files in a temporary folder and
 * a fake for the outside programs. om_append_plot_file follows the settings down one of two roads:
 * it adds a numbered line to a Tramor text queue and returns 0, or it makes QMX job folders and
 * returns 1. The base fixture prepares the Tramor settings and the print request, and QmxRoad adds
 * the QMX settings on top. The fake records starts and shown windows in vectors of the fixture, so
 * it is installed in SetUp and taken out in TearDown while they still exist.
 */
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "platform/headless.h"
#include "platform/profile.h"
#include "platform/testing/TestEnv.h"
#include "plotter/output/OutputPrograms.h"
#include "plotter/output/QmxJob.h"
#include "plotter/output/TramorQueue.h"

namespace {

using platform::kVelmoraIni;
namespace fs = std::filesystem;

// The outside programs as the tests see them: windows to find, starts recorded.
struct FakePrograms : COutputPrograms {
    std::vector<std::string> titles;
    // The records belong to the fixture and are only pointed to, because the fake itself is given
    // away to SetOutputPrograms. All three pointers must be set before it is installed, since the
    // methods use them without a check.
    std::vector<std::vector<std::string>>* starts;
    std::vector<std::string>* folders;
    std::vector<std::string>* shown;
    bool startWorks = true;
    std::vector<std::string> TopLevelWindowTitles() override { return titles; }
    void ShowMinimisedOnTop(const std::string& title) override { shown->push_back(title); }
    // An attempt is recorded even when startWorks makes it fail, so a test can see both the call
    // and its result. The last argument is ignored.
    bool Start(const std::vector<std::string>& argv, const std::string& folder, bool) override
    {
        starts->push_back(argv);
        folders->push_back(folder);
        return startWorks;
    }
};

class OutputQueue : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto fake = std::make_unique<FakePrograms>();
        fake->starts = &starts;
        fake->folders = &folders;
        fake->shown = &shown;
        // Taken before the move, which leaves fake empty. Through this pointer a test changes
        // titles or startWorks while the program owns the object; it must not be used after
        // TearDown.
        programs = fake.get();
        SetOutputPrograms(std::move(fake));
        fs::create_directories(env.Path("tramor"));
        tramorIni = env.Path("tramor/tramor.ini");
        // The sections are spelled Pltr1 and PLTR2, so both are found only if case does not matter
        // in section names. The second plotter name is longer than the 15 characters an entry of
        // the name list holds.
        env.Write("tramor/tramor.ini", "[Pltr1]\nPltrName=Gerber left\nqname=q1\n[PLTR2]\nPltrName=A name "
                                       "that is far too long\nqname=queue two\n");
        platform::WriteProfileString(kVelmoraIni, "Plotter", "TramorIniFile", tramorIni);
        // Plotters are counted from 0 here, while the sections count from 1: 0 picks Pltr1 and
        // with it the queue file q1.
        platform::WriteProfileString(kVelmoraIni, "Plotter", "NumDefPlotter", "0");
        request.fileName = "D:\\PLOTS\\JOB1.PLT";
        request.pageWidth = 150;
        request.pageLength = 1234.5;
        request.queueReal[0] = 10.25;
        request.queueInt[3] = 1;
    }
    void TearDown() override { SetOutputPrograms(nullptr); }
    // The qname in the settings is a bare file name, and the queue file lies in the folder of
    // tramor.ini.
    std::string Queue(const char* name = "q1") { return env.Read(std::string("tramor/") + name); }

    platform::testing::TestEnv env{"velmora-queue"};
    std::string tramorIni;
    DoPrintParms request;
    FakePrograms* programs = nullptr;
    std::vector<std::vector<std::string>> starts;
    std::vector<std::string> folders, shown;
};

TEST_F(OutputQueue, NewQueueFileGetsHeaderAndFirstLine)
{
    request.alerts = kQueueRemoveEnd | kQueueAlertEnd;
    EXPECT_EQ(om_append_plot_file(&request, nullptr), 0);
    EXPECT_EQ(
        Queue(),
        "velmora_tramor_queue 2.0 00001\r\n00001 \\PLOTS\\JOB1.PLT 10.25 150 1234.5 0 0 0 0 0 1 1 0 1 0 1");
    // tramor.exe is missing beside its settings: said, and queued all the same.
    ASSERT_EQ(platform::headless::MessageBoxes().size(), 1u);
    EXPECT_NE(platform::headless::MessageBoxes()[0].text.find("tramor.exe"), std::string::npos);

    request.fileName = "C:\\My Plots\\marker.plt";
    EXPECT_EQ(om_append_plot_file(&request, nullptr), 0);
    const std::string q = Queue();
    // 25 characters of fixed text, five digits and the two-byte line break make 32.
    EXPECT_EQ(q.substr(0, 32), "velmora_tramor_queue 2.0 00002\r\n");
    EXPECT_NE(q.find("\r\n00002 \"\\My Plots\\marker.plt\" 10.25"), std::string::npos);
}

// The drive letter and its colon are dropped. Quotes are added for a blank anywhere in the path,
// for a name such as LONGFILENAME with more than eight characters, and for an extension such as
// HPGL2 with more than three. A path without a drive keeps its text.
TEST_F(OutputQueue, ShortPathsAndQuoting)
{
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"D:\\PLOTS\\JOB1.PLT", "\\PLOTS\\JOB1.PLT"},
        {"C:\\My Plots\\marker.plt", "\"\\My Plots\\marker.plt\""},
        {"C:\\OUT\\LONGFILENAME.PLT", "\"\\OUT\\LONGFILENAME.PLT\""},
        {"C:\\OUT\\JOB.HPGL2", "\"\\OUT\\JOB.HPGL2\""},
        {"/tmp/a.plt", "/tmp/a.plt"},
        {"/tmp/folder with blank/a.plt", "\"/tmp/folder with blank/a.plt\""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TramorQueuePath(c.in), c.out) << c.in;
}

TEST_F(OutputQueue, ExistingLineEndAddsNoBlankLine)
{
    // This queue already ends with a line break, unlike one written by the append itself. A second
    // break would leave an empty line between 00007 and 00008.
    env.Write("tramor/q1", "velmora_tramor_queue 2.0 00007\r\n00007 \\A.PLT 0 0 0 0 0 0 0 0 0 1 0 0 0 0\r\n");
    EXPECT_EQ(om_append_plot_file(&request, nullptr), 0);
    const std::string q = Queue();
    EXPECT_EQ(q.find("\r\n\r\n"), std::string::npos);
    EXPECT_NE(q.find("0 0 0 0\r\n00008 \\PLOTS\\JOB1.PLT "), std::string::npos);
    EXPECT_EQ(q.substr(0, 30), "velmora_tramor_queue 2.0 00008");
}

TEST_F(OutputQueue, FailuresGiveTheirCodesAndLeaveTheFile)
{
    // Twelve characters are less than a full header, so there is no number to raise and the file
    // must stay as it is.
    env.Write("tramor/q1", "velmora_tram");
    EXPECT_EQ(om_append_plot_file(&request, nullptr), kTramorShortHeader);
    EXPECT_EQ(Queue(), "velmora_tram");

    platform::WriteProfileString(kVelmoraIni, "Plotter", "NumDefPlotter", "-3");
    EXPECT_EQ(om_append_plot_file(&request, nullptr), kTramorNoDefault);
    // The settings describe two plotters, so index 4 finds no queue name. A negative index is a
    // different failure with its own code.
    platform::WriteProfileString(kVelmoraIni, "Plotter", "NumDefPlotter", "4");
    EXPECT_EQ(om_append_plot_file(&request, nullptr), kTramorNoQueue);
    platform::WriteProfileString(kVelmoraIni, "Plotter", "TramorIniFile", "");
    EXPECT_EQ(om_append_plot_file(&request, nullptr), kTramorNoQueue);
    platform::WriteProfileString(kVelmoraIni, "Plotter", "TramorIniFile", env.Path("nowhere/tramor.ini"));
    // Goes back to a valid index so that the unreadable settings file alone causes the next
    // failure; index 4 would give the same code.
    platform::WriteProfileString(kVelmoraIni, "Plotter", "NumDefPlotter", "0");
    EXPECT_EQ(om_append_plot_file(&request, nullptr), kTramorNoQueue);  // its settings cannot be read
    // Each failure was shown with the error icon.
    for (const auto& box : platform::headless::MessageBoxes())
        EXPECT_EQ(box.type & platform::MB_ICONMASK, unsigned(platform::MB_ICONERROR)) << box.text;
}

TEST_F(OutputQueue, HeaderGrowsPastFiveDigitsWithoutOverwritingTheFirstLine)
{
    // Going from 99999 to 100000 makes the header one byte longer, so the rest of the file has to
    // move by one byte or the first line would lose its first character. The second append must
    // then read all six digits to arrive at 100001.
    const std::string first = "99999 \\A.PLT 0 0 0 0 0 0 0 0 0 1 0 0 0 0";
    env.Write("tramor/q1", "velmora_tramor_queue 2.0 99999\r\n" + first);
    EXPECT_EQ(om_append_plot_file(&request, nullptr), 0);
    EXPECT_EQ(om_append_plot_file(&request, nullptr), 0);
    std::istringstream lines(Queue());
    std::string header, one, two, three;
    std::getline(lines, header);
    std::getline(lines, one);
    std::getline(lines, two);
    std::getline(lines, three);
    EXPECT_EQ(header, "velmora_tramor_queue 2.0 100001\r");
    // getline removes only the line feed, so the carriage return stays in the text. The first line
    // had no break in the file written above and got one when the next line was added.
    EXPECT_EQ(one, first + "\r");
    EXPECT_EQ(two.substr(0, 7), "100000 ");
    EXPECT_EQ(three.substr(0, 7), "100001 ");
    // A header without a number starts again from 1.
    env.Write("tramor/q1", "velmora_tramor_queue 2.0 abcde\r\n");
    EXPECT_EQ(om_append_plot_file(&request, nullptr), 0);
    EXPECT_EQ(Queue().substr(0, 30), "velmora_tramor_queue 2.0 00001");
}

// Both processes read the header, raise it and append to the same file. Without a lock around the
// whole sequence two of them could read the same number, which would show as a duplicate or a lost
// line.
TEST_F(OutputQueue, TwoProcessesAppendingAtOnceKeepEveryLineNumbered)
{
    request.alerts = kQueueNetWorkTramor;  // no window search
    constexpr int kEach = 60;
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The failure count becomes the exit status. It is at most 60, so it fits into the eight
        // bits that waitpid passes on. _exit ends the child without running the fixture's
        // clean-up, which would otherwise touch the folder the parent still uses.
        int failures = 0;
        for (int i = 0; i < kEach; ++i)
            failures += AppendToTramorQueue(&request, nullptr, "") != 0;
        ::_exit(failures);
    }
    int failures = 0;
    for (int i = 0; i < kEach; ++i)
        failures += AppendToTramorQueue(&request, nullptr, "") != 0;
    int status = 0;
    // The queue is read only after the child has ended; before that lines could still be added.
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(failures, 0);

    std::istringstream lines(Queue());
    std::string line;
    std::getline(lines, line);
    EXPECT_EQ(line, "velmora_tramor_queue 2.0 00120\r");
    std::set<int> seen;
    int count = 0;
    while (std::getline(lines, line)) {
        ++count;
        seen.insert(std::stoi(line.substr(0, 5)));
        EXPECT_EQ(line.substr(5, 17), " \\PLOTS\\JOB1.PLT ") << line;
    }
    EXPECT_EQ(count, 2 * kEach);
    // 120 lines with 120 different numbers, the smallest 1 and the largest 120, leave no room for
    // a gap or a repeat.
    EXPECT_EQ(int(seen.size()), 2 * kEach);
    EXPECT_EQ(*seen.begin(), 1);
    EXPECT_EQ(*seen.rbegin(), 2 * kEach);
}

TEST_F(OutputQueue, AQueueHeldByAnotherProgramIsReportedBusy)
{
    env.Write("tramor/q1", "velmora_tramor_queue 2.0 00003\r\n");
    // flock ties the lock to this opening of the file, so it also blocks a second opening within
    // the same process. That lets one process play both programs.
    const int other = ::open(env.Path("tramor/q1").c_str(), O_RDWR);
    ASSERT_GE(other, 0);
    ASSERT_EQ(::flock(other, LOCK_EX), 0);
    SetTramorQueueWait(20);
    EXPECT_EQ(om_append_plot_file(&request, nullptr), kTramorBusy);
    // The wait is not part of the request or the fixture, so the short value of 20 would otherwise
    // carry over to later tests.
    SetTramorQueueWait(-1);
    ::close(other);
    EXPECT_EQ(Queue(), "velmora_tramor_queue 2.0 00003\r\n");
    ASSERT_FALSE(platform::headless::MessageBoxes().empty());
    EXPECT_NE(platform::headless::MessageBoxes().back().text.find("in use"), std::string::npos);
}

TEST_F(OutputQueue, RunningTramorIsBroughtForwardElseStarted)
{
    // The second title matches, so the window is shown and nothing is started. With the titles
    // cleared further down, the same call starts tramor.exe from the folder of its settings, with
    // that folder as the working folder.
    programs->titles = {"Some editor", "TRAMOR-1"};
    EXPECT_EQ(om_append_plot_file(&request, nullptr), 0);
    EXPECT_EQ(TramorWindowFound(), "TRAMOR-1");
    EXPECT_EQ(shown, std::vector<std::string>{"TRAMOR-1"});
    EXPECT_TRUE(starts.empty());

    programs->titles.clear();
    env.Write("tramor/tramor.exe", "");
    EXPECT_EQ(om_append_plot_file(&request, nullptr), 0);
    ASSERT_EQ(starts.size(), 1u);
    EXPECT_EQ(starts[0], (std::vector<std::string>{env.Path("tramor") + "/tramor.exe", "1"}));
    EXPECT_EQ(folders[0], env.Path("tramor"));
    EXPECT_TRUE(platform::headless::MessageBoxes().empty());

    // A longer title still matches, as tramor-12 does for tramor-1, but a different case does not.
    EXPECT_EQ(checkWindowCmdLine("tramor-12", "tramor-1"), 1);
    EXPECT_EQ(checkWindowCmdLine("tramor-1 queue of Gerber", "tramor-1"), 1);  // 15 characters compared
    EXPECT_EQ(checkWindowCmdLine("Tramor-1", "tramor-1"), 0);
}

TEST_F(OutputQueue, PlotterNamesOfTheTramorSettings)
{
    // The array starts without values, and entry 5 gets an old name. The checks hold only if the
    // call writes all eight entries, including those without a plotter.
    char names[8][16];
    std::snprintf(names[5], 16, "old");
    EXPECT_EQ(om_get_devname_list(tramorIni.c_str(), names), 0);
    EXPECT_STREQ(names[0], "Gerber left");
    // Cut to 15 characters plus the closing zero, which leaves the blank after "is" at the end.
    EXPECT_STREQ(names[1], "A name that is ");
    for (int i = 2; i < 8; ++i)
        EXPECT_STREQ(names[i], "") << i;
    // Even when the settings file is missing and the call returns -1, the old name must be gone.
    std::snprintf(names[0], 16, "old");
    EXPECT_EQ(om_get_devname_list(env.Path("missing.ini").c_str(), names), -1);
    EXPECT_STREQ(names[0], "");
}

// ---- the QMX road ----

class QmxRoad : public OutputQueue {
protected:
    void SetUp() override
    {
        // The base runs first because it sets up the request, whose file name is replaced below.
        OutputQueue::SetUp();
        fs::create_directories(env.Path("qmxq"));
        qmxIni = env.Path("qmx.ini");
        // Queue and Computer of [Default] together form the name of the next section,
        // \\PLOTPC\CUT, where the job folder is looked up.
        env.Write("qmx.ini", "[Default]\nQueue=CUT\nComputer=PLOTPC\n[\\\\PLOTPC\\CUT]\nDBFolder=" +
                                 env.Path("qmxq") + "\nServer=qmxsrv.exe\n");
        platform::WriteProfileString(kVelmoraIni, "Plotter", "QmxIniFile", qmxIni);
        platform::WriteProfileString(kVelmoraIni, "Plotter", "UseQMX", "NO");
        plot = env.Path("MARKER 12.PLT");
        // The length is given because the zero byte would end the text after three characters.
        // With the 0xff byte and the line break it shows that the copy is made byte for byte: 3 +
        // 1 + 1 + 2 + 7 = 14.
        env.Write("MARKER 12.PLT", std::string("IN;\0\xff\r\nPU0,0;", 14));
        request.fileName = plot;
    }
    // A directory listing has no fixed order, so callers must not expect the jobs in the order
    // they were made.
    std::vector<fs::path> Jobs()
    {
        std::vector<fs::path> jobs;
        for (const auto& e : fs::directory_iterator(env.Path("qmxq")))
            jobs.push_back(e.path());
        return jobs;
    }
    std::string qmxIni, plot;
};

// Each copy becomes a job folder of its own, holding an .OUT and a .JOB file named like the
// folder. The plot file is removed once the copies exist, and one start of QMX serves both jobs.
TEST_F(QmxRoad, TwoCopiesGiveTwoJobsAndOneStart)
{
    platform::WriteProfileString(kVelmoraIni, "Plotter", "COPIES", "2");
    EXPECT_EQ(om_append_plot_file(&request, nullptr), 1);
    const auto jobs = Jobs();
    ASSERT_EQ(jobs.size(), 2u);
    EXPECT_NE(jobs[0].filename(), jobs[1].filename());
    EXPECT_FALSE(fs::exists(plot));
    ASSERT_EQ(starts.size(), 1u);
    EXPECT_EQ(fs::path(starts[0][0]).filename(), "QMX.EXE");
    for (const auto& job : jobs) {
        const std::string name = job.filename().string();
        EXPECT_EQ(name.substr(0, 3), "LUM");
        const std::string out = (job / (name + ".OUT")).string();
        const std::string jobFile = (job / (name + ".JOB")).string();
        EXPECT_EQ(env.ReadFile(out), std::string("IN;\0\xff\r\nPU0,0;", 14));
        EXPECT_EQ(platform::GetProfileString(jobFile, "Properties", "JobName", ""), "MARKER 12");
        EXPECT_EQ(platform::GetProfileString(jobFile, "Properties", "FileName", ""), name + ".OUT");
        EXPECT_EQ(platform::GetProfileString(jobFile, "Properties", "Size", ""), "14");
        EXPECT_EQ(platform::GetProfileString(jobFile, "Properties", "Queue", ""), "\\\\PLOTPC\\CUT");
        EXPECT_EQ(platform::GetProfileString(jobFile, "Properties", "Status", ""), "Ready");
        // Stays 1 although COPIES is 2, because the copies are already separate jobs; a 2 here
        // would ask for four plots.
        EXPECT_EQ(platform::GetProfileString(jobFile, "Properties", "Copies", ""), "1");
        const auto keys = platform::GetProfileKeys(jobFile, "Properties");
        const std::vector<std::string> order = {"AuthorComputer",   "AuthorUser", "Queue",   "Status",
                                                "Ordinal",          "Panel",      "Request", "JobName",
                                                "ErrorDescription", "Progress",   "Size",    "TimeStamp",
                                                "UserInfo",         "FileName",   "Copies"};
        EXPECT_EQ(keys, order);
    }
}

// With POSVAR.EXE as the server the three copies do not become three jobs. The start alert changes
// the Status of the job from Ready to Hold.
TEST_F(QmxRoad, AlertStartHoldsAndPosvarTakesOneJob)
{
    request.alerts = kQueueAlertStart;
    platform::WriteProfileString(kVelmoraIni, "Plotter", "COPIES", "3");
    platform::WriteProfileString(qmxIni, "\\\\PLOTPC\\CUT", "Server", "POSVAR.EXE");
    EXPECT_EQ(om_append_plot_file(&request, nullptr), 1);
    const auto jobs = Jobs();
    ASSERT_EQ(jobs.size(), 1u);
    const std::string name = jobs[0].filename().string();
    EXPECT_EQ(platform::GetProfileString((jobs[0] / (name + ".JOB")).string(), "Properties", "Status", ""),
              "Hold");
}

TEST_F(QmxRoad, FailuresAndAMissingQmx)
{
    programs->startWorks = false;
    // The result is still 1, because the job was stored before the start was tried.
    EXPECT_EQ(om_append_plot_file(&request, nullptr), 1);
    ASSERT_EQ(platform::headless::MessageBoxes().size(), 1u);
    EXPECT_EQ(platform::headless::MessageBoxes()[0].text, "Unable to load QMX.EXE");
    EXPECT_EQ(Jobs().size(), 1u);  // the job stays for a later QMX

    // The plot file is gone now: the copy fails, the job folder stays empty.
    EXPECT_EQ(om_append_plot_file(&request, nullptr), 0);
    platform::WriteProfileString(qmxIni, "Default", "Queue", "");
    EXPECT_EQ(om_append_plot_file(&request, nullptr), 0);
}

TEST_F(QmxRoad, NetworkQueueFolderComesFromTheQueueComputer)
{
    request.alerts = kQueueNetWorkTramor;
    CQmxJob job(&request, nullptr);
    EXPECT_EQ(job.QueueComputer(), "PLOTPC");
    EXPECT_EQ(job.QueueSettingsFile(), "//PLOTPC/QMX/qmx.ini");
    // Both jobs are given the same request by pointer, so the first one is questioned before the
    // alerts change. Without the network flag the local settings file counts, and the folder comes
    // back with a slash at its end.
    request.alerts = 0;
    CQmxJob local(&request, nullptr);
    EXPECT_EQ(local.QueueSettingsFile(), qmxIni);
    EXPECT_EQ(local.QueueFolder(), env.Path("qmxq") + "/");
}

}  // namespace
