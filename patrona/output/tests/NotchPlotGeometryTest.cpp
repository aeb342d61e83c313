// A cutter cuts what the plot holds: the bundled sample opened from its file and plotted
// piece by piece as it came (not put on the board from the pieces bar first), and a piece
// with every notch kind, cut with the outline and drawn, plotted with its per-size notch
// places left stale. Judged by the HP-GL file read stroke by stroke and by what hp2xx
// makes of it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <regex>
#include <sstream>
#include <string>

#include "patrona/canvas/ViewTransform.h"
#include "patrona/designfile/DesignFile.h"
#include "patrona/notches/Notch.h"
#include "patrona/notches/NotchCutShape.h"
#include "patrona/notches/NotchKinds.h"
#include "patrona/notches/NotchPlacement.h"
#include "patrona/output/PlotPieces.h"
#include "patrona/piece/ContourPoint.h"
#include "patrona/piece/DesignContext.h"
#include "patrona/piece/Element.h"
#include "patrona/piece/PieceArray.h"
#include "patrona/piece/PlotOutput.h"
#include "patrona/testing/PatronaTest.h"
#include "patrona/testing/PieceBuilder.h"
#include "patrona/testing/PlotStrokeCheck.h"
#include "plotter/output/DoPrintParms.h"
#include "platform/testing/SourceTree.h"
#include "platform/testing/Oracle.h"

namespace {

namespace fs = std::filesystem;

fs::path SourceFile(const char* relative) { return platform::testing::SourceFolder(relative); }

std::string Read(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class NotchPlotGeometry : public PatronaTest {
protected:
    // Notches shown, those cut and those drawn.
    static constexpr uint32_t NotchBits = 0x2 | 0x1000 | 0x2000;
    void SetUp() override
    {
        PatronaTest::SetUp();
        BoardViewState().ViewTransform.SetDeviceRect(20, 20, 620, 420);
        BoardViewState().ViewTransform.SetWorldWindow(-10, -20, 70, 70, 1);
        PlotOutputHooks().CutNotch = CutNotchAlongPath;  // as the program's start-up installs it
    }
    // The piece alone on the board and current, plotted to an HP-GL file on a page 200 by
    // 150 cm, with its notches or without; the file's text.
    std::string PlotAlone(int index, const std::string& name, bool notches = true)
    {
        Design().ShowModeInternal |= NotchBits;
        std::optional<plotcheck::NotchesLeftOut> without;
        if (!notches)
            without.emplace(std::vector<Celement*>{Design().PieceArray->GetAt(index)});
        CPieceArray& pieces = *Design().PieceArray;
        for (int i = 0; i < pieces.GetSize(); ++i)
            pieces.GetAt(i)->SetOnBoard(i == index ? 1 : 0);
        Design().CurrentPieceIndex = index;
        DoPrintParms request;
        request.fileName = env.Path(name);
        request.deviceType = 30;
        request.pageLength = 200;
        request.pageWidth = 150;
        request.fontSize = 0.8;
        request.options = kPlotBuiltInFont;
        PlotResults results;
        EXPECT_EQ(PlotPieces(request, ShownPlotSizes(), results), 1);
        return Read(request.fileName);
    }
    // hp2xx draws the plot; its picture is as large as the piece.
    void ExpectHp2xxExtent(const std::string& plot, Celement& piece)
    {
        const std::string eps = plot + ".eps";
        ASSERT_EQ(std::system(("hp2xx -q -t -N -m eps -f '" + eps + "' '" + plot + "' 2>/dev/null").c_str()),
                  0)
            << "hp2xx cannot read " << plot;
        std::smatch m;
        const std::string picture = Read(eps);
        ASSERT_TRUE(
            std::regex_search(picture, m, std::regex(R"(%%BoundingBox: (-?\d+) (-?\d+) (-?\d+) (-?\d+))")));
        Cpoint_type low, high;
        plotcheck::PieceBox(piece, low, high);
        const double points = 72.0 / 2.54;
        EXPECT_NEAR(std::stod(m[3]) - std::stod(m[1]), (high.x - low.x) * points, 2.0) << piece.GetName();
        // The collar is lower than its label block, whose lines stand one and a half text
        // heights apart: the label reaches past its outline, so the picture is taller.
        if (piece.GetName() == "Collar")
            EXPECT_GE(std::stod(m[4]) - std::stod(m[2]), (high.y - low.y) * points - 2.0);
        else
            EXPECT_NEAR(std::stod(m[4]) - std::stod(m[2]), (high.y - low.y) * points, 2.0) << piece.GetName();
    }
};

// What some code could leave behind: every size at the base size's place, the tips never
// worked out.
void MakeNotchPlacesStale(Celement& piece)
{
    const int base = Design().BaseSizeIndex;
    for (int k = 0; k < piece.GetPointCount(); ++k)
        for (Cnotch* n : piece.GetPointAt(k)->GetNotches())
            for (int s = 0; s < Design().SizeCount; ++s) {
                n->FirstSetShape.BaseX.SetAt(s, n->FirstSetShape.BaseX.GetAt(base));
                n->FirstSetShape.BaseY.SetAt(s, n->FirstSetShape.BaseY.GetAt(base));
                n->FirstSetShape.EndX.SetAt(s, 0.0);
                n->FirstSetShape.EndY.SetAt(s, 0.0);
            }
}

TEST_F(NotchPlotGeometry, TheSamplePlotsShortNotchesAtEverySizesPlace)
{
    if (std::system("command -v hp2xx >/dev/null") != 0)
        ORACLE_MISSING("hp2xx is not installed (Debian package hp2xx): the plot is not rendered");
    const std::string copy = env.Path("sample.dsn");
    fs::copy_file(SourceFile("samples/designs/sample.dsn"), copy, fs::copy_options::overwrite_existing);
    ASSERT_EQ(OpenDesignFile(copy), DesignReadOk);
    CloseHeldDesignFile();
    CPieceArray& pieces = *Design().PieceArray;
    ASSERT_EQ(pieces.GetCount(1), 4);
    for (int i = 0; i < pieces.GetCount(1); ++i) {
        Celement& piece = *pieces.GetAt(i);
        SCOPED_TRACE(piece.GetName());
        const std::string name = "piece" + std::to_string(i) + ".hpg";
        const std::string text = PlotAlone(i, name);
        const std::string plain = PlotAlone(i, "plain" + name, false);
        // The marks are judged against the places the contours give the notches.
        ReplacePieceNotches(piece, 1, 0);
        plotcheck::ExpectPlotCutsThePiece(text, plain, piece);
        const std::string plot = env.Path(name);
        ExpectHp2xxExtent(plot, piece);
    }
}

// Every notch kind, cut with the outline (operation 0, with the contour) and drawn
// (operation 1), on a box graded 1 cm a size; the piece comes with stale notch places.
TEST_F(NotchPlotGeometry, EveryNotchKindPlotsAtTheOutlineInEverySize)
{
    struct Case {
        const char* name;
        int code;
    };
    const Case cases[] = {
        {"cut with the outline", 20000}, {"drawn", 20010}, {"cut before the outline", 10000}};
    const int kinds[] = {NotchKindT, NotchKindV, NotchKindI, NotchKindL, NotchKindU, NotchKindBox};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ResetPatronaState();
        SetUp();
        Design().SizeCount = 3;
        Design().BaseSizeIndex = 1;
        Celement* piece =
            PieceBuilder().Box(0, 0, 40, 20).SizeCount(3).SyncSizes().Name("Box").OnBoard().Current().Add();
        // Every size 1 cm wider and higher than the one before.
        for (int k = 0; k < piece->GetPointCount(); ++k) {
            CContourPoint* p = piece->GetPointAt(k);
            const double sx = p->GetX() > 20 ? 1.0 : -1.0, sy = p->GetY() > 10 ? 1.0 : -1.0;
            p->SetDX(0, -sx);
            p->SetDY(0, -sy);
            p->SetDX(2, sx);
            p->SetDY(2, sy);
        }
        piece->InvalidatePaths();
        // Along the long edges, at 6 and 14 cm from the corners.
        for (size_t k = 0; k < std::size(kinds); ++k) {
            CContourPoint* point = piece->GetPointAt(int(k % 2 == 0 ? 1 : 3));
            Cnotch* n = CreateNotch(point, kinds[k], c.code, point->GetX(), point->GetY(), 3);
            n->Length = 0.6;
            n->Width = kinds[k] == NotchKindI ? 0.0 : 0.5;
            for (int s = 0; s < 3; ++s)
                n->FirstSetShape.PointDistance.SetAt(s, 6.0 + 8.0 * double(k / 2));
        }
        ReplacePieceNotches(*piece, 1, 0);
        const std::string plain = PlotAlone(0, "plain.hpg", false);
        MakeNotchPlacesStale(*piece);
        const std::string text = PlotAlone(0, "kinds" + std::to_string(c.code) + ".hpg");
        ReplacePieceNotches(*piece, 1, 0);
        plotcheck::ExpectPlotCutsThePiece(text, plain, *piece);
    }
}

}  // namespace
