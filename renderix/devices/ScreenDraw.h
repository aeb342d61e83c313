/*
 * Declares a drawing device whose overrides share its world-to-pixel state, colour table, saved
 * selections and path. Calls depend on earlier ones: a view rectangle before SetWorldPort, SetDC
 * before the role pens and brushes, InitGl before the OpenGL frame calls. The window and the
 * device context are raw pointers that the device does not own, while the OpenGL context belongs
 * to it. The second class inherits this and replaces the device type and the colours.
 */
#pragma once
// The screen device (a window or a given DC, plus an OpenGL context for the textured
// view) and the printer device, which draws the same way with a paper colour table.
#include <array>
#include <memory>
#include <optional>
#include <vector>

#include "platform/resources.h"
#include "renderix/devices/GeneralDraw.h"

namespace platform {
class GlContext;
}

class CScreenDraw : public CGeneralDraw {
public:
    // Indices of the colour table, in its order.
    enum ColorRole : int {
        kGradeOnBrush,
        kGradeOffBrush,
        kPatternBrush,
        kPatternPen,
        kDimensionPen,
        kDimensionSelPen,
        kDimensionTakePen,
        kPointOnBrush,
        // Not a role but the number of them, which sizes the colour table. A new role goes before
        // it and needs a value at the same place in both SetColors versions.
        kColorRoles
    };

    CScreenDraw();
    // Defined in the source file, where GlContext is a complete type: the unique_ptr member cannot
    // destroy one that is only declared.
    ~CScreenDraw() override;

    void MoveTo(const platform::Point& p) override;
    void MoveTo(const CPointType* p) override;
    void LineTo(const platform::Point& p) override;
    void LineTo(const CPointType* p) override;
    void SetViewPort(platform::Rect view) override;
    void SetViewPort(platform::Surface* window) override;
    CDblRect GetActualWorldPort() override;
    DeviceType GetType() override;
    void SetViewPRect(platform::Rect& view) override;
    platform::Rect GetViewPRect() override;
    CDblRect GetWorldRect() override;
    void SetWorldRect(CDblRect& world) override;
    void SetWorldPort(const CDblRect& world) override;
    void ReSetWorldPort() override;
    platform::DC* ReleaseDC() override;
    platform::Size GetTextExtent(std::string& text) override;
    platform::Color SetTextColor(platform::Color colour) override;
    int IConvX(double x) override;
    int IConvY(double y) override;
    void SetWind(platform::Surface* window) override;
    platform::Point IConv(const CPointType* p) override;
    void SetDC(platform::DC* dc) override;
    void DrawPointSelection(CPointType& p) override;
    void DrawPoint(CPointType& p) override;
    void DrawOverDef(CPointType& p) override;
    void DrawPin(CPointType& p) override;
    void InvalidateRect(const platform::Rect* rect, bool erase) override;
    void DrawConnectMark(platform::Point p, int r) override;
    int BitBlt(int x, int y, int w, int h, platform::DC* src, int sx, int sy, unsigned rop) override;
    double DConvX(int px) const override;
    double DConvY(int py) const override;
    CDblRect DConvRect(platform::Rect rect) override;
    void EndSelectObject() override;
    void EndBrush() override;
    void EndPen() override;
    void EndFont() override;
    void SelectDimensionTakePen() override;
    void SelectDimensionSelPen() override;
    void SelectDimensionPen() override;
    void SelectPatternPen() override;
    void SelectPointOnBrush() override;
    void SelectPatternBrush() override;
    void SelectGradeOffBrush() override;
    void SelectGradeOnBrush() override;
    platform::Rect IConvRect(CDblRect& rect) override;
    double GetSnapDist() override;
    double GetArrowSize() override;
    int TextOut(CPointType& p, const char* text, int count) override;
    int TextOutString(long& x, long& y, std::string& text) override;
    int Arc(const platform::Rect* box, CPointType& start, CPointType& end) override;
    int PatBlt(CPointType& p, int w, int h) override;
    void SelectColorPen(platform::Color& colour, int style, int width) override;
    void SelectColorBrush(platform::Color& colour) override;
    void SelectFont(LOGFONT* font) override;
    void Rectangle(CDblRect& rect) override;
    int PolyBezierTo(const platform::Point* pts, int count) override;
    CPointType DConv(platform::Point q) override;
    void StrokePath() override;
    void StrokeAndFillPath() override;
    void EndPath() override;
    void BeginPath() override;
    platform::Surface* GetWind() override;
    void SetCDC(platform::DC* dc) override;
    void SetDeviceNumColors(int n) override;
    int GetDeviceNumColors() override;
    platform::DC* GetCDC() override;
    void CreateInitialView() override;

    virtual void UpdateWindow();
    virtual void SetColors();
    virtual void DrawBmp(platform::Point& p, platform::Bitmap& image, platform::Bitmap& mask);
    virtual void CopyParams(CScreenDraw* other);

    void SetAttribDC(platform::DC*& dc);
    // OpenGL for the textured view: 0 when no context can be had (no window, no driver);
    // the caller then draws without it.
    int InitGl();
    void BeginGl(platform::DC* dc);
    void EndGl(platform::DC* dc);
    void ResizeGl(int cx, int cy);
    // 1 when the context is current already or becomes so, 0 when there is none or the switch
    // fails.
    int GlMakeCurrent(platform::DC* dc);
    int CreateViewGLContext(platform::DC* dc);
    int SetWindowPixelFormat(platform::DC* dc);
    void SetClearColor();
    // The context made by InitGl (null before it or after a failure): its pixels are the
    // textured view's picture.
    platform::GlContext* GetGlContext() { return m_gl.get(); }

    const std::array<platform::Color, kColorRoles>& Colors() const { return m_colors; }

protected:
    // Derived devices fill this in their SetColors; other code reads it through Colors.
    std::array<platform::Color, kColorRoles> m_colors{};

private:
    platform::Point Converted(const CPointType& p) { return IConv(&p); }
    void SelectRoleBrush(const platform::Brush& brush);
    void SelectRolePen(const platform::Pen& pen);
    void DeleteRoleObjects();

    // Borrowed like m_dc: the device deletes neither, so both must stay alive while it uses them.
    platform::Surface* m_window = nullptr;
    // The world asked for, without the margins that SetWorldPort adds to fit the view.
    CDblRect m_worldRect;
    platform::Rect m_viewRect;
    platform::DC* m_dc = nullptr;
    int m_numColors = 0;
    std::unique_ptr<platform::GlContext> m_gl;
    // Red, green and blue from 0 to 1; SetClearColor adds an alpha of 1 and takes effect only
    // while the context is current.
    float m_clearColor[3] = {0.2265f, 0.4296f, 0.64453f};
    int m_pixelFormat = 0;
    // Starts at 1, so the two getters compute. SetWorldPort sets it for its own calls to them and
    // leaves it 0, after which the stored sizes are returned.
    int m_recompute = 1;
    double m_snapDist = 0.0, m_arrowSize = 0.0;
    // Empty until SetDC makes them and again after ReleaseDC.
    std::optional<platform::Brush> m_gradeOnBrush, m_gradeOffBrush, m_patternBrush, m_pointOnBrush;
    std::optional<platform::Pen> m_patternPen, m_dimensionPen, m_dimensionSelPen, m_dimensionTakePen;
    platform::Bitmap m_pinImage, m_pinMask, m_overDefImage, m_overDefMask;
    // The old brush is what the context held before the device's selection; empty means nothing to
    // restore. One slot serves role and colour brushes, so a new selection ends the one before.
    std::optional<platform::Brush> m_oldBrush, m_colorBrush;
    std::optional<platform::Pen> m_oldPen, m_colorPen;
    std::optional<platform::Font> m_oldFont, m_font;
    // Between BeginPath and EndPath the lines and curves go into figures, drawn by
    // StrokePath or StrokeAndFillPath.
    bool m_inPath = false;
    // One entry for each figure: a move opens a new one, lines and curves extend the last. The
    // points are pixels, converted before they are added, so a later change of scale does not move
    // them.
    std::vector<std::vector<platform::Point>> m_path;
    // End of the last move, line or curve in pixels, kept in and out of a path.
    platform::Point m_position;
};

class CPrinterDraw : public CScreenDraw {
public:
    CPrinterDraw();
    DeviceType GetType() override;
    void SetColors() override;
};
