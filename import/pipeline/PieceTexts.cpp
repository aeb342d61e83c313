// The texts of a piece: dictionary texts taken into the outline while the items are
// collected, and the free texts that become its size name, piece name, code and annotation.
#include <cctype>
#include <cmath>

#include "import/pipeline/ImportContour.h"
#include "import/pipeline/ImportProgress.h"

namespace {

// Turns text primitives into attributes of the outline or into items, then picks names among those
// items. ItemFromText runs while the items are collected: dictionary texts go into the outline
// through TakeAttributes, whose flags let the first text of a sort win, and other texts become
// items. SelectPieceTexts runs after that and fills what is still open, in the order size name,
// piece name, piece code, annotation. It removes an item once it is used, so that no item serves
// twice.
constexpr double Pi = 3.141592653589793;
// Of the ten lowest bits only 0x80 is missing, so that bit does not by itself make ItemFromText
// treat a text as used up.
constexpr unsigned AttributeMask = 0x37f;

// Case-insensitive comparison of the ASCII letters: below 0, 0 or above 0.
int CompareNoCase(const std::string& a, const std::string& b)
{
    const size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        // tolower needs a value in the range of unsigned char; a plain char above 127 could arrive
        // as a negative number.
        const int ca = std::tolower(static_cast<unsigned char>(a[i]));
        const int cb = std::tolower(static_cast<unsigned char>(b[i]));
        if (ca != cb)
            return ca - cb;
    }
    return a.size() < b.size() ? -1 : a.size() > b.size() ? 1 : 0;
}

const std::string& EmptyText()
{
    static const std::string empty;
    return empty;
}

// Takes the text's dictionary bits into the outline, each value once.
void TakeAttributes(ImportContour& o, const ImportPrimitive& p, unsigned bits)
{
    auto fresh = [&o, bits](unsigned bit) { return (bits & bit) && !(o.textFlags & bit); };
    if (bits & TextBaseSizeName)
        o.textFlags |= TextBaseSizeName;
    if (fresh(TextMaterial)) {
        o.material = p.text.substr(0, 15);
        o.textFlags |= TextMaterial;
    }
    if (fresh(TextQuantity)) {
        // Multiplied, not set: an outline quantity of 2 and a text with cy 3 give 6, and the flag
        // stops a second quantity text from multiplying again.
        o.quantity *= static_cast<int>(p.cy);
        o.textFlags |= TextQuantity;
    }
    if (fresh(TextPieceName)) {
        o.pieceName = p.text.substr(0, 30);
        o.nameX = p.x1;
        o.nameY = p.y1;
        o.nameAngle = p.startAngle;
        o.nameHeight = 0;
        o.textFlags |= TextPieceName;
    }
    if (fresh(TextPieceCode)) {
        o.pieceCode = p.text.substr(0, 14);
        o.textFlags |= TextPieceCode;
    }
    if (fresh(TextAnnotation)) {
        o.annotation = p.text.substr(0, 30);
        o.textFlags |= TextAnnotation;
    }
    if (fresh(TextBestQuality)) {
        o.quality = p.text.substr(0, 30);
        o.textFlags |= TextBestQuality;
    }
    if (fresh(TextOrientation)) {
        o.orientation = static_cast<int>(p.cy);
        o.textFlags |= TextOrientation;
    }
    if (fresh(TextSizeName)) {
        o.sizeName = p.text.substr(0, 30);
        o.textFlags |= TextSizeName;
    }
}

void CompeteForName(ImportContext& ctx, const ImportContour& o, const ImportPrimitive& p, int* bestIndex,
                    int* bestScore)
{
    const ImportStore& s = *ctx.store;
    const int length = static_cast<int>(p.text.size());
    const std::string& best =
        *bestIndex >= 0 && *bestIndex < s.itemCount ? TextOfItem(s.items[*bestIndex]) : EmptyText();
    bool wins = false;
    int score = 0;
    const bool longTier = !(o.textFlags & TextPieceName) && (ctx.layersMerged || p.layer != o.layer) &&
                          (p.code == 1 || (p.layer < 1 && p.code != 15));
    if (longTier) {
        // The 1000 puts this tier above the other one, whose scores end at 15: a text of 4
        // characters gets 1004 here.
        score = length + 1000;
        wins = *bestScore < score || (*bestScore == score && CompareNoCase(best, p.text) < 0);
    } else if (p.code != 15 && ctx.namesFromLongTexts > 0 && length <= 15) {
        score = length;
        wins =
            *bestIndex < 0 || *bestScore < score || (*bestScore == score && CompareNoCase(p.text, best) < 0);
    }
    // The item for p is not in the table yet, so itemCount is the index it gets if it is appended
    // next.
    if (wins) {
        *bestIndex = s.itemCount;
        *bestScore = score;
    }
}

bool Qualifies(const RecognitionItem& item)
{
    return item.kind == ItemText && item.source && symb_test(item.source->text.c_str());
}

// The index of the best text item among those `accept` lets through: shorter (or longer)
// first, then the one sorting first; -1 when none.
template <class Accept>
int BestText(const ImportStore& s, bool shorter, Accept accept)
{
    int choice = -1;
    // accept is asked in table order and may keep state between calls, as the size name choice
    // does. Among texts of equal length, case plays no part in which sorts first.
    for (int i = 0; i < s.itemCount; ++i) {
        const RecognitionItem& item = s.items[i];
        if (!Qualifies(item) || !accept(item))
            continue;
        const std::string& t = TextOfItem(item);
        if (choice < 0) {
            choice = i;
            continue;
        }
        const std::string& c = TextOfItem(s.items[choice]);
        const bool better = shorter ? t.size() < c.size() : t.size() > c.size();
        if (better || (t.size() == c.size() && CompareNoCase(t, c) < 0))
            choice = i;
    }
    return choice;
}

bool AllDigits(const std::string& t)
{
    // An empty text passes, so a caller that needs at least one digit has to test for empty
    // itself.
    for (char c : t)
        if (c < '0' || c > '9')
            return false;
    return true;
}

bool TrailingSeparator(char c)
{
    return c == ' ' || c == ':' || c == '=' || c == '\n' || c == '\r' || c == '\t';
}

}  // namespace

void BorrowPieceAttributes(ImportContour& outline, const ImportPrimitive& p)
{
    const unsigned bits = static_cast<unsigned>(p.attribute);
    // The text belongs to another size, so its size name must not reach this outline. Values the
    // outline already has stay, because TakeAttributes checks the flags.
    if (!(bits & TextStyle))
        TakeAttributes(outline, p, bits & ~static_cast<unsigned>(TextSizeName | TextBaseSizeName));
}

const std::string& TextOfItem(const RecognitionItem& item)
{
    return item.kind == ItemText && item.source ? item.source->text : EmptyText();
}

int ItemFromText(ImportContext& ctx, ImportContour& outline, ImportPrimitive& p, RecognitionItem& item,
                 int* bestIndex, int* bestScore)
{
    const unsigned bits = static_cast<unsigned>(p.attribute);
    if (bits & TextStyle)
        return 0;
    TakeAttributes(outline, p, bits);
    if (bits & AttributeMask)
        return 0;
    if (!(ctx.runFlags & 4u))
        CompeteForName(ctx, outline, p, bestIndex, bestScore);
    item.kind = ItemText;
    item.x1 = p.x1;
    item.y1 = p.y1;
    // In a text item x2 and y2 hold angles, not a second point; SelectPieceTexts reads x2 as
    // degrees and size as the height of the text.
    item.x2 = p.startAngle;
    item.y2 = p.endAngle;
    item.size = p.arcValue;
    item.source = &p;
    return 1;
}

void SelectPieceTexts(ImportContext& ctx, ImportContour& o)
{
    ImportStore& s = *ctx.store;
    const bool detect = ctx.runFlags & 4u;
    if (detect || (ctx.callerFlags & 2u))
        return;
    const int N = ctx.selectNumberSizeName;
    if (N != 0 && !(o.textFlags & TextSizeName) && o.sizeName.empty() && !IsImportCancelled(ctx)) {
        // The last digit of N plus one is the greatest length: 12 and -2 both give 3. A positive N
        // also demands a text of digits alone.
        const size_t limit = static_cast<size_t>(std::abs(N % 10) + 1);
        bool first = true;
        const int i = BestText(s, true, [&](const RecognitionItem& item) {
            const std::string& t = TextOfItem(item);
            if (t.empty() || (N > 0 && !AllDigits(t)) || (first && t.size() > limit))
                return false;
            // The limit binds only until one text has passed. After that a longer text cannot win
            // anyway, since BestText is asked for the shorter one.
            first = false;
            return true;
        });
        if (i >= 0) {
            o.sizeName = TextOfItem(s.items[i]);
            o.textFlags |= TextSizeName;
            RemoveRecognitionItem(ctx, i);
        }
    }
    const int L = ctx.namesFromLongTexts;
    if (!(o.textFlags & TextPieceName) && L > 0 && !IsImportCancelled(ctx)) {
        const int i = BestText(s, false, [](const RecognitionItem& item) {
            const size_t n = TextOfItem(item).size();
            return n >= 1 && n <= 15;
        });
        if (i >= 0) {
            RecognitionItem& item = s.items[i];
            std::string& t = item.source->text;
            // This trims the text of the primitive itself, not a copy: "NAME: " becomes "NAME".
            while (!t.empty() && TrailingSeparator(t.back()))
                t.pop_back();
            o.pieceName = t.substr(0, 30);
            const double k = static_cast<double>(o.pieceName.size());
            const double h = item.size, a = item.x2 * Pi / 180;
            // Moves the name's point from the start of the text to the middle of its estimated
            // box, taking 0.6 of the height as the width of a character. 10 characters of height 5
            // give w = 15 and v = 2.5, so at angle 0 the point moves by (15, -2.5).
            const double w = k * h / 2 * 0.6, v = h / 2;
            o.nameX = item.x1 + w * std::cos(a) + v * std::sin(a);
            o.nameY = item.y1 + w * std::sin(a) - v * std::cos(a);
            o.nameAngle = item.x2;
            o.nameHeight = h;
            RemoveRecognitionItem(ctx, i);
        }
    }
    auto differs = [](const std::string& t, const std::string& other) {
        return CompareNoCase(t, other) != 0;
    };
    // L opens the choices step by step: above 0 the piece name, above 1 the code, above 2 the
    // annotation.
    if (!(o.textFlags & TextPieceCode) && L > 1 && !IsImportCancelled(ctx)) {
        const int i = BestText(s, false, [&](const RecognitionItem& item) {
            const std::string& t = TextOfItem(item);
            return differs(t, o.pieceName) && t.size() >= 1 && t.size() <= 15;
        });
        if (i >= 0) {
            o.pieceCode = TextOfItem(s.items[i]).substr(0, 14);
            o.textFlags |= TextPieceCode;
            RemoveRecognitionItem(ctx, i);
        }
    }
    if (!(o.textFlags & TextAnnotation) && L > 2 && !IsImportCancelled(ctx)) {
        const int i = BestText(s, false, [&](const RecognitionItem& item) {
            const std::string& t = TextOfItem(item);
            return differs(t, o.pieceName) && differs(t, o.pieceCode) && t.size() >= 1 && t.size() <= 31;
        });
        if (i >= 0) {
            o.annotation = TextOfItem(s.items[i]).substr(0, 30);
            o.textFlags |= TextAnnotation;
            RemoveRecognitionItem(ctx, i);
        }
    }
}
