#pragma once
// The document's dimensions as the editor works on them: made as the drawable kinds,
// drawn under the draw bits, hit by their lines and labels, selected and deleted.
#include "datrix/DimensionArray.h"

class CDblRect;
class CDCMEvaluate;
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
    // The nearest dimension within the tolerance into hit; 1 when one was found.
    int TestHitDimension(const CPointType& p, double tolerance, CDimHit& hit);
    void ClearSelection();
    // Deletes the selected dimensions (with their solver nodes); 1 when any went.
    int DeleteSelected();

private:
    CQRWorldDC* m_pDC = nullptr;
    CDCMEvaluate* m_pEval = nullptr;
};
