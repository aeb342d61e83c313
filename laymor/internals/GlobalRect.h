// The turned rectangle of a text on a piece: four corners in piece coordinates (cm, y up),
// the text's anchor (where it is drawn from) and the centre of the corners' box; moved,
// turned, resized and hit-tested in a preview's pixels.
#pragma once

#include <vector>

#include "geomcore/shared/InterfacePoint.h"
#include "platform/gdi.h"

class CTransform;
class cWorldDC;

namespace laymor {

// The text rectangle's point: the plain point record, built from two doubles.
struct CDoublePt : InterfacePoint {
    CDoublePt() = default;
    CDoublePt(double px, double py) : InterfacePoint{px, py} {}
};

class CGlobalRect {
public:
    CGlobalRect() = default;
    CGlobalRect(const CGlobalRect&) = default;
    CGlobalRect& operator=(const CGlobalRect&) = default;
    virtual ~CGlobalRect() = default;

    // Corners in the order top-left, top-right, bottom-right, bottom-left of the unturned
    // box; the fourth sets the centre and the anchor (corner 0).
    void AddCorner(const CDoublePt& point);
    const std::vector<CDoublePt>& Corners() const { return m_corners; }
    CDoublePt GetAnchor() const { return m_anchor; }
    CDoublePt GetCentre() const { return m_centre; }
    void ResetAnchor();
    void RecomputeCentre();

    // Moving: the centre is recomputed and the anchor follows corner 0.
    void Translate(double dx, double dy);
    void MoveCentreTo(const CDoublePt& point);
    void MoveAnchorXTo(double x);
    void MoveAnchorYTo(double y);

    // Every corner through the transform; centre and anchor untouched.
    void Transform(CTransform& transform);
    void ScaleAboutCentre(double factor);
    // Turns the corners about the anchor by minus the angle (a positive angle turns clockwise).
    void RotateAboutAnchor(double angle);

    // A box of the size turned counter-clockwise by angle (radians): corner 0 stays on the
    // anchor (Rebuild), or the centre stays put (RebuildCentred).
    void Rebuild(double width, double height, double angle);
    void RebuildHeightWidth(double height, double width, double angle) { Rebuild(width, height, angle); }
    void RebuildCentred(double width, double height, double angle);

    // Screen work (defined by the view: laymor/output/GlobalRectScreen.cpp).
    // Whether a pixel lies in the corners' polygon (alternate fill), grown by tolerance
    // pixels: the polygon and its copies shifted diagonally by the tolerance.
    bool HitTest(platform::Point pixel, const cWorldDC& world, int tolerance) const;
    // The pixel polygon of the rectangle scaled by 1.8 about its centre: the area to repaint
    // so that a text and its outline are redrawn with a margin.
    std::vector<platform::Point> MakeEnlargedRegion(const cWorldDC& world) const;
    void Draw(platform::DC& dc, const cWorldDC& world) const;

private:
    void Rebuilt(const std::vector<CDoublePt>& local, double angle, const CDoublePt& centre);
    std::vector<platform::Point> PixelPolygon(const cWorldDC& world) const;

    std::vector<CDoublePt> m_corners;
    CDoublePt m_anchor;
    CDoublePt m_centre;
};

}  // namespace laymor
