#pragma once
// The drawing context every made-to-measure drawable receives: it owns the current
// output device, the draw bits saying what is drawn, and the unit converter of length
// texts, and forwards each drawing call to the device. Printing and plotting swap the
// device for their job.
#include <string>

#include "datrix/GenString.h"
#include "renderix/devices/GeneralDraw.h"

class CScreenDraw;

// What is drawn (tested by the drawables).
enum : unsigned long {
    kDrawPieces = 0x0001,
    kDrawDimensions = 0x0002,
    kDrawDimensionLabels = 0x0008,
    kDrawPlain = 0x0080,
    kDrawLines = 0x0100,
    kDrawGradePoints = 0x0200,
    kDrawPlainPoints = 0x0400,
    kDrawStitches = 0x0800,
    kDrawPointNumbers = 0x1000,
    kDrawSeamLines = 0x2000,
    kDrawTextured = 0x4000,
    kDefaultDrawBits = 0xFFFF837F,
};

// Set by the host program; the contour drawing only tells zero (straight segments)
// from non-zero (one Bezier per curved step).
enum BezierMode : int { kBezierAsLines = 0, kBezierAsCurves = 1 };

class CQRWorldDC {
public:
    CQRWorldDC();
    ~CQRWorldDC();
    CQRWorldDC(const CQRWorldDC&) = delete;
    CQRWorldDC& operator=(const CQRWorldDC&) = delete;

    // Installs another device and hands back the previous one, not deleted: the caller
    // puts it back with a second SetDC and deletes its own device. The context deletes
    // the device installed when it goes.
    CGeneralDraw* SetDC(CGeneralDraw* device);
    CGeneralDraw* GetDevice() { return m_device; }
    // The device when it is a screen, else null.
    CScreenDraw* GetScreen();

    void SetUnitCntrl(CUnitInputOutput* units) { m_units = units; }
    CUnitInputOutput* GetUnitCntrl() { return m_units; }
    void SetDrawBits(unsigned long bits) { m_drawBits = static_cast<unsigned>(bits); }
    unsigned long GetDrawBits() const { return m_drawBits; }
    void SetBezierMode(BezierMode mode) { m_bezierMode = mode; }
    BezierMode GetBezierMode() const { return m_bezierMode; }
    void InvalidateRect();
    void SetAttribDC(platform::DC*& dc);

    // Length texts in the unit control's current unit (0 and an empty text without one).
    double StringToDouble(CGenString text);
    CGenString DoubleToString(double value);

    platform::Surface* GetWind();
    void SetWind(platform::Surface* window);
    platform::DC* ReleaseDC();
    void SetViewPort(platform::Surface* window);
    void SetViewPort(platform::Rect view);
    void ReSetWorldPort();
    void SetWorldPort(const CDblRect& world);
    CDblRect GetActualWorldPort();
    int IConvX(double x);
    int IConvY(double y);
    platform::Point IConv(const CPointType* p);
    CPointType DConv(platform::Point q);
    void MoveTo(const platform::Point& p);
    void LineTo(const platform::Point& p);
    // A null point is ignored.
    void MoveTo(const CPointType* p);
    void LineTo(const CPointType* p);
    platform::Rect IConvRect(CDblRect& rect);
    CDblRect DConvRect(platform::Rect rect);
    double GetSnapDist();
    double GetArrowSize();
    void InvalidateRect(const platform::Rect* rect, bool erase);
    void CreateInitialView();
    void SelectGradeOnBrush();
    void SelectGradeOffBrush();
    void SelectPatternBrush();
    void SelectPointOnBrush();
    void SelectPatternPen();
    void SelectDimensionPen();
    void SelectDimensionSelPen();
    void SelectDimensionTakePen();
    void EndSelectObject();
    void EndBrush();
    void EndPen();
    void EndFont();
    void SelectColorPen(platform::Color& colour, int style, int width);
    void SelectColorBrush(platform::Color& colour);
    void SelectFont(LOGFONT* font);
    int TextOutA(CPointType& p, const char* text, int count);
    int TextOutString(long& x, long& y, std::string& text);
    int Arc(const platform::Rect* box, CPointType& start, CPointType& end);
    void Rectangle(CDblRect& rect);
    int PatBlt(CPointType& p, int w, int h);
    void BeginPath();
    void EndPath();
    void StrokeAndFillPath();
    void StrokePath();
    void DrawPin(CPointType& p);
    void DrawOverDef(CPointType& p);
    void DrawConnectMark(platform::Point p, int r);
    void DrawPointSelection(CPointType& p);
    void DrawPoint(CPointType& p);
    int PolyBezierTo(const platform::Point* pts, int count);
    DeviceType GetType();
    platform::Size GetTextExtent(std::string& text);
    platform::Color SetTextColor(platform::Color colour);
    void SetWorldRect(CDblRect& world);
    void SetInvalidRect(CDblRect& rect);
    void SetViewPRect(platform::Rect& view);
    CDblRect GetInvalidRect();
    platform::Rect GetViewPRect();
    CDblRect GetWorldRect();
    int GetDeviceNumColors();
    void SetDeviceNumColors(int n);
    platform::DC* GetCDC();
    void SetCDC(platform::DC* dc);

private:
    CUnitInputOutput* m_units = nullptr;
    CGeneralDraw* m_device = nullptr;
    BezierMode m_bezierMode = kBezierAsLines;
    unsigned m_drawBits = kDefaultDrawBits;
};
