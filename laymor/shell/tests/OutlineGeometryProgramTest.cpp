// A design's outlines as the marker program takes them, through File > Open Style files: a
// piece with curves, notches, a closed internal contour and a recorded buffer (the sample's
// front, 1 cm round) comes in flattened, its every given vertex kept, and buffered round its
// net outline; placed on the board the buffered outline is drawn round the net one; the
// contour becomes a hole through Holes and Internal Contours; saved and opened again, the
// outlines and the hole come back. GEOS checks the outlines and the point test with holes.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "laymor/canvas/BoardTransform.h"
#include "laymor/dialogs/HolesDialog.h"
#include "laymor/dialogs/MarkerDefinitionDlg.h"
#include "laymor/dialogs/StyleSelection.h"
#include "laymor/marker/ItemGeometry.h"
#include "laymor/marker/MarkerState.h"
#include "laymor/marker/PieceRecord.h"
#include "laymor/output/PieceOutlineDrawing.h"
#include "laymor/placement/OutlineGeometry.h"
#include "laymor/testing/LaymorProgramTest.h"
#include "laymor/testing/MarkerGeos.h"
#include "laymor/testing/MarkerTest.h"
#include "patrona/designfile/DesignFile.h"
#include "patrona/designfile/SampleDesign.h"
#include "patrona/internals/InternalContour.h"
#include "patrona/piece/DesignContext.h"
#include "patrona/piece/Element.h"
#include "patrona/piece/PieceArray.h"
#include "platform/StateReset.h"

namespace {

using laymor::Marker;
using laymor::PieceRecord;

constexpr double kBuffer = 1.0;
// The point test's band round an edge: a thousandth of the edge's length (the longest edge of
// the front is under 40).
constexpr double kOnOutline = 0.04;
// The pocket opening on the front, a closed internal contour the marker maker cuts out: large
// enough to stay open under the piece's buffer, which narrows it by the buffer on every side.
constexpr double kPocket[4] = {4, 40, 16, 50};

void AddPocketContour(Celement& piece)
{
    Ccont square;
    square.AppendNewPoint(kPocket[0], kPocket[1]);
    square.AppendNewPoint(kPocket[0], kPocket[3]);
    square.AppendNewPoint(kPocket[2], kPocket[3]);
    square.AppendNewPoint(kPocket[2], kPocket[1]);
    const std::vector<const CContourPoint*> points{square.GetPointAt(0), square.GetPointAt(1),
                                                   square.GetPointAt(2), square.GetPointAt(3)};
    CspContour pocket(std::span<const CContourPoint* const>(points), true, nullptr, 0, -1, "");
    piece.AddSpecial(&pocket, 0, 0, 0, 1);  // the chain takes a copy
    square.DeleteAll();
}

// The sample design with its front buffered all round, written as a style file.
std::string WriteBufferedDesign(const std::string& folder)
{
    BuildSampleDesign();
    CPieceArray& pieces = *Design().PieceArray;
    for (int i = 0; i < pieces.GetSize(); ++i)
        if (pieces.GetAt(i)->GetName() == "Front") {
            pieces.GetAt(i)->SetBufferWidth(kBuffer);
            AddPocketContour(*pieces.GetAt(i));
        }
    const std::string path = folder + "/buffered.dsn";
    EXPECT_EQ(SaveDesignFile(path, SaveScopeDesign, 0, 0), 1);
    CloseHeldDesignFile();
    platform::ResetRegisteredState();
    return path;
}

std::vector<InterfacePoint> Outline(const PieceRecord& r)
{
    return {r.points.begin(), r.points.begin() + r.pointCount};
}

const PieceRecord* PieceNamed(const char* name, const char* size)
{
    const laymor::MarkerState& m = Marker();
    for (int i = 0; i < m.Pieces.count; ++i) {
        const PieceRecord* p = m.Pieces.handles[static_cast<size_t>(i)];
        if (p == nullptr || std::string(p->name) != name || p->styleIndex < 0 || p->sizeIndex < 0)
            continue;
        if (std::string(m.Styles.styles[static_cast<size_t>(p->styleIndex)].sizes[p->sizeIndex].name) == size)
            return p;
    }
    return nullptr;
}

class OutlineGeometryProgramTest : public laymortest::LaymorProgramTest {
protected:
    // The buffered piece against GEOS: valid both ways, the buffer within 1 % of GEOS's
    // round buffer of the net outline, which lies wholly inside it.
    void CheckBuffered(const PieceRecord& piece)
    {
        ASSERT_NE(piece.netOutline, nullptr) << piece.name;
        laymortest::MarkerGeos geos;
        GEOSGeometry* net = geos.Polygon(Outline(*piece.netOutline));
        GEOSGeometry* outer = geos.Polygon(Outline(piece));
        GEOSGeometry* expected = geos.Buffer(net, kBuffer);
        EXPECT_TRUE(geos.IsValid(net));
        EXPECT_TRUE(geos.IsValid(outer));
        EXPECT_TRUE(geos.Contains(outer, net));
        EXPECT_NEAR(geos.Area(outer), geos.Area(expected), 0.01 * geos.Area(expected));
        geos.Destroy(net);
        geos.Destroy(outer);
        geos.Destroy(expected);
    }
    // The pocket as the piece's hole, narrowed by the given width: the point test with holes
    // answers as GEOS does for the outline with its hole (points in the test's band round an
    // edge aside), and the area is the outline's less the hole's.
    void CheckHole(const PieceRecord& piece, double narrowed)
    {
        ASSERT_EQ(piece.holeCount, 1) << piece.name;
        ASSERT_TRUE(piece.holes != nullptr && (*piece.holes)[0] != nullptr);
        const std::vector<InterfacePoint> hole = Outline(*(*piece.holes)[0]);
        laymortest::MarkerGeos geos;
        GEOSGeometry* shape = geos.Polygon(Outline(piece), &hole);
        GEOSGeometry* whole = geos.Polygon(Outline(piece));
        EXPECT_TRUE(geos.IsValid(shape));
        const double pocket =
            (kPocket[2] - kPocket[0] - 2 * narrowed) * (kPocket[3] - kPocket[1] - 2 * narrowed);
        EXPECT_NEAR(geos.Area(shape), geos.Area(whole) - pocket, 1e-6);
        GEOSGeometry* edges = geos.Boundary(shape);
        int disagreements = 0, inHole = 0;
        for (double x = -2.05; x < 27; x += 0.61)
            for (double y = -2.05; y < 63; y += 0.53) {
                if (geos.Distance(edges, x, y) < kOnOutline)
                    continue;
                const bool inside = PointInPieceWithHoles(&piece, x, y, -1) == 2;
                disagreements += inside != geos.ContainsPoint(shape, x, y);

                inHole += x > kPocket[0] + narrowed && x < kPocket[2] - narrowed &&
                          y > kPocket[1] + narrowed && y < kPocket[3] - narrowed && !inside;
            }
        EXPECT_EQ(disagreements, 0);
        EXPECT_GT(inHole, 100) << "points of the pocket lie outside the piece";
        geos.Destroy(edges);
        geos.Destroy(whole);
        geos.Destroy(shape);
    }
};

TEST_F(OutlineGeometryProgramTest, RecordedBufferFlattenedCurvesPlacedSavedAndReopened)
{
    const std::string design = WriteBufferedDesign(env.Home());
    Start();
    AnswerDialog([](platform::Dialog& d) {
        d.SetDlgItemText(laymor::IdcDefName, "Buffers");
        d.SetDlgItemText(laymor::IdcDefWidth, "150");
        d.SetDlgItemText(laymor::IdcDefLength, "400");
        d.SetDlgItemText(laymor::IdcDefPlies, "1");
        d.SendCommand(platform::IDOK);
    });
    ASSERT_TRUE(Choose({"File", "New"}));
    ASSERT_TRUE(OpenStyleFile(design));

    const PieceRecord* front = PieceNamed("Front", "M");
    ASSERT_NE(front, nullptr);
    CheckBuffered(*front);
    EXPECT_NEAR(front->bufferSize, kBuffer, 1e-9);
    // The curves are flattened into many points, the seven given vertices among them.
    const std::vector<InterfacePoint> net = Outline(*front->netOutline);
    EXPECT_GT(net.size(), 7u);
    const double given[][2] = {{0, 0}, {0, 60}, {24, 60}, {25, 22}, {21, 12}, {19, 2}, {7, 0}};
    for (const auto& g : given) {
        const bool kept = std::any_of(net.begin(), net.end(), [&](const InterfacePoint& p) {
            return std::hypot(p.x - g[0], p.y - g[1]) < 1e-6;
        });
        EXPECT_TRUE(kept) << "vertex " << g[0] << ", " << g[1];
    }
    // The collar had no buffer: its outline is its own.
    const PieceRecord* collar = PieceNamed("Collar", "M");
    ASSERT_NE(collar, nullptr);
    EXPECT_TRUE(collar->netOutline == nullptr || std::fabs(collar->bufferSize) < 1e-9);

    // Placed from the piece bar (Ctrl+P): the board shows the buffered outline; with the
    // display sheet's "Original contour" alone it shows the net outline instead.
    for (int i = 0; i < Marker().Pieces.count; ++i)
        Marker().Pieces.handles[static_cast<size_t>(i)]->selected =
            Marker().Pieces.handles[static_cast<size_t>(i)] == front;
    ASSERT_TRUE(Key('P', platform::MK_CONTROL));
    ASSERT_EQ(Marker().Items.count, 1);
    // The new sheet is shown whole: the piece lies on the board, at its bottom left.
    const platform::Point corner{laymor::WorldToScreenX(1.0), laymor::WorldToScreenY(1.0)};
    const platform::Point far{laymor::WorldToScreenX(399.0), laymor::WorldToScreenY(149.0)};
    const platform::Rect board = laymor::ClassicLayer().BoardWindow->GetClientRect();
    EXPECT_TRUE(board.Contains(corner) && board.Contains(far)) << "the board shows the whole 400 x 150 sheet";
    const platform::Bitmap buffered = Grab();
    Shot("outline_geometry_buffered");
    AnswerDialog([](platform::Dialog& d) {
        auto& sheet = dynamic_cast<platform::PropertySheet&>(d);
        sheet.GetPage(0)->CheckDlgButton(1000, platform::BST_CHECKED);
        sheet.GetPage(0)->CheckDlgButton(1001, platform::BST_UNCHECKED);
        d.SendCommand(platform::IDOK);
    });
    ASSERT_TRUE(Key(0x79));
    const platform::Bitmap netOnly = Grab();
    EXPECT_NE(netOnly.pixels, buffered.pixels) << "the net outline is drawn in place of the buffered one";
    Shot("outline_geometry");

    // Holes and Internal Contours: the pocket contour becomes a hole of the piece, and the
    // board shows it cut out.
    bool contour = false;
    AnswerDialog([&](platform::Dialog& d) {
        contour = d.GetDlgItem(laymor::IdcHolesContour)->IsWindowVisible() &&
                  !d.GetDlgItem(laymor::IdcHolesHole)->IsWindowVisible();
        d.SendCommand(laymor::IdcHolesChangeType);
        d.SendCommand(platform::IDOK);
    });
    ASSERT_TRUE(Choose({"Piece", "Holes and Internal Contours..."}));
    EXPECT_TRUE(contour) << "the dialog opens on the pocket, an internal contour";
    CheckHole(*front, kBuffer);
    CheckHole(*front->netOutline, 0.0);
    std::vector<std::array<double, 5>> internals;
    for (const laymor::InternalObject& o : *front->internals)
        internals.push_back({static_cast<double>(o.kind), o.x, o.y, o.x2, o.y2});

    const std::string path = env.Path("buffers.dsp");
    AnswerFileDialog(path);
    AnswerMessageBox(platform::IDOK);  // not every piece of the order is placed
    ASSERT_TRUE(Choose({"File", "Save As..."}));
    AnswerDialog([](platform::Dialog& d) { d.SendCommand(platform::IDCANCEL); });
    ASSERT_TRUE(Choose({"File", "New"}));
    AnswerFileDialog(path);
    ASSERT_TRUE(Choose({"File", "Open Marker file..."}));
    const PieceRecord* again = PieceNamed("Front", "M");
    ASSERT_NE(again, nullptr);
    CheckBuffered(*again);
    ASSERT_EQ(again->netOutline->pointCount, static_cast<int>(net.size()));
    CheckHole(*again, kBuffer);
    CheckHole(*again->netOutline, 0.0);
    // The notches, line and text come back where they were.
    ASSERT_EQ(again->internalCount, static_cast<int>(internals.size()));
    for (std::size_t i = 0; i < internals.size(); ++i) {
        const laymor::InternalObject& o = (*again->internals)[i];
        const std::array<double, 5> read{static_cast<double>(o.kind), o.x, o.y, o.x2, o.y2};
        for (std::size_t k = 0; k < read.size(); ++k)
            EXPECT_NEAR(read[k], internals[i][k], 1e-6) << "internal " << i << " value " << k;
    }
    EXPECT_EQ(Marker().Items.count, 1);
}

}  // namespace
