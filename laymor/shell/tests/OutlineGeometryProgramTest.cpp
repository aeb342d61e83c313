// A design's outlines as the marker program takes them, through File > Open Style files: a
// piece with curves, notches and a recorded buffer (the sample's front, 1 cm round) comes in
// flattened, its every given vertex kept, and buffered round its net outline; placed on the
// board the buffered outline is drawn round the net one; saved and opened again, both
// outlines come back. GEOS checks the outlines.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "laymor/canvas/BoardTransform.h"
#include "laymor/dialogs/MarkerDefinitionDlg.h"
#include "laymor/dialogs/StyleSelection.h"
#include "laymor/marker/ItemGeometry.h"
#include "laymor/marker/MarkerState.h"
#include "laymor/marker/PieceRecord.h"
#include "laymor/output/PieceOutlineDrawing.h"
#include "laymor/testing/LaymorProgramTest.h"
#include "laymor/testing/MarkerGeos.h"
#include "laymor/testing/MarkerTest.h"
#include "patrona/designfile/DesignFile.h"
#include "patrona/designfile/SampleDesign.h"
#include "patrona/piece/DesignContext.h"
#include "patrona/piece/Element.h"
#include "patrona/piece/PieceArray.h"
#include "platform/StateReset.h"

namespace {

using laymor::Marker;
using laymor::PieceRecord;

constexpr double kBuffer = 1.0;

// The sample design with its front buffered all round, written as a style file.
std::string WriteBufferedDesign(const std::string& folder)
{
    BuildSampleDesign();
    CPieceArray& pieces = *Design().PieceArray;
    for (int i = 0; i < pieces.GetSize(); ++i)
        if (pieces.GetAt(i)->GetName() == "Front")
            pieces.GetAt(i)->SetBufferWidth(kBuffer);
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
    AnswerDialog([design](platform::Dialog& d) {
        d.SetDlgItemText(laymor::IdcStylePath, design);
        d.SendCommand(laymor::IdcStylePath, platform::EN_CHANGE);
        d.SendCommand(laymor::IdcStyleLoad);
        d.SendCommand(platform::IDOK);
    });
    ASSERT_TRUE(Choose({"File", "Open Style files..."}));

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
    EXPECT_EQ(Marker().Items.count, 1);
}

}  // namespace
