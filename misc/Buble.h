// CBuble: a speech-bubble tooltip, a small child window with rounded corners and
// a pointer at a spot of its parent, showing a few lines in the tooltip colours.
// It places itself inside the parent (above the spot when there is room) and
// shows itself half a second after it is made.
#pragma once
#include <string>
#include <vector>

#include "platform/gdi.h"
#include "platform/ui.h"

// Where the bubble sits against its spot.
enum : int {
    BUBLE_BELOW = 1,
    BUBLE_PUSHED_RIGHT = 2,
    BUBLE_ABOVE = 4,
    BUBLE_PUSHED_LEFT = 8,
    BUBLE_BELOW_PUSHED_LEFT = 16,
    BUBLE_BELOW_PUSHED_RIGHT = 32,
};

constexpr int kBubleTimer = 1025;

// The window's shape: a rounded rectangle and, when the spot lies outside it, a
// pointer triangle.
struct CBubleRegion {
    platform::Rect rounded;                 // bubble client coordinates
    int corner = 15;                        // width and height of the corner ellipse
    std::vector<platform::Point> triangle;  // first base corner, tip, second base corner
    bool IsEmpty() const { return rounded.IsEmpty(); }
    // The outline of both as one polygon, corners rounded.
    std::vector<platform::Point> Outline() const;
    bool Contains(platform::Point p) const;
};

class CBuble : public platform::Window {
public:
    // parent: the window the point lies in (client coordinates). There is no main
    // window to fall back on here: without a parent the bubble is not created.
    CBuble(platform::Point point, const std::vector<std::string>& lines, platform::Window* parent);
    ~CBuble() override;

    int MyCreate();
    void OnTimer(int id) override;
    void OnPaint(platform::DC& dc) override;
    // The bubble only shows: the mouse over it is the parent's, at the parent's point.
    void OnMouse(const platform::MouseEvent& e) override;

    // Measures the text wrapped at rect's width: rect keeps its top-left corner
    // and takes the size of the text.
    virtual void CalcWindowRect(platform::Rect& rect, unsigned adjust = 0);
    void GetLongString(std::string& out) const;
    static void GetFontMenu(platform::Font& font);

    void MoveWindowInParent();
    int SetBubleRegion(CBubleRegion& region);
    void GetTriangleRgn(CBubleRegion& region, const platform::Rect& b);

    // State, for the owner and tests.
    platform::Window* ParentWindow() const { return m_parentWindow; }
    platform::Point PointAt() const { return m_point; }
    const std::vector<std::string>& Lines() const { return m_lines; }
    const CBubleRegion& Region() const { return m_region; }
    const platform::Rect& Body() const { return m_body; }
    int PointerLength() const { return m_pointerLength; }
    int PointerBase() const { return m_pointerBase[0]; }
    int PlacementCode() const { return m_placement; }
    bool IsCreated() const { return m_windowMade; }

private:
    std::vector<std::string> WrapText(platform::DC& dc, int width) const;

    platform::Window* m_parentWindow;
    platform::Point m_point;
    std::vector<std::string> m_lines;
    CBubleRegion m_region;
    platform::Rect m_body;
    int m_pointerLength = 20;
    int m_pointerBase[2] = {25, 0};
    int m_placement = BUBLE_ABOVE;
    bool m_windowMade = false;
};
