#pragma once
// The document's dimensions as the editor works on them: made as the drawable kinds,
// drawn under the draw bits, hit by their lines and labels, selected and deleted.
#include "datrix/DimensionArray.h"

class CDart;
class CDblRect;
class CDCMEvaluate;
class CDrawDim;
class CDrawLine;
class CGenString;
class CGeometry;
class CPointType;
class CQRWorldDC;

// The dimension array's record of a hit: the index of the dimension and which part of
// it (CDrawDim::HitPart) was hit.
struct CDimHit {
    int index = -1;
    int part = 0;
};

class CDrawDimArray : public CDimensionArray {
public:
    CDrawDimArray() = default;
    CDimension* CreateNewDimension(ObjectType type, CDimension* source) override;

    void SetWorldDC(CQRWorldDC* dc);
    CQRWorldDC* GetWorldDC() const { return m_pDC; }
    void SetEvaluator(CDCMEvaluate* eval) { m_pEval = eval; }
    CDCMEvaluate* GetEvaluator() const { return m_pEval; }
    // Nothing without draw bit 0x2.
    void Draw();
    void InflateMinMaxRect(CDblRect& r);
    // Each label as last drawn, its size in device pixels at the given world length of a
    // pixel, round its place: what a fit must hold for no label to be cut at its edge.
    // With within, only the labels whose place lies in it.
    void InflateByLabels(CDblRect& r, double worldPerPixel, const CDblRect* within = nullptr);
    // Each label drawn before measured on the device now (another device's font).
    void MeasureLabels();
    // The nearest dimension within the tolerance into hit; 1 when one was found.
    int TestHitDimension(const CPointType& p, double tolerance, CDimHit& hit);
    void ClearSelection();
    // Deletes the selected dimensions (with their solver nodes); 1 when any went.
    int DeleteSelected();

    // ---- creation from two clicks (the clicks themselves: CAppData::BeginAddDimension) ----
    // 1 when the geometry may carry a dimension of the pending kind; else 0 and the text
    // that says why.
    int CheckLegalDim(CGeometry* g, CGenString& message);
    // A dimension of the pending kind between the first and the second geometry, current
    // and alone selected; null without both.
    CDimension* AddADimension();
    // The hidden proportion dimension that ties a horizontal or vertical d to a line of its
    // piece at about half its value; null when there is none.
    CDimension* CreateProportionDim(CDimension* d);
    // The equal-distance dimension of a dart, made in one go.
    CDimension* AddDimDart(CDart* dart);
    CDimension* AddDimCoincideLine(CDrawLine* line, CGeometry* g);
    void RemoveDimsCoincideLine(CDrawLine* line);
    void DragCurrent(CPointType& p);
    // The drawing part of dimension i: null for coincidences and parallels.
    CDrawDim* GetDrDim(int i) const;

    void SetPendingKind(ObjectType kind) { m_pending = kind; }
    ObjectType GetPendingKind() const { return m_pending; }
    void SetFirstGeom(CGeometry* g) { m_pFirst = g; }
    CGeometry* GetFirstGeom() const { return m_pFirst; }
    void SetSecondGeom(CGeometry* g) { m_pSecond = g; }
    CGeometry* GetSecondGeom() const { return m_pSecond; }
    CDimension* GetCurrent() const { return m_pCurrent; }
    void SetCurrent(CDimension* d) { m_pCurrent = d; }

private:
    void Rebuild();

    CGeometry* m_pFirst = nullptr;
    CGeometry* m_pSecond = nullptr;
    ObjectType m_pending = OBJ_BASE;
    CDimension* m_pCurrent = nullptr;
    CQRWorldDC* m_pDC = nullptr;
    CDCMEvaluate* m_pEval = nullptr;
};
