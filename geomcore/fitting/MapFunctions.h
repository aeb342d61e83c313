#pragma once
// Mapping functions of the distortion effect: a point of a domain rectangle goes to a
// point of a curved four-sided region. MapFunctionBase is what the distortion code
// talks to; CoonMapFunctionBase evaluates a Coons patch over four boundary curves
// that a subclass supplies (c1 left and c2 right as functions of v, d1 bottom and d2
// top as functions of u); ShapeMapFunctionBase takes the four curves from contours.
//
// A map owns its axis table (straight grid lines of the domain where its behaviour
// changes) and, for the envelope map, its boundaries and point store: maps are not
// copyable, so that each of them is freed once; they move.
#include <deque>
#include <memory>

#include "geomcore/kernel/SegmentStore.h"

using InterfaceList = std::deque<InterfaceSegment*>;

// The domain rectangle; (bottomLeft) is the map's origin even when it is not the
// lower-left corner.
struct DomainType {
    InterfacePoint topRight;
    InterfacePoint bottomLeft;
    double width = 0.0;   // abs(x2 - x1)
    double height = 0.0;  // abs(y2 - y1)
};

// The domain's four corners, written when a map is bound.
struct RangeType {
    InterfacePoint topLeft;
    InterfacePoint topRight;
    InterfacePoint bottomLeft;
    InterfacePoint bottomRight;
};

class MapFunctionBase {
public:
    MapFunctionBase() = default;
    MapFunctionBase(const MapFunctionBase&) = delete;
    MapFunctionBase& operator=(const MapFunctionBase&) = delete;
    MapFunctionBase(MapFunctionBase&& other) noexcept;
    MapFunctionBase& operator=(MapFunctionBase&& other) noexcept;
    virtual ~MapFunctionBase();

    // The grid lines of the domain (line records the caller owns), or null.
    virtual InterfaceList* GetAxis(DomainType* domain);
    // Binds domain and range, builds (buildAxis nonzero) or drops the axis table, and
    // writes the domain's corners into range.
    virtual void setMapping(DomainType* domain, RangeType* range, int buildAxis);
    virtual InterfacePoint MapFunction(double x, double y) = 0;

    // setMapping without writing the range.
    void InitMapping(DomainType* domain, RangeType* range, int buildAxis);
    // Frees the current table and adopts the list (with its records).
    void LoadAxisTable(InterfaceList* table);
    void DeleteAxisTable();

    DomainType* domain = nullptr;
    RangeType* range = nullptr;
    int axisTableSet = 0;
    InterfaceList* axisTable = nullptr;

private:
    void Bind(DomainType* d, RangeType* r, int buildAxis);
};

class CoonMapFunctionBase : public MapFunctionBase {
public:
    CoonMapFunctionBase() = default;
    CoonMapFunctionBase(CoonMapFunctionBase&&) noexcept = default;
    CoonMapFunctionBase& operator=(CoonMapFunctionBase&&) noexcept = default;
    ~CoonMapFunctionBase() override = default;

    // Normalises (x, y) by the domain, clamps both to [0, 1] and evaluates the patch.
    InterfacePoint MapFunction(double x, double y) override;
    virtual InterfacePoint CoonPatch(double& u, double& v);
    // The patch of the four corner values alone.
    virtual InterfacePoint Bilinear(double& u, double& v);
    virtual InterfacePoint c1(double v) = 0;
    virtual InterfacePoint c2(double v) = 0;
    virtual InterfacePoint d1(double u) = 0;
    virtual InterfacePoint d2(double u) = 0;
};

// One boundary of the envelope: segment objects parametrised by their share of the
// boundary's length.
class BoundaryContour {
public:
    BoundaryContour() = default;
    BoundaryContour(const BoundaryContour&) = delete;
    BoundaryContour& operator=(const BoundaryContour&) = delete;
    ~BoundaryContour() { ClearSegments(); }

    // One segment object per record, in order; points into the map's store. An empty
    // list or an unsupported kind: AlgoException 6.
    void Load(const InterfaceList& list, PointDeque* points);
    void ClearSegments();
    // Drops zero-length segments while more than one remains; the total length.
    double ComputeLengths(double tolerance);
    void Parametrise(double tolerance);
    InterfacePoint PointAtFraction(double t);

    std::deque<GeomSegment*> segments;
    double totalLength = 0.0;
    std::deque<double> lengths;
    std::deque<double> fractions;
    std::deque<double> runningSums;
};

class ShapeMapFunctionBase : public CoonMapFunctionBase {
public:
    ShapeMapFunctionBase();
    ShapeMapFunctionBase(const InterfaceList* top, const InterfaceList* bottom, const InterfaceList* left,
                         const InterfaceList* right, double tolerance);
    ShapeMapFunctionBase(ShapeMapFunctionBase&&) noexcept = default;
    ShapeMapFunctionBase& operator=(ShapeMapFunctionBase&&) noexcept;
    ~ShapeMapFunctionBase() override;

    InterfaceList* GetAxis(DomainType* domain) override;
    InterfacePoint c1(double v) override;
    InterfacePoint c2(double v) override;
    InterfacePoint d1(double u) override;
    InterfacePoint d2(double u) override;

    void LoadShape(const InterfaceList* top, const InterfaceList* bottom, const InterfaceList* left,
                   const InterfaceList* right, double tolerance);
    void LoadTopContour(const InterfaceList* list, double tolerance);
    void LoadBottomContour(const InterfaceList* list, double tolerance);
    void LoadLeftContour(const InterfaceList* list, double tolerance);
    void LoadRightContour(const InterfaceList* list, double tolerance);
    void NewShape();
    void DeleteShape();

    std::unique_ptr<PointDeque> pointStore;
    short shapeLoaded = 0;
    std::unique_ptr<BoundaryContour> top;
    std::unique_ptr<BoundaryContour> bottom;
    std::unique_ptr<BoundaryContour> left;
    std::unique_ptr<BoundaryContour> right;

private:
    void LoadBoundary(BoundaryContour* boundary, const InterfaceList* list, double tolerance);
    static BoundaryContour& Existing(const std::unique_ptr<BoundaryContour>& boundary);
};
