// cWorldDC: drawing in world coordinates (doubles, y up) through a device
// context. A world rectangle is fitted into a viewport of device pixels without
// distortion; the drawing calls work like a pen plotter with a current point.
#pragma once
#include <memory>

#include "misc/Contour.h"
#include "misc/Point.h"
#include "platform/gdi.h"
#include "platform/ui.h"

class cWorldDC {
public:
    // With a window: its client DC, the viewport its client rectangle plus the
    // insets (3, 3, -3, -3 shrinks it by 3 on every side). Without: no DC, and the
    // insets are the viewport itself.
    cWorldDC(platform::Window* window, double x1, double y1, double x2, double y2, int left, int top,
             int right, int bottom);
    cWorldDC(platform::Window* window, const myContour& contour, double margin, int left, int top, int right,
             int bottom);
    // Draws on a DC the caller has (a paint DC, a picture): the viewport is given
    // in the DC's pixels. The DC must outlive every copy of this object.
    cWorldDC(platform::DC& dc, double x1, double y1, double x2, double y2, int left, int top, int right,
             int bottom);
    // Copies share the device context; the last one to go releases it.
    cWorldDC(const cWorldDC& other);
    cWorldDC& operator=(const cWorldDC& other);
    virtual ~cWorldDC();

    // Lets go of the current DC and takes the client DC of window (none when null).
    void SetPDC(platform::Window* window);
    // Lets go of the current DC and draws on dc (not owned).
    void SetPDC(platform::DC& dc);

    void set_aspect();
    void set_viewport(platform::Window* window, int left, int top, int right, int bottom);
    void set_viewport(int left, int top, int right, int bottom);
    void set_world(double x1, double y1, double x2, double y2);
    // margin: a fraction of the contour's size added on each side (0.05 is 5 %).
    void set_world(const myContour& contour, double margin);

    platform::DC* getWorldDC() const { return m_dc.get(); }
    double GetX1() const { return m_pixelWidth; }
    double GetY1() const { return m_pixelHeight; }

    int conv_x(double x) const;
    int conv_y(double y) const;
    double wconv_x(int px) const;
    double wconv_y(int py) const;

    void clipRect(const platform::Rect& deviceRect);
    void clipRect(double x1, double y1, double x2, double y2);
    void clipRect(const myContour& contour);

    void w_move(double x, double y);
    void w_move(const InterfacePoint& p) { w_move(p.x, p.y); }
    void w_line(double x, double y);
    void w_line(const InterfacePoint& p) { w_line(p.x, p.y); }
    // Arc about the current point, counter-clockwise from the radial through
    // (x1, y1) to the radial through (x2, y2).
    void w_arc(double x1, double y1, double x2, double y2);
    // Arc of at most half a circle from the current point to (x, y); r > 0 bulges
    // to the left of the direction of travel, r < 0 to the right.
    void w_pol_arc(double x, double y, double r);
    void w_circle(double xc, double yc, double r);
    void w_circle(const InterfacePoint& c, double r) { w_circle(c.x, c.y, r); }
    // (x1, y1) is the upper-left corner in world terms (the larger y).
    void w_ellipse(double x1, double y1, double x2, double y2);
    // An arrow head at tip pointing away from tail; 0 when they nearly coincide.
    int w_arrow(const InterfacePoint& tip, const InterfacePoint& tail);

    // pen: selected for the call when not null.
    void drawContour(const myContour& contour, const platform::Pen* pen = nullptr);
    void drawNode(const myContour& contour, int cutIndex, const platform::Pen* pen = nullptr);
    void drawArrorFrom(const myContour& contour, int index, int backwards);
    void drawArrorTo(const myContour& contour, int index, int backwards);

    // The mapping, for callers and tests.
    platform::Rect Viewport() const { return {m_left, m_top, m_right, m_bottom}; }
    double Aspect() const { return m_aspect; }
    double XScale() const { return m_xScale; }
    double YScale() const { return m_yScale; }
    double WorldXMin() const { return m_xMin; }
    double WorldYMin() const { return m_yMin; }
    double WorldXMax() const { return m_xMax; }
    double WorldYMax() const { return m_yMax; }
    InterfacePoint CurrentPoint() const { return {m_curX, m_curY}; }

private:
    void TakeWindowDC(platform::Window* window);
    void DeviceMove(double x, double y);
    void DeviceLine(double x, double y);
    void DrawLabel(const char* text, double x, double y);

    // Shared by copies: whichever copy goes last releases it.
    std::shared_ptr<platform::DC> m_dc;
    int m_left = 0, m_top = 0, m_right = 1, m_bottom = 1;
    double m_aspect = 1.0;
    double m_xScale = 1.0, m_yScale = 1.0;
    double m_pixelWidth = 1.0, m_pixelHeight = 1.0;
    double m_xMin = 0.0, m_yMin = 0.0, m_xMax = 1.0, m_yMax = 1.0;
    double m_curX = 0.0, m_curY = 0.0;
};
