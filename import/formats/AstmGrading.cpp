// Size expansion of ASTM pieces: with a grade rule table every piece becomes its sample
// size and one graded copy per other size of the table, linked in size order.
#include <algorithm>
#include <cmath>

#include "import/formats/AstmReader.h"
#include "import/formats/ExchangeLayout.h"

namespace {

// Grades one text, point, vertex or notch alike, since each carries a rule, a hasRule flag and a
// reference name. The grade direction found is written to target, which in astm_grade_copy is the
// item itself.
template <class Item>
bool DeltaOf(const Item& item, int size, const AstmRuleTable& t, const std::vector<AstmGradeRefLine>& refs,
             Item& target, double* dx, double* dy)
{
    return rule_delta_for_size(size, t, refs, item.rule, item.hasRule, item.referenceName,
                               &target.hasGradeDirection, &target.gradeDirection, dx, dy);
}

// For every vertex the anchor before and after it: the nearest vertex with a rule, walking
// round a closed line; the end vertex of an open line ends the walk and is then the anchor.
// -1 on a closed line without any ruled vertex.
void Anchors(const AstmLine& l, std::vector<int>& before, std::vector<int>& after)
{
    const int n = static_cast<int>(l.vertices.size());
    before.assign(n, -1);
    after.assign(n, -1);
    auto ruled = [&](int k) { return l.vertices[k].hasRule || (!l.closed && (k == 0 || k == n - 1)); };
    int last = -1;
    // Two rounds on a closed line so that the walk continues past its first vertex.
    for (int round = 0; round < (l.closed ? 2 : 1); ++round)
        for (int i = 0; i < n; ++i) {
            // The entry is set before the vertex itself can become last, so a ruled vertex gets
            // its neighbour anchor and not itself. The second round fills only what is still -1:
            // on a closed line of 5 with rules at 1 and 3, vertex 0 gets before 3 there and vertex
            // 4 gets after 1 in the backward walk.
            if (round == 0 || before[i] < 0)
                before[i] = last;
            if (ruled(i))
                last = i;
        }
    last = -1;
    for (int round = 0; round < (l.closed ? 2 : 1); ++round)
        for (int i = n - 1; i >= 0; --i) {
            if (round == 0 || after[i] < 0)
                after[i] = last;
            if (ruled(i))
                last = i;
        }
}

// Moves the vertices without a rule so that they keep their place relative to the chord between
// their two anchors. The anchors in copy must already be graded, while sample must still hold the
// ungraded drawing, because shape is read from one and position from the other.
void PlaceBetweenAnchors(AstmLine& copy, const AstmLine& sample)
{
    const int n = static_cast<int>(std::min(copy.vertices.size(), sample.vertices.size()));
    std::vector<int> before, after;
    Anchors(copy, before, after);
    for (int i = 0; i < n; ++i) {
        AstmVertex& v = copy.vertices[i];
        if (v.hasRule || (!copy.closed && (i == 0 || i == n - 1)))
            continue;
        const int a = before[i], b = after[i];
        // Only a closed line without a ruled vertex gets here, so no other vertex has an anchor
        // either and the line stays as drawn in the sample.
        if (a < 0 || b < 0)
            return;
        const AstmVertex &A = sample.vertices[a], &B = sample.vertices[b];
        const AstmVertex &A2 = copy.vertices[a], &B2 = copy.vertices[b];
        const AstmVertex& P = sample.vertices[i];
        const double bx = B.x - A.x, by = B.y - A.y;
        const double len2 = bx * bx + by * by;
        // With a single anchor, or two that coincide in the sample, there is no chord to measure
        // against and len2 could be zero. The vertex is then just shifted along with its anchor
        // before it.
        if (a != b && std::sqrt(len2) >= ExchangeTolerance) {
            // u is the position along the chord and w the offset across it, both as fractions of
            // its length, so the stretch turns and scales with the chord. With A (0,0), B (10,0)
            // and P (5,2), u is 0.5 and w is 0.2; if B moves to (12,0), P lands at (6,2.4).
            const double u = ((P.x - A.x) * bx + (P.y - A.y) * by) / len2;
            const double w = (bx * (P.y - A.y) - by * (P.x - A.x)) / len2;
            const double cx = B2.x - A2.x, cy = B2.y - A2.y;
            v.x = A2.x + u * cx - w * cy;
            v.y = A2.y + u * cy + w * cx;
        } else {
            v.x = P.x + A2.x - A.x;
            v.y = P.y + A2.y - A.y;
        }
    }
}

// The piece labels of the sample size for every size of the piece drawn without its own.
void ShareSampleLabels(AstmReaderState& st)
{
    for (auto& p : st.pieces) {
        if (!p->sample || !p->pieceLabels)
            continue;
        const AstmPiece& s = *p;
        // The size chain is walked from the sample outwards, first backwards and then forwards. A
        // size with its own labels is skipped but does not end the walk.
        for (int way = 0; way < 2; ++way)
            for (AstmPiece* q = way ? s.nextSize : s.previousSize; q;
                 q = way ? q->nextSize : q->previousSize) {
                if (q->pieceLabels)
                    continue;
                q->category = s.category;
                q->annotation = s.annotation;
                q->material = s.material;
                q->quantity = s.quantity;
                q->secondQuantity = s.secondQuantity;
                q->rotation = s.rotation;
                q->flip = s.flip;
                q->tilt = s.tilt;
                q->fold = s.fold;
            }
    }
}

// How far the size's drawing lies from the sample's at the sample's boundary vertex nearest
// a place: what a sample-only item there moves by in the size.
void BoundaryShift(const AstmPiece& sample, const AstmPiece& size, double x, double y, double* dx, double* dy)
{
    *dx = *dy = 0;
    if (sample.lines.empty() || size.lines.empty())
        return;
    const auto &from = sample.lines.front().vertices, &to = size.lines.front().vertices;
    // Vertices are matched by index, so with differing counts the shift stays zero and the item
    // keeps the sample's coordinates.
    if (from.size() != to.size() || from.empty())
        return;
    size_t nearest = 0;
    for (size_t k = 1; k < from.size(); ++k)
        if (std::hypot(from[k].x - x, from[k].y - y) < std::hypot(from[nearest].x - x, from[nearest].y - y))
            nearest = k;
    *dx = to[nearest].x - from[nearest].x;
    *dy = to[nearest].y - from[nearest].y;
}

// Fills in what a size was drawn without, copying from the sample and leaving the sample
// unchanged. Notches are decided vertex by vertex, but texts and points as whole lists: one text
// of its own keeps a size from getting any of the sample's.
void ShareSampleItems(const AstmPiece& s, AstmPiece& q)
{
    // The notches of a vertex, on lines drawn alike (layer, closure, count of points).
    for (size_t i = 0; i < s.lines.size() && i < q.lines.size(); ++i) {
        const AstmLine& from = s.lines[i];
        AstmLine& to = q.lines[i];
        if (from.layer != to.layer || from.closed != to.closed || from.vertices.size() != to.vertices.size())
            continue;
        for (size_t k = 0; k < from.vertices.size(); ++k) {
            AstmVertex& v = to.vertices[k];
            if (!v.notches.empty())
                continue;
            const double dx = v.x - from.vertices[k].x, dy = v.y - from.vertices[k].y;
            for (AstmNotch n : from.vertices[k].notches) {
                n.x += dx;
                n.y += dy;
                n.endX += dx;
                n.endY += dy;
                v.notches.push_back(std::move(n));
            }
        }
    }
    double dx = 0, dy = 0;
    if (q.texts.empty())
        for (AstmText t : s.texts) {
            BoundaryShift(s, q, t.x, t.y, &dx, &dy);
            t.x += dx;
            t.y += dy;
            t.x2 += dx;
            t.y2 += dy;
            q.texts.push_back(std::move(t));
        }
    if (q.points.empty())
        for (AstmPoint pt : s.points) {
            BoundaryShift(s, q, pt.x, pt.y, &dx, &dy);
            pt.x += dx;
            pt.y += dy;
            q.points.push_back(std::move(pt));
        }
}

}  // namespace

void astm_share_sample_items(const AstmReaderState& st)
{
    // With a rule table the other sizes are produced by astm_expand_sizes as graded copies of the
    // sample, so nothing has to be shared here.
    if (st.ruleTable)
        return;
    for (const auto& p : st.pieces) {
        if (!p->sample)
            continue;
        for (int way = 0; way < 2; ++way)
            for (AstmPiece* q = way ? p->nextSize : p->previousSize; q;
                 q = way ? q->nextSize : q->previousSize)
                ShareSampleItems(*p, *q);
    }
}

// Looks up how far a rule moves an item in one size. On false none of the outputs has been
// written, so callers may use dx and dy only after true.
bool rule_delta_for_size(int size, const AstmRuleTable& t, const std::vector<AstmGradeRefLine>& refs,
                         int rule, int hasRule, const std::string& referenceName, int* hasGradeDirection,
                         double* gradeDirection, double* dx, double* dy)
{
    if (!hasRule || rule == 0)
        return false;
    const AstmRule* found = nullptr;
    for (const AstmRule& r : t.rules) {
        // The search relies on the rules being sorted by ascending number; in an unsorted table a
        // rule behind a larger number would not be found.
        if (r.number > rule)
            break;
        if (r.number == rule) {
            found = &r;
            break;
        }
    }
    if (!found || size < 0 || size >= static_cast<int>(found->dx.size()))
        return false;
    double x = found->dx[size], y = found->dy[size];
    *hasGradeDirection = 0;
    for (const AstmGradeRefLine& l : refs)
        if (equal_no_case(l.name, referenceName)) {
            // Below 0.001 radians the line counts as unturned: the delta stays as it is and
            // hasGradeDirection stays 0. The first line with a matching name decides, even then.
            if (std::fabs(l.direction) > 0.001) {
                const double d = l.direction;
                *gradeDirection = d;
                *hasGradeDirection = 1;
                // Turns the delta by -d. For d of a quarter turn, (2,0) becomes (0,-2). The new x
                // waits in tx because the formula for y still needs the old one.
                const double tx = std::cos(d) * x + std::sin(d) * y;
                y = -std::sin(d) * x + std::cos(d) * y;
                x = tx;
            }
            break;
        }
    *dx = x;
    *dy = y;
    return true;
}

// Turns q, a fresh copy of the sample, into the given size. The table's deltas are added to the
// coordinates q already has, so they count from the sample size and not from the neighbouring
// size, and a second call would move everything twice.
void astm_grade_copy(AstmPiece& q, const AstmPiece& sample, int size, const AstmRuleTable& t)
{
    if (size >= t.sizeCount || size == t.sampleIndex)
        return;
    double dx, dy;
    for (AstmText& x : q.texts)
        if (DeltaOf(x, size, t, q.gradeLines, x, &dx, &dy)) {
            x.x += dx;
            x.y += dy;
            x.x2 += dx;
            x.y2 += dy;
        }
    for (AstmPoint& x : q.points)
        if (DeltaOf(x, size, t, q.gradeLines, x, &dx, &dy)) {
            x.x += dx;
            x.y += dy;
        }
    for (size_t i = 0; i < q.lines.size() && i < sample.lines.size(); ++i) {
        AstmLine& l = q.lines[i];
        // Lines on this layer keep the sample's coordinates in every size, including their
        // notches.
        if (l.layer == ExchangeLayerValidationCurves)
            continue;
        for (AstmVertex& v : l.vertices) {
            if (DeltaOf(v, size, t, q.gradeLines, v, &dx, &dy)) {
                v.x += dx;
                v.y += dy;
            }
            // A notch goes by its own rule and reference name; the delta of its vertex is not
            // passed on to it.
            for (AstmNotch& n : v.notches)
                if (DeltaOf(n, size, t, q.gradeLines, n, &dx, &dy)) {
                    n.x += dx;
                    n.y += dy;
                    n.endX += dx;
                    n.endY += dy;
                }
        }
        // Has to follow the vertex loop, since the ruled vertices must be in their final place
        // before the others are fitted between them.
        PlaceBetweenAnchors(l, sample.lines[i]);
    }
    // The mirror line of a half piece runs between two boundary points: its ends go with
    // them, so that every size unfolds about its own line.
    for (int e = 0; q.hasMirror && e < 4; e += 2) {
        bool moved = false;
        for (size_t i = 0; !moved && i < q.lines.size() && i < sample.lines.size(); ++i) {
            if (sample.lines[i].layer != ExchangeLayerBoundary)
                continue;
            const auto &from = sample.lines[i].vertices, &to = q.lines[i].vertices;
            // The mirror end is looked up among the sample's vertices, because those of q have
            // already moved, and the vertex of the same index in q gives the new position. An end
            // that meets no boundary vertex within the tolerance stays where it was.
            for (size_t k = 0; !moved && k < from.size() && k < to.size(); ++k)
                if (std::hypot(from[k].x - sample.mirror[e], from[k].y - sample.mirror[e + 1]) <=
                    ExchangeTolerance) {
                    q.mirror[e] = to[k].x;
                    q.mirror[e + 1] = to[k].y;
                    moved = true;
                }
        }
    }
}

// Works in one of three ways: separate sizes only get their size name put into the annotation,
// without a rule table the sizes as drawn share the sample's labels, and with a table the piece
// list is rebuilt from the samples. The table's sampleIndex must be a valid index into its size
// names.
void astm_expand_sizes(ImportContext& ctx, AstmReaderState& st)
{
    if (ctx.separateSizes) {
        for (auto& p : st.pieces)
            if (!p->sizeName.empty()) {
                // "Front" in size "M" becomes "Front | M".
                p->annotation += " | " + p->sizeName;
                p->sizeName.clear();
            }
        return;
    }
    if (!st.ruleTable) {
        ShareSampleLabels(st);
        return;
    }
    const AstmRuleTable& t = *st.ruleTable;
    const int n = t.sizeCount, s = t.sampleIndex;
    // A piece drawn in one size is its own sample; of a piece drawn in several sizes only
    // the sample size's block stays (none when no block is the sample).
    std::vector<bool> alone;
    for (auto& p : st.pieces)
        alone.push_back(!p->nextSize && !p->previousSize);
    std::vector<std::unique_ptr<AstmPiece>> kept;
    for (size_t i = 0; i < st.pieces.size(); ++i) {
        AstmPiece& p = *st.pieces[i];
        if (!p.sample && alone[i]) {
            p.sample = 1;
            p.sizeName = t.sizeNames[s];
        }
    }
    for (auto& p : st.pieces) {
        if (p->sample) {
            kept.push_back(std::move(p));
            continue;
        }
        // The dropped piece is taken out of the chain while it still exists, because the links are
        // plain pointers and it is destroyed when st.pieces is replaced below.
        if (p->previousSize)
            p->previousSize->nextSize = p->nextSize;
        if (p->nextSize)
            p->nextSize->previousSize = p->previousSize;
    }
    std::vector<std::unique_ptr<AstmPiece>> list;
    for (auto& p : kept) {
        AstmPiece* sample = p.get();
        std::vector<std::unique_ptr<AstmPiece>> sizes;
        for (int i = 0; i < n; ++i) {
            if (i == s) {
                // The sample itself takes its slot in size order. p is empty from here on, so
                // later sizes are copied through the sample pointer, which stays valid as the
                // object does not move.
                sizes.push_back(std::move(p));
                sample->sizeIndex = s;
                continue;
            }
            auto q = sample->Copy();
            q->sizeIndex = i;
            q->sizeName = t.sizeNames[i];
            astm_grade_copy(*q, *sample, i, t);
            sizes.push_back(std::move(q));
        }
        // The copies stand in the size chain around the sample, in size order.
        AstmPiece* before = sample->previousSize;
        // Both outer neighbours are read before the loop overwrites the sample's own links. They
        // are set only if the chain holds several sample pieces, whose runs of sizes are then
        // joined end to end.
        AstmPiece* after = sample->nextSize;
        for (int i = 0; i < n; ++i) {
            sizes[i]->previousSize = i > 0 ? sizes[i - 1].get() : before;
            sizes[i]->nextSize = i + 1 < n ? sizes[i + 1].get() : after;
        }
        if (before)
            before->nextSize = sizes.front().get();
        if (after)
            after->previousSize = sizes.back().get();
        for (auto& q : sizes)
            list.push_back(std::move(q));
    }
    st.pieces = std::move(list);
}
