#pragma once
// The outline polygon of one piece in device points: what the board shows of a piece
// while full piece drawing is off, and what fabric fills cut the pieces out with.

#include <cstdint>
#include <vector>

#include "platform/types.h"

class Celement;
class CViewTransform;
namespace platform {
class DC;
}

class CPiecePolygon {
public:
    static constexpr int MaxPoints = 4094;

    // The closed base-size path of the piece through ViewTransform, less the origin when
    // given; while full piece drawing is off the piece's world bounds come from it.
    bool Build(int pieceIndex, const platform::Point* origin = nullptr);
    // The same through a transform, leaving the piece's bounds.
    bool BuildTo(CViewTransform& transform, int pieceIndex, const platform::Point* origin = nullptr);
    // The closed path from the piece's first contour point round to it (the clip region
    // of a printed fill), through a transform.
    bool BuildFromFirstTo(CViewTransform& transform, int pieceIndex);
    // Black-filled or hollow, in a 1-pixel pen of the piece's colour.
    void Draw(platform::DC& dc, int filled, const Celement& piece) const;
    platform::Rect GetBounds() const;
    const std::vector<platform::Point>& Points() const { return points; }

private:
    // start: the contour point the path starts at, -1 the first that is neither a curve
    // point nor on a dart.
    bool BuildThrough(CViewTransform& transform, int pieceIndex, const platform::Point* origin,
                      int start = -1);
    std::vector<platform::Point> points;
};
