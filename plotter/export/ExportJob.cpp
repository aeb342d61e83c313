/*
 * Opens an export job, takes its text and finishes it as a file. export_start reads the settings,
 * opens an output file and a work file, plus a side file for AAMA and ASTM grading tables, and
 * writes the opening sections; export_end must come last and frees the job. In between, exp_str,
 * exp_float and ExportPut send text to one of these files. The split lets blocks and entities grow
 * together: export_end appends the work file, puts the DXF head in front once the layers are
 * known, and commits only if no write failed. Write failures are gathered in writeFailed, not
 * returned by each call.
 */
#include "plotter/export/ExportJob.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "plotter/exchange/ExchangeLayers.h"
#include "plotter/exchange/KindMarks.h"
#include "platform/fileio.h"
#include "platform/messagebox.h"
#include "platform/paths.h"
#include "platform/profile.h"
#include "platform/resources.h"
#include "plotter/export/ExportEntities.h"
#include "plotter/export/ExportPolylines.h"
#include "plotter/export/IgesWriter.h"
#include "resources/plotter_res/plotter_res.h"
#include "platform/StateReset.h"

// The position of the chosen extension in ExportFormatFilter's list: for ASTM 0 is d13, 1 dxf and
// 2 aam, for AAMA 0 is aam and 1 dxf.
int AamaExtensionVariant = 0;

namespace {
// The export dialog's choice of extension for AAMA and ASTM drawings.
void ResetAamaExtensionVariant() { AamaExtensionVariant = 0; }
VELMORA_STATE_RESET(Shell, ResetAamaExtensionVariant);
}  // namespace

namespace {

std::string Settings() { return platform::SettingsFilePath("velmora.ini"); }

int SettingInt(const char* section, const char* key, int def)
{
    return platform::GetProfileInt(Settings(), section, key, def);
}

void CopyText(char* field, size_t size, const char* text)
{
    std::snprintf(field, size, "%s", text ? text : "");
}

// ReadLayerTable indexes both ExchangeLayerKeys and layerNames with one counter, so the two
// lengths have to agree.
static_assert(kExportLayerCount == ExchangeLayerCount);

void ReadLayerTable(ExportBlock* job, const char* section, int count)
{
    const bool astm = std::strcmp(section, "ASTM") == 0;
    for (int i = 0; i < count; ++i) {
        const ExchangeLayerKey& k = ExchangeLayerKeys[i];
        const std::string value =
            platform::GetProfileString(Settings(), section, k.key, astm ? k.astmDef : k.def, 31);
        CopyText(job->layerNames[i], sizeof job->layerNames[i], value.c_str());
    }
}

// The exchange drawings too: other systems' readers take the drawing unit from the head
// and look their layers up in the table.
bool WritesDxfHead(const ExportBlock* job)
{
    return job->format == EXPORT_DXF || job->format == EXPORT_DXF_NESTER || job->format == EXPORT_AAMA ||
           job->format == EXPORT_ASTM;
}

// The drawing unit's $INSUNITS code: the file unit is unitScale of a centimetre.
int InsertionUnits(double unitScale)
{
    const struct {
        double perCm;
        int code;
    } units[] = {{10.0, 4}, {1.0 / 2.54, 1}, {1.0, 5}, {0.01, 6}, {1.0 / 30.48, 2}, {1.0 / 91.44, 10}};
    // Compared with a relative tolerance, since scales such as 1/2.54 are not exact in binary. A
    // scale rounded to 0.3937 misses the inch by two millionths and gets code 0.
    for (const auto& u : units)
        if (std::fabs(unitScale - u.perCm) <= 1e-9 * u.perCm)
            return u.code;
    return 0;  // no unit of its own
}

// HEADER (point size and drawing unit) and TABLES (a continuous line type and every layer
// the entities used).
std::string DxfHead(const ExportBlock* job)
{
    std::string head;
    // This has to be the very first group, as the import looks for it there; it is written only
    // when DxfLayer has put a mark on an entity.
    if (job->kindMarksWritten)
        head = std::string("999\n") + KindMarksDxfComment + "\n";
    head += "  0\nSECTION\n  2\nHEADER\n  9\n$PDSIZE\n 40\n";
    head += ExportNumberText((job->scaleX + job->scaleY) / 2.0 * job->pointSize * job->unitScale);
    head += "\n  9\n$INSUNITS\n 70\n" + std::to_string(InsertionUnits(job->unitScale)) + "\n  0\nENDSEC\n";
    std::vector<std::string> layers{"0"};
    // Layer 0 heads the list already; a second entry would repeat the name in the table and raise
    // its count.
    for (const std::string& name : job->layersUsed)
        if (name != "0")
            layers.push_back(name);
    head += "  0\nSECTION\n  2\nTABLES\n";
    head += "  0\nTABLE\n  2\nLTYPE\n 70\n1\n";
    head += "  0\nLTYPE\n  2\nCONTINUOUS\n 70\n0\n  3\nSolid line\n 72\n65\n 73\n0\n 40\n0.0\n";
    head += "  0\nENDTAB\n";
    head += "  0\nTABLE\n  2\nLAYER\n 70\n" + std::to_string(layers.size()) + "\n";
    for (const std::string& name : layers)
        head += "  0\nLAYER\n  2\n" + name + "\n 70\n0\n 62\n7\n  6\nCONTINUOUS\n";
    head += "  0\nENDTAB\n  0\nENDSEC\n";
    return head;
}

// A write of the job failed: the first failure's errno is kept for the caller's message.
void MarkWriteFailed(ExportBlock* job)
{
    if (!job->writeFailed)
        job->writeError = errno;
    job->writeFailed = true;
}

// The head goes in front of everything written: only now is every layer known.
void PrependDxfHead(ExportBlock* job)
{
    // The body is read back through its path, so what still sits in the stream's buffer has to
    // reach the file first.
    if (!job->outFile || !job->outSave || std::fflush(job->outFile) != 0) {
        MarkWriteFailed(job);
        return;
    }
    const auto body = platform::ReadWholeFile(job->outSave->TempPath());
    if (!body || std::fseek(job->outFile, 0, SEEK_SET) != 0) {
        MarkWriteFailed(job);
        return;
    }
    // The new content is longer than the old, so it covers it fully and needs no truncation. The
    // head goes through ExportPut for its line ends; the body has them already and goes out raw,
    // or each \r\n would become \r\r\n.
    ExportPut(job, job->outFile, DxfHead(job));
    if (std::fwrite(body->data(), 1, body->size(), job->outFile) != body->size())
        MarkWriteFailed(job);
}

void Warn(const ExportBlock* job, int stringId)
{
    const auto text = platform::LoadResString(LoadPlotterRes(), stringId);
    platform::ShowMessage(text ? *text : std::string(), job->title,
                          platform::MB_OK | platform::MB_TASKMODAL | platform::MB_ICONWARNING);
}

// The work file: a private file of this job in the temporary folder, which no other
// user or job can have opened or placed there beforehand.
FILE* OpenWorkFile(ExportBlock* job)
{
    std::string name = platform::TempDirectory() + "/EXPXXXXXX";
    if (name.size() >= sizeof job->workPath)
        return nullptr;
    // mkstemp replaces the X's in name itself, creates the file exclusively and returns it open,
    // so name is the true path only after this call.
    const int fd = ::mkstemp(name.data());
    if (fd < 0)
        return nullptr;
    ::fcntl(fd, F_SETFD, FD_CLOEXEC);
    FILE* file = ::fdopen(fd, "w+b");
    if (!file) {
        ::close(fd);
        ::unlink(name.c_str());
        return nullptr;
    }
    CopyText(job->workPath, sizeof job->workPath, name.c_str());
    return file;
}

void CloseWorkFile(ExportBlock* job)
{
    if (job->workFile) {
        std::fclose(job->workFile);
        job->workFile = nullptr;
        ::unlink(job->workPath);
    }
}

// Drops everything of a job that failed to open.
void Abandon(ExportBlock* job)
{
    CloseWorkFile(job);
    // These streams belong to outSave and sideSave, so they are let go here and not closed.
    job->outFile = job->sideFile = nullptr;
    delete job;  // the saves discard their temporary files
}

// The work file after the output, in blocks.
void AppendWorkFile(ExportBlock* job)
{
    if (!job->workFile)
        return;
    // A stream that was written needs a flush or a seek before it is read; rewinding also starts
    // the copy at the top.
    if (std::fflush(job->workFile) != 0 || std::fseek(job->workFile, 0, SEEK_SET) != 0)
        MarkWriteFailed(job);
    if (job->outFile) {
        char buffer[1 << 16];
        size_t n;
        // Copied byte for byte, because ExportPut has already turned the line ends. A failed write
        // is only marked, and the loop still runs to the end of the work file.
        while ((n = std::fread(buffer, 1, sizeof buffer, job->workFile)) > 0)
            if (std::fwrite(buffer, 1, n, job->outFile) != n)
                MarkWriteFailed(job);
        if (std::ferror(job->workFile))
            MarkWriteFailed(job);
    }
    CloseWorkFile(job);
}

}  // namespace

ExportBlock::ExportBlock() = default;
ExportBlock::~ExportBlock() = default;

std::string ExportLayerText(ExportBlock* job, const char* layer)
{
    std::string text = ExportLineText(layer);
    if (!job)
        return text;
    if (text.empty() && WritesDxfHead(job))
        text = "0";
    // Keeps each name once, in order of first use, for DxfHead to list. A layer written without
    // this call is missing from the table.
    if (std::find(job->layersUsed.begin(), job->layersUsed.end(), text) == job->layersUsed.end())
        job->layersUsed.push_back(text);
    return text;
}

std::string ExportSideFilePath(const std::string& drawingPath, int format)
{
    platform::PathParts parts = platform::SplitPath(drawingPath);
    std::string ext = parts.ext;
    if (!ext.empty() && ext[0] == '.')
        ext.erase(0, 1);
    // Only ASTM keeps the old extension in the name: coat.d13 leads to coat_d13, while AAMA turns
    // coat.aam into plain coat, each with the new extension.
    if (format == EXPORT_ASTM && !ext.empty())
        parts.fname += "_" + ext;
    parts.ext = platform::GetProfileString(Settings(), "AAMA", "GradingTableExtention", "txt");
    return platform::MakePath(parts);
}

bool IsDxfFamily(int format)
{
    // NST is not counted here, though exp_line writes its contours as DXF lines: exp_point, the
    // notch functions and the head leave it out.
    return format == EXPORT_DXF || format == EXPORT_DXF_NESTER || format == EXPORT_AAMA ||
           format == EXPORT_ASTM;
}

std::string ExportFormatName(int code)
{
    switch (code) {
    case EXPORT_CADL: return "CADL";
    case EXPORT_NST: return "NST(cncKad)";
    case EXPORT_IGES: return "IGES";
    case EXPORT_AAMA: return "AAMA";
    case EXPORT_DXF_NESTER: return "DXF(Nester)";
    case EXPORT_ASTM: return "ASTM";
    default: return "DXF";
    }
}

std::string ExportFormatExtension(int code)
{
    switch (code) {
    case EXPORT_CADL: return "cdl";
    case EXPORT_NST: return "nst";
    case EXPORT_IGES: return "igs";
    case EXPORT_AAMA: return AamaExtensionVariant == 0 ? "aam" : "dxf";
    case EXPORT_ASTM: return AamaExtensionVariant == 0 ? "d13" : AamaExtensionVariant == 2 ? "aam" : "dxf";
    default: return "dxf";
    }
}

std::string ExportFormatFilter(int code)
{
    switch (code) {
    case EXPORT_CADL: return "(*.cdl)|*.cdl||";
    case EXPORT_NST: return "(*.nst)|*.nst||";
    case EXPORT_IGES: return "(*.igs)|*.igs||";
    case EXPORT_AAMA: return "(*.aam)|*.aam|(*.dxf)|*.dxf||";
    case EXPORT_ASTM: return "(*.d13)|*.d13|(*.dxf)|*.dxf|(*.aam)|*.aam||";
    default: return "(*.dxf)|*.dxf||";
    }
}

int ExportFormatFromName(const std::string& name)
{
    static const std::pair<const char*, int> names[] = {{"CADL", EXPORT_CADL},
                                                        {"AAMA", EXPORT_AAMA},
                                                        {"ASTM", EXPORT_ASTM},
                                                        {"IGES", EXPORT_IGES},
                                                        {"DXF(Nester)", EXPORT_DXF_NESTER},
                                                        {"NST(cncKad)", EXPORT_NST}};
    // Case does not matter. DXF has no entry: it comes back by the fallback, as does every name
    // not listed.
    for (const auto& [text, code] : names)
        if (::strcasecmp(name.c_str(), text) == 0)
            return code;
    return EXPORT_DXF;
}

std::string ExportNumberText(double value)
{
    if (!std::isfinite(value))
        return "0.0";
    char digits[40];
    std::snprintf(digits, sizeof digits, "%.15e", std::fabs(value));  // d.ddddddddddddddde±XX
    // 12.5 prints as 1.250…e+01, so e is 2 and the point goes after two digits: 12.50000000000000.
    // 0.05 gives e = -1, hence one zero after the point and then 15 digits.
    const int e = std::atoi(std::strchr(digits, 'e') + 1) + 1;        // value = 0.d1..d16 × 10^e
    if (e <= -16)
        return "0.0";
    std::string d(1, digits[0]);
    // Skips the separator, which may be a comma under another locale; the point is set by hand
    // below.
    d.append(digits + 2, 15);
    std::string text = value < 0 ? "-" : "";
    if (e <= 0) {
        text += "0.";
        text.append(size_t(-e), '0');
        text.append(d, 0, size_t(16 + e));
    } else if (e < 16) {
        text.append(d, 0, size_t(e));
        text += '.';
        text.append(d, size_t(e), std::string::npos);
    } else {
        // From e = 16 on, all 16 digits stand before the point, so none is written and zeros fill
        // up: 1e20 has e = 21 and gets five.
        text += d;
        text.append(size_t(e - 16), '0');
    }
    return text;
}

FILE* ExportTargetFile(ExportBlock* job, int target)
{
    if (!job)
        return nullptr;
    // sideFile is null unless a grading table was opened, and ExportPut then drops the text
    // without an error.
    return target < 0 ? job->sideFile : target == 0 ? job->outFile : job->workFile;
}

void ExportPut(ExportBlock* job, FILE* file, const char* text, size_t length)
{
    if (!file || !text)
        return;
    size_t start = 0;
    // Runs one past the end so that the text after the last line break is written too: a\nb gives
    // a, \r\n and b, and the final pass adds no line end.
    for (size_t i = 0; i <= length; ++i) {
        if (i < length && text[i] != '\n')
            continue;
        const size_t n = i - start;
        if (n && std::fwrite(text + start, 1, n, file) != n)
            MarkWriteFailed(job);
        if (i < length && std::fwrite("\r\n", 1, 2, file) != 2)
            MarkWriteFailed(job);
        start = i + 1;
    }
}

void exp_str(ExportBlock* job, const char* text, int target)
{
    if (!job || !text || !*text)
        return;
    ExportPut(job, ExportTargetFile(job, target), text, std::strlen(text));
}

void write_exp_text_str(ExportBlock* job, const char* text) { exp_str(job, text, -1); }

void exp_float(ExportBlock* job, double value, int toWorkFile)
{
    if (!job)
        return;
    ExportPut(job, toWorkFile ? job->workFile : job->outFile, ExportNumberText(value));
}

bool ReplaceInFile(const std::string& path, const std::string& pattern, const std::string& replacement)
{
    // An empty pattern would match everywhere without moving i, and the loop below would never
    // end.
    if (pattern.empty())
        return true;
    const auto data = platform::ReadWholeFile(path);
    if (!data)
        return false;
    std::string out;
    out.reserve(data->size());
    size_t i = 0;
    while (i < data->size()) {
        if (data->compare(i, pattern.size(), pattern) == 0) {
            out += replacement;
            i += pattern.size();
        } else {
            out += (*data)[i++];
        }
    }
    // Rewritten in place instead of created anew, so it stays the same file that the job's save
    // has open.
    FILE* file = std::fopen(path.c_str(), "r+b");
    if (!file)
        return false;
    bool ok = std::fwrite(out.data(), 1, out.size(), file) == out.size() && std::fflush(file) == 0;
    // A shorter result, as with \r\n to \r, would otherwise leave the old tail behind it.
    ok = ok && ::ftruncate(::fileno(file), off_t(out.size())) == 0;
    return std::fclose(file) == 0 && ok;
}

// The caller owns the result and hands it to export_end, which frees it. Null means that no job
// was started; a message is shown only when the work file or the side file fails.
ExportBlock* export_start(const char* title, const char* path, int format, double scaleX, double scaleY,
                          int noSplines, int arcsAsSegments, double unitScale, double pointSize,
                          int arcSections, double arcBulge, double splineStep, double textHeight,
                          double maxCoordinate, int gradeTable)
{
    // A path cut to the record's length would name another file.
    if (!path || std::strlen(path) >= sizeof ExportBlock::outPath)
        return nullptr;
    auto* job = new ExportBlock;
    CopyText(job->title, sizeof job->title, title);
    job->blockCount = 0;

    job->closeWithVertex = SettingInt("Export", "AAMAClosedPolyline", 0);
    job->drillKinds = SettingInt("Export", "AAMADrillRadius", 3);
    job->useBlocks = SettingInt("Export", "UseDXFBlocks", 0) != 0;
    job->useLayerTable = SettingInt("Export", "UseLayersTab", 0) != 0;
    job->alignDxfText = SettingInt("Import", "AlignDXFText", 0) != 0;
    const std::string contour = platform::GetProfileString(Settings(), "Export", "ContourType", "ALL", 3);
    // Only the first letter counts: S gives 1, C gives 2, ALL and others 0. The cast keeps toupper
    // away from negative characters, for which it is undefined.
    const char kind = contour.empty() ? '\0' : char(std::toupper(uint8_t(contour[0])));
    job->contourType = kind == 'S' ? 1 : kind == 'C' ? 2 : 0;
    job->format = format;
    job->scaleX = scaleX;
    job->scaleY = scaleY;
    job->noSplines = noSplines;
    job->arcsAsSegments = arcsAsSegments;
    job->unitScale = unitScale;
    job->pointSize = pointSize;
    job->arcSections = arcSections;
    job->arcBulge = arcBulge;
    job->splineStep = splineStep;
    job->textHeight = textHeight;
    job->gradeTable = gradeTable;

    CopyText(job->outPath, sizeof job->outPath, path);
    // The text gathers in a temporary file, and an existing drawing at the path stays until
    // export_end commits.
    job->outSave = std::make_unique<platform::AtomicFile>(platform::MapPath(job->outPath));
    job->outFile = job->outSave->IsOpen() ? job->outSave->Stream() : nullptr;
    if (!job->outFile) {
        Abandon(job);
        return nullptr;
    }

    job->workFile = OpenWorkFile(job);
    if (!job->workFile) {
        Warn(job, 10203);
        Abandon(job);
        return nullptr;
    }

    if (gradeTable && (format == EXPORT_AAMA || format == EXPORT_ASTM)) {
        const std::string side = ExportSideFilePath(job->outPath, format);
        job->sideSave = std::make_unique<platform::AtomicFile>(platform::MapPath(side));
        job->sideFile = job->sideSave->IsOpen() ? job->sideSave->Stream() : nullptr;
        if (!job->sideFile) {
            Warn(job, 10208);
            Abandon(job);
            return nullptr;
        }
    }

    job->ruleCounter = 1;
    if (format == EXPORT_ASTM)
        job->useBlocks = 1;

    switch (format) {
    case EXPORT_DXF:
    case EXPORT_DXF_NESTER:
        if (job->useLayerTable)
            ReadLayerTable(job, "DXF", kExportLayerCount);
        // Without blocks ENTITIES opens in the output file itself, and what goes to the work file,
        // such as the closing lines of export_end, still lands in that section once appended.
        if (format == EXPORT_DXF && !job->useBlocks) {
            exp_str(job, "  0\nSECTION\n  2\nENTITIES\n", 0);
            break;
        }
        job->useBlocks = 1;
        [[fallthrough]];
    case EXPORT_AAMA:
        if (job->useLayerTable)
            ReadLayerTable(job, "AAMA", kExportLayerCount);
        // BLOCKS must precede ENTITIES in a DXF, and appending the work file at the end gives that
        // order.
        exp_str(job, "  0\nSECTION\n  2\nBLOCKS\n", 0);
        exp_str(job, "  0\nSECTION\n  2\nENTITIES\n", 1);
        break;
    case EXPORT_ASTM:
        if (job->useLayerTable)
            ReadLayerTable(job, "ASTM", kExportLayerCount);
        exp_str(job, "  0\nSECTION\n  2\nBLOCKS\n", 0);
        exp_str(job, "  0\nSECTION\n  2\nENTITIES\n", 1);
        break;
    case EXPORT_CADL:
        job->useLayerTable = 0;
        exp_str(job, "VIEW 1, 1.0, 0.0, 0.0, 0.0, 1.0, 0.0, 0.0, 0.0, 1.0\n", 0);
        break;
    case EXPORT_NST: job->useLayerTable = 0; break;
    case EXPORT_IGES:
        if (job->useLayerTable)
            ReadLayerTable(job, "IGES", 15);
        IgesStartFile(job, maxCoordinate);
        break;
    default: break;
    }
    return job;
}

int export_end(ExportBlock* job)
{
    if (!job)
        return 0;
    const int format = job->format;
    // ENDSEC and EOF go to the work file, which is appended last, so they end the joined drawing.
    if (format == EXPORT_DXF && !job->useBlocks) {
        exp_str(job, "  0\nENDSEC\n  0\nEOF\n", 1);
    } else if (IsDxfFamily(format)) {
        exp_str(job, "  0\nENDBLK\n  0\nENDSEC\n", 0);
        exp_str(job, "  0\nENDSEC\n  0\nEOF\n", 1);
    } else if (format == EXPORT_IGES) {
        IgesTerminate(job);
    }
    AppendWorkFile(job);
    if (WritesDxfHead(job))
        PrependDxfHead(job);
    FreeCompositeMembers(job);

    bool ok = !job->writeFailed;
    int error = job->writeError;
    // The flush brings out errors of buffered writes, and ReplaceInFile needs the full text in the
    // file. An earlier failure keeps its own errno.
    if (job->outFile && std::fflush(job->outFile) != 0) {
        error = ok ? errno : error;
        ok = false;
    }
    const bool mac = format == EXPORT_DXF || format == EXPORT_AAMA || format == EXPORT_ASTM;
    if (ok && mac && SettingInt("Export", "MacFormat", 0) != 0)
        ok = ReplaceInFile(job->outSave->TempPath(), "\r\n", "\r");
    job->outFile = nullptr;
    job->sideFile = nullptr;
    if (ok) {
        // The side file first: a grading table without its pattern file is the lesser harm.
        errno = 0;
        if (job->sideSave)
            ok = job->sideSave->Commit();
        ok = ok && job->outSave->Commit();
        if (!ok)
            error = errno;
    }
    delete job;  // discards what was not committed
    // Set after the delete, whose clean-up may change errno; the caller can read the cause from it
    // when 0 is returned.
    errno = ok ? 0 : error;
    return ok ? 1 : 0;
}
