#pragma once
// Pieces as the made-to-measure views draw them: the piece's geometry arrays are made
// by a factory of drawable kinds (contours with their notches, point marks, curves and
// stitched segments; button groups; darts; the two-point path; construction lines),
// and each draws itself through the world drawing context.
#include "datrix/Contour.h"
#include "datrix/Dart.h"
#include "datrix/DimensionArray.h"
#include "datrix/Element.h"
#include "datrix/ElementArray.h"
#include "platform/gdi.h"

class CQRWorldDC;
class CDrawLine;
class CSizeT;

class CDrawObjectArray : public CElementObjectArray {
public:
    CGeometryArray* CreateNewGeometry(CGeometryArray* source) override;
    // Null for a kind outside the drawable kinds: the data model skips that array.
    CGeometryArray* CreateNewGeomArray(ObjectType kind) override;
    void DeleteGeomArray(CGeometryArray* a) override;
    void DeleteAll() override;

    void Draw(CQRWorldDC& dc);
    void DrawGl(int texture);
    CDrawObject* GetDrObj(int i) const { return GetGeomArray(i); }
};

class CDrawContour : public CContour {
public:
    explicit CDrawContour(ObjectType kind);
    explicit CDrawContour(CContour* source);
    ~CDrawContour() override;

    void Draw() override;
    void DrawGl(int texture) override;
    // Along the contour from point `from` to point `to` (the whole loop when they are the
    // same); nothing when either index lies outside the contour.
    void DrawPntToPnt(int from, int to, CSizeT* size);
    virtual platform::Color GetColor() { return platform::RGB(6, 31, 170); }

protected:
    void DrawPointMarks();
    virtual void DrawSegments();
    // The pen of the stitch that holds s (width 2), and 1; 0 when s is in no stitch.
    int SelectStitchPen(CSegment* s);

private:
    void DrawClosed();
    void DrawOutLine(CSizeT* size);
    void DrawNotch(CNotch* notch);
    // A Bezier drawn as lines, halved until flat; a curve that never flattens (a
    // coordinate out of range) stops after a fixed number of halvings.
    void DrawBz(const PointXYZ bez[4], int depth = 0);
};

// The two-point internal path: the line with one barb at its second point.
class CDrawArrowContour : public CDrawContour {
public:
    CDrawArrowContour() : CDrawContour(OBJ_CONTOUR_LINE) {}
    explicit CDrawArrowContour(CContour* source) : CDrawContour(source) {}
    ~CDrawArrowContour() override = default;
    void Draw() override;
};

class CDrawButtonArray : public CDrawContour {
public:
    CDrawButtonArray() : CDrawContour(OBJ_CONTOUR_POINTGROUP) {}
    explicit CDrawButtonArray(CContour* source) : CDrawContour(source) {}
    void Draw() override;
    void DrawSegments() override;
    void DrawButton(CButtn* button, int penGiven);
};

class CDrawDartArray : public CDartArray {
public:
    explicit CDrawDartArray(CDartArray* source = nullptr);
    void Draw() override;
};

class CDrawElem : public CElement {
public:
    explicit CDrawElem(CDrawElem* source = nullptr);
    CDrawElem(const CElement& source, CQRWorldDC& dc);
    CDrawElem& operator=(CDrawElem& source);

    void CreateObjectArray() override;
    void DeleteObjectArray() override;

    void SetDC(CQRWorldDC* dc);
    CQRWorldDC* GetDC() const { return m_pDC; }
    void Draw(CQRWorldDC& dc);
    void DrawGl();
    void DrawSelection();
    platform::Rect GetInvalidRect();
    platform::Rect GetSelectionRect();
    void InvalidateWinRect();
    int SetSelected(int selected);
    int IsInvalid() const { return m_invalid; }
    void Invalidate() { m_invalid = 1; }

    int SnapAnyPointToLine(CLine* line);
    CPointType* GetSnappedPoint() const { return m_pSnapped; }
    CLine* AddAxisLine(CDrawLine& line);
    void RemoveAxisLines();
    // Mode 0: a horizontal and a vertical axis through the piece's centre; mode 1
    // (horizontal) or 2 (vertical): one through each selected geometry, or through the
    // centre when none is selected. Each axis is held parallel to the document's axis
    // of its direction, and modes 1 and 2 hold the piece's points that lie on it there.
    void AddAxisLines(int mode, CDimensionArray* dims, int unused);
    // Coincidences between the line and each geometry of the piece it passes within a
    // fifth of the snap distance; the number added.
    int AddCoincidingPointDims(CDimensionArray* dims, CDrawLine* line);
    int DeleteSelection();
    void ClearSelection();
    unsigned long GetColor();

    CDrawObjectArray* GetDrawObjects() const { return static_cast<CDrawObjectArray*>(GetObjectArray()); }

private:
    CPointType* m_pSnapped = nullptr;  // a point of this piece
    int m_reserved = 0;
    CQRWorldDC* m_pDC = nullptr;
    int m_invalid = 0;
};
