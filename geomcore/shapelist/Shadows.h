#pragma once
// The shadows of a list of closed shapes: four kinds (drop: moved; block: moved
// and everything swept on the way; cast: thrown onto the ground from a base line;
// perspective: swept towards a vanishing point), quick previews built without any
// boolean operation (one mapped copy per shape, or one band per lit stretch of a
// contour), and accurate shadows (the previews united, with the shapes for block
// and perspective, or with the shapes cut out).

#include <deque>
#include <memory>

#include "geomcore/boolean/ShapeFunctions.h"
#include "geomcore/kernel/InterfaceRecords.h"

// Tolerance comparisons: |a - b| < tol; a - b < tol; b - a < tol (a negative tol
// asks for a strict order).
bool IsNear(double a, double b, double tol);
bool IsLessOrNear(double a, double b, double tol);
bool IsGreaterOrNear(double a, double b, double tol);
// The guarded arc cosine the shadows use is the kernel's ClampedArcCos
// (kernel/Polynomial.h): x snapped to +-1 within 1e-12, beyond that AlgoException 6.

enum ShadowType : int { DropShadow = 1, BlockShadow = 2, CastShadow = 3, PerspectiveShadow = 4 };

class ShadowBaseType {
public:
    virtual ~ShadowBaseType() = default;
    virtual InterfacePoint MapPoint(const InterfacePoint& p) const = 0;
    virtual InterfacePoint GetShadowDirection() const { return direction; }
    int kind = 0;
    InterfacePoint direction{0.0, 0.0};  // unit; drop and block only
};

class DropShadowType : public ShadowBaseType {
public:
    DropShadowType(double angle, double distance);
    InterfacePoint MapPoint(const InterfacePoint& p) const override
    {
        return {p.x + offset.x, p.y + offset.y};
    }
    InterfacePoint offset{0.0, 0.0};
};

// The drop kind's map; only the preview differs.
class BlockShadowType : public DropShadowType {
public:
    BlockShadowType(double angle, double distance);
};

// A point's height above the base line becomes a distance from its foot along
// the angle, length / height per unit of height; the angle is kept 0.001 clear of 0.
class CastShadowType : public ShadowBaseType {
public:
    CastShadowType(double angle, double length, double height, double baseLine);
    InterfacePoint MapPoint(const InterfacePoint& p) const override;
    double baseY = 0.0;
    double arcTolerance = 0.01;
    double arcAngle = 2.0;
    TransMatrix matrix;
};

// Every point moves fraction of its way to the vanishing point.
class PerspectiveShadowType : public ShadowBaseType {
public:
    PerspectiveShadowType(double fraction, double x, double y);
    InterfacePoint MapPoint(const InterfacePoint& p) const override;
    // The unit vector from p to the vanishing point (zero at it).
    virtual InterfacePoint GetDirectionAt(const InterfacePoint& p) const;
    InterfacePoint vanishingPoint{0.0, 0.0};
    double fraction = 0.0;
};

// The strategy of the kind from the caller's values: AlgoException 6 for a kind
// other than 1 to 4 and a cast height within 1e-12 of 0.
std::unique_ptr<ShadowBaseType> MakeShadowStrategy(int kind, double value1, double value2, double value3,
                                                   double value4);

// The previews of the shapes appended to out (new shapes, tag 0, simple 1): an
// empty list is AlgoException 6.
void BuildPreviewShadows(const std::deque<InterfaceShape*>& loaded, std::deque<InterfaceShape*>& out,
                         const ShadowBaseType& strategy, ProgressCallback progress, ProgressRange range);
// The united previews less the loaded shapes (their holes cut too) appended to
// out. False when the union or the intersection failed at every sweep tolerance
// (then out holds nothing of it).
bool BuildCutShadows(const std::deque<InterfaceShape*>& loaded, const std::deque<InterfaceShape*>& previews,
                     std::deque<InterfaceShape*>& out, double tolerance, ProgressCallback progress,
                     ProgressRange range);

class InterfaceShadows {
public:
    InterfaceShadows() = default;
    ~InterfaceShadows();
    // A builder owns its strategy and every shape it hands out: it is not copied.
    InterfaceShadows(const InterfaceShadows&) = delete;
    InterfaceShadows& operator=(const InterfaceShadows&) = delete;

    // The union of the caller's shapes becomes the loaded shapes (every list
    // released first); the caller's shapes stay the caller's.
    void LoadShapeList(std::deque<InterfaceShape*>& shapes, double tolerance);
    // The kind and its values (value5 and value6 are not read); on AlgoException
    // 6 the builder has no strategy.
    void SetParameters(ShadowType kind, double value1, double value2, double value3, double value4,
                       double value5, double value6);
    // Both getters: AlgoException 6 without a strategy or without loaded shapes.
    std::deque<InterfaceShape*>& GetPreviewShadows(ProgressCallback progress, ProgressRange range);
    // With cutObjects, a union or intersection that failed at every sweep
    // tolerance is AlgoException 4 (the list then holds nothing).
    std::deque<InterfaceShape*>& GetAccurateShadows(bool cutObjects, ProgressCallback progress,
                                                    ProgressRange range);
    void DeleteShapeList(std::deque<InterfaceShape*>& shapes);
    void DeleteAllShapeLists();

    const std::deque<InterfaceShape*>& LoadedShapes() const { return loadedShapes; }

private:
    double tolerance = 0.0;
    std::unique_ptr<ShadowBaseType> strategy;
    std::deque<InterfaceShape*> loadedShapes;
    std::deque<InterfaceShape*> previewShadows;
    std::deque<InterfaceShape*> accurateShadows;
};
