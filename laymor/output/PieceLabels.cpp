/*
 * Builds the texts written on a piece and draws them on the board, in previews and on prints,
 * together with the arrows and numbers of the cut order. The text methods fill strings from the
 * display flags and settings; the drawing methods turn the piece's label point and angle into a
 * placed, readable text and send it through one shared text writer. An unfolded item may get the
 * multi-line label, while a folded one keeps to the one-line path and has its label moved back
 * from the fold. Board drawing also feeds a shared record of the largest label extent. Cut chains
 * are linked lists drawn by recursion.
 */
#include "laymor/output/PieceLabels.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <strings.h>

#include "laymor/canvas/BoardTransform.h"
#include "laymor/marker/Counting.h"
#include "laymor/marker/Internals.h"
#include "laymor/marker/MarkerState.h"
#include "laymor/marker/PieceRecord.h"
#include "laymor/marker/PieceTable.h"
#include "laymor/marker/PlacedItem.h"
#include "laymor/marker/Placement.h"
#include "laymor/marker/PlacementRules.h"
#include "laymor/output/DrawColors.h"
#include "laymor/output/MarkerFonts.h"
#include "misc/MiscDLL.h"
#include "misc/Point.h"
#include "platform/StateReset.h"

namespace laymor {

namespace {

constexpr double kTol = 0.001;
constexpr double kPi = 3.14159265358979323846;

constexpr std::uint32_t kShowStyleName = 0x10, kShowPieceName = 0x20, kShowSizeName = 0x40,
                        kShowBundleCode = 0x80, kShowPieceCode = 0x1000000, kShowDescription = 0x2000000,
                        kShowTiltAngle = 0x4000000, kTextInRealScale = 0x8000000,
                        kShowToolsLayers = 0x80000000u;
constexpr int kOrientationLeft = 0x1, kOrientationRight = 0x2, kOppositeFlags = 0x4 | 0x8,
              kOppositeLeftRight = 0x8;
constexpr int kFoldUpDown = 0x1, kFoldLeftRight = 0x2;

std::uint32_t ShowFlags() { return static_cast<std::uint32_t>(Marker().MarkerDisplayFlags); }
bool FullEdition() { return Marker().GarmentEdition != 0; }

std::string Field(const char* text, std::size_t size) { return std::string(text, strnlen(text, size)); }

std::string Trim(const std::string& s)
{
    const std::size_t a = s.find_first_not_of(" \t\r\n");
    if (a == std::string::npos)
        return {};
    return s.substr(a, s.find_last_not_of(" \t\r\n") - a + 1);
}

bool FoldedLeftOrRight(int fold) { return fold == 203 || fold == 204 || (fold >= 211 && fold <= 214); }
// A diagonal fold answers to two of these four tests: DirRightUp is both right and up, so its
// label is brought back from both edges.
bool FoldedRight(int fold) { return fold == DirRight || fold == DirRightUp || fold == DirRightDown; }
bool FoldedLeft(int fold) { return fold == DirLeft || fold == DirLeftUp || fold == DirLeftDown; }
bool FoldedUp(int fold) { return fold == DirUp || fold == DirLeftUp || fold == DirRightUp; }
bool FoldedDown(int fold) { return fold == DirDown || fold == DirLeftDown || fold == DirRightDown; }

int TenthsOfDegree(double radians) { return static_cast<int>(std::lround(radians * 1800.0 / kPi)); }

int MinimumTextPixels() { return MarkerFonts().BaseTextHeight * (BoardTransform().printJobActive ? 2 : 1); }

// The label's angle before fold rules: the item's angle and the label's, mirrored when the
// item is, made readable and brought into 0 .. 2 pi.
double ReadableAngle(const PlacedItem* item, const PieceRecord* piece)
{
    double a = piece->labelAngle;
    if (item != nullptr)
        a = item->transform.flipped ? -item->transform.angle - piece->labelAngle
                                    : item->transform.angle + piece->labelAngle;
    return tfNormAngle(a);
}

// Turns a label that would read upside down by half a turn. The window runs from about -99 to 81
// degrees, so both vertical directions end up alike: 90 degrees becomes 270, and -90 is kept and
// wrapped to 270 too.
double MakeReadable(double a)
{
    if (a > 1.413716694115407 || a < -1.7278759594743864)
        a += kPi;
    for (int guard = 0; guard < 64 && a < 0.0; ++guard)
        a += 2.0 * kPi;
    // The limit lies 0.001 below a full turn, so an angle just short of 2 pi drops to about zero
    // instead of staying there.
    for (int guard = 0; guard < 64 && a > 6.282185307179586; ++guard)
        a -= 2.0 * kPi;
    return a;
}

void PlaceLabelPoint(const PlacedItem* item, const PieceRecord* piece, double sine, double cosine, double* x,
                     double* y)
{
    *x = piece->labelX;
    *y = piece->labelY;
    if (item != nullptr) {
        PlacementTransform t = item->transform;
        ApplyPlacementSinCos(x, y, 1, &t, sine, cosine, 0);
    }
}

struct LabelReachState {
    int pixels = 0;
};
LabelReachState& LabelReach()
{
    static LabelReachState state;
    return state;
}
VELMORA_STATE_STRUCT(Drawing, LabelReach);

// Font, background mode and text colour are put back before returning, so the caller's device
// state survives. The font height is passed as negative because GDI then takes it as character
// height, not cell height.
void WriteText(platform::DC& dc, platform::Point at, const std::string& text, int height, int escapement,
               platform::Color color, int bkMode)
{
    platform::Font font = CreateMarkerFont(MarkerFonts().MarkerFontSpec);
    font.height = -height;
    font.escapement = escapement;
    const platform::Font oldFont = dc.SelectFont(font);
    const int oldMode = dc.SetBkMode(bkMode);
    const platform::Color oldColor = dc.SetTextColor(color);
    const BoardTransformState& t = BoardTransform();
    // Print and preview texts are left out, since the reach is meant for repainting the board. The
    // text may be turned, so its width, its height and the font height all feed one number.
    if (!t.printJobActive && !t.previewPaintActive) {
        const platform::Size extent = dc.GetTextExtent(text);
        int& reach = LabelReach().pixels;
        reach = std::max({reach, extent.cx, extent.cy, height});
    }
    dc.TextOut(at, text);
    dc.SetTextColor(oldColor);
    dc.SetBkMode(oldMode);
    dc.SelectFont(oldFont);
}

std::string LayerText(int layer)
{
    std::string text;
    if (layer > 0)
        get_text_layer(text, layer, 0);
    return text;
}

}  // namespace

PieceLabelSettings& LabelSettings()
{
    static PieceLabelSettings settings;
    return settings;
}
VELMORA_STATE_STRUCT(Drawing, LabelSettings);

int BoardLabelReach() { return LabelReach().pixels; }

// The piece's own height wins over the default, and MaxText caps either one: with a cap of 3, a
// height of 5 gives 3. A height below 0.001 or a null piece takes the default.
double GetLabelTextHeight(const PieceRecord* piece)
{
    double h = piece != nullptr && piece->labelHeight >= kTol ? piece->labelHeight : Marker().DefTextSize;
    return std::min(h, LabelSettings().MaxText);
}

// Collects candidate lines in a fixed order, then trims them and drops the blank ones, so a
// switched-on field without content leaves no gap. Returns the number of lines; a null piece gives
// none.
int GetPieceLabelLines(const PieceRecord* piece, int itemIndex, std::vector<std::string>& lines)
{
    lines.clear();
    if (piece == nullptr)
        return 0;
    const std::uint32_t flags = ShowFlags();
    const PlacedItem* item = ItemAt(itemIndex);
    std::vector<std::string> raw;
    if ((flags & kShowStyleName) && FullEdition())
        raw.push_back(GetPieceStyleName(piece));
    if (flags & kShowPieceName)
        raw.push_back(Field(piece->name, sizeof piece->name));
    if (flags & kShowPieceCode)
        raw.push_back(Field(piece->code, sizeof piece->code));
    if ((flags & kShowDescription) && piece->description != nullptr) {
        const std::string& d = *piece->description;
        int pieces = 0;
        std::size_t begin = 0;
        bool limit = false;
        for (std::size_t i = 0; i < d.size(); ++i) {
            // CR and LF both end a line. In "A\r\nB" the CR stores A, the LF finds an empty
            // stretch and just moves the start on, and B is stored after the loop.
            if (d[i] != '\r' && d[i] != '\n')
                continue;
            if (i > begin) {
                raw.push_back(d.substr(begin, i - begin));
                if (++pieces >= 22) {
                    // Leaving here keeps `begin` at the line just stored, so without this flag the
                    // tail step would add that line again along with the rest of the text.
                    limit = true;
                    break;
                }
            }
            begin = i + 1;
        }
        if (!limit && begin < d.size())
            raw.push_back(d.substr(begin));
    }
    if ((flags & kShowSizeName) && piece->styleIndex >= 0 && piece->sizeIndex >= 0)
        raw.push_back(GetPieceSizeName(piece));
    // Bundles count from 1 in the text unless they have a name. In the full edition a piece with
    // an opposite flag also shows its side: bundle index 2 of a left piece reads "3 L", and "3 R"
    // once flipped. The @ marks a flipped piece that has neither side flag and no flip allowance.
    if ((flags & kShowBundleCode) && item != nullptr && !piece->isBlock &&
        GetItemOutsideSide(itemIndex) == 0) {
        std::string text = std::to_string(item->bundle + 1);
        const std::string name = GetBundleLabelName(piece, item->bundle);
        if (!name.empty())
            text = name;
        if ((piece->flags & kOppositeFlags) && FullEdition()) {
            const bool mirrored = item->transform.flipped != 0;
            if (piece->flags & kOrientationLeft)
                text += mirrored ? " R" : " L";
            else if (piece->flags & kOrientationRight)
                text += mirrored ? " L" : " R";
            else if (mirrored && piece->flipAllowance == 0)
                text += " @";
        }
        raw.push_back(text);
    }
    if ((flags & kShowTiltAngle) && item != nullptr) {
        int allowance = piece->rotationAllowance;
        if (GetRotatedBundleCount(piece) > 0 || (piece->flags & kOppositeLeftRight))
            allowance = 2;
        const double tilt = GetTiltResidual(item->transform.angle, allowance);
        // The tilt is rounded to whole degrees and 0 leaves the text empty: 0.4 degrees adds no
        // line, while a flipped piece without the opposite flags still gets "<>".
        const long degrees = std::lround(tilt * 180.0 / kPi);
        std::string text = degrees != 0 ? std::to_string(degrees) : std::string();
        if (item->transform.flipped && (piece->flags & kOppositeFlags) == 0)
            text += " <>";
        raw.push_back(text);
    }
    if ((flags & kShowToolsLayers) && piece->toolLayer > 0)
        raw.push_back(LayerText(piece->toolLayer));
    for (const std::string& line : raw) {
        std::string t = Trim(line);
        // The steps above yield at most 29 lines, seven single fields and 22 from the description.
        // New fields must keep the sum within kMaxLabelLines, or the last lines are lost.
        if (!t.empty() && static_cast<int>(lines.size()) < kMaxLabelLines)
            lines.push_back(t);
    }
    return static_cast<int>(lines.size());
}

int GetPieceLabelText(const PieceRecord* piece, int itemIndex, std::string& out)
{
    out.clear();
    if (BoardTransform().previewPaintActive)
        return GetShortPieceLabel(piece, itemIndex, out);
    std::vector<std::string> lines;
    GetPieceLabelLines(piece, itemIndex, lines);
    const char* separator = LabelSettings().RightToLeftLanguage ? " " : "-";
    for (const std::string& line : lines) {
        if (!out.empty())
            out += separator;
        out += line;
    }
    return static_cast<int>(out.size());
}

int GetShortPieceLabel(const PieceRecord* piece, int itemIndex, std::string& out)
{
    out.clear();
    if (piece == nullptr)
        return 0;
    if (Marker().Styles.count >= 2 && LabelSettings().ShowStyleInBox > 0) {
        out = GetPieceStyleName(piece);
        out += ' ';
    }
    std::string name = Trim(Field(piece->name, sizeof piece->name));
    if (name.empty())
        name = Trim(Field(piece->code, sizeof piece->code));
    out += name;
    if (Trim(out).empty() && itemIndex == -1 && HasEntries(piece->internals)) {
        bool first = true;
        std::string best;
        for (const InternalObject& o : *piece->internals) {
            if (o.kind != InternalText)
                continue;
            const std::string text = o.text != nullptr ? std::string(o.text->c_str()) : std::string();
            // The first text is taken whatever its length; a later one must be non-empty, under 32
            // characters and longer or, at equal length, sort later. Of AB, SLEEVE and COLLAR,
            // SLEEVE wins: it is longer than AB, and COLLAR sorts before it.
            if (first) {
                best = text;
                first = false;
            } else if (!text.empty() && text.size() < 32 &&
                       (text.size() > best.size() ||
                        (text.size() == best.size() && strcasecmp(text.c_str(), best.c_str()) > 0))) {
                best = text;
            }
        }
        out = best;
    }
    if (FullEdition() && piece->styleIndex >= 0 && piece->styleIndex < Marker().Styles.count &&
        Marker().Styles.styles[static_cast<std::size_t>(piece->styleIndex)].sizeCount >= 2) {
        out += ' ';
        out += GetPieceSizeName(piece);
    }
    return static_cast<int>(out.size());
}

// The letters come in a fixed order, with at most one for flipping (M or =) and one for rotation
// (*, +, - or ~). In the full edition, a locked piece with foldAllowance 3 and rotationAllowance 2
// gives "USL-" if nothing else applies.
int GetPieceFlagLetters(const PieceRecord* piece, std::string& out)
{
    out.clear();
    if (piece == nullptr || piece->isBlock)
        return 0;
    if (FullEdition() && (piece->foldAllowance & kFoldUpDown))
        out += 'U';
    if (FullEdition() && (piece->foldAllowance & kFoldLeftRight))
        out += 'S';
    if (piece->bufferCode != 100)
        out += 'B';
    if (GetRemainderPlies(piece) > 0)
        out += 'R';
    if (piece->locked)
        out += 'L';
    if (piece->stripeMatchMode >= 100 && piece->stripeMatchMode <= 102)
        out += 'P';
    if (piece->flipAllowance != 0)
        out += 'M';
    else if (piece->flags & kOppositeFlags)
        out += '=';
    const int r = piece->rotationAllowance;
    if (r > 3)
        out += '*';
    else if (r == 3)
        out += '+';
    else if (r == 2)
        out += '-';
    else if (GetRotatedBundleCount(piece) > 0)
        out += '~';
    return static_cast<int>(out.size());
}

void DrawMultiLineLabel(platform::DC& dc, PieceRecord* piece, int itemIndex, platform::Color textColor,
                        double sine, double cosine)
{
    std::vector<std::string> lines;
    const int k = GetPieceLabelLines(piece, itemIndex, lines);
    if (k == 0)
        return;
    const PlacedItem* item = ItemAt(itemIndex);
    const double a = MakeReadable(ReadableAngle(item, piece));
    double x, y;
    PlaceLabelPoint(item, piece, sine, cosine, &x, &y);
    double h = GetLabelTextHeight(piece);
    int u = std::abs(WorldToScreenY(h) - WorldToScreenY(0.0)) + 1;
    const int m = MinimumTextPixels();
    if ((ShowFlags() & kTextInRealScale) == 0 && u < m) {
        // The line spacing is worked out from the world height, so that grows along with the pixel
        // height: 4 pixels against a minimum of 12 scale it by 13 / 4. This must come before `u`
        // is overwritten; `u` is at least 1 here because of the pixel added above.
        h = h * (m + 1) / u;
        u = m;
    }
    const double c = std::cos(a), s = std::sin(a);
    for (int i = 0; i < k; ++i) {
        // A character is taken to be 0.6 of the height wide, so 0.3 for each is half the line: 10
        // characters at height 1 start 3 units before the point.
        const double w = 0.3 * static_cast<double>(lines[static_cast<std::size_t>(i)].size()) * h;
        // The integer division puts three lines at 1.2, 0.2 and -0.8 heights from the point,
        // measured across the text, the first on top.
        const double b = (k / 2 - i + 0.2) * h;
        const double cx = x - b * s - w * c, cy = y + b * c - w * s;
        WriteText(dc, {WorldToScreenX(cx), WorldToScreenY(cy)}, lines[static_cast<std::size_t>(i)], u,
                  TenthsOfDegree(a), textColor, platform::TRANSPARENT);
    }
}

// Picks what to write and where. In cut order mode that is the item's number, counted from 1 and
// not turned. Otherwise a piece named "..." gets no label, an unfolded item goes to the multi-line
// label when that is set, and the rest is written as one line.
void DrawPieceLabelSinCos(platform::DC& dc, PieceRecord* piece, int itemIndex, platform::Color textColor,
                          double sine, double cosine)
{
    if (piece == nullptr)
        return;
    const bool cutMode = LabelSettings().CutPlotOrderMode;
    if (!cutMode && Field(piece->name, sizeof piece->name) == "...")
        return;
    const PlacedItem* item = ItemAt(itemIndex);
    const int fold = item != nullptr ? item->foldCode : 0;
    if (LabelSettings().MultiLineDescription == 1 && !cutMode && item != nullptr && fold <= 0) {
        DrawMultiLineLabel(dc, piece, itemIndex, textColor, sine, cosine);
        return;
    }
    std::string text;
    if (cutMode)
        text = std::to_string(itemIndex + 1);
    else
        GetPieceLabelText(piece, itemIndex, text);
    if (text.empty())
        return;
    const double n = static_cast<double>(text.size());
    double a = 0.0;
    if (!cutMode) {
        // A label on a fold runs along the fold edge instead of following the item: vertical for
        // left and right folds, level for plain up and down ones.
        if (FoldedLeftOrRight(fold))
            a = -kPi / 2.0;
        else if (fold == DirUp || fold == DirDown)
            a = 0.0;
        else
            a = ReadableAngle(item, piece);
        a = MakeReadable(a);
    }
    double x, y;
    PlaceLabelPoint(item, piece, sine, cosine, &x, &y);
    const MarkerState& marker = Marker();
    // The part beyond the marker's edge is folded back, so the point is mirrored at that edge:
    // with a length of 100, x = 103 becomes 97.
    if (FoldedRight(fold) && x > marker.MarkerLength)
        x = 2.0 * marker.MarkerLength - x;
    if (FoldedLeft(fold) && x < 0.0)
        x = -x;
    if (FoldedUp(fold) && y > marker.MarkerWidth)
        y = 2.0 * marker.MarkerWidth - y;
    if (FoldedDown(fold) && y < 0.0)
        y = -y;
    const double h = GetLabelTextHeight(piece);
    const double c = std::cos(a), s = std::sin(a);
    // Moves from the label's middle to the corner where the text starts: half the estimated width
    // back along the line and 0.6 of the height above it. Ten characters at height 1 and angle 0
    // move by -3 and +0.6.
    x -= (0.3 * n * c + 0.6 * s) * h;
    y -= (0.3 * n * s - 0.6 * c) * h;
    int u = std::abs(WorldToScreenY(h) - WorldToScreenY(0.0));
    const int m = MinimumTextPixels();
    int dx = 0, dy = 0;
    if ((cutMode || (ShowFlags() & kTextInRealScale) == 0) && u < m) {
        // Text raised to the minimum height needs its start moved again, now in pixels. With u =
        // 8, m = 12 and ten characters at angle 0, v is 2 and the start goes 12 left and 3 up. The
        // sine changes sign in dy because screen y runs downwards.
        const double v = (m - u) / 2.0;
        dx = static_cast<int>((0.6 * n * c + 1.5 * s) * v);
        dy = static_cast<int>((-0.6 * n * s + 1.5 * c) * v);
        u = m;
    }
    // Moves the label one text height inwards from the fold edge. It uses the final height, so it
    // must follow the enlargement.
    if (FoldedRight(fold))
        dx += u;
    if (FoldedLeft(fold))
        dx -= u;
    if (FoldedUp(fold))
        dy -= u;
    if (FoldedDown(fold))
        dy += u;
    const int bk = cutMode && !BoardTransform().printJobActive ? platform::OPAQUE : platform::TRANSPARENT;
    WriteText(dc, {WorldToScreenX(x) - dx, WorldToScreenY(y) - dy}, text, u, TenthsOfDegree(a), textColor,
              bk);
}

void DrawPieceLabel(platform::DC& dc, PieceRecord* piece, int itemIndex, platform::Color textColor)
{
    const PlacedItem* item = ItemAt(itemIndex);
    const double a = item != nullptr ? item->transform.angle : 0.0;
    DrawPieceLabelSinCos(dc, piece, itemIndex, textColor, item != nullptr ? std::sin(a) : 0.0,
                         item != nullptr ? std::cos(a) : 1.0);
}

// A negative start means that the segment runs backwards and holds its point as a complement: -1
// is point 0, -4 is point 3. The arrow aims at the next point along the cut that is more than
// 0.001 away, so doubled points don't spoil its direction.
void DrawCutStartArrow(platform::DC& dc, const PieceRecord* piece, int start, int count, int number,
                       platform::Color color)
{
    if (piece == nullptr || piece->pointCount <= 0)
        return;
    const int n = piece->pointCount;
    const bool backwards = start < 0;
    if (backwards)
        start = ~start;
    if (start >= n)
        start = 0;
    const InterfacePoint& p = piece->points[static_cast<std::size_t>(start)];
    const InterfacePoint* d = nullptr;
    for (int i = 1; i < n - 1; ++i) {
        const int idx = (((backwards ? start - i : start + i) % n) + n) % n;
        const InterfacePoint& q = piece->points[static_cast<std::size_t>(idx)];
        if (Distance(p, q) > kTol) {
            d = &q;
            break;
        }
    }
    if (d == nullptr)
        return;
    // About 12 pixels in world units, made six times longer but at most 5 when short: at 0.1 units
    // a pixel, 1.2 becomes 5; at 0.01, 0.12 becomes 0.72.
    double len =
        std::fabs(ScreenToWorldX(6) - ScreenToWorldX(0)) + std::fabs(ScreenToWorldY(6) - ScreenToWorldY(0));
    if (len <= 5.0)
        len = std::min(6.0 * len, 5.0);
    const double dist = std::hypot(d->x - p.x, d->y - p.y);
    const double sx = len * (d->x - p.x) / dist, sy = len * (d->y - p.y) / dist;
    WorldMoveTo(dc, p.x, p.y);
    WorldLineTo(dc, p.x + sx, p.y + sy);
    WorldLineTo(dc, p.x + (sx + sy / 4) / 2, p.y + (sy - sx / 4) / 2);
    WorldMoveTo(dc, p.x + sx, p.y + sy);
    WorldLineTo(dc, p.x + (sx - sy / 4) / 2, p.y + (sy + sx / 4) / 2);
    if (number < 0)
        return;
    char text[32];
    std::snprintf(text, sizeof text, count >= 1 ? "%d" : "(%d)", number + 1);
    const double h = std::min(GetLabelTextHeight(piece), LabelSettings().MaxText);
    const int u = std::max(std::abs(WorldToScreenY(h) - WorldToScreenY(0.0)), MinimumTextPixels());
    int escapement = TenthsOfDegree(myArctan2(backwards ? -sy : sy, sx));
    if (escapement < 0)
        escapement += 3600;
    // Right of the arrow for a clockwise outline followed forwards or a counterclockwise one
    // followed backwards, left otherwise, so the number starts on the inside of the outline.
    const bool side = (piece->clockwise != 0) != backwards;
    const double e = side ? sx + sy / 4 : sx - sy / 4;
    const double f = side ? sy - sx / 4 : sy + sx / 4;
    WriteText(dc, {WorldToScreenX(p.x + e / 4), WorldToScreenY(p.y + f / 4)}, text, u, escapement, color,
              platform::TRANSPARENT);
}

// Marks one segment, then the rest of the chain. The piece's own outline is drawn as it stands and
// must already be placed; a net outline is copied and placed here first.
void DrawCutChainSinCos(platform::DC& dc, PieceRecord* piece, PlacementTransform* transform,
                        const CutSegment* segment, int number, double sine, double cosine)
{
    if (piece == nullptr || segment == nullptr || piece->isBlock || IsComposite(piece))
        return;
    const bool useNet =
        piece->netOutline != nullptr && (piece->bufferCode != 100 || piece->bufferSize >= kTol);
    PieceRecord* outline = piece;
    if (useNet) {
        outline = AllocScratchPiece();
        if (outline == nullptr)
            return;
        CopyPieceRecord(outline, piece->netOutline);
        TransformPieceRecordSinCos(outline, transform, 0, sine, cosine);
    }
    const int n = outline->pointCount;
    if (n > 1) {
        platform::Color color = segment->tool < 0   ? platform::RGB(0, 128, 0)
                                : segment->tool > 0 ? platform::RGB(255, 0, 255)
                                                    : platform::RGB(0, 0, 0);
        if (!BoardTransform().printJobActive && color == GetDrawColor(ColorMarkerBackground))
            color = GetDrawColor(ColorMarkerBorders);
        {  // this segment's pen and hollow brush, given back before the next segment
            platform::PenScope penScope(&dc, platform::Pen{platform::PS_SOLID, 2, color});
            // A chain of one segment gets an arrow without a number. Later segments come in with 1
            // or more, so the last of a longer chain keeps its number.
            const int shown = number == 0 && segment->next == nullptr ? -1 : number;
            DrawCutStartArrow(dc, outline, segment->start, segment->count, shown, color);
            platform::Brush hollow;
            hollow.style = platform::BS_NULL;
            penScope.SelectBrush(hollow);
            auto square = [&](int index) {
                const InterfacePoint& q = outline->points[static_cast<std::size_t>(((index % n) + n) % n)];
                const int x = WorldToScreenX(q.x), y = WorldToScreenY(q.y);
                dc.Rectangle({x - 2, y - 2, x + 3, y + 3});
            };
            if (segment->count > 0) {
                // A backwards segment ends `count` points before its start: with 10 points, start
                // -4 (point 3) and count 2, the sum is 11, which wraps to point 1.
                square(segment->start >= 0 ? segment->start + segment->count
                                           : n - segment->start - segment->count - 1);
                int s = segment->start < 0 ? ~segment->start : segment->start;
                square(s < n ? s : 0);
            }
        }
        // The outline is in place by now, so the next call gets no transform. The scratch record
        // stays held until the recursion returns, since the rest of the chain still draws from it.
        if (segment->next != nullptr)
            DrawCutChain(dc, outline, nullptr, segment->next, number >= 0 ? number + 1 : -1);
    }
    if (useNet)
        ReleaseScratchPiece();
}

void DrawCutChain(platform::DC& dc, PieceRecord* piece, PlacementTransform* transform,
                  const CutSegment* segment, int number)
{
    if (piece == nullptr || piece->isBlock || IsComposite(piece))
        return;
    const double a = transform != nullptr ? transform->angle : 0.0;
    DrawCutChainSinCos(dc, piece, transform, segment, number, transform != nullptr ? std::sin(a) : 0.0,
                       transform != nullptr ? std::cos(a) : 1.0);
}

}  // namespace laymor
