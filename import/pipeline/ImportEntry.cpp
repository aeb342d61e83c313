// The import entry: settings, files, the format's reader, and the end of the run.
#include "import/pipeline/ImportEntry.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <new>
#include <string>
#include <system_error>

#include "import/formats/DftReader.h"
#include "import/formats/DxfInsertList.h"
#include "import/formats/AamaReader.h"
#include "import/formats/AstmReader.h"
#include "import/formats/DxfReader.h"
#include "import/formats/PlotFileDamage.h"
#include "import/designtags/DesignTags.h"
#include "import/pipeline/DesignStreamWriter.h"
#include "import/pipeline/ImportContour.h"
#include "import/pipeline/ImportModelTarget.h"
#include "import/pipeline/ImportProgress.h"
#include "import/pipeline/Pipeline.h"
#include "import/settings/ImportSettings.h"
#include "platform/messagebox.h"
#include "platform/resources.h"
#include "resources/import_res/import_res.h"

namespace {

// Runs one import from start to finish. switch_read makes a store that lives for the run, settles
// scale and format, opens the input and a part file, turns the settings into drawing units and
// hands both streams to the format's reader. Readers, checks and notices share the caller's
// context, whose status bits decide at the end whether the part file replaces the target or is
// removed. The order matters: settings depend on the final scale and format, and the damage checks
// need the input still open.
constexpr double Pi = 3.141592653589793;

int ReadInt(const char* key, int def) { return ReadSettingInt(ImportSetting(ImportSection, key), def); }
int ReadInt(const char* key) { return ReadSettingInt(ImportSetting(ImportSection, key)); }

double ReadReal(const char* key) { return ReadSettingReal(ImportSetting(ImportSection, key)); }

std::string ReadWord(DictionaryWord word)
{
    return trim_separators(
        ReadSettingText(ImportSetting(DictionarySection, DictionaryWordKeys[word].key), 31));
}

double Radians(double degrees) { return degrees * Pi / 180; }

// Fills the context from the settings, with lengths divided by scale and areas by its square, so
// that later stages compare them directly with file coordinates. Angles and ratios stay as they
// are. The scale and format passed must be the final ones, since several switches depend on the
// format.
void ReadSettings(ImportContext& ctx, double scale, int format)
{
    const bool detect = ctx.runFlags & 4u;
    const bool aamaLike = format == ImportFormatAama || format == ImportFormatAstm;
    if (ReadInt("IgnoreLineEnd"))
        ctx.runFlags |= 1u;
    ctx.noFindFrame = ctx.callerKind == 6 ? 0 : ReadInt("NoFindFrame");
    const bool dxfLike = format == ImportFormatDxf || format == ImportFormatHpgl ||
                         format == ImportFormatIges || format == ImportFormatDxfIet;
    // The conditional takes the whole && expression: layers stay separate when the setting is on
    // and the format is one of the four above, and are merged in every other case.
    ctx.layersMerged = ReadInt("SeparateLayersDXF") && dxfLike ? 0 : 1;
    ctx.noChangeStartPoints = ctx.callerKind == 6 ? 1 : ReadInt("NoChangeStartPoints");
    ctx.noCreateNotchesFromPoints = ReadInt("NoCreateNotchesFromPoints");
    ctx.pointsWithoutRadius = format == ImportFormatDxf && ReadInt("IgnorePointsWithoutRadiusDXF") == 0;
    ctx.vertexPoints =
        format == ImportFormatDxf && ((ctx.runFlags & 4u) || ReadInt("IgnorePointsVertexDXF") == 0);
    const double s2 = scale * scale;
    // Caller kinds 3 and 6 ignore the setting and use a fixed large limit. For the others a
    // setting of 2 at scale 0.1 becomes 2 * 100 / 0.01 = 20000 square drawing units.
    ctx.minHoleArea =
        (ctx.callerKind == 3 || ctx.callerKind == 6 ? 100000000.0 : ReadReal("MinHoleArea") * 100) / s2;
    // The floor applies before the division by the squared scale, so an empty or zero setting
    // still leaves a positive area: at scale 0.1 it is 0.001 / 0.01 = 0.1.
    ctx.minElemArea = std::max(ReadReal("MinElemArea") * 100, 0.001);
    if (ctx.minElemArea <= 0.001)
        ctx.minElemArea = 0.001;
    ctx.minElemArea /= s2;
    ctx.splineAngle = Radians(ReadReal("SplineAngle"));
    const double minCircle = ReadReal("MinCircleRadius") / scale;
    // The lower bound is in program units and is set before scaling. A setting of 0 at scale 0.1
    // gives 0.003 / 0.1 = 0.03 drawing units, so the chord error of flattened arcs cannot become
    // zero.
    double bulge = ReadReal("Bulge");
    if (bulge <= 0.003)
        bulge = 0.003;
    ctx.bulge = bulge / scale;
    double tol = ReadReal("Tolerance");
    if (tol <= 0.001)
        tol = 0.001;
    // This format takes a fixed tolerance whatever the setting says, while the next one only
    // raises a setting that is too small.
    if (format == ImportFormatMicroJet)
        tol = 0.015;
    if (format == ImportFormatGerber)
        tol = std::max(tol, 0.002);
    tol /= scale;
    double f = 0;
    if (format == ImportFormatGerber)
        f = 0.01 * scale;
    else if (format == ImportFormatHpgl || format == ImportFormatDmpl)
        f = scale / 400;
    else if (format == ImportFormatMicroJet)
        f = 0.00254;
    // f / sqrt(2) is half the diagonal of a square with side f, the farthest a point can lie from
    // the nearest corner of such a grid. For HPGL at scale 1, f is 0.0025 and the result is at
    // least 0.00177 + 0.001 = 0.00277. Formats that leave f at 0 still get 0.001 as the least
    // tolerance.
    ctx.tolerance = std::max(tol, f / std::sqrt(2.0) + 0.001);
    // Must follow the tolerance, which is its lower bound: a circle smaller than the tolerance
    // could not be told from a point.
    ctx.minCircleRadius = std::max(minCircle, ctx.tolerance);
    ctx.buttonRadius = ctx.drillRadius = ReadReal("ButtonSize") / scale / 2;
    ctx.notchSize = ReadReal("NotchSize") / scale;
    ctx.notchWidth = ReadReal("NotchWidth") / scale;
    ctx.maxVNotchRatio = ReadReal("MaxVNotchRatio");
    // A missing or near-zero setting counts as not set and takes the default. The notch length
    // below does the same, with its default 3 chosen before the division by scale.
    if (ctx.maxVNotchRatio < 0.001)
        ctx.maxVNotchRatio = 0.08;
    ctx.maxNotchLength = ReadReal("MaxNotchLength");
    if (ctx.maxNotchLength < 0.001)
        ctx.maxNotchLength = 3;
    ctx.maxNotchLength /= scale;
    ctx.maxVNotchAngle = Radians(ReadReal("MaxVNotchAngle"));
    ctx.maxVNotchNearAngle = Radians(ReadReal("MaxVNotchNearAngle"));
    ctx.maxGradeAngle = Radians(ReadReal("MaxGradeAngle"));
    ctx.textSize = ReadReal("TextSize") / scale;
    // The units word is left out because switch_read has already read it, ahead of the unit
    // detection.
    for (int w = 0; w < DictionaryWordCount; ++w)
        if (w != DictUnits)
            ctx.dictionary[w] = ReadWord(DictionaryWord(w));
    ctx.selectBaseLine = aamaLike || detect ? 0 : ReadInt("SelectBaseLine") != 0;
    // Read for caller kind 2 alone, outside a detection pass and not for AAMA or ASTM files;
    // everything else gets 0.
    ctx.selectNumberSizeName = ctx.callerKind == 2 && ctx.detectPass == 0 && !aamaLike && !detect
                                   ? ReadInt("SelectNumberSizeName", 0)  // off until the dialog wrote it
                                   : 0;
    ctx.namesFromLongTexts = aamaLike || detect ? 0 : ReadInt("NamesFromLongTexts");
    ctx.alignDxfText = ReadInt("AlignDXFText");
}

// Brings the listed values from drawing units back to program units once the readers are done. It
// must get the same scale as ReadSettings: an area of 100 stored as 10000 at scale 0.1 returns to
// 10000 * 0.01 = 100.
void ConvertSettingsBack(ImportContext& ctx, double scale)
{
    const double s2 = scale * scale;
    ctx.minHoleArea *= s2;
    ctx.minElemArea *= s2;
    for (double* v : {&ctx.minCircleRadius, &ctx.bulge, &ctx.tolerance, &ctx.drillRadius, &ctx.notchSize,
                      &ctx.notchWidth, &ctx.maxNotchLength, &ctx.textSize})
        *v *= scale;
}

// The stream is written beside its target and put in its place only when the run
// completed, so a failed or cancelled run never leaves a half-written stream over a good one.
std::string PartPath(const std::string& outPath) { return outPath + ".part"; }

// A message of the import's resources with its "%d" filled in.
std::string FormatCount(int id, int n)
{
    // When the resource text is missing the pattern itself stands in, so the message is then the
    // bare number. The first %d is replaced as plain text and not through printf, so other percent
    // signs in a translation do no harm.
    std::string text = platform::LoadResString(LoadImportRes(), id).value_or("%d");
    const auto at = text.find("%d");
    if (at != std::string::npos)
        text.replace(at, 2, std::to_string(n));
    return text;
}

// A quiet run shows nobody anything.
void ShowNotices(const ImportContext& ctx)
{
    if (ctx.useFixedPieceKind)
        return;
    const std::string title = platform::LoadResString(LoadImportRes(), 5).value_or("Import");
    for (const std::string& text : ctx.notices)
        platform::ShowMessage(text, title,
                              platform::MB_TASKMODAL | platform::MB_ICONWARNING | platform::MB_OK);
}

}  // namespace

extern "C" int switch_read(double scale, int format, const char* inPath, const char* outPath,
                           ImportContext* ctxp)
{
    // Written as !(scale > 0) so that NaN is refused along with zero and negative values; isfinite
    // refuses infinity. Nothing in the context has been touched at this point.
    if (!ctxp || !inPath || !outPath || !(scale > 0) || !std::isfinite(scale))
        return 0;
    ImportContext& ctx = *ctxp;
    ctx.entered = 1;
    // The document's pieces before the run: a failed run leaves it with these alone.
    ImportModelTarget* const target = ctx.modelTarget;
    // Counted before a reader can add anything, because a failed run cuts the document back to
    // this number.
    const int modelPieces = ModelTargetPieceCount(target);
    if (target) {
        target->context = &ctx;
        target->piece = nullptr;
        target->outline = nullptr;
    }
    std::unique_ptr<ImportStore> store;
    try {
        store = std::make_unique<ImportStore>();
    } catch (const std::bad_alloc&) {
        return 0;
    }
    // The context borrows the store, which this function owns. Each return below must first set
    // ctx.store to null, or the caller would keep a pointer to freed memory.
    ctx.store = store.get();
    ImportStore& s = *store;
    s.recognizeNotchesAama = ReadInt("RecognizeNotchesAAMA");
    ctx.dictionary[DictUnits] = ReadWord(DictUnits);
    // A caller that asks for the units of an exchange drawing gets them from its Units text;
    // the drawing is then read as a plain DXF file.
    if ((ctx.runFlags & 4u) && (format == ImportFormatAama || format == ImportFormatAstm)) {
        // Result 1 means millimetres and 2 inches, expressed in centimetres; other results keep
        // the caller's scale. The format changes here, ahead of ReadSettings, so the settings are
        // also those of a DXF file.
        const int units = detect_dxf_units(ctx, inPath);
        if (units == 1)
            scale = 0.1;
        else if (units == 2)
            scale = 2.54;
        format = ImportFormatDxf;
    } else if (format == ImportFormatDxf && !(ctx.runFlags & 4u)) {
        // A drawing that names its unit is read in it; the caller's unit is for the rest (and
        // for a run that tries a unit on the drawing to find out which it is in).
        if (const double cm = dxf_header_unit_scale(inPath); cm > 0)
            scale = cm;
    }
    // These formats are read at scale 1 whatever the caller passed. The test comes after the unit
    // detection, so an ASTM file that has just become DXF keeps the scale found for it.
    if (format == ImportFormatIges || format == ImportFormatMicroJet || format == ImportFormatAstm)
        scale = 1;
    // Text mode may translate line ends or stop at a control character on some platforms, which
    // would corrupt binary data.
    const bool binary = format == ImportFormatGerber || format == ImportFormatHpgl ||
                        format == ImportFormatDmpl || format == ImportFormatMicroJet;
    FILE* in = std::fopen(inPath, binary ? "rb" : "r");
    if (!in) {
        ctx.store = nullptr;
        return 0;
    }
    const std::string part = PartPath(outPath);
    FILE* out = std::fopen(part.c_str(), "wb");
    if (!out) {
        std::fclose(in);
        ctx.store = nullptr;
        return 0;
    }
    // Switched after the last early return, so the restore at the end covers every path that gets
    // here.
    const platform::ResModule previous = platform::CurrentResourceModule();
    platform::SetCurrentResourceModule(LoadImportRes());
    s.format = format;
    ctx.inputPath = inPath;
    for (double& f : ctx.frameBox)
        f = 0;
    ctx.lastLayerNumber = 0;
    ctx.status = 0;
    ctx.ownDrawing = 0;
    ctx.failure.clear();
    ctx.notices.clear();
    // Keeps the detection bit and drops what an earlier run left, so 5 becomes 4. It has to
    // precede ReadSettings, which sets bit 1 again from the settings.
    ctx.runFlags &= 4u;
    if (ctx.runFlags & 4u)
        ctx.detectPass = 1;
    ReadSettings(ctx, scale, format);
    ctx.multiPiece = ctx.callerKind != 1;
    ctx.piecesWritten = ctx.unplacedPrimitives = ctx.sizeRecordCount = ctx.fixedPieceKind = 0;
    ctx.fixedPieceName.clear();
    // The negated comparison also catches NaN, so an unset, negative or invalid factor becomes 1.
    if (!(ctx.unitFactor > 0.0001))
        ctx.unitFactor = 1.0;
    s.textRecordOpen = 1;
    s.readerScale = 1.0;
    ctx.stageStart = ctx.runStart = ImportTickCount();
    ctx.primitiveCount = ctx.contourCount = ctx.innerItemCount = ctx.featureCount = ctx.pieceCount = 0;
    ctx.stage = 1;
    // The unit detection read the file on its own.
    s.dxfIntegrity = {};
    switch (format) {
    case ImportFormatDxf: ReadDxfFile(ctx, scale, in, out); break;
    case ImportFormatDxfIet: read_dxf_insert_list(ctx, scale, in, out); break;
    case ImportFormatIges: {
        // A drawing of curves that gave no piece is read again with coarser chords.
        const double bulge = ctx.bulge;
        RunImportPipeline(ctx, scale, format, in, out);
        // At most five further passes, each with twice the bulge: 0.01 goes through 0.02, 0.04,
        // 0.08 and 0.16 to 0.32. The gate is cleared before each pass, so another one follows only
        // if the pass sets it again. The saved bulge is put back afterwards because
        // ConvertSettingsBack still has to scale it.
        for (int retry = 0; retry < 5 && !ctx.piecesWritten && !IsImportCancelled(ctx) && s.igesRetryGate &&
                            !(ctx.status & ImportFailed) && std::fseek(in, 0, SEEK_SET) == 0;
             ++retry) {
            s.igesRetryGate = 0;
            ctx.bulge *= 2;
            RunImportPipeline(ctx, scale, format, in, out);
        }
        ctx.bulge = bulge;
        break;
    }
    case ImportFormatAama:
        if (ctx.runFlags & 4u)
            ReadDxfFile(ctx, scale, in, out);
        else
            read_aama_file(ctx, scale, in, out);
        break;
    case ImportFormatAstm:
        s.gradeRuleName.clear();
        if (ctx.runFlags & 4u)
            ReadDxfFile(ctx, scale, in, out);
        else
            astm_read_file(ctx, 1, in, out, inPath);
        break;
    case ImportFormatCadl:
    case ImportFormatDft:
    case ImportFormatGerber:
    case ImportFormatHpgl:
    case ImportFormatDmpl:
    case ImportFormatMicroJet: RunImportPipeline(ctx, scale, format, in, out); break;
    case ImportFormatPolaris: read_polaris_file(ctx, scale, in, out); break;
    default: break;  // formats whose readers are not part of the library yet
    }
    // A cut or damaged drawing is refused whole: what it lost cannot be told from what it holds.
    if (format == ImportFormatDxf || format == ImportFormatAama || format == ImportFormatAstm)
        if (!IsImportCancelled(ctx))
            if (const std::string damage = dxf_damage(ctx, in); !damage.empty())
                FailImport(ctx, damage);
    // Skipped when the run has already failed, so the first reason for the failure stands.
    if (!IsImportCancelled(ctx) && !(ctx.status & ImportFailed))
        if (const std::string damage = PlotFileDamage(format, in); !damage.empty())
            FailImport(ctx, damage);
    if (s.smallOutlinesLeft > 0)
        ImportNotice(ctx, FormatCount(28, s.smallOutlinesLeft));
    if (s.overlongOutlinesLeft > 0)
        ImportNotice(ctx, FormatCount(30, s.overlongOutlinesLeft));
    if (const std::string unread = unread_dxf_entities_notice(ctx); !unread.empty())
        ImportNotice(ctx, unread);
    if (ctx.callerKind != 6 && ctx.piecesWritten)
        WriteStreamTag(ctx, DesignTagEnd, out);
    std::fclose(in);
    // Buffered output can fail as late as the flush or the close, for instance on a full disk.
    // Both are checked before the outcome is decided, so that a truncated stream is not put in
    // place.
    if (std::fflush(out) != 0 || std::ferror(out))
        FailImport(ctx, "the design stream cannot be written");
    if (std::fclose(out) != 0)
        FailImport(ctx, "the design stream cannot be written");
    ctx.totalMs = static_cast<int>(ImportTickCount() - ctx.stageStart);
    if (!ctx.secondRun)
        ctx.gradeUnitsText.clear();
    s.sizeNames.clear();
    s.pieceNames.clear();
    s.namelessPiece = -1;
    s.gradingMatrix.clear();
    ctx.stage = 4;
    CheckImportProgress(ctx);
    // A cancelled run misses pieces or their inner contours: it counts as failed.
    const bool ok = !(ctx.status & (ImportFailed | ImportCancelled));
    std::error_code ec;
    // The part file is closed by now, which Windows needs for a rename. std::filesystem::rename
    // replaces an existing target, so the old stream stays until this moment.
    if (ok)
        std::filesystem::rename(part, outPath, ec);
    if (!ok || ec) {
        // ec must be looked at before the removal, which reuses it. Besides the part file, the
        // pieces this run added to the document are dropped.
        if (ec)
            FailImport(ctx, "the design stream cannot be put in place");
        std::filesystem::remove(part, ec);
        DropModelTargetPieces(target, modelPieces);
    }
    if (!ctx.keepNotices && ok)
        ShowNotices(ctx);
    // Asked while the context still has its store, which goes in the next two steps: first the
    // borrowed pointer, then the object.
    ctx.ownDrawing = OwnPlainDrawing(ctx) ? 1 : 0;
    ctx.store = nullptr;
    store.reset();
    ConvertSettingsBack(ctx, scale);
    platform::SetCurrentResourceModule(previous);
    // The status is tested again because a failed rename is recorded after ok was computed.
    return ok && !(ctx.status & ImportFailed) ? 1 : 0;
}
