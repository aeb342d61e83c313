#include "tailora/bars/PropertiesBar.h"

#include "datrix/Dimension.h"
#include "datrix/DimensionArray.h"
#include "datrix/Variable.h"
#include "datrix/Units.h"
#include "platform/resources.h"
#include "platform/text.h"
#include "platform/ui.h"
#include "resources/tailora_res/tailora_res.h"
#include "tailora/document/TailoraDoc.h"

namespace tailora {

namespace {

constexpr int kPageControls[] = {IdcDimKind, IdcDimExpression, IdcDimSecondValue, IdcDimCurveFlag,
                                 IdcDimOff,  IdcDimValue,      IdcDimApply};

std::string Text(const CGenString& s)
{
    return s.IsEmpty() ? std::string() : std::string(static_cast<char*>(s));
}

// The kind entry of a dimension type, -1 for a type the page does not show.
int KindEntry(ObjectType type)
{
    switch (static_cast<int>(type)) {
    case 50:
    case OBJ_DIMX: return 0;
    case OBJ_DIMY: return 1;
    case OBJ_DIMXY: return 2;
    case OBJ_DIMCURVE: return 3;
    case OBJ_DIMEQUALDIST: return 4;
    default: return -1;
    }
}

// A length text in a unit the converter is switched to for the call.
template <class F>
auto InUnit(CUnitInputOutput& units, int unit, F f)
{
    CUnitBlock kept = units.GetBlock(), block = kept;
    block.m_unit = unit;
    units.SetBlock(block);
    auto result = f();
    units.SetBlock(kept);
    return result;
}

}  // namespace

void CDimPage::EnableControls(bool enable)
{
    for (int id : kPageControls)
        if (platform::Window* w = GetDlgItem(id))
            w->EnableWindow(enable);
}

bool CDimPage::SetDocument(CTailoraDoc* doc)
{
    if (!IsWindow())
        return false;
    m_doc = doc;
    auto* dim = doc != nullptr ? dynamic_cast<CDimension*>(doc->m_data.GetCurrentObject()) : nullptr;
    if (doc == nullptr || doc->m_data.GetCurrentObject() == nullptr) {
        EnableControls(false);
        return false;
    }
    EnableControls(true);
    GetDlgItem(IdcDimCurveFlag)->EnableWindow(false);
    const int entry = dim != nullptr ? KindEntry(dim->GetType()) : -1;
    if (entry < 0)
        return false;
    GetDlgItem(IdcDimKind)->SetCurSel(entry);
    if (dim->GetType() == OBJ_DIMCURVE) {
        GetDlgItem(IdcDimCurveFlag)->EnableWindow(true);
        CheckDlgButton(IdcDimCurveFlag, static_cast<CDimCurve*>(dim)->GetBulgeMode() ? 1 : 0);
    }
    SetDlgItemText(IdcDimExpression, Text(dim->GetVarName()));
    if (dim->GetLinked() == nullptr)
        GetDlgItem(IdcDimSecondValue)->EnableWindow(false);
    CheckDlgButton(IdcDimOff, dim->GetTakeMeasure() ? 1 : 0);
    if (CUnitInputOutput* units = doc->m_data.GetUnits()) {
        SetDlgItemText(IdcDimSecondValue, Text(InUnit(*units, CUnitInputOutput::kCentimetres, [&] {
                           return units->DoubleToString(dim->GetFactor());
                       })));
        SetDlgItemText(IdcDimValue, Text(units->DoubleToString(dim->GetDimLength())));
    }
    SetDlgItemText(IdcDimFromName, Text(dim->GetFromName()));
    SetDlgItemText(IdcDimToName, Text(dim->GetToName()));
    return true;
}

void CDimPage::Apply()
{
    if (m_doc == nullptr || dynamic_cast<CDimension*>(m_doc->m_data.GetCurrentObject()) == nullptr)
        return;
    CAppData& d = m_doc->m_data;
    CDimX record;
    record.SetVarName(CGenString(GetDlgItemText(IdcDimExpression).c_str()));
    if (CUnitInputOutput* units = d.GetUnits()) {
        // A value that holds no number is told and changes nothing: read as 0 it took the
        // dimension, and the pieces with it, to nothing.
        const std::string value = GetDlgItemText(IdcDimValue), second = GetDlgItemText(IdcDimSecondValue);
        double length = 0.0, factor = 0.0;
        const bool lengthReads = units->ReadString(CGenString(value.c_str()), length) != 0;
        const bool factorReads = InUnit(*units, CUnitInputOutput::kCentimetres, [&] {
            return units->ReadString(CGenString(second.c_str()), factor) != 0;
        });
        if (!lengthReads || !factorReads) {
            platform::MessageBox(
                this,
                "The value \"" + (lengthReads ? second : value) + "\" is no number: nothing was applied.",
                platform::ResText(IdsAppName), platform::MB_OK | platform::MB_ICONEXCLAMATION);
            return;
        }
        // A value left as the page shows it, rounded to the unit's steps, is the
        // dimension's own: read back, the rounding moved the style (an inch style's waist
        // went to the quarter inch on an Apply that changed nothing).
        auto* dim = dynamic_cast<CDimension*>(d.GetCurrentObject());
        if (platform::Trim(value) == platform::Trim(Text(units->DoubleToString(dim->GetDimLength()))))
            length = dim->GetDimLength();
        if (platform::Trim(second) == platform::Trim(Text(InUnit(*units, CUnitInputOutput::kCentimetres, [&] {
                return units->DoubleToString(dim->GetFactor());
            }))))
            factor = dim->GetFactor();
        record.GetExpression().SetNewVal(length);
        record.SetFactor(factor);
    }
    record.SetChangedMask(CDimension::PROP_VALUE | CDimension::PROP_EXPRESSION | CDimension::PROP_FACTOR);
    // An expression that does not read, or comes to no number or a length below 0 on the
    // dimension, is told with the reason, changes nothing, and leaves no step.
    std::string why;
    if (!d.ExpressionReads(record.GetVarName(), &why, dynamic_cast<CDimension*>(d.GetCurrentObject()))) {
        platform::MessageBox(this,
                             why.empty() ? std::string("Illegal Expression") : "Illegal Expression\n" + why,
                             platform::ResText(IdsAppName), platform::MB_OK | platform::MB_ICONEXCLAMATION);
        return;
    }
    d.ClearSelection();
    d.DimPropChange(record, IsDlgButtonChecked(IdcDimCurveFlag));
    m_doc->SetModifiedFlag(true);
    if (changed)
        changed();
    SetDocument(m_doc);
}

void CDimPage::ApplyFlag(int mask, int state)
{
    if (m_doc == nullptr || dynamic_cast<CDimension*>(m_doc->m_data.GetCurrentObject()) == nullptr)
        return;
    CDimX record;
    record.SetVarName(dynamic_cast<CDimension*>(m_doc->m_data.GetCurrentObject())->GetVarName());
    if (mask == CDimension::PROP_TAKEMEASURE)
        record.SetTakeMeasure(state);
    record.SetChangedMask(mask);
    m_doc->m_data.ClearSelection();
    m_doc->m_data.DimPropChange(record, mask == CDimension::PROP_BULGE ? state : 0);
    m_doc->SetModifiedFlag(true);
    if (changed)
        changed();
    SetDocument(m_doc);
}

bool CDimPage::OnCommand(int id, int code)
{
    switch (id) {
    case IdcDimApply: Apply(); return true;
    case IdcDimOff: ApplyFlag(CDimension::PROP_TAKEMEASURE, IsDlgButtonChecked(IdcDimOff)); return true;
    case IdcDimCurveFlag: ApplyFlag(CDimension::PROP_BULGE, IsDlgButtonChecked(IdcDimCurveFlag)); return true;
    default: return CScrollPageDlg::OnCommand(id, code);
    }
}

CPropertiesBar::~CPropertiesBar() = default;

bool CPropertiesBar::CreateTailoraBar(platform::Window* frame, platform::ResModule module)
{
    if (!CTailoraBar::CreateTailoraBar(frame, module))
        return false;
    platform::ResourceScope scope(module);
    if (m_dimPage->Create(IddDimensionPage, this)) {
        platform::Window* kind = m_dimPage->GetDlgItem(IdcDimKind);
        for (const char* k : {"Horizontal", "Vertical", "Diagonal", "Curve", "Equal Distance"})
            kind->AddString(k);
        m_dimPage->EnableControls(false);
        m_dimPage->ShowWindow(platform::SW_SHOW);
    }
    if (m_geometryPage->Create(IddGeometryPage, this)) {
        m_geometryPage->EnableControls(false);
        m_geometryPage->ShowWindow(platform::SW_HIDE);
    }
    if (m_piecePage->Create(IddPiecePage, this)) {
        m_piecePage->EnableControls(false);
        m_piecePage->ShowWindow(platform::SW_HIDE);
    }
    m_current = m_dimPage.get();
    PlaceCurrentPage();
    return true;
}

void CPropertiesBar::SetChanged(const std::function<void()>& changed)
{
    m_dimPage->changed = changed;
    m_geometryPage->changed = changed;
    m_piecePage->changed = changed;
}

void CPropertiesBar::PlaceCurrentPage()
{
    const platform::Rect r = GetClientRect();
    if (m_current != nullptr && m_current->IsWindow() && r.Width() > 0 && r.Height() > 0)
        m_current->MoveWindow(r, false);
}

void CPropertiesBar::OnSize(int cx, int cy)
{
    CTailoraBar::OnSize(cx, cy);
    if (cx > 0 && cy > 0) {
        PlaceCurrentPage();
        Invalidate();
    }
}

void CPropertiesBar::SetDocument(CTailoraDoc* doc)
{
    // A hidden bar takes no document, but lets go of one that closes.
    if (!IsWindow() || (doc != nullptr && !IsWindowVisible()))
        return;
    CTailoraBar::SetDocument(doc);
    CQRObject* current = doc != nullptr ? doc->m_data.GetCurrentObject() : nullptr;
    if (current == nullptr) {
        for (CScrollPageDlg* page : {static_cast<CScrollPageDlg*>(m_dimPage.get()),
                                     static_cast<CScrollPageDlg*>(m_geometryPage.get()),
                                     static_cast<CScrollPageDlg*>(m_piecePage.get())})
            if (page->IsWindow())
                page->SetDocument(nullptr);
        return;
    }
    CScrollPageDlg* chosen = m_current;
    switch (static_cast<int>(current->GetType())) {
    case OBJ_POINTTYPE:
    case OBJ_POINTINFO:
    case OBJ_LINE:
    case OBJ_BUTTN:
    case OBJ_NOTCH: chosen = m_geometryPage.get(); break;
    case OBJ_DIMX:
    case OBJ_DIMY:
    case OBJ_DIMXY:
    case OBJ_DIMCURVE: chosen = m_dimPage.get(); break;
    case OBJ_ELEMENT: chosen = m_piecePage.get(); break;
    default: break;
    }
    if (chosen == nullptr || !chosen->IsWindow())
        return;
    chosen->SetDocument(doc);
    if (chosen == m_current)
        return;
    for (platform::Window* page : {static_cast<platform::Window*>(m_dimPage.get()),
                                   static_cast<platform::Window*>(m_geometryPage.get()),
                                   static_cast<platform::Window*>(m_piecePage.get())})
        if (page->IsWindow())
            page->ShowWindow(platform::SW_HIDE);
    m_current = chosen;
    PlaceCurrentPage();
    m_current->ShowWindow(platform::SW_SHOW);
}

}  // namespace tailora
