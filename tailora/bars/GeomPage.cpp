/*
 * Shows the document's current geometry and writes edits back to the chosen ones through a
 * CPointInfo record and a property mask. SetDocument fills the fields from the object and forgets
 * earlier edits; OnCommand then notes which text fields change. Apply builds the record, sets a
 * mask bit for each property to write, and passes both to the pieces inside one undo step. It
 * finishes by calling SetDocument again, so the page shows the values as stored.
 */
#include "tailora/bars/GeomPage.h"

#include "datrix/DimensionArray.h"
#include "datrix/PointType.h"
#include "datrix/Units.h"
#include "platform/ui.h"
#include "renderix/drawables/ElementsCntrl.h"
#include "renderix/undo/Undo.h"
#include "resources/tailora_res/tailora_res.h"
#include "tailora/document/TailoraDoc.h"

namespace tailora {

namespace {

constexpr int kControls[] = {IdcGeomGradePoint, IdcGeomCurvePoint, IdcGeomFixed, IdcGeomX,
                             IdcGeomY,          IdcGeomDx,         IdcGeomDy,    IdcGeomName,
                             IdcGeomSeamWidth,  platform::IDOK};
// What a line and a button do not have.
constexpr int kPointOnly[] = {IdcGeomGradePoint, IdcGeomCurvePoint, IdcGeomFixed, IdcGeomSeamWidth};

std::string Text(const CGenString& s)
{
    return s.IsEmpty() ? std::string() : std::string(static_cast<const char*>(s));
}

}  // namespace

CGeomPropDlg::CGeomPropDlg() { SetTemplate(IddGeometryPage); }

// Switches the whole set at once; SetDocument turns the point-only controls off again afterwards
// for a line or button.
void CGeomPropDlg::EnableControls(bool enable)
{
    for (int id : kControls)
        if (platform::Window* w = GetDlgItem(id))
            w->EnableWindow(enable);
}

// Position and move are exchanged as plain text, because Apply reads them through the document's
// units. The seam width is exchanged as a number, so text that is no number makes UpdateData(true)
// fail and Apply stop before it writes.
void CGeomPropDlg::DoDataExchange(platform::DataExchange& dx)
{
    using namespace platform;
    DDX_Check(dx, IdcGeomCurvePoint, m_curvePoint);
    DDX_Text(dx, IdcGeomDx, m_dx);
    DDX_Text(dx, IdcGeomDy, m_dy);
    DDX_Text(dx, IdcGeomName, m_name);
    DDX_Text(dx, IdcGeomX, m_x);
    DDX_Text(dx, IdcGeomY, m_y);
    DDX_Check(dx, IdcGeomFixed, m_fixed);
    DDX_Check(dx, IdcGeomGradePoint, m_gradePoint);
    DDX_Text(dx, IdcGeomSeamWidth, m_seamWidth);
}

// Returns true only when the page has a window and the current object is a point, notch, line or
// button. The document is remembered in every case, and edit marks of the previous object are
// dropped so they cannot be applied to the new one.
bool CGeomPropDlg::SetDocument(CTailoraDoc* doc)
{
    m_doc = doc;
    m_edited.clear();
    if (!IsWindow())
        return false;
    CQRObject* current = doc != nullptr ? doc->m_data.GetCurrentObject() : nullptr;
    auto* geometry = dynamic_cast<CGeometry*>(current);
    if (geometry == nullptr) {
        EnableControls(false);
        return false;
    }
    switch (static_cast<int>(geometry->GetType())) {
    case OBJ_POINTINFO:
    case OBJ_NOTCH: {
        auto* point = static_cast<CPointInfo*>(geometry);
        SetDlgItemText(IdcGeomCaption,
                       geometry->GetType() == OBJ_NOTCH ? "Notch Properties" : "Point Properties");
        EnableControls(true);
        m_gradePoint = point->GetGradePoint();
        m_fixed = point->GetFixed();
        m_curvePoint = point->GetCurvePoint();
        m_seamWidth = point->GetSeamValue();
        break;
    }
    case OBJ_LINE:
    case OBJ_BUTTN:
        SetDlgItemText(IdcGeomCaption,
                       geometry->GetType() == OBJ_LINE ? "Line Properties" : "Button Properties");
        EnableControls(true);
        // These controls exist in the page's template, so the pointers are used without a check.
        for (int id : kPointOnly)
            GetDlgItem(id)->EnableWindow(false);
        break;
    default: EnableControls(false); return false;
    }
    m_name = Text(geometry->GetName());
    const PointXYZ at = geometry->GetPosition();
    CUnitInputOutput* units = doc->m_data.GetUnits();
    if (doc->m_data.GetWorldDC() != nullptr && units != nullptr) {
        m_x = Text(units->DoubleToString(at.x));
        m_y = Text(units->DoubleToString(at.y));
    }
    // The move is relative, so it starts at zero each time; a move just applied is not offered
    // again when the page reloads.
    m_dx = m_dy = "0";
    UpdateData(false);
    return true;
}

bool CGeomPropDlg::OnCommand(int id, int code)
{
    if (code == platform::BN_CLICKED &&
        (id == IdcGeomGradePoint || id == IdcGeomCurvePoint || id == IdcGeomFixed)) {
        // A check box is applied at once, whereas a text field is only marked below and waits for
        // OK.
        Apply(id);
        return true;
    }
    if (code == platform::EN_CHANGE) {
        m_edited.insert(id);
        return true;
    }
    return CScrollPageDlg::OnCommand(id, code);
}

// The command selects what is written: IDOK takes the marked text fields, a check box id takes
// just its own flag. Every early return happens before AddUndo, so a refused or empty edit leaves
// no undo step and no modified mark.
void CGeomPropDlg::Apply(int command)
{
    if (m_doc == nullptr || !UpdateData(true))
        return;
    CAppData& d = m_doc->m_data;
    CElementsCntrl* pieces = d.GetElements();
    if (pieces == nullptr)
        return;
    CPointInfo record;
    unsigned mask = 0;
    switch (command) {
    case platform::IDOK:
        if (CUnitInputOutput* units = d.GetUnits(); units != nullptr && d.GetWorldDC() != nullptr) {
            // A length that holds no number is told as the seam width's is, and nothing is
            // applied: read as 0 it took the point to the origin.
            double x = 0.0, y = 0.0, dx = 0.0, dy = 0.0;
            // Reading stops at the first text that fails. The edit marks survive the return, so
            // the user can correct the number and press OK again.
            if (!units->ReadString(CGenString(m_x.c_str()), x) ||
                !units->ReadString(CGenString(m_y.c_str()), y) ||
                !units->ReadString(CGenString(m_dx.c_str()), dx) ||
                !units->ReadString(CGenString(m_dy.c_str()), dy)) {
                platform::MessageBox(this, "Please enter a number.", "",
                                     platform::MB_OK | platform::MB_ICONEXCLAMATION);
                return;
            }
            // A coordinate not typed is the current object's own, not its rounded text: a
            // button takes the place of the template whatever was typed.
            if (auto* shown = dynamic_cast<CGeometry*>(d.GetCurrentObject())) {
                // With the object at (3.127, 5) and only X typed as 12, the record gets x = 12 and
                // y = 5, and the mask below holds PROP_POSITION_X alone.
                const PointXYZ at = shown->GetPosition();
                if (m_edited.count(IdcGeomX) == 0)
                    x = at.x;
                if (m_edited.count(IdcGeomY) == 0)
                    y = at.y;
            }
            record.x = x;
            record.y = y;
            record.SetDx(dx);
            record.SetDy(dy);
        }
        record.SetName(CGenString(m_name.c_str()));
        record.SetSeamValue(m_seamWidth);
        // One position or name for every chosen point would pile them up or name them
        // alike: only what was typed is applied.
        // Each coordinate alone: the one not typed stays each point's own (the text shown
        // is the current point's, rounded to the unit's steps).
        if (m_edited.count(IdcGeomX) != 0)
            mask |= PROP_POSITION_X;
        if (m_edited.count(IdcGeomY) != 0)
            mask |= PROP_POSITION_Y;
        // The two moves share one bit, so typing either sends both; the one left alone still reads
        // "0" and adds nothing along its axis.
        if (m_edited.count(IdcGeomDx) != 0 || m_edited.count(IdcGeomDy) != 0)
            mask |= PROP_DISPLACEMENT;
        if (m_edited.count(IdcGeomName) != 0)
            mask |= PROP_NAME;
        if (m_edited.count(IdcGeomSeamWidth) != 0)
            mask |= PROP_SEAMVALUE;
        // OK with nothing typed ends here.
        if (mask == 0)
            return;
        break;
    // The three flag cases fill one property and assign the mask outright, so text typed elsewhere
    // on the page is not sent with them.
    case IdcGeomGradePoint:
        record.SetGradePoint(m_gradePoint);
        mask = PROP_GRADEPOINT;
        break;
    case IdcGeomCurvePoint:
        record.SetCurvePoint(m_curvePoint);
        mask = PROP_CURVEPOINT;
        break;
    case IdcGeomFixed:
        record.SetFixed(m_fixed);
        mask = PROP_FIXED;
        break;
    default: return;
    }
    // The mask must be complete before GeomPropChanged gets the record, and the undo step must be
    // open before the pieces change. ReSeam follows the change, since it has to work on the new
    // geometry.
    record.SetPropertyMask(mask);
    CUndoPrm prm(UNDO_ELEMENTS_EDIT, 1);
    d.GetUndo().AddUndo(prm);
    pieces->GeomPropChanged(&record);
    d.ReSeam();
    m_doc->SetModifiedFlag(true);
    if (changed)
        changed();
    // Reloading shows the stored values and clears the edit marks, so a second OK without typing
    // finds an empty mask.
    SetDocument(m_doc);
    d.GetUndo().EndUndo(nullptr);
    // Names are written only by the OK command, so the check boxes skip this refresh.
    if (command == platform::IDOK)
        if (CDimensionArray* dims = d.GetDimensionArray())
            dims->UpdateNames();
}

}  // namespace tailora
