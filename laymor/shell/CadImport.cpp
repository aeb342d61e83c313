#include "laymor/shell/CadImport.h"

#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <limits>

#include "import/dialogs/ImportDlg.h"
#include "import/dialogs/SettingsDialogs.h"
#include "import/formats/DxfInsertList.h"
#include "import/pipeline/ImportContext.h"
#include "import/pipeline/ImportEntry.h"
#include "laymor/canvas/BoardTransform.h"
#include "lumdialogs/LumUnits.h"
#include "laymor/marker/Bundles.h"
#include "laymor/marker/Counting.h"
#include "laymor/marker/ImportedPieces.h"
#include "laymor/marker/ItemGeometry.h"
#include "laymor/marker/MarkerHooks.h"
#include "laymor/marker/MarkerState.h"
#include "laymor/marker/OverlapTest.h"
#include "laymor/marker/PieceGeometry.h"
#include "laymor/marker/PieceRecord.h"
#include "laymor/marker/PieceTable.h"
#include "laymor/marker/Placing.h"
#include "laymor/marker/Styles.h"
#include "laymor/markerfile/MarkerFileState.h"
#include "laymor/markerfile/StyleReader.h"
#include "laymor/orders/BatchFile.h"
#include "laymor/output/DrawColors.h"
#include "laymor/placement/SizeMatching.h"
#include "laymor/shell/ClassicLayer.h"
#include "laymor/shell/MarkerSettings.h"
#include "laymor/shell/PieceBar.h"
#include "laymor/shell/StatusLine.h"
#include "laymor/shell/WindowLayout.h"
#include "platform/fileio.h"
#include "platform/messagebox.h"
#include "platform/StateReset.h"
#include "platform/profile.h"

namespace laymor {

namespace fs = std::filesystem;

namespace {

constexpr int kMaxImportedPieces = 3000;

// In a batch the reports are lines of the message file; otherwise warning boxes.
void Tell(const std::string& text)
{
    if (Batch().BatchRunning) {
        WriteBatchWarning(text);
        return;
    }
    platform::ShowMessage(text, ClassicLayer().AppName, platform::MB_OK | platform::MB_ICONWARNING);
}

void Report(int id, const std::string& name, platform::Window* /*owner*/)
{
    std::string text = platform::ResText(id);
    if (const std::size_t at = text.find("%s"); at != std::string::npos)
        text.replace(at, 2, name);
    Tell(text);
}

int Setting(const char* key, int def)
{
    return platform::GetProfileInt(platform::kVelmoraIni, "Import", key, def);
}

// The insert list of a DXF nest file placed; 1 on success.
int PlaceInserts(const DxfInsertBlock& block)
{
    std::vector<InsertPlacement> list;
    list.reserve(block.size());
    for (const DxfInsertRecord& r : block)
        list.push_back({r.pieceNumber, r.x, r.y, r.rotation, r.mirrored});
    std::string failure;
    if (!PlaceInsertList(list, &failure)) {
        platform::ShowMessage(failure, ClassicLayer().AppName, platform::MB_OK);
        return 0;
    }
    RefreshMarkerWindows(1, 1, 1);
    UpdateStatusLine(nullptr);
    return 1;
}

// The new pieces' items placed (from the drawing's corner, or right of what lies there).
void PlaceNewItems(int p0, int n0, const std::string& /*path*/)
{
    MarkerState& m = Marker();
    const double u = GetLinearUnitFactor();
    double xmin = 1e308, ymin = 1e308, xmax = -1e308, ymax = -1e308;
    LockAllPieces();
    for (int i = p0; i < m.Pieces.count; ++i) {
        PlacedItem item;
        item.piece = PieceAt(i);
        double x0 = 0.0, y0 = 0.0, x1 = 0.0, y1 = 0.0;
        GetPieceBounds(item.piece, &x0, &y0, &x1, &y1);
        SetItemBounds(item, x0, y0, x1, y1);
        item.transform.mirrorY = (item.minY + item.maxY) / 2;
        if (AppendPlacedItem(item) < 0)
            break;
        xmin = std::min<double>(xmin, item.minX);
        ymin = std::min<double>(ymin, item.minY);
        xmax = std::max<double>(xmax, item.maxX);
        ymax = std::max<double>(ymax, item.maxY);
    }
    NestingWindowValues& w = m.NestingWindow;
    const double E = m.MarkerLength - w.x1;
    const StyleReadValues& extents = StyleRead();
    const double Dx0 = extents.frame[0], Dy0 = extents.frame[1], Dx1 = extents.frame[2],
                 Dy1 = extents.frame[3];
    const bool drawing = extents.framePresent != 0 && Dy1 > Dy0;
    double sx = 0, sy = 0;
    if (n0 == 0 && drawing && xmin + 0.001 > Dx0 && ymin + 0.001 > Dy0 && ymax - 0.001 < Dy1) {
        sx = -Dx0;
        sy = -Dy0;
        if (xmin - Dx0 < w.x0)
            w.x0 = 0;
        m.MarkerLength = std::ceil((std::max(xmax, Dx1) - Dx0 + E) / u) * u;
        if (ymin - Dy0 < w.y0)
            w.y0 = 0;
        if (m.MarkerWidth - w.y1 < 0.001 || ymax - Dy0 > w.y1)
            w.y1 = Dy1 - Dy0;
        m.MarkerWidth = Dy1 - Dy0;
    } else {
        const double gap = n0 > 0 ? m.DefaultButtonRadius + MarkerSettings().GapInUse : 0.001;
        sx = w.x0 - xmin + gap + (n0 > 0 ? GetItemsMaxRight(0) : 0.0);
        sy = ymin > w.y0 && w.y1 + 0.001 > ymax ? 0.0 : w.y0 - ymin + 0.001;
        m.MarkerLength = std::ceil((xmax + sx + E) / u) * u;
        if (ymax + sy - w.y1 > 0.001) {
            const double T = m.MarkerWidth - w.y1;
            const double top = ymax + sy;
            if (drawing && (Dy1 - Dy0) / 2 < top && top < Dy1 - Dy0 + 0.001) {
                m.MarkerWidth = Dy1 - Dy0 + T;
            } else {
                const int unit = Units().LinearUnit;
                const double s = unit == 1 || unit == 2 || unit == 6 ? 0.1 : 0.15875;
                m.MarkerWidth = std::ceil((top + T) / s) * s;
            }
            w.y1 = m.MarkerWidth - T;
        }
    }
    w.x1 = m.MarkerLength - E;
    for (int i = n0; i < m.Items.count; ++i)
        MoveItem(i, sx, sy);
}

}  // namespace

int ImportCadFile(const std::string& path, int format, double unitFactor, platform::Window* owner,
                  int writeDesignFile, const std::string& material, int quantity, int sizes, int callerValue,
                  int unitDetection, double scale, std::string* failure)
{
    (void)callerValue;
    CadImport().lastProblem.clear();
    MarkerState& m = Marker();
    const int p0 = m.Pieces.count;
    DxfInsertBlock inserts;
    int insertCount = 0;
    dxf_iet_set_parameters(&inserts, &insertCount);
    struct Unregister {
        ~Unregister() { dxf_iet_set_parameters(nullptr, nullptr); }
    } unregister;
    const std::string name = fs::path(path).filename().string();
    const bool batch = Batch().BatchRunning != 0;

    // The stream goes to a file of this run alone, removed with everything beside it, or
    // (asked for) to the design file beside the source.
    platform::PrivateTempFile temporary("DSN", ".DSN");
    std::string output = path;
    ImportContext ctx;
    if (format != ImportFormatDes) {
        bool beside = false;
        if (writeDesignFile) {
            fs::path design(path);
            design.replace_extension(".DSN");
            std::error_code ec;
            const bool exists = fs::exists(design, ec);
            if (exists && !batch) {
                std::string question = platform::ResText(kImportReplaceFile);
                if (const std::size_t at = question.find("%s"); at != std::string::npos)
                    question.replace(at, 2, design.string());
                if (platform::ShowMessage(question, ClassicLayer().AppName,
                                          platform::MB_YESNO | platform::MB_ICONQUESTION) != platform::IDYES)
                    return 1;
            }
            if (std::FILE* f = std::fopen(design.string().c_str(), "ab")) {
                std::fclose(f);
                if (!exists)
                    fs::remove(design, ec);
                output = design.string();
                beside = true;
            }
        }
        if (!beside) {
            if (!temporary.IsOpen())
                return 0;
            output = temporary.Path();
        }
        ctx.callerKind = m.GarmentEdition ? 2 : 1;
        ctx.separateSizes = sizes;
        ctx.writtenPieceCount = p0;
        ctx.pieceQuantity = quantity;
        std::string extension = fs::path(path).extension().string();
        if (!extension.empty() && extension[0] == '.')
            extension.erase(0, 1);
        ctx.callerExtension = extension;
        ctx.callerText = material.substr(0, 15);
        ctx.layerSection = ClassicLayer().AppName;
        ctx.unitFactor = scale > 0.0001 ? scale : 1.0;
        ctx.runFlags = unitDetection ? 4u : 0u;
        ctx.isAama = format == ImportFormatAama;
        ctx.keepNotices = 1;
        double s = unitFactor;
        int converted = switch_read(s, format, path.c_str(), output.c_str(), &ctx);
        if (!converted) {
            CadImport().lastProblem = ctx.failure;
            if (!beside)
                temporary.Remove();
            if (failure)
                *failure = ctx.failure;
            return (ctx.status & ImportCancelled) && !(ctx.status & ImportFailed) ? 1 : 0;
        }
        if (format == ImportFormatAama && ctx.detectedUnits) {
            const double declared = ctx.detectedUnits == 1 ? 0.1 : 2.54;
            if (std::fabs(s - declared) > 0.01) {
                s = declared;
                ctx.secondRun = 1;
                converted = switch_read(s, format, path.c_str(), output.c_str(), &ctx);
            }
        }
        if (format == ImportFormatAama && !ctx.piecesWritten) {
            ctx.secondRun = 0;
            ctx.isAama = 0;
            if (switch_read(s, ImportFormatDxf, path.c_str(), output.c_str(), &ctx) && ctx.piecesWritten)
                Report(kImportReadAsDxf, name, owner);
        }
    }
    UnlockAllPieces();
    if (insertCount > 0)
        return PlaceInserts(inserts);

    const int n0 = m.Items.count;
    bool added = false;
    if (m.Styles.count >= kMaxStyles - 1) {
        // A full style table: the report says so.
        Report(kImportNoMoreStyles, name, owner);
        return 1;
    }
    if ((format == ImportFormatDes || ctx.piecesWritten) && ReadStyleFile(output.c_str(), -1, 1) &&
        m.Pieces.count > p0) {
        added = true;
        const int row = m.Styles.count;
        StyleEntry& style = m.Styles.styles[static_cast<std::size_t>(row)];
        std::error_code ec;
        const fs::path full = fs::absolute(path, ec);
        SetField(style.path, (ec ? path : full.string()).c_str());
        if (style.name[0] == '\0')
            SetField(style.name, fs::path(path).filename().string().substr(0, 31).c_str());
        struct stat info {};
        style.fileTime = ::stat(path.c_str(), &info) == 0 ? static_cast<std::int32_t>(info.st_mtime) : 0;
        for (int z = 0; z < style.sizeCount && z < kMaxSizesPerStyle; ++z) {
            style.sizes[z].bundles = 1;
            style.sizes[z].rotatedBundles = 0;
        }
        ++m.Styles.count;
        if (!IsMarkerDefined())
            m.FabricLayers = 1;
        if (m.GarmentEdition && row == 0)
            WindowLayout().SizeListShown = style.sizeCount > 1 ? 1 : 0;
        const bool definedBefore = IsMarkerDefined() != 0;
        const double lengthBefore = m.MarkerLength, widthBefore = m.MarkerWidth;
        const NestingWindowValues windowBefore = m.NestingWindow;
        PlaceNewItems(p0, n0, path);
        if (format != ImportFormatDes) {
            UnlockAllPieces();
            JoinEqualPieces(p0, ctx.tolerance, Setting("JoinDifferentOrientation", 1) > 0,
                            Setting("EqualsIgnoreIntenals", 0) != 0, Setting("EqualsIgnoreText", 0) != 0);
            LockAllPieces();
        }
        // The sizes of one pattern piece become sizes of one piece unless kept apart.
        if (!sizes && m.Styles.styles[static_cast<std::size_t>(row)].sizeCount > 1)
            MatchImportedSizes(p0, m.Pieces.count - 1, 1);
        for (int i = p0; i < m.Pieces.count; ++i) {
            PieceRecord* p = PieceAt(i);
            if (p == nullptr)
                continue;
            if (!unitDetection && format != ImportFormatDes && format != ImportFormatAama &&
                format != ImportFormatAstm)
                InternalsToHoles(p, ctx.minHoleArea, ctx.tolerance);
            const StyleEntry& st =
                m.Styles.styles[static_cast<std::size_t>(std::clamp(p->styleIndex, 0, kMaxStyles - 1))];
            const int bundles =
                p->sizeIndex >= 0 && p->sizeIndex < kMaxSizesPerStyle ? st.sizes[p->sizeIndex].bundles : 1;
            p->quantity = QuantityForBundles(p->quantityPerGarment, bundles);
        }
        // A drawing whose pieces lie on one another (the sizes of a graded nest, copies drawn
        // over each other) is no marker: its pieces come to be placed, none of them placed,
        // and the drawing's size is the marker's only when it had none.
        if (m.Items.count > n0 && DetectIntersections(n0, 0, 0)) {
            RemoveItemsFrom(n0);
            if (definedBefore) {
                m.MarkerLength = lengthBefore;
                m.MarkerWidth = widthBefore;
                m.NestingWindow = windowBefore;
            }
        }
        CountAllPlacedInstances(0);
        for (int i = p0; i < m.Pieces.count; ++i) {
            PieceRecord* p = PieceAt(i);
            if (p == nullptr || !(p->flags & 0xC))
                continue;
            if (std::abs(p->placedCount - 2 * p->placedFlipped) > 1) {
                p->flipAllowance = (p->flags & 0x4) || p->rotationAllowance >= 2 ? 1 : 2;
                p->flags &= ~0xC;
            }
        }
        // The sizes of one piece nest alike: one orientation freedom, mirror mode and side.
        ShareSizeSettings(p0);
        UnlockAllPieces();
        LoadColorSettings();
        MarkerFile().MarkerFullLength = m.GarmentEdition && 1.5 * m.MarkerWidth >= m.MarkerLength ? 0 : 1;
        RebuildPieceBar();
        WindowLayout().PieceBarShown = 1;
        LayoutMarkerWindows(ClassicLayer().ClassicMainWindow, 1);
        RefreshMarkerWindows(-1, 1, 1);
        UpdateItemBundleNumbers();
        UpdateStatusLine(nullptr);
        m.MarkerModified = 1;
    }
    UnlockAllPieces();
    if (format == ImportFormatDes)
        return 1;
    // What the conversion left out or could not sort (a missing grade rule table, outlines
    // too small, layers not known) is told, as the run whose pieces were taken found it.
    for (const std::string& notice : ctx.notices)
        Tell(notice);
    if (!added)
        Report(kImportNoContours, name, owner);
    else if (ctx.unplacedPrimitives)
        Report(kImportEntitiesOutside, name, owner);
    // Pieces past what one import takes are said, in a batch too.
    if (ctx.pieceCount > kMaxImportedPieces)
        Report(kImportTooManyPieces, name, owner);
    return 1;
}

CadImportState& CadImport()
{
    static CadImportState state;
    return state;
}
VELMORA_STATE_STRUCT(Shell, CadImport);

int ImportCadFilesCommand(platform::Window* owner)
{
    CadImportState& s = CadImport();
    int imported = 0;
    for (;;) {
        ImportRequest request;
        request.CallerKind = Marker().GarmentEdition ? ImportCallerMarkerSizes : ImportCallerMarker;
        const int unit = Units().LinearUnit;
        request.SettingsUnits = request.FileUnits = unit;
        request.Path = s.LastImportPath;
        request.Quantity = 1;
        request.Parent = owner;
        const int confirmed = import_dialog(&request);
        LoadImportSettings();
        if (!confirmed)
            break;
        CallDisplay(DisplayHooks().ShowWaitCursor, true);
        const double factor = ImportUnitScale(request.Format, request.FileUnits);
        s.LastImportPath = request.Path;
        std::string extension = request.Mask;
        if (const std::size_t dot = extension.rfind('.'); dot != std::string::npos)
            extension.erase(0, dot + 1);
        const bool several = request.Path.find(ImportPathSeparator) != std::string::npos;
        std::vector<std::string> files = ImportRequestFiles(request.Path);
        // OK with no file named fails like a file that is not there: it is said.
        if (files.empty())
            files.emplace_back();
        for (const std::string& file : files) {
            std::string path = file;
            const int p0 = Marker().Pieces.count;
            // The reason told is this file's own, not that of a file tried before.
            CadImport().lastProblem.clear();
            const bool done =
                CheckFileAccess(path, extension.c_str(), 0) != 0 &&
                ImportCadFile(path, request.Format, factor, owner, request.SaveBesideSource, request.Material,
                              request.Quantity, request.NoSizes, 0, request.DetectUnits, request.Scale) != 0;
            // The file's path is the caption, so that the failed one of several is known.
            if (!done && !Batch().BatchRunning)
                platform::ShowMessage(
                    platform::ResText(kImportInvalidCad) +
                        (CadImport().lastProblem.empty() ? "" : "\n" + CadImport().lastProblem),
                    path.empty() ? ClassicLayer().AppName : path, platform::MB_OK | platform::MB_ICONWARNING);
            if (done)
                ++imported;
            if (!several && Marker().Pieces.count > p0)
                s.LastImportPath.clear();
        }
        if (several)
            s.LastImportPath.clear();
        CallDisplay(DisplayHooks().ShowWaitCursor, false);
        NoteBoardChanged();
        // Once something came in the work goes on on the marker; only a failed choice is
        // offered again.
        if (imported > 0)
            break;
    }
    return imported;
}

void ImportSetupDialog(platform::Window* owner)
{
    setup_import_dialog(Marker().GarmentEdition ? 2 : 1, Units().LinearUnit, owner, 1);
    LoadImportSettings();
}

}  // namespace laymor
