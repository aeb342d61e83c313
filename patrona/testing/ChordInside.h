#pragma once
// Two outline points of a piece, as far apart as any such pair, whose chord runs inside
// the piece at its middle and at its quarters: where the scenario tests lay a line across
// a piece.

#include <cmath>

#include "misc/Point.h"
#include "patrona/canvas/PieceSnap.h"
#include "patrona/piece/ContourPoint.h"
#include "patrona/piece/Element.h"

inline bool FindChordInside(Celement& piece, Cpoint_type& a, Cpoint_type& b)
{
    auto mid = [](const Cpoint_type& p, const Cpoint_type& q) {
        return Cpoint_type((p.x + q.x) / 2, (p.y + q.y) / 2);
    };
    auto inside = [&piece](const Cpoint_type& p) { return HitTestContour(p.x, p.y, piece) == 1; };
    const int n = piece.GetPointCount();
    double best = 0;
    for (int i = 0; i < n; ++i)
        for (int j = i + 2; j < n; ++j) {
            const CContourPoint* p = piece.GetPointAt(i);
            const CContourPoint* q = piece.GetPointAt(j);
            const Cpoint_type pa(p->GetX(), p->GetY()), pb(q->GetX(), q->GetY());
            const double length = std::hypot(pb.x - pa.x, pb.y - pa.y);
            const Cpoint_type m = mid(pa, pb);
            if (length <= best || !inside(m) || !inside(mid(pa, m)) || !inside(mid(m, pb)))
                continue;
            best = length;
            a = pa;
            b = pb;
        }
    return best > 0;
}
