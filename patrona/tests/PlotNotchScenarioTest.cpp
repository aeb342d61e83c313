// A pattern maker opens the sample, lays its pieces out on the paper (none put on the board
// from the pieces bar) and plots them from the File menu; then moves a piece and plots again. The
// plotter is an HP-GL device of the test's own settings writing to a file. Judged by the
// plot file, stroke by stroke: the notches are short marks at the outline in every size,
// nothing runs across the piece, and the plot is as large as the piece.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <vector>

#include "patrona/piece/DesignContext.h"
#include "patrona/testing/PlotStrokeCheck.h"
#include "patrona/testing/ProgramPlotTest.h"
#include "platform/testing/Oracle.h"

namespace {

class ProgramScenarioPlotNotches : public ProgramPlotTest {
protected:
    // File > Plot current piece, the plot output dialog answered with the file; its text.
    std::string PlotFromTheMenu(const std::string& name)
    {
        AnswerPlotDialog(env.Home() + "/plots/" + name);
        EXPECT_TRUE(Choose({"File", "Plot current piece..."}));
        std::string upper = name;
        for (char& c : upper)
            c = char(std::toupper(static_cast<unsigned char>(c)));
        const std::string plot = env.Home() + "/plots/" + upper + ".HPG";
        EXPECT_TRUE(std::filesystem::exists(plot)) << plot;
        return Read(plot);
    }
};

TEST_F(ProgramScenarioPlotNotches, TheSampleLaidOutAsOpenedCutsShortNotchesInEverySize)
{
    SetUpPlotter();
    // Paper as wide as the layout's and long enough for the pieces laid out and one moved
    // along it: the plot is one frame, so its strokes stand where the pieces lie.
    platform::WriteProfileString(env.Path("tramor.ini"), "Pltr1", "PageY", "150");
    platform::WriteProfileString(env.Path("tramor.ini"), "Pltr1", "PageX", "400");
    std::filesystem::create_directories(env.Home() + "/plots");
    Start(SamplePath());
    ASSERT_NE(GetCurrentPiece(), nullptr) << "the sample opens with a current piece";
    // The pieces go onto the board by the paper layout, not from the pieces bar.
    AnswerDialog([](platform::Dialog& d) {
        d.GetDlgItem(1099)->SetWindowText("150");
        d.GetDlgItem(1100)->SetWindowText("1");
        d.SendCommand(platform::IDOK);
    });
    ASSERT_TRUE(Choose({"Pieces", "Paper layout..."}));
    int onBoard = 0;
    for (int i = 0; i < Design().PieceArray->GetCount(1); ++i)
        onBoard += Design().PieceArray->GetAt(i)->IsOnBoard() ? 1 : 0;
    ASSERT_GE(onBoard, 4) << "every piece of the sample, the sleeve's copy with them";
    // The plot takes the current piece alone.
    const std::vector<Celement*> pieces{GetCurrentPiece()};

    const std::string opened = PlotFromTheMenu("opened");
    std::string plain;
    {
        plotcheck::NotchesLeftOut without(pieces);
        plain = PlotFromTheMenu("plain");
    }
    {
        SCOPED_TRACE("plotted as laid out");
        plotcheck::ExpectPlotCutsThePieces(opened, plain, pieces);
    }

    // The piece as laid out spans the first plot.
    double x0 = 1e300, y0 = 1e300, x1 = -1e300, y1 = -1e300;
    for (Celement* p : pieces) {
        Cpoint_type low, high;
        plotcheck::PieceBox(*p, low, high);
        x0 = std::min(x0, low.x), y0 = std::min(y0, low.y), x1 = std::max(x1, high.x),
        y1 = std::max(y1, high.y);
    }

    // After an edit: the current piece moved along the paper, past the others.
    GetCurrentPiece()->Move(200.0, 0.0, 1);
    const std::string moved = PlotFromTheMenu("moved");
    {
        plotcheck::NotchesLeftOut without(pieces);
        plain = PlotFromTheMenu("movedplain");
    }
    {
        SCOPED_TRACE("plotted after a move");
        plotcheck::ExpectPlotCutsThePieces(moved, plain, pieces);
    }

    if (std::system("command -v hp2xx >/dev/null") != 0)
        ORACLE_MISSING("hp2xx is not installed (Debian package hp2xx): the plot is not rendered");
    const std::string eps = env.Path("opened.eps");
    ASSERT_EQ(std::system(
                  ("hp2xx -q -t -N -m eps -f '" + eps + "' '" + env.Home() + "/plots/OPENED.HPG' 2>/dev/null")
                      .c_str()),
              0);
    std::smatch m;
    const std::string picture = Read(eps);
    ASSERT_TRUE(
        std::regex_search(picture, m, std::regex(R"(%%BoundingBox: (-?\d+) (-?\d+) (-?\d+) (-?\d+))")));
    const double points = 72.0 / 2.54;
    EXPECT_NEAR(std::stod(m[3]) - std::stod(m[1]), (x1 - x0) * points, 2.0);
    EXPECT_NEAR(std::stod(m[4]) - std::stod(m[2]), (y1 - y0) * points, 2.0);
}

}  // namespace
