#include "renderix/devices/WorldDC.h"

#include "datrix/PointType.h"
#include "datrix/Units.h"
#include "renderix/devices/ScreenDraw.h"

CQRWorldDC::CQRWorldDC() : m_device(new CScreenDraw) {}

CQRWorldDC::~CQRWorldDC() { delete m_device; }

CGeneralDraw* CQRWorldDC::SetDC(CGeneralDraw* device)
{
    CGeneralDraw* previous = m_device;
    m_device = device;
    return previous;
}

CScreenDraw* CQRWorldDC::GetScreen()
{
    return m_device != nullptr && m_device->GetType() == kScreenDevice ? static_cast<CScreenDraw*>(m_device)
                                                                       : nullptr;
}

void CQRWorldDC::InvalidateRect() { m_device->InvalidateRect(nullptr, false); }
void CQRWorldDC::SetAttribDC(platform::DC*&) {}

double CQRWorldDC::StringToDouble(CGenString text)
{
    return m_units != nullptr ? m_units->StringToDouble(text) : 0.0;
}
CGenString CQRWorldDC::DoubleToString(double value)
{
    return m_units != nullptr ? m_units->DoubleToString(value) : CGenString();
}

void CQRWorldDC::MoveTo(const CPointType* p)
{
    if (p != nullptr)
        m_device->MoveTo(p);
}

void CQRWorldDC::LineTo(const CPointType* p)
{
    if (p != nullptr)
        m_device->LineTo(p);
}

platform::Surface* CQRWorldDC::GetWind() { return m_device->GetWind(); }
void CQRWorldDC::SetWind(platform::Surface* window) { m_device->SetWind(window); }
platform::DC* CQRWorldDC::ReleaseDC() { return m_device->ReleaseDC(); }
void CQRWorldDC::SetViewPort(platform::Surface* window) { m_device->SetViewPort(window); }
void CQRWorldDC::SetViewPort(platform::Rect view) { m_device->SetViewPort(view); }
void CQRWorldDC::ReSetWorldPort() { m_device->ReSetWorldPort(); }
void CQRWorldDC::SetWorldPort(const CDblRect& world) { m_device->SetWorldPort(world); }
CDblRect CQRWorldDC::GetActualWorldPort() { return m_device->GetActualWorldPort(); }
int CQRWorldDC::IConvX(double x) { return m_device->IConvX(x); }
int CQRWorldDC::IConvY(double y) { return m_device->IConvY(y); }
platform::Point CQRWorldDC::IConv(const CPointType* p) { return m_device->IConv(p); }
CPointType CQRWorldDC::DConv(platform::Point q) { return m_device->DConv(q); }
void CQRWorldDC::MoveTo(const platform::Point& p) { m_device->MoveTo(p); }
void CQRWorldDC::LineTo(const platform::Point& p) { m_device->LineTo(p); }
platform::Rect CQRWorldDC::IConvRect(CDblRect& rect) { return m_device->IConvRect(rect); }
CDblRect CQRWorldDC::DConvRect(platform::Rect rect) { return m_device->DConvRect(rect); }
double CQRWorldDC::GetSnapDist() { return m_device->GetSnapDist(); }
double CQRWorldDC::GetArrowSize() { return m_device->GetArrowSize(); }
void CQRWorldDC::InvalidateRect(const platform::Rect* rect, bool erase)
{
    m_device->InvalidateRect(rect, erase);
}
void CQRWorldDC::CreateInitialView() { m_device->CreateInitialView(); }
void CQRWorldDC::SelectGradeOnBrush() { m_device->SelectGradeOnBrush(); }
void CQRWorldDC::SelectGradeOffBrush() { m_device->SelectGradeOffBrush(); }
void CQRWorldDC::SelectPatternBrush() { m_device->SelectPatternBrush(); }
void CQRWorldDC::SelectPointOnBrush() { m_device->SelectPointOnBrush(); }
void CQRWorldDC::SelectPatternPen() { m_device->SelectPatternPen(); }
void CQRWorldDC::SelectDimensionPen() { m_device->SelectDimensionPen(); }
void CQRWorldDC::SelectDimensionSelPen() { m_device->SelectDimensionSelPen(); }
void CQRWorldDC::SelectDimensionTakePen() { m_device->SelectDimensionTakePen(); }
void CQRWorldDC::EndSelectObject() { m_device->EndSelectObject(); }
void CQRWorldDC::EndBrush() { m_device->EndBrush(); }
void CQRWorldDC::EndPen() { m_device->EndPen(); }
void CQRWorldDC::EndFont() { m_device->EndFont(); }
void CQRWorldDC::SelectColorPen(platform::Color& colour, int style, int width)
{
    m_device->SelectColorPen(colour, style, width);
}
void CQRWorldDC::SelectColorBrush(platform::Color& colour) { m_device->SelectColorBrush(colour); }
void CQRWorldDC::SelectFont(LOGFONT* font) { m_device->SelectFont(font); }
int CQRWorldDC::TextOutA(CPointType& p, const char* text, int count)
{
    return m_device->TextOut(p, text, count);
}
int CQRWorldDC::TextOutString(long& x, long& y, std::string& text)
{
    return m_device->TextOutString(x, y, text);
}
int CQRWorldDC::Arc(const platform::Rect* box, CPointType& start, CPointType& end)
{
    return m_device->Arc(box, start, end);
}
void CQRWorldDC::Rectangle(CDblRect& rect) { m_device->Rectangle(rect); }
int CQRWorldDC::PatBlt(CPointType& p, int w, int h) { return m_device->PatBlt(p, w, h); }
void CQRWorldDC::BeginPath() { m_device->BeginPath(); }
void CQRWorldDC::EndPath() { m_device->EndPath(); }
void CQRWorldDC::StrokeAndFillPath() { m_device->StrokeAndFillPath(); }
void CQRWorldDC::StrokePath() { m_device->StrokePath(); }
void CQRWorldDC::DrawPin(CPointType& p) { m_device->DrawPin(p); }
void CQRWorldDC::DrawOverDef(CPointType& p) { m_device->DrawOverDef(p); }
void CQRWorldDC::DrawConnectMark(platform::Point p, int r) { m_device->DrawConnectMark(p, r); }
void CQRWorldDC::DrawPointSelection(CPointType& p) { m_device->DrawPointSelection(p); }
void CQRWorldDC::DrawPoint(CPointType& p) { m_device->DrawPoint(p); }
int CQRWorldDC::PolyBezierTo(const platform::Point* pts, int count)
{
    return m_device->PolyBezierTo(pts, count);
}
DeviceType CQRWorldDC::GetType() { return m_device->GetType(); }
platform::Size CQRWorldDC::GetTextExtent(std::string& text) { return m_device->GetTextExtent(text); }
platform::Color CQRWorldDC::SetTextColor(platform::Color colour) { return m_device->SetTextColor(colour); }
void CQRWorldDC::SetWorldRect(CDblRect& world) { m_device->SetWorldRect(world); }
void CQRWorldDC::SetInvalidRect(CDblRect& rect) { m_device->SetInvalidRect(rect); }
void CQRWorldDC::SetViewPRect(platform::Rect& view) { m_device->SetViewPRect(view); }
CDblRect CQRWorldDC::GetInvalidRect() { return m_device->GetInvalidRect(); }
platform::Rect CQRWorldDC::GetViewPRect() { return m_device->GetViewPRect(); }
CDblRect CQRWorldDC::GetWorldRect() { return m_device->GetWorldRect(); }
int CQRWorldDC::GetDeviceNumColors() { return m_device->GetDeviceNumColors(); }
void CQRWorldDC::SetDeviceNumColors(int n) { m_device->SetDeviceNumColors(n); }
platform::DC* CQRWorldDC::GetCDC() { return m_device->GetCDC(); }
void CQRWorldDC::SetCDC(platform::DC* dc) { m_device->SetCDC(dc); }
