// A pattern maker shapes the sample's pieces with the board's mouse tools and judges the
// outlines they leave: Tools > Points > Trace segments along the front's own edges gives a
// copy of the front with the clicked points on it, each point, notch and internal element
// once. A range tool given up (Escape after its first click, a fullness window cancelled)
// and a point put on the outline or picked up by Move point and let go leave the undo
// history as they found it: what Redo offered before, it offers still. A pleat whose fold
// line cuts across a corner of the front (from the neckline to the centre front) would fold
// the outline over itself: it is refused with its cause and the front stays as it was,
// while a pleat across the collar from edge to edge is made. A scissors cut whose line is
// clicked out past the side seam is refused with its cause; one whose line turns inside the
// front cuts it into two parts whose areas make the whole in every size. A trace pressed
// beside the outline puts its points on the outline, where they belong: the traced piece
// keeps the front's area in every size; a trace that goes from the back laid over the front
// to the front and back again holds each internal element of the two once, and a press
// further along a stretch it already runs along, straight or curved, puts one point in; one
// from the collar laid over the front, pressed on the front away from the collar, joins the
// two. Fullness spread across the front's dart trues the dart's legs again, in every size
// and in the file saved.
#include <cmath>
#include <string>
#include <vector>

#include "patrona/canvas/PieceSnap.h"
#include "patrona/edittools/FullnessFold.h"
#include "patrona/notches/Dart.h"
#include "patrona/piece/ContourPath.h"
#include "patrona/piece/ContourPoint.h"
#include "patrona/edittools/PieceToolSupport.h"
#include "patrona/edittools/TraceSegmentsTool.h"
#include "patrona/piece/PlaneGeometry.h"
#include "patrona/edittools/PleatDialog.h"
#include "patrona/testing/ProgramTest.h"
#include "platform/keys.h"
#include "platform/qt/QtBackend.h"

namespace {

class ProgramScenarioShapingTools : public ProgramScreenTest {
protected:
    static Celement& Piece(int index) { return *Design().PieceArray->GetAt(index); }
    void StartOn(int cell)
    {
        Start(SamplePath());
        ClickCell(cell);
        ASSERT_TRUE(Choose({"View", "Fit all pieces"}));
        ASSERT_EQ(GetCurrentPieceIndex(), cell);
    }
    static int Notches(const Celement& piece)
    {
        int n = 0;
        for (int i = 0; i < piece.GetPointCount(); ++i)
            n += piece.GetPointAt(i)->GetNotches().GetSize();
        return n;
    }
    // Tools > Points > Trace segments pressed at the points, finished on the empty board.
    void TraceThrough(std::initializer_list<Cpoint_type> presses)
    {
        ASSERT_TRUE(Choose({"Tools", "Points", "Trace segments"}));
        for (const Cpoint_type& p : presses)
            Click(p.x, p.y);
        const WorldPoint off = OnBoard(0.98, 0.98);
        Click(off.x, off.y);
    }
    static std::vector<int> InternalKinds(const Celement& piece)
    {
        std::vector<int> kinds;
        for (const Cspecial_list* e = piece.GetFirstSpecial(); e; e = e->GetNextSpecial())
            kinds.push_back(e->GetSpecialKind());
        return kinds;
    }
    static Celement* OtherFront()
    {
        for (int i = 1; i < Design().PieceArray->GetCount(1); ++i)
            if (Piece(i).GetName() == "Front")
                return &Piece(i);
        return nullptr;
    }
    // The front's one dart and the point it hangs on.
    static Cmatper* TheDart(CContourPoint** start = nullptr)
    {
        for (int i = 0; i < Piece(0).GetPointCount(); ++i)
            for (CAttachedObject* o = Piece(0).GetPointAt(i)->GetFirstAttached(); o; o = o->GetNextAttached())
                if (o->IsDart()) {
                    if (start)
                        *start = Piece(0).GetPointAt(i);
                    return static_cast<Cmatper*>(o);
                }
        return nullptr;
    }
    // The largest difference of the dart's two legs (tip to start, tip to end) over the
    // sizes; -1 without a dart.
    static double DartLegsDiffer()
    {
        CContourPoint* s = nullptr;
        Cmatper* dart = TheDart(&s);
        const CContourPoint* e = dart ? dart->FindEndPoint(Piece(0), *s) : nullptr;
        if (!e)
            return -1;
        double most = 0;
        for (int size = 0; size < Design().SizeCount; ++size) {
            double x = 0, y = 0, sx = 0, sy = 0, ex = 0, ey = 0;
            dart->GetPosition(x, y, size, 0);
            s->GetXYAtSize(size, &sx, &sy);
            e->GetXYAtSize(size, &ex, &ey);
            most = std::max(most, std::fabs(std::hypot(sx - x, sy - y) - std::hypot(ex - x, ey - y)));
        }
        return most;
    }
    // The back laid over the front's side with the Move piece tool, its hem corner at
    // (20, 5): its centre back crosses the front's shoulder and side seam.
    void LayBackOverFront()
    {
        StartOn(0);
        ClickCell(1);
        ASSERT_TRUE(Choose({"View", "Fit all pieces"}));
        ASSERT_TRUE(Choose({"Tools", "Pieces", "Move piece"}));
        const Cpoint_type grip = BasePosition(*Piece(1).GetPointAt(0));
        Click(grip.x, grip.y, platform::MK_CONTROL);
        Mouse(platform::MouseEvent::Move, (grip.x + 20) / 2, (grip.y + 5) / 2, platform::MK_CONTROL);
        Click(20, 5, platform::MK_CONTROL);
        ASSERT_TRUE(Choose({"View", "Fit all pieces"}));
        ASSERT_LT(Distance(BasePosition(*Piece(1).GetPointAt(0)), {20, 5}), 0.2);
    }
    // Neighbouring outline points at one place, over every size.
    static int DoubledPoints(const Celement& piece)
    {
        int doubled = 0;
        for (int s = 0; s < Design().SizeCount; ++s)
            for (int i = 0; i < piece.GetPointCount(); ++i)
                doubled += DistanceAtSize(*piece.GetPointAt(i), *piece.GetNextPoint(piece.GetPointAt(i)), s) <
                           Design().Tolerance;
        return doubled;
    }
};

TEST_F(ProgramScenarioShapingTools, TracingAlongAPiecesOwnEdgesCopiesItsOutlineOnce)
{
    StartOn(0);
    const int pieces = Design().PieceArray->GetCount(1);
    const int points = Piece(0).GetPointCount();
    ASSERT_EQ(Notches(Piece(0)), 2);
    const std::vector<int> kinds = InternalKinds(Piece(0));
    ASSERT_EQ(kinds.size(), 3u);

    // On the centre front, the side seam and the neckline between their points, then on
    // the empty board to finish.
    TraceThrough({{0, 30}, {24.5, 41}, {12, 60}});
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_EQ(Design().PieceArray->GetCount(1), pieces + 1);
    EXPECT_EQ(UndoItem(), "&Undo Trace segments");

    Celement* traced = nullptr;
    for (int i = 0; i < Design().PieceArray->GetCount(1); ++i)
        if (i != 0 && Piece(i).GetName() == "Front")
            traced = &Piece(i);
    ASSERT_NE(traced, nullptr);
    EXPECT_EQ(traced->GetPointCount(), points + 3) << "the front's points and the three clicked";
    EXPECT_EQ(DoubledPoints(*traced), 0);
    EXPECT_EQ(Notches(*traced), 2);
    EXPECT_EQ(InternalKinds(*traced), kinds);
    for (int s = 0; s < Design().SizeCount; ++s)
        EXPECT_NEAR(traced->GetArea(s), Piece(0).GetArea(s), 0.002 * Piece(0).GetArea(s)) << "size " << s;
    EXPECT_EQ(Piece(0).GetPointCount(), points) << "the front keeps its outline";

    // Saved and read back, the new piece is as it was made.
    const std::string path = env.Path("traced.dsn");
    ASSERT_TRUE(SaveAs(path));
    ASSERT_TRUE(Open(path));
    ASSERT_EQ(Design().PieceArray->GetCount(1), pieces + 1);
    int reread = 0;
    for (int i = 1; i < Design().PieceArray->GetCount(1); ++i)
        if (Piece(i).GetName() == "Front") {
            ++reread;
            EXPECT_EQ(Piece(i).GetPointCount(), points + 3);
            EXPECT_EQ(DoubledPoints(Piece(i)), 0);
            EXPECT_EQ(Notches(Piece(i)), 2);
        }
    EXPECT_EQ(reread, 1);
}

TEST_F(ProgramScenarioShapingTools, ARangeToolGivenUpLeavesRedoAsItWas)
{
    StartOn(0);
    const Cpoint_type corner = BasePosition(*Piece(0).GetPointAt(3));
    ASSERT_TRUE(Choose({"Tools", "Move point"}));
    Click(corner.x, corner.y);
    AnswerDialog([](platform::Dialog& d) { d.SendCommand(platform::IDOK); });
    Click(corner.x + 2, corner.y + 1);
    ASSERT_GT(Distance(BasePosition(*Piece(0).GetPointAt(3)), corner), 1.0);
    const Cpoint_type moved = BasePosition(*Piece(0).GetPointAt(3));
    ASSERT_TRUE(Choose({"Edit", "Undo Move point"}));
    const std::string undoItem = UndoItem();
    ASSERT_EQ(EditItem(8249), "&Redo Move point");
    const int points = Piece(0).GetPointCount();

    // The first click on the centre front puts a point there (its place confirmed); Escape
    // takes it out again.
    for (const char* tool : {"Fullness", "Add pleat", "Fold in", "Scissors", "Add seam"}) {
        SCOPED_TRACE(tool);
        ASSERT_TRUE(Choose({"Tools", "Outline", tool}));
        AnswerDialog([](platform::Dialog& d) { d.SendCommand(platform::IDOK); });
        Click(0, 30);
        ASSERT_EQ(Piece(0).GetPointCount(), points + 1);
        ASSERT_TRUE(Key(VkEscape));
        EXPECT_EQ(Piece(0).GetPointCount(), points);
        EXPECT_EQ(UndoItem(), undoItem);
        EXPECT_EQ(EditItem(8249), "&Redo Move point");
    }
    // Fullness from the hem corner about the shoulder, the end's place confirmed and the
    // fullness window cancelled.
    ASSERT_TRUE(Choose({"Tools", "Outline", "Fullness"}));
    Click(BasePosition(*Piece(0).GetPointAt(5)).x, BasePosition(*Piece(0).GetPointAt(5)).y);
    AnswerDialog([](platform::Dialog& d) { d.SendCommand(platform::IDOK); });
    AnswerDialog([](platform::Dialog& d) { d.SendCommand(platform::IDCANCEL); });
    Click(BasePosition(*Piece(0).GetPointAt(2)).x, BasePosition(*Piece(0).GetPointAt(2)).y);
    EXPECT_EQ(Piece(0).GetPointCount(), points);
    EXPECT_EQ(UndoItem(), undoItem);
    EXPECT_EQ(EditItem(8249), "&Redo Move point");

    // Move point put onto the centre front by its first click, its drop's coordinate window
    // cancelled.
    ASSERT_TRUE(Choose({"Tools", "Move point"}));
    Click(0, 30);
    ASSERT_EQ(Piece(0).GetPointCount(), points + 1);
    AnswerDialog([](platform::Dialog& d) { d.SendCommand(platform::IDCANCEL); });
    Click(2, 30);
    EXPECT_EQ(Piece(0).GetPointCount(), points);
    EXPECT_EQ(UndoItem(), undoItem);
    EXPECT_EQ(EditItem(8249), "&Redo Move point");
    // A point picked up by Move point and let go with Escape.
    ASSERT_TRUE(Choose({"Tools", "Move point"}));
    Click(corner.x, corner.y);
    ASSERT_TRUE(Key(VkEscape));
    EXPECT_LT(Distance(BasePosition(*Piece(0).GetPointAt(3)), corner), 1e-9);
    EXPECT_EQ(UndoItem(), undoItem);
    EXPECT_EQ(EditItem(8249), "&Redo Move point");

    ASSERT_TRUE(Choose({"Edit", "Redo Move point"}));
    EXPECT_EQ(Piece(0).GetPointCount(), points);
    EXPECT_LT(Distance(BasePosition(*Piece(0).GetPointAt(3)), moved), 1e-9);
}

TEST_F(ProgramScenarioShapingTools, APleatThatWouldFoldTheOutlineOverItselfIsRefused)
{
    auto pleat = [this](const Cpoint_type& from, const Cpoint_type& to) {
        ASSERT_TRUE(Choose({"Tools", "Outline", "Add pleat"}));
        AnswerDialog([](platform::Dialog& d) { d.SendCommand(platform::IDOK); });
        Click(from.x, from.y);
        AnswerDialog([](platform::Dialog& d) { d.SendCommand(platform::IDOK); });
        AnswerDialog([](platform::Dialog& d) {
            d.SetDlgItemText(CPleatDlg::Depth1, "2");
            d.SendCommand(CPleatDlg::Depth1, platform::EN_CHANGE);
            d.SendCommand(platform::IDOK);
        });
        Click(to.x, to.y);
    };
    StartOn(0);
    std::vector<Cpoint_type> places;
    for (int s = 0; s < Design().SizeCount; ++s)
        for (int i = 0; i < Piece(0).GetPointCount(); ++i)
            places.push_back(PositionAt(*Piece(0).GetPointAt(i), s));
    const std::string undoItem = UndoItem();

    AnswerMessageBox(platform::IDOK);
    pleat({12, 60}, {0, 30});
    EXPECT_NE(platform::qt::AnsweredMessageBoxText().find("would cross itself"), std::string::npos)
        << platform::qt::AnsweredMessageBoxText();
    std::vector<Cpoint_type> now;
    for (int s = 0; s < Design().SizeCount; ++s)
        for (int i = 0; i < Piece(0).GetPointCount(); ++i)
            now.push_back(PositionAt(*Piece(0).GetPointAt(i), s));
    ASSERT_EQ(now.size(), places.size());
    for (size_t k = 0; k < now.size(); ++k)
        EXPECT_LT(Distance(now[k], places[k]), 1e-9) << k;
    EXPECT_EQ(UndoItem(), undoItem);
    EXPECT_EQ(EditItem(8249), "&Redo");

    // The collar's pleat from its top edge to its bottom edge widens it by four depths.
    ClickCell(3);
    ASSERT_EQ(GetCurrentPieceIndex(), 3);
    const double area = Piece(3).GetArea(Design().BaseSizeIndex);
    const Cpoint_type a = BasePosition(*Piece(3).GetPointAt(1)), b = BasePosition(*Piece(3).GetPointAt(2));
    const Cpoint_type c = BasePosition(*Piece(3).GetPointAt(3)), d = BasePosition(*Piece(3).GetPointAt(0));
    pleat({(a.x + b.x) / 2, (a.y + b.y) / 2}, {(c.x + d.x) / 2, (c.y + d.y) / 2});
    EXPECT_EQ(UndoItem(), "&Undo Add pleat");
    EXPECT_NEAR(Piece(3).GetArea(Design().BaseSizeIndex), area + 4 * 2 * 6, 1e-6);
}

TEST_F(ProgramScenarioShapingTools, AScissorsCutWhoseLineRunsOutsideThePieceIsRefused)
{
    // From the centre front through an inner point to the side seam; the points on the
    // outline are placed where clicked, the cut's new ends keep their grading, and the seam of
    // the cut edge is left as offered.
    auto cut = [this](const Cpoint_type& inner, bool refused) {
        ASSERT_TRUE(Choose({"Tools", "Outline", "Scissors"}));
        AnswerDialog([](platform::Dialog& d) { d.SendCommand(platform::IDOK); });
        Click(0, 20);
        AnswerDialog([](platform::Dialog& d) { d.SendCommand(platform::IDOK); });
        Click(inner.x, inner.y);
        AnswerDialog([](platform::Dialog& d) { d.SendCommand(platform::IDOK); });
        AnswerMessageBox(platform::IDNO);
        if (refused)
            AnswerMessageBox(platform::IDOK);
        else
            AnswerDialog([](platform::Dialog& d) { d.SendCommand(platform::IDOK); });
        Click(24.5, 41);
    };
    StartOn(0);
    const int pieces = Design().PieceArray->GetCount(1);
    const int points = Piece(0).GetPointCount();
    std::vector<double> areas;
    for (int s = 0; s < Design().SizeCount; ++s)
        areas.push_back(Piece(0).GetArea(s));
    const std::string undoItem = UndoItem();

    cut({35, 30}, true);
    EXPECT_NE(platform::qt::AnsweredMessageBoxText().find("runs outside the piece"), std::string::npos)
        << platform::qt::AnsweredMessageBoxText();
    EXPECT_EQ(Design().PieceArray->GetCount(1), pieces);
    EXPECT_EQ(Piece(0).GetPointCount(), points);
    for (int s = 0; s < Design().SizeCount; ++s)
        EXPECT_NEAR(Piece(0).GetArea(s), areas[size_t(s)], 1e-9) << "size " << s;
    EXPECT_EQ(UndoItem(), undoItem);
    EXPECT_EQ(EditItem(8249), "&Redo");

    cut({12, 34}, false);
    ASSERT_EQ(Design().PieceArray->GetCount(1), pieces + 1);
    EXPECT_EQ(UndoItem(), "&Undo Scissors");
    Celement* part = nullptr;
    for (int i = 1; i < Design().PieceArray->GetCount(1); ++i)
        if (Piece(i).GetName() == "Front1")
            part = &Piece(i);
    ASSERT_NE(part, nullptr);
    for (int s = 0; s < Design().SizeCount; ++s)
        EXPECT_NEAR(Piece(0).GetArea(s) + part->GetArea(s), areas[size_t(s)], 1e-4 * areas[size_t(s)])
            << "size " << s;
}

TEST_F(ProgramScenarioShapingTools, ATracePressedBesideTheOutlinePutsItsPointsOnTheOutline)
{
    StartOn(0);
    const int points = Piece(0).GetPointCount();
    // 3 mm beside the centre front (x 0) and beside the side seam (from (24, 60) to
    // (25, 22)), within reach of both; then on the empty board to finish.
    TraceThrough({{0.3, 30}, {24.8, 41}});
    ASSERT_FALSE(HasFatalFailure());
    Celement* traced = OtherFront();
    ASSERT_NE(traced, nullptr);
    ASSERT_EQ(traced->GetPointCount(), points + 2);
    for (int s = 0; s < Design().SizeCount; ++s)
        EXPECT_NEAR(traced->GetArea(s), Piece(0).GetArea(s), 1e-6 * Piece(0).GetArea(s)) << "size " << s;
    bool onCentreFront = false;
    for (int i = 0; i < traced->GetPointCount(); ++i) {
        const Cpoint_type at = BasePosition(*traced->GetPointAt(i));
        if (std::fabs(at.y - 30) < 0.5 && at.x < 1) {
            onCentreFront = true;
            for (int s = 0; s < Design().SizeCount; ++s)
                EXPECT_NEAR(PositionAt(*traced->GetPointAt(i), s).x, 0.0, 1e-9) << "size " << s;
        }
    }
    EXPECT_TRUE(onCentreFront);
    EXPECT_EQ(Piece(0).GetPointCount(), points) << "the front keeps its outline";
}

TEST_F(ProgramScenarioShapingTools, FullnessAcrossADartTruesItsLegs)
{
    StartOn(0);
    PieceSnapSettings().SnapToContoursLines = 1;
    // A dart in the centre front from (0, 12) to (0, 18), its point 10 into the front.
    AddDartWithTool(0, 12, 0, 18, 10, 15, 10.0);
    ASSERT_NE(TheDart(), nullptr);
    ASSERT_LT(DartLegsDiffer(), 1e-6);
    const double area = Piece(0).GetArea(Design().BaseSizeIndex);

    // Fullness between the dart's start and the shoulder's corner, 2 cm each way.
    ASSERT_TRUE(Choose({"Tools", "Outline", "Fullness"}));
    Click(0, 12);
    AnswerDialog([](platform::Dialog& d) { d.SendCommand(platform::IDOK); });
    AnswerDialog([](platform::Dialog& d) {
        for (int id : {CFullnessDlg::Chord1, CFullnessDlg::Chord2}) {
            d.SetDlgItemText(id, FormatLength(2.0));
            d.SendCommand(id, platform::EN_CHANGE);
        }
        d.SendCommand(platform::IDOK);
    });
    Click(24, 60);
    ASSERT_EQ(UndoItem(), "&Undo Fullness");
    ASSERT_GT(Piece(0).GetArea(Design().BaseSizeIndex), area + 1);
    ASSERT_NE(TheDart(), nullptr);
    EXPECT_LT(DartLegsDiffer(), 1e-6);

    const std::string path = env.Path("fullness.dsn");
    ASSERT_TRUE(SaveAs(path));
    ASSERT_TRUE(Open(path));
    ClickCell(0);
    ASSERT_NE(TheDart(), nullptr);
    EXPECT_LT(DartLegsDiffer(), 1e-4);
}

// Each internal element of a traced piece, by its kind and where it is anchored.
static std::vector<std::pair<int, Cpoint_type>> Internals(Celement& piece)
{
    std::vector<std::pair<int, Cpoint_type>> all;
    for (Cspecial_list* e = piece.GetFirstSpecial(); e; e = e->GetNextSpecial())
        if (e->GetSpecialKind() != SpecialKindBaseLine)
            all.emplace_back(e->GetSpecialKind(), InternalAnchor(*e));
    return all;
}

// The back laid over the front's side, 20 cm to the right; the trace starts on the back's
// side seam, runs along the front's centre front and comes back to the back's side seam:
// the piece traced holds the back's and the front's internal elements once each.
TEST_F(ProgramScenarioShapingTools, ATraceCopiesEachInternalElementOnce)
{
    LayBackOverFront();
    const int pieces = Design().PieceArray->GetCount(1);

    TraceThrough({{44.5, 47}, {0, 30}, {44.5, 40}});
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_EQ(Design().PieceArray->GetCount(1), pieces + 1);
    EXPECT_EQ(UndoItem(), "&Undo Trace segments");

    // The back's text and the front's two elements, inside the traced outline.
    std::vector<std::pair<int, Cpoint_type>> expected = Internals(Piece(1));
    for (const auto& e : Internals(Piece(0)))
        expected.push_back(e);
    const std::string path = env.Path("traced.dsn");
    ASSERT_TRUE(SaveAs(path));
    ASSERT_TRUE(Open(path));
    Celement& traced = Piece(Design().PieceArray->GetCount(1) - 1);
    const std::vector<std::pair<int, Cpoint_type>> held = Internals(traced);
    EXPECT_EQ(held.size(), expected.size());
    for (const auto& [kind, at] : expected) {
        int copies = 0;
        for (const auto& [k, a] : held)
            copies += k == kind && Distance(a, at) < 1e-3;
        EXPECT_EQ(copies, 1) << "kind " << kind << " at " << at.x << ", " << at.y;
    }
}

// A trace that has put a point on a stretch it runs along is pressed again further along it:
// the back's straight side seam (the trace gone from it to the front and back) or the front's
// curved armhole (beyond the earlier press or before it). The pressed point goes into the
// traced outline once, on the stretch between the two points it lies between, and the
// trace goes on from it.
TEST_F(ProgramScenarioShapingTools, ATracePressedAgainAlongAStretchItRunsAlongPutsThePointInOnce)
{
    struct Case {
        const char* stretch;
        bool backOverFront;
        std::vector<Cpoint_type> presses;
        Cpoint_type again;
    };
    const Case cases[] = {
        {"straight", true, {{44.5, 47}, {0, 30}}, {44.5, 40}},
        {"curved, further on", false, {{0, 30}, {23, 17}}, {21.8, 14}},
        {"curved, before the earlier press", false, {{0, 30}, {23, 17}}, {24.4, 20}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stretch);
        if (app) {
            app->ExitInstance();
            app.reset();
            Pump();
        }
        if (c.backOverFront)
            LayBackOverFront();
        else
            StartOn(0);
        // Each press on the outline of the piece on the board nearest it.
        auto onOutline = [](const Cpoint_type& at) {
            Cpoint_type best = at;
            double nearest = 1e300;
            for (int i = 0; i < Design().PieceArray->GetCount(1); ++i)
                if (CContourPath* path = Piece(i).GetSizePath(Design().BaseSizeIndex);
                    path && Piece(i).IsOnBoard()) {
                    double x = 0, y = 0;
                    if (const double d = path->NearestPoint(at.x, at.y, nullptr, &x, &y); d < nearest) {
                        nearest = d;
                        best = {x, y};
                    }
                }
            return best;
        };
        ASSERT_TRUE(Choose({"Tools", "Points", "Trace segments"}));
        for (const Cpoint_type& at : c.presses) {
            const Cpoint_type on = onOutline(at);
            Click(on.x, on.y);
        }
        Celement* traced = TraceSegmentsState().TracedPiece;
        ASSERT_NE(traced, nullptr);
        const int points = traced->GetPointCount();
        std::vector<double> areas, lengths;
        for (int s = 0; s < Design().SizeCount; ++s) {
            areas.push_back(traced->GetArea(s));
            lengths.push_back(
                traced->LengthBetweenPoints(s, traced->GetFirstPoint(), traced->GetFirstPoint(), 0));
        }
        const Cpoint_type again = onOutline(c.again);
        Click(again.x, again.y);
        ASSERT_EQ(traced, TraceSegmentsState().TracedPiece);
        EXPECT_EQ(traced->GetPointCount(), points + 1);
        EXPECT_EQ(DoubledPoints(*traced), 0);
        // The new point, the one nearest the press, lies on the pressed outline.
        const CContourPoint* placed = traced->GetPointAt(0);
        for (int i = 1; i < traced->GetPointCount(); ++i)
            if (Distance(BasePosition(*traced->GetPointAt(i)), again) <
                Distance(BasePosition(*placed), again))
                placed = traced->GetPointAt(i);
        EXPECT_LT(Distance(BasePosition(*placed), again), 0.2);
        EXPECT_LT(Distance(BasePosition(*placed), onOutline(BasePosition(*placed))), Design().Tolerance);
        // Out of its order along the stretch, the outline would run back over itself. (A
        // point put into a graded curve moves the curve of the other sizes a little.)
        for (int s = 0; s < Design().SizeCount; ++s) {
            EXPECT_NEAR(traced->GetArea(s), areas[size_t(s)], 5e-4 * areas[size_t(s)]) << "size " << s;
            EXPECT_NEAR(traced->LengthBetweenPoints(s, traced->GetFirstPoint(), traced->GetFirstPoint(), 0),
                        lengths[size_t(s)], 1e-4 * lengths[size_t(s)])
                << "size " << s;
        }
        const WorldPoint off = OnBoard(0.98, 0.98);
        Click(off.x, off.y);
        EXPECT_EQ(DoubledPoints(Piece(Design().PieceArray->GetCount(1) - 1)), 0);
    }
}

// The collar moved to straddle the front's centre front, a trace started on the collar's
// edge off the front and pressed on the front away from the collar (on its hem, or on its
// centre front past the collar) runs from the collar along the front round to the pressed
// point and back: the traced piece is the collar's part off the front joined to the whole
// front, and holds the pressed point.
TEST_F(ProgramScenarioShapingTools, ATraceFromAPieceOverAnotherPressedOnItAwayFromTheOverlapJoinsThem)
{
    for (const Cpoint_type& press : {Cpoint_type{12, 60}, Cpoint_type{0, 45}}) {
        SCOPED_TRACE(testing::Message() << "pressed at " << press.x << ", " << press.y);
        if (app) {
            app->ExitInstance();
            app.reset();
            Pump();
        }
        StartOn(0);
        ClickCell(3);
        ASSERT_TRUE(Choose({"View", "Fit all pieces"}));
        ASSERT_TRUE(Choose({"Tools", "Pieces", "Move piece"}));
        const Cpoint_type grip = BasePosition(*Piece(3).GetPointAt(0));
        Click(grip.x, grip.y, platform::MK_CONTROL);
        Mouse(platform::MouseEvent::Move, (grip.x - 5) / 2, (grip.y + 30) / 2, platform::MK_CONTROL);
        Click(-5, 30, platform::MK_CONTROL);
        ASSERT_TRUE(Choose({"View", "Fit all pieces"}));
        ASSERT_LT(Distance(BasePosition(*Piece(3).GetPointAt(0)), {-5, 30}), 0.2);
        const int base = Design().BaseSizeIndex;
        // The collar is 6 high; its part off the front lies left of the centre front (x = 0).
        const double joined = Piece(0).GetArea(base) - 6 * BasePosition(*Piece(3).GetPointAt(0)).x;
        ASSERT_TRUE(Choose({"Tools", "Points", "Trace segments"}));
        Click(-5, 33);
        Click(press.x, press.y);
        Celement* traced = TraceSegmentsState().TracedPiece;
        ASSERT_NE(traced, nullptr);
        EXPECT_NEAR(traced->GetArea(base), joined, 0.05);
        double nearest = 1e300;
        for (int i = 0; i < traced->GetPointCount(); ++i)
            nearest = std::min(nearest, Distance(BasePosition(*traced->GetPointAt(i)), press));
        EXPECT_LT(nearest, 0.2);
        EXPECT_EQ(DoubledPoints(*traced), 0);
    }
}

}  // namespace
