// A pattern maker picks a notch of the sample's front piece with the select tool, puts it
// on its point in every size in the notch window, hands it to the segment before the point,
// and gives it a drawn stripe number and a layer through the window's Attributes button.
// Judged by the design saved and read back: the notch hangs on the point before, as far
// along as that segment is long, with its code and layer.
#include <cmath>
#include <string>

#include "patrona/dialogs/ElementAttributeCodeDlg.h"
#include "patrona/dialogs/FormWindow.h"
#include "patrona/dialogs/NotchDlg.h"
#include "patrona/dialogs/NotchWindow.h"
#include "patrona/notches/Notch.h"
#include "patrona/notches/NotchPlacement.h"
#include "patrona/piece/ModelHooks.h"
#include "patrona/testing/DialogInput.h"
#include "patrona/testing/ProgramTest.h"

namespace {

using N = CNotchDlg;
using D = ElementAttributeCodeDialog;

class ProgramScenarioNotchDialog : public ProgramScreenTest {
protected:
    // The notch named `name` on the front piece and the index of its point (-1: none).
    static Cnotch* NamedNotch(const std::string& name, int& pointIndex)
    {
        Celement* front = PieceNamed("Front");
        for (int i = 0; front && i < front->GetPointCount(); ++i)
            for (Cnotch* n : front->GetPointAt(i)->GetNotches())
                if (n->Name == name) {
                    pointIndex = i;
                    return n;
                }
        pointIndex = -1;
        return nullptr;
    }
};

TEST_F(ProgramScenarioNotchDialog, ANotchMovedToTheSegmentBeforeAndGivenItsAttributesIsSaved)
{
    Start(SamplePath());
    ClickCell(0);
    Celement* front = PieceNamed("Front");
    ASSERT_NE(front, nullptr);
    ASSERT_TRUE(Choose({"View", "Fit all pieces"}));
    const int base = Design().BaseSizeIndex;

    // The first notch of the piece, picked at the inner end of its symbol in a close view
    // (nearer its point the point wins).
    Cnotch* notch = nullptr;
    int index = -1;
    for (int i = 0; !notch && i < front->GetPointCount(); ++i)
        if (front->GetPointAt(i)->GetNotches().GetCount() > 0) {
            notch = front->GetPointAt(i)->GetNotches().GetAt(0);
            index = i;
        }
    ASSERT_NE(notch, nullptr) << "the sample's front piece has notches";
    const CNotchShape& shape = notch->FirstSetShape;
    const double ex = shape.EndX.GetAt(base), ey = shape.EndY.GetAt(base);
    ASSERT_TRUE(Choose({"View", "Zoom to rectangle"}));
    Drag(ex - 1.5, ey - 1.5, ex + 1.5, ey + 1.5);
    ASSERT_TRUE(Choose({"Tools", "Select"}));
    Click(ex, ey);
    ASSERT_NE(NotchWindow(), nullptr) << "picking the notch opens its window";
    platform::Dialog& w = *NotchWindow()->Window();
    ASSERT_TRUE(w.IsWindowVisible());
    ASSERT_EQ(NotchDialog()->notch, notch);
    EXPECT_EQ(w.GetDlgItemText(N::AttributesButton), "Attributes...");
    EXPECT_EQ(w.GetDlgItemText(N::MoveToAdjacent), "To Other Segment");

    // On its point at every size: measured from the point itself, 0 from the previous
    // point, the base size's rule for all sizes; then named and applied.
    if (DlgEnabled(w, N::GradePointBox) && DlgChecked(w, N::GradePointBox))
        w.SendCommand(N::GradePointBox);
    w.SendCommand(N::ModeFromPrevious);
    DlgType(w, N::FromPreviousEdit, "0");
    w.SendCommand(N::BaseModeToAll);
    w.SendCommand(N::BaseRuleToAll);
    DlgType(w, N::NameEdit, "moved");
    w.SendCommand(platform::IDOK);
    for (int size = 0; size < Design().SizeCount; ++size)
        ASSERT_NEAR(notch->FirstSetShape.PointDistance.GetAt(size), 0.0, 1e-9) << size;
    EXPECT_TRUE(DlgEnabled(w, N::MoveToAdjacent)) << "the notch lies on its point";

    // To the segment before its point: same place, measured from the point before.
    CContourPoint* from = front->GetPointAt(index);
    CContourPoint* before = NotchGradePointSwitch() ? front->PrevGradePoint(from) : front->GetPrevPoint(from);
    ASSERT_NE(before, nullptr);
    const int beforeIndex = before->GetIndex();
    const double segment = GetPolylineLength(front, before, from, base, 0);
    const double angle = notch->Angle;
    w.SendCommand(N::MoveToAdjacent);
    int now = -1;
    ASSERT_EQ(NamedNotch("moved", now), notch);
    EXPECT_EQ(now, beforeIndex);
    EXPECT_NEAR(notch->FirstSetShape.PointDistance.GetAt(base), segment, 1e-6);
    EXPECT_DOUBLE_EQ(notch->Angle, -angle);
    EXPECT_NE(UndoItem().find(LoadResText(NotchStepStringId, "Notch")), std::string::npos) << UndoItem();

    // Attributes: stripe number 4, drawn, on layer 3.
    bool asked = false;
    AnswerDialog([&](platform::Dialog& d) {
        asked = dynamic_cast<D*>(&d) != nullptr;
        DlgType(d, D::NumberEdit, "4");
        d.SendCommand(D::Kind1, platform::BN_CLICKED);
        DlgType(d, D::LayerCombo, "3");
        d.SendCommand(platform::IDOK);
    });
    w.SendCommand(N::AttributesButton);
    EXPECT_TRUE(asked);
    const int code = notch->ModeCode;
    EXPECT_EQ(code % 100, 14) << code;
    EXPECT_EQ(notch->LayerIndex, 3);

    // Saved and read back.
    SaveAndReopenSample("notched.pat");
    int saved = -1;
    const Cnotch* read = NamedNotch("moved", saved);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(saved, beforeIndex);
    EXPECT_NEAR(read->FirstSetShape.PointDistance.GetAt(base), segment, 1e-3);
    EXPECT_EQ(read->ModeCode, code);
    EXPECT_EQ(read->LayerIndex, 3);
}

}  // namespace
