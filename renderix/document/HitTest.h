#pragma once
// What lies under a point of a made-to-measure document: the test point, snap distance
// and mode bits go into the hit tests of the pieces, the lines and the dimensions, and
// what they found is filed here.
#include "datrix/PointType.h"
#include "renderix/drawables/DrawDimArray.h"

class CAppData;
class CContour;
class CDart;
class CDrawElem;
class CDrawLine;
class CDrawLineArray;
class CElement;
class CElementsCntrl;
class CGeometry;
class CGeometryArray;
class CLine;
class CQRObject;
class CSegment;

class CHitTest {
public:
    // Mode bits.
    static constexpr unsigned kGeometryOnly = 0x01;
    static constexpr unsigned kAnyObject = 0x02;
    static constexpr unsigned kSkipCurrentPiece = 0x04;
    static constexpr unsigned kAnyContourPoint = 0x08;
    // A pick of a sewn contour segment picks its stitch.
    static constexpr unsigned kSelectStitches = 0x80;
    static constexpr unsigned kSkipDimensions = 0x100;

    explicit CHitTest(CAppData* doc = nullptr);

    void SetData(CAppData* doc);
    void Clear();
    // 50 a dimension, 110 a piece, 351 a stitch segment, 0 nothing.
    ObjectType HitAnyObject(const CPointType& p, CGeometry* excluded, ObjectType preferred, unsigned flags);
    ObjectType HitAnyGeometry(const CPointType& p);
    int SelectObject(CQRObject* object);
    CLine* GetLine() const;
    void SetHitFlags(unsigned flags);
    void RestoreHitFlags() { m_mode = m_savedMode; }
    // One piece's test (the record's test point and tolerance): 1 when it is hit.
    int HitPiece(CDrawElem& piece);
    // The pieces from index 0 up; the first hit becomes the current piece.
    int HitPieces();

    CQRObject* GetHitObject() const { return m_pHitObject; }
    CDrawLine* GetHitDocLine() const { return m_pDocLine; }
    CLine* GetHitPieceLine() const { return m_pPieceLine; }
    CPointType* GetSegStart() const { return m_pSegStart; }
    CPointType* GetSegEnd() const { return m_pSegEnd; }
    CDart* GetHitDart() const { return m_pDart; }
    const CDimHit& GetDimHit() const { return m_dimHit; }
    CElement* GetHitPiece() const { return m_pPiece; }
    CContour* GetHitContour() const { return m_pContour; }
    CGeometry* GetHitGeometry() const { return m_pGeometry; }
    // The array that holds the hit point.
    CGeometryArray* GetHitGeomArray() const { return m_pGeomArray; }
    CSegment* GetHitStitchSeg() const { return m_pStitchSeg; }
    int GetProjected() const { return m_projected; }
    // Where a line crosses the hit geometry, when the test found a crossing (mode 0x20).
    const CPointType& GetProjection() const { return m_projection; }
    const CPointType& GetTestPoint() const { return m_point; }
    double GetSnapDist() const { return m_snap; }
    void SetSnapDist(double snap) { m_snap = snap; }
    unsigned GetMode() const { return m_mode; }
    void SetMode(unsigned mode) { m_mode = mode; }

private:
    void TakeSnapDistance();
    // With stitches picked, a button linked into a stitch makes that stitch's segment on
    // it the hit and the stitch current.
    void PickButtonStitch(CPointType* button);

    CQRObject* m_pHitObject = nullptr;
    CDrawLine* m_pDocLine = nullptr;
    CLine* m_pPieceLine = nullptr;
    CPointType* m_pSegStart = nullptr;
    CPointType* m_pSegEnd = nullptr;
    CPointType* m_pContourPos = nullptr;
    int m_reserved = 0;
    CDart* m_pDart = nullptr;
    CDimHit m_dimHit;
    CElement* m_pPiece = nullptr;
    CContour* m_pContour = nullptr;
    CGeometry* m_pGeometry = nullptr;
    CSegment* m_pStitchSeg = nullptr;
    CGeometryArray* m_pGeomArray = nullptr;
    int m_projected = 0;
    CPointType m_projection;
    CPointType m_point;
    double m_snap = 0.0;
    CGeometry* m_pExcluded = nullptr;
    unsigned m_mode = 0;
    unsigned m_savedMode = 0;
    CAppData* m_pDoc = nullptr;
    CElementsCntrl* m_pPieces = nullptr;
    CDrawDimArray* m_pDims = nullptr;
    CDrawLineArray* m_pLines = nullptr;
};
