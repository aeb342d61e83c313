#include "patrona/shell/CadImport.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "import/dialogs/ImportDlg.h"
#include "import/pipeline/ImportContext.h"
#include "import/pipeline/ImportEntry.h"
#include "patrona/canvas/Board.h"
#include "patrona/canvas/PieceSnap.h"
#include "patrona/designfile/ReadFixups.h"
#include "patrona/designfile/DesignFile.h"
#include "patrona/designfile/HeldDesignFile.h"
#include "patrona/designfile/UndoManager.h"
#include "patrona/dialogs/CurveBar.h"
#include "patrona/dialogs/GradeDialog.h"
#include "patrona/grading/LengthUnits.h"
#include "patrona/grading/RuleSizeTable.h"
#include "patrona/output/PieceDrawing.h"
#include "patrona/piece/DesignContext.h"
#include "patrona/piece/Element.h"
#include "patrona/piece/ModelHooks.h"
#include "patrona/piece/PieceArray.h"
#include "patrona/shell/FileCommands.h"
#include "patrona/shell/MainWindow.h"
#include "patrona/shell/PieceListBar.h"
#include "patrona/shell/PiecePlacement.h"
#include "patrona/shell/PiecesBar.h"
#include "patrona/shell/ShellCommands.h"
#include "platform/fileio.h"
#include "platform/resources.h"
#include "platform/text.h"
#include "platform/paths.h"
#include "platform/StateReset.h"

namespace {

namespace fs = std::filesystem;

CPieceArray& Pieces() { return *Design().PieceArray; }
int PieceCount() { return Pieces().GetCount(1); }

void Tell(int id, const std::string& detail)
{
    AppMessageBox(platform::ResText(id) + "\n" + detail, platform::MB_OK | platform::MB_ICONEXCLAMATION);
}

// The pieces from index `from` on (before a template piece) go again: a read that
// stopped, or one whose pieces are not wanted.
void DropPiecesFrom(int from)
{
    while (PieceCount() > from)
        delete Pieces().RemoveAt(from);
    if (Design().CurrentPieceIndex >= PieceCount())
        Design().CurrentPieceIndex = -1;
}

// Reads the converted stream after the design's pieces: the number of pieces it added,
// 0 when it could not be read (its pieces then gone again, the message shown). A stream
// that does not read back is the conversion's fault: the message names the drawing and
// what is wrong, never the design file the user did not choose.
int ReadConvertedPieces(const std::string& stream, const std::string& drawing)
{
    const int before = PieceCount();
    const int result = OpenDesignFile(stream);
    const int added = PieceCount() - before;
    if (result == DesignReadOk && added > 0)
        return added;
    DropPiecesFrom(before);
    if (result == DesignReadOk) {
        Tell(MsgEmptyOpen, fs::path(drawing).stem().string());
        return 0;
    }
    // The drawing, then where the stream breaks off: a path's own "%s" stays as it is.
    const std::string text = platform::ResText(MsgImportStreamUnreadable);
    const size_t first = std::min(text.find("%s"), text.size());
    const std::string at = std::to_string(std::max(0L, LastDesignReadErrorPosition()));
    AppMessageBox(platform::FillPlaceholder(text.substr(0, first + 2), drawing) +
                      platform::FillPlaceholder(text.substr(std::min(first + 2, text.size())), at),
                  platform::MB_OK | platform::MB_ICONEXCLAMATION);
    return 0;
}

// An exchange drawing's (or our own plain drawing's) curve vertices are the design's curves
// sampled exactly: the smoothed outline keeps to them within a hundredth of a millimetre.
constexpr double ExchangeCurveKeep = 0.001;

// A piece as an imported one should stand: clockwise, a corner first, smoothed within the
// drawing's tolerance (every point let go within keepWithin, the tolerance when 0) unless
// the units were being found.
void TidyImportedPiece(Celement& piece, double tolerance, bool smooth, double keepWithin)
{
    if (piece.IsTemplate())
        return;
    piece.EnsureClockwise(0);
    for (int i = 0; i < piece.GetPointCount(); ++i)
        if (CContourPoint* p = piece.GetPointAt(i); p && !p->IsCurvePoint()) {
            if (i > 0)
                piece.SetFirstPoint(p);
            break;
        }
    if (!smooth)
        return;
    piece.SmoothRange(tolerance, 0, 2 * tolerance, nullptr, nullptr, keepWithin);
}

// The file of a choice, with the format's extension when a name without one is not there.
std::string ReadableFile(const std::string& path, const std::string& mask)
{
    std::error_code ec;
    if (fs::is_regular_file(path, ec))
        return path;
    const fs::path p(path);
    if (!p.has_extension() && mask.size() > 1) {
        const std::string with = path + mask.substr(1);
        if (fs::is_regular_file(with, ec))
            return with;
    }
    return {};
}

}  // namespace

CCadImportState& CadImportState()
{
    static CCadImportState state;
    return state;
}

void ResetCadImportState() { CadImportState() = {}; }
VELMORA_STATE_RESET(Drawing, ResetCadImportState);

int ImportForeignFile(const std::string& path, int format, double scale, const std::string& material,
                      int quantity, int noSizes, int ignoreFlags, int first, int detectUnits,
                      double userScale)
{
    struct Running {
        Running() { CadImportState().running = true; }
        ~Running()
        {
            CadImportState().running = false;
            ImportReadMode() = 0;
        }
    } running;
    ImportContext ctx;
    ctx.separateSizes = noSizes;
    ctx.callerKind = ImportCallerPattern;
    ctx.pieceQuantity = quantity;
    ctx.callerExtension = fs::path(path).extension().string();
    ctx.callerText = material.substr(0, 15);
    ctx.unitFactor = userScale >= 0.0001 ? userScale : 1.0;
    // An AAMA or ASTM drawing tells its units in its Units text, which the run below
    // follows; a run for finding the units would read it as a plain drawing, its pieces
    // unnamed and ungraded.
    const bool aama = format == ImportFormatAama;
    const bool astm = format == ImportFormatAstm;
    ctx.runFlags = detectUnits && !aama && !astm ? 4u : 0u;
    ctx.callerFlags = uint32_t(ignoreFlags);
    ctx.isAama = format == ImportFormatAama;
    ctx.layerSection = AppTitle();
    // A units re-run or a DXF fall-back replaces the run before it: only the notices of the
    // run whose pieces are taken are shown, each once.
    ctx.keepNotices = 1;
    const std::string name = fs::path(path).stem().string();

    // The stream goes to a file of this run alone, removed with everything beside it.
    platform::PrivateTempFile stream("DSN", ".dsn");
    if (!stream.IsOpen()) {
        Tell(MsgImportNoTemporaryFile, platform::TempDirectory());
        return 0;
    }
    int converted = switch_read(scale, format, path.c_str(), stream.Path().c_str(), &ctx);
    // An AAMA file that declares other units than the scale in use is converted again.
    if (converted && aama && ctx.detectedUnits) {
        const double declared = ctx.detectedUnits == 1 ? 0.1 : ctx.detectedUnits == 2 ? 2.54 : scale;
        if (std::fabs(scale - declared) > 0.01) {
            scale = declared;
            ctx.secondRun = 1;
            converted = switch_read(scale, format, path.c_str(), stream.Path().c_str(), &ctx);
        }
    }
    if (!converted) {
        // A run the user stopped needs no word; any other failure is told.
        if (!(ctx.status & ImportCancelled))
            Tell(MsgImportConversionFailed, path + (ctx.failure.empty() ? "" : "\n" + ctx.failure));
        return 0;
    }
    // AAMA pieces not recognised as such: the drawing read as plain DXF.
    if (aama && !ctx.piecesWritten) {
        ctx.secondRun = 0;
        ctx.isAama = 0;
        ctx.runFlags = detectUnits ? 4u : 0u;
        if (switch_read(scale, ImportFormatDxf, path.c_str(), stream.Path().c_str(), &ctx) &&
            ctx.piecesWritten)
            AppMessageBox(platform::ResText(MsgImportReadAsDxf),
                          platform::MB_OK | platform::MB_ICONEXCLAMATION);
    }
    for (const std::string& notice : ctx.notices)
        AppMessageBox(notice, platform::MB_OK | platform::MB_ICONEXCLAMATION);
    if (!ctx.piecesWritten) {
        Tell(MsgEmptyOpen, name);
        return 0;
    }

    // A graded exchange piece is its sample size's block, whichever size the drawing gives
    // first: that block holds its notches and labels.
    ImportReadMode() = (aama && ctx.isAama) || astm ? 2 : 1;
    CUndoManager* undo = GetUndoManager();
    const std::string heldBefore = HeldDesignPath();
    if (first) {
        // The open design goes only for pieces that were read: a first read proves them
        // and is taken back, then the design is replaced.
        if (PieceCount() > 0) {
            const int before = PieceCount();
            const int added = ReadConvertedPieces(stream.Path(), path);
            DropPiecesFrom(before);
            if (heldBefore.empty() || !HoldDesignFile(heldBefore))
                CloseHeldDesignFile();
            if (added == 0) {
                InvalidateBoard();
                return 0;
            }
        }
        if (!OnNewDesign())
            return ImportKeptOpenDesign;
        undo = GetUndoManager();
    }
    const bool ownStep = !undo->IsStepOpen();
    if (ownStep) {
        const std::string text = platform::ResText(CadImportCommand);
        undo->BeginStep(text.substr(text.find('\n') + 1), 1);
    }
    const int before = PieceCount();
    const int added = ReadConvertedPieces(stream.Path(), path);
    CloseHeldDesignFile();
    if (added == 0) {
        if (ownStep)
            undo->CancelStep();
        InvalidateBoard();
        return 0;
    }
    const double tolerance = std::max(ctx.textTolerance, 0.01);
    const bool exchange = (aama && ctx.isAama) || astm;
    // Our own plain DXF or IGES drawing samples the design's curves as exactly as an exchange
    // drawing does: its points are held as closely.
    const double keepWithin = exchange || ctx.ownDrawing ? ExchangeCurveKeep : 0.0;
    // Each piece is placed beside those before it: their boxes are worked out once.
    const CPlacementBatch placing;
    for (int i = before; i < before + added; ++i) {
        if (Celement* piece = Pieces().GetAt(i))
            TidyImportedPiece(*piece, tolerance, !detectUnits, keepWithin);
        undo->SavePiece(i, 2);
        CallHook(ModelHooks().PlacePieceOnBoard, i);
    }
    if (first && ProgramWindows().MainWindow)
        ProgramWindows().MainWindow->UpdateMainTitle("");
    ComputeLargestPieceSize(0);
    Design().DocumentModified = 0;
    InvalidateBoard();
    if (ProgramWindows().PieceListBar)
        ProgramWindows().PieceListBar->Refresh();
    LimitIntersectionSnapping(1);
    return 1;
}

bool OnImportCadFiles()
{
    for (;;) {
        ImportRequest request;
        request.CallerKind = ImportCallerPattern;
        const int unit = LengthUnits().linear;
        request.SettingsUnits = request.FileUnits = unit == 1 || unit == 2 || unit == 3 ? unit : 4;
        request.Path = CadImportState().lastPath;
        request.Quantity = 1;
        request.Parent = ProgramWindows().MainWindow;
        if (!import_dialog(&request))
            return false;
        CadImportState().lastPath = request.Path;
        const double scale = ImportUnitScale(request.Format, request.FileUnits);
        const std::vector<std::string> files = ImportRequestFiles(request.Path);
        if (request.FileCount == 0 || files.empty())
            return false;
        CUndoManager* undo = GetUndoManager();
        bool added = false;
        bool reopen = false;
        for (const std::string& file : files) {
            const std::string readable = ReadableFile(file, request.Mask);
            if (readable.empty()) {
                if (files.size() == 1) {
                    Tell(MsgImportFileUnreadable, file);
                    reopen = true;
                }
                continue;
            }
            // The first file that gives pieces replaces the design; the others join it.
            const int done = ImportForeignFile(readable, request.Format, scale, request.Material,
                                               request.Quantity, request.NoSizes, request.IgnoreFlags,
                                               added ? 0 : 1, request.DetectUnits, request.Scale);
            if (done == ImportKeptOpenDesign)
                return added;
            if (done) {
                added = true;
                undo = GetUndoManager();
                ComputeLargestPieceSize(0);
                RefreshGradeDialogBar();
                Design().DocumentModified = 1;
            } else if (files.size() == 1) {
                reopen = true;
            }
        }
        if (added) {
            undo->EndStepIfOpen();
            FitViewToBoardPieces();
            RefreshPiecesBar();
            if (ProgramWindows().PieceListBar)
                ProgramWindows().PieceListBar->Refresh();
            // A drawing may bring its own sizes: the curve bar's rows follow them.
            if (ToolWindows().CurveBar)
                ToolWindows().CurveBar->OnRecomputeCurves();
            InvalidateBoard();
            if (ProgramWindows().MainWindow)
                ProgramWindows().MainWindow->UpdateCommandUI();
        }
        if (!reopen)
            return added;
    }
}

void RegisterCadImportCommand()
{
    RegisterShellCommand(CadImportCommand, [] { OnImportCadFiles(); });
    RuleSizeTableHooks().ImportInProgress = [] { return CadImportState().running; };
}
