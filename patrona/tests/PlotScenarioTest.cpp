// A pattern maker plots from the File menu of the running program: the sample design
// opened with its first piece on the board, File > Plot current piece, the plot
// output dialog answered with an HP-GL file and no output manager. Judged by the plot
// file: hp2xx reads it and its picture has the size of the plotted piece.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <array>
#include <algorithm>
#include <vector>

#include "patrona/piece/DesignContext.h"
#include "patrona/testing/HpglPlot.h"
#include "patrona/testing/ProgramPlotTest.h"
#include "platform/profile.h"
#include "plotter/output/QmxJob.h"

namespace {

class ProgramScenarioPlot : public ProgramPlotTest {};

TEST_F(ProgramScenarioPlot, PlotCurrentPieceWritesTheHpglFileOfThePiece)
{
    SetUpPlotter();
    std::filesystem::create_directories(env.Home() + "/plots");
    Start(SamplePath());
    ClickCell(0);
    ASSERT_EQ(Design().PieceArray->GetOnBoardCount(1), 1)
        << "the sample opens with its first piece on the board";
    Celement* piece = GetCurrentPiece();
    ASSERT_NE(piece, nullptr);
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    piece->GetExtents(1, x0, y0, x1, y1, 1, 1, 0, 0);

    AnswerPlotDialog(env.Home() + "/plots/sample");
    ASSERT_TRUE(Choose({"File", "Plot current piece..."}));
    const std::string plot = env.Home() + "/plots/SAMPLE.HPG";
    ASSERT_TRUE(std::filesystem::exists(plot));
    const std::string text = Read(plot);
    EXPECT_EQ(text.rfind("PU;SP1;", 0), 0u) << text.substr(0, 40);
    EXPECT_NE(text.find("PD"), std::string::npos);

    ASSERT_EQ(std::system("command -v hp2xx >/dev/null"), 0) << "hp2xx is not installed";
    const std::string eps = env.Path("sample.eps");
    ASSERT_EQ(std::system(("hp2xx -q -t -N -m eps -f '" + eps + "' '" + plot + "' 2>/dev/null").c_str()), 0);
    std::smatch m;
    const std::string picture = Read(eps);
    ASSERT_TRUE(
        std::regex_search(picture, m, std::regex(R"(%%BoundingBox: (-?\d+) (-?\d+) (-?\d+) (-?\d+))")));
    const double points = 72.0 / 2.54;
    // The outline over every size; the label block lies inside it.
    EXPECT_NEAR(std::stod(m[3]) - std::stod(m[1]), (x1 - x0) * points, 0.02 * (x1 - x0) * points + 2);
    EXPECT_NEAR(std::stod(m[4]) - std::stod(m[2]), (y1 - y0) * points, 0.02 * (y1 - y0) * points + 2);
}

// The pattern maker spreads the copies of the current piece, lays all pieces out on a
// paper 150 cm wide, plots the current piece, and undoes the layout. Judged by the pieces, velmora.ini
// and the plot file.
TEST_F(ProgramScenarioPlot, CopiesAndPaperLayoutGoIntoThePlot)
{
    SetUpPlotter();
    std::filesystem::create_directories(env.Home() + "/plots");
    Start(SamplePath());
    ClickCell(0);
    const int pieces = Design().PieceArray->GetCount(1);
    GetCurrentPiece()->SetQuantity(2);
    ASSERT_TRUE(Choose({"Pieces", "Piece copies", "Spread copies of current piece"}));
    ASSERT_EQ(Design().PieceArray->GetCount(1), pieces + 1);
    EXPECT_EQ(Design().PieceArray->GetAt(0)->GetQuantity(), -2);
    EXPECT_EQ(UndoItem(), "&Undo Add piece copy");

    double before[4] = {};
    Design().PieceArray->GetAt(0)->GetExtents(1, before[0], before[1], before[2], before[3], 0, 0, 0, 0);
    AnswerDialog([](platform::Dialog& d) {
        d.GetDlgItem(1099)->SetWindowText("150");
        d.GetDlgItem(1100)->SetWindowText("1");
        d.SendCommand(platform::IDOK);
    });
    ASSERT_TRUE(Choose({"Pieces", "Paper layout..."}));
    EXPECT_EQ(platform::GetProfileString(platform::kVelmoraIni, "Patrona", "PlotterWidth", "-"), "150");
    EXPECT_EQ(platform::GetProfileString(platform::kVelmoraIni, "Patrona", "Gap", "-"), "1");
    // Every piece on the paper: within the width, none over another.
    std::vector<std::array<double, 4>> boxes;
    for (int i = 0; i < Design().PieceArray->GetCount(1); ++i) {
        Celement* p = Design().PieceArray->GetAt(i);
        ASSERT_TRUE(p->IsOnBoard()) << p->GetName();
        std::array<double, 4> b{};
        p->GetExtents(1, b[0], b[1], b[2], b[3], 0, 0, 0, 0);
        EXPECT_GE(b[1], 0.0);
        EXPECT_LE(b[3], 150.0 + 1e-6);
        for (const auto& o : boxes)
            EXPECT_TRUE(b[0] >= o[2] - 1e-6 || b[2] <= o[0] + 1e-6 || b[1] >= o[3] - 1e-6 ||
                        b[3] <= o[1] + 1e-6)
                << p->GetName() << " lies over another piece";
        boxes.push_back(b);
    }
    EXPECT_EQ(UndoItem(), "&Undo Paper layout");

    // The plot takes the current piece of the layout alone, at its size (40 plotter units a
    // millimetre), the other pieces on the paper left out.
    AnswerPlotDialog(env.Home() + "/plots/layout");
    ASSERT_TRUE(Choose({"File", "Plot current piece..."}));
    const HpglPlot plot(Read(env.Home() + "/plots/LAYOUT.HPG"));
    double c[4] = {};
    GetCurrentPiece()->GetExtents(1, c[0], c[1], c[2], c[3], 1, 1, 0, 0);
    const std::vector<double> ink = plot.Bounds();
    EXPECT_NEAR(ink[2] - ink[0], (c[2] - c[0]) * 400, 20);
    EXPECT_NEAR(ink[3] - ink[1], (c[3] - c[1]) * 400, 20);
    EXPECT_EQ(plot.pages, 1);

    ASSERT_TRUE(Choose({"Edit", "Undo Paper layout"}));
    EXPECT_EQ(UndoItem(), "&Undo Add piece copy");
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    Design().PieceArray->GetAt(0)->GetExtents(1, x0, y0, x1, y1, 0, 0, 0, 0);
    EXPECT_DOUBLE_EQ(x0, before[0]) << "the piece back where it was";
    EXPECT_DOUBLE_EQ(y0, before[1]);
}

// A flat-bed plotter with a binary file format, the plot handed to the output manager:
// the file is a chain of blocks whose checksums hold, and the manager's queue names it.
TEST_F(ProgramScenarioPlot, ABinaryPlotGoesToTheOutputManagersQueue)
{
    SetUpPlotter("Lectra Flat Bed Plotter");
    std::filesystem::create_directories(env.Home() + "/plots");
    Start(SamplePath());
    ClickCell(0);
    AnswerPlotDialog(env.Home() + "/plots/flat", "Lectra Flat Bed Plotter", true);
    // The output manager's program is not installed beside its list: said, queued all the same.
    AnswerMessageBox(platform::IDOK);
    ASSERT_TRUE(Choose({"File", "Plot current piece..."}));

    const std::string plot = env.Home() + "/plots/FLAT.LEC";
    const std::string bytes = Read(plot);
    ASSERT_GT(bytes.size(), 12u) << plot;
    auto u32 = [&](size_t at) {
        uint32_t v = 0;
        for (int i = 3; i >= 0; --i)
            v = v << 8 | uint8_t(bytes[at + i]);
        return v;
    };
    size_t at = 0, blocks = 0, points = 0;
    while (at + 4 <= bytes.size() && u32(at) != 0) {
        const uint32_t length = u32(at);
        ASSERT_LE(at + 4 + length, bytes.size()) << "block " << blocks << " runs past the file";
        const std::string data = bytes.substr(at + 4, length - 6),
                          footer = bytes.substr(at + 4 + length - 6, 6);
        uint32_t sum = 137;
        for (char c : data)
            sum += uint8_t(c);
        EXPECT_EQ(uint8_t(footer[0]), 0x30);
        EXPECT_EQ(uint32_t(uint8_t(footer[1])) << 24 | uint32_t(uint8_t(footer[2])) << 16 |
                      uint32_t(uint8_t(footer[3])) << 8 | uint8_t(footer[4]),
                  sum)
            << "block " << blocks;
        EXPECT_EQ(uint8_t(footer[5]), 0x9F);
        points += data.size();
        ++blocks;
        at += 4 + length;
    }
    EXPECT_GE(blocks, 1u);
    EXPECT_GT(points, 100u) << "the piece's outline is in the blocks";

    const std::string queue = Read(env.Path("q1"));
    EXPECT_EQ(queue.rfind("velmora_tramor_queue 2.0 00001\r\n00001 ", 0), 0u) << queue;
    EXPECT_NE(queue.find("FLAT.LEC"), std::string::npos) << queue;
}

// The plot file lies on a full disk (its name a link to /dev/full): the plot cannot be
// written whole, and the pattern maker is told so, the file named, rather than the command
// ending as if the plot were made.
TEST_F(ProgramScenarioPlot, APlotFileThatCannotBeWrittenWholeIsSaidToBeIncomplete)
{
    SetUpPlotter();
    std::filesystem::create_directories(env.Home() + "/plots");
    const std::string plot = env.Home() + "/plots/FULL.HPG";
    std::filesystem::create_symlink("/dev/full", plot);
    Start(SamplePath());
    ClickCell(0);
    AnswerPlotDialog(env.Home() + "/plots/full");
    AnswerMessageBox(platform::IDYES);  // the file exists: replace it
    AnswerMessageBox(platform::IDOK);
    ASSERT_TRUE(Choose({"File", "Plot current piece..."}));
    const std::string told = platform::qt::AnsweredMessageBoxText();
    EXPECT_NE(told.find("could not be written whole"), std::string::npos) << told;
    EXPECT_NE(told.find(plot), std::string::npos) << told;
}

// A plot file name typed with a double quote and a line break, the plot handed to the
// output manager: the name would end its quoted field in the queue line and put a line of
// its own making (another file, to be removed once plotted) into the queue. The plot is
// refused by the queue with its cause, and the queue holds no line.
TEST_F(ProgramScenarioPlot, AFileNameThatWouldWriteItsOwnQueueLinesIsNotQueued)
{
    SetUpPlotter();
    std::filesystem::create_directories(env.Home() + "/plots");
    Start(SamplePath());
    ClickCell(0);
    AnswerPlotDialog(env.Home() +
                         "/plots/a\" 0 0 0 0 0 0 0 0 0 1 0 1 0 0\r\n00002 OTHER 0 0 0 0 0 0 0 0 0 1 0 1 0 0",
                     "HP-GL", true);
    AnswerMessageBox(platform::IDOK);
    ASSERT_TRUE(Choose({"File", "Plot current piece..."}));
    const std::string told = platform::qt::AnsweredMessageBoxText();
    EXPECT_NE(told.find("not queued"), std::string::npos) << told;
    const std::string queue = Read(env.Path("q1"));
    EXPECT_EQ(queue.find("OTHER"), std::string::npos) << queue;
    EXPECT_EQ(queue.find("\n"), std::string::npos) << "no line in the queue: " << queue;
}

// The plot dialog's FTP button: the server typed with its user and password in the address,
// as a browser takes them. The settings keep the address without them (the password sealed
// in its own key), never the password in clear.
TEST_F(ProgramScenarioPlot, AnFtpAddressTypedWithItsPasswordIsStoredWithoutIt)
{
    SetUpPlotter();
    Start(SamplePath());
    ClickCell(0);
    AnswerDialog([](platform::Dialog& d) {
        d.SendCommand(CPlotOutputDlg::FtpButton);
        d.SendCommand(platform::IDCANCEL);
    });
    AnswerDialog([](platform::Dialog& d) {
        d.GetDlgItem(1000)->SetWindowText("ftps://bob:s3cret@plots.example:2121/cut");
        d.GetDlgItem(1007)->SetWindowText("bob");
        d.GetDlgItem(1009)->SetWindowText("s3cret");
        d.SendCommand(1014);  // Send: the settings stored
    });
    ASSERT_TRUE(Choose({"File", "Plot current piece..."}));
    EXPECT_EQ(platform::GetProfileString(platform::kVelmoraIni, "LUMFTP", "ADDRESS", "-"),
              "ftps://plots.example:2121/cut");
    EXPECT_EQ(platform::GetProfileString(platform::kVelmoraIni, "LUMFTP", "USER", "-"), "bob");
    for (const auto& [key, value] : platform::GetProfileSectionValues(platform::kVelmoraIni, "LUMFTP"))
        EXPECT_EQ(value.find("s3cret"), std::string::npos) << key << "=" << value;
}

// The plot handed to the output control QMX, whose queue lies on the computer PLOTPC: that
// computer's QMX settings cannot be read, so no queue folder is known. No job is made, the
// pattern maker is told, and the plot file stays (it was deleted and its job put into the
// root folder of the disk, where no QMX looks, without a word).
TEST_F(ProgramScenarioPlot, APlotTheOutputControlTakesNoJobOfIsSaidAndKept)
{
    SetUpPlotter();
    std::filesystem::create_directories(env.Path("qmxq"));
    env.Write("qmx.ini", "[Default]\nQueue=CUT\nComputer=PLOTPC\n[\\\\PLOTPC\\CUT]\nDBFolder=" +
                             env.Path("qmxq") + "\nTypeFile=HP-GL\nPageX=100\nPageY=80\n");
    platform::WriteProfileString(platform::kVelmoraIni, "Plotter", "QmxIniFile", env.Path("qmx.ini"));
    platform::WriteProfileString(platform::kVelmoraIni, "Plotter", "UseQMX", "NO");
    std::filesystem::create_directories(env.Home() + "/plots");
    Start(SamplePath());
    ClickCell(0);
    AnswerDialog([](platform::Dialog& d) { d.SendCommand(platform::IDOK); });  // the plotter settings
    AnswerPlotDialog(env.Home() + "/plots/qmx", "HP-GL", true);
    AnswerMessageBox(platform::IDOK);
    ASSERT_TRUE(Choose({"File", "Plot current piece..."}));
    const std::string plot = env.Home() + "/plots/QMX.HPG";
    const std::string told = platform::qt::AnsweredMessageBoxText();
    EXPECT_NE(told.find("not handed to the output control"), std::string::npos) << told;
    EXPECT_NE(told.find(plot), std::string::npos) << told;
    EXPECT_TRUE(std::filesystem::exists(plot)) << "the plot file is kept";
    EXPECT_TRUE(std::filesystem::is_empty(env.Path("qmxq")));
}

// A plot file name typed with line breaks, the plot handed to the output control QMX on this
// computer: the job's description names the job after the file on a line of its own, and
// the name's line breaks begin no keys of their own (a FileName naming another file, before
// the job's own, was read by QMX as the file to plot).
TEST_F(ProgramScenarioPlot, AFileNameWithLineBreaksWritesNoKeysIntoTheOutputControlsJob)
{
    SetUpPlotter();
    std::filesystem::create_directories(env.Path("qmxq"));
    const std::string queue = "[\\\\" + ThisComputerName() + "\\CUT]";
    env.Write("qmx.ini", "[Default]\nQueue=CUT\n" + queue + "\nDBFolder=" + env.Path("qmxq") +
                             "\nTypeFile=HP-GL\nPageX=100\nPageY=80\n");
    platform::WriteProfileString(platform::kVelmoraIni, "Plotter", "QmxIniFile", env.Path("qmx.ini"));
    platform::WriteProfileString(platform::kVelmoraIni, "Plotter", "UseQMX", "NO");
    std::filesystem::create_directories(env.Home() + "/plots");
    Start(SamplePath());
    ClickCell(0);
    AnswerDialog([](platform::Dialog& d) { d.SendCommand(platform::IDOK); });  // the plotter settings
    AnswerPlotDialog(env.Home() + "/plots/cut\r\nFileName=OTHER\r\nStatus=Ready", "HP-GL", true);
    AnswerMessageBox(platform::IDOK);  // QMX itself is not installed
    ASSERT_TRUE(Choose({"File", "Plot current piece..."}));
    std::vector<std::filesystem::path> jobs;
    for (const auto& e : std::filesystem::directory_iterator(env.Path("qmxq")))
        jobs.push_back(e.path());
    ASSERT_EQ(jobs.size(), 1u);
    const std::string name = jobs[0].filename().string();
    const std::string job = (jobs[0] / (name + ".JOB")).string();
    const std::vector<std::string> keys = platform::GetProfileKeys(job, "Properties");
    EXPECT_EQ(std::count(keys.begin(), keys.end(), "FileName"), 1) << Read(job);
    EXPECT_EQ(keys.size(), 15u) << Read(job);
    EXPECT_EQ(platform::GetProfileString(job, "Properties", "FileName", ""), name + ".OUT");
    EXPECT_EQ(platform::GetProfileString(job, "Properties", "JobName", "").rfind("CUT ", 0), 0u) << Read(job);
}

// The output manager's program lies beside its settings but cannot be run (a file without
// the right to run it): the plot is queued, and the pattern maker is told the manager did not
// start, rather than nothing said while no manager plots the queue.
TEST_F(ProgramScenarioPlot, AnOutputManagerThatCannotBeStartedIsSaid)
{
    SetUpPlotter();
    env.Write("tramor.exe", "MZ");
    std::filesystem::permissions(env.Path("tramor.exe"), std::filesystem::perms::owner_read);
    std::filesystem::create_directories(env.Home() + "/plots");
    Start(SamplePath());
    ClickCell(0);
    AnswerPlotDialog(env.Home() + "/plots/queued", "HP-GL", true);
    AnswerMessageBox(platform::IDOK);
    ASSERT_TRUE(Choose({"File", "Plot current piece..."}));
    const std::string told = platform::qt::AnsweredMessageBoxText();
    EXPECT_NE(told.find("could not be started"), std::string::npos) << told;
    EXPECT_NE(Read(env.Path("q1")).find("QUEUED.HPG"), std::string::npos) << "queued all the same";
}

// The plot handed to the output manager carries the job's summary in its queue line, as the
// manager takes it: the plot's length, its width and height, its frames, and the sizes of the
// file's front part (the cutter's header) and its closing. All of them were 0.
TEST_F(ProgramScenarioPlot, TheQueueLineCarriesThePlotsSummary)
{
    SetUpPlotter("HP-GL Cutter");
    std::filesystem::create_directories(env.Home() + "/plots");
    Start(SamplePath());
    ClickCell(0);
    AnswerPlotDialog(env.Home() + "/plots/front", "HP-GL Cutter", true);
    AnswerMessageBox(platform::IDOK);  // the output manager's program is not beside its list
    ASSERT_TRUE(Choose({"File", "Plot current piece..."}));
    const std::string plot = Read(env.Home() + "/plots/FRONT.HPE");
    const std::string queue = Read(env.Path("q1"));
    std::istringstream line(queue.substr(queue.find("\r\n") + 2));
    std::string number, path;
    double length = 0, pageWidth = 0, pageLength = 0, width = 0, height = 0;
    int frames = 0, header = 0, closing = 0;
    line >> number >> path >> length >> pageWidth >> pageLength >> width >> height >> frames >> header >>
        closing;
    ASSERT_TRUE(line) << queue;
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    GetCurrentPiece()->GetExtents(1, x0, y0, x1, y1, 1, 1, 0, 0);
    EXPECT_NEAR(width, x1 - x0, 0.01) << queue;
    EXPECT_NEAR(height, y1 - y0, 0.01) << queue;
    EXPECT_EQ(frames, 1) << queue;
    EXPECT_GT(length, 0.0) << queue;
    ASSERT_GT(header, 0) << queue;
    ASSERT_GT(closing, 0) << queue;
    ASSERT_LE(size_t(header + closing), plot.size());
    EXPECT_NE(plot.substr(0, size_t(header)).find("!FNFRONT"), std::string::npos) << "the header";
    EXPECT_EQ(plot.substr(0, size_t(header)).find("PD"), std::string::npos) << "nothing drawn in the header";
    EXPECT_EQ(plot.substr(plot.size() - size_t(closing)).find("PD"), std::string::npos)
        << "nothing drawn in the closing: " << plot.substr(plot.size() - size_t(closing));
    EXPECT_NE(plot.substr(plot.size() - size_t(closing)).find("XP;"), std::string::npos)
        << "the cutter's closing: " << plot.substr(plot.size() - size_t(closing));
}

// A router's P-code plot handed to the output manager: the job writes its P-code file, from
// which Sendor makes the file for the output manager, and Sendor cannot be loaded (the plot is
// cancelled at its question). The file for the output manager was never made, so it is not
// queued and the pattern maker is told; the queue named the missing file.
TEST_F(ProgramScenarioPlot, APlotFileThatWasNeverMadeIsNotQueued)
{
    SetUpPlotter("P-code");
    std::filesystem::create_directories(env.Home() + "/plots");
    Start(SamplePath());
    ClickCell(0);
    AnswerPlotDialog(env.Home() + "/plots/router", "P-code", true);
    AnswerMessageBox(platform::IDOK);      // no driver section set up: the job goes on without one
    AnswerMessageBox(platform::IDCANCEL);  // Sendor cannot be loaded: retry or cancel
    AnswerMessageBox(platform::IDOK);
    ASSERT_TRUE(Choose({"File", "Plot current piece..."}));
    EXPECT_TRUE(std::filesystem::exists(env.Home() + "/plots/ROUTER.pcd")) << "the P-code file is kept";
    const std::string told = platform::qt::AnsweredMessageBoxText();
    EXPECT_NE(told.find("ROUTER.OUT was not made"), std::string::npos) << told;
    EXPECT_EQ(Read(env.Path("q1")).find("ROUTER"), std::string::npos) << Read(env.Path("q1"));
}

}  // namespace
