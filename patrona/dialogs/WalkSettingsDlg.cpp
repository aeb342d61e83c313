/*
 * Edits the walking settings in a modal window and puts them back into the shared WalkState() on
 * OK. ShowWalkSettingsDialog first loads the state into a CWalkSettingsDlg, then runs a
 * CWalkSettingsWindow on it. Typed text goes from the window through SetText to Changed, which
 * recomputes the tied value, and the window then copies back the texts that differ. Nothing here
 * writes WalkState() before OnOK, so Cancel drops the edits.
 */
#include "patrona/dialogs/WalkSettingsDlg.h"

#include "patrona/dialogs/InMemoryDialog.h"
#include "patrona/edittools/Walking.h"
#include "patrona/grading/LengthUnits.h"
#include "patrona/piece/DesignContext.h"
#include "platform/ui.h"

namespace {

constexpr int PlainNumber = 2;
// Also the lower limit of the ratio itself, which keeps the division by the ratio in Changed away
// from zero.
constexpr double SmallestDenominator = 0.005;

// Text that does not read gives 0 with ok false; ok is set anew by each call.
double Number(const std::string& text, bool& ok)
{
    double v = 0.0;
    ok = ParseLength(text, &v, PlainNumber) != 0;
    return ok ? v : 0.0;
}

// Text that does not read counts as length 0.
double Length(const std::string& text)
{
    double v = 0.0;
    return ParseLength(text, &v) ? v : 0.0;
}

using platform::ControlKind;
using D = CWalkSettingsDlg;
// The change handler, the collection on OK and ShowTexts all loop over this list, so an edit
// missing here would be neither read nor filled.
constexpr int EditIds[] = {D::RatioNumerator, D::RatioDenominator, D::WalkingDistance, D::PartnerDistance,
                           D::Step};

class CWalkSettingsWindow : public CInMemoryDialog {
public:
    explicit CWalkSettingsWindow(CWalkSettingsDlg& dlg) : m_dlg(dlg) {}
    bool accepted = false;

protected:
    platform::DialogTemplate BuildTemplate() const override
    {
        platform::DialogTemplate t;
        t.caption = "Walking";
        t.rect = {0, 0, 340, 260};
        AddControl(t, D::Opposite, ControlKind::RadioButton, "Opposite direction", {10, 10, 165, 28});
        AddControl(t, D::Same, ControlKind::RadioButton, "Same direction", {170, 10, 330, 28});
        AddControl(t, -1, ControlKind::Static, "Ratio", {10, 40, 120, 58});
        AddControl(t, D::RatioNumerator, ControlKind::Edit, "", {130, 40, 220, 62});
        AddControl(t, -1, ControlKind::Static, "/", {225, 40, 235, 58});
        AddControl(t, D::RatioDenominator, ControlKind::Edit, "", {240, 40, 330, 62});
        AddControl(t, -1, ControlKind::Static, "Walking distance", {10, 70, 160, 88});
        AddControl(t, D::WalkingDistance, ControlKind::Edit, "", {170, 70, 330, 92});
        AddControl(t, -1, ControlKind::Static, "Partner distance", {10, 100, 160, 118});
        AddControl(t, D::PartnerDistance, ControlKind::Edit, "", {170, 100, 330, 122});
        AddControl(t, -1, ControlKind::Static, "Step", {10, 130, 160, 148});
        AddControl(t, D::Step, ControlKind::Edit, "", {170, 130, 330, 152});
        AddControl(t, D::SkipDarts, ControlKind::CheckBox, "Leave darts out", {10, 165, 330, 183});
        AddControl(t, platform::IDOK, ControlKind::DefButton, "OK", {150, 220, 235, 248});
        AddControl(t, platform::IDCANCEL, ControlKind::Button, "Cancel", {245, 220, 330, 248});
        return t;
    }
    bool OnInitDialog() override
    {
        CInMemoryDialog::OnInitDialog();
        ShowTexts();
        CheckDlgButton(m_dlg.sameDirection ? D::Same : D::Opposite, platform::BST_CHECKED);
        CheckDlgButton(D::SkipDarts, m_dlg.skipDarts ? platform::BST_CHECKED : platform::BST_UNCHECKED);
        for (int id : {D::WalkingDistance, D::PartnerDistance})
            if (platform::Window* w = GetDlgItem(id))
                w->EnableWindow(m_dlg.IsEnabled(id) != 0);
        return true;
    }
    bool OnCommand(int id, int code) override
    {
        // Writing a text into an edit reports a change as well. While ShowTexts runs such reports
        // are not taken as typing, or a rounded text would be computed back into the other
        // distance.
        if (code == platform::EN_CHANGE && !m_showing) {
            for (int edit : EditIds)
                if (edit == id) {
                    m_dlg.SetText(id, GetDlgItemText(id));
                    ShowTexts();
                    return true;
                }
        }
        if (code == platform::BN_CLICKED && (id == D::Same || id == D::Opposite)) {
            CheckDlgButton(D::Same, id == D::Same ? platform::BST_CHECKED : platform::BST_UNCHECKED);
            CheckDlgButton(D::Opposite, id == D::Opposite ? platform::BST_CHECKED : platform::BST_UNCHECKED);
            return true;
        }
        return CInMemoryDialog::OnCommand(id, code);
    }
    // An unchanged text is not sent again, because SetText would recompute the partner value from
    // the rounded display. The edits must be in before m_dlg.OnOK(), which reads the ratio and the
    // step from the texts.
    void OnOK() override
    {
        // Edits whose change was not reported count now.
        for (int id : EditIds)
            if (const std::string text = GetDlgItemText(id); text != m_dlg.Text(id))
                m_dlg.SetText(id, text);
        m_dlg.sameDirection = IsDlgButtonChecked(D::Same) == platform::BST_CHECKED;
        m_dlg.skipDarts = IsDlgButtonChecked(D::SkipDarts) == platform::BST_CHECKED;
        m_dlg.OnOK();
        accepted = true;
        EndDialog(platform::IDOK);
    }

private:
    // The edit being typed into already matches its stored text, so it is not rewritten under the
    // user's cursor.
    void ShowTexts()
    {
        ++m_showing;
        for (int id : EditIds)
            if (GetDlgItemText(id) != m_dlg.Text(id))
                SetDlgItemText(id, m_dlg.Text(id));
        --m_showing;
    }
    CWalkSettingsDlg& m_dlg;
    int m_showing = 0;
};

}  // namespace

bool RunWalkSettingsWindow(CWalkSettingsDlg& dlg)
{
    CWalkSettingsWindow window(dlg);
    window.DoModal();
    return window.accepted;
}

// The index is the id less 1306, so RatioDenominator, 1314, uses slot 8, the last of nine. Other
// ids give a static empty string, which keeps the returned reference valid.
const std::string& CWalkSettingsDlg::Text(int id) const
{
    static const std::string none;
    return id >= Opposite && id <= RatioDenominator ? m_texts[id - Opposite] : none;
}

void CWalkSettingsDlg::Show(int id, const std::string& text)
{
    // Texts the dialog writes itself run no change handler.
    ++m_writing;
    m_texts[id - Opposite] = text;
    --m_writing;
}

void CWalkSettingsDlg::OnInitDialog()
{
    const CWalkState& w = WalkState();
    valid = AreWalkPartnersValid();
    walkingDistance = valid ? w.walkingDistance : 0.0;
    partnerDistance = valid ? w.partnerDistance : 0.0;
    ratio = w.ratio;
    sameDirection = w.sameDirection;
    skipDarts = w.skipDarts;
    Show(RatioNumerator, FormatLength(ratio, PlainNumber));
    Show(RatioDenominator, "1");
    Show(WalkingDistance, FormatLength(walkingDistance));
    Show(PartnerDistance, FormatLength(partnerDistance));
    // The step is kept as a multiple of the design tolerance: a coefficient of 16 at tolerance
    // 0.03 shows 0.48.
    Show(Step, FormatLength(w.stepCoef * Design().Tolerance));
    // Derives the partner distance from the walking distance, so the pair fits the ratio from the
    // start: 10 at ratio 2 shows 5, whatever partner distance was stored.
    if (valid)
        Changed(WalkingDistance);
}

int CWalkSettingsDlg::IsEnabled(int id) const
{
    return (id == WalkingDistance || id == PartnerDistance) ? valid : 1;
}

void CWalkSettingsDlg::SetText(int id, const std::string& text)
{
    if (id < Opposite || id > RatioDenominator)
        return;
    m_texts[id - Opposite] = text;
    Changed(id);
}

// Without valid partners nothing is tied and the typed texts simply stay. That is why OnOK works
// out the ratio from the texts and not from the member.
void CWalkSettingsDlg::Changed(int id)
{
    if (!valid || m_writing)
        return;
    bool ok = false;
    switch (id) {
    case WalkingDistance:
        walkingDistance = Length(Text(WalkingDistance));
        partnerDistance = walkingDistance / ratio;
        Show(PartnerDistance, FormatLength(partnerDistance));
        break;
    case PartnerDistance:
        partnerDistance = Length(Text(PartnerDistance));
        walkingDistance = ratio * partnerDistance;
        Show(WalkingDistance, FormatLength(walkingDistance));
        break;
    case RatioNumerator:
    case RatioDenominator: {
        // The partner distance stays and the walking distance follows: partner 4 with 3 / 2 typed
        // gives ratio 1.5 and distance 6. An empty or tiny denominator leaves the numerator as the
        // ratio, and a result not above 0.005 becomes 1.
        const double numerator = Number(Text(RatioNumerator), ok);
        const double denominator = Number(Text(RatioDenominator), ok);
        double r = denominator > SmallestDenominator ? numerator / denominator : numerator;
        if (!(r > SmallestDenominator))
            r = 1.0;
        if (r != ratio) {
            ratio = r;
            walkingDistance = r * partnerDistance;
            Show(WalkingDistance, FormatLength(walkingDistance));
        }
        break;
    }
    default: break;
    }
}

void CWalkSettingsDlg::OnOK()
{
    CWalkState& w = WalkState();
    bool ok = false;
    double r = Number(Text(RatioNumerator), ok);
    if (!ok)
        r = w.ratio;  // a numerator that does not read keeps the ratio
    bool denominatorOk = false;
    const double denominator = Number(Text(RatioDenominator), denominatorOk);
    if (denominatorOk && denominator > SmallestDenominator)
        r /= denominator;
    w.ratio = r > SmallestDenominator ? r : 1.0;
    const double tol = Design().Tolerance;
    const double step = Length(Text(Step));
    // A step must exceed four tolerances times epsCoef. With tolerance 0.03 and epsCoef 1 the
    // limit is 0.12: a step of 0.3 is stored as 10, while 0.1 or unreadable text gives 16.
    w.stepCoef = step > 4.0 * tol * w.epsCoef ? step / tol : 16.0;
    w.sameDirection = sameDirection;
    w.skipDarts = skipDarts;
    WriteWalkSettings();
    // With invalid partners the members hold 0, which must not replace the stored distances. They
    // are set before WalkPieces, which is not given them as arguments.
    if (valid) {
        w.walkingDistance = walkingDistance;
        w.partnerDistance = partnerDistance;
        WalkPieces(0, 0);
    }
}

void ShowWalkSettingsDialog()
{
    CWalkSettingsDlg dlg;
    dlg.OnInitDialog();
    RunWalkSettingsWindow(dlg);
}
