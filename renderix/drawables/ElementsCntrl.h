#pragma once
// The document's pieces as the editor works on them: made as drawable pieces, drawn,
// selected, moved, turned, mirrored and deleted as a set (the selected ones or all).
#include "datrix/ElementArray.h"
#include "renderix/drawables/DrawPiece.h"

class CQRWorldDC;
class CGeometry;

class CElementsCntrl : public CElementArray {
public:
    explicit CElementsCntrl(CElementArray* source = nullptr);
    CElementsCntrl(const CElementsCntrl&) = delete;
    CElementsCntrl& operator=(CElementsCntrl& source);

    CElement* CreateNewElement(CElement* source) override;
    void DeleteAll(int clear = 1) override;
    // A new empty drawable line array.
    virtual CLineArray* CreateLineArray();

    CDrawElem& operator[](int i) { return *GetEl(i); }
    CDrawElem* GetEl(int i) const { return static_cast<CDrawElem*>(GetAt(i)); }

    void SetWorldDC(CQRWorldDC* dc);
    CQRWorldDC* GetWorldDC() const { return m_pDC; }
    // Last index first, so that piece 0 ends on top; nothing without draw bit 0x1.
    void Draw(int gl);
    void Invalidate();
    void InvalidateSelected();

    CDrawElem* GetCurrentEl() const { return m_pCurrent; }
    void SetCurrentEl(CDrawElem* piece) { m_pCurrent = piece; }
    CGeometry* GetLastHitObject() const { return m_pLastHit; }
    void SetLastHitObject(CGeometry* g) { m_pLastHit = g; }
    int SnapAnyPointToLine(CLine* line);
    // The current piece moves to index 0.
    void SetCurrentElFirst();

    void ClearSelection();
    int GetSelectedCount() const;
    CDrawElem* GetFirstSel() const;
    void SelectAll();

    void LocateElements(CPointType& at, unsigned int flags);
    void DragElements(CPointType& delta);
    void MoveElements(int selectedOnly, CPointType& delta);
    void Rotate(double angle);
    void FlipHoriZontal();
    void FlipVertical();
    // Deletes every piece whose selected flag differs from keepValue, with its solver
    // nodes and its place in the id map; 1 when any went.
    int DeleteSelected(int keepValue);
    void RemoveAxisLinesFromSelected();
    // Axis lines on every selected piece (mode 0 both through the centre, 1 horizontal,
    // 2 vertical); the caller holds the undo step.
    void AddAxisLinesToSelected(int mode);
    void SetCurveDraw(int curve);
    int GetCurveDraw() const { return m_curveDraw; }
    int GetAngleByPoints(double& angle);

private:
    CQRWorldDC* m_pDC = nullptr;
    CGeometry* m_pLastHit = nullptr;
    CDrawElem* m_pCurrent = nullptr;
    int m_curveDraw = 1;
    int m_axisPass = 0;
};
