#include "patrona/shell/ElementByMeasureDlg.h"
#include "patrona/shell/DesignVersions.h"
#include "patrona/shell/FileCommands.h"
#include "patrona/shell/HelpMovies.h"
#include "patrona/shell/MainWindow.h"
#include "patrona/shell/PatternApp.h"
#include "patrona/shell/PiecesBar.h"
#include "patrona/shell/ShellCommands.h"
#include "patrona/shell/ShellServices.h"
#include "patrona/shell/SnapSettingsDlg.h"
#include "patrona/shell/PatronaState.h"

#include <algorithm>
#include <iterator>

#include "misc/Versions.h"
#include "patrona/canvas/BubbleInfo.h"
#include "patrona/canvas/DisplayMode.h"
#include "patrona/grading/PointLabels.h"
#include "patrona/output/PieceDrawing.h"
#include "patrona/canvas/Board.h"
#include "patrona/canvas/BoardKeys.h"
#include "patrona/canvas/BoardMouse.h"
#include "patrona/canvas/CtrlIdPool.h"
#include "patrona/canvas/Guides.h"
#include "patrona/canvas/Hover.h"
#include "patrona/canvas/PieceSnap.h"
#include "patrona/canvas/PointMarkers.h"
#include "patrona/canvas/Rulers.h"
#include "patrona/canvas/ViewCommands.h"
#include "patrona/canvas/StatusPanes.h"
#include "patrona/canvas/ToolCommands.h"
#include "patrona/canvas/ToolDispatch.h"
#include "patrona/canvas/TraceSource.h"
#include "patrona/canvas/ViewTransform.h"
#include "patrona/output/PointMarkBatch.h"
#include "patrona/designfile/AllDataImporter.h"
#include "patrona/shell/CadImport.h"
#include "import/pipeline/ImportProgress.h"
#include "patrona/output/ToolPreviews.h"
#include "patrona/designfile/DesignReadWrite.h"
#include "patrona/designfile/records/DesignStream.h"
#include "patrona/designfile/UndoManager.h"
#include "patrona/grading/GradeBetween.h"
#include "patrona/grading/GradeProportional.h"
#include "patrona/grading/GradingCommands.h"
#include "patrona/dialogs/GradeDialog.h"
#include "patrona/dialogs/RuleMismatchDlg.h"
#include "patrona/dialogs/TextDlg.h"
#include "patrona/grading/InchFractions.h"
#include "patrona/grading/NotchGrading.h"
#include "patrona/grading/LengthUnits.h"
#include "patrona/grading/PointSelection.h"
#include "patrona/grading/RuleLibrary.h"
#include "patrona/grading/RuleNames.h"
#include "patrona/grading/SizeTableOps.h"
#include "patrona/internals/ButtonSpecial.h"
#include "patrona/internals/CircleSpecial.h"
#include "patrona/internals/SpecialDrawing.h"
#include "patrona/internals/SpecialFactory.h"
#include "patrona/internals/SpecialList.h"
#include "patrona/internals/TextCommands.h"
#include "patrona/notches/Dart.h"
#include "patrona/notches/Notch.h"
#include "patrona/notches/SeamValues.h"
#include "patrona/piece/ContourPath.h"
#include "patrona/piece/CurrentMaterial.h"
#include "patrona/piece/DesignContext.h"
#include "patrona/piece/DrawTarget.h"
#include "patrona/piece/EqualPoints.h"
#include "patrona/piece/EqualSegments.h"
#include "patrona/piece/Element.h"
#include "patrona/piece/ModelHooks.h"
#include "patrona/piece/SizeColours.h"
#include "patrona/piece/PathIntersection.h"
#include "patrona/piece/PieceTextFont.h"
#include "patrona/piece/PlaneGeometrySelection.h"
#include "patrona/piece/ToolState.h"
#include "patrona/edittools/AddPointTool.h"
#include "patrona/edittools/DraftTool.h"
#include "patrona/edittools/SelectTool.h"
#include "patrona/edittools/TemplatePlacementTool.h"
#include "patrona/edittools/EditTools.h"
#include "patrona/edittools/Walking.h"
#include "patrona/edittools/MovePointTool.h"
#include "patrona/edittools/MoveProportionalTool.h"
#include "patrona/edittools/MoveParallelTool.h"
#include "patrona/canvas/Zoom.h"
#include "patrona/commands/CommandTable.h"
#include "patrona/commands/PieceCommandHooks.h"
#include "patrona/edittools/GradedNestTool.h"
#include "patrona/edittools/ConstructionTools.h"
#include "patrona/edittools/DartTool.h"
#include "patrona/commands/EditCommands.h"
#include "patrona/commands/InternalsCopy.h"
#include "patrona/commands/PreciseInput.h"
#include "patrona/commands/MasterPlacement.h"
#include "patrona/designfile/DesignFile.h"
#include "patrona/designfile/TemplateLibrary.h"
#include "patrona/designfile/DesignState.h"
#include "patrona/grading/RuleSizeTable.h"
#include "patrona/grading/SizeNameLists.h"
#include "patrona/grading/SizeMatching.h"
#include "patrona/edittools/BuildPieceRegion.h"
#include "patrona/edittools/BuildPieceCells.h"
#include "patrona/edittools/BuildPieceMake.h"
#include "patrona/geomops/ContourLength.h"
#include "patrona/dialogs/CutStripsDlg.h"
#include "patrona/dialogs/SeamCornerDlg.h"
#include "patrona/dialogs/SwapContoursDlg.h"
#include "patrona/dialogs/SizesSheet.h"
#include "patrona/geomops/SegmentBuffer.h"
#include "patrona/geomops/SwapContours.h"
#include "patrona/dialogs/GridPlacementDlg.h"
#include "patrona/dialogs/GuideDlg.h"
#include "patrona/dialogs/SnapGridDlg.h"
#include "patrona/dialogs/WalkSettingsDlg.h"
#include "patrona/dialogs/NotchDlg.h"
#include "patrona/dialogs/LengthTableDlg.h"
#include "patrona/internals/InternalContourProperties.h"
#include "patrona/shell/ColourTable.h"
#include "patrona/shell/DockBars.h"
#include "patrona/rules/bar/RuleLibraryBar.h"
#include "patrona/shell/ColoursDlg.h"
#include "patrona/shell/PieceClipboard.h"
#include "patrona/internals/Dimensions.h"
#include "patrona/rules/MeasureTable.h"
#include "patrona/rules/ParamRules.h"
#include "patrona/rules/bar/RuleLibraryBarFile.h"
#include "patrona/notches/NotchPicking.h"
#include "patrona/output/OutputLayer.h"
#include "patrona/output/PatternPrinting.h"
#include "patrona/output/PieceReport.h"
#include "patrona/internals/LabelPlacement.h"
#include "plotter/export/ExportJob.h"
#include "platform/serial.h"

void ResetPatronaState()
{
    // Every global and hook table of the program resets here; add new ones to the list.

    // Hooks and the board go first: the old design's objects may still call up while
    // they die, and must find nothing that belonged to the last run.
    ResetModelHooks();
    ForgetSizeColours();
    ResetPlaneShellHooks();
    ResetDartHooks();
    ResetNotchHooks();
    ResetSpecialHooks();
    ResetSpecialBuilders();
    // Serial ports: every port still open is closed, and port numbers name their own
    // devices again.
    platform::CloseAllCommPorts();
    platform::ResetCommPortDevices();
    platform::SetCommIdleHook({});
    ResetUndoHooks();
    ResetRuleLinkHooks();
    ResetPointSelectionHooks();
    ResetGradeBetweenState();
    ResetSizeTableHooks();
    ResetGradeProportionalState();
    ResetToolState();
    ResetGradingCommandHooks();
    ResetNotchPlacementHooks();
    ResetSpecialPlotHooks();
    ResetSpecialDrawHooks();
    ResetTextCommandHooks();
    ResetTextDlg();
    ResetTextToolState();
    ResetToolDispatch();
    ResetBoardState();
    ResetBubbleInfo();
    ResetHover();
    ResetDraftTool();
    ResetToolCommands();
    ResetSelectTool();
    ResetTemplatePlacementTool();
    ResetMovePointTool();
    ResetMoveProportionalTool();
    ResetMoveParallelTool();
    ResetZoom();
    ResetCommandTable();
    ResetGradedNestTool();
    ResetBoardMouse();
    ResetTraceSource();
    ResetConstructionTools();
    ResetBoardGuides();
    ResetCtrlIdPool();
    ResetWalking();
    ResetBoardKeyHooks();
    ResetGuideDialog();
    ResetDartTool();
    ResetBuildPieceRegion();
    ResetBuildPieceCells();
    ResetRuleLibraryState();
    ResetRuleLibraryFiles();

    ViewTransform = CViewTransform();
    BoardWindow = nullptr;
    constexpr double startWindow[] = {0.0, 0.0, 1.0, 1.0};
    std::copy(std::begin(startWindow), std::end(startWindow), BoardWorldWindow);
    ToolPreviewPaths.clear();  // not owned: they belong to the tool or the design
    ResetToolPreviewSlots();

    // The design with its undo history and notch defaults.
    ResetDesign();
    KeepStoredIds() = 0;
    ResetBinaryDigits();
    ResetLengthUnits();
    ResetGradeDialogState();
    ResetGridWindowClasses();
    ResetElementByMeasureState();
    MeasureList().clear();
    ResetSeamState();
    ClearEqualSegments();
    DrawEqualSegments() = 0;
    FreeEqualPointSets();

    // Streams and drawing.
    ResetDesignStream();
    DesignReadWrite().GetVersions().Init();
    ResetPathSearchState();
    ResetPathDrawState();
    ReleaseRecycledCurvePieces();
    ResetOutputState();
    ResetPrintingState();
    ResetPieceReportState();
    ResetPieceDrawingState();
    ResetGradePointNumbering();
    InitDisplayMode();
    ResetCurrentMaterial();
    ResetPickResults();
    ResetPieceSnap();
    ClearPointMarkers();
    ResetPointMarkBatch();
    SetViewLineShortcutsAllowed(true);
    ResetStatusPanes();
    ResetEditCommands();
    ResetPieceClipboard();
    ResetColourTable();
    ResetMasterPlacement();
    ResetDesignFileState();
    ResetTemplateLibraryState();
    ResetDesignRecords();
    ResetAllDataImportHooks();
    ResetCadImportState();
    SetImportEscapeKeySource({});
    ResetRuleSizeTableHooks();
    ResetCurrentRuleTable();
    ResetCurrentSizeNameLists();
    ResetSizeMatchState();
    WalkingSkipDart() = 0;
    ResetSeamCornerState();
    ResetSwapState();
    ClearContourSegment();
    ClearInternalsBuffer();
    DestroyNotchDialog();
    NotchGradePointSwitch() = true;
    ResetNotchAnglePick();
    ResetLengthTableState();
    InternalLineMode = DefaultInternalLineMode;
    InternalButtonMode = DefaultInternalButtonMode;
    InternalCircleMode = DefaultInternalCircleMode;

    // The program shell.
    ResetShellCommands();
    ResetShellServices();
    ResetMainWindowState();
    ResetPiecesBarState();
    ResetFileCommands();
    ResetDesignVersions();
    ResetPatternAppState();
    ResetAppCommands();
    ResetHelpMovies();
    ResetParamRuleHooks();
    MeasureLabelFont() = CMeasureLabelFont();
    ResetPieceTextFont();
    ResetNotchPickState();
    ResetPieceCommandState();
    ResetPieceTools();
    ResetRulerState();
    ResetViewCommands();
    ResetLabelPlacementHooks();
    DestroyDockBars();
    ResetRuleLibraryBarState();
    // The export dialog's choice of extension for AAMA and ASTM drawings.
    AamaExtensionVariant = 0;
    ResetRuleMismatchDialogPlace();
}
