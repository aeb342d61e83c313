// Scripted editing sessions on the sample style, each step judged by the document's object
// stream and its drawing, then undone and redone back to both; and the commands whose
// refusals, messages and view changes the user sees.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "datrix/Contour.h"
#include "datrix/Dart.h"
#include "datrix/Dimension.h"
#include "datrix/Segment.h"
#include "datrix/Stitch.h"
#include "datrix/Units.h"
#include "platform/gdi.h"
#include "platform/headless.h"
#include "platform/testing/SourceTree.h"
#include "platform/testing/TestEnv.h"
#include "renderix/devices/ScreenDraw.h"
#include "renderix/devices/WorldDC.h"
#include "renderix/document/AppData.h"
#include "renderix/document/HitTest.h"
#include "renderix/document/RenderixApp.h"
#include "renderix/testing/DocumentStream.h"
#include "resources/renderix_res/renderix_res.h"

namespace {

using renderix::testing::SameStream;
using renderix::testing::Stream;

class EditSessionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        LoadRenderixRes();
        ASSERT_TRUE(RenderixApp().InitInstance());
        world = std::make_unique<CQRWorldDC>();
        world->GetScreen()->SetDC(&dc);
        world->SetViewPort(platform::Rect{0, 0, 800, 800});
        double v = 0;
        ASSERT_EQ(doc.Load(platform::testing::SourceFolder("samples/styles/skirt.cus").string().c_str(), v),
                  1);
        doc.SetWorldDC(world.get());
        world->SetWorldPort(CDblRect(-10, -10, 80, 80));
    }
    // What the document draws, call by call.
    std::string Drawing()
    {
        dc.Clear();
        doc.Draw();
        return Drawing(dc);
    }
    static std::string Drawing(const platform::RecordingDC& dc)
    {
        std::string out;
        for (const auto& r : dc.Records()) {
            out += std::to_string(static_cast<int>(r.op)) + ":" + r.text + ":" + std::to_string(r.pen.color) +
                   ":" + std::to_string(r.pen.style);
            for (const platform::Point& p : r.pts)
                out += " " + std::to_string(p.x) + "," + std::to_string(p.y);
            out += ";";
        }
        return out;
    }
    // The ids of what is selected: pieces, their geometry and dimensions.
    std::string Selected()
    {
        std::string out;
        for (int i = 0; i < doc.GetElements()->GetSize(); ++i) {
            CDrawElem* piece = Piece(i);
            if (piece->GetSelected())
                out += "p" + std::to_string(piece->GetID());
            for (int j = 0; j < piece->GetSize(); ++j)
                for (int k = 0; piece->GetObj(j) && k < piece->GetObj(j)->GetSize(); ++k)
                    if (CGeometry* g = piece->GetObj(j)->GetGeometry(k); g && g->GetSelected())
                        out += "g" + std::to_string(g->GetID());
        }
        for (int i = 0; i < doc.GetDimensionArray()->GetSize(); ++i)
            if (doc.GetDimensionArray()->GetDimension(i)->GetSelected())
                out += "d" + std::to_string(doc.GetDimensionArray()->GetDimension(i)->GetID());
        return out;
    }
    CDrawElem* Piece(int i) { return doc.GetElements()->GetEl(i); }
    CDimension* DimOfType(ObjectType type)
    {
        for (int i = 0; i < doc.GetDimensionArray()->GetSize(); ++i)
            if (doc.GetDimensionArray()->GetDimension(i)->GetType() == type)
                return doc.GetDimensionArray()->GetDimension(i);
        return nullptr;
    }
    // A grade point of a piece's outline that no dimension holds and that a pick at it
    // finds (moved pieces may lie over each other).
    CPointInfo* FreePoint()
    {
        for (int k = 0; k < doc.GetElements()->GetSize(); ++k) {
            CContour* outer = Piece(k)->GetExtContour();
            for (int i = 0; i < outer->GetSize(); ++i) {
                auto* p = dynamic_cast<CPointInfo*>(outer->GetP(i));
                if (!p || !p->IsGrade() || doc.GetDimensionArray()->AnyDimConnectedToGeom(p, OBJ_BASE))
                    continue;
                CHitTest hit(&doc);
                hit.SetMode(CHitTest::kAnyContourPoint);
                hit.SetHitFlags(0);
                if (hit.HitAnyObject(*p, nullptr, OBJ_BASE, 0) == OBJ_ELEMENT && hit.GetHitObject() == p)
                    return p;
            }
        }
        return nullptr;
    }

    platform::testing::TestEnv env{"velmora-renderix-edit"};
    platform::RecordingDC dc{800, 800};
    std::unique_ptr<CQRWorldDC> world;
    CAppData doc;
};

}  // namespace

TEST_F(EditSessionTest, EveryStepIsUndoneAndRedoneToTheSameStreamAndDrawing)
{
    struct Step {
        const char* name;
        int select;  // the piece selected beforehand (-1: none)
        std::function<void()> act;
        ObjectType dim = OBJ_BASE;  // the kind of the dimension selected beforehand
        std::function<void()> prepare = [] {};
    };
    CDrawLine* free = nullptr;
    const std::vector<Step> steps = {
        {"select the back piece", -1, [&] { doc.SelectPiece(Piece(1), 0); }},
        {"move the front piece", 0,
         [&] {
             CPointType from(1, 1, 0), to(4, -1, 0);
             doc.MoveSelected(from, to);
         }},
        {"rotate left", 0, [&] { doc.RotateSelected(1); }},
        {"rotate right", 1, [&] { doc.RotateSelected(0); }},
        {"flip horizontally", 0, [&] { doc.FlipSelected(0); }},
        {"flip vertically", 1, [&] { doc.FlipSelected(1); }},
        {"switch a grade point off", -1,
         [&] {
             CPointInfo* p = FreePoint();
             ASSERT_NE(p, nullptr);
             CHitTest hit(&doc);
             hit.SetMode(CHitTest::kAnyContourPoint);
             hit.SetHitFlags(0);
             ASSERT_EQ(hit.HitAnyObject(*p, nullptr, OBJ_BASE, 0), OBJ_ELEMENT);
             ASSERT_EQ(hit.GetHitObject(), p);
             EXPECT_EQ(doc.SwitchGradePointOff(&hit), 1);
         }},
        {"drag a point through the solver", -1,
         [&] {
             CDimension* d = DimOfType(OBJ_DIMX);
             auto* p = dynamic_cast<CPointType*>(doc.GetQRObjectById(d->GetSecondGeomId()));
             ASSERT_NE(p, nullptr);
             CUndoPrm prm(UNDO_DCM_ALL, 0);
             doc.GetUndo().AddUndo(prm);
             CPointType target(p->x + 3, p->y + 2, 0);
             doc.DragPoint(p, target);
             doc.GetUndo().EndUndo(nullptr);
         }},
        {"type a number on a dimension", -1,
         [&] { doc.EndEditDimText(CGenString("12.5"), DimOfType(OBJ_DIMY)); }},
        {"type an expression and a value", -1,
         [&] { doc.EndEditDimText(CGenString("a+b=30"), DimOfType(OBJ_DIMY)); }},
        {"delete a selected dimension", -1, [&] { doc.DeleteSelected(); }, OBJ_DIMXY},
        {"drag a free line by its body", -1,
         [&] {
             CPointType at = free->GetBasePoint();
             double tolerance = 1;
             ASSERT_TRUE(free->HitTest(at, tolerance));
             CUndoPrm prm(UNDO_MOVE_LINE, static_cast<CLine*>(free), 0);
             doc.GetUndo().AddUndo(prm);
             EXPECT_EQ(doc.DragLine(free, CPointType(2, 0, 0)), 1);
             doc.GetUndo().EndUndo(nullptr);
         },
         OBJ_BASE,
         [&] {
             free = doc.GetLines()->AddLineMidScreen(LINE_VERTICAL);
             free->SetBasePoint(CPointType(70, 20, 0));
         }},
        {"change a dimension's value in its properties", -1,
         [&] {
             CDimension* d = DimOfType(OBJ_DIMX);
             doc.SetCurrentObject(d);
             CDimX props;
             props.GetExpression().SetText(d->GetExpression().GetText());
             props.GetExpression().SetNewVal(d->GetDimLength() + 1.5);
             props.SetChangedMask(CDimension::PROP_VALUE | CDimension::PROP_FACTOR);
             props.SetFactor(0.25);
             doc.DimPropChange(props, 0);
             EXPECT_DOUBLE_EQ(DimOfType(OBJ_DIMX)->GetFactor(), 0.25);
         },
         OBJ_DIMX},
        {"delete the selected piece with its dimensions", 1, [&] { doc.DeleteSelected(); }},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        doc.ClearSelection();
        if (step.select >= 0)
            Piece(step.select)->SetSelected(1);
        if (step.dim != OBJ_BASE)
            DimOfType(step.dim)->SetSelected(1);
        step.prepare();
        // Drawn first: a drawing brings the contours' curves up to date, which the stream holds.
        const std::string drawnBefore = Drawing(), before = Stream(doc), selectedBefore = Selected();
        const int records = doc.GetUndo().GetStack().GetSize();
        step.act();
        const std::string drawnAfter = Drawing(), after = Stream(doc), selectedAfter = Selected();
        EXPECT_TRUE(after != before || drawnAfter != drawnBefore || selectedAfter != selectedBefore);
        EXPECT_GT(doc.GetUndo().GetStack().GetSize(), records);
        doc.GetUndo().Undo();
        EXPECT_TRUE(SameStream(Drawing(), drawnBefore));
        EXPECT_TRUE(SameStream(Stream(doc), before));
        EXPECT_EQ(Selected(), selectedBefore);
        doc.GetUndo().Redo();
        EXPECT_TRUE(SameStream(Drawing(), drawnAfter));
        EXPECT_TRUE(SameStream(Stream(doc), after));
        EXPECT_EQ(Selected(), selectedAfter);
    }
}

// What an edit draws, and what its undo and redo draw, is what its object stream draws read
// afresh: no state of the edit's solve outlives the stream the redo puts back. Also when the
// view repaints only a stretch without the pieces, so that no piece of theirs is drawn before
// the dimensions.
TEST_F(EditSessionTest, ARedoDrawsAsAFreshReadOfItsStream)
{
    struct Case {
        ObjectType kind;
        const char* typed;  // empty: the value and a factor given in the dimension's properties
        bool piecesRepainted;
    };
    const Case cases[] = {{OBJ_DIMX, "30", true},     {OBJ_DIMY, "55", true},      {OBJ_DIMXY, "58", true},
                          {OBJ_DIMCURVE, "24", true}, {OBJ_DIMX, "", true},        {OBJ_DIMCURVE, "", true},
                          {OBJ_DIMY, "55", false},    {OBJ_DIMCURVE, "24", false}, {OBJ_DIMX, "", false}};
    auto drawnAfresh = [this](const std::string& stream) {
        CAppData fresh;
        EXPECT_EQ(fresh.LoadStreamBytes(stream), 1);
        fresh.SetWorldDC(world.get());
        dc.Clear();
        fresh.Draw();
        doc.SetWorldDC(world.get());
        return Drawing(dc);
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.typed) + (c.piecesRepainted ? "" : ", pieces not repainted"));
        CDblRect repainted = c.piecesRepainted ? CDblRect(-10, -10, 80, 80) : CDblRect(75, 75, 80, 80);
        world->SetInvalidRect(repainted);
        double v = 0;
        ASSERT_EQ(doc.Load(platform::testing::SourceFolder("samples/styles/skirt.cus").string().c_str(), v),
                  1);
        doc.GetDCM().Re_Eval();
        Drawing();
        CDimension* d = DimOfType(c.kind);
        if (*c.typed) {
            doc.EndEditDimText(CGenString(c.typed), d);
        } else {
            doc.SetCurrentObject(d);
            CDimX props;
            props.GetExpression().SetText(d->GetExpression().GetText());
            props.GetExpression().SetNewVal(d->GetValueFromGeoms(0) + 1.5);
            props.SetChangedMask(CDimension::PROP_VALUE | CDimension::PROP_FACTOR);
            props.SetFactor(0.25);
            doc.DimPropChange(props, 0);
        }
        // The selection is the view's, not the stream's.
        doc.ClearSelection();
        const std::string drawn = Drawing(), stream = Stream(doc);
        EXPECT_TRUE(SameStream(drawnAfresh(doc.StreamBytes()), drawn)) << "the edit";
        doc.GetUndo().Undo();
        Drawing();
        doc.GetUndo().Redo();
        EXPECT_TRUE(SameStream(Stream(doc), stream));
        EXPECT_TRUE(SameStream(Drawing(), drawn)) << "the redo";
        EXPECT_TRUE(SameStream(drawnAfresh(doc.StreamBytes()), drawn)) << "the redo read afresh";
    }
}

// A second edit after the first gives the same stream and drawing whether the first was
// made here, undone and redone, or read afresh from its stream: what a solve leaves in the
// dimensions is what a reading of its stream gives (a curve's length is the contour's, not
// the target its search aimed at).
TEST_F(EditSessionTest, AnEditAfterAnEditIsTheSameMadeRedoneOrReadAfresh)
{
    struct Case {
        ObjectType first;
        const char* typed;
        ObjectType second;
        const char* then;
    };
    const Case cases[] = {{OBJ_DIMCURVE, "24", OBJ_DIMCURVE, "25"},
                          {OBJ_DIMCURVE, "24", OBJ_DIMX, "28"},
                          {OBJ_DIMY, "55", OBJ_DIMCURVE, "23"},
                          {OBJ_DIMX, "30", OBJ_DIMY, "58"}};
    const std::string sample = platform::testing::SourceFolder("samples/styles/skirt.cus").string();
    auto kind = [](CAppData& d, ObjectType type) -> CDimension* {
        for (int i = 0; i < d.GetDimensionArray()->GetSize(); ++i)
            if (d.GetDimensionArray()->GetDimension(i)->GetType() == type)
                return d.GetDimensionArray()->GetDimension(i);
        return nullptr;
    };
    // The second edit on a document, its stream and what it draws.
    auto then = [&](CAppData& d, const Case& c) {
        d.SetWorldDC(world.get());
        d.EndEditDimText(CGenString(c.then), kind(d, c.second));
        d.ClearSelection();
        dc.Clear();
        d.Draw();
        const std::string drawn = Drawing(dc);
        doc.SetWorldDC(world.get());
        return std::pair{Stream(d), drawn};
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.typed) + " then " + c.then);
        double v = 0;
        CAppData made, redone, fresh;
        ASSERT_EQ(made.Load(sample.c_str(), v), 1);
        ASSERT_EQ(redone.Load(sample.c_str(), v), 1);
        for (CAppData* d : {&made, &redone}) {
            d->SetWorldDC(world.get());
            d->EndEditDimText(CGenString(c.typed), kind(*d, c.first));
            d->Draw();
        }
        redone.GetUndo().Undo();
        redone.GetUndo().Redo();
        ASSERT_EQ(fresh.LoadStreamBytes(made.StreamBytes()), 1);
        const auto [stream, drawn] = then(made, c);
        for (CAppData* d : {&redone, &fresh}) {
            SCOPED_TRACE(d == &redone ? "undone and redone" : "read afresh");
            const auto [otherStream, otherDrawn] = then(*d, c);
            EXPECT_TRUE(SameStream(otherStream, stream));
            EXPECT_TRUE(SameStream(otherDrawn, drawn));
        }
    }
}

TEST_F(EditSessionTest, DeletingAPieceTakesItsDimensionsAndSolverNodesAlong)
{
    const int pieces = doc.GetElements()->GetSize();
    Piece(1)->SetSelected(1);
    doc.DeleteSelected();
    ASSERT_EQ(doc.GetElements()->GetSize(), pieces - 1);
    for (int i = 0; i < doc.GetDimensionArray()->GetSize(); ++i) {
        CDimension* d = doc.GetDimensionArray()->GetDimension(i);
        EXPECT_NE(doc.GetQRObjectById(d->GetFirstGeomId()), nullptr);
        EXPECT_NE(doc.GetQRObjectById(d->GetSecondGeomId()), nullptr);
    }
    // The solver builds again over what is left and still holds the front's dimensions.
    CDimension* hem = DimOfType(OBJ_DIMX);
    ASSERT_NE(hem, nullptr);
    doc.GetDCM().DimValueChanged(hem, 30.0);
    EXPECT_NEAR(hem->GetDimLength(), 30.0, 1e-6);
}

TEST_F(EditSessionTest, AGradePointWithADimensionStaysAndTheUserIsTold)
{
    CDimension* d = DimOfType(OBJ_DIMX);
    auto* p = dynamic_cast<CPointInfo*>(doc.GetQRObjectById(d->GetFirstGeomId()));
    ASSERT_NE(p, nullptr);
    CHitTest hit(&doc);
    hit.SetMode(CHitTest::kAnyContourPoint);
    hit.SetHitFlags(0);  // the dimension's own line lies over the point
    ASSERT_EQ(hit.HitAnyObject(*p, nullptr, OBJ_BASE, 0), OBJ_ELEMENT);
    ASSERT_EQ(hit.GetHitObject(), p);
    const std::string before = Stream(doc);
    const size_t boxes = platform::headless::MessageBoxes().size();
    EXPECT_EQ(doc.SwitchGradePointOff(&hit), 1);
    ASSERT_EQ(platform::headless::MessageBoxes().size(), boxes + 1);
    EXPECT_EQ(platform::headless::MessageBoxes().back().text,
              "Cannot change this point to non grade because there is a dimension attached to it. Remove the "
              "dimension first.");
    EXPECT_TRUE(SameStream(Stream(doc), before));
    EXPECT_EQ(doc.GetUndo().GetStack().GetSize(), 0);
    // Nothing under the point: no piece, nothing done.
    CHitTest nothing(&doc);
    nothing.HitAnyObject(CPointType(500, 500, 0), nullptr, OBJ_BASE, 0);
    EXPECT_EQ(doc.SwitchGradePointOff(&nothing), 0);
}

TEST_F(EditSessionTest, ZoomNextPieceWalksThePiecesBothWays)
{
    // Three more pieces, copies of the front one, beside it.
    for (int i = 0; i < 3; ++i) {
        CElement* copy = doc.GetElements()->AddElem(Piece(0));
        CPointType shift(100.0 * (i + 1), 0, 0);
        copy->MoveElement(shift);
    }
    ASSERT_EQ(doc.GetElements()->GetSize(), 3 + 3);
    std::vector<int> order;
    for (int i = 0; i < doc.GetElements()->GetSize(); ++i)
        order.push_back(Piece(i)->GetID());
    // Backwards from the first: the fifth becomes current.
    doc.ZoomNextPiece(0);
    EXPECT_EQ(doc.GetElements()->GetFirstSel()->GetID(), order[0]);
    EXPECT_EQ(doc.GetElements()->GetCurrentEl()->GetID(), order[4]);
    // The view shows the chosen piece.
    const CDblRect port = world->GetActualWorldPort();
    CDblRect box = doc.GetElements()->GetFirstSel()->GetMinMax();
    EXPECT_LE(port.xmin, box.xmin);
    EXPECT_GE(port.xmax, box.xmax);
    doc.ZoomNextPiece(1);
    EXPECT_EQ(doc.GetElements()->GetFirstSel()->GetID(), order[4]);
    // Forwards from the last piece: the first comes next.
    EXPECT_EQ(doc.GetElements()->GetSelectedCount(), 1);
    EXPECT_EQ(doc.GetElements()->GetCurrentEl()->GetID(), order[0]);
}

TEST_F(EditSessionTest, AligningRefusesPiecesWithDimensionsOrLines)
{
    for (int i = 0; i < 2; ++i)
        Piece(i)->SetSelected(1);
    // Two points picked on the front piece give the angle.
    CContour* outer = Piece(0)->GetExtContour();
    outer->GetP(0)->SetSelected(1);
    outer->GetP(2)->SetSelected(1);
    double angle = 0;
    ASSERT_EQ(doc.GetElements()->GetAngleByPoints(angle), 1);
    const std::string before = Stream(doc);
    const size_t boxes = platform::headless::MessageBoxes().size();
    doc.AlignByPoints();
    ASSERT_EQ(platform::headless::MessageBoxes().size(), boxes + 1);
    EXPECT_EQ(platform::headless::MessageBoxes().back().text,
              "Cannot align pieces with Dimensions or Lines defined");
    EXPECT_EQ(doc.GetElements()->GetSelectedCount(), 0);
    EXPECT_TRUE(SameStream(Stream(doc), before));
}

TEST_F(EditSessionTest, PastingTakesOverOrConvertsTheUnits)
{
    CAppData source;
    double v = 0;
    ASSERT_EQ(source.Load(platform::testing::SourceFolder("samples/styles/skirt.cus").string().c_str(), v),
              1);
    source.GetUnits()->SetUnit(CUnitInputOutput::kInches);
    // Into an empty document: the source's units come along.
    CAppData empty;
    CPointType centre(0, 0, 0);
    empty.Paste(source, centre);
    EXPECT_EQ(empty.IsValid(), 1);
    EXPECT_EQ(empty.GetUnits()->GetUnit(), CUnitInputOutput::kInches);
    EXPECT_EQ(empty.GetElements()->GetSelectedCount(), source.GetElements()->GetSize());
    // Into a valid one: the document keeps its units; the pasted pieces come selected.
    const int pieces = doc.GetElements()->GetSize();
    const int unit = doc.GetUnits()->GetUnit();
    CAppData second;
    ASSERT_EQ(second.Load(platform::testing::SourceFolder("samples/styles/skirt.cus").string().c_str(), v),
              1);
    doc.Paste(second, centre);
    EXPECT_EQ(doc.GetElements()->GetSize(), 2 * pieces);
    EXPECT_EQ(doc.GetUnits()->GetUnit(), unit);
    EXPECT_EQ(doc.GetElements()->GetSelectedCount(), pieces);
    // The pasted side seams join the stitches of the same names.
    ASSERT_EQ(doc.GetStitchArr()->GetSize(), 2);
    EXPECT_EQ(doc.GetStitchArr()->GetStitch(0)->GetSize(), 4);
    EXPECT_EQ(doc.GetStitchArr()->GetStitch(1)->GetSize(), 4);
    // Every pasted dimension holds geometry of this document.
    for (int i = 0; i < doc.GetDimensionArray()->GetSize(); ++i)
        EXPECT_NE(doc.GetQRObjectById(doc.GetDimensionArray()->GetDimension(i)->GetFirstGeomId()), nullptr);
}

TEST_F(EditSessionTest, APasteIsUndoneAndRedoneWhole)
{
    const std::string drawnBefore = Drawing(), before = Stream(doc);
    CAppData source;
    double v = 0;
    ASSERT_EQ(source.Load(platform::testing::SourceFolder("samples/styles/skirt.cus").string().c_str(), v),
              1);
    CPointType centre(120, 30, 0);
    doc.Paste(source, centre);
    // The caller records the paste once it is made, the pasted pieces selected.
    CUndoPrm prm(UNDO_EDIT_PASTE, 0);
    ASSERT_NE(doc.GetUndo().AddUndo(prm), nullptr);
    doc.GetUndo().EndUndo(nullptr);
    const std::string drawnAfter = Drawing(), after = Stream(doc);
    ASSERT_TRUE(after != before);
    doc.GetUndo().Undo();
    EXPECT_TRUE(SameStream(Drawing(), drawnBefore));
    EXPECT_TRUE(SameStream(Stream(doc), before));
    doc.GetUndo().Redo();
    EXPECT_TRUE(SameStream(Drawing(), drawnAfter));
    EXPECT_TRUE(SameStream(Stream(doc), after));
}

TEST_F(EditSessionTest, TheTextTypedOnADimensionSetsItsValueOrExpression)
{
    struct Case {
        const char* typed;
        const char* expression;
        double value;      // the dimension's value afterwards (negative: as the variables give it)
        const char* told;  // a text that does not read: the message, and nothing changes
    };
    const std::vector<Case> cases = {
        {"12.5", "", 12.5, ""},
        {"a+b=30", "a+b", -1, ""},
        {"W/2", "W/2", -1, ""},
        {"x=y=5", "x=y", -1, ""},
        {"=5", "SkirtLength", -1, "Illegal Expression\nNo expression present"},
        {"W/", "SkirtLength", -1, "Illegal Expression\nSyntax Error"},
        {"+", "SkirtLength", -1, "Illegal Expression\nSyntax Error"},
        {"(W/2", "SkirtLength", -1, "Illegal Expression\nUnbalanced Parantheses"},
        {"W/2=abc", "SkirtLength", -1, "Illegal Expression"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        CDimension* d = DimOfType(OBJ_DIMY);
        ASSERT_NE(d, nullptr);
        const std::string before = Stream(doc);
        const int steps = doc.GetUndo().GetStack().GetSize();
        const size_t boxes = platform::headless::MessageBoxes().size();
        doc.EndEditDimText(CGenString(c.typed), d);
        d = DimOfType(OBJ_DIMY);
        const CGenString expression = d->GetVarName();
        EXPECT_EQ(expression.IsEmpty() ? std::string() : std::string(static_cast<char*>(expression)),
                  std::string(c.expression));
        if (c.value >= 0) {
            EXPECT_NEAR(d->GetExpression().GetValue(), c.value, 1e-6);
        }
        if (*c.told) {
            ASSERT_EQ(platform::headless::MessageBoxes().size(), boxes + 1);
            EXPECT_EQ(platform::headless::MessageBoxes().back().text, c.told);
            EXPECT_EQ(doc.GetUndo().GetStack().GetSize(), steps) << "no undo step";
            EXPECT_TRUE(SameStream(Stream(doc), before));
            continue;
        }
        EXPECT_EQ(platform::headless::MessageBoxes().size(), boxes);
        doc.GetUndo().Undo();
    }
}

// A value typed on one dimension moves only the geometry that dimension reaches: a piece
// whose own dimensions cannot hold together neither holds it back nor moves, another
// piece's dimensioned points keep every bit, and the undo brings the moved ones back.
TEST_F(EditSessionTest, ATypedValueMovesOnlyTheGeometryItsDimensionReaches)
{
    CDimension* typed = DimOfType(OBJ_DIMY);
    ASSERT_NE(typed, nullptr);
    // Two more pieces: one held two ways at once, one held as it lies.
    std::vector<CContour*> bare;
    for (int k = 0; k < 2; ++k) {
        CElement* piece = doc.GetElementArray()->AddNewElem();
        auto* outer = static_cast<CContour*>(piece->CreateGeomArray(OBJ_CONTOUR_OUTER));
        for (const auto& [x, y] :
             {std::pair{100.0 + 30 * k, 0.0}, {104.0 + 30 * k, 3.0}, {100.0 + 30 * k, 6.0}}) {
            CPointInfo q(x, y);
            outer->AddPoint(&q);
        }
        bare.push_back(outer);
    }
    auto add = [&](ObjectType type, CContour* c, double value) {
        CDimension* d = doc.GetDimensionArray()->AddNewDimension(type);
        d->set_ends(c->GetP(0), c->GetP(1));
        d->SetValue(value);
        return d;
    };
    const double across = std::fabs(bare[0]->GetP(1)->x - bare[0]->GetP(0)->x);
    add(OBJ_DIMX, bare[0], across);
    add(OBJ_DIMX, bare[0], across + 3);
    add(OBJ_DIMXY, bare[1],
        std::hypot(bare[1]->GetP(1)->x - bare[1]->GetP(0)->x, bare[1]->GetP(1)->y - bare[1]->GetP(0)->y));
    doc.GetDimensionArray()->SetAllIDs();
    doc.GetDimensionArray()->SetGeomIDs();
    doc.GetDCM().Invalidate();
    doc.GetDCM().Re_Eval();
    ASSERT_NE(std::string(doc.GetDCM().GetStatusLine()).find("could not be solved"), std::string::npos);

    std::vector<std::pair<CPointType*, PointXYZ>> kept;
    for (CContour* c : bare)
        for (int k = 0; k < 2; ++k)
            kept.emplace_back(c->GetP(k), c->GetP(k)->GetPosition());
    const std::string before = Stream(doc);

    doc.EndEditDimText(CGenString("12.5"), typed);
    EXPECT_NEAR(typed->GetValueFromGeoms(0), 12.5, 1e-6);
    for (const auto& [p, at] : kept) {
        EXPECT_EQ(p->GetPosition().x, at.x);
        EXPECT_EQ(p->GetPosition().y, at.y);
    }
    doc.GetUndo().Undo();
    EXPECT_TRUE(SameStream(Stream(doc), before));
}

TEST_F(EditSessionTest, HitsFindDimensionsPiecesAndNothing)
{
    CDimension* d = DimOfType(OBJ_DIMX);
    doc.Draw();  // the dimensions work out where their lines and labels are
    CDrawDim* part = DrawPartOf(d);
    ASSERT_NE(part, nullptr);
    const CPointType label = part->GetLabelLocation();
    CHitTest hit(&doc);
    EXPECT_EQ(hit.HitAnyObject(label, nullptr, OBJ_BASE, 0), static_cast<ObjectType>(50));
    EXPECT_EQ(hit.GetHitObject(), d);
    // With dimensions skipped, a label is never hit.
    hit.SetHitFlags(0);
    EXPECT_NE(hit.HitAnyObject(label, nullptr, OBJ_BASE, 0), static_cast<ObjectType>(50));
    hit.RestoreHitFlags();
    // Inside a piece, away from its outline: the piece.
    CDblRect box = Piece(0)->GetMinMax();
    CPointType inside((box.xmin + box.xmax) / 2, (box.ymin + box.ymax) / 2 + 7, 0);
    EXPECT_EQ(hit.HitAnyObject(inside, nullptr, OBJ_BASE, 0), OBJ_ELEMENT);
    EXPECT_EQ(hit.GetHitPiece(), Piece(0));
    EXPECT_EQ(doc.GetElements()->GetCurrentEl(), Piece(0));
    EXPECT_EQ(hit.HitAnyObject(CPointType(300, 300, 0), nullptr, OBJ_BASE, 0), OBJ_BASE);
    EXPECT_EQ(doc.GetElements()->GetCurrentEl(), nullptr);
    // The sewn left side seam (from the waist's left end to the hip's), picked with
    // stitches in the picking: its stitch becomes current.
    CContour* outer = Piece(0)->GetExtContour();
    const CPointType seam((outer->GetP(5)->x + outer->GetP(6)->x) / 2,
                          (outer->GetP(5)->y + outer->GetP(6)->y) / 2, 0);
    CHitTest stitches(&doc);
    stitches.SetHitFlags(0x800);
    EXPECT_EQ(stitches.HitAnyObject(seam, nullptr, OBJ_BASE, 0), OBJ_SEGMENT);
    ASSERT_NE(stitches.GetHitStitchSeg(), nullptr);
    EXPECT_EQ(doc.GetStitches()->GetCurrSeg(), stitches.GetHitStitchSeg());
    EXPECT_EQ(doc.GetStitches()->GetUIStitch(0)->IsSelected(), 1);
    // Without them the same pick is the piece's.
    CHitTest plain(&doc);
    plain.SetHitFlags(0);
    EXPECT_EQ(plain.HitAnyObject(seam, nullptr, OBJ_BASE, 0), OBJ_ELEMENT);
    EXPECT_EQ(plain.GetHitStitchSeg(), nullptr);
}

// A button sewn into a stitch picks its stitch when stitches are picked: the stitch's
// segment on the button becomes the hit and the stitch current; a button no segment
// holds, or a pick without stitches, leaves the stitches as they were.
TEST_F(EditSessionTest, ASewnButtonPicksItsStitch)
{
    CContour* buttons = nullptr;
    for (int j = 0; j < Piece(0)->GetSize() && !buttons; ++j)
        if (Piece(0)->GetObj(j)->GetType() == OBJ_CONTOUR_POINTGROUP)
            buttons = static_cast<CContour*>(Piece(0)->GetObj(j));
    ASSERT_NE(buttons, nullptr);
    ASSERT_EQ(buttons->GetSize(), 2);
    CStitch* stitch = doc.GetStitchArr()->AddStitch();
    const int buttonsRow = doc.GetStitchArr()->GetSize() - 1;
    stitch->SetTitle(CGenString("buttons"));
    doc.SetAllIDs();
    CPointType* sewn = buttons->GetPoint(0);
    CSegment s(buttons->GetID(), sewn->GetID(), sewn->GetID(), stitch->GetID());
    CSegment* made = buttons->AddSegment(s);
    doc.AddQRObjectToMap(made);
    made->SetPtrsByIds(&doc);
    made->SetStitch(stitch);
    stitch->Add(made);
    doc.Draw();

    struct Case {
        const char* name;
        CPointType* at;
        unsigned flags;
        ObjectType hit;
        CSegment* segment;  // the stitch segment picked
    };
    CSegment* seam = doc.GetStitchArr()->GetStitch(0)->GetAt(0);
    const Case cases[] = {
        {"the sewn button, stitches picked", sewn, 0x800, OBJ_SEGMENT, made},
        {"the sewn button, stitches not picked", sewn, 0, OBJ_ELEMENT, nullptr},
        {"a button no segment holds", buttons->GetPoint(1), 0x800, OBJ_ELEMENT, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The side seam picked first: a pick that finds no stitch leaves it picked.
        doc.GetStitches()->ClearSelection();
        ASSERT_NE(doc.GetStitches()->SelectSegment(*seam), nullptr);
        CHitTest hit(&doc);
        hit.SetHitFlags(c.flags);
        EXPECT_EQ(hit.HitAnyObject(*c.at, nullptr, OBJ_BASE, 0), c.hit);
        EXPECT_EQ(hit.GetHitObject(), c.at);
        EXPECT_EQ(hit.GetHitStitchSeg(), c.segment);
        EXPECT_EQ(doc.GetStitches()->GetCurrSeg(), c.segment ? c.segment : seam);
        EXPECT_EQ(doc.GetStitches()->GetUIStitch(0)->IsSelected(), c.segment ? 0 : 1);
        EXPECT_EQ(doc.GetStitches()->GetUIStitch(buttonsRow)->IsSelected(), c.segment ? 1 : 0);
    }
}

TEST_F(EditSessionTest, DimensionsAreMadeByClicksUnderTheirRules)
{
    // Each case on the sample afresh, with a horizontal and a vertical line beside it.
    auto fresh = [this] {
        double v = 0;
        ASSERT_EQ(doc.Load(platform::testing::SourceFolder("samples/styles/skirt.cus").string().c_str(), v),
                  1);
        doc.GetLines()->AddLineMidScreen(LINE_HORIZONTAL)->SetBasePoint(CPointType(0, 75, 0));
        doc.GetLines()->AddLineMidScreen(LINE_VERTICAL)->SetBasePoint(CPointType(75, 0, 0));
    };
    fresh();
    CContour* outer = Piece(0)->GetExtContour();
    // The hem's ends, and the waist's ends with the curve point between them.
    const CPointType corner = *outer->GetP(0), hemEnd = *outer->GetP(1), waist = *outer->GetP(3),
                     waistEnd = *outer->GetP(5);
    const CPointType onHorizontal(70, 75, 0), onVertical(75, 30, 0), hemMiddle(6, 0, 0), nowhere(-8, 68, 0);
    struct Case {
        const char* name;
        ObjectType kind;
        CPointType first, second;
        int begun;            // what the first click gives
        int made;             // what the second click gives (when the first gave 1)
        const char* message;  // the box shown, or empty
    };
    const std::vector<Case> cases = {
        {"horizontal to a horizontal line", OBJ_DIMX, corner, onHorizontal, 1, 0,
         "Attempting to connect a horizontal dimension to a horizontal line"},
        {"horizontal to a vertical line", OBJ_DIMX, corner, onVertical, 1, 1, ""},
        {"vertical to a vertical line", OBJ_DIMY, corner, onVertical, 1, 0,
         "Attempting to connect a vertical dimension to a vertical line"},
        {"diagonal starting on a line", OBJ_DIMXY, onVertical, corner, 0, 0,
         "Attempting to connect a diagonal dimension to a line"},
        {"curve length starting on a line", OBJ_DIMCURVE, onVertical, corner, 0, 0,
         "Curve length can only connect to an external Line"},
        {"curve length between adjacent grade points", OBJ_DIMCURVE, waist, waistEnd, 1, 1, ""},
        {"curve length over a grade point", OBJ_DIMCURVE, corner, waist, 1, 0,
         "Curve length can only connect to adjacent Grade points\n You can convert the middle points to Non "
         "Grade "
         "by Right mouse clicking them"},
        {"the same point twice", OBJ_DIMX, corner, corner, 1, 0, ""},
        {"a click on nothing", OBJ_DIMX, nowhere, corner, 0, 0, ""},
        {"along the hem between its grade points", OBJ_DIMX, hemMiddle, hemEnd, 2, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fresh();
        const int dims = doc.GetDimensionArray()->GetSize();
        const size_t boxes = platform::headless::MessageBoxes().size();
        CPointType first = c.first, second = c.second;
        const int begun = doc.BeginAddDimension(first, c.kind);
        EXPECT_EQ(begun, c.begun);
        int made = 0;
        if (begun == 1)
            made = doc.EndAddDimension(second, nullptr);
        EXPECT_EQ(made, c.made);
        const bool told = platform::headless::MessageBoxes().size() > boxes;
        EXPECT_EQ(told, *c.message != '\0');
        if (told && *c.message) {
            EXPECT_EQ(platform::headless::MessageBoxes().back().text, c.message);
        }
        const int added = doc.GetDimensionArray()->GetSize() - dims;
        const bool expected = c.made == 1 || c.begun == 2;
        EXPECT_EQ(added > 0, expected);
        if (added > 0) {
            EXPECT_EQ(doc.GetDimensionArray()->GetDimension(dims)->GetType(), c.kind);
        }
    }
}

TEST_F(EditSessionTest, ADartGetsItsEqualDistanceInOneClickAndOneRecord)
{
    CDart* dart = nullptr;
    for (int j = 0; j < Piece(0)->GetSize() && dart == nullptr; ++j)
        if (auto* darts = dynamic_cast<CDartArray*>(Piece(0)->GetObj(j)))
            dart = darts->GetDart(0);
    ASSERT_NE(dart, nullptr);
    const int dims = doc.GetDimensionArray()->GetSize();
    const int records = doc.GetUndo().GetStack().GetSize();
    CPointType at(dart->x, dart->y, 0);
    EXPECT_EQ(doc.BeginAddDimension(at, OBJ_DIMEQUALDIST), 1);
    ASSERT_EQ(doc.GetDimensionArray()->GetSize(), dims + 1);
    EXPECT_EQ(doc.GetDimensionArray()->GetDimension(dims)->GetType(), OBJ_DIMEQUALDIST);
    EXPECT_EQ(doc.GetUndo().GetStack().GetSize(), records + 1);
    doc.GetUndo().Undo();
    EXPECT_EQ(doc.GetDimensionArray()->GetSize(), dims);
}

TEST_F(EditSessionTest, TheTexturedViewTogglesAndTakesTheMarksAndLabelsAway)
{
    world->SetDrawBits(kDefaultDrawBits);
    EXPECT_EQ(doc.ShowTextures(), 1);
    EXPECT_EQ(world->GetDrawBits(), 0xFFFFC271ul);  // textured on; dimensions, labels, lines, marks off
    EXPECT_EQ(doc.ShowTextures(), 1);
    EXPECT_EQ(world->GetDrawBits() & kDrawTextured, 0ul);
    EXPECT_EQ(world->GetDrawBits() & (kDrawDimensions | kDrawDimensionLabels | kDrawLines), 0ul);
}

namespace {

// An editor that records what the document asks of it.
class RecordingEditor : public CDimTextEditor {
public:
    int MyCreate(CDimension*, platform::Window*, CEditDocument*) override { return active = 1; }
    int IsActive() override { return active; }
    void Terminate() override
    {
        ++terminated;
        active = 0;
    }
    void ClearSelectedText() override {}
    int active = 0, terminated = 0;
};

// The edits that can take dimensions away close the in-place editor first (its text applied),
// so that it never holds a dimension that went; a closed editor is not asked again.
TEST_F(EditSessionTest, EditsThatTakeDimensionsAwayCloseTheEditorFirst)
{
    struct Case {
        const char* what;
        std::function<void()> edit;
    };
    const Case cases[] = {{"remove the axis lines", [this] { doc.RemoveAxisLinesFromSelected(); }},
                          {"remove all dimensions", [this] { doc.RemoveAllDims(); }},
                          {"end editing", [this] { doc.EndEditDim(); }}};
    RecordingEditor editor;
    doc.SetEditControl(&editor);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Piece(0)->SetSelected(1);
        editor.terminated = 0;
        doc.BeginEditDim(nullptr, doc.GetDimensionArray()->GetDimension(0));
        ASSERT_EQ(editor.IsActive(), 1);
        c.edit();
        EXPECT_EQ(editor.terminated, 1);
        c.edit();
        EXPECT_EQ(editor.terminated, 1) << "a closed editor is left alone";
    }
    doc.SetEditControl(nullptr);
}

}  // namespace
