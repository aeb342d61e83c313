// The design-stream writer: one piece outline with its points, then its inner contours.
#include "import/pipeline/DesignStreamWriter.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

#include "datrix/PointType.h"
#include "import/designtags/DesignTags.h"
#include "import/formats/ReaderNumbers.h"
#include "import/pipeline/ImportContour.h"
#include "import/pipeline/ImportModelTarget.h"
#include "import/pipeline/RuleTextCells.h"
#include "platform/messagebox.h"
#include "platform/resources.h"
#include "platform/text.h"
#include "resources/import_res/import_res.h"

namespace {

// Turns a contour into the tagged binary records of one piece and, when ctx.modelTarget is set,
// passes the outline to that target too. WritePiece is the centre: it prepares the contour,
// settles size, grading column and base size on copies of the store's lists, and commits them. It
// collects the bytes in two StreamBytes, top for what must precede the piece and b for the piece
// itself, and hands both to PutStreamBytes before the inner records follow. The functions before
// it supply the layer numbers, rule links and turn angles it needs.
constexpr double Pi = 3.141592653589793;

using Bytes = StreamBytes;

}  // namespace

int PutStreamBytes(ImportContext& ctx, const std::string& bytes, FILE* out)
{
    if (bytes.empty())
        return 1;
    if (!out || std::fwrite(bytes.data(), 1, bytes.size(), out) != bytes.size()) {
        FailImport(ctx, "the design stream cannot be written");
        return 0;
    }
    return 1;
}

void StreamBytes::Int(int v)
{
    // A negative value goes out as its two's complement: -1 becomes FF FF, while 300, which is
    // 0x012C, becomes 2C 01.
    const uint16_t u = static_cast<uint16_t>(v & 0xFFFF);
    b.push_back(static_cast<char>(u & 0xFF));
    b.push_back(static_cast<char>(u >> 8));
}

bool StreamBytes::Count(int n)
{
    if (n < 0 || n > MaxStreamCount) {
        overflow = true;
        return false;
    }
    Int(n);
    return true;
}

void StreamBytes::Real(double v)
{
    const float f = static_cast<float>(v);
    // Copying the bits and shifting them out gives one byte order whatever the host's: 1.0 is
    // 0x3F800000 and goes out as 00 00 80 3F.
    uint32_t u;
    std::memcpy(&u, &f, 4);
    for (int i = 0; i < 4; ++i)
        b.push_back(static_cast<char>((u >> (8 * i)) & 0xFF));
}

namespace {

double Direction(double dx, double dy)
{
    if (std::fabs(dx) < 0.001 && std::fabs(dy) < 0.001)
        return 0;
    return std::atan2(dy, dx);
}

}  // namespace

// Takes the direction out of the point less the direction into it, plus Pi, and folds the result
// so that left and right turns of one size agree: a right angle gives Pi / 2 either way, a
// reversal 0. The contour needs at least one point, as indexes are taken modulo pointCount.
double PointTurnAngle(const ImportContour& c, int i)
{
    const int n = c.pointCount;
    const ImportContourPoint& p = c.points[i];
    const ImportContourPoint& next = c.points[(i + 1) % n];
    const ImportContourPoint& prev = c.points[(i + n - 1) % n];
    // Along an arc (from a to b) the direction at the point is its tangent there: the
    // radius turned a quarter towards the travel.
    auto tangent = [&p](const ImportContourPoint& a, const ImportContourPoint& b, double* dx, double* dy) {
        double cx, cy;
        ArcCenter(-a.radius, a.x, a.y, b.x, b.y, &cx, &cy);
        const double s = a.radius > 0 ? -1 : 1;
        *dx = (cy - p.y) * s;
        *dy = -(cx - p.x) * s;
    };
    double ox = next.x - p.x, oy = next.y - p.y;
    if (std::fabs(p.radius) > ArcRadius)
        tangent(p, next, &ox, &oy);
    double ix = p.x - prev.x, iy = p.y - prev.y;
    if (std::fabs(prev.radius) > ArcRadius)
        tangent(prev, p, &ix, &iy);
    // Directions jump at Pi, which the loops even out: in at 170 degrees and out at -170 gives
    // -340 + 180 = -160, then 200, folded to 160, a turn of 20 degrees.
    double j = Direction(ox, oy) - Direction(ix, iy) + Pi;
    while (j >= 2 * Pi)
        j -= 2 * Pi;
    while (j < 0)
        j += 2 * Pi;
    if (j > Pi)
        j = 2 * Pi - j;
    return j;
}

namespace {

void Warn(ImportContext& ctx, const std::string& text) { ImportNotice(ctx, text); }

}  // namespace

int WriteStreamTag(ImportContext& ctx, int tag, FILE* out)
{
    StreamBytes b;
    b.Tag(tag);
    return PutStreamBytes(ctx, b.b, out);
}

int WriteStreamInt(ImportContext& ctx, int value, FILE* out)
{
    StreamBytes b;
    b.Int(value);
    return PutStreamBytes(ctx, b.b, out);
}

int WriteStreamReal(ImportContext& ctx, double value, FILE* out)
{
    StreamBytes b;
    b.Real(value);
    return PutStreamBytes(ctx, b.b, out);
}

int WriteStreamText(ImportContext& ctx, const std::string& text, FILE* out)
{
    StreamBytes b;
    b.Text(text);
    return PutStreamBytes(ctx, b.b, out);
}

const std::string* FindRuleText(const ImportContext& ctx, double x, double y, int atStart)
{
    ImportStore& s = *ctx.store;
    if (s.format != ImportFormatAama || ctx.detectPass)
        return nullptr;
    // Asked at every point written: the texts are filed once, not walked at each point.
    if (!s.ruleTexts || s.ruleTexts->filed != s.primitives.size()) {
        // A differing number of primitives is the sign that the index is out of date; an edit that
        // keeps the number does not cause a rebuild. ctx is const, but the store behind its
        // pointer can still be changed.
        s.ruleTexts = std::make_unique<RuleTextIndex>();
        s.ruleTexts->atCentre.Build(s.primitives, RuleTextCells::AtCentre);
        s.ruleTexts->atStart.Build(s.primitives, RuleTextCells::AtStart);
        s.ruleTexts->filed = s.primitives.size();
    }
    const ImportPrimitive* p = (atStart ? s.ruleTexts->atStart : s.ruleTexts->atCentre).Near(x, y);
    return p ? &p->text : nullptr;
}

void PutRuleLink(StreamBytes& b, const std::string* ruleText)
{
    if (!ruleText) {
        b.Int(0);
        return;
    }
    // The first character is skipped unread, and the text must hold at least that one, as
    // substr(1) throws on an empty string.
    const std::string& text = *ruleText;
    int xLink = 1, yLink = 1;
    const size_t dollar = text.find('$', 1);
    // "#A1$90" gives the name A1 with xLink -1; 0 and 180 degrees flip yLink instead. With another
    // angle, or no number after the '$', nothing is flipped and the whole rest stays in the name,
    // so "#A1$45" is named A1$45.
    if (dollar != std::string::npos) {
        char* end = nullptr;
        const long angle = std::strtol(text.c_str() + dollar + 1, &end, 10);
        if (end != text.c_str() + dollar + 1) {
            if (angle == 0 || angle == 180 || angle == 360 || angle == -180)
                yLink = -1;
            else if (angle == 90 || angle == -90 || angle == 270 || angle == -270)
                xLink = -1;
        }
    }
    const bool flipped = xLink < 0 || yLink < 0;
    const std::string name = flipped ? text.substr(1, dollar - 1) : text.substr(1);
    // The length counts what follows it: seven single bytes, the '@', the name and its closing 0,
    // so A1 gives 2 + 9 = 11.
    b.Int(static_cast<int>(name.size()) + 9);
    for (int v :
         {RuleLinkTagXLink, xLink, RuleLinkTagYLink, yLink, RuleLinkTagRow, 0xFF, RuleLinkTagRuleName})
        b.Tag(v & 0xFF);
    b.Text("@" + name);
}

int DesignElementCode(int importCode)
{
    // Only codes whose kind is a tens digit below the hundreds (the plot pass apart) move.
    const int low = importCode % 10000;
    if (importCode < 0 || low >= 100)
        return importCode;
    // The plot pass stays and the units digit of the code is dropped: 20060 becomes 20006 and 65
    // becomes 6, while 120 has been returned unchanged above.
    return importCode - low + low / 10;
}

int StreamLayerNumber(const ImportContext& ctx, int code, int pen)
{
    // Values below -1 are complements and are turned back, -5 into 4; -1 itself stays as the mark
    // for none.
    if (code < -1)
        code = ~code;
    if (pen < -1)
        pen = ~pen;
    // The pen stands in for a missing code or for the current layer, which may itself be held as a
    // complement, hence both comparisons.
    if (pen >= 0 && (code < 0 || code == ctx.store->currentLayer || code == ~ctx.store->currentLayer))
        code = pen;
    const int f = ctx.store->format;
    return f == ImportFormatDxf || f == ImportFormatHpgl || f == ImportFormatIges ? code : -1;
}

bool OwnPlainDrawing(const ImportContext& ctx)
{
    const ImportStore& s = *ctx.store;
    return s.readsKindMarks && (s.format == ImportFormatDxf || s.format == ImportFormatIges);
}

namespace {

// Whether point i lies on the straight line between its neighbours (within a hundredth of a
// micrometre), between them: no shape asks for it, only the design it was drawn from.
bool OnNeighboursLine(const ImportContour& c, int i)
{
    const int n = c.pointCount;
    if (n < 3)
        return false;
    const ImportContourPoint& a = c.points[(i + n - 1) % n];
    const ImportContourPoint& p = c.points[i];
    const ImportContourPoint& b = c.points[(i + 1) % n];
    // A point's radius belongs to the edge leaving it, so a and p cover both edges and b need not
    // be asked.
    if (std::fabs(a.radius) > StraightRadius || std::fabs(p.radius) > StraightRadius)
        return false;
    const double dx = b.x - a.x, dy = b.y - a.y, l = std::hypot(dx, dy);
    if (!(l > 0))
        return false;
    // t is the place of p along the line, 0 at a and 1 at b; the cross product divided by the
    // length is its distance from the line. For a (0, 0), b (10, 0) and p (4, 0), t is 40 / 100 =
    // 0.4 and the distance 0.
    const double t = ((p.x - a.x) * dx + (p.y - a.y) * dy) / (l * l);
    return t > 0 && t < 1 && std::fabs((p.x - a.x) * dy - (p.y - a.y) * dx) / l < 1e-6;
}

}  // namespace

void PrepareContourForOutput(ImportContext& ctx, ImportContour& c)
{
    // Our own drawing's points are the design's: none is dropped for lying in line.
    if (c.pointCount > 299 && !OwnPlainDrawing(ctx))
        c.DropCollinearPoints(ctx);
    c.ThinPoints(ctx, 990, ctx.splineAngle / 2);
    if (ctx.store->format != ImportFormatAama && !ctx.noChangeStartPoints) {
        int clockwise = 0, counterClockwise = 0;
        // The start is chosen last because its index must refer to the points that remain. A
        // positive total means a counterclockwise contour, whose sharpest outward corner is the
        // strongest counterclockwise turn; a clockwise one mirrors this.
        const double total = c.TurnAngles(ctx, &clockwise, &counterClockwise);
        c.Rotate(total > 0 ? counterClockwise : clockwise);
    }
}

void ImportContour::ShareSetTexts(ImportStore& s)
{
    // Names that agree in their first 30 characters, whatever their case, share one set.
    std::string key = pieceName.substr(0, 30);
    for (char& c : key)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    const auto found = s.setTexts.find(key);
    if (found == s.setTexts.end())
        return;
    const ImportStore::SetTexts& set = found->second;
    const auto missing = [&](unsigned flag) { return (set.flags & flag) && !(textFlags & flag); };
    // The quantity is multiplied, 2 with a set of 3 giving 6, while the other texts are replaced.
    // Merging the flags at the end keeps a second call from multiplying again.
    if (missing(TextQuantity))
        quantity *= set.quantity;
    if (missing(TextPieceCode))
        pieceCode = set.code;
    if (missing(TextAnnotation))
        annotation = set.annotation;
    textFlags |= set.flags;
}

void ImportContour::WritePiece(ImportContext& ctx, double scale, FILE* out)
{
    ImportStore& s = *ctx.store;
    const int format = s.format;
    PrepareContourForOutput(ctx, *this);
    // The limit applies to the scaled coordinates, and the test comes before the store's lists or
    // the stream are touched. The contour itself has already been thinned and rotated.
    for (int i = 0; i < pointCount; ++i)
        if (std::fabs(points[i].x * scale) > ImportCoordinateLimit ||
            std::fabs(points[i].y * scale) > ImportCoordinateLimit) {
            char where[128];
            std::snprintf(where, sizeof where, "(%.6g, %.6g) cm", points[i].x * scale, points[i].y * scale);
            FailImport(ctx, std::string("The drawing holds a point at ") + where + ", beyond the limit of " +
                                std::to_string(static_cast<long>(ImportCoordinateLimit)) +
                                " cm of a piece: the file is damaged; nothing was imported.");
            return;
        }
    if (format == ImportFormatAama && !pieceName.empty())
        ShareSetTexts(s);
    // Decide everything about the piece before any byte of it reaches the stream: a piece
    // that is refused leaves nothing behind, not even its size records.
    int t = sizeIndex;
    bool newSize = false;
    std::vector<std::string> sizeNames = s.sizeNames;
    std::vector<std::string> grading = s.gradingMatrix;
    StreamBytes top;
    // The first slot that is empty or matches without regard to case takes the size; otherwise it
    // is appended with a new grading row. With S and M known, m gives t = 1, and L gives t = 2 and
    // a size name record.
    if (!sizeName.empty()) {
        size_t k = 0;
        for (; k < sizeNames.size(); ++k) {
            if (sizeNames[k].empty()) {
                sizeNames[k] = sizeName;
                break;
            }
            if (platform::EqualNoCase(sizeNames[k], sizeName))
                break;
        }
        t = static_cast<int>(k);
        if (k == sizeNames.size()) {
            sizeNames.push_back(sizeName);
            grading.push_back("\1");
            top.Tag(DesignTagSizeName);
            top.Text(sizeName);
            newSize = true;
        }
    }
    (void)newSize;
    int baseIndex = s.baseSizeIndex;
    bool baseConflict = false;
    if (!sizeName.empty() && (textFlags & TextBaseSizeName)) {
        // The first base size seen is kept. A later, different one leads to a message when
        // callerKind is 3, and the piece is still written.
        if (baseIndex < 0 && baseIndex != t) {
            top.Tag(DesignTagBaseSize);
            top.Int(t);
            baseIndex = t;
        } else if (ctx.callerKind == 3 && t != baseIndex) {
            baseConflict = true;
        }
    }
    if (sizeNames.empty()) {
        sizeNames.emplace_back();
        grading.push_back("\1");
        top.Tag(DesignTagSizeName);
        top.Text("");
    }
    int v = -1;
    std::vector<std::string> pieceNames = s.pieceNames;
    if (ctx.callerKind == 3 && !ctx.detectPass && (textFlags & TextPieceName) && !pieceName.empty()) {
        const size_t row = static_cast<size_t>(std::max(t, 0));
        if (row >= grading.size())
            grading.resize(row + 1, "\1");
        // In a row, byte 1 marks a free column and byte 2 one taken by a piece; columns run
        // parallel to pieceNames, and one beyond the row's end counts as free. A second Front in
        // the same size finds its column taken and opens another under the same name, while the
        // first Front of the next size takes the first column again.
        std::string& m = grading[row];
        size_t u = 0;
        for (; u < pieceNames.size(); ++u)
            if (platform::EqualNoCase(pieceNames[u], pieceName) && (u >= m.size() || m[u] == 1))
                break;
        if (u == pieceNames.size())
            pieceNames.push_back(pieceName);
        if (m.size() <= u)
            m.resize(u + 1, '\1');
        // The search passes over taken columns, so this can only meet a new name whose row was
        // already longer than the list of names. Leaving here discards the copies, so the store's
        // lists stay as they were.
        if (m[u] != 1) {
            const std::string size = t >= 0 && t < static_cast<int>(sizeNames.size()) ? sizeNames[t] : "";
            Warn(ctx,
                 platform::LoadResString(LoadImportRes(), 12).value_or("") + " " + pieceName + " : " + size);
            return;
        }
        m[u] = 2;
        v = static_cast<int>(u);
    } else if (ctx.callerKind == 3 && !ctx.detectPass && pieceName.empty() && !sizeName.empty() &&
               !ctx.useFixedPieceKind) {
        // The sizes of a piece without a name come one after another: they are one piece
        // until a size comes again or a named piece comes between.
        const size_t row = static_cast<size_t>(std::max(t, 0));
        if (row >= grading.size())
            grading.resize(row + 1, "\1");
        std::string& m = grading[row];
        // Starting from empty lists, nameless pieces in sizes 38, 40 and 38 take column 0, column
        // 0 again, and then a new column 1, as column 0 is taken in the row of 38.
        size_t u = s.namelessPiece >= 0 ? static_cast<size_t>(s.namelessPiece) : pieceNames.size();
        if (u >= pieceNames.size() || (u < m.size() && m[u] != 1)) {
            u = pieceNames.size();
            pieceNames.emplace_back();
        }
        if (m.size() <= u)
            m.resize(u + 1, '\1');
        m[u] = 2;
        v = static_cast<int>(u);
    }
    if (!sizeName.empty())
        ++ctx.sizeRecordCount;
    if (baseConflict) {
        const std::string base =
            baseIndex >= 0 && baseIndex < static_cast<int>(sizeNames.size()) ? sizeNames[baseIndex] : "";
        Warn(ctx, platform::LoadResString(LoadImportRes(), 11).value_or("") + " " + base + " " + sizeName);
    }
    // The piece is written: the decisions become the store's.
    s.sizeNames = std::move(sizeNames);
    s.gradingMatrix = std::move(grading);
    s.pieceNames = std::move(pieceNames);
    // A named piece, or one that got no column, ends the run of nameless sizes.
    s.namelessPiece = v >= 0 && pieceName.empty() ? v : -1;
    s.baseSizeIndex = baseIndex;
    // Clearing the mark lets the frame go out once, ahead of the next piece written.
    if (s.textRecordOpen) {
        s.textRecordOpen = 0;
        if (s.frameFound) {
            top.Tag(DesignTagView);
            for (int twice = 0; twice < 2; ++twice)
                for (double f : s.frameBox)
                    top.Real(f * scale);
        }
    }
    StreamBytes b;
    b.Tag(DesignTagPiece);
    b.Tag(PieceTagVersion);
    b.Real(ImportPieceVersion);
    if (v >= 0) {
        b.Tag(PieceTagIndex);
        b.Int(v);
    }
    b.Tag(PieceTagPointCount);
    b.Int(pointCount);
    b.Tag(PieceTagLinkMode);
    b.Int(0);
    b.Tag(PieceTagRecordKind);
    b.Int(0);
    b.Tag(PieceTagLayer);
    b.Int(StreamLayerNumber(ctx, layer, pen));
    b.Tag(PieceTagIgnoredInt2);
    b.Int(ctx.useFixedPieceKind ? ctx.fixedPieceKind : isOutline);
    b.Tag(PieceTagQuantity);
    b.Int(quantity);
    b.Tag(PieceTagMaterial);
    b.Text((textFlags & TextMaterial) ? material : ctx.callerText);
    if (textFlags & TextBestQuality) {
        b.Tag(PieceTagQuality);
        b.Text(quality);
    }
    if (textFlags & TextOrientation) {
        b.Tag(PieceTagOrientation);
        b.Int(orientation);
    }
    b.Tag(PieceTagName);
    b.Text(ctx.useFixedPieceKind ? ctx.fixedPieceName : pieceName);
    if (!pieceName.empty() && std::fabs(nameHeight) > 0.001) {
        b.Tag(PieceTagMeasured);
        b.Real(nameHeight * scale);
        b.Real(nameX * scale);
        b.Real(nameY * scale);
        b.Real(nameAngle * Pi / 180);
    }
    if (textFlags & TextPieceCode) {
        b.Tag(PieceTagCode);
        b.Text(pieceCode);
    }
    if (textFlags & TextAnnotation) {
        b.Tag(PieceTagAnnotation);
        b.Text(annotation);
    }
    b.Tag(PieceTagSizeIndex);
    b.Int(t);
    const bool marked = format == ImportFormatAama && s.aamaMarkedPoints;
    const bool own = OwnPlainDrawing(ctx);
    // Our own IGES drawing that marks the design's points among its vertices: every other
    // vertex samples a curve (a DXF vertex says itself whether it is a curve's).
    constexpr int designMark = PointFlagDesignCorner | PointFlagDesignCurve;
    const bool designMarked =
        own && format == ImportFormatIges &&
        std::any_of(points.begin(), points.begin() + pointCount,
                    [](const ImportContourPoint& p) { return (p.flags & designMark) != 0; });
    ImportModelTarget* const target = ctx.modelTarget;
    if (target)
        target->StartPiece();
    for (int i = 0; i < pointCount; ++i) {
        const ImportContourPoint& p = points[i];
        const ImportContourPoint& next = points[(i + 1) % pointCount];
        b.Tag(PieceTagPoint);
        if (const std::string* rule = FindRuleText(ctx, p.x, p.y, 0)) {
            b.Tag(PointTagRuleLink);
            PutRuleLink(b, rule);
        }
        b.Tag(PointTagPosition);
        b.Real(p.x * scale);
        b.Real(p.y * scale);
        CPointInfo* model = nullptr;
        if (target) {
            CPointInfo point(p.x * scale, p.y * scale);
            // The point's flags are not settled yet; they are set further down through this
            // pointer, which may be null.
            model = static_cast<CPointInfo*>(target->AddOutlinePoint(&point));
        }
        const double j = marked ? Pi : PointTurnAngle(*this, i);
        // In our own drawing a point in line with its neighbours is a corner of the design
        // (the middle of a dart's mouth): a grade point, which the smoothing keeps.
        const bool inLine = own && OnNeighboursLine(*this, i);
        int corner = j < ctx.maxGradeAngle || inLine;
        const double length = std::hypot(next.x - p.x, next.y - p.y);
        const double r = std::fabs(p.radius);
        // No circle joins two points further apart than its diameter, so a radius of 4 over a
        // length of 10 is no arc and is left to the curve tests.
        const int arc = length > 0.006 && r >= length / 2 && r >= ArcRadius;
        int curve = !arc && r > 0.00175;
        // Pi - j is the size of the turn: here a point is a curve's if the outline bends by no
        // more than splineAngle. In HPGL this test covers points that start an arc as well.
        if ((format == ImportFormatGerber && !arc) || format == ImportFormatHpgl)
            curve = Pi - j <= ctx.splineAngle;
        // Our own IGES drawing samples the design's curves into lines, with no mark of their
        // own (a DXF vertex says it is a curve's): a point the outline passes smoothly is a
        // curve's.
        if (own && format == ImportFormatIges && !arc)
            curve = Pi - j <= ctx.splineAngle && !inLine;
        // Where the drawing marks the design's own point, the mark says which it is.
        if (own && !arc && (p.flags & PointFlagDesignCurve))
            curve = 1;
        else if (own && (p.flags & PointFlagDesignCorner))
            curve = 0;
        else if (designMarked) {
            curve = !arc;
            corner = 0;
        }
        if (arc) {
            b.Tag(PointTagArcRadius);
            b.Real(p.radius * scale);
        }
        if (curve && format != ImportFormatMicroJet) {
            b.Tag(PointTagCurve);
            corner = 0;
            if (model)
                model->SetCurvePoint(1);
        }
        // This must follow the curve step, which clears corner, so that the start is a grade point
        // even on a curve. When marked is set, the lowest flag bit alone decides, for the start
        // too.
        if (i == 0)
            corner = 1;
        if ((p.flags & 1) || (!marked && corner)) {
            b.Tag(PointTagGradePoint);
            if (model)
                model->SetGradePoint(1);
        }
        b.Tag(RecordTagEnd);
        // The document's outline holds no arcs between its points: an arc edge goes into it
        // as its points within the tolerance, curve points of no grade.
        if (model && arc) {
            std::vector<double> xs, ys;
            AppendSegment(ctx, p, next, xs, ys);
            // Entry 0 is passed over because p is already in the outline.
            for (size_t k = 1; k < xs.size(); ++k) {
                CPointInfo inner(xs[k] * scale, ys[k] * scale);
                if (auto* q = static_cast<CPointInfo*>(target->AddOutlinePoint(&inner)))
                    q->SetCurvePoint(1);
            }
        }
    }
    // top goes first because the piece refers by index to the sizes named there. A failed write
    // returns before the piece is counted.
    if (!PutStreamBytes(ctx, top.b, out) || !PutStreamBytes(ctx, b.b, out))
        return;
    WriteInnerRecords(ctx, scale, out, innerCount, pen);
    WriteStreamTag(ctx, RecordTagEnd, out);
    ++ctx.writtenPieceCount;
}
