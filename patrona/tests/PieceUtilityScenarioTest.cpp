// A pattern maker lays the sample's sleeve over the front with the move piece tool and
// puts points where the two outlines cross (Points > Points at intersections), makes one
// of them the sleeve's start point (Points > Start point) and the origin of the whole
// board (Pieces > Move to origin), marks the sleeve as cut on the fold, divides its
// outline into layer sections and rebuilds its base line (Pieces menu). The file saved
// and read back keeps every change; the board shows the pieces where they were.
#include <cmath>
#include <string>
#include <vector>

#include "misc/CutContourDlg.h"
#include "patrona/canvas/PointMarkers.h"
#include "patrona/dialogs/IntersectionPointsDlg.h"
#include "patrona/piece/ContourPath.h"
#include "patrona/piece/ContourPoint.h"
#include "patrona/piece/PlaneGeometry.h"
#include "patrona/testing/ProgramTest.h"

namespace {

class ProgramScenarioPieceUtility : public ProgramScreenTest {
protected:
    // Design files hold positions as single-precision numbers.
    static constexpr double kFileTolerance = 1e-3;
    static Celement* Named(const std::string& name)
    {
        for (int i = 0; i < Design().PieceArray->GetSize(); ++i)
            if (Design().PieceArray->GetAt(i)->GetName() == name)
                return Design().PieceArray->GetAt(i);
        return nullptr;
    }
    using Polygon = std::vector<Cpoint_type>;
    static Polygon Outline(const Celement& piece, int size)
    {
        Polygon out;
        for (int i = 0; i < piece.GetPointCount(); ++i)
            out.push_back(PositionAt(*piece.GetPointAt(i), size));
        return out;
    }
    static std::vector<Cpoint_type> NewPoints(const Polygon& was, const Polygon& now)
    {
        std::vector<Cpoint_type> out;
        for (const Cpoint_type& p : now) {
            bool old = false;
            for (const Cpoint_type& q : was)
                old = old || Distance(p, q) < 1e-9;
            if (!old)
                out.push_back(p);
        }
        return out;
    }
    static std::vector<std::vector<int>> Sections(const Ccont& c)
    {
        std::vector<std::vector<int>> out;
        for (const CLayerSection* s = c.GetLayerSections(); s; s = s->next)
            out.push_back({s->start, s->span, s->layer});
        return out;
    }
};

TEST_F(ProgramScenarioPieceUtility, CrossingPointsBecomeStartAndOriginAndTheSleeveIsFoldedSectionedAndRebased)
{
    Start(SamplePath());
    ClickCell(0);
    ClickCell(2);
    ASSERT_TRUE(Choose({"View", "Fit all pieces"}));
    Celement* front = Named("Front");
    Celement* sleeve = Named("Sleeve");
    ASSERT_TRUE(front && sleeve);
    ASSERT_EQ(GetCurrentPiece(), sleeve);
    ASSERT_FALSE(main->QueryCommand(IntersectionPointsCommandId).enabled == 0);

    // The sleeve dragged over the front with the move piece tool.
    ASSERT_TRUE(Choose({"Tools", "Pieces", "Move piece"}));
    const Cpoint_type was0 = BasePosition(*sleeve->GetPointAt(0));
    double x0, y0, x1, y1;
    sleeve->GetExtents(Design().BaseSizeIndex, x0, y0, x1, y1, 0, 0, 0, 0);
    const Cpoint_type grip = BasePosition(*sleeve->GetPointAt(1));
    // Grab and drop with Ctrl: the sleeve follows the mouse without snapping.
    Click(grip.x, grip.y, platform::MK_CONTROL);
    Mouse(platform::MouseEvent::Move, grip.x - (x0 - 10.0) / 2, grip.y, platform::MK_CONTROL);
    Click(grip.x - (x0 - 10.0), grip.y, platform::MK_CONTROL);
    ASSERT_GT(std::fabs(BasePosition(*sleeve->GetPointAt(0)).x - was0.x), 5.0) << "the sleeve moved";
    ASSERT_EQ(GetCurrentPiece(), sleeve);

    // Points at intersections: Add at every crossing, into both pieces.
    const int sizes = Design().SizeCount;
    std::vector<Polygon> frontWas, sleeveWas;
    for (int s = 0; s < sizes; ++s) {
        frontWas.push_back(Outline(*front, s));
        sleeveWas.push_back(Outline(*sleeve, s));
    }
    const int base = Design().BaseSizeIndex;
    CContourPath frontPath(front, front->GetFirstPoint(), front->GetFirstPoint(), base);
    CContourPath sleevePath(sleeve, sleeve->GetFirstPoint(), sleeve->GetFirstPoint(), base);
    int crossings = 0;
    bool markerShown = false;
    AnswerDialog([&](platform::Dialog& d) {
        while (!d.ModalEnded() && crossings < 40) {
            markerShown = markerShown || PointMarkerList() != nullptr;
            ++crossings;
            d.SendCommand(CIntersectionPointsDlg::InsertButton);
        }
    });
    ASSERT_TRUE(Choose({"Points", "Points at intersections..."}));
    EXPECT_TRUE(markerShown) << "the crossing is marked on the board";
    EXPECT_EQ(PointMarkerList(), nullptr);
    ASSERT_GE(crossings, 2);
    EXPECT_EQ(UndoItem(), "&Undo Points at intersections");
    const std::vector<Cpoint_type> intoFront = NewPoints(frontWas[size_t(base)], Outline(*front, base));
    const std::vector<Cpoint_type> intoSleeve = NewPoints(sleeveWas[size_t(base)], Outline(*sleeve, base));
    EXPECT_EQ(static_cast<int>(intoFront.size()), crossings);
    EXPECT_EQ(static_cast<int>(intoSleeve.size()), crossings);
    // Each new point lies on both outlines as they were drawn, and the two pieces got the
    // same points.
    for (const Cpoint_type& p : intoFront) {
        EXPECT_LT(frontPath.NearestPoint(p.x, p.y), 0.01);
        EXPECT_LT(sleevePath.NearestPoint(p.x, p.y), 0.01);
        double nearest = 1e30;
        for (const Cpoint_type& q : intoSleeve)
            nearest = std::min(nearest, Distance(p, q));
        EXPECT_LT(nearest, 1e-9);
    }
    const platform::Bitmap crossed = GrabBoard();
    for (const Cpoint_type& p : intoSleeve)
        EXPECT_GT(InkNear(crossed, At(p.x, p.y), 3), 0) << "the outlines are drawn through the new point";
    Shot("points-at-intersections");

    // The first new point of the sleeve becomes its start point and then the origin.
    int fresh = -1;
    for (int i = 0; i < sleeve->GetPointCount() && fresh < 0; ++i)
        if (Distance(BasePosition(*sleeve->GetPointAt(i)), intoSleeve.front()) < 1e-9)
            fresh = i;
    ASSERT_GT(fresh, 0);
    ASSERT_TRUE(Choose({"Tools", "Select"}));
    Click(intoSleeve.front().x, intoSleeve.front().y);
    ASSERT_EQ(sleeve->GetMarkedPointA(), sleeve->GetPointAt(fresh));
    ASSERT_TRUE(Choose({"Points", "Start point"}));
    EXPECT_EQ(Distance(BasePosition(*sleeve->GetPointAt(0)), intoSleeve.front()), 0.0);
    EXPECT_EQ(UndoItem(), "&Undo Start point");
    const int sleevePoints = sleeve->GetPointCount();
    const Cpoint_type frontCorner = BasePosition(*front->GetPointAt(0));

    const platform::Bitmap beforeShift = GrabBoard();
    ASSERT_TRUE(main->QueryCommand(8296).enabled);
    ASSERT_TRUE(Choose({"Pieces", "Move to origin"}));
    EXPECT_LT(Distance(BasePosition(*sleeve->GetPointAt(0)), Cpoint_type(0, 0)), 1e-9);
    const Cpoint_type shift(frontCorner.x - intoSleeve.front().x, frontCorner.y - intoSleeve.front().y);
    EXPECT_LT(Distance(BasePosition(*front->GetPointAt(0)), shift), 1e-9) << "every piece on the board moved";
    const platform::Bitmap afterShift = GrabBoard();
    EXPECT_LT(ChangedPixels(beforeShift, afterShift), 400) << "the pieces keep their place on the screen";
    EXPECT_GT(InkNear(afterShift, At(0, 0), 3), 0);

    // Folded, with no annotation to say where: the program says so.
    ASSERT_TRUE(sleeve->GetAnnotation().empty());
    AnswerMessageBox(platform::IDOK);
    ASSERT_TRUE(Choose({"Pieces", "Folded piece"}));
    EXPECT_EQ(sleeve->GetFoldFlags(), 202);
    EXPECT_EQ(main->QueryCommand(8255).checked, 1);

    // Two layer sections round the outline.
    std::string title;
    AnswerDialog([&](platform::Dialog& d) {
        auto& dlg = dynamic_cast<CSelectCutDlg&>(d);
        title = dlg.m_title;
        dlg.m_edit.Cuts() = {{0, 3, 4}, {3, sleevePoints - 3, 6}};
        d.SendCommand(platform::IDOK);
    });
    ASSERT_TRUE(Choose({"Pieces", "Layer sections..."}));
    EXPECT_EQ(title, "Sleeve");
    EXPECT_EQ(UndoItem(), "&Undo Layer sections");

    // A new base line.
    const platform::Bitmap beforeBase = GrabBoard();
    ASSERT_TRUE(Choose({"Pieces", "Rebuild base line"}));
    EXPECT_EQ(UndoItem(), "&Undo Rebuild base line");
    ASSERT_NE(sleeve->FindBaseLine(), nullptr);
    Shot("piece-utility");

    // Saved and read back.
    const std::string file = env.Path("sleeve-over-front.dsn");
    ASSERT_TRUE(SaveAs(file));
    ASSERT_TRUE(Open(file));
    sleeve = Named("Sleeve");
    front = Named("Front");
    ASSERT_TRUE(sleeve && front);
    ASSERT_EQ(sleeve->GetPointCount(), sleevePoints);
    EXPECT_EQ(front->GetPointCount(), static_cast<int>(frontWas[size_t(base)].size()) + crossings);
    EXPECT_LT(Distance(BasePosition(*sleeve->GetPointAt(0)), Cpoint_type(0, 0)), kFileTolerance);
    EXPECT_LT(Distance(BasePosition(*front->GetPointAt(0)), shift), kFileTolerance);
    EXPECT_EQ(sleeve->GetFoldFlags(), 202);
    EXPECT_EQ(Sections(*sleeve), (std::vector<std::vector<int>>{{0, 3, 4}, {3, sleevePoints - 3, 6}}));
    EXPECT_NE(sleeve->FindBaseLine(), nullptr);
    ASSERT_TRUE(Choose({"View", "Fit all pieces"}));
    const platform::Bitmap reread = GrabBoard();
    EXPECT_GT(InkNear(reread, At(0, 0), 3), 0) << "the sleeve's start point at the origin is drawn";
    (void)beforeBase;
}

}  // namespace
