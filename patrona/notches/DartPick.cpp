/*
 * Finds the dart or axis nearest to a device position and either reports it or selects it. One
 * pass over the contour points and their attached chains keeps the best dart and the best axis
 * apart, because they are measured in different units, and the two are compared in world units at
 * the end. Outside query and toggle mode the same pass clears the old selection, so even a click
 * that hits nothing deselects. After a hit the size is selected too, and selected contour points,
 * specials and notches are dropped.
 */
#include "patrona/grading/AttachedChains.h"
#include "patrona/grading/PointSelection.h"
#include "patrona/internals/SpecialList.h"
#include "patrona/notches/DartPick.h"

#include <cmath>
#include <vector>

#include "patrona/notches/Dart.h"
#include "patrona/notches/NotchPicking.h"
#include "patrona/piece/DesignContext.h"
#include "patrona/piece/DeviceMapping.h"
#include "patrona/piece/Element.h"
#include "patrona/piece/ModelHooks.h"
#include "patrona/piece/PieceArray.h"
#include "patrona/piece/PlaneGeometry.h"
#include "patrona/piece/PlaneGeometrySelection.h"

namespace {

bool IsVisible(const CAttachedObject& object) { return IsAttachedObjectVisible(object); }

// The selected size first, then every other shown size in order.
std::vector<int> SizesToVisit()
{
    const CDesignContext& design = Design();
    const auto& current = PlaneShellHooks().CurrentSize;
    int first = current ? current() : design.BaseSizeIndex;
    // A current size out of range falls back to the base size. The first size is visited even when
    // it is not enabled; with 2 current and 3 disabled out of five, the order is 2, 0, 1, 4. Hits
    // must be strictly nearer to replace an earlier one, so a tie keeps the size visited first.
    if (first < 0 || first >= design.SizeCount)
        first = design.BaseSizeIndex;
    std::vector<int> sizes{first};
    for (int s = 0; s < design.SizeCount; ++s)
        if (s != first && design.SizeTable[s].enabled)
            sizes.push_back(s);
    return sizes;
}

struct Hit {
    CAttachedObject* object = nullptr;
    CContourPoint* anchor = nullptr;
    int size = -1;
    double distance = 0.0;   // squared pixels for darts, world units for axes
    bool hasTarget = false;  // the cursor goes to the dart point or the drill hole
    Cpoint_type target{};
};

}  // namespace

int PickAttachedObject(Celement* piece, int x, int y, int toggle, int* outSize, int queryOnly,
                       double* outDistance, CAttachedObject** outObject)
{
    // Without a current piece nothing is picked, even when the caller passes a piece.
    if (!GetCurrentPiece())
        return 0;
    if (!piece)
        piece = GetCurrentPiece();
    const CDeviceMapping& map = BoardMapping();
    const auto& margin = ModelHooks().PickMarginPixels;
    const int snap = margin ? margin() : 5;
    const double snap2 = double(snap) * snap;
    const Cpoint_type P = map.DeviceToWorld(x, y);
    auto pixels2 = [&](const Cpoint_type& q) {
        const double dx = map.WorldToDeviceXd(q.x) - x, dy = map.WorldToDeviceYd(q.y) - y;
        return dx * dx + dy * dy;
    };
    // Both records start at the pick limit, so whatever lies farther away never gets in. A margin
    // of 5 gives the dart 25 squared pixels; at one world unit per pixel the axis gets hypot(5,
    // 5), about 7.07. Subtracting the mapping of 0 removes the board's offset.
    Hit dart{.distance = snap2};
    Hit axis{.distance = std::hypot(map.DeviceToWorldX(snap) - map.DeviceToWorldX(0),
                                    map.DeviceToWorldY(snap) - map.DeviceToWorldY(0))};
    bool recalc = false;
    const std::vector<int> sizes = SizesToVisit();
    for (int i = 0; i < piece->GetPointCount(); ++i) {
        CContourPoint* p = piece->GetPointAt(i);
        for (CAttachedObject* o = p->GetFirstAttached(); o; o = o->GetNextAttached()) {
            if (!IsVisible(*o))
                continue;
            auto* asDart = dynamic_cast<Cmatper*>(o);
            // Done before the hit test, so the winner is selected afresh below. A dart repaints
            // itself, while axes share one recalculation after the loop.
            if (!queryOnly && !toggle && o->IsSelected()) {
                o->SetSelected(p, piece, 0, 0);
                if (asDart)
                    asDart->Invalidate(*piece, *p);
                else
                    recalc = true;
            }
            for (int size : sizes) {
                if (asDart) {
                    double xa[2], ya[2], xb[2], yb[2];
                    if (!asDart->GetLineSegments(size, xa, ya, xb, yb, *piece, *p))
                        continue;
                    const Cpoint_type S{xa[0], ya[0]}, D{xa[1], ya[1]}, E{xb[1], yb[1]};
                    const Cpoint_type M{(S.x + E.x) / 2, (S.y + E.y) / 2};
                    double fx = P.x, fy = P.y;
                    ProjectPointOnSegment(&D.x, &D.y, &M.x, &M.y, &fx, &fy);
                    double value = (pixels2(D) + pixels2({fx, fy})) / 2.0;
                    bool hasTarget = value < snap2;
                    Cpoint_type target = D;
                    double hx = 0, hy = 0;
                    // A drill hole nearer than that mean replaces it, and the cursor target moves
                    // from the tip to the hole.
                    if (asDart->GetDrillPosition(*p, *piece, hx, hy, size) && pixels2({hx, hy}) < value) {
                        value = pixels2({hx, hy});
                        if (value < snap2) {
                            hasTarget = true;
                            target = {hx, hy};
                        }
                    }
                    if (value < dart.distance)
                        dart = {o, p, size, value, hasTarget, target};
                } else {
                    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
                    if (!o->GetEndPositions(size, x1, y1, x2, y2, *piece, *p))
                        continue;
                    const double d = DistancePointSegment(x1, y1, x2, y2, P.x, P.y);
                    if (d < axis.distance)
                        axis = {o, p, size, d, false, {}};
                }
            }
        }
    }
    if (recalc)
        piece->Recalc(-1, 0);
    Hit* winner = axis.object ? &axis : nullptr;
    // The dart's squared pixels cannot be compared with the axis distance, so it is measured again
    // in world units, to the tip or the hole, whichever is nearer. On a tie the axis wins. The new
    // value can exceed the pick margin, as the 6 pixels above show.
    if (dart.object) {
        auto* d = static_cast<Cmatper*>(dart.object);
        const Cpoint_type D = d->GetPosition(d->ClampSize(dart.size));
        double world = std::hypot(P.x - D.x, P.y - D.y);
        double hx = 0, hy = 0;
        if (d->GetDrillPosition(*dart.anchor, *piece, hx, hy, dart.size))
            world = std::min(world, std::hypot(P.x - hx, P.y - hy));
        if (!winner || world < axis.distance) {
            dart.distance = world;
            winner = &dart;
        }
    }
    if (!winner)
        return 0;
    if (outDistance)
        *outDistance = winner->distance;
    // A query stops here with the selection untouched; outObject is filled only on this path.
    if (queryOnly) {
        if (outSize)
            *outSize = winner->size;
        if (outObject)
            *outObject = winner->object;
        return 1;
    }
    CAttachedObject* o = winner->object;
    // With toggle the winner's state is flipped and other attached objects keep theirs; otherwise
    // it is always switched on.
    o->SetSelected(winner->anchor, piece, toggle ? !o->IsSelected() : 1, 0);
    const CDartHooks& hooks = DartHooks();
    CallHook(hooks.SelectSize, winner->size);
    if (winner == &dart)
        static_cast<Cmatper*>(o)->Invalidate(*piece, *winner->anchor);
    DeselectAllContourPoints();
    DeselectAllSpecials();
    DeselectPieceNotches(nullptr, false);
    if (outSize)
        *outSize = winner->size;
    if (winner == &dart && winner->hasTarget)
        CallHook(hooks.MoveCursorToWorld, winner->target.x, winner->target.y);
    return 1;
}
