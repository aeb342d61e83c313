// Writing imported ASTM pieces into the design stream: the style name, the size list and
// base size, the snap grid of the reference lines, and one piece record per size (for the
// pattern program followed by the linked record of its cut line when it has a seam allowance).
//
// A piece record is collected whole before it reaches the stream: a count that does not
// fit the record format's 16 bits refuses the piece (and fails the run) with nothing of it
// written.
#include <algorithm>
#include <cmath>

#include "datrix/PointType.h"
#include "import/designtags/DesignTags.h"
#include "import/formats/AstmReader.h"
#include "import/formats/ExchangeLayout.h"
#include "import/pipeline/DesignStreamWriter.h"
#include "import/pipeline/ImportModelTarget.h"

namespace {

constexpr double Pi = 3.141592653589793;

std::string Cut(const std::string& s) { return s.substr(0, 31); }

int NotchItemKind(const AstmNotch& n)
{
    switch (n.kind) {
    case 4: return n.width < 0.001 ? 12 : 11;
    case 80: return 10;
    case 81: return 16;
    case 82: return 13;
    case 83: return 15;
    default: return 11;
    }
}

int NotchCode(const AstmNotch& n)
{
    if (n.ownerLayer == 8 || n.ownerLayer == 15)
        return 10010;
    if (n.kind == 4)
        return n.width < 0.001 ? 20040 : 20000;
    return n.kind == 82 ? 20000 : 10010;
}

// A notch of the vertex at pointIndex of its line. The index (NotchTagPointIndex) is what the design
// reader attaches the notch to its point by.
void astm_write_notch(StreamBytes& b, const AstmNotch& n, int pointIndex)
{
    b.Tag(PieceTagElement);
    b.Tag(NotchTagKind);
    b.Int(NotchItemKind(n));
    b.Tag(NotchTagPointIndex);
    b.Count(pointIndex);
    b.Tag(NotchTagFirstPoint);
    b.Real(n.x);
    b.Real(n.y);
    b.Tag(NotchTagSecondPoint);
    b.Real(n.endX);
    b.Real(n.endY);
    b.Tag(NotchTagIgnoredReal);
    b.Real(0);
    b.Tag(NotchTagLength);
    b.Real(n.depth);
    b.Tag(NotchTagWidth);
    b.Real(n.width);
    b.Tag(NotchTagOldCode);
    b.Int(NotchCode(n));
    b.Tag(RecordTagEnd);
}

void astm_write_grain_line(StreamBytes& b, const AstmPiece& p)
{
    b.Tag(PieceTagElement);
    b.Tag(ElementTagKind);
    b.Int(6);
    b.Tag(ElementTagFirstPoint);
    b.Real(p.grain[0]);
    b.Real(p.grain[1]);
    b.Tag(ElementTagSecondPoint);
    b.Real(p.grain[2]);
    b.Real(p.grain[3]);
    b.Tag(RecordTagEnd);
}

void astm_write_annotation(StreamBytes& b, const AstmText& t)
{
    const double r = t.rotation * Pi / 180, h = t.height;
    b.Tag(PieceTagElement);
    b.Tag(ElementTagKind);
    b.Int(3);
    b.Tag(ElementTagFirstPoint);
    b.Real(t.x - std::sin(r) * h);
    b.Real(t.y + std::cos(r) * h);
    b.Tag(ElementTagSecondPoint);
    b.Real(r);
    b.Real(0);
    b.Tag(ElementTagValue);
    b.Real(h);
    b.Tag(ElementTagText);
    b.Text(t.text);
    b.Tag(ElementTagOldCode);
    b.Int(10010);
    b.Tag(ElementTagFirstRuleLink);
    b.Int(0);
    if (t.hasGradeDirection) {
        b.Tag(ElementTagAngle);
        b.Real(t.gradeDirection);
    }
    b.Tag(RecordTagEnd);
}

void astm_write_internal_point(StreamBytes& b, const AstmPoint& q)
{
    b.Tag(PieceTagElement);
    b.Tag(ElementTagKind);
    b.Int(q.circle ? 4 : 1);
    if (q.circle) {
        b.Tag(ElementTagValue);
        b.Real(q.radius);
    } else {
        b.Tag(ElementTagSecondValue);
        b.Real(2 * q.radius);
    }
    b.Tag(ElementTagFirstPoint);
    b.Real(q.x);
    b.Real(q.y);
    b.Tag(ElementTagOldCode);
    const int code = 10000 + 10 * (q.layer == 11 ? 0 : q.layer == 13 ? 2 : 1);
    b.Int(q.circle ? DesignElementCode(code) : code);
    b.Tag(ElementTagFirstRuleLink);
    b.Int(0);
    if (q.hasGradeDirection) {
        b.Tag(ElementTagAngle);
        b.Real(q.gradeDirection);
    }
    b.Tag(RecordTagEnd);
}

int InternalLineCode(const AstmLine& l)
{
    return DesignElementCode(10000 + 10 * (l.layer == 11 ? 0 : l.layer == 15 ? 8 : l.layer == 14 ? 6 : 1));
}

// An open line without notches or curve points (a LINE entity, as our own export writes an
// internal line, or a polyline of such lines) is the program's internal lines between two
// ends, one for each of its segments.
bool StraightInternalLine(const AstmLine& l)
{
    if (l.closed || l.vertices.size() < 2)
        return false;
    for (const AstmVertex& v : l.vertices)
        if (!v.notches.empty() || v.curve)
            return false;
    return true;
}

// The elements a written internal line takes.
long InternalLineElements(const AstmLine& l)
{
    return StraightInternalLine(l) ? static_cast<long>(l.vertices.size()) - 1 : 1;
}

void astm_write_straight_line(StreamBytes& b, const AstmLine& l, const AstmVertex& a, const AstmVertex& e)
{
    b.Tag(PieceTagElement);
    b.Tag(ElementTagKind);
    b.Int(2);
    b.Tag(ElementTagFirstPoint);
    b.Real(a.x);
    b.Real(a.y);
    b.Tag(ElementTagSecondPoint);
    b.Real(e.x);
    b.Real(e.y);
    b.Tag(ElementTagFirstRuleLink);
    b.Int(0);
    b.Tag(ElementTagSecondRuleLink);
    b.Int(0);
    b.Tag(ElementTagOldCode);
    b.Int(InternalLineCode(l));
    b.Tag(RecordTagEnd);
}

void astm_write_internal_line(StreamBytes& b, const AstmLine& l)
{
    if (StraightInternalLine(l)) {
        for (size_t i = 1; i < l.vertices.size(); ++i)
            astm_write_straight_line(b, l, l.vertices[i - 1], l.vertices[i]);
        return;
    }
    b.Tag(PieceTagElement);
    b.Tag(ElementTagKind);
    b.Int(ContourPathTagJ);
    b.Count(static_cast<int>(l.vertices.size()));
    b.Int(l.closed);
    bool notches = false;
    for (const AstmVertex& v : l.vertices) {
        b.Real(v.x);
        b.Real(v.y);
        b.Int((v.curve ? 1 : 0) + (v.hasRule ? 0 : 2));
        b.Real(0);
        b.Tag(ContourPathTagRuleLink);
        b.Int(0);
        notches = notches || !v.notches.empty();
    }
    b.Tag(ElementTagOldCode);
    b.Int(InternalLineCode(l));
    // The notches of the line's points, each with its point's index (the design reader's
    // notch list holds notch records only, so the points' grade directions stay behind).
    if (notches) {
        b.Tag(ElementTagNotchList);
        for (size_t i = 0; i < l.vertices.size(); ++i)
            for (const AstmNotch& n : l.vertices[i].notches)
                astm_write_notch(b, n, static_cast<int>(i));
        b.Tag(RecordTagEnd);
    }
    b.Tag(RecordTagEnd);
}

bool WrittenLine(int layer) { return layer == 8 || layer == 11 || layer == 14 || layer == 15; }

int RotationCode(int r)
{
    if (r == 0)
        return 1;
    if (r == 180)
        return 2;
    if (r == 90 || r == 270)
        return 3;
    return 15;
}

// The crossing of the line through (x1, y1) in direction (dx1, dy1) with the line through
// (x2, y2) in direction (dx2, dy2); false when they are parallel.
bool Crossing(double x1, double y1, double dx1, double dy1, double x2, double y2, double dx2, double dy2,
              double* x, double* y)
{
    const double d = dx1 * dy2 - dy1 * dx2;
    if (std::fabs(d) < 0.001 * std::hypot(dx1, dy1) * std::hypot(dx2, dy2))
        return false;
    const double t = ((x2 - x1) * dy2 - (y2 - y1) * dx2) / d;
    *x = x1 + t * dx1;
    *y = y1 + t * dy1;
    return true;
}

void ReferencePoint(const AstmReaderState& st, const AstmPiece& p, StreamBytes& b)
{
    if (p.stripePoints.empty() && p.plaidPoints.empty())
        return;
    int kind = 100;
    AstmRefPoint at;
    if (p.plaidPoints.empty()) {
        at = p.stripePoints.front();
    } else if (p.stripePoints.empty()) {
        kind = 102;
        at = p.plaidPoints.front();
    } else {
        at = p.plaidPoints.front();
        if (!st.stripeLines.empty() && !st.plaidLines.empty()) {
            const AstmRefLine &s = st.stripeLines.front(), &q = st.plaidLines.front();
            const AstmRefPoint a = p.stripePoints.front(), c = p.plaidPoints.front();
            double x, y;
            if (Crossing(a.x, a.y, s.x2 - s.x1, s.y2 - s.y1, c.x, c.y, q.x2 - q.x1, q.y2 - q.y1, &x, &y))
                at = {x, y};
        }
    }
    b.Tag(PieceTagOldFlipPermission);
    b.Int(kind);
    b.Real(at.x);
    b.Real(at.y);
}

double Perimeter(const std::vector<AstmVertex>& line)
{
    double l = 0;
    for (size_t i = 0; i < line.size(); ++i)
        l += std::hypot(line[(i + 1) % line.size()].x - line[i].x, line[(i + 1) % line.size()].y - line[i].y);
    return l;
}

// The closed sew line that runs round the piece inside its closed boundary (at least half
// the boundary's length, so that a sew line of a detail inside is none): the piece is then
// its sew line with the boundary as its cut line (seam allowance). -1 when there is none.
int SeamLineOf(const AstmPiece& p)
{
    if (p.lines.empty() || !p.lines.front().closed || p.lines.front().vertices.size() < 3)
        return -1;
    const auto& cut = p.lines.front().vertices;
    const double around = Perimeter(cut) / 2;
    auto inside = [&cut](const AstmVertex& v) {
        bool in = false;
        for (size_t i = 0, j = cut.size() - 1; i < cut.size(); j = i++) {
            const AstmVertex &a = cut[i], &b = cut[j];
            if ((a.y > v.y) != (b.y > v.y) && v.x < a.x + (v.y - a.y) * (b.x - a.x) / (b.y - a.y))
                in = !in;
        }
        return in;
    };
    for (size_t i = 1; i < p.lines.size(); ++i) {
        const AstmLine& l = p.lines[i];
        if (l.layer == ExchangeLayerSewLine && l.closed && l.vertices.size() >= 3 &&
            Perimeter(l.vertices) >= around && std::all_of(l.vertices.begin(), l.vertices.end(), inside))
            return static_cast<int>(i);
    }
    return -1;
}

// The distance from the point to the closed line.
double DistanceToLine(const AstmVertex& v, const std::vector<AstmVertex>& line)
{
    double best = -1;
    for (size_t i = 0; i < line.size(); ++i) {
        const AstmVertex &a = line[i], &b = line[(i + 1) % line.size()];
        const double dx = b.x - a.x, dy = b.y - a.y, len2 = dx * dx + dy * dy;
        const double t = len2 > 0 ? std::clamp(((v.x - a.x) * dx + (v.y - a.y) * dy) / len2, 0.0, 1.0) : 0.0;
        const double d = std::hypot(a.x + t * dx - v.x, a.y + t * dy - v.y);
        best = best < 0 ? d : std::min(best, d);
    }
    return best;
}

// One piece record: DesignTagPiece for a piece, DesignTagLinkedPiece for the cut line linked
// to the piece before it.
// The contour is the given line's vertices; cut, when given, is the cut line whose distance
// is each point's seam width. A linked record carries its contour and notches only.
StreamBytes PieceRecord(const ImportContext& ctx, const AstmReaderState& st, const AstmPiece& p, int number,
                        int tag, const std::vector<AstmVertex>& boundary, int seamLine,
                        const std::vector<AstmVertex>* cut)
{
    StreamBytes b;
    const bool linked = tag == DesignTagLinkedPiece;
    b.Tag(tag);
    b.Tag(PieceTagVersion);
    b.Real(ImportPieceVersion);
    b.Tag(PieceTagIndex);
    b.Count(number);
    b.Tag(PieceTagPointCount);
    b.Count(static_cast<int>(boundary.size()));
    b.Tag(PieceTagLinkMode);
    b.Int(0);
    b.Tag(PieceTagRecordKind);
    b.Int(0);
    b.Tag(PieceTagMaterial);
    // The material as the record holds it: 15 characters.
    b.Text(!p.material.empty() ? p.material.substr(0, 15) : ctx.callerText);
    b.Tag(PieceTagIgnoredInt2);
    b.Int(ctx.useFixedPieceKind ? ctx.fixedPieceKind : 0);
    b.Tag(PieceTagQuantity);
    b.Count(static_cast<int>(std::min<long long>(
        (static_cast<long long>(p.quantity) + p.secondQuantity) * ctx.pieceQuantity, MaxStreamCount + 1LL)));
    if (p.quantity > 0 && p.secondQuantity > 0) {
        b.Tag(PieceTagOrientation);
        b.Int(4);
    }
    b.Tag(PieceTagName);
    b.Text(!p.pieceName.empty() ? Cut(p.pieceName) : ctx.useFixedPieceKind ? ctx.fixedPieceName : "");
    if (!p.category.empty()) {
        b.Tag(PieceTagCode);
        b.Text(Cut(p.category));
    }
    if (!p.annotation.empty()) {
        b.Tag(PieceTagAnnotation);
        b.Text(Cut(p.annotation));
    }
    b.Tag(PieceTagSizeIndex);
    b.Int(p.sizeIndex);
    b.Tag(PieceTagFoldFlags);
    b.Int(p.fold ? 2 : 0);
    b.Tag(PieceTagTilt);
    b.Real(p.tilt * Pi / 180);
    b.Tag(PieceTagRotation);
    b.Int(RotationCode(p.rotation));
    if (p.flip) {
        b.Tag(PieceTagFlipMode);
        b.Int(p.flip);
    }
    ReferencePoint(st, p, b);
    for (const AstmVertex& v : boundary) {
        b.Tag(PieceTagPoint);
        b.Tag(PointTagPosition);
        b.Real(v.x);
        b.Real(v.y);
        if (v.curve)
            b.Tag(PointTagCurve);
        if (v.hasRule)
            b.Tag(PointTagGradePoint);
        if (v.hasGradeDirection) {
            b.Tag(PointTagGradeAngle);
            b.Real(v.gradeDirection);
        }
        if (cut) {
            b.Tag(PointTagSeamWidth);
            b.Real(DistanceToLine(v, *cut));
        }
        b.Tag(RecordTagEnd);
    }
    auto written = [&](size_t i) { return static_cast<int>(i) != seamLine && WrittenLine(p.lines[i].layer); };
    long items = 0;
    for (const AstmVertex& v : boundary)
        items += static_cast<long>(v.notches.size());
    if (!linked) {
        items += (p.hasGrain ? 1 : 0) + static_cast<long>(p.texts.size() + p.points.size());
        for (size_t i = 1; i < p.lines.size(); ++i)
            items += written(i) ? InternalLineElements(p.lines[i]) : 0;
    }
    b.Tag(PieceTagElementCount);
    b.Count(static_cast<int>(std::min<long>(items, MaxStreamCount + 1L)));
    for (size_t i = 0; i < boundary.size(); ++i)
        for (const AstmNotch& n : boundary[i].notches)
            astm_write_notch(b, n, static_cast<int>(i));
    if (!linked) {
        if (p.hasGrain)
            astm_write_grain_line(b, p);
        for (const AstmText& t : p.texts)
            astm_write_annotation(b, t);
        for (const AstmPoint& q : p.points)
            astm_write_internal_point(b, q);
        for (size_t i = 1; i < p.lines.size(); ++i)
            if (written(i))
                astm_write_internal_line(b, p.lines[i]);
    }
    b.Tag(RecordTagEnd);
    return b;
}

// The records of one piece in one size. For the pattern program a piece with a sew line
// inside its boundary is its sew line with the boundary as its linked cut line; the link
// ends after the piece's last size.
StreamBytes astm_piece_record(const ImportContext& ctx, const AstmReaderState& st, const AstmPiece& p,
                              int number)
{
    const std::vector<AstmVertex> none;
    const auto& boundary = p.lines.empty() ? none : p.lines.front().vertices;
    // Every size of the piece has its cut line, or none does: a link holds for all sizes.
    int seam = ctx.callerKind == 3 ? SeamLineOf(p) : -1;
    for (int way = 0; way < 2 && seam >= 0; ++way)
        for (const AstmPiece* q = way ? p.nextSize : p.previousSize; q && seam >= 0;
             q = way ? q->nextSize : q->previousSize)
            if (SeamLineOf(*q) < 0)
                seam = -1;
    if (seam < 0)
        return PieceRecord(ctx, st, p, number, DesignTagPiece, boundary, -1, nullptr);
    StreamBytes b = PieceRecord(ctx, st, p, number, DesignTagPiece, p.lines[seam].vertices, seam, &boundary);
    const StreamBytes cut = PieceRecord(ctx, st, p, number, DesignTagLinkedPiece, boundary, seam, nullptr);
    b.b += cut.b;
    b.overflow = b.overflow || cut.overflow;
    if (!p.nextSize)
        b.Tag(DesignTagLinkEnd);
    return b;
}

int astm_write_piece(ImportContext& ctx, const AstmReaderState& st, const AstmPiece& p, int number, FILE* out)
{
    const StreamBytes b = astm_piece_record(ctx, st, p, number);
    if (b.overflow) {
        FailImport(ctx,
                   "the piece " + p.pieceName + " holds more points or items than a piece record can take");
        return 0;
    }
    ctx.piecesWritten = 1;
    if (!PutStreamBytes(ctx, b.b, out))
        return 0;
    ++ctx.writtenPieceCount;
    // A caller's document receives the piece's outline as its record gives it.
    if (ImportModelTarget* target = ctx.modelTarget; target && !p.lines.empty() && target->StartPiece())
        for (const AstmVertex& v : p.lines.front().vertices) {
            CPointInfo point(v.x, v.y);
            if (auto* made = static_cast<CPointInfo*>(target->AddOutlinePoint(&point))) {
                made->SetCurvePoint(v.curve ? 1 : 0);
                made->SetGradePoint(v.hasRule ? 1 : 0);
            }
        }
    return 1;
}

double Half(double a)
{
    if (a > Pi / 2)
        a -= Pi;
    else if (a < -Pi / 2)
        a += Pi;
    return a;
}

void SnapGrid(const AstmReaderState& st, StreamBytes& b)
{
    const bool hasS = !st.stripeLines.empty(), hasP = !st.plaidLines.empty();
    if (!hasS && !hasP)
        return;
    auto angle = [](const AstmRefLine& l) { return Half(std::atan2(l.y2 - l.y1, l.x2 - l.x1)); };
    auto length = [](const AstmRefLine& l) { return std::hypot(l.x2 - l.x1, l.y2 - l.y1); };
    double aS = hasS ? angle(st.stripeLines.front()) : 0, lS = hasS ? length(st.stripeLines.front()) : 0;
    double aP = hasP ? angle(st.plaidLines.front()) : 0, lP = hasP ? length(st.plaidLines.front()) : 0;
    double d1 = 0, d2 = 0, a1 = 0, a2 = 0;
    auto single = [&](double a, double l) {
        if (std::fabs(a) < Pi / 4) {
            d2 = l / std::cos(a);
            a2 = a;
        } else {
            double t = Pi / 2 - a;
            if (t > Pi / 2)
                t -= Pi;
            // The repeat distance along the turned direction.
            d1 = l / std::cos(t);
            a1 = t;
        }
    };
    if (!hasP) {
        single(aS, lS);
    } else if (!hasS || std::fabs(aS - aP) < 0.001) {
        single(aP, lP);
    } else {
        if (std::fabs(std::cos(aS)) < 0.001 || std::fabs(std::sin(aP)) < 0.001) {
            std::swap(aS, aP);
            std::swap(lS, lP);
        }
        const double t = aP > 0 ? aP - Pi / 2 : aP + Pi / 2;
        const double c = std::cos(aS - t);
        d1 = lS * c / std::cos(t);
        d2 = lP * c / std::cos(aS);
        a1 = t;
        a2 = aS;
    }
    b.Tag(DesignTagSnapSpacing);
    b.Real(d1);
    b.Real(d2);
    b.Tag(DesignTagSnapAngles);
    b.Real(a1);
    b.Real(a2);
}

int SizeIndexIn(const std::vector<std::string>& list, const std::string& name)
{
    for (size_t k = 0; k < list.size(); ++k)
        if (equal_no_case(list[k], name))
            return static_cast<int>(k);
    return -1;
}

// Without a rule table the sizes come from the pieces' size names, in the order the
// drawing gives them: a size a piece adds stands after the piece's size before it (or
// before its size after it), so that every piece's sizes keep their order. A piece without
// a size name is in the sample size, which then has its place first when no block names
// it. The pattern program also gets every missing size of a piece as a copy of its first
// size. Sets the base size index.
std::vector<std::string> SizesFromPieces(ImportContext& ctx, AstmReaderState& st, int* base)
{
    std::vector<std::string> list;
    bool unnamed = false;
    for (auto& p : st.pieces) {
        if (p->sizeName.empty()) {
            unnamed = true;
            continue;
        }
        if (SizeIndexIn(list, p->sizeName) >= 0)
            continue;
        long at = static_cast<long>(list.size());
        if (p->previousSize && SizeIndexIn(list, p->previousSize->sizeName) >= 0) {
            at = SizeIndexIn(list, p->previousSize->sizeName) + 1;
        } else {
            for (const AstmPiece* q = p->nextSize; q; q = q->nextSize)
                if (SizeIndexIn(list, q->sizeName) >= 0) {
                    at = SizeIndexIn(list, q->sizeName);
                    break;
                }
        }
        list.insert(list.begin() + at, p->sizeName);
    }
    if (unnamed && (st.sampleSizeName.empty() || SizeIndexIn(list, st.sampleSizeName) < 0))
        list.insert(list.begin(), st.sampleSizeName);
    *base = std::max(0, SizeIndexIn(list, st.sampleSizeName));
    for (auto& p : st.pieces)
        p->sizeIndex = p->sizeName.empty() ? *base : SizeIndexIn(list, p->sizeName);
    if (ctx.callerKind != 3)
        return list;
    std::vector<std::unique_ptr<AstmPiece>> out;
    const int count = static_cast<int>(list.size());
    size_t i = 0;
    while (i < st.pieces.size()) {
        size_t j = i + 1;
        while (j < st.pieces.size() && st.pieces[j - 1]->nextSize == st.pieces[j].get())
            ++j;
        std::vector<std::unique_ptr<AstmPiece>> group;
        for (size_t k = i; k < j; ++k)
            group.push_back(std::move(st.pieces[k]));
        std::stable_sort(group.begin(), group.end(),
                         [](const auto& a, const auto& b) { return a->sizeIndex < b->sizeIndex; });
        // Every size of the list once: the sizes drawn, and a copy of the first size for
        // each one missing (below the first drawn size too).
        std::vector<std::unique_ptr<AstmPiece>> filled;
        AstmPiece& first = *group.front();
        size_t next = 0;
        for (int index = 0; index < count; ++index) {
            if (next < group.size() && group[next]->sizeIndex == index) {
                if (next > 0)
                    group[next]->CopyRuleMarks(first);
                filled.push_back(std::move(group[next++]));
                continue;
            }
            auto q = first.Copy();
            q->sizeIndex = index;
            q->sizeName = list[index];
            filled.push_back(std::move(q));
        }
        for (; next < group.size(); ++next)
            if (group[next])
                filled.push_back(std::move(group[next]));
        for (size_t k = 0; k < filled.size(); ++k) {
            filled[k]->previousSize = k > 0 ? filled[k - 1].get() : nullptr;
            filled[k]->nextSize = k + 1 < filled.size() ? filled[k + 1].get() : nullptr;
        }
        for (auto& q : filled)
            out.push_back(std::move(q));
        i = j;
    }
    st.pieces = std::move(out);
    return list;
}

}  // namespace

int astm_write_design(ImportContext& ctx, AstmReaderState& st, FILE* out)
{
    StreamBytes top;
    if (!st.styleName.empty()) {
        top.Tag(DesignTagDesignName);
        top.Text(Cut(st.styleName));
    }
    if (!ctx.separateSizes) {
        if (st.ruleTable) {
            for (const std::string& name : st.ruleTable->sizeNames) {
                top.Tag(DesignTagSizeName);
                top.Text(Cut(name));
            }
            top.Tag(DesignTagBaseSize);
            top.Int(st.ruleTable->sampleIndex);
        } else {
            int base = 0;
            for (const std::string& name : SizesFromPieces(ctx, st, &base)) {
                top.Tag(DesignTagSizeName);
                top.Text(Cut(name));
            }
            top.Tag(DesignTagBaseSize);
            top.Int(base);
        }
    }
    SnapGrid(st, top);
    if (!PutStreamBytes(ctx, top.b, out))
        return 0;
    int number = 0;
    for (const auto& p : st.pieces) {
        if (!astm_write_piece(ctx, st, *p, number, out))
            return 0;
        if (!p->nextSize)
            ++number;
    }
    // The end record; the entry adds its closing byte. The design reader takes nothing
    // after those two.
    return WriteStreamTag(ctx, DesignTagEnd, out);
}
