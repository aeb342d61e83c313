// Drill and button marks: circles drawn as four quarter arcs, points drawn twice and the
// cross hairs drawn through a drill point; and the choice of the piece's base line.
#include <algorithm>

#include "import/pipeline/NotchGeometry.h"

using namespace notchgeom;

namespace {

// Turns groups of drawn items into marks by editing the store's item table in place: four arcs
// become one circle or point, coinciding points and the lines through them become one point, and
// the longest line becomes the base line. Points made from arcs are merged only if the merge runs
// later. Cross hairs have to be removed before the base line is chosen, since a promoted line is
// no longer an ItemLine and would stay. Removals shift the table, so the loops address items by
// index.
constexpr double Same = 0.001;

bool Near(double a, double b) { return std::fabs(a - b) <= Same; }

// Four consecutive arc items that together draw one full circle.
bool QuarterArcs(ImportContext& ctx, const RecognitionItem* a)
{
    for (int k = 0; k < 4; ++k) {
        if (a[k].kind != ItemArc || !a[k].features.empty())
            return false;
    }
    CheckImportProgress(ctx);
    for (int k = 0; k < 4; ++k) {
        const RecognitionItem& p = a[k];
        const RecognitionItem& q = a[(k + 1) % 4];
        if (!Near(p.size, q.size) || p.layer != q.layer || !Near(p.x1, q.x1) || !Near(p.y1, q.y1))
            return false;
        if (std::fabs(std::fabs(p.x2 - p.y2) - 90) > Same)
            return false;
    }
    // An arc item holds its angles in x2 and y2. Arcs of 0-90, 90-180, 180-270 and 270-360 chain
    // forward; the same arcs listed in reverse chain backward. Only three joints are compared,
    // because the closing one would set 360 against 0.
    bool forward = true, backward = true;
    for (int k = 0; k < 3; ++k) {
        forward = forward && Near(a[k].y2, a[k + 1].x2);
        backward = backward && Near(a[k].x2, a[k + 1].y2);
    }
    return forward || backward;
}

}  // namespace

void CirclesFromQuarterArcs(ImportContext& ctx, ImportContour& outline)
{
    (void)outline;
    if (NoLines(ctx) || Cancelled(ctx))
        return;
    ImportStore& s = *ctx.store;
    for (int w = 0; w < s.itemCount - 3; ++w) {
        if (!QuarterArcs(ctx, &s.items[w]))
            continue;
        RecognitionItem& c = s.items[w];
        const double r = c.size;
        if (r >= ctx.minCircleRadius) {
            c.kind = ItemCircle;
        } else {
            // A point keeps its radius in x2. A radius under 0.001 takes buttonRadius instead and,
            // outside AAMA, gets size 20 rather than 0.
            const int code = r >= 0.001 ? 0 : 2;
            c.kind = ItemPoint;
            c.x2 = r >= 0.001 ? r : ctx.buttonRadius;
            c.y2 = 0;
            c.size = s.format == ImportFormatAama ? c.layer : 10.0 * code;
        }
        for (int k = 0; k < 3; ++k)
            RemoveRecognitionItem(ctx, w + 1);
    }
}

void MergeDuplicatePoints(ImportContext& ctx, ImportContour& outline, double R)
{
    (void)outline;
    (void)R;
    if (NoNotches(ctx) || Cancelled(ctx))
        return;
    ImportStore& s = *ctx.store;
    const double T = ctx.tolerance;
    for (int w = 0; w < s.itemCount; ++w) {
        CheckImportProgress(ctx);
        if (s.items[w].kind != ItemPoint)
            continue;
        for (int u = w + 1; u < s.itemCount;) {
            RecognitionItem& p = s.items[w];
            const RecognitionItem& q = s.items[u];
            if (q.kind == ItemPoint && L1({p.x1, p.y1}, {q.x1, q.y1}) <= T) {
                // The larger radius must be known before the hair search below, which measures
                // lines against it.
                p.x2 = std::max(p.x2, q.x2);
                p.size = std::max(p.size, q.size);
                RemoveRecognitionItem(ctx, u);
            } else {
                ++u;
            }
        }
        // The cross hairs through the point: half ones from its centre, full ones across it.
        for (int u = 0; u < s.itemCount;) {
            const RecognitionItem& p = s.items[w];
            const RecognitionItem& l = s.items[u];
            const InterfacePoint c{p.x1, p.y1}, A{l.x1, l.y1}, B{l.x2, l.y2};
            const double r = p.x2;
            bool hair = false;
            if (l.kind == ItemLine) {
                const double length = Distance(A, B);
                // With r = 3, a line starting or ending at the centre must be 3 long and a line
                // centred on it 6, each within T.
                if (L1(c, A) < T || L1(c, B) < T)
                    hair = std::fabs(length - r) < T;
                else
                    hair = L1(c, Mid(A, B)) < T && std::fabs(length - 2 * r) < T;
            }
            if (!hair) {
                ++u;
                continue;
            }
            RemoveRecognitionItem(ctx, u);
            // Removing an item before the point moves the point down one place, so w follows it.
            if (u < w)
                --w;
        }
    }
}

void SelectBaseLine(ImportContext& ctx, ImportContour& outline)
{
    (void)outline;
    if (ctx.selectBaseLine != 1 || Cancelled(ctx) || NoLines(ctx))
        return;
    ImportStore& s = *ctx.store;
    int best = -1;
    // Lines of 0.001 or less do not qualify, and the strict comparison below keeps the first of
    // equally long ones.
    double longest = 0.001;
    for (int w = 0; w < s.itemCount; ++w) {
        const RecognitionItem& item = s.items[w];
        // An existing base line ends the search before anything is changed.
        if (item.kind == ItemBaseLine)
            return;
        if (item.kind != ItemLine)
            continue;
        const double length = Distance({item.x1, item.y1}, {item.x2, item.y2});
        if (length > longest) {
            longest = length;
            best = w;
        }
    }
    if (best >= 0)
        s.items[best].kind = ItemBaseLine;
}
