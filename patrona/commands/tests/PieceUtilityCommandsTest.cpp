// The piece utility commands: layer sections, moving all pieces to the origin, the start
// point, rebuilding the base line and the fold switch.

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "PieceCommandTestEnv.h"
#include "misc/CutContourDlg.h"
#include "misc/MiscDLL.h"
#include "patrona/commands/PieceUtilityCommands.h"
#include "patrona/internals/ButtonSpecial.h"
#include "patrona/internals/InternalContour.h"
#include "patrona/edittools/PieceLabelBox.h"
#include "patrona/internals/InternalLine.h"
#include "patrona/internals/LabelPlacement.h"
#include "patrona/piece/PlacementGroups.h"

namespace {

using platform::Dialog;

// Runs commands by id through the command table on small box pieces and checks the result in three
// places: the geometry or flags of the pieces, the number of undo steps, and the document's
// modified flag. A test whose command opens the cut dialog must queue its answer first, since the
// dialog is answered while Run is executing. The queued handler also records what the dialog
// showed, so one run checks both what the command offers and what it does with the reply. Several
// tests run a command twice, the second run starting from the state the first one left.
class PieceUtilityCommands : public PieceCommandTest {
protected:
    void SetUp() override
    {
        PieceCommandTest::SetUp();
        InitMiscDLL();  // the cut-contour dialog's template
    }
    // The cut dialog answered with these sections; its title and sections shown kept.
    void AnswerSections(std::vector<tagCutNode> sections)
    {
        // The handler runs only when a command opens the dialog, after this method has returned,
        // so it holds its own copy of the sections. Title and rows are saved before the answer is
        // written, because the answer replaces the very list they are read from. Casting to a
        // reference throws if a different dialog opens.
        platform::headless::PushDialogHandler([this, sections](Dialog& d) {
            auto& dlg = dynamic_cast<CSelectCutDlg&>(d);
            shownTitle = dlg.m_title;
            shown = dlg.m_edit.Cuts();
            dlg.m_edit.Cuts() = sections;
            d.SendCommand(platform::IDOK);
        });
    }
    static std::vector<std::vector<int>> Sections(const Ccont& c)
    {
        std::vector<std::vector<int>> out;
        // Follows the linked list in its stored order, one {start, span, layer} row per section,
        // so a list in another order compares unequal. A contour without sections gives an empty
        // result.
        for (const CLayerSection* s = c.GetLayerSections(); s; s = s->next)
            out.push_back({s->start, s->span, s->layer});
        return out;
    }
    std::string shownTitle;
    std::vector<tagCutNode> shown;
};

TEST_F(PieceUtilityCommands, LayerSectionsOfAnUnnamedOutlineAreTitledByItsNumber)
{
    Box(0, 0, 10, 10);
    Celement* piece = Box(20, 0, 30, 10);
    piece->SetName("");
    ASSERT_TRUE(State(LayerSectionsCommandId).enabled);
    // The two sections adjoin: the first starts at 0 and spans 2, the second starts where that
    // ends.
    AnswerSections({{0, 2, 3}, {2, 2, 5}});
    CommandTable().Run(LayerSectionsCommandId);
    EXPECT_EQ(shownTitle, "2");
    ASSERT_EQ(shown.size(), 1u) << "no sections yet: one default section";
    EXPECT_EQ(shown[0].layer, 0);
    EXPECT_EQ(Sections(*piece), (std::vector<std::vector<int>>{{0, 2, 3}, {2, 2, 5}}));
    EXPECT_EQ(Steps(), 1);
    EXPECT_EQ(Design().DocumentModified, 1);
    // Read back the next time in order.
    AnswerSections({{0, 0, 0}});
    CommandTable().Run(LayerSectionsCommandId);
    EXPECT_EQ(shown.size(), 2u);
    // A single (0, 0, 0) record clears the sections and sets the layer to 0.
    EXPECT_TRUE(Sections(*piece).empty());
    EXPECT_EQ(piece->GetLayer(), 0);
    EXPECT_EQ(Steps(), 2);
    Undo();
    // The piece is fetched again by its index, so the check does not rely on the earlier pointer
    // still being the live piece after the undo.
    EXPECT_EQ(Sections(*At(1)).size(), 2u);
}

TEST_F(PieceUtilityCommands, LayerSectionsOfASelectedInternalContourTakeItsLayer)
{
    Celement* piece = Box(0, 0, 10, 10);
    CspContour* inner = AddInternalContour(*piece, {{2, 2}, {2, 6}, {6, 6}}, false);
    inner->SetLayer(7);
    // This selection turns the command from the piece to the inner contour: title, offered layer
    // and stored sections then all belong to the contour, and the piece gets none.
    inner->SetSelection(-2);
    AnswerSections({{0, 2, 4}});
    CommandTable().Run(LayerSectionsCommandId);
    EXPECT_EQ(shownTitle, LoadResText(LayerSectionsInternalTitleStringId, "Internal contour"));
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].layer, 7);
    EXPECT_EQ(Sections(inner->Contour()), (std::vector<std::vector<int>>{{0, 2, 4}}));
    EXPECT_EQ(inner->GetLayer(), 4) << "one section gives the contour its layer";
    EXPECT_TRUE(Sections(*piece).empty());
}

TEST_F(PieceUtilityCommands, ACancelledOrUnchangedSectionDialogLeavesNoStep)
{
    // The layer is set to 0 explicitly so that the later answer (0, 0, 0) equals the default
    // section and counts as no change.
    Box(0, 0, 10, 10)->SetLayer(0);
    CommandTable().Run(LayerSectionsCommandId);  // no answer: cancelled
    EXPECT_EQ(Steps(), 0);
    AnswerSections({{0, 0, 0}});  // the default section as it was
    CommandTable().Run(LayerSectionsCommandId);
    EXPECT_EQ(Steps(), 0);
}

// The template piece's sections are shown, but what the dialog answers changes nothing:
// the template has no undo step to hold a change.
TEST_F(PieceUtilityCommands, TheTemplatePiecesSectionsAreShownButNotChanged)
{
    Celement* piece = Box(0, 0, 10, 10);
    piece->SetLayer(2);
    piece->AddLayerSection(0, 1, 6);
    piece->AddLayerSection(1, 3, 7);
    piece->SetTemplate(1);
    const std::vector<std::vector<int>> before = {{0, 1, 6}, {1, 3, 7}};
    // Building the piece may already have set the flag, so the test compares with this value
    // instead of expecting 0.
    const int modified = Design().DocumentModified;
    AnswerSections({{0, 2, 3}, {2, 2, 5}});
    CommandTable().Run(LayerSectionsCommandId);
    EXPECT_EQ(shown.size(), 2u) << "the dialog showed the template's sections";
    EXPECT_EQ(Sections(*piece), before);
    EXPECT_EQ(Steps(), 0);
    EXPECT_EQ(Design().DocumentModified, modified);
    AnswerSections({{0, 0, 9}});  // one section would give the piece its layer
    CommandTable().Run(LayerSectionsCommandId);
    EXPECT_EQ(piece->GetLayer(), 2);
    EXPECT_EQ(Sections(*piece), before);
}

TEST_F(PieceUtilityCommands, MoveToOriginPutsTheSelectedButtonAtZeroAndLeavesOffBoardPiecesAlone)
{
    Celement* off = Box(-50, -50, -40, -40);
    off->SetOnBoard(0);
    Celement* other = Box(30, 0, 40, 10);
    Celement* piece = Box(0, 0, 10, 10);
    EXPECT_FALSE(State(MoveToOriginCommandId).enabled);
    // The button sits at (4, 3), so bringing it to zero shifts the board by (-4, -3): this piece's
    // first point goes from x 0 to -4 and the other piece's from 30 to 26, while the off-board one
    // stays at -50.
    CspButton button(4, 3, 0, nullptr, "", 1.0, -1, "");
    auto* added = static_cast<Cspecial_list*>(piece->AddSpecial(&button, 0, 0, 0, 0));
    added->SetSelection(1);
    ASSERT_TRUE(State(MoveToOriginCommandId).enabled);
    CommandTable().Run(MoveToOriginCommandId);
    Cpoint_type at;
    added->GetAnchor(at, Design().BaseSizeIndex, 0);
    EXPECT_NEAR(at.x, 0, 1e-9);
    EXPECT_NEAR(at.y, 0, 1e-9);
    EXPECT_NEAR(BasePosition(*piece->GetPointAt(0)).x, -4, 1e-9);
    EXPECT_NEAR(BasePosition(*other->GetPointAt(0)).x, 26, 1e-9);
    EXPECT_NEAR(BasePosition(*off->GetPointAt(0)).x, -50, 1e-9);
    // The move marks the document as modified but records no undo step.
    EXPECT_EQ(Steps(), 0);
    EXPECT_EQ(Design().DocumentModified, 1);
}

TEST_F(PieceUtilityCommands, MoveToOriginTakesTheLastSelectedPoint)
{
    Celement* piece = Box(5, 5, 10, 10);
    piece->GetPointAt(2)->SetSelected(1);
    piece->SetMarkedPointA(piece->GetPointAt(2));
    piece->SetMarkedPointB(piece->GetPointAt(2));
    const Cpoint_type was = BasePosition(*piece->GetPointAt(2));
    CommandTable().Run(MoveToOriginCommandId);
    EXPECT_NEAR(BasePosition(*piece->GetPointAt(2)).x, 0, 1e-9);
    EXPECT_NEAR(BasePosition(*piece->GetPointAt(2)).y, 0, 1e-9);
    // Guards against an empty pass: had the point started at the origin, the checks above would
    // hold without any move.
    EXPECT_GT(std::hypot(was.x, was.y), 1.0);
}

TEST_F(PieceUtilityCommands, StartPointTurnsTheOutlineAndOpenContoursOnlyAtTheirEnd)
{
    Celement* piece = Box(0, 0, 10, 10);
    // Kept as coordinates, because the command renumbers the points and index 2 then means another
    // corner.
    const Cpoint_type third = BasePosition(*piece->GetPointAt(2));
    piece->SetMarkedPointA(piece->GetPointAt(2));
    ASSERT_TRUE(State(StartPointCommandId).enabled);
    CommandTable().Run(StartPointCommandId);
    EXPECT_EQ(Distance(BasePosition(*piece->GetPointAt(0)), third), 0.0);
    EXPECT_EQ(Steps(), 1);
    // The mark on the outline is cleared so that the contour's own selection decides what the
    // command works on next.
    piece->SetMarkedPointA(nullptr);

    CspContour* open = AddInternalContour(*piece, {{2, 2}, {2, 6}, {6, 6}}, false);
    // Selection numbers count from 1 here: 2 is the middle point (2, 6) and 3 the last point (6,
    // 6), while 0 further down clears the selection.
    open->SetSelection(2, false);
    EXPECT_FALSE(State(StartPointCommandId).enabled) << "an open contour starts only at an end";
    open->SetSelection(3, false);
    ASSERT_TRUE(State(StartPointCommandId).enabled);
    CommandTable().Run(StartPointCommandId);
    EXPECT_EQ(Distance(BasePosition(*open->GetPointAt(0)), Cpoint_type(6, 6)), 0.0) << "reversed";
    EXPECT_EQ(Distance(BasePosition(*open->GetPointAt(2)), Cpoint_type(2, 2)), 0.0);
    EXPECT_EQ(Steps(), 2);
    open->SetSelection(0, false);

    CspContour* closed = AddInternalContour(*piece, {{3, 3}, {3, 5}, {5, 5}, {5, 3}}, true);
    closed->SetSelection(3, false);
    CommandTable().Run(StartPointCommandId);
    EXPECT_EQ(Distance(BasePosition(*closed->GetPointAt(0)), Cpoint_type(5, 5)), 0.0);
    // The closed contour is rotated, not reversed: starting at (5, 5) the order runs (5, 3), (3,
    // 3), (3, 5). A reversal would leave (5, 3) last.
    EXPECT_EQ(Distance(BasePosition(*closed->GetPointAt(3)), Cpoint_type(3, 5)), 0.0);
    Undo();
    // The undo takes back only the latest step, so the outline still begins at its third corner
    // from the first run.
    EXPECT_EQ(Distance(BasePosition(*At(0)->GetPointAt(0)), third), 0.0);
}

TEST_F(PieceUtilityCommands, APieceHeldOnTheSnapGridKeepsItsPlaceInTheGridPeriod)
{
    CGridSettings& grid = *GetGridSettings();
    // A copy of the shared grid settings, which the last line of the test puts back for whatever
    // runs later.
    const CGridSettings kept = grid;
    grid.xSpacing = 4.0;
    grid.ySpacing = 0.0;
    grid.flags = GridXOn;
    Celement* piece = Box(1, 1, 8, 6);
    piece->GetPlacement().flags = 1;
    piece->GetPlacement().offsetX = 1.5;
    piece->GetPlacement().offsetY = 0.25;
    CContourPoint* s = piece->GetPointAt(2);
    const double dx = BasePosition(*s).x - BasePosition(*piece->GetPointAt(0)).x;
    // If the shift were a whole number of periods, the offset would come out unchanged and the
    // test would prove nothing.
    ASSERT_NE(std::fmod(std::fabs(dx), 4.0), 0.0);
    piece->SetMarkedPointA(s);
    CommandTable().Run(StartPointCommandId);
    const double offset = piece->GetPlacement().offsetX;
    EXPECT_GE(offset, 0.0);
    EXPECT_LT(offset, 4.0);
    // The start moves by dx = 7, so the raw offset is 1.5 - 7 = -5.5. Two periods of 4 bring it
    // into range at 2.5, and turns is then 2. Any whole number is accepted.
    const double turns = (offset - (1.5 - dx)) / 4.0;
    EXPECT_NEAR(turns, std::round(turns), 1e-9) << "moved back by the new start's x, within the period";
    EXPECT_EQ(piece->GetPlacement().offsetY, 0.25) << "the y family is off";
    grid = kept;
}

TEST_F(PieceUtilityCommands, RebuildBaseLineBringsALabelItCrossedToItsMiddle)
{
    Celement* piece = Box(0, 0, 20, 10);
    ASSERT_TRUE(State(RebuildBaseLineCommandId).enabled);
    CommandTable().Run(RebuildBaseLineCommandId);
    const auto* line = dynamic_cast<const CspBaseLine*>(piece->FindBaseLine());
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(Steps(), 1);
    const int base = Design().BaseSizeIndex;
    const Cpoint_type a = line->EndAt(1, base), b = line->EndAt(2, base);
    const Cpoint_type middle((a.x + b.x) / 2, (a.y + b.y) / 2);
    // A label standing across the line, off its middle.
    const double across[4] = {1.0, middle.x + 0.3, middle.y + 0.2, std::atan2(b.y - a.y, b.x - a.x)};
    StoreLabelPlacement(*piece, across);
    ASSERT_EQ(FirstBaseLineCrossesLabel(*piece), 1);
    CommandTable().Run(RebuildBaseLineCommandId);
    double placement[4] = {};
    ASSERT_TRUE(PieceLabelPlacement(*piece, placement));
    EXPECT_NEAR(placement[1], middle.x, 1e-9);
    EXPECT_NEAR(placement[2], middle.y, 1e-9);
    EXPECT_EQ(placement[0], 1.0);
    EXPECT_EQ(Steps(), 2);
    // A label away from the line stays.
    const double away[4] = {1.0, 3.0, 1.0, 0.0};
    StoreLabelPlacement(*piece, away);
    // Whether the label at (3, 1) is clear of the line depends on where the line was built, so
    // staying put is checked only when it is.
    if (FirstBaseLineCrossesLabel(*piece) == 0) {
        CommandTable().Run(RebuildBaseLineCommandId);
        ASSERT_TRUE(PieceLabelPlacement(*piece, placement));
        EXPECT_EQ(placement[1], 3.0);
        EXPECT_EQ(placement[2], 1.0);
    }
}

TEST_F(PieceUtilityCommands, FoldTwiceRestoresTheFlagsAndAFoldWithoutAnnotationIsPointedOut)
{
    Celement* piece = Box(0, 0, 10, 10);
    piece->SetAnnotation("");
    CommandTable().Run(FoldCommandId);
    EXPECT_EQ(piece->GetFoldFlags(), FoldedFlags);
    EXPECT_TRUE(State(FoldCommandId).checked);
    ASSERT_EQ(platform::headless::MessageBoxes().size(), 1u);
    EXPECT_FALSE(platform::headless::MessageBoxes()[0].text.empty());
    CommandTable().Run(FoldCommandId);
    EXPECT_EQ(piece->GetFoldFlags(), 0);
    piece->SetAnnotation("Fold at centre front");
    CommandTable().Run(FoldCommandId);
    // The list of messages accumulates, so a count still at 1 shows that neither unfolding nor
    // folding with an annotation raised another.
    EXPECT_EQ(platform::headless::MessageBoxes().size(), 1u);
    EXPECT_EQ(Steps(), 0);
}

}  // namespace
