// The small queries the own strip nesting's parts share: the marker, the run's state, the
// gap and the window, an item's extents, a piece's class and style sizes, the nesting order
// and the fold layout. Only the own nesting's sources include it.
#pragma once

#include <cmath>

#include "laymor/marker/MarkerState.h"
#include "laymor/marker/PieceRecord.h"
#include "laymor/marker/PieceTable.h"
#include "laymor/marker/PlacedItem.h"
#include "laymor/marker/PlacementRules.h"
#include "laymor/markerfile/MarkerFileState.h"
#include "laymor/nesting/OwnNesting.h"

namespace laymor::own_nesting {

inline constexpr double kPi = 3.14159265358979323846;
inline constexpr double kTolerance = 0.001;

inline MarkerState& M() { return Marker(); }
inline OwnNestingState& S() { return OwnNesting(); }
inline double Gap() { return Marker().PieceGap; }
inline const NestingWindowValues& Win() { return Marker().NestingWindow; }

inline double Len(const PlacedItem& it) { return it.maxX - it.minX; }
inline double Hgt(const PlacedItem& it) { return it.maxY - it.minY; }
inline double CentreX(const PlacedItem& it) { return (it.minX + it.maxX) / 2; }

inline int ClassOf(int piece)
{
    const PieceRecord* p = PieceAt(piece);
    return p != nullptr ? p->nestClass : 3;
}

inline bool IsSingle(const PieceRecord* p) { return p != nullptr && !IsComposite(p) && !p->isBlock; }

inline int StyleSizes(const PieceRecord* p)
{
    const MarkerState& m = M();
    if (p == nullptr || p->styleIndex < 0 || p->styleIndex >= m.Styles.count)
        return 0;
    return m.Styles.styles[static_cast<std::size_t>(p->styleIndex)].sizeCount;
}

inline bool SamePattern(int a, int b)
{
    const PieceRecord* pa = PieceAt(a);
    const PieceRecord* pb = PieceAt(b);
    return pa != nullptr && pb != nullptr && IsSameStylePiece(pa, pb);
}

inline bool OrientationAllowed(const PieceRecord* p, int flip, double angle)
{
    return PlacementAllowed(p, -1, flip, angle, 0) != 0;
}

inline bool ByBundles() { return MarkerFile().NestByBundles != 0; }

// The piece of the order at a position (by index without an order).
inline int OrderPiece(int k)
{
    const OwnNestingState& s = S();
    return s.Order.empty() ? k : s.Order[static_cast<std::size_t>(k)].piece;
}
inline int OrderCount() { return S().Order.empty() ? M().Pieces.count : static_cast<int>(S().Order.size()); }

// A spread folded along the marker (tubular, or folded all round): pieces that may fold up
// and down can lie on its lower and upper edges.
inline bool FoldLayout()
{
    const MarkerState& m = M();
    return m.FabricLayers >= 2 && (m.FoldConfiguration == 3 || m.FoldConfiguration == 4);
}
inline bool MayLieOnFold(const PieceRecord* p) { return (p->foldAllowance & 2) != 0; }

}  // namespace laymor::own_nesting
