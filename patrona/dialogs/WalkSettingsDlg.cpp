#include "patrona/dialogs/WalkSettingsDlg.h"

#include "patrona/edittools/Walking.h"
#include "patrona/grading/LengthUnits.h"
#include "patrona/piece/DesignContext.h"

namespace {

constexpr int PlainNumber = 2;
constexpr double SmallestDenominator = 0.005;

double Number(const std::string& text, bool& ok)
{
    double v = 0.0;
    ok = ParseLength(text, &v, PlainNumber) != 0;
    return ok ? v : 0.0;
}

double Length(const std::string& text)
{
    double v = 0.0;
    return ParseLength(text, &v) ? v : 0.0;
}

}  // namespace

CWalkSettingsDlgHooks& WalkSettingsDlgHooks()
{
    static CWalkSettingsDlgHooks hooks;
    return hooks;
}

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
    Show(Step, FormatLength(w.stepCoef * Design().Tolerance));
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
    w.stepCoef = step > 4.0 * tol * w.epsCoef ? step / tol : 16.0;
    w.sameDirection = sameDirection;
    w.skipDarts = skipDarts;
    WriteWalkSettings();
    if (valid) {
        w.walkingDistance = walkingDistance;
        w.partnerDistance = partnerDistance;
        WalkPieces(0, 0);
    }
}

void InstallWalkSettingsDialog()
{
    WalkingHooks().ShowWalkSettings = [] {
        CWalkSettingsDlg dlg;
        dlg.OnInitDialog();
        if (WalkSettingsDlgHooks().RunDialog)
            WalkSettingsDlgHooks().RunDialog(dlg);
    };
}

void ResetWalkSettingsDialog() { WalkSettingsDlgHooks() = CWalkSettingsDlgHooks(); }
