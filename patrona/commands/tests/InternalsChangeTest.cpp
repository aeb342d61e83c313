// The global change of internal elements and the notch grading modes on small pieces.
#include <cmath>
#include <vector>

#include "patrona/commands/InternalsChange.h"
#include "patrona/commands/tests/PieceCommandTestEnv.h"
#include "patrona/dialogs/InternalsChangeDlg.h"
#include "patrona/grading/tests/GradingTestEnv.h"
#include "patrona/internals/ButtonSpecial.h"
#include "patrona/internals/CircleSpecial.h"
#include "patrona/internals/TextSpecial.h"
#include "patrona/notches/Notch.h"
#include "patrona/notches/NotchKinds.h"
#include "patrona/piece/ContourPath.h"

namespace {

// Fixture for applying a CInternalsChange to one 20 by 10 piece. Tests put elements or notches on
// it through the helpers, apply the change, then compare codes, kinds and step counts. The piece
// pointer is the object made in SetUp; after an Undo a test has to go through At(0) instead.
class InternalsChangeTest : public PieceCommandTest {
protected:
    void SetUp() override
    {
        PieceCommandTest::SetUp();
        piece = Box(0, 0, 20, 10);
    }
    // Appends an element to the piece's chain.
    template <class T>
    T* Append(T* element)
    {
        // An empty chain takes the element as its head; otherwise the loop walks to the last link.
        // The order of the calls is therefore the order of the chain, which the conversion and
        // deletion tests compare.
        Cspecial_list* head = piece->GetFirstSpecial();
        if (!head) {
            piece->SetFirstSpecial(element);
        } else {
            Cspecial_list* last = head;
            while (last->GetNextSpecial())
                last = last->GetNextSpecial();
            element->InsertAfter(last);
        }
        Cspecial_list::AttachAll(piece->GetFirstSpecial(), piece);
        return element;
    }
    CspButton* Button(int code, double x = 5)
    {
        return Append(new CspButton(x, 5, code, nullptr, "", 1.0, -1, ""));
    }
    CspCircle* Circle(int code, double x = 5)
    {
        // CspCircle takes its centre as coordinate arrays, so the one position is wrapped in
        // arrays of length one. The conversion test relies on the radius of 0.5.
        const double xs[] = {x}, ys[] = {5};
        return Append(new CspCircle(xs, ys, 0.5, 1, nullptr, code, "", -1, ""));
    }
    // The elements of the first piece as it is now (undo puts back a new piece object).
    static std::vector<int> Kinds()
    {
        std::vector<int> kinds;
        for (Cspecial_list* s = At(0)->GetFirstSpecial(); s; s = s->GetNextSpecial())
            kinds.push_back(s->GetSpecialKind());
        return kinds;
    }
    Cnotch* Notch(int point, int code = NotchModeDefault, int kind = NotchKindT)
    {
        CContourPoint* p = piece->GetPointAt(point);
        // The notch sits one unit above its contour point in y, whichever way the outline runs
        // there; the tests look at its code, kind and width, not at its place.
        return CreateNotch(p, kind, code, p->GetX(), p->GetY() + 1.0, Design().SizeCount);
    }
    Celement* piece = nullptr;
};

TEST_F(InternalsChangeTest, TheDefaultChoicesChangeNothingAndLeaveNoStep)
{
    Button(10305);
    // A default change has no target set, so the apply returns 0 and records nothing, although
    // there is a button on the piece.
    CInternalsChange c;
    EXPECT_TRUE(IsNothingToChange(c));
    const int steps = Steps();
    EXPECT_EQ(ApplyInternalsChange(c), 0);
    EXPECT_EQ(Steps(), steps);
}

TEST_F(InternalsChangeTest, AModeChangeTouchesOnlyItsDigit)
{
    // The mode lies in the tens digit of a button's code but in the ones digit of a circle's. With
    // a new mode of 1, button 10305 becomes 10315 and circle 10008 becomes 10001.
    CspButton* button = Button(10305);
    CspCircle* circle = Circle(10008);
    CInternalsChange c;
    c.toMode = 1;
    c.kind = ChangeKindButtons;
    const int steps = Steps();
    EXPECT_EQ(ApplyInternalsChange(c), 1);
    EXPECT_EQ(button->GetCode(), 10315);
    EXPECT_EQ(circle->GetCode(), 10008);
    EXPECT_EQ(Steps(), steps + 1);
    c.kind = ChangeKindCircles;
    ApplyInternalsChange(c);
    EXPECT_EQ(circle->GetCode(), 10001);
    // Two undos take back the circle's change and then the button's. The old pointers belong to
    // the replaced piece by now, so the code is read through At(0).
    Undo();
    Undo();
    const std::vector<int> kinds = Kinds();
    ASSERT_EQ(kinds.size(), 2u);
    EXPECT_EQ(At(0)->GetFirstSpecial()->GetCode(), 10305) << "each apply is one undo step";
}

TEST_F(InternalsChangeTest, NotchCutTimeShapeAndWidth)
{
    Cnotch* timed = Notch(0, 20010);
    Cnotch* slit = Notch(1, 20000, NotchKindI);
    Cnotch* widened = Notch(2, 20000, NotchKindI);
    CInternalsChange c;
    // The cut time is the leading digit of the mode code: 20010 with a new time of 3 becomes
    // 30010. The shape filter picks the T on point 0 and passes over the two slits.
    c.toTime = 3;
    c.fromShape = NotchKindT;
    ApplyInternalsChange(c);
    EXPECT_EQ(piece->GetPointAt(0)->GetNotches().GetAt(0)->ModeCode, 30010);
    (void)timed;
    // I to V: the default width of V, unless a width is given.
    c = CInternalsChange();
    c.selectedOnly = 1;
    c.toShape = NotchKindV;
    slit->Selected = 1;
    ApplyInternalsChange(c);
    // Fetched from the point again, so the checks do not rely on the conversion having kept the
    // same notch object.
    slit = piece->GetPointAt(1)->GetNotches().GetAt(0);
    EXPECT_EQ(slit->Kind, NotchKindV);
    EXPECT_DOUBLE_EQ(slit->Width, NotchKindDefaults(NotchKindV).Width);
    // Dropping this selection leaves the notch on point 2 as the one the next apply may touch;
    // toShape is still V from above.
    slit->Selected = 0;
    widened = piece->GetPointAt(2)->GetNotches().GetAt(0);
    widened->Selected = 1;
    // With changeValues set, value2 is the width and wins over the default of V.
    c.changeValues = 1;
    c.value2 = 0.4;
    ApplyInternalsChange(c);
    widened = piece->GetPointAt(2)->GetNotches().GetAt(0);
    EXPECT_DOUBLE_EQ(widened->Width, 0.4);
    // Any notch made a slit loses its width.
    c = CInternalsChange();
    // The fresh request has neither a selection nor a source shape, so the T and both V notches
    // match.
    c.toShape = NotchKindI;
    ApplyInternalsChange(c);
    for (int p = 0; p < 3; ++p)
        EXPECT_EQ(piece->GetPointAt(p)->GetNotches().GetAt(0)->Width, 0.0) << p;
}

TEST_F(InternalsChangeTest, AnEmptyFromLayerMatchesTheElementsWithoutALayer)
{
    CspButton* none = Button(10000, 3);
    CspButton* layered = Button(10000, 7);
    layered->SetLayer(4);
    CInternalsChange c;
    c.kind = ChangeKindButtons;
    // matchLayer switches the layer test on, and -1 then means no layer rather than any layer.
    // Both buttons start as 10000, so the tens digit shows the outcome: 9 for the button without a
    // layer, still 0 for the one on layer 4.
    c.matchLayer = 1;
    c.fromLayer = -1;
    c.toMode = 9;
    ApplyInternalsChange(c);
    EXPECT_EQ(ModeCodeDigit(none->GetCode(), 1), 9);
    EXPECT_EQ(ModeCodeDigit(layered->GetCode(), 1), 0);
}

TEST_F(InternalsChangeTest, ConversionsKeepTheOrderAndMapTheModes)
{
    // A conversion has to move the mode to another digit as well as translate it: circle 10008
    // ends as button 10010, and button 10020 as circle 10000.
    Button(10020, 2);  // drill
    Circle(10008, 6);  // quality
    Button(10010, 10);
    CInternalsChange c;
    c.kind = ChangeKindCircles;
    c.convert = 1;
    EXPECT_EQ(ApplyInternalsChange(c), 1);
    EXPECT_EQ(Kinds(), (std::vector<int>{SpecialKindButton, SpecialKindButton, SpecialKindButton}));
    Cspecial_list* made = piece->GetFirstSpecial()->GetNextSpecial();
    EXPECT_EQ(made->GetCode(), 10010) << "quality becomes draw";
    // The size of a button is a diameter: radius 0.5 gives 1.0 here, and a button of size 1.0
    // gives radius 0.5 below.
    EXPECT_DOUBLE_EQ(static_cast<CspButton*>(made)->GetSize(), 1.0);
    // Only the selected button becomes a circle; drill becomes cut.
    piece->GetFirstSpecial()->SetSelection(1);
    // kind names what is converted, so switching it to buttons turns the direction round; convert
    // is still set.
    c.kind = ChangeKindButtons;
    c.selectedOnly = 1;
    ApplyInternalsChange(c);
    EXPECT_EQ(Kinds(), (std::vector<int>{SpecialKindCircle, SpecialKindButton, SpecialKindButton}));
    EXPECT_EQ(piece->GetFirstSpecial()->GetCode(), 10000);
    EXPECT_DOUBLE_EQ(static_cast<CspCircle*>(piece->GetFirstSpecial())->GetRadius(), 0.5);
    // With a to mode both ways take it.
    c.selectedOnly = 0;
    // The two remaining buttons become circles, and the given mode replaces the translated one.
    // The head is a circle already and does not match, so the loop below starts after it.
    c.toMode = 1;
    ApplyInternalsChange(c);
    EXPECT_EQ(Kinds(), (std::vector<int>{SpecialKindCircle, SpecialKindCircle, SpecialKindCircle}));
    for (Cspecial_list* s = piece->GetFirstSpecial()->GetNextSpecial(); s; s = s->GetNextSpecial())
        EXPECT_EQ(ModeCodeDigit(s->GetCode(), 0), 1);
}

TEST_F(InternalsChangeTest, DeletingTheHeadAndEveryElement)
{
    Circle(10001, 2);
    Button(10000, 5);
    Circle(10001, 8);
    CInternalsChange c;
    // First a link in the middle goes, then the head and the rest. The chain must close around the
    // gap in the first case and end with a null head in the second.
    c.kind = ChangeKindButtons;
    EXPECT_EQ(DeleteMatchingInternals(c), 1);
    EXPECT_EQ(Kinds(), (std::vector<int>{SpecialKindCircle, SpecialKindCircle}));
    c.kind = ChangeKindCircles;
    DeleteMatchingInternals(c);
    EXPECT_EQ(piece->GetFirstSpecial(), nullptr);
    // One undo brings back the two circles but not the button, since each delete is its own step.
    Undo();
    piece = At(0);
    EXPECT_EQ(Kinds(), (std::vector<int>{SpecialKindCircle, SpecialKindCircle}));
}

// A three-size contour: re-anchoring and re-placing notches by their modes.
class NotchModesTest : public GradingTestBase {
protected:
    void SetUp() override
    {
        GradingTestBase::SetUp();
        Sizes(3, 1);
        const double xs[] = {0, 4, 10, 10, 0};
        const double ys[] = {0, 0, 0, 10, 10};
        for (int i = 0; i < 5; ++i)
            contour.AppendNewPoint(xs[i], ys[i]);
        // With P1 no grade point, a proportional notch on it is measured over the whole stretch
        // from P0 to P2, not over P1-P2 alone.
        contour.GetPointAt(1)->SetGradePoint(0);
        // P2 and P3 at x = 8, 10, 12 in sizes 0, 1, 2.
        for (int i : {2, 3}) {
            const double y = contour.GetPointAt(i)->GetY();
            SetAbs(*contour.GetPointAt(i), {8, 10, 12}, {y, y, y});
        }
        // The points moved after they were added, so the paths per size must be built anew before
        // a test measures along them.
        contour.InvalidatePaths();
    }
    void TearDown() override
    {
        contour.InvalidatePaths();
        contour.DeleteAll();
        GradingTestBase::TearDown();
    }
    Cnotch* NotchOn(int point, double distance, int mode)
    {
        CContourPoint* p = contour.GetPointAt(point);
        Cnotch* notch = CreateNotch(p, NotchKindT, NotchModeDefault, p->GetX() + distance, p->GetY(), 3);
        // Each size starts with the same mode and distance, so a difference between sizes
        // afterwards comes from the function under test.
        for (int s = 0; s < 3; ++s) {
            notch->FirstSetShape.SetAt(s, mode);
            notch->FirstSetShape.PointDistance.SetAt(s, distance);
        }
        return notch;
    }
    double Along(Cnotch* notch, int point, int size)
    {
        CContourPath* path = contour.GetSizePath(size);
        return path->LocateDistance(point, notch->FirstSetShape.PointDistance.GetAt(size));
    }
    Ccont contour;
};

TEST_F(NotchModesTest, EachModeKeepsItsMeasureInEverySize)
{
    // Segment P1-P2 is 4, 6, 8 long; the grade point before P1 is P0 (4 before it).
    Cnotch* fixed = NotchOn(1, 2.0, 2);
    Cnotch* proportional = NotchOn(1, 3.0, 1);
    Cnotch* toNext = NotchOn(1, 4.0, 3);
    bool recorded = false;
    CInternalsChange all;
    EXPECT_EQ(RegradeContourNotches(contour, nullptr, -1, all, recorded), 1);
    // At the base the segment is 6 and the span from P0 is 10. Mode 2 keeps 2 from P1. Mode 1
    // keeps (4 + 3) / 10 = 0.7 of the span, so size 0 with span 8 gets 5.6 - 4 = 1.6. Mode 3 keeps
    // 6 - 4 = 2 before P2, so its distances become 2, 4 and 6.
    const double segments[] = {4, 6, 8};
    for (int m = 0; m < 3; ++m) {
        const double seg = segments[m], span = 4 + seg;
        EXPECT_NEAR(Along(fixed, 1, m), 2.0, 1e-6) << m;
        EXPECT_NEAR((4 + Along(proportional, 1, m)) / span, 7.0 / 10.0, 1e-6) << m;
        EXPECT_NEAR(seg - Along(toNext, 1, m), 2.0, 1e-6) << m;
    }
}

TEST_F(NotchModesTest, SettingModesCopiesTheBaseSizeModeOrTheChosenOne)
{
    Cnotch* notch = NotchOn(1, 2.0, 1);
    // Size 1 is the base, and its 3 differs from the 1 in the other sizes, which shows where the
    // copy came from. A mode argument of -1 asks for that copy; a real mode such as 2 is written
    // to all sizes.
    notch->FirstSetShape.SetAt(1, 3);
    bool recorded = false;
    CInternalsChange all;
    SetNotchGradingModes(contour, nullptr, -1, -1, all, recorded);
    for (int s = 0; s < 3; ++s)
        EXPECT_EQ(notch->FirstSetShape.GetModeAt(s), 3);
    SetNotchGradingModes(contour, nullptr, -1, 2, all, recorded);
    for (int s = 0; s < 3; ++s)
        EXPECT_EQ(notch->FirstSetShape.GetModeAt(s), 2);
    // A criterion nothing meets matches nothing.
    all.fromShape = NotchKindU;
    EXPECT_EQ(SetNotchGradingModes(contour, nullptr, -1, 1, all, recorded), 0);
}

TEST_F(NotchModesTest, ReanchoringWalksOnAndFoldsTheOtherSizes)
{
    // 8 from P1 at the base: past P2 (6) and 2 into P2-P3.
    Cnotch* notch = NotchOn(1, 8.0, 1);
    // Each size subtracts its own length of P1-P2, which is 4, 6 or 8, so in size 2 the notch
    // lands on P2 itself with distance 0. The same notch object moves between the lists of the two
    // points, so the pointer stays usable.
    CContourPoint* at = ReanchorNotch(contour, contour.GetPointAt(1), notch);
    EXPECT_EQ(at, contour.GetPointAt(2));
    EXPECT_EQ(contour.GetPointAt(1)->GetNotches().GetSize(), 0);
    ASSERT_EQ(at->GetNotches().GetSize(), 1);
    EXPECT_NEAR(notch->FirstSetShape.PointDistance.GetAt(1), 2.0, 1e-9);
    EXPECT_NEAR(notch->FirstSetShape.PointDistance.GetAt(0), 8.0 - 4.0, 1e-9);
    EXPECT_NEAR(notch->FirstSetShape.PointDistance.GetAt(2), 8.0 - 8.0, 1e-9);
    // A notch within its own segment stays.
    Cnotch* near = NotchOn(3, 1.0, 1);
    EXPECT_EQ(ReanchorNotch(contour, contour.GetPointAt(3), near), contour.GetPointAt(3));
}

}  // namespace

namespace {

class InternalsChangeDialogTest : public PieceCommandTest {};

// A control the dialog does not have counts as disabled instead of being dereferenced as null.
bool Enabled(platform::Dialog& d, int id) { return d.GetDlgItem(id) && d.GetDlgItem(id)->IsWindowEnabled(); }

TEST_F(InternalsChangeDialogTest, TextsOfferNoCutAndTheCurrentPieceNeedsOne)
{
    Box(0, 0, 10, 10);
    std::vector<bool> cut;
    // The start values are the opposite of the expected ones, so the test fails if the dialog
    // never opens.
    bool current = false, all = true;
    platform::headless::PushDialogHandler([&](platform::Dialog& d) {
        current = Enabled(d, ScopeCurrent);
        all = Enabled(d, ScopeAll);
        CheckGroupRadio(d, FromMode0);
        for (int kind : {KindTexts, KindNotches}) {
            CheckGroupRadio(d, kind);
            // Checking a radio button from code does not notify the dialog; the command sent after
            // it makes the dialog update its other controls.
            d.SendCommand(kind);
            cut.push_back(Enabled(d, FromMode0) && Enabled(d, ToMode0));
        }
        // Choosing texts disabled the checked mode 0 and moved the choice to Any; going back to
        // notches enables mode 0 again but does not restore it.
        EXPECT_EQ(d.IsDlgButtonChecked(FromModeAny), platform::BST_CHECKED)
            << "the cleared choice falls back";
        return platform::IDCANCEL;
    });
    OnChangeInternals();
    EXPECT_EQ(cut, (std::vector<bool>{false, true}));
    EXPECT_TRUE(current);
    EXPECT_FALSE(all) << "one piece and a current piece: the current-piece scope says it all";
}

TEST_F(InternalsChangeDialogTest, TheDialogOpensWhereTheUserLeftIt)
{
    Box(0, 0, 10, 10);
    platform::headless::PushDialogHandler([&](platform::Dialog& d) {
        // Width and height are passed back unchanged, so this is a pure move. The dialog is then
        // cancelled, and the position must be kept all the same.
        d.MoveWindow(120, 80, d.GetWindowRect().Width(), d.GetWindowRect().Height());
        return platform::IDCANCEL;
    });
    OnChangeInternals();
    platform::Rect again;
    platform::headless::PushDialogHandler([&](platform::Dialog& d) {
        again = d.GetWindowRect();
        return platform::IDCANCEL;
    });
    OnChangeInternals();
    EXPECT_EQ(again.left, 120);
    EXPECT_EQ(again.top, 80);
}

}  // namespace
