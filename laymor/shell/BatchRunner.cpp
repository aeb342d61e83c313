#include "laymor/shell/BatchRunner.h"
#include "laymor/shell/CadExport.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <vector>
#include <ctime>
#include <memory>
#include <optional>

#include "laymor/canvas/BoardTransform.h"
#include "laymor/commands/MarkerCommands.h"
#include "laymor/commands/ToolModes.h"
#include "laymor/dialogs/OrderQuantities.h"
#include "laymor/dialogs/StyleSelection.h"
#include "laymor/marker/Counting.h"
#include "laymor/marker/ItemCentres.h"
#include "laymor/marker/ItemGeometry.h"
#include "laymor/marker/MarkerClearing.h"
#include "laymor/marker/MarkerHooks.h"
#include "laymor/marker/MarkerState.h"
#include "laymor/marker/PieceDeletion.h"
#include "laymor/marker/PieceRecord.h"
#include "laymor/marker/PieceTable.h"
#include "laymor/marker/Styles.h"
#include "laymor/marker/UndoSnapshots.h"
#include "laymor/markerfile/MarkerFile.h"
#include "laymor/markerfile/MarkerFileState.h"
#include "laymor/markerfile/MarkerStream.h"
#include "laymor/markerfile/StyleReader.h"
#include "laymor/nesting/EngineNesting.h"
#include "laymor/nesting/MatchNesting.h"
#include "laymor/output/MarkerPlot.h"
#include "laymor/orders/BatchFile.h"
#include "laymor/placement/PieceBuffers.h"
#include "laymor/shell/CadImport.h"
#include "laymor/shell/ClassicLayer.h"
#include "laymor/shell/LaymorApp.h"
#include "laymor/shell/LaymorView.h"
#include "laymor/shell/MainFrame.h"
#include "laymor/shell/MarkerOpening.h"
#include "laymor/shell/MarkerSettings.h"
#include "laymor/shell/NesterRun.h"
#include "laymor/shell/NestingSaves.h"
#include "laymor/shell/NestingSetup.h"
#include "laymor/shell/PieceBar.h"
#include "laymor/shell/StatusLine.h"
#include "laymor/shell/WindowLayout.h"
#include "laymor/tools/PieceMoving.h"
#include "laymor/marker/Internals.h"
#include "lumdialogs/LumUnits.h"
#include "misc/MiscDLL.h"
#include "platform/clock.h"
#include "platform/fileio.h"
#include "platform/messagebox.h"
#include "platform/paths.h"
#include "platform/printer.h"
#include "platform/profile.h"
#include "plotter/entry/PlotterCInterface.h"
#include "plotter/export/ExportEntities.h"
#include "plotter/export/ExportJob.h"
#include "plotter/export/ExportPolylines.h"
#include "plotter/job/PlotParms.h"
#include "plotter/job/PlotText.h"
#include "plotter/output/DoPrintParms.h"
#include "plotter/output/TramorQueue.h"

namespace laymor {

namespace fs = std::filesystem;

namespace {

constexpr int kCorruptedMarker = 10027;
constexpr int kInvalidCad = 10020;
constexpr int kBatchFileUnreadable = 61571;
constexpr int kBatchFileUnwritable = 61572;
constexpr int kBatchNothingPlaced = 61575;
constexpr int kBatchPagesTooSmall = 61576;
constexpr int kBatchPlotNotQueued = 61577;
constexpr int kNothingLeftToNest = 61574;
constexpr int kExportCommand = 15;
constexpr int kMaxImportQuantity = 32767;
constexpr int kPlotCommand = 5159;

// What the menu allows holds for the batch's statement too (an empty marker has nothing
// to export or plot).
bool MenuCommandAvailable(int id)
{
    MenuFacts facts = ShellMenuFacts();
    facts.batchRunning = 0;
    return MenuItemEnabled(id, facts) != 0;
}

enum BatchDialogItem : int {
    IdcBatchFile = 4347,
    IdcMessageFile = 4348,
    IdcViewMessages = 4349,
    IdcImportSetup = 4350,
    IdcDeleteMessages = 4351,
    IdcPrintMessages = 4352,
    IdcMessageList = 4353,
    IdcBrowseBatch = 4354,
    IdcBrowseMessages = 4355,
    IdcViewBatch = 4356,
};

// What printing the message list says when it fails.
enum PrintMessageId : int {
    kPrinterNotConfigured = 10140,
    kCannotStartPrintJob = 10141,
    kMessagesNotPrinted = 10145,
};

std::string Trimmed(std::string s)
{
    while (!s.empty() && s.back() == ' ')
        s.pop_back();
    std::size_t i = 0;
    while (i < s.size() && s[i] == ' ')
        ++i;
    return s.substr(i);
}

bool SameText(const std::string& a, const std::string& b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::toupper(static_cast<unsigned char>(x)) ==
                      std::toupper(static_cast<unsigned char>(y));
           });
}

platform::Window* Board() { return ClassicLayer().BoardWindow; }

void Refresh()
{
    UpdateStatusLine(nullptr);
    if (Board() != nullptr)
        InvalidateMarkerWindow(Board(), nullptr, true);
}

void Wait(bool on) { CallDisplay(DisplayHooks().ShowWaitCursor, on); }

// ---------------------------------------------------------------- settings, files, styles

void BatchSet(const std::string& text)
{
    SetRequest r;
    if (!ReadSetRequest(text, &r))
        return;
    // A setting the settings file does not take is the batch's error, said in its messages
    // (a box would wait for someone at an unattended run).
    bool saved = false;
    const std::string unsaved = platform::CatchSettingsNotSaved(
        [&] { saved = platform::WriteProfileString(platform::kVelmoraIni, r.section, r.key, r.value); });
    if (!saved) {
        WriteBatchMessage(unsaved.empty() ? platform::SettingsFilePath(platform::kVelmoraIni) : unsaved,
                          kBatchFileUnwritable, true);
        return;
    }
    WriteBatchMessage("", kBatchPerformed, false);
}

void BatchUnit(const std::string& text)
{
    int unit = 0;
    if (!ReadUnitRequest(text, &unit))
        return;
    Units().LinearUnit = unit;
    platform::WriteProfileString(platform::kVelmoraIni, "Units", "Linear", BatchUnitSettingName(unit));
    UpdateStatusLine(nullptr);
    WriteBatchMessage("", kBatchPerformed, false);
}

void BatchNew(const std::string& text)
{
    std::string unknown;
    const auto p = ReadBatchParameters(text.c_str(), {{"NA", "NAME"}}, &unknown);
    std::string path;
    if (!p.empty()) {
        path = NormalizeBatchPath(p.front().value);
        const std::string name = fs::path(path).filename().string();
        if (!name.empty() && (name.back() == '.' || fs::path(path).extension().empty())) {
            if (path.back() == '.')
                path.pop_back();
            path += ".DSP";
        }
    }
    NewMarker(1);
    SetMarkerFilePath(path);
    MarkerSettings().AutoSaveNumber = 0;
    Refresh();
    WriteBatchMessage("", kBatchPerformed, false);
}

// The line of a file a statement cannot read: why, where the path says it (missing, a
// folder, a pipe, empty), else the old access line.
void WriteUnreadableFile(const std::string& path)
{
    std::string why;
    if (std::FILE* file = OpenMarkerInputFile(path.c_str(), why))
        std::fclose(file);
    if (why.empty())
        WriteBatchMessage(path, kBatchFileAccess, true);
    else
        WriteBatchMessage(path + ": " + why, kBatchFileUnreadable, true);
}

// The line of a file a statement cannot write: why, where the path says it (its folder
// missing, a folder, read-only), else the old access line.
void WriteUnwritableFile(const std::string& path)
{
    const std::string why = platform::WriteProblem(path);
    if (why.empty())
        WriteBatchMessage(path, kBatchFileAccess, true);
    else
        WriteBatchMessage(path + ": " + why, kBatchFileUnwritable, true);
}

// The batch file and its message file are the run's own: a statement that wrote over one
// lost the batch, or everything the run had said. True (and the line written) then.
bool RefuseBatchOwnFile(const std::string& path)
{
    const BatchState& b = Batch();
    const struct {
        const std::string& path;
        const char* what;
    } own[] = {{b.BatchFilePath, "file"}, {b.BatchMessagePath, "message file"}};
    std::error_code ec;
    for (const auto& o : own)
        if (!o.path.empty() && fs::exists(path, ec) && fs::equivalent(path, o.path, ec)) {
            WriteBatchMessage(path + ": it is the batch's own " + o.what, kBatchFileUnwritable, true);
            return true;
        }
    return false;
}

void BatchOpen(const std::string& text)
{
    OpenRequest r;
    if (!ReadOpenRequest(text, &r))
        return;
    BatchState& b = Batch();
    b.BatchWorkPath = r.path;
    if (!CheckFileAccess(b.BatchWorkPath, "DSP", 0)) {
        WriteUnreadableFile(b.BatchWorkPath);
        return;
    }
    MarkerState& m = Marker();
    int ok = 0;
    if (r.mode == 0) {
        ok = OpenMarkerFile(nullptr, b.BatchWorkPath, 1);
    } else {
        Wait(true);
        ok = ReadMarkerFile(b.BatchWorkPath.c_str(), r.mode, true);
        if (ok) {
            WindowLayout().PieceBarShown = m.Pieces.count > 0 ? 1 : 0;
            RebuildPieceBar();
            LayoutMarkerWindows(ClassicLayer().ClassicMainWindow, 1);
            if (IsMarkerDefined())
                FitItemsToMarker(1, 1);
            RefreshMarkerWindows(1, 1, 1);
        }
        Wait(false);
    }
    if (!ok) {
        // What the read found stays beside the old warning; the run stops there.
        const std::string why = LastMarkerReadProblem();
        if (r.mode == 0)
            NewMarker(1);
        WriteBatchWarning(platform::ResText(kCorruptedMarker));
        UpdateStatusLine(nullptr);
        m.MarkerModified = 0;
        WriteBatchMessage(b.BatchWorkPath + ": " + why, kBatchFileUnreadable, true);
        return;
    }
    UpdateStatusLine(nullptr);
    m.MarkerModified = 0;
    WriteBatchMessage("", kBatchPerformed, false);
}

void BatchSave(const std::string& text)
{
    SaveRequest r;
    if (!ReadSaveRequest(text, &r))
        return;
    BatchState& b = Batch();
    if (r.path.empty()) {
        std::string current = ClassicLayer().CurrentMarkerPath;
        if (current.empty())
            current = NormalizeBatchPath("backup.dsp");
        b.BatchWorkPath =
            NumberedBatchName(current, &MarkerSettings().AutoSaveNumber, [](const std::string& p) {
                std::error_code ec;
                return fs::exists(p, ec);
            });
        WriteBatchMessage(b.BatchWorkPath, kBatchSavedAs, false);
    } else {
        b.BatchWorkPath = r.path;
    }
    if (!CheckFileAccess(b.BatchWorkPath, "DSP", 1)) {
        WriteUnwritableFile(b.BatchWorkPath);
        return;
    }
    if (RefuseBatchOwnFile(b.BatchWorkPath))
        return;
    const int keptLog = b.BatchLog;
    if (r.log >= 0)
        b.BatchLog = r.log;
    // A save that fails keeps the marker's name and stops the run.
    if (!SaveMarkerFile(b.BatchWorkPath.c_str())) {
        b.BatchLog = keptLog;
        WriteBatchMessage(b.BatchWorkPath + ": " + LastMarkerWriteProblem(), kBatchFileUnwritable, true);
        return;
    }
    // The log line is part of the statement's work: a log that cannot be written is told
    // here, not in a box, and the statement is not performed.
    std::string logProblem;
    const bool logged = !b.BatchLog || WriteJobLogLine(b.BatchWorkPath, &logProblem);
    RunPostSaveProgram(b.BatchWorkPath);
    b.BatchLog = keptLog;
    SetMarkerFilePath(b.BatchWorkPath);
    // Saved as Save As saves it: no longer a changed marker to ask about.
    Marker().MarkerModified = 0;
    if (!logged)
        WriteBatchMessage(logProblem, kBatchFileUnwritable, true);
    else
        WriteBatchMessage("", kBatchPerformed, false);
}

void BatchDesign(const std::string& text)
{
    DesignRequest r;
    if (!ReadDesignRequest(text, &r))
        return;
    // A size's bundles below 0 took every piece of the size out, the size asked for.
    for (const auto& [name, quantity] : r.sizes)
        if (quantity < 0) {
            WriteBatchMessage("QUANTITY=" + std::to_string(quantity) + ": the bundles of size " + name +
                                  " are 0 or more",
                              kBatchWrongDesign, true);
            return;
        }
    BatchState& b = Batch();
    MarkerState& m = Marker();
    b.BatchWorkPath = r.path;
    // A full style table reads nothing.
    if (m.Styles.count >= kMaxStyles - 1) {
        WriteBatchMessage(b.BatchWorkPath + ": the marker holds " + std::to_string(m.Styles.count) +
                              " styles, the most it can",
                          kBatchFileUnreadable, true);
        return;
    }
    const int row = m.Styles.count;
    const int piecesBefore = m.Pieces.count;
    if (!CheckFileAccess(b.BatchWorkPath, "DSN", 0)) {
        WriteUnreadableFile(b.BatchWorkPath);
        return;
    }
    if (!ReadStyleFile(b.BatchWorkPath.c_str(), r.seam, 1)) {
        WriteBatchMessage(b.BatchWorkPath + ": " + LastStyleReadProblem(), kBatchFileUnreadable, true);
        return;
    }
    StyleEntry& style = m.Styles.styles[static_cast<std::size_t>(row)];
    SetField(style.path, b.BatchWorkPath.c_str());
    if (r.order != 0)
        style.orderNumber = r.order;
    if (!r.material.empty())
        SetField(style.materialName, r.material.c_str());
    if (!r.sizes.empty()) {
        for (int z = 0; z < style.sizeCount && z < kMaxSizesPerStyle; ++z)
            style.sizes[z].bundles = style.sizes[z].rotatedBundles = 0;
        for (const auto& [name, quantity] : r.sizes) {
            bool found = false;
            for (int z = 0; z < style.sizeCount && z < kMaxSizesPerStyle; ++z)
                if (SameText(Trimmed(style.sizes[z].name), name)) {
                    style.sizes[z].bundles = quantity;
                    found = true;
                }
            // A size the design does not have would otherwise leave its pieces out unsaid.
            if (!found) {
                std::string known;
                for (int z = 0; z < style.sizeCount && z < kMaxSizesPerStyle; ++z)
                    known += (z == 0 ? "" : ", ") + Trimmed(style.sizes[z].name);
                WriteBatchWarning(b.BatchWorkPath + ": the design has no size " + name +
                                  " (its sizes: " + known + ")");
            }
        }
    }
    // Pieces of sizes without bundles, or of another material, go.
    for (int i = m.Pieces.count - 1; i >= piecesBefore; --i) {
        PieceRecord* piece = PieceAt(i);
        if (piece == nullptr || piece->styleIndex != row)
            continue;
        const int z = piece->sizeIndex;
        const int bundles = z >= 0 && z < kMaxSizesPerStyle ? style.sizes[z].bundles : 0;
        const bool sizeGone = !r.sizes.empty() && bundles < 1;
        const bool otherMaterial = !r.material.empty() && !PieceMatchesMaterial(piece, r.material.c_str());
        if (sizeGone || otherMaterial)
            DeletePieceRecord(i, 0, 0, 0);
        else if (!r.sizes.empty())
            piece->quantity = QuantityForBundles(piece->quantityPerGarment, bundles);
    }
    ++m.Styles.count;
    RecomputeMaxPieceExtents();
    RebuildPieceBar();
    RefreshMarkerWindows(-1, 1, 1);
    UpdateStatusLine(nullptr);
    // Like every other statement done, so that the message file tells what was read.
    WriteBatchMessage("", kBatchPerformed, false);
}

void BatchImport(const std::string& text)
{
    BatchState& b = Batch();
    BatchImportRequest r;
    if (!ReadImportRequest(text, b, &r))
        return;
    // No piece takes a buffer wider than a marker can be long, as GLOBAL refuses it: the
    // buffering refused it piece by piece and the import was said performed unbuffered.
    if (r.gbufApplied && !(std::fabs(r.gbuf * GetLinearUnitFactor()) <= kMaxMarkerExtent)) {
        char value[64];
        std::snprintf(value, sizeof value, "GBUF=%g", r.gbuf);
        WriteBatchMessage(value, kBatchWrongImport, true);
        return;
    }
    // File > Import refuses a negative quantity; past 32767 the pieces' design records
    // cannot hold it and it wrapped round.
    if (r.quantity < 0 || r.quantity > kMaxImportQuantity) {
        WriteBatchMessage("QUANTITY=" + std::to_string(r.quantity) + ": a quantity runs from 0 to " +
                              std::to_string(kMaxImportQuantity),
                          kBatchWrongImport, true);
        return;
    }
    b.BatchWorkPath = r.path;
    if (!CheckFileAccess(b.BatchWorkPath, r.extension.c_str(), 0)) {
        WriteUnreadableFile(b.BatchWorkPath);
        return;
    }
    b.BatchImportFormat = r.format;
    b.BatchImportMaterial = r.material;
    b.BatchImportSizes = r.sizes;
    b.BatchImportWriteDesign = r.writeDesign;
    std::string extension = fs::path(b.BatchWorkPath).extension().string();
    if (!extension.empty() && extension[0] == '.')
        extension.erase(0, 1);
    b.BatchImportExtension = extension.substr(0, 3);
    int unit = r.unit > 0 ? r.unit : Units().LinearUnit;
    const bool metric = unit == 1 || unit == 2 || unit == 6;
    if (r.format == 6)
        unit = 2;
    else if (r.format == 4)
        unit = metric ? 2 : 3;
    const double factor = UnitLengthCm(unit);
    Wait(true);
    MarkerState& m = Marker();
    const int piecesBefore = m.Pieces.count;
    const int itemsBefore = m.Items.count;
    std::string failure;
    const int done = ImportCadFile(b.BatchWorkPath, r.format, factor, Board(), r.writeDesign, r.material,
                                   r.quantity, r.sizes, 0, 0, r.scale, &failure);
    // A drawing that brought in no piece and placed none (no closed outline in it) is no
    // import performed.
    if (done && m.Pieces.count == piecesBefore && m.Items.count == itemsBefore) {
        WriteBatchMessage(b.BatchWorkPath + ": no piece came in from it", kBatchFileUnreadable, true);
        Wait(false);
        Refresh();
        return;
    }
    if (done) {
        if (r.clear) {
            RemoveItemsFrom(itemsBefore);
            CountAllPlacedInstances(0);
            Refresh();
        }
        if (r.gbufApplied) {
            std::vector<InterfacePoint> centres = SaveItemCenters();
            for (int i = piecesBefore; i < m.Pieces.count; ++i)
                if (PieceRecord* piece = PieceAt(i))
                    if (BufferPiece(piece, r.gbuf * GetLinearUnitFactor(), 200, -1, -1, 0))
                        KeepItemCenters(i, &centres, 0, 0);
            RecomputeMaxPieceExtents();
        }
        if (r.gmir >= 0 || r.gdir > 0) {
            const int wasLocked = LockAllPieces();
            for (int i = piecesBefore; i < m.Pieces.count; ++i)
                if (PieceRecord* piece = PieceAt(i)) {
                    if (r.gmir >= 0)
                        piece->flipAllowance = r.gmir;
                    if (r.gdir > 0)
                        piece->rotationAllowance = r.gdir;
                }
            if (!wasLocked)
                UnlockAllPieces();
        }
        UpdateStatusLine(nullptr);
        // Said once the file came in: an import that fails is no operation performed.
        WriteBatchMessage("", kBatchPerformed, false);
    } else {
        WriteBatchWarning(platform::ResText(kInvalidCad) + (failure.empty() ? "" : ": " + failure));
        // A drawing that cannot be read ends the run, with its reason.
        const std::string why = !failure.empty() ? failure : CadImport().lastProblem;
        WriteBatchMessage(b.BatchWorkPath + ": " + (why.empty() ? "the drawing could not be converted" : why),
                          kBatchFileUnreadable, true);
    }
    Wait(false);
    Refresh();
}

// ---------------------------------------------------------------- export and plot

void BatchExport(const std::string& text)
{
    ExportRequest r;
    if (!ReadExportRequest(text, GetLinearUnitFactor(), &r))
        return;
    // A scale File > Export refuses: below a thousandth every piece comes out as a point.
    for (const auto& [name, scale] : {std::pair{"XSC", r.xScale}, {"YSC", r.yScale}})
        if (!(std::fabs(scale) >= 0.001)) {
            char value[160];
            std::snprintf(value, sizeof value,
                          "%s=%g: a scale below 0.001 in size draws every piece as a point", name, scale);
            WriteBatchMessage(value, kBatchWrongExport, true);
            return;
        }
    BatchState& b = Batch();
    b.BatchOutputPath = r.path;
    std::string path = r.path;
    if (!CheckFileAccess(path, r.extension.c_str(), 1)) {
        WriteUnwritableFile(path);
        return;
    }
    if (RefuseBatchOwnFile(path))
        return;
    if (!MenuCommandAvailable(kExportCommand)) {
        WriteBatchMessage(path, kBatchNothingPlaced, true);
        return;
    }
    b.BatchOutputPath = path;
    // Every format is written as File > Export writes it.
    CadExportRequest cad;
    cad.path = path;
    cad.format = r.format;
    cad.scaleX = r.xScale;
    cad.scaleY = r.yScale;
    cad.noSplines = r.noSpline ? 1 : 0;
    cad.arcsAsSegments = r.noArc ? 1 : 0;
    cad.arcSections = r.arcNumber;
    cad.arcBulge = r.arcBulge;
    cad.splineStep = r.splineStep;
    if (!WriteMarkerCadFile(cad)) {
        WriteBatchMessage(path, kBatchFileAccess, true);
        return;
    }
    WriteBatchMessage("", kBatchPerformed, false);
}

void BatchPlotter(const std::string& text)
{
    PlotRequest r;
    const MarkerState& m = Marker();
    ReadPlotSettings(&r, MarkerFile().MarkerDescription, m.MarkerLength, m.MarkerWidth);
    if (!ReadPlotterRequest(text, GetLinearUnitFactor(), &r))
        return;
    // A scale File > Plot refuses: the plot job would take 1 in its place.
    for (const auto& [name, scale] : {std::pair{"XSC", r.xScale}, {"YSC", r.yScale}})
        if (!(scale > 0.0)) {
            char value[120];
            std::snprintf(value, sizeof value, "%s=%g: a scale must be above 0", name, scale);
            WriteBatchMessage(value, kBatchWrongPlotter, true);
            return;
        }
    std::string path = r.path;
    if (!CheckFileAccess(path, r.extension.c_str(), 1)) {
        WriteUnwritableFile(path);
        return;
    }
    if (RefuseBatchOwnFile(path))
        return;
    if (!MenuCommandAvailable(kPlotCommand)) {
        WriteBatchMessage(path, kBatchNothingPlaced, true);
        return;
    }
    Batch().BatchOutputPath = path;
    r.path = path;
    // A font the plot cannot take leaves its texts in the device's own letters, as File >
    // Plot plots them: the message file says why.
    if (!r.fontFile.empty()) {
        PlotParms probe;
        LoadPlotFont(&probe, r.fontFile);
        if (!probe.fontError.empty())
            WriteBatchWarning("Plot font " + r.fontFile + ": " + probe.fontError +
                              ": the texts are plotted without it");
        FreePlotFont(&probe);
    }
    std::string notQueued;
    const int plotted = PlotMarkerFile(r, &notQueued);
    if (plotted == kPlotTooManyPages) {
        WriteBatchMessage(path, kBatchPagesTooSmall, true);
        return;
    }
    if (plotted == kPlotNotQueued) {
        WriteBatchMessage(path + ": " + notQueued, kBatchPlotNotQueued, true);
        return;
    }
    if (!plotted) {
        // A plot that failed on the way left the file that was there; the line says why.
        const int error = LastPlotWriteError();
        const std::string why = error != 0 ? platform::WriteErrorText(error) : platform::WriteProblem(path);
        if (why.empty())
            WriteBatchMessage(path, kBatchFileAccess, true);
        else
            WriteBatchMessage(path + ": " + why, kBatchFileUnwritable, true);
        return;
    }
    WriteBatchMessage("", kBatchPerformed, false);
}

// ---------------------------------------------------------------- marker, pieces, nesting

void BatchMarker(const std::string& text)
{
    MarkerState& m = Marker();
    const double f = GetLinearUnitFactor();
    const NestingWindowValues& w = m.NestingWindow;
    MarkerRequest r;
    r.length = m.MarkerLength / f;
    r.height = m.MarkerWidth / f;
    r.xOrigin = w.x0 / f;
    r.xEnd = (m.MarkerLength - w.x1) / f;
    r.yOrigin = w.y0 / f;
    r.yEnd = (m.MarkerWidth - w.y1) / f;
    r.plies = m.FabricLayers;
    r.fullView = MarkerFile().MarkerFullLength;
    r.material = MarkerFile().MarkerMaterialName;
    if (!ReadMarkerRequest(text, &r))
        return;
    // The margins must leave a working area on the sheet: a negative one puts the nesting
    // window outside the sheet, two that meet or cross turn it inside out.
    const struct {
        const char* names;
        double start, end, side;
    } margins[] = {{"XORIGIN=%g XEND=%g", r.xOrigin, r.xEnd, r.length},
                   {"YORIGIN=%g YEND=%g", r.yOrigin, r.yEnd, r.height}};
    for (const auto& g : margins)
        if (!(g.start >= 0.0 && g.end >= 0.0) || (g.side > 0.0 && !(g.start + g.end < g.side))) {
            char named[160];
            std::snprintf(named, sizeof named, g.names, g.start, g.end);
            WriteBatchMessage(named, kBatchWrongMarker, true);
            return;
        }
    m.MarkerLength = r.length * f;
    m.MarkerWidth = r.height * f;
    m.NestingWindow.x0 = r.xOrigin * f;
    m.NestingWindow.x1 = m.MarkerLength - r.xEnd * f;
    m.NestingWindow.y0 = r.yOrigin * f;
    m.NestingWindow.y1 = m.MarkerWidth - r.yEnd * f;
    m.FabricLayers = r.plies;
    SetField(MarkerFile().MarkerMaterialName, r.material.c_str());
    NormalizeItemLayers(0);
    ValidateMarkerSettings(0);
    if (r.fullView >= 0 && (MarkerFile().MarkerFullLength != 0) != (r.fullView != 0))
        SwitchViewPart(57);
    FitItemsToMarker(0, 1);
    char sheet[200];
    std::snprintf(sheet, sizeof sheet, "%.4f %.4f %.4f %.4f %.4f %.4f", m.MarkerLength, m.MarkerWidth,
                  m.NestingWindow.x0, m.MarkerLength - m.NestingWindow.x1, m.NestingWindow.y0,
                  m.MarkerWidth - m.NestingWindow.y1);
    platform::WriteProfileString(platform::kVelmoraIni, ClassicLayer().AppName, "LastSheet", sheet);
    Refresh();
    WriteBatchMessage("", kBatchPerformed, false);
}

void BatchClear(const std::string&)
{
    PushUndoSnapshot(1);
    ClearMarker(0);
    Refresh();
    WriteBatchMessage("", kBatchPerformed, false);
}

std::int32_t SetOperationModeDigit(std::int32_t code, int mode)
{
    return MakeInternalModeCode(GetStripeAdjustNumber(code), GetStripeAdjustMethod(code), mode,
                                GetStopMode(code), GetCutTime(code));
}

// A file chosen in the file dialog, starting from a name.
bool SelectFile(platform::Window* owner, bool open, const char* filter, const char* extension,
                const std::string& start, std::string* chosen)
{
    platform::FileDialog dialog(open, extension, start.c_str(),
                                open ? platform::OFN_FILEMUSTEXIST | platform::OFN_HIDEREADONLY
                                     : platform::OFN_HIDEREADONLY,
                                filter, owner);
    if (dialog.DoModal() != platform::IDOK)
        return false;
    *chosen = dialog.GetPathName();
    return !chosen->empty();
}

// A tool given by number or by layer name (a new name is added to [Layers]).
int ToolOf(const std::string& value)
{
    if (value.empty())
        return 0;
    char buffer[64] = {};
    std::snprintf(buffer, sizeof buffer, "%s", value.c_str());
    return check_text_layer(buffer);
}

void SetInternalTools(InternalBlock* block, int count, int tool, const GlobalRequest& r, int depth)
{
    if (block == nullptr || depth > 16)
        return;
    for (int k = 0; k < count && k < static_cast<int>(block->size()); ++k) {
        InternalObject& o = (*block)[static_cast<std::size_t>(k)];
        const bool notch = o.kind >= 10 && o.kind <= 16;
        if (notch && r.notchKind >= 0)
            o.kind = r.notchKind;
        if (notch && r.notchMode >= 0)
            o.modeCode = SetOperationModeDigit(o.modeCode, r.notchMode);
        if (o.kind == 1 && r.pointMode >= 0)
            o.modeCode = SetOperationModeDigit(o.modeCode, r.pointMode);
        if (tool > 0) {
            o.toolLayer = tool;
            if (o.kind == 9 && o.contour != nullptr) {
                o.contour->toolLayer = tool;
                SetInternalTools(o.contour->internals, o.contour->internalCount, tool, r, depth + 1);
            }
        }
    }
}

void BatchGlobal(const std::string& text)
{
    GlobalRequest r;
    if (!ReadGlobalRequest(text, &r))
        return;
    // No piece takes a buffer wider than a marker can be long: refused before anything changes.
    if (r.gbufGiven && !(std::fabs(r.gbuf * GetLinearUnitFactor()) <= kMaxMarkerExtent)) {
        char value[64];
        std::snprintf(value, sizeof value, "GBUF=%g", r.gbuf);
        WriteBatchMessage(value, kBatchWrongGlobal, true);
        return;
    }
    MarkerState& m = Marker();
    Wait(true);
    UnlockAllPieces();
    const auto plain = [](const PieceRecord* p) {
        return p != nullptr && !p->isBlock && p->componentCount == 0;
    };
    // Buffers only the pieces of the style given (STYLE names the pieces every value is for).
    const auto ofStyle = [&](const PieceRecord* p) {
        if (!r.styleGiven)
            return true;
        const StyleEntry* s = p->styleIndex >= 0 && p->styleIndex < m.Styles.count
                                  ? &m.Styles.styles[static_cast<std::size_t>(p->styleIndex)]
                                  : nullptr;
        return s != nullptr && SameText(Trimmed(s->name), r.style);
    };
    // A style no piece is of (misspelt) would change nothing with the statement said done.
    bool anyOfStyle = !r.styleGiven;
    for (int i = 0; i < m.Pieces.count && !anyOfStyle; ++i)
        anyOfStyle = plain(PieceAt(i)) && ofStyle(PieceAt(i));
    if (!anyOfStyle) {
        std::string known;
        for (int i = 0; i < m.Styles.count; ++i)
            known += (i == 0 ? "" : ", ") + Trimmed(m.Styles.styles[static_cast<std::size_t>(i)].name);
        WriteBatchMessage("STYLE=" + r.style + ": no piece is of this style (the marker's styles: " + known +
                              ")",
                          kBatchWrongGlobal, true);
        Wait(false);
        return;
    }
    if (r.gbufGiven) {
        // The placed copies stay on their centres and on the sheet, as Global Info keeps them:
        // left where the unbuffered copy lay, a copy at an edge stuck out by the buffer and
        // the marker's opening took it off.
        const std::vector<InterfacePoint> centres = SaveItemCenters();
        const std::vector<std::vector<int>> items = ItemsByPiece();
        int asked = 0, refused = 0;
        for (int i = 0; i < m.Pieces.count; ++i)
            if (PieceRecord* p = PieceAt(i); plain(p) && ofStyle(p)) {
                ++asked;
                if (BufferPiece(p, r.gbuf * GetLinearUnitFactor(), 200, -1, -1, 0))
                    KeepItemCenters(items[static_cast<std::size_t>(i)], &centres, 0, 0);
                else
                    ++refused;
            }
        NoteBoardChanged();
        // A buffer a piece cannot take (one that shrinks it to nothing) leaves it as it was,
        // as Global Info says "Cannot perform buffering": the statement is not done.
        if (refused > 0) {
            char value[160];
            std::snprintf(value, sizeof value, "GBUF=%g: %d of the %d pieces cannot take this buffer", r.gbuf,
                          refused, asked);
            RecomputeMaxPieceExtents();
            UnlockAllPieces();
            Wait(false);
            Refresh();
            WriteBatchMessage(value, kBatchWrongGlobal, true);
            return;
        }
    }
    LockAllPieces();
    const int tool = ToolOf(r.tool), holeTool = ToolOf(r.holeTool), internalTool = ToolOf(r.internalTool);
    for (int i = 0; i < m.Pieces.count; ++i) {
        PieceRecord* p = PieceAt(i);
        if (!plain(p) || !ofStyle(p))
            continue;
        if (r.codeGiven)
            SetField(p->code, r.code.c_str());
        if (r.materialGiven)
            SetField(p->material, r.material.c_str());
        if (r.quantity > 0)
            p->quantity = r.quantity;
        if (r.mirror >= 0)
            p->flipAllowance = r.mirror;
        if (r.orientation >= 0)
            p->rotationAllowance = r.orientation;
        if (r.side >= 0)
            p->flags = (p->flags & ~0xF) | r.side;
        if (tool > 0 && p->toolLayer != tool) {
            p->toolLayer = tool;
            if (p->netOutline != nullptr)
                p->netOutline->toolLayer = tool;
        }
        if (holeTool > 0 && p->holes != nullptr)
            for (PieceRecord* hole : *p->holes)
                if (hole != nullptr)
                    hole->toolLayer = holeTool;
        if (internalTool > 0 || r.notchKind >= 0 || r.notchMode >= 0 || r.pointMode >= 0)
            SetInternalTools(p->internals, p->internalCount, internalTool, r, 0);
    }
    CountAllPlacedInstances(1);
    RecomputeMaxPieceExtents();
    UnlockAllPieces();
    WriteBatchMessage("", kBatchPerformed, false);
    Wait(false);
    Refresh();
}

void BatchNest(const std::string& text)
{
    NestRequest r;
    if (!ReadNestRequest(text, &r))
        return;
    MarkerFileValues& f = MarkerFile();
    MarkerState& m = Marker();
    BatchState& b = Batch();
    int& algorithm = f.NestingMethod;
    if (r.algorithm != NestAlgorithm::None) {
        switch (r.algorithm) {
        case NestAlgorithm::Quick: algorithm = 1; break;
        case NestAlgorithm::Quality: algorithm = 0; break;
        case NestAlgorithm::Nester: algorithm = 3; break;
        case NestAlgorithm::Textile: algorithm = 2; break;
        case NestAlgorithm::Match: algorithm = 1; break;
        case NestAlgorithm::Compact:
            if (r.time < 0)
                algorithm = 1;
            break;
        case NestAlgorithm::None: break;
        }
        // The outside nester runs for this statement only; the marker keeps the engine.
        if (algorithm == 3 || algorithm == 4)
            algorithm = 1;
    }
    f.NestByBundles = 0;
    f.UnifyOrientationInBundles = r.bundles ? 1 : 0;
    f.UnlimitedLength = r.unlimited ? 1 : 0;
    MarkerCommands().NestingElapsed = 0;
    MarkerCommands().NestingStartTick = platform::MillisecondsOfDay();
    // Without an algorithm the marker's own decides: the textile nesting, the outside
    // nester, or the automatic nesting.
    NestAlgorithm run = r.algorithm;
    if (run == NestAlgorithm::None)
        run = algorithm == 2   ? NestAlgorithm::Textile
              : algorithm == 3 ? NestAlgorithm::Nester
                               : NestAlgorithm::Quick;
    // The outside nester's statement says how it ended once it has.
    if (run != NestAlgorithm::Nester)
        WriteBatchMessage("", kBatchPerformed, false);
    // A nesting with no piece to place says so, as the outside nester's does: an order that
    // wants none (a design read without its sizes' bundles) nested nothing unsaid.
    if (run != NestAlgorithm::Nester && run != NestAlgorithm::Compact) {
        CountAllPlacedInstances(0);
        int wanted = 0, over = 0, placed = 0;
        GetMarkerCompletion(&wanted, &over, &placed);
        if (wanted <= 0)
            WriteBatchWarning("The order wants no piece of the marker: nothing is nested.");
        else if (run != NestAlgorithm::Match && wanted - (placed - over) <= 0)
            WriteBatchWarning(platform::ResText(kNothingLeftToNest));
    }
    switch (run) {
    case NestAlgorithm::Textile: {
        // The engine's passes by the time code, to their end inside the statement. Without a
        // time the Vorel dialog's limit holds: a run of no time would never end.
        const int vorel = EngineNesting().VorelTime;
        SetNestingWorldStale(1);
        RunNestingPasses(0, r.time != 0 ? r.time : vorel != 0 ? vorel : 5, 100.0);
        // The pieces' placed counts feed the reports written after the batch.
        CountAllPlacedInstances(0);
        Refresh();
        ReportPiecesLeftOff();
        return;
    }
    case NestAlgorithm::Nester: {
        const int result = RunOutsideNester(0, 90, r.time);
        if (result == 0)
            WriteBatchMessage("", kBatchPerformed, false);
        else if (result != kNothingLeftForNester)
            WriteBatchMessage("", kBatchStatementAfterError, true);
        CountAllPlacedInstances(0);
        Refresh();
        return;
    }
    case NestAlgorithm::Match: {
        Wait(true);
        ClearMarker(0);
        m.StripeAdjust = 1;
        RefreshMenuChecks();
        m.NestingBusyState = 5;
        // Without a time the matching dialog's minutes hold; a batch asks no one.
        const double minutes = r.time != 0 ? r.time : PavroDialog().minutes;
        const long budget = std::clamp(std::lround(minutes * 100.0), -1000000L, 1000000L);
        RunMatchNesting(false, budget != 0 ? static_cast<int>(budget) : 100, 0, true);
        CountAllPlacedInstances(0);
        StatusLine().StatusProgress = -1;
        m.NestingBusyState = 0;
        Wait(false);
        Refresh();
        ReportPiecesLeftOff();
        return;
    }
    case NestAlgorithm::Compact:
        b.BatchContinueMode = MarkerCommands().SqueezeDialogSwitch ? 0 : b.BatchContinueMode;
        break;
    default:
        if (algorithm == 3 || algorithm == 4)
            algorithm = 1;
        m.StripeAdjust = 0;
        RefreshMenuChecks();
        // A time given bounds the run (seconds); without one the nesting's own limit holds.
        if (r.time > 0)
            EngineNesting().VorelTime = -std::min(r.time, 1000000);
        break;
    }
    // Compaction and the automatic nesting run on after the statement; the batch waits.
    b.BatchRunning = 0;
    b.BatchWaitingForNesting = 1;
    b.BatchCommandPending = 1;
    DispatchMarkerCommand(Board(), run == NestAlgorithm::Compact ? 5213 : 62, 0, -1);
    b.BatchCommandPending = 0;
}

void BatchDisplay(const std::string& text)
{
    const DisplayRequest r = ReadDisplayRequest(text);
    MarkerState& m = Marker();
    std::uint32_t word = static_cast<std::uint32_t>(m.MarkerDisplayFlags);
    word = (word & ~r.clear) | r.set;
    m.MarkerDisplayFlags = static_cast<std::int32_t>(word);
}

void Execute(BatchCommand command, const std::string& parameters)
{
    switch (command) {
    case BatchCommand::Pause: break;
    case BatchCommand::Set: BatchSet(parameters); break;
    case BatchCommand::Unit: BatchUnit(parameters); break;
    case BatchCommand::New: BatchNew(parameters); break;
    case BatchCommand::Open: BatchOpen(parameters); break;
    case BatchCommand::Save: BatchSave(parameters); break;
    case BatchCommand::Design: BatchDesign(parameters); break;
    case BatchCommand::Import: BatchImport(parameters); break;
    case BatchCommand::Export: BatchExport(parameters); break;
    case BatchCommand::Plotter: BatchPlotter(parameters); break;
    case BatchCommand::Marker: BatchMarker(parameters); break;
    case BatchCommand::Clear: BatchClear(parameters); break;
    case BatchCommand::Global: BatchGlobal(parameters); break;
    case BatchCommand::Nest: BatchNest(parameters); break;
    case BatchCommand::Display: BatchDisplay(parameters); break;
    }
}

// The list of the BATCHCHECK dialog on the default printer: the file's path centred in 59
// columns with today's date beside it between double lines, then one printed line per list
// line, the frame closed on every page.
// What went wrong is said: no printer, a document that could not start, or one the printer
// did not take.
void PrintBatchMessages(const std::string& path, const std::vector<std::string>& lines)
{
    const auto warn = [](int id) {
        platform::ShowMessage(platform::ResText(id), ClassicLayer().AppName,
                              platform::MB_OK | platform::MB_ICONWARNING);
    };
    const std::optional<platform::PrinterDevice> printer = platform::DefaultPrinter();
    if (!printer)
        return warn(kPrinterNotConfigured);
    std::unique_ptr<platform::PrintDocument> doc = platform::StartPrintDocument(*printer, path);
    if (!doc || !doc->StartPage())
        return warn(kCannotStartPrintJob);
    platform::DC& dc = doc->Dc();
    const platform::TextMetrics tm = dc.GetTextMetrics();
    const int lineHeight = std::max(1, tm.height + tm.externalLeading);
    const int charWidth = std::max(1, tm.aveCharWidth);
    const int pageHeight = printer->HeightPixels();
    const int right = printer->WidthPixels() - 5;
    const int perPage = std::max(4, pageHeight / lineHeight - 2);
    const auto rule = [&](int y) {
        dc.MoveTo({2, y});
        dc.LineTo({right, y});
        dc.MoveTo({2, y + 3});
        dc.LineTo({right, y + 3});
    };
    int line = 1, top = lineHeight / 2;
    const auto frame = [&](int bottom) {
        dc.MoveTo({2, top});
        dc.LineTo({2, bottom});
        dc.MoveTo({right, top});
        dc.LineTo({right, bottom});
    };
    const std::string title = path.substr(0, 100);
    const int column = title.size() <= 58 ? static_cast<int>(59 - title.size()) / 2 : 0;
    rule(top);
    dc.TextOut({column * charWidth + 5, top + lineHeight / 2}, title);
    const std::time_t now = std::time(nullptr);
    char date[16] = {};
    std::strftime(date, sizeof date, "%d.%m.%y", std::localtime(&now));
    dc.TextOut({60 * charWidth + 5, top + lineHeight / 2}, date);
    rule(top + 2 * lineHeight);
    line = 3;
    for (const std::string& text : lines) {
        if (perPage - line < 3) {
            frame(line * lineHeight);
            doc->EndPage();
            if (!doc->StartPage())
                return warn(kMessagesNotPrinted);
            line = 1;
            top = lineHeight / 2;
        }
        dc.TextOut({5, line * lineHeight}, text);
        ++line;
    }
    rule(line * lineHeight);
    frame(line * lineHeight + 3);
    if (!doc->EndPage() || !doc->EndDoc())
        warn(kMessagesNotPrinted);
}

bool Readable(std::string path, const char* extension) { return CheckFileAccess(path, extension, 0) != 0; }

}  // namespace

void RunBatchFile()
{
    RunBatchStream(
        Execute,
        [] {
            if (CLaymorView* view = MainFrame() != nullptr ? MainFrame()->View() : nullptr)
                view->PumpMessages();
            else
                platform::PumpMessages();
        },
        [](const std::string& text) {
            platform::ShowMessage(text, ClassicLayer().AppName, platform::MB_OK | platform::MB_ICONWARNING);
        });
    // A last NEST whose nesting did not start (nothing to nest) ends the run now.
    if (Marker().NestingBusyState == 0)
        EndBatchAfterItsNesting();
    UpdateStatusLine(nullptr);
}

void StartBatchFile(const std::string& path)
{
    BatchState& b = Batch();
    b.BatchFilePath = path;
    // Without a message file chosen yet the run reports into "Batch.msg" beside the batch.
    if (b.BatchMessagePath.empty())
        b.BatchMessagePath = (fs::path(path).parent_path() / "Batch.msg").string();
    if (!b.BatchMessagePath.empty()) {
        std::string messages = b.BatchMessagePath;
        if (!CheckFileAccess(messages, "msg", 1))
            b.BatchMessagePath.clear();
    }
    b.BatchRunning = 1;
    UpdateStatusLine(nullptr);
    RunBatchFile();
}

namespace {

// "BATCH": the batch file and its message file; OK (or a continued batch at once) takes
// them when the batch can be read.
class CBatchDlg : public platform::Dialog {
public:
    explicit CBatchDlg(platform::Window* owner) : platform::Dialog(std::string("BATCH"), owner) {}
    // The batch was taken: it is to run.
    bool Taken() const { return m_run; }
    bool OnInitDialog() override
    {
        BatchState& s = Batch();
        SetDlgItemText(IdcBatchFile, s.BatchFilePath);
        const bool readable = Readable(s.BatchFilePath, "btf");
        GetDlgItem(platform::IDOK)->EnableWindow(readable);
        GetDlgItem(IdcViewBatch)->EnableWindow(readable);
        const std::string messages =
            s.BatchMessagePath.empty() ? std::string("Batch.msg") : s.BatchMessagePath;
        SetDlgItemText(IdcMessageFile, messages);
        GetDlgItem(IdcViewMessages)->EnableWindow(Readable(messages, "msg"));
        if (s.BatchContinueMode)
            Accept();
        return true;
    }
    bool OnCommand(int id, int code) override
    {
        BatchState& s = Batch();
        switch (id) {
        case IdcBatchFile: {
            const bool readable = Readable(GetDlgItemText(IdcBatchFile), "btf");
            GetDlgItem(platform::IDOK)->EnableWindow(readable);
            GetDlgItem(IdcViewBatch)->EnableWindow(readable);
            return true;
        }
        case IdcMessageFile:
            GetDlgItem(IdcViewMessages)->EnableWindow(Readable(GetDlgItemText(IdcMessageFile), "msg"));
            return true;
        case IdcBrowseBatch: {
            std::string chosen;
            if (SelectFile(this, true, "Batch files (*.btf)|*.btf||", "btf", GetDlgItemText(IdcBatchFile),
                           &chosen)) {
                s.BatchFilePath = chosen;
                SetDlgItemText(IdcBatchFile, chosen);
                GetDlgItem(platform::IDOK)->EnableWindow(true);
                GetDlgItem(IdcViewBatch)->EnableWindow(true);
            }
            return true;
        }
        case IdcBrowseMessages: {
            std::string chosen;
            if (SelectFile(this, false, "Message files (*.msg)|*.msg||", "msg",
                           GetDlgItemText(IdcMessageFile), &chosen)) {
                s.BatchMessagePath = chosen;
                SetDlgItemText(IdcMessageFile, chosen);
                GetDlgItem(IdcViewMessages)->EnableWindow(true);
            }
            return true;
        }
        case IdcViewMessages: {
            std::string messages = GetDlgItemText(IdcMessageFile);
            s.BatchMessagePath = messages;
            if (CheckFileAccess(messages, "msg", 0))
                BatchCheckDialog(this, messages, false);
            GetDlgItem(IdcViewMessages)->EnableWindow(Readable(messages, "msg"));
            return true;
        }
        case IdcViewBatch: {
            std::string file = GetDlgItemText(IdcBatchFile);
            if (CheckFileAccess(file, "btf", 0))
                BatchCheckDialog(this, file, true);
            return true;
        }
        case IdcImportSetup: ImportSetupDialog(this); return true;
        case platform::IDOK: Accept(); return true;
        case platform::IDCANCEL: EndDialog(platform::IDCANCEL); return true;
        default: return platform::Dialog::OnCommand(id, code);
        }
    }

private:
    void Accept()
    {
        BatchState& s = Batch();
        std::string file = GetDlgItemText(IdcBatchFile).substr(0, 259);
        if (!CheckFileAccess(file, "btf", 0))
            return;
        s.BatchFilePath = file;
        std::string messages = GetDlgItemText(IdcMessageFile).substr(0, 259);
        s.BatchMessagePath = messages;
        if (!CheckFileAccess(messages, "msg", 1)) {
            if (!s.BatchContinueMode)
                platform::ShowMessage(platform::ResText(kBatchNoMessageFile), ClassicLayer().AppName,
                                      platform::MB_OK | platform::MB_ICONWARNING);
            s.BatchMessagePath.clear();
        } else {
            s.BatchMessagePath = messages;
        }
        m_run = true;
        EndDialog(platform::IDOK);
    }
    bool m_run = false;
};

}  // namespace

int BatchDialog(platform::Window* owner, int continueMode)
{
    BatchState& b = Batch();
    b.BatchContinueMode = continueMode;
    UnlockAllPieces();
    CBatchDlg dialog(owner);
    const int result = ShowClassicDialog(dialog);
    if (!dialog.Taken())
        return result;
    // A batch may start a new marker or open another: the changed one is asked about
    // first, as when a batch file is opened. A continued batch works on its own marker.
    if (!b.BatchContinueMode && !ConfirmDiscardMarker(owner))
        return platform::IDCANCEL;
    HideFloatingWindows();
    b.BatchRunning = 1;
    if (!b.BatchContinueMode)
        b.BatchResumeIndex = 0;
    UpdateStatusLine(nullptr);
    RunBatchFile();
    return result;
}

namespace {

// "BATCHCHECK": a batch or message file's lines; a message file may be deleted.
class CBatchCheckDlg : public platform::Dialog {
public:
    CBatchCheckDlg(platform::Window* owner, const std::string& path, bool viewOnly,
                   std::vector<std::string> lines)
        : platform::Dialog(std::string("BATCHCHECK"), owner), m_path(path), m_viewOnly(viewOnly),
          m_lines(std::move(lines))
    {}
    bool OnInitDialog() override
    {
        SetWindowText(m_path);
        if (m_viewOnly) {
            GetDlgItem(IdcDeleteMessages)->ShowWindow(platform::SW_HIDE);
        } else {
            std::string p = m_path;
            GetDlgItem(IdcDeleteMessages)->EnableWindow(CheckFileAccess(p, "", 1) != 0);
        }
        platform::Window* list = GetDlgItem(IdcMessageList);
        for (const std::string& line : m_lines)
            list->AddString(line);
        return true;
    }
    bool OnCommand(int id, int code) override
    {
        switch (id) {
        case IdcDeleteMessages: {
            std::error_code ec;
            fs::remove(m_path, ec);
            EndDialog(platform::IDOK);
            return true;
        }
        case IdcPrintMessages: PrintBatchMessages(m_path, m_lines); return true;
        case platform::IDOK:
        case platform::IDCANCEL: EndDialog(platform::IDCANCEL); return true;
        default: return platform::Dialog::OnCommand(id, code);
        }
    }

private:
    std::string m_path;
    bool m_viewOnly = false;
    std::vector<std::string> m_lines;
};

}  // namespace

int BatchCheckDialog(platform::Window* owner, const std::string& path, bool viewOnly)
{
    std::vector<std::string> lines;
    {
        std::ifstream in(path, std::ios::binary);
        if (!in)
            return 0;
        std::string line;
        char c = 0;
        while (in.get(c)) {
            if (c == '\n' || c == '\0' || line.size() >= 255) {
                if (c != '\n' && c != '\0')
                    in.unget();
                if (!line.empty() && line.back() == '\r')
                    line.pop_back();
                lines.push_back(line);
                line.clear();
                // The list holds what a person can read through; the rest is not shown.
                if (lines.size() >= 32000)
                    break;
                continue;
            }
            line += c;
        }
        if (!line.empty() && lines.size() < 32000)
            lines.push_back(line);
    }
    CBatchCheckDlg dialog(owner, path, viewOnly, std::move(lines));
    return ShowClassicDialog(dialog);
}

int BatchMessagesCommand(platform::Window* owner)
{
    std::string path = Batch().BatchMessagePath;
    if (!CheckFileAccess(path, "msg", 0)) {
        platform::ShowMessage(platform::ResText(kBatchMessagesInaccessible), ClassicLayer().AppName,
                              platform::MB_OK | platform::MB_ICONWARNING);
        return 0;
    }
    return BatchCheckDialog(owner, path, false);
}

int ExportMarkerOutlines(const std::string& path, int format, double xScale, double yScale)
{
    ExportBlock* job = export_start(ClassicLayer().AppName, path.c_str(), format, xScale, yScale, 1, 1, 1, 1,
                                    0, 0, 0, 0.5, 5000, 0);
    if (job == nullptr)
        return 0;
    const MarkerState& m = Marker();
    ScratchPiece scratch;
    PieceRecord* outline = scratch.get();
    for (int i = 0; outline != nullptr && i < m.Items.count; ++i) {
        if (!GetPlacedOutline(outline, i, 0) || outline->pointCount < 2)
            continue;
        const InterfacePoint* p = outline->Points();
        if (format == EXPORT_NST) {
            for (int k = 0; k < outline->pointCount; ++k) {
                const InterfacePoint& a = p[k];
                const InterfacePoint& b = p[(k + 1) % outline->pointCount];
                exp_line(job, a.x, a.y, b.x, b.y, "0", 0);
            }
            continue;
        }
        exp_polyline(job, "0", 1);
        for (int k = 0; k < outline->pointCount; ++k)
            exp_polyline_line(job, p[k].x, p[k].y, "0");
        exp_polyline_end(job);
    }
    return export_end(job);
}

int PlotMarkerFile(const PlotRequest& r, std::string* notQueued)
{
    DoPrintParms request;
    request.toOutputManager = r.outputManager;
    request.fileName = r.path;
    request.deviceType = r.device;
    request.pageFormat = r.pageFormat;
    request.scaleX = r.xScale;
    request.scaleY = r.yScale;
    request.pageLength = r.pageLength;
    request.pageWidth = r.pageWidth;
    request.header = r.header;
    request.footer = r.footer;
    request.bulge = r.bulge;
    request.minPlotLine = r.minLine;
    request.minSplineSegment = r.minSplineSegment;
    request.gapAfterPlot = r.gap;
    request.yOffset = r.yOffset;
    request.colors = std::max(1, r.pens);
    request.biteLength = r.biteOffset;
    request.fontFile = r.fontFile;
    request.fontSize = r.fontSize;
    request.jobText = r.title.substr(0, 255);
    request.options = r.flags;
    request.extentX = r.markerLength;
    request.extentY = r.markerWidth;
    request.copies = std::max(1, r.copies);
    request.alerts = r.alerts;
    // The marker is plotted as File > Plot plots it without blocks to choose: paged by the
    // page length and width, with what the pieces carry.
    std::string status;
    MarkerStatusText(status, 0, nullptr);
    const int pages = PlotMarkerToRequest(request, PlotFilterForBlockChoice(1), status);
    if (pages < 0)
        return pages == kPlotTooManyPages ? kPlotTooManyPages : 0;
    std::error_code ec;
    if (!fs::is_regular_file(r.path, ec))
        return 0;
    // With the output manager on, the written file goes to its queue as File > Plot sends it;
    // what File > Plot shows in a box goes to the message file.
    if (request.toOutputManager) {
        std::string failure, note;
        const bool queued = HandOverPlotFile(&request, &failure, &note);
        WriteBatchWarning(note);
        if (!queued) {
            if (notQueued != nullptr)
                *notQueued = failure;
            return kPlotNotQueued;
        }
    }
    return 1;
}

}  // namespace laymor
