/*
 * Moves the simulation parameters between a CSimParams and a dialog page, by way of the page's own
 * fields. ReadFrom copies them in when the page is made, DoDataExchange carries them to and from
 * the controls and checks them, and OnOK writes them back through WriteTo. The target is therefore
 * untouched until the page is accepted, even when a field failed its check halfway.
 * ShowSimulationProperties ties these steps together in one modal sheet.
 */
#include "drapix/control/ParamPage.h"

#include <cstdio>
#include <string>

#include "platform/focus.h"
#include "platform/messagebox.h"
#include "platform/resources.h"
#include "platform/text.h"
#include "resources/drapix_res/drapix_res.h"

namespace {

// Where each value sits in the simulation parameters.
enum : int {
    // Integers and reals are numbered apart: 2 is the gravity switch for GetInt and the collision
    // tolerance for GetReal. ReadFrom and WriteTo must use the same index with the same kind of
    // accessor.
    kIntUseGravity = 2,
    kIntUseWorldDamping = 3,
    kIntIterations = 4,
    kRealTimeStep = 1,
    kRealCollisionTol = 2,
    kRealDamping = 4,
    kRealEdgeConst = 5,
    kRealRestitution = 6,
    kRealBendConst = 7,
    kRealStitchConst = 8,
    kRealWorldDamping = 10,
    kRealResolution = 11,
    kRealUnitMass = 13,
    kRealGravity = 14,
};

// A float shown with the digits a float holds and read back through a double.
void ExchangeFloat(platform::DataExchange& dx, int id, float& value)
{
    if (dx.failed)
        return;
    // Six digits hide what widening adds: 0.4f is 0.4000000059... as a double, and the user sees
    // 0.4.
    if (!dx.saveAndValidate) {
        dx.dlg->SetDlgItemText(id, platform::NumberText(double(value), 6));
        return;
    }
    // The text goes into a local first, so a text that does not parse leaves the field as it was.
    double read = value;
    platform::DDX_Text(dx, id, read);
    if (!dx.failed)
        value = float(read);
}

// Checks only on the way from the dialog to the fields, and stays quiet after an earlier failure
// so that the user gets one message. The bounds themselves are allowed: with 1 and 100, both 1 and
// 100 pass and 0 and 101 fail.
void MinMaxInt(platform::DataExchange& dx, int value, int min, int max)
{
    if (!dx.saveAndValidate || dx.failed || (value >= min && value <= max))
        return;
    dx.failed = true;
    platform::MessageBox(dx.dlg,
                         "Please enter an integer between " + std::to_string(min) + " and " +
                             std::to_string(max) + ".",
                         "", platform::MB_OK | platform::MB_ICONEXCLAMATION);
}

// A float's range is held by floats: 0.02 and 0.4 typed are in range although, widened,
// they lie outside the doubles 0.02 and 0.4.
void MinMaxFloat(platform::DataExchange& dx, float value, float min, float max)
{
    if (!dx.saveAndValidate || dx.failed || (value >= min && value <= max))
        return;
    // Setting failed is what makes FocusOnFailure stop the exchange after this field.
    dx.failed = true;
    platform::MessageBox(dx.dlg,
                         "Please enter a number between " + platform::NumberText(double(min), 6) + " and " +
                             platform::NumberText(double(max), 6) + ".",
                         "", platform::MB_OK | platform::MB_ICONEXCLAMATION);
}

// After a field that failed, the user types over it.
bool FocusOnFailure(platform::DataExchange& dx, int id)
{
    // When the controls are being filled, this answers false, so DoDataExchange goes on to show
    // the remaining fields.
    if (dx.failed && dx.saveAndValidate && dx.dlg) {
        platform::FocusControl(*dx.dlg, id);
        return true;
    }
    return false;
}

}  // namespace

CMyDrapixPropPage::CMyDrapixPropPage()
    : PropertyPage(IDD_PROPPAGE_DRAPIX,
                   platform::LoadResString(LoadDrapixRes(), IDS_DRAPIX_PPG_CAPTION).value_or(""))
{}

CMyDrapixPropPage::CMyDrapixPropPage(const CSimParams& params) : CMyDrapixPropPage() { ReadFrom(params); }

CMyDrapixPropPage::CMyDrapixPropPage(CSimParams* target) : CMyDrapixPropPage()
{
    // A null target is kept as null: the fields stay at their declared defaults and OnOK returns
    // early.
    m_target = target;
    if (target)
        ReadFrom(*target);
}

// The mirror of WriteTo: a parameter added here needs its line there too, or an edit of it would
// be lost on OK.
void CMyDrapixPropPage::ReadFrom(const CSimParams& p)
{
    m_resolution = p.GetReal(kRealResolution);
    m_collisionTol = float(p.GetReal(kRealCollisionTol));
    m_gravity = float(p.GetReal(kRealGravity));
    m_iterations = p.GetInt(kIntIterations);
    m_restitution = p.GetReal(kRealRestitution);
    m_edgeConst = p.GetReal(kRealEdgeConst);
    m_damping = p.GetReal(kRealDamping);
    m_unitMass = p.GetReal(kRealUnitMass);
    m_timeStep = float(p.GetReal(kRealTimeStep));
    m_useGravity = p.GetInt(kIntUseGravity);
    m_useWorldDamping = p.GetInt(kIntUseWorldDamping);
    m_bendConst = p.GetReal(kRealBendConst);
    m_worldDamping = p.GetReal(kRealWorldDamping);
    m_stitchConst = p.GetReal(kRealStitchConst);
}

void CMyDrapixPropPage::WriteTo(CSimParams& p) const
{
    p.SetReal(kRealResolution, m_resolution);
    p.SetReal(kRealCollisionTol, double(m_collisionTol));
    p.SetReal(kRealGravity, double(m_gravity));
    p.SetInt(kIntIterations, m_iterations);
    p.SetReal(kRealRestitution, m_restitution);
    p.SetReal(kRealEdgeConst, m_edgeConst);
    p.SetReal(kRealDamping, m_damping);
    p.SetReal(kRealUnitMass, m_unitMass);
    p.SetReal(kRealTimeStep, double(m_timeStep));
    p.SetInt(kIntUseGravity, m_useGravity);
    p.SetInt(kIntUseWorldDamping, m_useWorldDamping);
    p.SetReal(kRealBendConst, m_bendConst);
    p.SetReal(kRealWorldDamping, m_worldDamping);
    p.SetReal(kRealStitchConst, m_stitchConst);
}

// Each field is exchanged, checked and tested for failure before the next one, so the focus lands
// on the first bad field and later ones are not read. A value out of range is already in its
// member when the check fails; the target is still unchanged, since only OnOK writes there.
void CMyDrapixPropPage::DoDataExchange(platform::DataExchange& dx)
{
    using platform::DDV_MinMaxDouble;
    using platform::DDX_Check;
    using platform::DDX_Text;
    DDX_Text(dx, IDC_RESOLUTION, m_resolution);
    DDV_MinMaxDouble(dx, m_resolution, 0.0, 20.0);
    if (FocusOnFailure(dx, IDC_RESOLUTION))
        return;
    ExchangeFloat(dx, IDC_COLLISION_TOL, m_collisionTol);
    if (FocusOnFailure(dx, IDC_COLLISION_TOL))
        return;
    ExchangeFloat(dx, IDC_GRAVITY, m_gravity);
    MinMaxFloat(dx, m_gravity, -10.0f, 10.0f);
    if (FocusOnFailure(dx, IDC_GRAVITY))
        return;
    DDX_Text(dx, IDC_ITERATIONS, m_iterations);
    MinMaxInt(dx, m_iterations, 1, 100);
    if (FocusOnFailure(dx, IDC_ITERATIONS))
        return;
    DDX_Text(dx, IDC_RESTITUTION, m_restitution);
    DDV_MinMaxDouble(dx, m_restitution, 1.0, 2.0);
    if (FocusOnFailure(dx, IDC_RESTITUTION))
        return;
    DDX_Text(dx, IDC_EDGE_CONST, m_edgeConst);
    DDV_MinMaxDouble(dx, m_edgeConst, 0.0, 100.0);
    if (FocusOnFailure(dx, IDC_EDGE_CONST))
        return;
    DDX_Text(dx, IDC_DAMPING, m_damping);
    DDV_MinMaxDouble(dx, m_damping, 0.0, 100.0);
    if (FocusOnFailure(dx, IDC_DAMPING))
        return;
    DDX_Text(dx, IDC_UNIT_MASS, m_unitMass);
    DDV_MinMaxDouble(dx, m_unitMass, 0.0, 100.0);
    if (FocusOnFailure(dx, IDC_UNIT_MASS))
        return;
    ExchangeFloat(dx, IDC_TIME_STEP, m_timeStep);
    // The typed 0.02 was narrowed to 0.02f, so it equals the float bound and passes. Widened it is
    // 0.01999999955..., which a check against the double 0.02 would refuse.
    MinMaxFloat(dx, m_timeStep, 0.02f, 0.4f);
    if (FocusOnFailure(dx, IDC_TIME_STEP))
        return;
    DDX_Check(dx, IDC_USE_GRAVITY, m_useGravity);
    DDX_Check(dx, IDC_USE_WORLD_DAMPING, m_useWorldDamping);
    // This and the two constants after it have no range: a text that parses is accepted.
    DDX_Text(dx, IDC_BEND_CONST, m_bendConst);
    if (FocusOnFailure(dx, IDC_BEND_CONST))
        return;
    DDX_Text(dx, IDC_WORLD_DAMPING, m_worldDamping);
    if (FocusOnFailure(dx, IDC_WORLD_DAMPING))
        return;
    DDX_Text(dx, IDC_STITCH_CONST, m_stitchConst);
    FocusOnFailure(dx, IDC_STITCH_CONST);
}

void CMyDrapixPropPage::OnOK()
{
    if (!m_target)
        return;
    // An empty std::function throws when called, so the hook is tested first. It has to run before
    // WriteTo, while the old values are still in place.
    if (m_beforeWrite)
        m_beforeWrite();
    WriteTo(*m_target);
}

int ShowSimulationProperties(CSimParams* target, platform::Window* parent, std::function<void()> beforeWrite)
{
    // Lives until the function returns, so it covers both the caption text and the modal run of
    // the sheet.
    platform::ResourceScope scope(LoadDrapixRes());
    CMyDrapixPropPage page(target);
    page.SetBeforeWrite(std::move(beforeWrite));
    // Made after the page and so destroyed before it: the sheet holds the page's address and must
    // not outlive it.
    platform::PropertySheet sheet(platform::ResText(IDS_DRAPIX) + " Properties", parent);
    sheet.AddPage(&page);
    return sheet.DoModal();
}
