/*
 * Declares the interface through which drawing code reaches a device without knowing which one it
 * is. Coordinates come in two forms: CPointType and CDblRect carry world units, platform::Point
 * and platform::Rect carry pixels, with IConv leading from world to pixel and DConv back. Only
 * MoveTo and LineTo for world points are pure virtual; the other virtual operations have a default
 * that a device may leave alone. Select calls set a pen, brush or font by role, and the End calls
 * are their counterparts.
 */
#pragma once
// The output device every made-to-measure drawing goes through: it maps world
// centimetres (y up) to device pixels (y down) and carries pens, brushes, fonts and
// marker bitmaps by role. The abstract device draws nothing; the screen, printer and
// plotter devices override what they support.
#include <string>

#include "datrix/DblRect.h"
#include "platform/gdi.h"
#include "platform/types.h"
#include "renderix/devices/LogFont.h"

class CPointType;
class CUnitInputOutput;

namespace platform {
class Surface;
}

// The values are fixed explicitly, so inserting a type must not renumber the existing ones.
enum DeviceType : int { kPrinterDevice = 0, kScreenDevice = 1, kPlotterDevice = 2 };

class CGeneralDraw {
public:
    CGeneralDraw() = default;
    // Copying is barred, so devices are passed by reference or pointer and a derived device cannot
    // be sliced to this base.
    CGeneralDraw(const CGeneralDraw&) = delete;
    CGeneralDraw& operator=(const CGeneralDraw&) = delete;
    // Virtual, so that deleting a device through a base pointer also runs the derived destructor.
    virtual ~CGeneralDraw();

    virtual void MoveTo(const platform::Point& p);
    // The two world-point versions make the class abstract. A derived class that overrides just
    // one overload hides the other for calls made on its own type, unless it adds a using
    // declaration; calls through the base still see both.
    virtual void MoveTo(const CPointType* p) = 0;
    virtual void LineTo(const platform::Point& p);
    virtual void LineTo(const CPointType* p) = 0;
    virtual void SetViewPort(platform::Rect view);
    virtual void SetViewPort(platform::Surface* window);
    virtual CDblRect GetActualWorldPort();
    virtual DeviceType GetType();
    virtual void SetViewPRect(platform::Rect& view);
    virtual platform::Rect GetViewPRect();
    virtual CDblRect GetWorldRect();
    // Takes a modifiable reference, so a temporary rectangle does not compile here, whereas
    // SetWorldPort accepts one.
    virtual void SetWorldRect(CDblRect& world);
    virtual void SetWorldPort(const CDblRect& world);
    virtual void ReSetWorldPort();
    virtual double GetRx();
    virtual double GetRy();
    virtual platform::DC* ReleaseDC();
    virtual platform::Size GetTextExtent(std::string& text);
    virtual platform::Color SetTextColor(platform::Color colour);
    virtual int IConvX(double x);
    virtual int IConvY(double y);
    virtual CDblRect GetInvalidRect();
    virtual void SetInvalidRect(platform::Rect rect);
    // The argument type alone picks between world units and pixels; passing the wrong rectangle
    // type silently selects the other meaning.
    virtual void SetInvalidRect(CDblRect& rect);
    virtual void SetWind(platform::Surface* window);
    virtual platform::Point IConv(const CPointType* p);
    virtual void SetDC(platform::DC* dc);
    virtual void DrawPointSelection(CPointType& p);
    virtual void DrawPoint(CPointType& p);
    virtual void DrawOverDef(CPointType& p);
    virtual void DrawPin(CPointType& p);
    virtual void InvalidateRect(const platform::Rect* rect, bool erase);
    virtual void DrawConnectMark(platform::Point p, int r);
    virtual int BitBlt(int x, int y, int w, int h, platform::DC* src, int sx, int sy, unsigned rop);
    virtual double DConvX(int px) const;
    virtual double DConvY(int py) const;
    virtual CDblRect DConvRect(platform::Rect rect);
    virtual void EndSelectObject();
    virtual void EndBrush();
    virtual void EndPen();
    virtual void EndFont();
    virtual void SelectDimensionTakePen();
    virtual void SelectDimensionSelPen();
    virtual void SelectDimensionPen();
    virtual void SelectPatternPen();
    virtual void SelectPointOnBrush();
    virtual void SelectPatternBrush();
    virtual void SelectGradeOffBrush();
    virtual void SelectGradeOnBrush();
    virtual platform::Rect IConvRect(CDblRect& rect);
    virtual double GetSnapDist();
    virtual double GetArrowSize();
    // The text operation (exported as TextOutA by the original).
    virtual int TextOut(CPointType& p, const char* text, int count);
    virtual int TextOutString(long& x, long& y, std::string& text);
    virtual int Arc(const platform::Rect* box, CPointType& start, CPointType& end);
    virtual int PatBlt(CPointType& p, int w, int h);
    virtual void SelectColorPen(platform::Color& colour, int style, int width);
    virtual void SelectColorBrush(platform::Color& colour);
    virtual void SelectFont(LOGFONT* font);
    virtual void Rectangle(CDblRect& rect);
    virtual void SetUnitCntrl(CUnitInputOutput* units);
    virtual CUnitInputOutput* GetUnitCntrl();
    virtual int PolyBezierTo(const platform::Point* pts, int count);
    virtual CPointType DConv(platform::Point q);
    virtual void StrokePath();
    virtual void StrokeAndFillPath();
    virtual void EndPath();
    virtual void BeginPath();
    virtual platform::Surface* GetWind();
    virtual void SetCDC(platform::DC* dc);
    virtual void SetDeviceNumColors(int n);
    virtual int GetDeviceNumColors();
    virtual platform::DC* GetCDC();
    virtual void CreateInitialView();

    // Not virtual: a call through this class runs the empty base body even if a derived device
    // declares a function of the same name.
    void SetAttribDC(platform::DC*& dc);

protected:
    // The actual world port: left, bottom, right, top (world units).
    double m_portLeft = 0.0, m_portBottom = 0.0, m_portRight = 0.0, m_portTop = 0.0;
    // In world units. Derived devices may write it directly, as the plotter does for each frame,
    // and GetInvalidRect then returns it to the drawing code.
    CDblRect m_invalidRect;
    // They start at 1.0, so a device that never sets them leaves values multiplied by them
    // unchanged.
    double m_Rx = 1.0, m_Ry = 1.0;
};
