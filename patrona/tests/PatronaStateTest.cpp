// The one reset of the program state leaves nothing of a previous run behind: every hook
// table, the board, tool previews, the design, design stream modes and drawing switches.

#include <gtest/gtest.h>

#include "import/pipeline/ImportProgress.h"
#include "patrona/shell/CadImport.h"

#include <memory>
#include <vector>

#include "misc/Versions.h"
#include "patrona/piece/StatusPanes.h"
#include "platform/serial.h"
#include "misc/Buble.h"
#include "patrona/edittools/ButtonTool.h"
#include "patrona/internals/ButtonSpecial.h"
#include "patrona/internals/CircleSpecial.h"
#include "patrona/canvas/BubbleInfo.h"
#include "patrona/piece/DesignChanges.h"
#include "patrona/canvas/Hover.h"
#include "patrona/designfile/ReadFixups.h"
#include "patrona/designfile/TemplateLibrary.h"
#include "patrona/rules/ParamRules.h"
#include "patrona/rulebar/RuleLibraryBarFile.h"
#include "patrona/notches/NotchPicking.h"
#include "patrona/canvas/Board.h"
#include "patrona/canvas/BoardKeys.h"
#include "patrona/canvas/CtrlIdPool.h"
#include "patrona/canvas/GridSnap.h"
#include "patrona/canvas/Guides.h"
#include "patrona/dialogs/CornerRadiusDlg.h"
#include "patrona/dialogs/GridPlacementDlg.h"
#include "patrona/dialogs/GuideDlg.h"
#include "patrona/dialogs/SnapGridDlg.h"
#include "patrona/dialogs/TextDlg.h"
#include "patrona/dialogs/WalkSettingsDlg.h"
#include "patrona/testing/SquareView.h"
#include "patrona/edittools/Walking.h"
#include "patrona/canvas/PieceSnap.h"
#include "patrona/canvas/PointMarkers.h"
#include "patrona/canvas/ToolDispatch.h"
#include "patrona/canvas/ViewTransform.h"
#include "patrona/edittools/DimensionTool.h"
#include "patrona/edittools/DraftTool.h"
#include "patrona/edittools/TargetSnap.h"
#include "patrona/edittools/GradedNestTool.h"
#include "patrona/edittools/MeasurementTool.h"
#include "patrona/internals/Dimensions.h"
#include "patrona/output/MeasureLabelFont.h"
#include "patrona/output/ToolPreviews.h"
#include "patrona/dialogs/SizesSheet.h"
#include "patrona/designfile/AllDataImporter.h"
#include "patrona/designfile/DesignReadWrite.h"
#include "patrona/designfile/records/DesignStream.h"
#include "patrona/edittools/BuildPieceRegion.h"
#include "patrona/designfile/UndoManager.h"
#include "patrona/testing/PieceBuilder.h"
#include "patrona/designfile/PieceUndoOps.h"
#include "patrona/grading/GradeBetween.h"
#include "patrona/grading/GradeProportional.h"
#include "patrona/grading/GradingCommands.h"
#include "patrona/dialogs/CalculatorBar.h"
#include "patrona/dialogs/CurveBar.h"
#include "patrona/dialogs/GradeDialog.h"
#include "patrona/grading/InchFractions.h"
#include "patrona/grading/NotchGrading.h"
#include "patrona/grading/LengthUnits.h"
#include "patrona/grading/PointSelection.h"
#include "patrona/grading/GradeTable.h"
#include "patrona/grading/RuleLibrary.h"
#include "patrona/rulebar/RuleLibraryBar.h"
#include "patrona/grading/RuleNames.h"
#include "patrona/grading/SizeTableOps.h"
#include "patrona/internals/Dimensions.h"
#include "patrona/internals/ButtonSpecial.h"
#include "patrona/internals/SpecialDrawing.h"
#include "patrona/internals/SpecialFactory.h"
#include "patrona/internals/SpecialList.h"
#include "patrona/internals/TextCommands.h"
#include "patrona/internals/TextSpecial.h"
#include "patrona/notches/Dart.h"
#include "patrona/notches/Notch.h"
#include "patrona/notches/NotchKinds.h"
#include "patrona/notches/SeamValues.h"
#include "patrona/piece/EqualPoints.h"
#include "patrona/piece/EqualSegments.h"
#include "patrona/piece/ContourPath.h"
#include "patrona/piece/DesignContext.h"
#include "patrona/piece/DrawTarget.h"
#include "patrona/piece/Element.h"
#include "patrona/piece/ModelHooks.h"
#include "patrona/piece/PathIntersection.h"
#include "patrona/piece/PieceArray.h"
#include "patrona/piece/PlaneGeometrySelection.h"
#include "patrona/piece/CurrentMaterial.h"
#include "patrona/piece/PlotOutput.h"
#include "plotter/export/ExportJob.h"
#include "patrona/canvas/ToolState.h"
#include "patrona/testing/PatronaTest.h"
#include "platform/ui.h"
#include "patrona/commands/EditCommands.h"
#include "patrona/commands/InternalsCopy.h"
#include "patrona/commands/MasterPlacement.h"
#include "patrona/designfile/DesignFile.h"
#include "patrona/designfile/DesignState.h"
#include "patrona/grading/RuleSizeTable.h"
#include "patrona/grading/SizeNameLists.h"
#include "patrona/grading/SizeMatching.h"
#include "patrona/geomops/ContourLength.h"
#include "patrona/dialogs/CutStripsDlg.h"
#include "patrona/dialogs/SeamCornerDlg.h"
#include "patrona/dialogs/SwapContoursDlg.h"
#include "patrona/geomops/SegmentBuffer.h"
#include "patrona/geomops/SwapContours.h"
#include "patrona/dialogs/NotchDlg.h"
#include "patrona/dialogs/LengthTableDlg.h"
#include "patrona/internals/InternalContourProperties.h"
#include "patrona/shell/ColourTable.h"
#include "patrona/shell/ColoursDlg.h"
#include "patrona/shell/HelpMovies.h"
#include "patrona/shell/PieceClipboard.h"
#include "patrona/edittools/SelectTool.h"
#include "patrona/edittools/FullnessFold.h"
#include "patrona/edittools/MoveInternalTool.h"
#include "patrona/edittools/MovePieceTool.h"
#include "patrona/edittools/MovePointTool.h"
#include "patrona/edittools/PieceToolSupport.h"
#include "patrona/edittools/PleatDialog.h"
#include "patrona/edittools/PointRangeTool.h"
#include "patrona/edittools/RotateSegmentTool.h"
#include "patrona/edittools/TraceSegmentsTool.h"
#include "patrona/canvas/Zoom.h"
#include "patrona/commands/CommandTable.h"
#include "patrona/shell/FileCommands.h"
#include "patrona/shell/MainWindow.h"
#include "patrona/shell/PatternApp.h"
#include "patrona/shell/SplashWnd.h"
#include "patrona/shell/PiecesBar.h"
#include "patrona/shell/ShellCommands.h"
#include "patrona/shell/ShellServices.h"
#include "patrona/shell/AppCommands.h"
#include "platform/help.h"
#include "patrona/shell/SnapSettingsDlg.h"
#include "patrona/canvas/Rulers.h"
#include "patrona/notches/SeamValues.h"

namespace {

using PatronaState = PatronaTest;

// Each setting is first given a value other than its start value, then one call to
// ResetPatronaState must bring them back. Almost every hook set here adds to the one counter,
// calls, so the last line of the test can tell from a single number whether any of those hooks ran
// at any moment. The locals that the program state points to stay alive until the test ends, after
// the reset has dropped the pointers.
TEST_F(PatronaState, ResetLeavesNothingOfTheLastRun)
{
    // The start colour is read before anything is changed, because the check after the reset
    // compares with it and not with a fixed colour. The exclusive or further down flips all 24
    // colour bits, so the changed colour differs from any start colour: 0x0000FF, for example,
    // would become 0xFFFF00.
    const uint32_t startColour = CColorTable::GetColor(3);
    int calls = 0;
    // The lambdas hold a reference to the local counter, so one left installed after this test
    // would write to a variable that is gone. Where a hook has to return a bool, the counter is
    // compared with 0, which gives true from the first call on.
    ModelHooks().PickMarginPixels = [&] { return ++calls; };
    PlaneShellHooks().CurrentSize = [&] { return ++calls; };
    DartHooks().GradeBarExists = [&] { return ++calls > 0; };
    SpecialHooks().BoardTransform = [&] {
        ++calls;
        return &BoardViewState().ViewTransform;
    };
    RuleLinkHooks().GradingDialogFrameSwitch = [&] { return ++calls; };
    GradeBetweenHooks().GradeAngleSetting = [&] { return ++calls > 0; };
    // The id is kept because the channel offers no view of its listeners here. The checks find out
    // by sending a new notice, and the id is needed to take the listener off afterwards.
    const int listener =
        platform::Changes().Subscribe([&](const std::vector<platform::Change>&) { ++calls; });
    // This notice is left undelivered, so the reset meets a waiting notice as well as a listener.
    // Notify must not call the listener by itself, or the counter would no longer be 0 at the end.
    platform::Changes().Notify(kDesignGradingChanged);
    GradeProportionalHooks().SelectAtClick = [&](int, int, int) { ++calls; };
    GradingCommandHooks().GradeBarCommand = [&](int) { ++calls; };
    SpecialPlotHooks().Drill = [&](double, double, int, double, bool, bool) { ++calls; };
    SpecialDrawHooks().ColourByType = [&] { return ++calls > 0; };
    NestNextSize() = 2;
    TextToolState().dragging = true;
    TextCommandHooks().TextDialog = [&](CTextDialogValues&) { return ++calls > 0; };
    TextDlgScript() = [&](CTextDlg&) { return ++calls; };
    GradeClipboardValid() = 1;
    ToolModeState().ToolMode = 38;
    ToolModeState().ToolSubState = 39;
    PickResults().PickedSize = 4;
    ToolDispatchState().ToolPathPointCount = 3;
    // The scratch piece is allocated with new and handed to the tool state. This test keeps no
    // pointer to it and does not delete it, so from here on it belongs to the state that the reset
    // clears.
    ToolDispatchState().ToolScratchPiece = new Celement();
    {
        const double ox[] = {0, 0, 1}, oy[] = {0, 1, 1};
        // The path is a temporary that ends with this statement, while the outline built from it
        // stays in the tool state until the reset.
        BuildPieceState().ToolPathOutline = new CSampledOutline(*CContourPath::FromWorld(ox, oy, 1), 0.1);
    }
    Celement* nestBase = PieceBuilder({{0, 0}, {1, 1}, {2, 4}}).Add();
    // The nest is started by the piece's index, so the piece has to be in the design's array
    // first. The assert matters for the later null check, which would prove nothing if no nest had
    // been started.
    ASSERT_EQ(StartGradedNest(Design().PieceArray->IndexOfExact(nestBase)), 1);
    ToolDispatchState().CurrentPieceOnly = 1;
    ToolHandlers().finishClick = [&](unsigned, int, int, int) { return ++calls; };
    BoardState().DocumentExtents[2] = 50.0;
    BoardState().CursorLock.vertical = 1;
    HoverTarget().highlightDrawn = 1;
    HoverTarget().index = 3;
    HoverTarget().guideIndex = 2;
    BoardHooks().ContextMenu = [&](int, int, int) { ++calls; };
    DraftState().DraftTargetMode = 2;
    LengthUnits().BinaryDigits = 2;
    LengthUnits().linear = 3;
    // Any value but 0 would do here, since the check after the reset only asks whether the key is
    // 0 again.
    TemplateState().TemplateKey = 0x01020304;
    TemplateState().TemplateIntsAreLong = 1;
    TemplateLibraryPath() = "/tmp/shapes.tpl";
    // Without this assert a bar that failed to open would look the same as one that the reset
    // closed, because both leave GradeDialogBar null.
    ASSERT_NE(CreateGradeDialogBar(nullptr), nullptr);
    // This builder takes over the making of text internals and returns null. If it outlived the
    // reset, the text asked for at the end of the test would come back as null and the counter
    // would go up by one.
    ASSERT_TRUE(RegisterSpecialBuilder(SpecialDataText, [&](const CSpecialData&) -> Cspecial_list* {
        ++calls;
        return nullptr;
    }));

    // The window is on the stack and the board state gets its bare address, so the reset may only
    // forget the pointer and must not delete the window. The same holds for the plot session and
    // the notch further down.
    platform::Window board;
    BoardViewState().BoardWindow = &board;
    FitWorldSquare(BoardViewState().ViewTransform, 100, 10);
    BoardViewState().BoardWorldWindow[2] = 99.0;
    const double xy[] = {0.0, 1.0};
    auto preview = CContourPath::FromWorld(xy, xy, 0, nullptr);
    // The smart pointer above still owns the path and the list holds only the raw pointer.
    // Emptying the list must not delete the path, or it would be deleted a second time when this
    // function returns.
    ToolPreviewPaths().push_back(preview.get());

    Design().SizeCount = 5;
    Design().PieceArray->AddPiece(new Celement());
    // The step is ended at once, so the undo manager meets the reset between steps and not in the
    // middle of one.
    GetUndoManager()->BeginStep("Step", 1);
    GetUndoManager()->EndStep();
    NotchDefaults().CurrentNotchLength = 9.0;
    KeepStoredIds() = 1;
    AutoReseamFlags() = AutoReseamRebuild | AutoReseamNotches;
    // The new set's pointer is not kept and no link call follows, unlike the equal point set two
    // lines below, which is handed to LinkEqualPointSet. The check reads the list through
    // EqualSegmentSets.
    new CEqualSegmentSet("Left", EqualSegmentShape);
    DrawEqualSegments() = 1;
    LinkEqualPointSet(new CEqualPointSet, nullptr);
    SetDesignRealMode(1);
    DesignStreamState().DesignKey = 0x1234;
    DesignReadWrite().GetVersions().SetAutomaticSaveVersion(1);
    PathSearchState().haveLast = 1;
    PathDrawState().PrintingInProgress = 1;
    // The last argument is the style of the colour entry. Colour and style are checked apart, so a
    // reset that put back only one of them would be noticed.
    CColorTable::SetColor(3, startColour ^ 0xFFFFFF, 2);
    MariloEdition() = 1;
    ColourMode().display = 1;
    ColourMode().colours[4] = 0x123456;
    // The write is begun and not ended, so the reset finds the clipboard stream still active. It
    // has to close the stream, drop the bytes it holds and lift the limit of 10 set on the next
    // line.
    BeginClipboardWrite("probe");
    ClipboardStream().SetCapacityLimit(10);
    CPlotSession session(nullptr);
    CurrentPlotSession() = &session;
    PlotOutputHooks().CutNotch = [&](platform::DC*, int, int, const Cpoint_type&, const Cpoint_type&, int) {
        ++calls;
    };
    GetCurrentMaterial()->placement[0] = 5.0;
    Cnotch strayNotch;
    PickResults().PickedNotch = &strayNotch;
    PiecesRecordedBySizeUndo() = 1;
    PieceSnapSettings().SnapToContoursLines = 0;
    PieceSnapSettings().SnapToContoursIntersections = 0;
    AddPointMarker(1.0, 2.0);
    SetStatusPaneText(1, "stale prompt");
    EditCommandHooks().CopyPieces = [&](bool) { ++calls; };
    KeepRuleLinks() = 1;
    PlacementSwitches().PlacementReferenceMode = 2;
    DesignRecords().DesignName = "Last run";
    DesignRecords().Guides.push_back({});
    BoardGuides().visible = 0;
    BoardGuides().movingStored = 1;
    GuideHooks().EditGuide = [&](CBoardGuide&, double&) { return ++calls > 0; };
    GuideDlgHooks().RunDialog = [&](CGuideDlg&) { return ++calls > 0; };
    // Help can be asked for in two ways, through this viewer and through the application handler
    // on the next line. Neither is read back afterwards; the checks ask for help both ways and
    // look at the counter.
    SetHelpViewer([&](int) { return ++calls; });
    platform::SetApplicationHelpHandler([&](const platform::HelpInfo&) { return ++calls > 0; });
    WalkState().walkingPiece = 2;
    WalkState().ratio = 2.0;
    BoardKeyHooks().ToolKey = [&](int, unsigned) { return ++calls; };
    ToolDispatchState().GridClickFlag = 1;
    GetGridSettings()->xSpacing = 2.0;
    // One id is taken so that the pool stands past its first id. If the reset did not rewind it,
    // the next Allocate would not give FirstId.
    CCtrlIdPool().Allocate();
    DesignStateHooks().ClearBoard = [&] { ++calls; };
    UseFirstSections() = 1;
    WalkingSkipDart() = 1;
    SeamCornerValues().Width = 2.5;
    SwapState().cutStart = true;
    ContourSegmentBuffer().useNotches = 1;
    DesignStreamState().GradeStoreLimit = 3;
    AllDataImportHooks().ClearPointMarkers = [&] { ++calls; };
    StyleDatabaseHooks().GetMultiDimSet = [&](std::vector<std::string>&) { return ++calls; };
    ShowNotchDialog(1, 0);
    NotchGradePointSwitch() = false;
    StoredLengths() = {1.0};
    SelectToolState().SelectExtendMode = 1;
    MovePointState().GradeEditMode = 1;
    MovePointState().PointInserted = 1;
    ZoomState().ZoomHistoryIndex = 4;
    // The table has to be filled first, since the check only asks whether its list of ids is
    // empty.
    InstallCommandTable();
    NotchPickState().sizeInUse = 3;
    ParamRuleHooks().EditFixedRule = [](CFixedRuleValues&) { return true; };
    SetRuleApplyMode(1);
    SetFailedRuleFormula("w/2");
    FindHelpMovies(HelpMovies(), "Dart");
    MeasureLabelFont().height = 3;
    // The smart pointer keeps the library until the end of the test, so the reset may make it no
    // longer the current one but must not delete it. Its destructor runs later, when the program
    // state has already been cleared.
    const auto ruleLibrary = std::make_unique<CRuleLibrary>();
    RuleDataSizes().RuleBaseIndex = 3;
    RuleDataSizes().RuleSizeCount = 5;
    CurrentRuleFilePath() = "a.rul";
    OtherSetRuleFilePath() = "b.rul";
    RuleLibraryBarState().RuleLibraryModified = RuleLibraryBarState().OtherSetRuleLibraryModified = 1;
    RuleBarHooks().NewRuleDialog = [](CRulLibDlg&) { return std::unique_ptr<CGradeRule>(); };
    OlderFormatFlag() = 1;
    // No rule library host stands behind this pointer; it is the address of the counter, used only
    // as something that is not null. The reset must set it to null without calling through it,
    // because such a call would be undefined.
    RuleLibraryHost() = reinterpret_cast<CRuleLibraryHost*>(&calls);
    RuleLibraryFileHooks().AdoptLibrarySizes = [&] { ++calls; };
    RuleLibraryFileHooks().CheckPoints = [](CRuleLibrary&) { return 1; };
    PendingGradingTableName() = "SKIRT.txt";
    PendingImportFolder() = "/imports";
    GradeTable().current = 2;
    {
        // The button is put on the current piece, attached to it and selected before the copy, and
        // the assert makes sure that CopyInternals had something to take. Only then does an empty
        // internals buffer after the reset mean that the reset emptied it.
        Celement* holder = PieceBuilder({{0, 0}, {4, 0}, {4, 4}}).Current().Add();
        auto* button = new CspButton(1, 1, 10000, nullptr, "", 0.5, -1, "");
        holder->SetFirstSpecial(button);
        Cspecial_list::AttachAll(button, holder);
        button->SetSelection(1);
        ASSERT_TRUE(CopyInternals());
    }

    // All the locals lent to the program state are still alive at this call, so the reset may look
    // at them while it lets go of them.
    ResetPatronaState();

    EXPECT_EQ(GetCurrentRuleLibrary(), nullptr);
    EXPECT_EQ(HelpMovies().GetCount(), 0);
    EXPECT_EQ(RuleDataSizes().RuleBaseIndex, -1);
    EXPECT_EQ(RuleDataSizes().RuleSizeCount, 0);
    EXPECT_TRUE(CurrentRuleFilePath().empty());
    EXPECT_TRUE(OtherSetRuleFilePath().empty());
    // The three flags are added up and compared once. Each was set to 1, so the sum was 3 before
    // the reset, and a single forgotten flag would leave it at 1.
    EXPECT_EQ(RuleLibraryBarState().RuleLibraryModified + RuleLibraryBarState().OtherSetRuleLibraryModified +
                  OlderFormatFlag(),
              0);
    EXPECT_FALSE(RuleBarHooks().NewRuleDialog);
    EXPECT_EQ(RuleLibraryBarState().RuleLibraryBar, nullptr);
    EXPECT_EQ(RuleLibraryHost(), nullptr);
    EXPECT_FALSE(RuleLibraryFileHooks().AdoptLibrarySizes);
    EXPECT_FALSE(RuleLibraryFileHooks().CheckPoints);
    EXPECT_TRUE(PendingGradingTableName().empty());
    EXPECT_TRUE(PendingImportFolder().empty());
    // Back to -1 and not to 0: a reset that just filled the state with zeros would fail here, as
    // it would at the hover indexes and the walking piece below.
    EXPECT_EQ(GradeTable().current, -1);

    EXPECT_FALSE(ModelHooks().PickMarginPixels);
    EXPECT_FALSE(PlaneShellHooks().CurrentSize);
    EXPECT_FALSE(DartHooks().GradeBarExists);
    EXPECT_FALSE(SpecialHooks().BoardTransform);
    EXPECT_FALSE(RuleLinkHooks().GradingDialogFrameSwitch);
    EXPECT_FALSE(GradeBetweenHooks().GradeAngleSetting);
    // No listener and no notice is left on the change channel.
    EXPECT_FALSE(platform::Changes().Pending());
    // A second notice is sent now that the first is gone. If the listener were still subscribed,
    // the Deliver below would call it and raise the counter.
    platform::Changes().Notify(kDesignGradingChanged);
    // The counter is read after Notify and before Deliver, so the comparison measures the delivery
    // alone.
    const int heardBefore = calls;
    platform::Changes().Deliver();
    EXPECT_EQ(calls, heardBefore);
    // The checks above do not stop the test when they fail, so this line is reached even if the
    // listener survived. Taking it off keeps a lambda with a reference to the local counter from
    // staying in the channel after the test.
    platform::Changes().Unsubscribe(listener);
    EXPECT_FALSE(GradeProportionalHooks().SelectAtClick);
    EXPECT_FALSE(GradingCommandHooks().GradeBarCommand);
    EXPECT_FALSE(SpecialPlotHooks().Drill);
    EXPECT_FALSE(SpecialDrawHooks().ColourByType);
    EXPECT_EQ(NestNextSize(), -1);
    EXPECT_FALSE(TextToolState().dragging);
    EXPECT_FALSE(TextCommandHooks().TextDialog);
    EXPECT_FALSE(TextDlgScript());
    EXPECT_EQ(GradeClipboardValid(), 0);
    EXPECT_EQ(ToolModeState().ToolMode, 0);
    EXPECT_EQ(ToolModeState().ToolSubState, 0);
    EXPECT_EQ(PickResults().PickedSize, 0);
    EXPECT_EQ(LengthUnits().BinaryDigits, DefaultBinaryDigits);
    // The expected unit comes from a freshly made CLengthUnits, so this check follows the type's
    // own default if that is ever changed.
    EXPECT_EQ(LengthUnits().linear, CLengthUnits{}.linear);
    EXPECT_EQ(TemplateState().TemplateKey, 0u);
    EXPECT_EQ(TemplateState().TemplateIntsAreLong, 0);
    EXPECT_TRUE(TemplateLibraryPath().empty());
    EXPECT_EQ(GradeDialogBar(), nullptr);
    EXPECT_FALSE(IsGridWindowClassRegistered("CGridTestControl"));

    EXPECT_EQ(BoardViewState().BoardWindow, nullptr);
    // A new transform serves as the measure. Comparing the scale alone would miss a shift left
    // over from FitWorldSquare, so one world coordinate is also sent through both transforms.
    const CViewTransform fresh;
    EXPECT_EQ(BoardViewState().ViewTransform.GetXScale(), fresh.GetXScale());
    EXPECT_EQ(BoardViewState().ViewTransform.WorldToDeviceX(10.0), fresh.WorldToDeviceX(10.0));
    // The start value of this entry is 1.0, so the world window does not simply go back to zeros,
    // while the document extents checked below do.
    EXPECT_EQ(BoardViewState().BoardWorldWindow[2], 1.0);
    EXPECT_TRUE(ToolPreviewPaths().empty());
    EXPECT_EQ(ToolDispatchState().ToolPathPointCount, 0);
    EXPECT_EQ(ToolDispatchState().ToolScratchPiece, nullptr);
    EXPECT_EQ(BuildPieceState().ToolPathOutline, nullptr);
    EXPECT_EQ(GetGradedNestState(), nullptr);
    EXPECT_EQ(ToolDispatchState().CurrentPieceOnly, 0);
    EXPECT_FALSE(ToolHandlers().finishClick);
    EXPECT_EQ(BoardState().DocumentExtents[2], 0.0);
    EXPECT_EQ(BoardState().CursorLock.vertical, 0);
    EXPECT_EQ(HoverTarget().highlightDrawn, 0);
    EXPECT_EQ(HoverTarget().index, -1);
    EXPECT_EQ(HoverTarget().guideIndex, -1);
    EXPECT_EQ(HoverTarget().bubble, nullptr);
    EXPECT_FALSE(BoardHooks().ContextMenu);
    EXPECT_EQ(DraftState().DraftTargetMode, 0);

    EXPECT_EQ(Design().SizeCount, 1);
    EXPECT_EQ(Design().PieceArray->GetSize(), 0);
    EXPECT_FALSE(GetUndoManager()->CanUndo());
    EXPECT_EQ(NotchDefaults().CurrentNotchLength, 1.0);
    EXPECT_EQ(KeepStoredIds(), 0);
    EXPECT_EQ(AutoReseamFlags(), 0);
    EXPECT_EQ(EqualSegmentSets(), nullptr);
    EXPECT_EQ(DrawEqualSegments(), 0);
    EXPECT_EQ(EqualPointSets(), nullptr);
    EXPECT_EQ(DesignStreamState().DesignRealsAreDoubles, 0);
    EXPECT_EQ(DesignStreamState().DesignKey, 0u);
    EXPECT_EQ(DesignReadWrite().GetVersions().GetAutomaticSaveVersion(), 0);
    EXPECT_EQ(PathSearchState().haveLast, 0);
    EXPECT_EQ(PiecesRecordedBySizeUndo(), 0);
    EXPECT_EQ(PathDrawState().PrintingInProgress, 0);
    // Compared with the colour read at the top of the test, before the entry was changed.
    EXPECT_EQ(CColorTable::GetColor(3), startColour);
    EXPECT_EQ(CColorTable::GetStyle(3), 0);
    EXPECT_EQ(MariloEdition(), 0);
    EXPECT_EQ(ColourMode().display, 0);
    EXPECT_EQ(ColourMode().colours[4], 0u);
    EXPECT_EQ(IsClipboardStreamActive(), 0);
    EXPECT_EQ(ClipboardStream().HeldBytes(), 0u);
    EXPECT_EQ(ClipboardStream().GetCapacityLimit(), ClipboardStreamMaxCapacity);
    EXPECT_EQ(DesignStreamState().ClipboardStream, nullptr);
    EXPECT_EQ(CurrentPlotSession(), nullptr);
    EXPECT_FALSE(PlotOutputHooks().CutNotch);
    EXPECT_EQ(GetCurrentMaterial()->placement[0], 0.0);
    EXPECT_EQ(CurrentMaterialImage(), -1);
    EXPECT_EQ(PickResults().PickedNotch, nullptr);
    EXPECT_EQ(PieceSnapSettings().SnapToContoursLines, 1);
    EXPECT_EQ(PieceSnapSettings().SnapToContoursIntersections, 1);
    EXPECT_EQ(PointMarkerList(), nullptr);
    EXPECT_EQ(GetStatusPaneText(1), "");
    EXPECT_EQ(SelectToolState().SelectExtendMode, 0);
    EXPECT_EQ(MovePointState().GradeEditMode, 0);
    EXPECT_EQ(MovePointState().PointInserted, 0);
    EXPECT_EQ(ZoomState().ZoomHistoryIndex, 0);
    EXPECT_TRUE(CommandTable().Ids().empty());
    EXPECT_FALSE(EditCommandHooks().CopyPieces);
    EXPECT_EQ(KeepRuleLinks(), 0);
    EXPECT_EQ(PlacementSwitches().PlacementReferenceMode, 0);
    EXPECT_TRUE(DesignRecords().DesignName.empty());
    EXPECT_TRUE(DesignRecords().Guides.empty());
    EXPECT_EQ(BoardGuides().visible, 1);
    EXPECT_EQ(BoardGuides().movingStored, 0);
    EXPECT_FALSE(GuideHooks().EditGuide);
    EXPECT_FALSE(GuideDlgHooks().RunDialog);
    // The hooks behind the two help calls cannot be read back, so both are used and the counter
    // must stay where it is. RequestHelp must also return false: the old handler would have
    // answered true, as its count would be above 0.
    const int callsBeforeHelp = calls;
    ShowHelp(5);
    platform::Window lone;
    EXPECT_FALSE(platform::RequestHelp(lone));
    EXPECT_EQ(calls, callsBeforeHelp);
    EXPECT_EQ(WalkState().walkingPiece, -1);
    EXPECT_EQ(WalkState().ratio, 1.0);
    EXPECT_FALSE(BoardKeyHooks().ToolKey);
    EXPECT_EQ(ToolDispatchState().GridClickFlag, 0);
    EXPECT_EQ(GetGridSettings()->xSpacing, 0.0);
    // This check itself takes an id from the pool, which is why the pool is reset again on the
    // next line.
    EXPECT_EQ(CCtrlIdPool().Allocate(), CCtrlIdPool::FirstId);
    ResetCtrlIdPool();
    EXPECT_FALSE(DesignStateHooks().ClearBoard);
    EXPECT_EQ(UseFirstSections(), 0);
    EXPECT_EQ(HeldDesignFile(), nullptr);
    EXPECT_EQ(WalkingSkipDart(), 0);
    EXPECT_EQ(SeamCornerValues().Width, 0.0);
    EXPECT_FALSE(SwapState().cutStart);
    EXPECT_EQ(ContourSegmentBuffer().useNotches, 0);
    EXPECT_EQ(InternalsBuffer(), nullptr);
    EXPECT_EQ(DesignStreamState().GradeStoreLimit, -1);
    EXPECT_FALSE(AllDataImportHooks().ClearPointMarkers);
    EXPECT_FALSE(StyleDatabaseHooks().GetMultiDimSet);
    EXPECT_EQ(NotchDialog(), nullptr);
    EXPECT_TRUE(NotchGradePointSwitch());
    EXPECT_TRUE(StoredLengths().empty());
    EXPECT_EQ(NotchPickState().sizeInUse, 0);
    EXPECT_FALSE(ParamRuleHooks().EditFixedRule);
    EXPECT_EQ(GetRuleApplyMode(), 0);
    EXPECT_EQ(GetFailedRuleFormula(), "");
    EXPECT_EQ(MeasureLabelFont().height, 0.5);

    CSpecialData record;
    // Only the kind is filled in; the builder is chosen by it, and the rest of the record keeps
    // its defaults.
    record.kind = SpecialDataText;
    // The program's own text, not the builder of the last run.
    std::unique_ptr<Cspecial_list> made(CreateSpecialFromData(record));
    // A dynamic_cast of a null pointer gives null, so this check fails both when nothing was made
    // and when something other than a text was made.
    EXPECT_NE(dynamic_cast<CspText*>(made.get()), nullptr);
    // This covers the whole test and not just the reset: a hook that ran during the setup, the
    // reset or the checks would have left the count above 0.
    EXPECT_EQ(calls, 0);
}

// The rule table depends on several things at once, so they are built up in order: the library
// hooks, the design's size names, then the table itself.
TEST_F(PatronaState, ResetForgetsTheRuleTableSizeNameListsAndSizeMatching)
{
    RuleSizeTableHooks().LibraryLoaded = [] { return true; };
    RuleSizeTableHooks().LibrarySizeNames = [] { return std::vector<std::string>{"A", "B"}; };
    Design().SizeCount = 2;
    Design().SizeTable[0].SetName("A");
    Design().SizeTable[1].SetName("B");
    // The hooks and the size names must be in place before this call. The library offers A and B
    // and the design has the same two sizes under the same names; the assert below then confirms
    // that there is a table for the reset to drop.
    ReloadRuleTable(nullptr, nullptr, 0);
    ASSERT_NE(GetCurrentRuleTable(), nullptr);
    GetCurrentSizeNameLists().AddName("A", 0);
    SizeMatchHooks().AskSizeMatch = [](CSizeMatchChoice&) {};
    SizesMatchedForRead() = 1;
    InternalModes().InternalLineMode = 30008;

    ResetPatronaState();

    EXPECT_EQ(InternalModes().InternalLineMode, DefaultInternalLineMode);
    EXPECT_FALSE(SizeMatchHooks().AskSizeMatch);
    EXPECT_EQ(SizesMatchedForRead(), 0);
    EXPECT_FALSE(RuleSizeTableHooks().LibraryLoaded);
    EXPECT_EQ(GetCurrentRuleTable(), nullptr);
    EXPECT_EQ(GetCurrentSizeNameLists().GetCount(), 0);
}

// The two modes are compared with their named defaults. The button options do not both go to zero:
// the count returns to 1 and the code to 0.
TEST_F(PatronaState, ResetForgetsTheCircleAndButtonDefaults)
{
    InternalModes().InternalCircleMode = 30009;
    InternalModes().InternalButtonMode = 30020;
    ButtonOptions().code = 10213;
    ButtonOptions().count = 4;

    ResetPatronaState();

    EXPECT_EQ(InternalModes().InternalCircleMode, DefaultInternalCircleMode);
    EXPECT_EQ(InternalModes().InternalButtonMode, DefaultInternalButtonMode);
    EXPECT_EQ(ButtonOptions().code, 0);
    EXPECT_EQ(ButtonOptions().count, 1);
}

TEST_F(PatronaState, ResetClosesSerialPortsAndForgetsTheirDevices)
{
    platform::SetCommPortDevice(0, "/dev/null");
    // The path names no existing device, yet the assert below expects one open port, so the test
    // needs no serial hardware to give the reset something to close.
    platform::OpenCommDevice("/nonexistent/tty", 1, 9600, 'N', 8, 1);
    int idled = 0;
    // The hook answers -1, while CommWait must return 0 once the reset is done. A surviving hook
    // could therefore show in the returned value as well as in the idle count.
    platform::SetCommIdleHook([&](platform::CommPort*) {
        ++idled;
        return -1;
    });
    ASSERT_EQ(platform::OpenCommPortCount(), 1);

    ResetPatronaState();

    EXPECT_EQ(platform::OpenCommPortCount(), 0);
    EXPECT_EQ(platform::CommPortDevice(0), "/dev/ttyS0");
    EXPECT_EQ(platform::CommWait(nullptr, 1), 0);
    EXPECT_EQ(idled, 0);
}

// Two kinds of things are left behind here: plain settings, which must return to their start
// values, and windows on the stack, whose pointers must be dropped while the windows themselves
// still exist.
TEST_F(PatronaState, ResetForgetsTheProgramShell)
{
    RegisterShellCommand(9001, [] {});
    CommandTableHooks().Run = [](int) { return true; };
    ShellServiceHooks().ProgramColor = [](int) { return platform::RGB(1, 2, 3); };
    DesignPath() = "/x/a.dsn";
    ReadOnlyDesign() = 1;
    MainWindowSettings().AutoSaveInterval = 9;
    MainWindowSettings().SnapPixelsValue = 50;
    BackupPath() = "/x/backup.dsn";
    GradeSteps().GradeStepFine = 0.5;
    // In two's complement -2 has every bit set but the lowest, so nearly all the flags are on when
    // the reset comes.
    BubbleSettings().BubbleInfoFlags = -2;
    BubbleSettings().BubblesEnabled = 0;
    MainWindowDestroyed() = [] {};
    PiecesBarLayout().FirstVisibleCell = 7;
    PiecesBarLayout().OneScaleThumbnails = 1;
    PiecesBarLayout().OneScaleExtent = 12.0;
    PiecesBarLayout().CellDragActive = 1;
    AddToRecentFiles("/x/a.dsn");
    ProgramFonts().PatternFont.face = "Stale";
    PrinterFont().face = "Stale";
    PrinterFont().charSet = 0;
    // Called after the stale face and character set have been stored, so the reset comes when the
    // font has already been asked for and not only described.
    CreatePrinterFont();
    // The two tool windows and the application and splash below are locals, destroyed in reverse
    // order when the test returns. By then the reset must have cleared the pointers to them, and
    // it must not delete them itself.
    CCurveDialog curve;
    CCalculatorDlg calculator;
    ToolWindows().CurveBar = &curve;
    ToolWindows().CalculatorBar = &calculator;
    // The application object and a splash of the run, both still there at the reset.
    CPatternApp app;
    CSplashWnd splash;
    ProgramWindows().Splash = &splash;
    // Nothing in this test stores the application's address, so the assert shows that making a
    // CPatternApp is enough to register it. The splash, by contrast, is entered by hand on the
    // line above.
    ASSERT_EQ(ProgramWindows().PatternApp, &app);
    SelectToolHooks().ShowContourLength = [](double) {};

    ResetPatronaState();

    EXPECT_FALSE(IsShellCommandBound(9001));
    EXPECT_FALSE(CommandTableHooks().Run);
    EXPECT_FALSE(ShellServiceHooks().ProgramColor);
    EXPECT_EQ(DesignPath(), "");
    EXPECT_EQ(ReadOnlyDesign(), 0);
    // Both numbers go back to 5 from different values, 9 and 50, so neither can pass by having
    // been left alone.
    EXPECT_EQ(MainWindowSettings().AutoSaveInterval, 5);
    EXPECT_EQ(MainWindowSettings().SnapPixelsValue, 5);
    EXPECT_EQ(BackupPath(), "");
    EXPECT_EQ(GradeSteps().GradeStepFine, 0.01);
    EXPECT_EQ(BubbleSettings().BubbleInfoFlags, 0);
    EXPECT_EQ(BubbleSettings().BubblesEnabled, 1);
    EXPECT_FALSE(MainWindowDestroyed());
    EXPECT_EQ(PiecesBarLayout().FirstVisibleCell, 0);
    EXPECT_EQ(PiecesBarLayout().OneScaleThumbnails, 0);
    // The extent returns to -1.0 and not to 0, unlike the three other layout values checked around
    // it.
    EXPECT_EQ(PiecesBarLayout().OneScaleExtent, -1.0);
    EXPECT_EQ(PiecesBarLayout().CellDragActive, 0);
    EXPECT_EQ(ProgramWindows().MainWindow, nullptr);
    EXPECT_EQ(PiecesBarWindows().PiecesBar, nullptr);
    EXPECT_EQ(ProgramFonts().PatternFont.face, "");
    EXPECT_EQ(PrinterFont().face, "");
    EXPECT_EQ(PrinterFont().charSet, 1) << "the default character set";
    EXPECT_EQ(ToolWindows().CurveBar, nullptr);
    EXPECT_EQ(ToolWindows().CalculatorBar, nullptr);
    EXPECT_EQ(ProgramWindows().PatternApp, nullptr);
    EXPECT_EQ(ProgramWindows().Splash, nullptr);
    EXPECT_FALSE(SelectToolHooks().ShowContourLength);
}

// Some of these values own memory or hold something off, so clearing them takes more than writing
// defaults: a traced piece, a preview dimension reached from two places and a suspended reseaming.
TEST_F(PatronaState, ResetForgetsThePieceTools)
{
    PieceToolState().SkipMoveDialog = 0;
    PieceToolState().DragInternals = 1;
    MovePieceState().ToolSnapped = 1;
    RotateSegmentState().RotationCentre = Cpoint_type(3, 4);
    MoveInternalToolState().JoinMode = 1;
    PointRangeState().ToolAltHeld = 1;
    FullnessFoldState().FullnessChord1 = 2.5;
    // Made with new and not deleted here; the tracing state has the only pointer to it when the
    // reset comes.
    TraceSegmentsState().TracedPiece = new Celement();
    WalkState().walkingPiece = 3;
    // No resume follows before the reset, so the reset has to end the suspension itself. The last
    // two lines of the test look for anything left of it.
    SuspendAutoReseam();
    TargetSnapState().FirstToolPoint = Cpoint_type(5, 6);
    DimensionToolState().MeasureFlags = 3;
    DimensionToolState().MeasureLengths = {1.0, 2.0};
    MeasurementToolState().MeasureToolFirstPoint = {0, 2};
    MeasurementToolState().MeasureToolSecondPoint = {0, 3};
    MeasurementToolState().ToolPreviewDimension =
        new CspFixedDim(3, false, false, "PO1", "PO2", 0.0, "", nullptr, nullptr, "", "");
    // The same dimension is now in both the measuring tool's state and the preview slot. The reset
    // has to clear both pointers but may delete the object only once.
    ToolPreviewSlots().ToolPreviewSpecial = MeasurementToolState().ToolPreviewDimension;

    ResetPatronaState();
    EXPECT_EQ(MeasurementToolState().MeasureToolFirstPoint.piece, -1);
    EXPECT_EQ(MeasurementToolState().MeasureToolSecondPoint.point, -1);
    EXPECT_EQ(MeasurementToolState().ToolPreviewDimension, nullptr);
    EXPECT_EQ(ToolPreviewSlots().ToolPreviewSpecial, nullptr);
    EXPECT_EQ(PieceToolState().SkipMoveDialog, 1);
    EXPECT_EQ(PieceToolState().DragInternals, 0);
    EXPECT_EQ(MovePieceState().ToolSnapped, 0);
    EXPECT_EQ(RotateSegmentState().RotationCentre.x, 0.0);
    EXPECT_EQ(MoveInternalToolState().JoinMode, 0);
    EXPECT_EQ(PointRangeState().ToolAltHeld, 0);
    EXPECT_EQ(FullnessFoldState().FullnessChord1, 0.0);
    EXPECT_EQ(TraceSegmentsState().TracedPiece, nullptr);
    EXPECT_EQ(WalkState().walkingPiece, -1);
    EXPECT_EQ(TargetSnapState().FirstToolPoint.x, 0.0);
    EXPECT_EQ(DimensionToolState().MeasureFlags, 0);
    EXPECT_TRUE(DimensionToolState().MeasureLengths.empty());
    // A resume without a suspension must do nothing. If the one made above were still counted or
    // had kept flags aside, this call is where they could come back, so the flags are read right
    // after it.
    ResumeAutoReseam();  // nothing held off any more
    EXPECT_EQ(AutoReseamFlags(), 0);
}

}  // namespace

#include "patrona/commands/PieceCommandHooks.h"
#include "patrona/commands/ScalePieces.h"
#include "patrona/dialogs/PieceDlg.h"
#include "patrona/dialogs/EqualPointsDlg.h"
#include "patrona/dialogs/RotateDlg.h"
#include "patrona/edittools/DartCreate.h"
#include "patrona/notches/Dart.h"
#include "patrona/notches/DartBuild.h"
#include "patrona/edittools/PieceLabelBox.h"
#include "patrona/edittools/TextTool.h"

namespace {

// The windows are opened by the same commands the program uses, and each is asserted to exist
// first. A command that opened nothing would otherwise pass the null checks after the reset.
TEST_F(PatronaState, ResetClosesThePieceCommandWindowsAndForgetsTheirValues)
{
    Celement* box = AddBoxPiece(0, 0, 10, 10);
    // The box is made the current piece before the dart is copied and the dialogs are opened.
    SetCurrentPieceIndex(0);
    CreateDart(box->GetPointAt(0), box->GetPointAt(1), 1, 2, 5, box, DartDrillNone, 0, 0, -1, "");
    CopySelectedDart();
    // The copy reports nothing by itself, so its valid flag is tested here; without a valid copy
    // the check after the reset would hold in any case.
    ASSERT_TRUE(CopiedDart().valid);
    OnPieceProperties();
    OnRotateCommand();
    ShowEqualPointsDialog();
    ASSERT_NE(PieceDialogState().PieceDialog, nullptr);
    ASSERT_NE(ToolWindows().RotateDialog, nullptr);
    ASSERT_NE(ToolWindows().EqualPointsDialog, nullptr);
    // The press is begun with true and not finished, so the reset comes in the middle of a dart
    // being made and must switch the spread mode off.
    BeginDartPress(true);
    PieceDialogState().PieceInfoSizeIndex = 3;
    ScalePercents().ScalePercentX = ScalePercents().ScalePercentY = 5.0;
    CornerRadius() = 1.5;
    PieceCommandHooks().MenuText = [](int) { return std::string("x"); };
    PieceLabelHooks().LabelLines = [](const Celement&) { return std::vector<std::string>{"x"}; };
    LabelPlacementHooks().DefaultPlacement = [](const Celement&, const std::string&, double*) {
        return true;
    };
    TextFrameState().LabelScale = 2.5;

    ResetPatronaState();

    EXPECT_EQ(PieceDialogState().PieceDialog, nullptr);
    EXPECT_EQ(ToolWindows().RotateDialog, nullptr);
    EXPECT_EQ(ToolWindows().EqualPointsDialog, nullptr);
    EXPECT_FALSE(DartCreationState().spreadMode);
    EXPECT_FALSE(CopiedDart().valid);
    EXPECT_EQ(PieceDialogState().PieceInfoSizeIndex, 0);
    EXPECT_EQ(ScalePercents().ScalePercentX, 0.0);
    EXPECT_EQ(ScalePercents().ScalePercentY, 0.0);
    EXPECT_EQ(CornerRadius(), 0.0);
    EXPECT_FALSE(PieceCommandHooks().MenuText);
    EXPECT_FALSE(PieceLabelHooks().LabelLines);
    EXPECT_FALSE(LabelPlacementHooks().DefaultPlacement);
    // The label scale goes back to 1.0, while the scale percents above go back to 0.
    EXPECT_EQ(TextFrameState().LabelScale, 1.0);
}

TEST_F(PatronaState, ResetForgetsTheRulersAndTheSuspendedReseaming)
{
    CHorzRulerView ruler(nullptr);
    // The ruler is a local of this test, so the reset may only drop the pointer to it.
    RulerWindows().HorizontalRuler = &ruler;
    ToolDispatchState().GridClickFlag = 1;
    // The flags must be set before the suspension, so that there is something to hold off. After
    // the reset the resume has to return 0 and not this 3, which shows that the held-off flags
    // were forgotten too.
    AutoReseamFlags() = 3;
    SuspendAutoReseam();

    ResetPatronaState();

    EXPECT_EQ(RulerWindows().HorizontalRuler, nullptr);
    EXPECT_EQ(ToolDispatchState().GridClickFlag, 0);
    EXPECT_EQ(ResumeAutoReseam(), 0);
}

TEST_F(PatronaState, ResetForgetsTheExportExtensionChoice)
{
    // This is a plain global variable and not a value behind an accessor function, so the reset
    // has to name it directly.
    AamaExtensionVariant = 2;
    ResetPatronaState();
    EXPECT_EQ(AamaExtensionVariant, 0);
}

TEST_F(PatronaState, ResetForgetsTheLastImportAndTheEscapeKeyOfImports)
{
    CadImportState().lastPath = "/data/front.dxf";
    ImportReadMode() = 2;
    int asked = 0;
    // The source says that Escape was pressed from the first time it is asked: the count goes from
    // 0 to 1, and 1 is above 0. If it outlived the reset, a later import could be cancelled by a
    // key that nobody pressed.
    SetImportEscapeKeySource([&] { return ++asked > 0; });
    ResetPatronaState();
    EXPECT_EQ(CadImportState().lastPath, "");
    EXPECT_EQ(ImportReadMode(), 0);
    // A new context starts without a cancel of its own, so a cancelled state after the progress
    // check could only come from that check. The count must still be 0 as well, which shows that
    // the old source was not even asked.
    ImportContext ctx;
    CheckImportProgress(ctx);
    EXPECT_EQ(asked, 0);
    EXPECT_FALSE(IsImportCancelled(ctx));
}

}  // namespace
