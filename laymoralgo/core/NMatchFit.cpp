// One placement of the matching strategy: a piece corner fitted into a corner of the
// free region, the overlap check of the moved piece, and the cut that glues the piece
// into the free region.

#include "laymoralgo/core/NMatchPoly.h"
#include "laymoralgo/geometry/NMatch.h"
#include "laymoralgo/geometry/NTolerance.h"

// Returns a code, not a yes or no: 3 when both edges match in length and direction, 1 for the
// incoming edge alone, 2 for the outgoing alone, 4 when only directions and angle agree, 0
// otherwise. An edge match also needs P's angle below C's plus 0.001, so equal angles pass despite
// rounding.
int NMatchVertex::Fits(const NMatchVertex& P) const
{
    const NMatchVertex& C = *this;
    const bool narrowEnough = P.angle < C.angle + 0.001;
    const bool a = narrowEnough && TolEqual(P.lenIn, C.lenIn) && TolEqual(P.dirIn, C.dirIn);
    const bool b = narrowEnough && TolEqual(P.lenOut, C.lenOut) && TolEqual(P.dirOut, C.dirOut);
    if (a && b)
        return 3;
    if (a)
        return 1;
    if (b)
        return 2;
    const bool same =
        TolEqual(P.angle, C.angle) && TolEqual(P.dirIn, C.dirIn) && TolEqual(P.dirOut, C.dirOut);
    // The lengths must differ here: with equal ones the outgoing edge would already have matched
    // in full and returned 2 or 3.
    const bool narrower =
        TolBelow(P.angle, C.angle) && TolDiffer(P.lenOut, C.lenOut) && TolEqual(P.dirOut, C.dirOut);
    return same || narrower ? 4 : 0;
}

// The result is the index plus one, so that 0 can mean none; callers subtract one.
int NMatchPoly::FindFittingVertex(const NMatchVertex& corner) const
{
    for (int k = 0; k < Count(); ++k) {
        const int i = Wrap(Start() + k);
        const int f = corner.Fits(Vertex(i));
        // Code 1 is passed over, so a match of the incoming edge alone does not count as a
        // contact.
        if (f >= 2 && f <= 4)
            return i + 1;
    }
    return 0;
}

NVec2 NMatchPoly::FindContact(const NMatchPoly& piece) const
{
    if (IsEmpty() || piece.IsEmpty())
        return NVec2(0, 0);
    for (int k = 0; k < Count(); ++k) {
        // With mode 1 only the start vertex of the region is tried; CutPiece relies on this.
        if (k == 1 && mode == 1)
            break;
        const int a = Wrap(Start() + k);
        const int b = piece.FindFittingVertex(Vertex(a));
        if (b >= 1)
            return NVec2(a + 1, b);
    }
    return NVec2(0, 0);
}

namespace {

// The corner's middle point is vertex i + 1, not i. Adding the position puts both polygons into
// common coordinates, without which their corners could not be compared.
NMatchCorner CornerAt(const NMatchPoly& p, int i)
{
    const NVec2 o = p.Position();
    const NVec2 a = p.Vertex(i).point + o, b = p.Vertex(i + 1).point + o, c = p.Vertex(i + 2).point + o;
    return NMatchCorner(NMatchSeg(a, b), NMatchSeg(b, c));
}

// Removes vertex i keeping the start vertex (the start moves down when it lay after i).
void RemoveAt(NMatchPoly& p, int i)
{
    const int saved = p.Start();
    p.SetStart(i);
    p = p.RemoveVertices(1);
    if (!p.IsEmpty())
        p.SetStart(i < saved ? saved - 1 : saved);
}

// Brings negative indexes into range too: -1 with n = 5 gives 4. An empty polygon gives 0 instead
// of a division by zero.
int Cyclic(int i, int n) { return n ? ((i % n) + n) % n : 0; }

}  // namespace

int NMatchPoly::FindCornerConflict(const NMatchCorner& corner) const
{
    if (Count() < 3)
        return 0;
    for (int k = 0; k < Count(); ++k) {
        const int b = Wrap(Start() + k);
        if (CornerAt(*this, b).Conflicts(corner))
            return b + 1;
    }
    return 0;
}

NVec2 NMatchPoly::FindConflict(const NMatchPoly& piece) const
{
    if (IsEmpty() || piece.IsEmpty())
        return NVec2(0, 0);
    for (int k = 0; k < Count(); ++k) {
        const int c = Wrap(Start() + k);
        const int b = piece.FindCornerConflict(CornerAt(*this, c));
        if (b > 0)
            return NVec2(c + 1, b);
    }
    return NVec2(0, 0);
}

// Works on copies; the caller's piece changes only in its quantity. Without a contact, the region
// comes back unchanged and the quantity is not reduced.
NMatchPoly NMatchPoly::CutPiece(NMatchPoly& piece) const
{
    NMatchPoly C(*this), P(piece);
    if (C.IsEmpty() || P.IsEmpty()) {
        piece.AddQuantity(-1);
        return *this;
    }
    C.mode = 1;
    const NVec2 contact = C.FindContact(P);
    if (contact.x < 1)
        return *this;
    int ic = static_cast<int>(contact.x) - 1, ip = static_cast<int>(contact.y) - 1;
    C.SetStart(ic);
    P.SetStart(ip);
    // The vertices before the contact are kept for the backward walk, and have to be lowered
    // whenever a removal shifts them: with ip = 0 and five vertices pp is 4, and 3 after the first
    // removal.
    int pc = Cyclic(ic - 1, C.Count()), pp = Cyclic(ip - 1, P.Count());
    const NVec2 cp = C.Vertex(ic).point, pq = P.Vertex(ip).point;
    P.SetPosition(NVec2(C.Position().x + cp.x - pq.x, C.Position().y + cp.y - pq.y));
    bool forward = true;
    for (bool go = true; go;) {
        // A narrower piece corner leaves part of the region's corner open, so only the piece's
        // vertex goes; otherwise both go.
        if (TolBelow(P.Vertex(ip).angle, C.Vertex(ic).angle)) {
            RemoveAt(P, ip);
            if (P.IsEmpty()) {
                piece.AddQuantity(-1);
                return C;
            }
            if (pp > ip)
                --pp;
            if (forward)
                ic = Cyclic(ic + 1, C.Count());
            ip = Cyclic(ip, P.Count());
            ic = Cyclic(ic, C.Count());
        } else {
            RemoveAt(C, ic);
            RemoveAt(P, ip);
            if (!C.IsEmpty())
                C.SetStart(ic - 1);
            if (pc > ic)
                --pc;
            if (pp > ip)
                --pp;
            ic = Cyclic(ic, C.Count());
            ip = Cyclic(ip, P.Count());
            if (P.IsEmpty()) {
                piece.AddQuantity(-1);
                return C;
            }
        }
        if (forward) {
            // After a removal the indexes already name the following vertices, so going forward
            // the incoming edge must match: code 1 or 3.
            go = !C.IsEmpty() &&
                 (C.Vertex(ic).Fits(P.Vertex(ip)) == 1 || C.Vertex(ic).Fits(P.Vertex(ip)) == 3);
            if (!go) {
                if (C.IsEmpty())
                    break;
                // The forward run has ended; the walk resumes once from the other side of the
                // contact, where outgoing edges must match.
                forward = false;
                ic = Cyclic(pc, C.Count());
                ip = Cyclic(pp, P.Count());
                go = C.Vertex(ic).Fits(P.Vertex(ip)) == 2;
            }
        } else {
            ic = Cyclic(ic - 1, C.Count());
            ip = Cyclic(ip - 1, P.Count());
            const int f = C.Vertex(ic).Fits(P.Vertex(ip));
            go = f == 2 || f == 3;
        }
    }
    P = P.Reversed();
    P.ShiftStart(1);
    piece.AddQuantity(-1);
    return C.Splice(P);
}
