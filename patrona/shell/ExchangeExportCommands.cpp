/*
 * Carries a pattern export from the menu to the finished file: the registered commands call
 * RunExchangeExport, which lets the dialog fill a request and hands that to WriteExchangeExport.
 * There a plot library job is opened and wrapped in CPlotterExportJob; the piece exporters draw
 * through the wrapper, whose drawing methods forward to the library's free functions of the same
 * names. The job is the shared state: the wrapper copies its settings once and pushes its own
 * marks back as it draws. The order is fixed: rule table header, pieces, rule table end,
 * export_end. A run that writes no piece goes to DiscardJob instead.
 */
#include "patrona/shell/ExchangeExportCommands.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>

#include "import/dialogs/SettingsDialogs.h"
#include "import/settings/ImportSettings.h"
#include "patrona/canvas/Board.h"
#include "patrona/commands/ExchangeExport.h"
#include "patrona/grading/LengthUnits.h"
#include "patrona/piece/DesignContext.h"
#include "patrona/piece/PieceArray.h"
#include "patrona/shell/MainWindow.h"
#include "patrona/shell/ShellCommands.h"
#include "plotter/exchange/ExchangeLayers.h"
#include "platform/fileio.h"
#include "platform/messagebox.h"
#include "platform/profile.h"
#include "plotter/dialogs/ExportDlg.h"
#include "plotter/export/ExportBlocks.h"
#include "plotter/export/ExportDialogFormats.h"
#include "plotter/export/ExportEntities.h"
#include "plotter/export/ExportJob.h"
#include "plotter/export/ExportPolylines.h"
#include "patrona/piece/Element.h"

namespace {

// The exchange layout's layer names of a format, for the slots the job left empty (the
// slots follow the layer keys' order).
std::string DefaultLayer(int format, int slot)
{
    const auto keys = LayerKeys();
    // A slot beyond the known keys gives an empty name, so the caller may loop over more slots
    // than there are keys.
    if (slot < 0 || size_t(slot) >= keys.size())
        return {};
    const SettingKey& key = keys[size_t(slot)];
    // Only the ASTM format picks the ASTM names; any other format passed in gets the AAMA ones, so
    // callers check the format first.
    const int standard = format == ExportFormatAstm ? LayerStandardAstm : LayerStandardAama;
    return ReadSettingText(LayerSection(standard), key, LayerDefault(standard, key), 31);
}

// Every linear unit setting except 3 counts as metric. With the factors in WriteExchangeExport,
// 5.08 cm become 50.8 mm, or 2 inches under setting 3.
bool Metric() { return LengthUnits().linear != 3; }

// A job opened and then not wanted: its files go, nothing replaces an existing file.
void DiscardJob(ExportBlock* job)
{
    if (job->workFile) {
        std::fclose(job->workFile);
        ::unlink(job->workPath);
        // Cleared before the job goes to FreeCompositeMembers, so no closed stream is left in it.
        job->workFile = nullptr;
    }
    FreeCompositeMembers(job);
    job->outFile = job->sideFile = nullptr;
    // The job is gone after this: neither the caller's pointer nor a wrapper built on it may be
    // used again.
    delete job;
}

void Tell(const std::string& text) { AppMessageBox(text, platform::MB_OK | platform::MB_ICONWARNING); }

// A design without a piece array counts as 0, so the commands can ask at any time, also before
// there are pieces.
int PiecesWithoutTemplate()
{
    const CPieceArray* pieces = Design().PieceArray.get();
    return pieces ? pieces->GetCount(1) : 0;
}

}  // namespace

// Takes a snapshot of the job's settings; a later change in the job does not reach these fields.
// The job must not be null, which WriteExchangeExport checks before it builds the wrapper.
CPlotterExportJob::CPlotterExportJob(ExportBlock* job) : m_job(job)
{
    Format = job->format;
    // A zero or negative step is replaced by 0.1, so CurveStep is positive for whoever walks a
    // curve with it.
    CurveStep = job->splineStep > 0.0 ? job->splineStep : 0.1;
    UseLayersTab = job->useLayerTable;
    UseBlocks = job->useBlocks;
    ContourChoice = job->contourType;
    HasSideFile = job->sideFile != nullptr;
    if (HasSideFile)
        RuleTablePath = ExportSideFilePath(job->outPath, job->format);
    DefaultTextHeight = job->textHeight;
    OutputPath = job->outPath;
    ArcsAsSegments = job->arcsAsSegments;
    ScaleX = job->scaleX;
    ScaleY = job->scaleY;
    const bool exchange = Format == ExportFormatAama || Format == ExportFormatAstm;
    // A name the job brings wins. An empty one is filled from the settings for AAMA and ASTM only;
    // in the other formats it stays empty.
    for (int i = 0; i < ExportLayerSlotCount; ++i) {
        Layers[i] = job->layerNames[i];
        // Points, rules, notches and reference lines always take a slot in these formats.
        if (Layers[i].empty() && exchange)
            Layers[i] = DefaultLayer(Format, i);
    }
    // Comes after the loop so that the default names are already in Layers.
    SyncNamedLayers();
}

// Copies the wrapper's current marks into the job and returns it. The exporters may change the
// marks between two entities, so the writers call this each time instead of using m_job directly;
// an entity written without it would carry the marks of the one before. It is const, yet it alters
// the job behind the pointer.
ExportBlock* CPlotterExportJob::Marked() const
{
    m_job->kindMark = KindMark;
    m_job->sizeTag = BlockSize;
    m_job->vertexMark = VertexMark;
    return m_job;
}

// The leading :: here and in the methods below is needed: the plain name would find the member
// itself, whose parameters do not match, and not the library's function.
void CPlotterExportJob::exp_point(double x, double y, const char* layer, double value)
{
    ::exp_point(Marked(), x, y, layer, value);
}
void CPlotterExportJob::exp_circle(double cx, double cy, double r, const char* layer, int type)
{
    ::exp_circle(Marked(), cx, cy, r, layer, type);
}
void CPlotterExportJob::exp_text(double x, double y, double height, double angle, double width, int flags,
                                 const char* text, const char* layer, int justify)
{
    ::exp_text(Marked(), x, y, height, angle, width, flags, text, layer, justify);
}
// The last argument, a name, is dropped because the library's writer takes none; the two polyline
// vertex methods do the same.
void CPlotterExportJob::exp_line(double x1, double y1, double x2, double y2, const char* layer, int flags,
                                 const std::string&)
{
    ::exp_line(Marked(), x1, y1, x2, y2, layer, flags);
}
void CPlotterExportJob::exp_polyline(const char* layer, int closed)
{
    ::exp_polyline(Marked(), layer, closed);
}
void CPlotterExportJob::exp_polyline_line(double x, double y, const char* layer, const std::string&)
{
    ::exp_polyline_line(Marked(), x, y, layer);
}
void CPlotterExportJob::exp_polyline_spline(double x, double y, const char* layer, const std::string&)
{
    ::exp_polyline_spline(Marked(), x, y, layer);
}
void CPlotterExportJob::exp_polyline_end() { ::exp_polyline_end(Marked()); }
void CPlotterExportJob::exp_notch_astm(double px, double py, double bx, double by, double ex, double ey,
                                       double length, const char* notchLayer, const char* layer, int flip)
{
    ::exp_notch_astm(Marked(), px, py, bx, by, ex, ey, length, notchLayer, layer, flip);
}
void CPlotterExportJob::exp_arc(double cx, double cy, double r, double start, double end, const char* layer)
{
    ::exp_arc(Marked(), cx, cy, r, start, end, layer);
}
void CPlotterExportJob::export_block() { ::export_block(Marked()); }
void CPlotterExportJob::exp_notch_aama(int kind, double bx, double by, double ex, double ey, double width,
                                       const char* layer, int negative)
{
    ::exp_notch_aama(Marked(), kind, bx, by, ex, ey, width, layer, negative);
}
// Raw text goes out without refreshing the marks, so the job keeps those of the last call through
// Marked.
void CPlotterExportJob::write_exp_text_str(const char* text) { ::write_exp_text_str(m_job, text); }
void CPlotterExportJob::ExportPointGrading(const CPointPosition& point, const char* layer, double dx,
                                           double dy)
{
    // The rule writers get this wrapper, not the bare job, so they work with its layer names and
    // marks.
    WritePointRule(*this, point, layer, dx, dy);
}
void CPlotterExportJob::ExportNotchGrading(const Cnotch& notch, const char* layer, double dx, double dy)
{
    WriteNotchRule(*this, notch, layer, dx, dy);
}
void CPlotterExportJob::ExportNotch(const Ccont& contour, const CContourPoint& point, const Cnotch& notch,
                                    int size, double dx, double dy, const char* notchLayer)
{
    ::ExportNotch(*this, contour, point, notch, size, dx, dy, notchLayer);
}

bool WriteExchangeExport(const ExchangeExportRequest& r)
{
    // Coordinates are centimetres; the drawing holds millimetres or inches.
    const double unit = Metric() ? 10.0 : 1.0 / 2.54;
    ExportBlock* job =
        export_start("Export", r.path.c_str(), r.format, r.scaleX, r.scaleY, r.noSplines, r.arcsAsSegments,
                     unit, 0.0, r.arcSections, r.arcBulge, r.splineStep, 0.0, 10000.0, r.gradeTable);
    // Without a job there is nothing to discard. The reason is a second line of the message, left
    // out when none is known.
    if (!job) {
        const std::string why = platform::WriteProblem(r.path);
        Tell("The file " + r.path + " could not be written." + (why.empty() ? std::string() : "\n" + why));
        return false;
    }
    // The wrapper only borrows the job, which still has to be ended below by DiscardJob or
    // export_end, one of them and once.
    CPlotterExportJob pieces(job);
    if (pieces.HasSideFile)
        WriteRuleTableHeader(pieces);
    // Scope 0 takes the exporter that asks the user; a set scope, as for the current piece, goes
    // straight to those pieces.
    const int written = r.scope ? ExportPatternPiecesInScope(pieces, r.format, r.scope, 0, false)
                                : ExportPatternPieces(pieces, r.format, 0, 0, nullptr);
    // Nothing was written, for instance because the scope question was cancelled, so the job is
    // dropped without a message.
    if (!written) {
        DiscardJob(job);
        return false;
    }
    // The table's end must be written before export_end, which finishes the job.
    if (pieces.HasSideFile)
        WriteRuleTableEnd(pieces);
    if (!export_end(job)) {
        // Why, on a line of its own: a full disk, the file-size limit, ...
        const int error = errno;
        // The error number was saved first because building this text or showing the box could
        // overwrite errno. A value of 0 means no reason is known, and the second line is left out.
        Tell("The file " + r.path + " could not be written whole: an existing file was left as it was." +
             (error != 0 ? "\n" + platform::WriteErrorText(error) : std::string()));
        return false;
    }
    return true;
}

bool RunExchangeExport(bool currentPieceOnly)
{
    // Leaves without a message when there is nothing to export; template pieces alone do not
    // count.
    if (PiecesWithoutTemplate() == 0 || (currentPieceOnly && !GetCurrentPiece()))
        return false;
    ExportDialogServices services;
    SetExportFormatServices(services);
    // The import library's dialogs of layer numbers, attribute titles and export settings.
    services.setupLayers = [](int mode, int standard, platform::Window* parent) {
        setup_layers_dialog(mode, standard, parent);
    };
    services.setupDictionary = [](int mode, platform::Window* parent) {
        setup_dictionary_dialog(mode, parent);
    };
    // The dialog's fourth argument is ignored, and the program's own linear unit is passed in its
    // place.
    services.exportSetup = [](int format, int mode, int gradeCount, int, platform::Window* parent) {
        export_setup_dialog(format, mode, gradeCount, LengthUnits().linear, parent);
    };
    ExchangeExportRequest request;
    request.scope = currentPieceOnly ? ExchangeScopeCurrent : 0;
    // Proposed: the design's folder and name, or the current piece's name in that folder.
    std::filesystem::path proposed = std::filesystem::path(DesignPath()).replace_extension();
    // The extension is stripped before the piece name goes in, so a dot in that name survives:
    // /styles/skirt.dsn becomes /styles/skirt, then /styles/Front.2 for a piece named Front.2.
    if (currentPieceOnly && GetCurrentPiece() && !GetCurrentPiece()->GetName().empty())
        proposed.replace_filename(GetCurrentPiece()->GetName());
    request.path = proposed.string();
    // The dialog works on the request's own fields, so the defaults in ExchangeExportRequest are
    // the values it is handed. On cancel nothing is written and the board is not repainted.
    if (!export_dialog(services, ProgramWindows().MainWindow, request.path, &request.format, &request.scaleX,
                       &request.scaleY, &request.noSplines, &request.arcsAsSegments, &request.arcSections,
                       &request.arcBulge, &request.splineStep, CExportDialog::PieceMode, 0, 0, 0,
                       Design().SizeCount, &request.gradeTable))
        return false;
    const bool done = WriteExchangeExport(request);
    // Repaints whether or not the export succeeded.
    InvalidateBoard();
    return done;
}

void RegisterExchangeExportCommands()
{
    // Counts anew at each menu update, so the two whole-style commands follow pieces being added
    // or deleted.
    auto anyPiece = [](platform::CommandUI& ui) { ui.enabled = PiecesWithoutTemplate() > 0; };
    RegisterShellCommand(
        ExportCommand, [] { RunExchangeExport(false); }, anyPiece);
    RegisterShellCommand(
        ExportExchangeCommand, [] { RunExchangeExport(false); }, anyPiece);
    // Enabled by the current piece, not by the piece count, since this command exports that piece
    // alone.
    RegisterShellCommand(
        ExportCurrentPieceCommand, [] { RunExchangeExport(true); },
        [](platform::CommandUI& ui) { ui.enabled = GetCurrentPiece() != nullptr; });
}
