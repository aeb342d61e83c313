#pragma once
// The rulers that frame the drawing board: a horizontal one along its top, a vertical
// one down its left side and a corner piece where they meet. They show ticks and values
// of the board's world coordinates in the working unit, recomputed from ViewTransform at
// every paint (so they follow zoom and scroll), and a dotted XOR mark where the pointer
// is on the board. A press on a ruler drags a new guide out of it.
//
// Ruler units are millimetres: world centimetres times 10.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/gdi.h"
#include "platform/ui.h"

// One level of ticks or labels: drawn at every `every`-th minor step.
struct CRulerLevel {
    int enabled = 0;
    int every = 0;
    int length = 0;  // pixels (ticks only)
};

// The tick layout of one ruler for one paint.
struct CRulerTicks {
    int unitMode = 0;  // 0 millimetres, 1 inches, 2 centimetres
    CRulerLevel tickLevels[4];
    CRulerLevel labelLevels[5];
    double origin = 0.0;         // ruler units
    double originDisplay = 0.0;  // display units
    double minorStep = 1.0;      // ruler units
    int divisor = 1;
    double majorStep = 1.0;  // ruler units
    double majorStepDisplay = 1.0;
};

// Lays ticks out for the ruler values lo..hi, ppm pixels per ruler unit and a ruler
// `length` pixels long in the linear unit (1 mm, 2 cm, 3 inch). textWidth measures a
// label in pixels.
void ComputeRulerTicks(CRulerTicks& t, double lo, double hi, double ppm, int length, int linearUnit,
                       const std::function<int(const std::string&)>& textWidth);

// One tick of the walk from the origin up to `end` (ruler units).
struct CRulerMark {
    int m = 0;
    double value = 0.0;     // display units
    double position = 0.0;  // ruler units
    int tickLength = 0;     // pixels, 0 when no tick
    int label = 0;          // 1 when a label is drawn
    int decimals = 0;       // the label's decimals
};
std::vector<CRulerMark> RulerMarks(const CRulerTicks& t, double end);

// A label's text and font height (pixels) in the unit mode.
std::string FormatRulerLabel(double v, int decimals, int unitMode, int& fontHeight);
// The labels' font: Helvetica of that height, normal weight, turned for a vertical ruler.
platform::Font RulerLabelFont(int height, bool vertical);

class CRulerView : public platform::Window {
public:
    explicit CRulerView(platform::Window* parent);
    ~CRulerView() override;

    // Creates the window as a child of the parent given at construction.
    bool Create();

    virtual int IsHorizontal() const { return 0; }
    virtual void DrawContents(platform::DC& dc, int flags, const platform::Rect& client) = 0;
    virtual void DrawCursorMark(platform::DC& dc) { (void)dc; }

    // Moves the pointer mark to a board device point.
    void TrackCursor(platform::Point boardPt);
    // Removes the pointer mark.
    void HideCursorMark();
    int IsMarkerHidden() const { return m_markerHidden; }
    const CRulerTicks& Ticks() const { return m_ticks; }

    void OnPaint(platform::DC& dc) override;
    void OnMouse(const platform::MouseEvent& e) override;

protected:
    void FillBackground(platform::DC& dc, const platform::Rect& client);
    // Ticks from the board's range along this ruler; the previous ones are kept when the
    // board or the parent shows no width.
    void UpdateTicks(platform::DC& dc);
    void DrawTicks(platform::DC& dc, const platform::Rect& client);
    void DrawTick(platform::DC& dc, const platform::Rect& client, const CRulerMark& mark) const;
    void DrawLabel(platform::DC& dc, const CRulerMark& mark) const;
    // A client DC that draws the mark by inverting (none without a window).
    std::unique_ptr<platform::DC> MarkerDC();
    // Background, ticks and labels of a ruler.
    void DrawScale(platform::DC& dc, const platform::Rect& client);
    // The pointer mark across the ruler at a board device position (none far outside).
    void DrawMarkLine(platform::DC& dc, double position) const;

    platform::Window* m_parentWindow;
    double m_cursorX = -10000.0, m_cursorY = -10000.0;  // ruler units
    platform::Pen m_tickPen;
    platform::Pen m_markerPen;
    int m_markerHidden = 1;
    CRulerTicks m_ticks;
    platform::Color m_penColor = 0;
};

class CHorzRulerView : public CRulerView {
public:
    using CRulerView::CRulerView;
    int IsHorizontal() const override { return 1; }
    void DrawContents(platform::DC& dc, int flags, const platform::Rect& client) override;
    void DrawCursorMark(platform::DC& dc) override;
};

class CVertRulerView : public CRulerView {
public:
    using CRulerView::CRulerView;
    void DrawContents(platform::DC& dc, int flags, const platform::Rect& client) override;
    void DrawCursorMark(platform::DC& dc) override;
};

class CRulerCornerView : public CRulerView {
public:
    using CRulerView::CRulerView;
    void DrawContents(platform::DC& dc, int flags, const platform::Rect& client) override;
};

struct CRulerWindows {
    // The three rulers while they exist (null otherwise).
    CRulerView* HorizontalRuler = nullptr;
    CRulerView* VerticalRuler = nullptr;
    CRulerView* RulerCorner = nullptr;
};
CRulerWindows& RulerWindows();

// The rulers' thickness in pixels (a scroll bar's width plus 4).
int RulerThickness();
// The rulers' background: colour-table entry 15, or the system's scroll-bar colour
// while that entry is 0.
platform::Color RulerBackgroundColor();

// Pointer marks of a ruler (null rulers are skipped).
void RulerShowCursor(CRulerView* ruler, platform::Point boardPt);
void RulerHideCursor(CRulerView* ruler);
// Both rulers' marks at once.
void ShowRulerCursors(platform::Point boardPt);
void HideRulerCursors();
// The three rulers repaint (after a zoom, a scroll or a unit change).
void InvalidateRulers();

void ResetRulerState();
