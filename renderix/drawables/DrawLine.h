#pragma once
// Construction lines as the made-to-measure views draw and edit them: a line with its
// end handles, hit by an end or by its body and moved by what was hit, and the array
// that adds lines in the middle of the view and removes them together with their
// solver nodes and the coincidences that hold points on them.
#include <vector>

#include "datrix/LineArray.h"
#include "platform/gdi.h"

class CDrawLine : public CLine, public CDrawObject {
public:
    enum HitPart : int { kHitNone = -1, kHitBody = 0, kHitStart = 1, kHitEnd = 2 };

    explicit CDrawLine(CDrawLine* source = nullptr);
    explicit CDrawLine(CLine* source);
    CDrawLine(const CDrawLine& source);
    CDrawLine(const CPointType& a, const CPointType& b, int infinite, int fixed);
    CDrawLine& operator=(CDrawLine& source);

    void Draw() override;
    // An unbounded line seen through a context is the part crossing its visible world.
    void GetEndPoints(CPointType& start, CPointType& end);
    int HitTest(const CPointType& p, CPointType& hit, double& tolerance) override;
    int HitTest(const CPointType& p, double& tolerance) override;
    // Moves what the last hit test found.
    void Move(const CPointType& delta);
    // The polygon to repaint (one pixel either side of the line).
    int GetInvalidRegion(std::vector<platform::Point>& region);

    platform::Color GetColor();
    int GetHitPart() const { return m_hitPart; }
    const CPointType& GetHitPoint() const { return m_hitPoint; }

private:
    int m_reserved = 0;
    int m_hitPart = kHitNone;
    CPointType m_hitPoint;
};

class CDrawLineArray : public CLineArray {
public:
    explicit CDrawLineArray(CDrawLineArray* source = nullptr);
    explicit CDrawLineArray(CLineArray* source);
    CDrawLineArray& operator=(CDrawLineArray& source);

    CLine* CreateNewLine(CLine* source) override;
    void Draw() override;
    CLine* AddLine(CDrawLine* line);
    CDrawLine* AddLineMidScreen(LINE_TYPE type, unsigned short id);
    CDrawLine* AddLineMidScreen(LINE_TYPE type);
    void DragCurrent(CPointType& delta);
    // Flag 16: lines are not searched.
    CQRObject* FindGeometryByDist(const CPointType& p, double& tolerance, CGeometry* excluded,
                                  unsigned int flags) override;
    CPointType* FindPointByDistToLine(CLine*, double&) override { return nullptr; }
    CLine* TestHitLine(const CPointType& p, CPointType& hit, double& tolerance, CGeometry* excluded) override;
    CDrawLine* TestHitLine(const CPointType& p, double& tolerance, CGeometry* excluded);
    void RemoveCurrentLine();
    void RemoveLine(int id);
    void DeleteAll() override;

    CDrawLine* GetDrLine(int i) const { return dynamic_cast<CDrawLine*>(GetLine(i)); }
    CDrawLine* GetCurrentLine() const { return m_pCurrent; }
    void SetCurrentLine(CDrawLine* line) { m_pCurrent = line; }

    static constexpr unsigned kSkipLines = 16;

private:
    // The coincidences on the line, its solver node and the line itself leave the document.
    void Remove(CDrawLine* line);

    CDrawLine* m_pCurrent = nullptr;  // one of the array's lines
};
