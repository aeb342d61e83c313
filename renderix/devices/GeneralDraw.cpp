/*
 * Gives the abstract device neutral behaviour, so that a derived device has to override only what
 * it supports. Drawing, selecting and most setters do nothing, and conversions and measurements
 * return zero or default-constructed values. The only state used here is the invalid rectangle,
 * which can be set and read back, and the two factors returned by GetRx and GetRy. Callers get no
 * sign that an operation was ignored.
 */
#include "renderix/devices/GeneralDraw.h"

#include "datrix/PointType.h"

CGeneralDraw::~CGeneralDraw() = default;

void CGeneralDraw::MoveTo(const platform::Point&) {}
void CGeneralDraw::LineTo(const platform::Point&) {}
void CGeneralDraw::SetViewPort(platform::Rect) {}
void CGeneralDraw::SetViewPort(platform::Surface*) {}
// Returns a fresh rectangle and does not read the m_port fields; a device that keeps its port
// there has to override this.
CDblRect CGeneralDraw::GetActualWorldPort() { return CDblRect(); }
// A derived device that does not override this reports itself as a printer.
DeviceType CGeneralDraw::GetType() { return kPrinterDevice; }
void CGeneralDraw::SetViewPRect(platform::Rect&) {}
platform::Rect CGeneralDraw::GetViewPRect() { return {}; }
CDblRect CGeneralDraw::GetWorldRect() { return CDblRect(); }
void CGeneralDraw::SetWorldRect(CDblRect&) {}
void CGeneralDraw::SetWorldPort(const CDblRect&) {}
void CGeneralDraw::ReSetWorldPort() {}
double CGeneralDraw::GetRx() { return m_Rx; }
double CGeneralDraw::GetRy() { return m_Ry; }
platform::DC* CGeneralDraw::ReleaseDC() { return nullptr; }
platform::Size CGeneralDraw::GetTextExtent(std::string&) { return {}; }
// Returns 0 and not the colour set before, so a caller that restores the returned value gets
// nothing meaningful from this version.
platform::Color CGeneralDraw::SetTextColor(platform::Color) { return 0; }
int CGeneralDraw::IConvX(double) { return 0; }
int CGeneralDraw::IConvY(double) { return 0; }
CDblRect CGeneralDraw::GetInvalidRect() { return m_invalidRect; }
// The pixel version drops its argument, because the conversion to world units is left to derived
// devices; only the overload below changes what GetInvalidRect returns.
void CGeneralDraw::SetInvalidRect(platform::Rect) {}
void CGeneralDraw::SetInvalidRect(CDblRect& rect) { m_invalidRect = rect; }
void CGeneralDraw::SetWind(platform::Surface*) {}
// Every world point lands on the same default pixel here, and DConv likewise sends every pixel to
// the world origin, so the two are not inverses until a device overrides both.
platform::Point CGeneralDraw::IConv(const CPointType*) { return {}; }
void CGeneralDraw::SetDC(platform::DC*) {}
void CGeneralDraw::DrawPointSelection(CPointType&) {}
void CGeneralDraw::DrawPoint(CPointType&) {}
void CGeneralDraw::DrawOverDef(CPointType&) {}
void CGeneralDraw::DrawPin(CPointType&) {}
void CGeneralDraw::InvalidateRect(const platform::Rect*, bool) {}
void CGeneralDraw::DrawConnectMark(platform::Point, int) {}
// Gives 0, while TextOut, Arc, PatBlt and PolyBezierTo give 1 without drawing; their results do
// not show whether anything was put out.
int CGeneralDraw::BitBlt(int, int, int, int, platform::DC*, int, int, unsigned) { return 0; }
double CGeneralDraw::DConvX(int) const { return 0.0; }
double CGeneralDraw::DConvY(int) const { return 0.0; }
CDblRect CGeneralDraw::DConvRect(platform::Rect) { return CDblRect(); }
void CGeneralDraw::EndSelectObject() {}
void CGeneralDraw::EndBrush() {}
void CGeneralDraw::EndPen() {}
void CGeneralDraw::EndFont() {}
void CGeneralDraw::SelectDimensionTakePen() {}
void CGeneralDraw::SelectDimensionSelPen() {}
void CGeneralDraw::SelectDimensionPen() {}
void CGeneralDraw::SelectPatternPen() {}
void CGeneralDraw::SelectPointOnBrush() {}
void CGeneralDraw::SelectPatternBrush() {}
void CGeneralDraw::SelectGradeOffBrush() {}
void CGeneralDraw::SelectGradeOnBrush() {}
platform::Rect CGeneralDraw::IConvRect(CDblRect&) { return {}; }
double CGeneralDraw::GetSnapDist() { return 0.0; }
double CGeneralDraw::GetArrowSize() { return 0.5; }
int CGeneralDraw::TextOut(CPointType&, const char*, int) { return 1; }
int CGeneralDraw::TextOutString(long&, long&, std::string&) { return 1; }
int CGeneralDraw::Arc(const platform::Rect*, CPointType&, CPointType&) { return 1; }
int CGeneralDraw::PatBlt(CPointType&, int, int) { return 1; }
void CGeneralDraw::SelectColorPen(platform::Color&, int, int) {}
void CGeneralDraw::SelectColorBrush(platform::Color&) {}
void CGeneralDraw::SelectFont(LOGFONT*) {}
void CGeneralDraw::Rectangle(CDblRect&) {}
void CGeneralDraw::SetUnitCntrl(CUnitInputOutput*) {}
CUnitInputOutput* CGeneralDraw::GetUnitCntrl() { return nullptr; }
int CGeneralDraw::PolyBezierTo(const platform::Point*, int) { return 1; }
// Builds a CPointType by value, which needs the full type; the header manages with a forward
// declaration.
CPointType CGeneralDraw::DConv(platform::Point) { return CPointType(0.0, 0.0, 0.0); }
void CGeneralDraw::StrokePath() {}
void CGeneralDraw::StrokeAndFillPath() {}
void CGeneralDraw::EndPath() {}
void CGeneralDraw::BeginPath() {}
platform::Surface* CGeneralDraw::GetWind() { return nullptr; }
void CGeneralDraw::SetCDC(platform::DC*) {}
void CGeneralDraw::SetDeviceNumColors(int) {}
// Stays 0 whatever SetDeviceNumColors was given, since that call keeps nothing.
int CGeneralDraw::GetDeviceNumColors() { return 0; }
platform::DC* CGeneralDraw::GetCDC() { return nullptr; }
void CGeneralDraw::CreateInitialView() {}
void CGeneralDraw::SetAttribDC(platform::DC*&) {}
