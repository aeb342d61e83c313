// The texts of the exchange export: the file-wide attribute texts and each piece's label
// block, every text a title of the [Dictionary] section with its value.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <ctime>
#include <strings.h>
#include <numbers>
#include <string>
#include <vector>

#include "patrona/commands/ExchangeExport.h"
#include "patrona/designfile/DesignState.h"
#include "patrona/grading/LengthUnits.h"
#include "patrona/output/PieceLabels.h"
#include "patrona/piece/DesignContext.h"
#include "patrona/piece/Element.h"
#include "patrona/piece/ExportJob.h"
#include "patrona/piece/ModelHooks.h"
#include "patrona/piece/PieceArray.h"
#include "platform/profile.h"
#include "plotter/exchange/ExchangeDictionary.h"

namespace {

// A key missing from the ini file reads as 0, so a switch asked for through here is off until
// someone sets it.
int ExportSetting(const char* key)
{
    return platform::GetProfileInt(platform::kVelmoraIni, "Export", key, 0);
}

std::string Trim(const std::string& text)
{
    const char* blanks = " \t\r\n";
    const size_t a = text.find_first_not_of(blanks);
    // Text made of blanks has no first character to keep; without this return, substr would be
    // called with npos and throw.
    if (a == std::string::npos)
        return {};
    return text.substr(a, text.find_last_not_of(blanks) - a + 1);
}

// The title of a key (none: the default itself), trimmed.
std::string Title(const char* key, const char* def)
{
    if (!key)
        return def ? Trim(def) : std::string();
    // An entry holding nothing but blanks comes back as an empty title. That is the signal by
    // which the measuring and writing code below drops a titled line.
    return Trim(platform::GetProfileString(platform::kVelmoraIni, "Dictionary", key, def ? def : "", 79));
}

// Any linear unit other than 3 counts as metric.
bool Metric() { return LengthUnits().linear != 3; }

std::string Printf(const char* form, double value)
{
    char text[64];
    std::snprintf(text, sizeof text, form, value);
    return text;
}

// With DescAsView the bits of ShowModePiece decide, and key names are compared without regard to
// case. A value of 5 lets PieceName (1) and PieceCode (4) through and holds back SizeName (8).
// Material and BestQuality follow MaterialAllView instead, and a key outside this list is refused.
// Without DescAsView a field is wanted as long as its title is not empty.
bool IsLabelFieldWanted(const char* key, const char* def)
{
    if (ExportSetting("DescAsView")) {
        const uint32_t shown = Design().ShowModePiece;
        const std::string k = key ? key : "";
        auto is = [&](const char* name) { return ::strcasecmp(k.c_str(), name) == 0; };
        if (is("PieceName"))
            return shown & 1;
        if (is("Annotation"))
            return shown & 2;
        if (is("PieceCode"))
            return shown & 4;
        if (is("SizeName"))
            return shown & 8;
        if (is("StyleName"))
            return shown & 16;
        if (is("Material") || is("BestQuality"))
            return ExportSetting("MaterialAllView") != 0;
        return false;
    }
    return !Title(key, def).empty();
}

// The written line's length in characters; 0 when nothing is written. A value that is
// none stands for the title alone.
int MeasureLabelLine(const char* key, const char* def, const std::string* value, int* valueLength)
{
    const std::string v = value ? Trim(*value) : std::string();
    // The value's length is reported even when the line then measures 0, so the caller must look
    // at the result before it uses this number.
    if (valueLength)
        *valueLength = int(v.size());
    if (value && v.empty())
        return 0;
    if (ExportSetting("WithoutDictionaryTitles"))
        return int(v.size());
    const std::string title = Title(key, def);
    // An empty title drops a line that has a key or a default. A line with neither, such as a
    // further line of the annotation, still counts with its bare value.
    if (title.empty())
        return key || def ? 0 : int(v.size());
    return int(title.size() + (value ? v.size() + 1 : 0));
}

// A quantity of -1 counts as 0, and other negative ones lose their sign. In ASTM, orientation flag
// 4 or 8 splits the number over two halves, so 6 is written as "3, 3".
std::string QuantityText(const Celement& piece, bool astm)
{
    int q = piece.GetQuantity();
    q = q == -1 ? 0 : std::abs(q);
    if (astm && (piece.GetOrientationFlags() & (4 | 8))) {
        char text[32];
        std::snprintf(text, sizeof text, "%d, %d", (q + 1) / 2, (q + 1) / 2);
        return text;
    }
    return std::to_string(q);
}

// hasValue separates a line that is meant to be a bare title from one whose value happens to be
// empty: the first is written, the second is dropped. A null key together with a null def marks an
// untitled line.
struct LabelLine {
    const char* key;
    const char* def;
    std::string value;
    bool hasValue = true;
};

LabelLine Word(DictionaryWord word, std::string value, bool hasValue = true)
{
    return {DictionaryWordKeys[word].key, DictionaryWordKeys[word].def, std::move(value), hasValue};
}

}  // namespace

// An index outside the piece array, or an empty slot in it, gives an empty text, so a caller may
// pass -1 for a piece that has no place there. The limit of 79 characters applies after trimming.
std::string GetExportPieceName(int index)
{
    const CPieceArray* pieces = Design().PieceArray.get();
    if (index < 0 || !pieces || index >= pieces->GetSize() || !pieces->GetAt(index))
        return {};
    return Trim(pieces->GetAt(index)->GetName()).substr(0, 79);
}

// Returns 1 when a text went out and 0 when the line was dropped. With titles on, the tests for
// blank values and empty titles are those of MeasureLabelLine; change both together, or
// WriteLabelBlock reserves room for lines that do not appear.
int WriteLabelText(CExportBlock& job, const char* key, const char* def, const char* value, double x, double y,
                   double height, double angle, const char* layer, int entityStream)
{
    std::string text;
    if (!ExportSetting("WithoutDictionaryTitles")) {
        const std::string v = value ? Trim(value) : std::string();
        if (value && v.empty())
            return 0;
        const std::string title = Title(key, def);
        if (title.empty() && (key || def))
            return 0;
        text = title;
        // Title "Size" with value "M" gives "Size: M", a null value leaves "Size", and a line
        // without key and default gives "M" with no colon.
        if (value)
            text += (title.empty() ? "" : ": ") + v;
    } else {
        text = value ? value : "";
    }
    if (text.empty())
        return 0;
    // Stream 1 needs the caller's request and is still refused for DXF without blocks, where the
    // text goes to stream 0 like the label lines.
    const int target = entityStream && !(job.Format == ExportFormatDxf && !job.UseBlocks) ? 1 : 0;
    job.exp_text(x, y, height, angle, 0.0, 0, text.c_str(), layer, target);
    return 1;
}

// The row number times the text height is the distance below the origin, so two texts written for
// the same format must not share a row. Formats other than AAMA and ASTM get the style name and
// nothing more.
void WriteFileWideTexts(CExportBlock& job, bool sampleSizeOnly)
{
    const bool astm = job.Format == ExportFormatAstm;
    const bool exchange = astm || job.Format == ExportFormatAama;
    const double h = job.DefaultTextHeight;
    auto put = [&](const DictionaryWordKey& word, const std::string& value, double row) {
        WriteLabelText(job, word.key, word.def, value.c_str(), 0.0, -row * h, 0.0, 0.0, "1", 1);
    };
    const std::string style = DesignRecords().DesignName;
    // WriteLabelText drops a line with an empty value, so an unnamed design is written as "*" in
    // ASTM to keep the line.
    put(DictionaryWordKeys[DictStyleName], style.empty() && astm ? "*" : style, 0);
    if (!exchange)
        return;
    // With sampleSizeOnly the rule table's file name is given. Otherwise ASTM carries "*" in its
    // place and AAMA has no such line.
    if (sampleSizeOnly || astm)
        put(DictionaryWordKeys[DictGradeRuleTable],
            sampleSizeOnly ? std::filesystem::path(RuleTableFile(job)).stem().string() : "*", 1);
    put(DictionaryWordKeys[DictBaseSizeName], GetExportSizeName(Design().BaseSizeIndex), 2);
    put(DictionaryWordKeys[DictUnits], Metric() ? "METRIC" : "ENGLISH", 3);
    if (!astm)
        put(DictionaryWordKeys[DictTolerance], Printf("%.6f", Design().Tolerance), 4);
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[64];
    std::snprintf(text, sizeof text, "%02d-%02d-%04d", local.tm_mday, local.tm_mon + 1, local.tm_year + 1900);
    put(DictionaryWordKeys[DictCreationDate], text, 5);
    std::snprintf(text, sizeof text, "%02d:%02d", local.tm_hour, local.tm_min);
    put(DictionaryWordKeys[DictCreationTime], text, 6);
    put(DictionaryWordKeys[DictAuthor], astm ? "LUM; Corvena; 8.4" : "Velmora Patrona", 7);
    if (astm) {
        double bulge = std::atof(
            platform::GetProfileString(platform::kVelmoraIni, "Export", "CurveBulge", "0.033333", 31)
                .c_str());
        // atof returns 0 for text that is no number, so an unreadable, zero or negative setting
        // ends at the default.
        if (bulge < 0.0001)
            bulge = 0.033333;
        // The bulge is held in centimetres and written in millimetres or inches: the default
        // 0.033333 becomes 0.3333 or 0.01312.
        put(DictionaryWordKeys[DictCurveTolerance],
            Metric() ? Printf("%6.4f", bulge * 10.0) : Printf("%7.5f", bulge * 0.39370078740157477), 8);
        // Row 4 is free here because the tolerance line that uses it is left out for ASTM.
        put({"ASTM/D13", "ASTM/D13"}, "1", 4);
    }
}

// The lines are collected in two stacks, those that will not be written are sifted out, and the
// rest are placed from their measured widths. A size other than the base size carries its size
// name and the piece name; the further lines belong to the sample size.
void WriteLabelBlock(CExportBlock& job, const Celement& piece, int pieceIndex, int size, bool sampleSizeOnly,
                     const CExchangeLabelPlace& place, const char* layer)
{
    const bool astm = job.Format == ExportFormatAstm;
    const bool sample = size == Design().BaseSizeIndex;
    std::vector<LabelLine> above, below;  // above bottom-up, below top-down
    above.push_back(Word(DictSizeName, GetExportSizeName(size)));
    if (sample) {
        std::vector<std::string> annotation;
        int longest = 0;
        const int n = SplitTextLines(annotation, piece.GetAnnotation(), longest, MaxLabelLines, 1);
        // Pushed last to first because this stack is listed from the bottom. The first annotation
        // line alone carries the title.
        for (int i = n - 1; i >= 0; --i)
            above.push_back(i == 0 ? Word(DictAnnotation, annotation[size_t(i)])
                                   : LabelLine{nullptr, nullptr, annotation[size_t(i)]});
        if (!piece.GetCode().empty())
            above.push_back(Word(DictPieceCode, piece.GetCode()));
    }
    const std::string name = GetExportPieceName(pieceIndex >= 0 ? pieceIndex : -1);
    const std::string pieceName = name.empty() ? Trim(piece.GetName()).substr(0, 79) : name;
    if (!pieceName.empty())
        above.push_back(Word(DictPieceName, pieceName));
    if (sample) {
        if (!DesignRecords().DesignName.empty())
            above.push_back(Word(DictStyleName, DesignRecords().DesignName));
        // A bare title without a value. With titles switched off nothing remains of it, so it
        // measures 0 and is dropped.
        if (!sampleSizeOnly)
            below.push_back(Word(DictBaseSizeName, "", false));
        below.push_back(
            Word(DictOrientation, LoadResText((piece.GetOrientationFlags() & 1) ? 28811 : 28812,
                                              (piece.GetOrientationFlags() & 1) ? "One way" : "Both ways")));
        below.push_back(Word(DictQuantity, QuantityText(piece, astm)));
        if (astm) {
            const int r = piece.GetRotation();
            below.push_back(Word(DictRotation, r == 1 ? "0" : r == 2 ? "180" : r == 3 ? "90" : "1"));
            if (piece.GetFlipMode() > 0)
                below.push_back(Word(DictFlip, piece.GetFlipMode() == 1 ? "X" : "Y"));
            // Whole degrees cut towards 0; a whole number of degrees stays itself after the
            // round trip through radians.
            const double degrees = piece.GetTilt() * 180.0 / std::numbers::pi;
            // The sign is dropped and whole quarter turns are taken out, so -120 degrees is
            // written as 30.
            const int tilt = std::abs(int(degrees + (degrees < 0 ? -1e-9 : 1e-9))) % 90;
            below.push_back(Word(DictTilt, std::to_string(tilt)));
            below.push_back(Word(DictFold, (piece.GetFoldFlags() & 2) ? "Y" : "N"));
        }
        if (!piece.GetMaterial().empty())
            below.push_back(Word(DictMaterial, piece.GetMaterial()));
        if (!piece.GetQuality().empty())
            below.push_back(Word(DictBestQuality, piece.GetQuality()));
    }
    // Only the lines that will be written count for the layout.
    int widest = 0, widestValue = 0;
    // An untitled line takes over the decision made for the annotation title before it, so lines
    // must arrive in reading order. The two widths run on over both calls and are final only after
    // the lower stack has been sifted.
    auto keep = [&](std::vector<LabelLine>& lines) {
        std::vector<std::pair<LabelLine, int>> kept;
        bool annotationWanted = true;
        for (const LabelLine& line : lines) {
            const bool wanted = line.key ? IsLabelFieldWanted(line.key, line.def) : annotationWanted;
            if (line.key && std::string(line.key) == DictionaryWordKeys[DictAnnotation].key)
                annotationWanted = wanted;
            int valueLength = 0;
            const int length =
                MeasureLabelLine(line.key, line.def, line.hasValue ? &line.value : nullptr, &valueLength);
            if (!wanted || length == 0)
                continue;
            widest = std::max(widest, length);
            widestValue = std::max(widestValue, valueLength);
            kept.emplace_back(line, length);
        }
        return kept;
    };
    // The annotation's first line decides for the others: walk it top-down once.
    std::reverse(above.begin(), above.end());
    auto keptAbove = keep(above);
    // Back to bottom-up order, because a kept line's index is its row number when it is written.
    std::reverse(keptAbove.begin(), keptAbove.end());
    const auto keptBelow = keep(below);

    const double t = place.height, a = place.angle;
    const double step = ExportSetting("DescAsView") ? t : 1.1 * t;
    // One line step at right angles to the writing direction; at angle 0 it points straight up.
    const double ux = -std::sin(a) * step, uy = std::cos(a) * step;
    const double cs = std::cos(a), sn = std::sin(a);
    // Keeps the block around the place however many lines survive. With 4 lines above and 2 below
    // the shift is -0.3 steps; the rows run from -2 to 3 with their middle at 0.5, which ends 0.2
    // steps above the place. Other counts give the same 0.2.
    const double shift = (double(keptBelow.size()) + 1.4 - double(keptAbove.size())) / 2.0;
    double cx = place.x + shift * ux, cy = place.y + shift * uy;
    const int fix = ExportSetting("WithoutDictionaryTitles") ? 0 : ExportSetting("FixOneSide");
    // Moves the block along the writing direction by the share that titles add to the width. With
    // a setting of 1 the lines start half the widest value before the place, instead of half the
    // widest whole line.
    if (fix > 0) {
        const double d = 0.3 * fix * t * (widest - widestValue);
        cx += cs * d;
        cy += sn * d;
    }
    // A character is taken as 0.6 of the text height wide, so this steps back half the widest
    // line: height 0.5 and 20 characters give 3.
    const double px = cx - 0.3 * t * widest * cs, py = cy - 0.3 * t * widest * sn;
    const bool centred = ExportSetting("DescriptionCenterAlign") != 0;
    auto write = [&](const LabelLine& line, int length, int n) {
        double x = px + n * ux, y = py + n * uy;
        // Each line steps back by half its own length instead of sharing the left edge set by the
        // widest one.
        if (centred) {
            x = cx + n * ux - 0.3 * t * length * cs;
            y = cy + n * uy - 0.3 * t * length * sn;
        }
        WriteLabelText(job, line.key, line.def, line.hasValue ? line.value.c_str() : nullptr, x, y, t, a,
                       layer, 0);
    };
    for (size_t i = 0; i < keptAbove.size(); ++i)
        write(keptAbove[i].first, keptAbove[i].second, int(i));
    // The upper stack starts at row 0 and this one at -1, so the two meet without a gap.
    for (size_t i = 0; i < keptBelow.size(); ++i)
        write(keptBelow[i].first, keptBelow[i].second, -1 - int(i));
}
