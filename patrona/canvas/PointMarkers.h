#pragma once
// Temporary point markers: small crosses that tools and commands put on the board while
// they work (points found, ends of a picked segment). They belong to no design, are
// never saved, and are cleared when the tool finishes; each repaint draws them again.

#include "patrona/piece/ListNode.h"
#include "platform/types.h"

class CViewTransform;
namespace platform {
class DC;
}

class CPointMarker : public CListNode {
public:
    CPointMarker(double x, double y, CListNode* before) : CListNode(before), m_x(x), m_y(y) {}
    // Erases its cross from the board.
    ~CPointMarker() override;
    // Draws (mode 0) or erases (mode 1) the cross on the board window.
    void Draw(int mode) const;
    double GetX() const { return m_x; }
    double GetY() const { return m_y; }
    CPointMarker* Next() const { return static_cast<CPointMarker*>(GetNext()); }

private:
    double m_x;
    double m_y;
};

// The newest marker; the chain runs to the oldest. Null when there are none. The
// program's reset clears them (ClearPointMarkers).
CPointMarker*& PointMarkerList();

// Half the size of a cross in pixels: it covers 15 x 15 pixels at every zoom.
constexpr int PointMarkerHalfSize = 7;

CPointMarker* AddPointMarker(double x, double y);
void ClearPointMarkers();
// Clears the markers and has the board paint again what lay under their crosses.
void ClearPointMarkersAndRepaint();
void DrawPointMarkers(int mode);
// Every marker inside the transform's world window into its device context.
void DrawPointMarkersWorld(CViewTransform& view, int mode);
// Every marker whose board position lies in the rectangle (edges included).
void DrawPointMarkersDC(const platform::Rect& rect, platform::DC& dc, int mode);
