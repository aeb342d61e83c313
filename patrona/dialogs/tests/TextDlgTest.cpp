// The text dialog: its rules on the fields (angles turned into one turn, unreadable fields
// and over-long texts refused by name), its window as a person uses it, and the text tool
// on the board creating, changing, emptying and leaving texts through it.

#include <gtest/gtest.h>

#include <numbers>
#include <string>
#include <vector>

#include "misc/MiscDLL.h"
#include "patrona/designfile/UndoManager.h"
#include "patrona/dialogs/TextDlg.h"
#include "patrona/grading/LengthUnits.h"
#include "patrona/internals/SpecialList.h"
#include "patrona/internals/TextCommands.h"
#include "patrona/internals/TextSpecial.h"
#include "patrona/piece/DesignContext.h"
#include "patrona/piece/Element.h"
#include "patrona/testing/BoardEvents.h"
#include "patrona/testing/PieceBuilder.h"
#include "platform/headless.h"
#include "platform/keys.h"
#include "platform/profile.h"
#include "platform/ui.h"

namespace {

using D = CTextDlg;
using platform::Dialog;
// Exercises CTextDlg in three ways: as a bare object through OnInitDialog, SetText, Click and
// OnOK; as a modal window answered by a queued handler; and through the text tool on a board.
// Params and Opened prepare the bare object, whose public fields hold the result after OK. A
// handler has to be queued before the click, key or call that opens the window, because it runs
// inside that call. The board tests also watch the undo step count and DocumentModified, and share
// a piece pointer that must be fetched again after Undo or Redo.
constexpr double Pi = std::numbers::pi;

class TextDlgTest : public PatronaTest {};

// Starts from the default parameters and lets the callable change what a test cares about, so the
// rest of a test's parameters stay at their defaults.
template <class F>
CTextDlgParams Params(F set)
{
    CTextDlgParams p;
    set(p);
    return p;
}

// Runs OnInitDialog without a window, which fills the fields from the parameters. Tests set fields
// after this, on the returned dialog.
CTextDlg Opened(CTextDlgParams p)
{
    CTextDlg dlg(p);
    dlg.OnInitDialog();
    return dlg;
}

TEST_F(TextDlgTest, AnglesAreKeptWithinOneTurnAndUnreadableFieldsAreRefusedByName)
{
    struct Case {
        const char* angle;
        const char* height;
        bool ok;
        double degrees;  // stored, when ok
        double cm;
        const char* message;  // a word of the refusal
    };
    // -90 becomes -90 + 360 = 270, and 720 becomes 720 - 2 x 360 = 0. A comma serves as a decimal
    // point. "10deg" shows that a number followed by other characters is refused, not read up to
    // the letters.
    const Case cases[] = {
        {"-90", "2", true, 270.0, 2.0, ""},
        {"720", "2", true, 0.0, 2.0, ""},
        {"45,5", "1.5", true, 45.5, 1.5, ""},
        {"", "", true, 30.0, 3.0, ""},  // empty fields keep the caller's values
        {"north", "2", false, 0, 0, "angle"},
        {"10", "tall", false, 0, 0, "height"},
        {"10deg", "2", false, 0, 0, "angle"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.angle) + " / " + c.height);
        CTextDlg dlg = Opened(Params([&](CTextDlgParams& p) {
            p.text = "Hem";
            p.angle = Pi / 6;
            p.height = 3.0;
        }));
        dlg.SetText(D::AngleEdit, c.angle);
        dlg.SetText(D::HeightEdit, c.height);
        ASSERT_EQ(dlg.OnOK(), c.ok);
        if (!c.ok) {
            // Looks for the field's name alone, so the rest of the message can be reworded.
            EXPECT_NE(dlg.Message().find(c.message), std::string::npos) << dlg.Message();
            // A refused row has no result to compare; its zeros are fillers.
            continue;
        }
        EXPECT_NEAR(dlg.angle * 180.0 / Pi, c.degrees, 1e-9);
        EXPECT_DOUBLE_EQ(dlg.height, c.cm);
        EXPECT_EQ(dlg.text, "Hem");
        EXPECT_EQ(dlg.hasText, 3);
    }
}

TEST_F(TextDlgTest, OpeningShowsTheCallersValuesAndUntouchedFieldsKeepThemExactly)
{
    CTextDlg dlg = Opened(Params([&](CTextDlgParams& p) {
        p.text = "A";
        // One turn added gives 1.5 Pi + 0.0001. The extra 0.0001 radian is about 0.006 degrees,
        // too small for the one decimal shown, so reading the box back would lose it and fail the
        // 1e-12 check below.
        p.angle = -Pi / 2 + 0.0001;
        // A negative height asks for the default.
        p.height = -1.0;
        // The code is the group times 10000 plus the kind: 20008 is group 2, kind 8. Group 2 has
        // no radio button of its own.
        p.code = 20008;
        p.layer = -1;
    }));
    EXPECT_EQ(dlg.Text(D::AngleEdit), "270.0");
    EXPECT_EQ(dlg.Text(D::HeightEdit), "1");  // the default height
    EXPECT_TRUE(dlg.Checked(D::Kind8Radio));
    EXPECT_FALSE(dlg.Checked(D::Group1Radio));  // group 2: neither
    EXPECT_FALSE(dlg.Checked(D::Group3Radio));
    ASSERT_TRUE(dlg.OnOK());
    EXPECT_NEAR(dlg.angle, 1.5 * Pi + 0.0001, 1e-12);  // not the shown 270.0
    EXPECT_EQ(dlg.code, 10008);                        // group 1 written
    EXPECT_EQ(dlg.layer, -1);

    CTextDlg kinds = Opened(Params([&](CTextDlgParams& p) {
        p.text = "B";
        p.code = 30009;
    }));
    EXPECT_TRUE(kinds.Checked(D::Kind9Radio));
    EXPECT_TRUE(kinds.Checked(D::Group3Radio));
    kinds.Click(D::Kind1Radio);
    // Spaces around a layer name are dropped, so this gives the same layer number as "Print".
    kinds.SetText(D::LayerCombo, "  Print  ");
    ASSERT_TRUE(kinds.OnOK());
    EXPECT_EQ(kinds.code, 30001);
    EXPECT_EQ(kinds.layer, check_text_layer("Print"));
    // The comparison above would also hold if both sides were -1, so the number itself is checked
    // too.
    EXPECT_GE(kinds.layer, 0);
}

TEST_F(TextDlgTest, ALongTextIsRefusedNeverCut)
{
    const std::string long100(100, 'x');
    CTextDlg dlg = Opened(Params([&](CTextDlgParams& p) { p.text = long100; }));
    EXPECT_EQ(dlg.Text(D::TextEdit), long100);
    EXPECT_FALSE(dlg.OnOK());
    EXPECT_NE(dlg.Message().find("99"), std::string::npos);
    dlg.SetText(D::TextEdit, long100.substr(0, 99));
    // Changing the text clears the refusal at once, before OK is tried again.
    EXPECT_TRUE(dlg.Message().empty());
    ASSERT_TRUE(dlg.OnOK());
    EXPECT_EQ(dlg.text, long100.substr(0, 99));
}

TEST_F(TextDlgTest, SimpleModeTakesOnlyTheTextAndReadOnlyTakesNothing)
{
    CTextDlg simple = Opened(Params([&](CTextDlgParams& p) {
        p.text = "";
        p.angle = 1.0;
        p.height = 2.0;
        p.fullMode = 0;
        // Full mode would rewrite the group part of a code, as 20008 became 10008 above. Simple
        // mode must hand 7 back as it came.
        p.code = 7;
        p.layer = 4;
    }));
    simple.SetText(D::AngleEdit, "nonsense");  // not shown: never read
    simple.SetText(D::TextEdit, "Library");
    ASSERT_TRUE(simple.OnOK());
    EXPECT_EQ(simple.text, "Library");
    EXPECT_EQ(simple.angle, 1.0);
    EXPECT_EQ(simple.height, 2.0);
    EXPECT_EQ(simple.code, 7);
    EXPECT_EQ(simple.layer, 4);

    CTextDlg locked = Opened(Params([&](CTextDlgParams& p) {
        p.text = "T";
        p.readOnly = 1;
    }));
    EXPECT_FALSE(locked.Enabled(platform::IDOK));
    // OnOK refuses by itself as well, so a read-only dialog does not depend on the disabled button
    // alone.
    EXPECT_FALSE(locked.OnOK());
}

bool Checked(Dialog& d, int id) { return d.IsDlgButtonChecked(id) == platform::BST_CHECKED; }
// Sends the change notice together with the text, so that the dialog handles the field as if it
// had been typed in.
void Type(Dialog& d, int id, const std::string& text)
{
    d.SetDlgItemText(id, text);
    d.OnCommand(id, platform::EN_CHANGE);
}

TEST_F(TextDlgTest, TheWindowShowsTheFieldsAndKeepsARefusedOkOpenWithItsReason)
{
    CTextDlg dlg(Params([&](CTextDlgParams& p) {
        p.title = "Text";
        p.text = "Old";
        p.angle = Pi;
        p.height = 2.0;
        p.code = 10001;
    }));
    platform::headless::PushDialogHandler([](Dialog& d) {
        EXPECT_EQ(d.GetDlgItemText(D::TextEdit), "Old");
        EXPECT_EQ(d.GetDlgItemText(D::AngleEdit), "180.0");
        EXPECT_TRUE(Checked(d, D::Kind1Radio));
        // The kind buttons exclude one another: choosing kind 9 has to clear kind 1, which came
        // from code 10001.
        d.SendCommand(D::Kind9Radio);
        EXPECT_TRUE(Checked(d, D::Kind9Radio));
        EXPECT_FALSE(Checked(d, D::Kind1Radio));
        d.SendCommand(D::Group3Radio);
        Type(d, D::AngleEdit, "east");
        d.SendCommand(platform::IDOK);
        // The same window carries on after the refusal, so the corrected values below go into the
        // dialog that holds the message.
        EXPECT_FALSE(d.ModalEnded());
        EXPECT_NE(d.GetDlgItemText(D::MessageLine).find("angle"), std::string::npos);
        Type(d, D::AngleEdit, "90");
        Type(d, D::TextEdit, "New");
        d.SendCommand(platform::IDOK);
        EXPECT_TRUE(d.ModalEnded());
    });
    ASSERT_EQ(dlg.DoModal(), platform::IDOK);
    EXPECT_EQ(dlg.text, "New");
    EXPECT_NEAR(dlg.angle, Pi / 2, 1e-12);
    // Group 3 and kind 9 were chosen separately: 3 x 10000 + 9.
    EXPECT_EQ(dlg.code, 30009);

    // Simple mode has only the text; read-only cannot be confirmed.
    CTextDlg simple(Params([&](CTextDlgParams& p) {
        p.title = "Library name";
        p.fullMode = 0;
    }));
    platform::headless::PushDialogHandler([](Dialog& d) {
        // In simple mode these controls do not exist, so code that looks them up must expect null.
        EXPECT_EQ(d.GetDlgItem(D::HeightEdit), nullptr);
        EXPECT_EQ(d.GetDlgItem(D::Kind1Radio), nullptr);
        d.SendCommand(platform::IDCANCEL);
    });
    EXPECT_EQ(simple.DoModal(), platform::IDCANCEL);
    CTextDlg locked(Params([&](CTextDlgParams& p) {
        p.text = "T";
        p.readOnly = 1;
    }));
    platform::headless::PushDialogHandler([](Dialog& d) {
        EXPECT_FALSE(d.GetDlgItem(platform::IDOK)->IsWindowEnabled());
        // The command is sent although the button is disabled, to show that the handler behind it
        // refuses too.
        d.SendCommand(platform::IDOK);
        EXPECT_FALSE(d.ModalEnded());
        d.SendCommand(platform::IDCANCEL);
    });
    EXPECT_EQ(locked.DoModal(), platform::IDCANCEL);
}

TEST_F(TextDlgTest, ALayerNameTypedOnceIsOfferedInTheComboAfterwards)
{
    CTextDlg first(Params([&](CTextDlgParams& p) { p.text = "A"; }));
    platform::headless::PushDialogHandler([](Dialog& d) {
        EXPECT_EQ(d.GetDlgItem(D::LayerCombo)->GetCount(), 0);
        d.SetDlgItemText(D::LayerCombo, " Seams ");
        d.OnCommand(D::LayerCombo, platform::CBN_EDITCHANGE);
        d.SendCommand(platform::IDOK);
    });
    ASSERT_EQ(first.DoModal(), platform::IDOK);
    const int seams = first.layer;
    ASSERT_EQ(seams, check_text_layer("Seams"));

    CTextDlg second(Params([&](CTextDlgParams& p) { p.text = "B"; }));
    platform::headless::PushDialogHandler([](Dialog& d) {
        platform::Window* combo = d.GetDlgItem(D::LayerCombo);
        // ASSERT leaves just this handler, not the test. It keeps the next line from reading an
        // item of an empty list.
        ASSERT_EQ(combo->GetCount(), 1);
        EXPECT_EQ(combo->GetItemText(0), "Seams");
        combo->SetCurSel(0);
        // The selection is followed by its notice, sent by hand, so that the dialog takes over the
        // chosen name.
        d.OnCommand(D::LayerCombo, platform::CBN_SELCHANGE);
        d.SendCommand(platform::IDOK);
    });
    ASSERT_EQ(second.DoModal(), platform::IDOK);
    EXPECT_EQ(second.layer, seams);
    EXPECT_EQ(second.LayerNames(), std::vector<std::string>{"Seams"});  // no second entry
}

// The text tool on a board: every dialog is the window, answered by a script.
class TextDlgOnBoard : public BoardEventTest {
protected:
    void SetUp() override
    {
        BoardEventTest::SetUp();
        piece = AddBoxPiece(10, 10, 40, 40);
        SetToolMode(3);
        // Puts the real dialog behind the text commands, so that clicks and EditTextDialog open
        // it. One test below replaces that hook with its own.
        InstallTextDialog();
    }
    // The next text dialog: its text typed, then OK or Cancel.
    void Answer(bool ok, const std::string& typed)
    {
        // The handler runs after Answer has returned, so ok and typed are captured by value. The
        // text found in the box is saved in shown before it is overwritten, which tells a test
        // what the dialog opened with.
        platform::headless::PushDialogHandler([this, ok, typed](Dialog& d) {
            shown = d.GetDlgItemText(D::TextEdit);
            Type(d, D::TextEdit, typed);
            d.SendCommand(ok ? platform::IDOK : platform::IDCANCEL);
        });
    }
    // Null when the piece has no special element or its first one is not a text.
    CspText* FirstText() { return dynamic_cast<CspText*>(piece->GetFirstSpecial()); }
    int TextCount()
    {
        int n = 0;
        for (Cspecial_list* s = piece->GetFirstSpecial(); s; s = s->GetNextSpecial())
            n += dynamic_cast<CspText*>(s) != nullptr;
        return n;
    }
    Celement* piece = nullptr;
    std::string shown;
};

TEST_F(TextDlgOnBoard, ClicksCreateChangeAndDeleteATextEachInOneStep)
{
    CUndoManager* undo = GetUndoManager();
    Answer(true, "Front");
    Click(15, 33);
    // No handler left waiting means that the click did open the dialog.
    ASSERT_EQ(platform::headless::PendingDialogHandlers(), 0);
    ASSERT_EQ(TextCount(), 1);
    CspText* text = FirstText();
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->GetText(), "Front");
    EXPECT_EQ(Design().DocumentModified, 1);
    EXPECT_EQ(undo->GetStepCount(), 1);
    // A copy of the anchor, so it stays usable for the later clicks even after the text has been
    // deleted.
    const Cpoint_type at = text->PositionAt(0);

    // A click on the text opens it for editing.
    Answer(true, "Back");
    // 0.3 cm is one board pixel, so this lands beside the anchor, close enough to pick the text.
    Click(at.x + 0.3, at.y - 0.3);
    EXPECT_EQ(shown, "Front");
    ASSERT_EQ(TextCount(), 1);
    EXPECT_EQ(FirstText()->GetText(), "Back");
    EXPECT_EQ(undo->GetStepCount(), 2);

    // Cancel: nothing changes, no step.
    Design().DocumentModified = 0;
    Answer(false, "Other");
    Click(at.x + 0.3, at.y - 0.3);
    EXPECT_EQ(FirstText()->GetText(), "Back");
    EXPECT_EQ(Design().DocumentModified, 0);
    EXPECT_EQ(undo->GetStepCount(), 2);
    // Cancelling must also close any step begun for the edit, or later changes would fall into it.
    EXPECT_EQ(undo->IsStepOpen(), 0);

    // Emptied: the text goes, as one step.
    Answer(true, "");
    Click(at.x + 0.3, at.y - 0.3);
    EXPECT_EQ(TextCount(), 0);
    EXPECT_EQ(Design().DocumentModified, 1);
    // Creating, changing and emptying make three steps; the cancelled edit added none.
    EXPECT_EQ(undo->GetStepCount(), 3);
    EXPECT_EQ(undo->IsStepOpen(), 0);
}

TEST_F(TextDlgOnBoard, AScriptAnswersInPlaceOfTheWindowAndTheKindCarriesToTheNextText)
{
    int asked = 0;
    // The script receives the CTextDlg itself and its return value stands for the button pressed,
    // so no handler is queued here.
    TextDlgScript() = [&](CTextDlg& d) {
        ++asked;
        EXPECT_EQ(d.Text(D::TextEdit), "");
        d.SetText(D::TextEdit, "Notch here");
        d.Click(D::Kind9Radio);
        return d.OnOK() ? platform::IDOK : platform::IDCANCEL;
    };
    Click(15, 33);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(platform::headless::PendingDialogHandlers(), 0);
    ASSERT_NE(FirstText(), nullptr);
    EXPECT_EQ(FirstText()->GetCode(), 10009);
    // The confirmed code is remembered outside the dialog, and the next new text starts from it.
    EXPECT_EQ(InternalTextMode(), 10009);
    // The next new text opens with that kind.
    TextDlgScript() = [](CTextDlg& d) {
        EXPECT_TRUE(d.Checked(D::Kind9Radio));
        return platform::IDCANCEL;
    };
    Click(30, 15);
    EXPECT_EQ(TextCount(), 1);
}

TEST_F(TextDlgOnBoard, EditingATextOnItsOwnOpensTheSameWindow)
{
    CspText* text = CreateText(20, 20, "Hem", 1.0, 0.0, 10001, -1);
    ASSERT_NE(text, nullptr);
    // Counted after CreateText, so whatever creating the text recorded is left out of the
    // comparison.
    const int steps = GetUndoManager()->GetStepCount();
    Answer(true, "");
    // Emptying the text removes it from the piece, so text must not be used after this call.
    EXPECT_TRUE(EditTextDialog(*text));
    EXPECT_EQ(shown, "Hem");
    EXPECT_EQ(TextCount(), 0);
    EXPECT_EQ(GetUndoManager()->GetStepCount(), steps + 1);
}

TEST_F(TextDlgOnBoard, EnterOnTheOneSelectedTextOpensItsEditor)
{
    CspText* a = CreateText(14, 14, "A", 1.0, 0.0, 10001, -1);
    CspText* b = CreateText(20, 20, "B", 1.0, 0.0, 10001, -1);  // now the one selected
    ASSERT_TRUE(a && b);
    SetToolMode(ToolModeSelect);
    Answer(true, "B2");
    Key(VkReturn);
    EXPECT_EQ(platform::headless::PendingDialogHandlers(), 0);
    EXPECT_EQ(shown, "B");
    // The edit changes the text in place: b still points to it.
    EXPECT_EQ(b->GetText(), "B2");

    // Two selected elements count as none: no text editor.
    a->Select(1, nullptr);
    b->Select(1, nullptr);
    const int steps = GetUndoManager()->GetStepCount();
    // Any call of this hook fails the test, so the editor cannot open unnoticed.
    TextCommandHooks().TextDialog = [](CTextDialogValues&) {
        ADD_FAILURE() << "no text editor with two selected";
        return false;
    };
    Key(VkReturn);
    EXPECT_EQ(GetUndoManager()->GetStepCount(), steps);
}

TEST_F(TextDlgOnBoard, TheTemplatePiecesTextsOpenReadOnly)
{
    piece->SetTemplate(1);
    CspText* text = CreateText(20, 20, "Fixed", 1.0, 0.0, 10001, -1);
    ASSERT_NE(text, nullptr);
    bool okEnabled = true;
    platform::headless::PushDialogHandler([&](Dialog& d) {
        okEnabled = d.GetDlgItem(platform::IDOK)->IsWindowEnabled();
        // On an ordinary piece, OK with an empty box would delete the text. Here it has to
        // survive.
        Type(d, D::TextEdit, "");
        d.SendCommand(platform::IDOK);
        EXPECT_FALSE(d.ModalEnded());
        d.SendCommand(platform::IDCANCEL);
    });
    EXPECT_FALSE(EditTextDialog(*text));
    EXPECT_FALSE(okEnabled);
    EXPECT_EQ(TextCount(), 1);
    // A click elsewhere on the template piece asks for no new text.
    Click(15, 33);
    EXPECT_EQ(TextCount(), 1);
}

TEST_F(TextDlgTest, TheDefaultHeightComesFromTheImportTextSizeWithinItsRange)
{
    const struct {
        const char* stored;
        double cm;
    } cases[] = {{"2.5", 2.5}, {"", 1.0},      {"0.01", 1.0}, {"0.02", 0.02},
                 {"100", 1.0}, {"99.5", 99.5}, {"tall", 1.0}};
    for (const auto& c : cases) {
        // The size is stored before the dialog is opened, because the default is looked up while
        // it opens.
        platform::WriteProfileString(platform::kVelmoraIni, "Import", "TextSize", c.stored);
        CTextDlg dlg = Opened(Params([](CTextDlgParams& p) { p.height = -1.0; }));
        EXPECT_DOUBLE_EQ(dlg.height, c.cm) << c.stored;
        EXPECT_EQ(dlg.Text(D::HeightEdit), FormatLength(c.cm)) << c.stored;
    }
}

TEST_F(TextDlgOnBoard, OkOnAnUnchangedTextLeavesNoStepAndADraggedTextMovesInItsStep)
{
    CspText* text = CreateText(20, 20, "Hem", 1.0, 0.0, 10001, -1);
    ASSERT_NE(text, nullptr);
    CUndoManager* undo = GetUndoManager();
    const int steps = undo->GetStepCount();
    Design().DocumentModified = 0;
    platform::headless::PushDialogHandler([](Dialog& d) { d.SendCommand(platform::IDOK); });
    // OK returns true even when nothing changed; the missing step and the clear modified flag are
    // what mark it as unchanged.
    EXPECT_TRUE(EditTextDialog(*text));
    EXPECT_EQ(undo->GetStepCount(), steps);
    EXPECT_EQ(Design().DocumentModified, 0);

    // Dragged from its anchor (where the press puts the cursor) by (5, 4) and confirmed as
    // it was: one step holds the move, Undo puts it back.
    const Cpoint_type at = text->PositionAt(0);
    platform::headless::PushDialogHandler([](Dialog& d) { d.SendCommand(platform::IDOK); });
    // The press is a pixel off the anchor, but the move counts from the anchor itself, so the
    // release point gives (5, 4) directly.
    Drag(at.x + 0.3, at.y - 0.3, at.x + 5.0, at.y + 4.0);
    ASSERT_EQ(TextCount(), 1);
    const Cpoint_type moved = FirstText()->PositionAt(0);
    // Within a board pixel (0.3 cm).
    EXPECT_NEAR(moved.x, at.x + 5, 0.31);
    EXPECT_NEAR(moved.y, at.y + 4, 0.31);
    // The move and the confirming OK share one step, so a single Undo takes back the whole drag.
    EXPECT_EQ(undo->GetStepCount(), steps + 1);
    undo->Undo();
    // Without this, FirstText would go on walking the piece from before the Undo.
    piece = Design().PieceArray->GetAt(0);  // the piece as it was before the step
    ASSERT_EQ(TextCount(), 1);
    EXPECT_NEAR(FirstText()->PositionAt(0).x, at.x, 1e-9);
    EXPECT_NEAR(FirstText()->PositionAt(0).y, at.y, 1e-9);
    undo->Redo();
    piece = Design().PieceArray->GetAt(0);
    ASSERT_EQ(TextCount(), 1);
    // Compared with the position actually reached, not with the ideal (5, 4), so no pixel rounding
    // comes in and the tight tolerance holds.
    EXPECT_NEAR(FirstText()->PositionAt(0).x, moved.x, 1e-9) << "Redo brings the move back with the step";
}

}  // namespace
