// The piece properties window: what it shows, what OK writes to the piece, its linked
// piece and its seam partner, and that a field it cannot read never clears a value.

#include <cmath>

#include "patrona/commands/tests/PieceCommandTestEnv.h"
#include "patrona/commands/PieceCommandHooks.h"
#include "patrona/dialogs/PieceDlg.h"
#include "platform/focus.h"

namespace {

// Works on the piece properties window, which stays open while a test fills its fields and presses
// OK. The set-up builds a 20 by 10 box, gives it a seam partner and opens the window through the
// command table. OK reads the fields, refuses the whole entry if a length or a text cannot be
// kept, and otherwise writes to the piece, its linked piece and its partner as one undo step.
// Refresh goes the other way, from the piece to the fields. The window is reached through
// PieceDialogState, whose pointer becomes null when it closes.
class PieceDlgTest : public PieceCommandTest {
protected:
    void SetUp() override
    {
        PieceCommandTest::SetUp();
        piece = Box(0, 0, 20, 10, 1.0);
        partner = new Celement();
        partner->CopyFrom(*piece);
        // The partner is attached before the window opens, and it starts as a copy of the piece,
        // so later differences come from OK alone.
        piece->SetSeamPartner(partner);
        CommandTable().Run(PiecePropertiesCommand);
        // A fatal failure in SetUp keeps the test body from running, so the helpers below can use
        // the pointer without checking it.
        ASSERT_NE(PieceDialogState().PieceDialog, nullptr);
    }
    void Set(int id, const std::string& text) { PieceDialogState().PieceDialog->SetDlgItemText(id, text); }
    void Check(int id, int on) { PieceDialogState().PieceDialog->CheckDlgButton(id, on); }
    // Takes the ids of the whole group, because CheckDlgButton sets one button and does not clear
    // its neighbours.
    void Radio(std::initializer_list<int> ids, int on)
    {
        for (int id : ids)
            Check(id, id == on);
    }
    void Ok() { PieceDialogState().PieceDialog->SendCommand(platform::IDOK); }

    Celement* piece = nullptr;
    Celement* partner = nullptr;
};

TEST_F(PieceDlgTest, OkCarriesTheAttributesToTheLinkedPieceAndTheSeamPartner)
{
    Celement* linked = piece->GetLinkedPiece();
    ASSERT_NE(linked, nullptr);
    // The blanks around the name are trimmed, and "Denim" is what reaches the pieces.
    Set(CPieceDlg::MaterialCombo, "  Denim ");
    Set(CPieceDlg::NameCombo, "Front");
    Set(CPieceDlg::BufferWidthEdit, "0.5");
    Radio({1550, 1551, 1552, 1553, 1554}, 1552);
    Radio({21585, 21586, 21587, 21588}, 21587);
    Radio({1555, 1556, 1557}, 1557);
    Check(CPieceDlg::FoldCheck2, 1);
    Radio({1015, 1016, 1018}, 1018);
    // Typed in degrees and stored in radians, so 90 becomes pi / 2.
    Set(CPieceDlg::TiltEdit, "90");
    Set(CPieceDlg::QuantityEdit, "3");
    Ok();
    EXPECT_NE(PieceDialogState().PieceDialog, nullptr);  // OK keeps the window
    // Three pieces change, but a single undo has to take the entry back.
    EXPECT_EQ(Steps(), 1);
    for (Celement* p : {piece, linked, partner}) {
        EXPECT_EQ(p->GetMaterial(), "Denim");
        EXPECT_EQ(p->GetBufferWidth(), 0.5);
        EXPECT_EQ(p->GetBufferMode(), 202);
        EXPECT_EQ(p->GetRotation(), 3);
        EXPECT_EQ(p->GetFlipMode(), 2);
        EXPECT_EQ(p->GetFoldFlags(), 2);
        EXPECT_EQ(p->GetOrientationFlags(), 2);
        EXPECT_NEAR(p->GetTilt(), M_PI / 2, 1e-12);
        EXPECT_EQ(p->GetQuantity(), 3);
    }
    EXPECT_EQ(partner->GetName(), "Front");
    EXPECT_EQ(linked->GetName(), "Front");
    Undo();
    EXPECT_EQ(At(0)->GetMaterial(), "");
}

TEST_F(PieceDlgTest, QuantityZeroMeansNoQuantityAndATinyBufferHasNoKind)
{
    Set(CPieceDlg::QuantityEdit, "0");
    Set(CPieceDlg::BufferWidthEdit, "0");
    Radio({1550, 1551, 1552, 1553, 1554}, 1551);
    Ok();
    // Zero is stored as -1, and Refresh shows -1 as 0 again, so the value survives a round trip
    // through the window.
    EXPECT_EQ(piece->GetQuantity(), -1);
    // A kind was chosen, but with a width of 0 it is dropped: a kind is kept only together with a
    // width.
    EXPECT_EQ(piece->GetBufferMode(), PieceBufferNone);
    Set(CPieceDlg::QuantityEdit, "x");  // unreadable: left as it is
    Ok();
    EXPECT_EQ(piece->GetQuantity(), -1);
}

TEST_F(PieceDlgTest, UnreadableLengthsAreRefusedAndNothingChanges)
{
    piece->SetBufferWidth(0.7);
    // Height, x, y and angle in radians, the same order in which OK writes a label.
    const double label[4] = {1.5, 5.0, 5.0, 0.0};
    piece->SetExtraValues(label);
    for (int field : {CPieceDlg::BufferWidthEdit, CPieceDlg::LabelHeightEdit}) {
        SCOPED_TRACE(field);
        // Reloads the fields from the piece, which removes the unreadable text of the previous
        // round. Otherwise the second round could stop at the first field again.
        PieceDialogState().PieceDialog->Refresh();
        // This field is readable and is changed on purpose. It must not reach the piece either, so
        // OK has to check the fields before it writes the first one.
        Set(CPieceDlg::MaterialCombo, "Silk");
        Set(field, "1,5cm?");
        Ok();
        EXPECT_EQ(PieceDialogState().PieceDialog->FocusField(), field);
        EXPECT_EQ(platform::FocusedControl(*PieceDialogState().PieceDialog), field);
        EXPECT_EQ(Steps(), 0);
        EXPECT_EQ(piece->GetBufferWidth(), 0.7);
        EXPECT_EQ(piece->GetExtraValues()[0], 1.5);
        EXPECT_EQ(piece->GetMaterial(), "");
    }
    // Empty fields are readable: no buffer, no label.
    Set(CPieceDlg::BufferWidthEdit, "");
    Set(CPieceDlg::LabelHeightEdit, "");
    Ok();
    // Zero means that no field was refused.
    EXPECT_EQ(PieceDialogState().PieceDialog->FocusField(), 0);
    EXPECT_EQ(piece->GetBufferWidth(), 0.0);
    EXPECT_EQ(piece->GetExtraValues()[0], 0.0);
}

TEST_F(PieceDlgTest, ACodeOrQualityLongerThanADesignFileKeepsIsRefusedNamingTheField)
{
    std::vector<std::string> told;
    ModelHooks().AppMessageBox = [&](const std::string& text, int) {
        told.push_back(text);
        return platform::IDOK;
    };
    piece->SetCode("A");
    piece->SetQuality("Q");
    // 99 characters are accepted and 10000 are refused; the lengths between them are not tried
    // here.
    const std::string longest(99, 'k');
    for (auto [field, name] : {std::pair{int(CPieceDlg::CodeCombo), "piece code"},
                               std::pair{int(CPieceDlg::QualityCombo), "quality"}}) {
        SCOPED_TRACE(name);
        told.clear();
        PieceDialogState().PieceDialog->Refresh();
        Set(CPieceDlg::MaterialCombo, "Silk");
        Set(field, std::string(10000, 'k'));
        Ok();
        // Exactly one message, even though the refusal also moves the focus and leaves the entry
        // unwritten.
        ASSERT_EQ(told.size(), 1u);
        EXPECT_NE(told[0].find(name), std::string::npos) << told[0];
        EXPECT_EQ(PieceDialogState().PieceDialog->FocusField(), field);
        EXPECT_EQ(platform::FocusedControl(*PieceDialogState().PieceDialog), field);
        EXPECT_EQ(Steps(), 0);
        EXPECT_EQ(piece->GetCode(), "A");
        EXPECT_EQ(piece->GetQuality(), "Q");
        EXPECT_EQ(piece->GetMaterial(), "");
    }
    told.clear();
    Set(CPieceDlg::CodeCombo, longest);
    Set(CPieceDlg::QualityCombo, longest);
    Ok();
    EXPECT_TRUE(told.empty());
    EXPECT_EQ(piece->GetCode(), longest);
    EXPECT_EQ(piece->GetQuality(), longest);
}

TEST_F(PieceDlgTest, ALabelIsPlacedOnTheBaseLineOrTheMiddleAndItsAngleNormalised)
{
    Set(CPieceDlg::LabelHeightEdit, "2");
    Set(CPieceDlg::LabelAngleEdit, "-90");
    Ok();
    const double* label = piece->GetExtraValues();
    EXPECT_EQ(label[0], 2.0);
    // The label goes to the middle of the 20 by 10 box, (10, 5). The angle of -90 degrees is
    // brought into the positive turn, 270 degrees or 1.5 pi, and the window shows it that way
    // after Refresh.
    EXPECT_NEAR(label[1], 10.0, 1e-9);
    EXPECT_NEAR(label[2], 5.0, 1e-9);
    EXPECT_NEAR(label[3], 1.5 * M_PI, 1e-9);
    EXPECT_EQ(partner->GetExtraValues()[0], 2.0);
    PieceDialogState().PieceDialog->Refresh();
    EXPECT_EQ(PieceDialogState().PieceDialog->GetDlgItemText(CPieceDlg::LabelAngleEdit), "270");
}

TEST_F(PieceDlgTest, RefreshShowsThePieceAndMendsABufferKindWithoutWidth)
{
    piece->SetBufferMode(201);
    piece->SetQuantity(-1);
    PieceDialogState().PieceDialog->Refresh();
    // Here Refresh writes to the piece: a kind without a width is reset while the window is
    // filled. No undo step is recorded, since the user has changed nothing.
    EXPECT_EQ(piece->GetBufferMode(), PieceBufferNone);
    EXPECT_EQ(Steps(), 0);
    EXPECT_EQ(PieceDialogState().PieceDialog->GetDlgItemText(CPieceDlg::QuantityEdit), "0");
    EXPECT_EQ(PieceDialogState().PieceDialog->IsDlgButtonChecked(1550), 1);
    // 20 * 10 = 200 for the area and 2 * (20 + 10) = 60 for the perimeter.
    EXPECT_EQ(PieceDialogState().PieceDialog->GetDlgItemText(CPieceDlg::AreaText), "200 sq cm");
    EXPECT_EQ(PieceDialogState().PieceDialog->GetDlgItemText(CPieceDlg::PerimeterText), "60 cm");
}

TEST_F(PieceDlgTest, TheTemplatePieceCannotBeChangedAndCloseEndsTheWindow)
{
    piece->SetTemplate(1);
    PieceDialogState().PieceDialog->Refresh();
    EXPECT_FALSE(PieceDialogState().PieceDialog->GetDlgItem(platform::IDOK)->IsWindowEnabled());
    EXPECT_TRUE(PieceDialogState().PieceDialog->GetDlgItem(CPieceDlg::TemplateNotice)->IsWindowVisible());
    // Closing must still work when OK is disabled. It also clears the shared pointer, so the
    // helpers cannot be used after this.
    PieceDialogState().PieceDialog->SendCommand(platform::IDCANCEL);
    EXPECT_EQ(PieceDialogState().PieceDialog, nullptr);
}

}  // namespace
