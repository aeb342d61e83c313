/*
 * Keeps a percentage and an arc length in step while the user types into either one. SetText()
 * recomputes the other value and its text from range, radius and angle, which the constructor
 * makes usable as divisors and bounds. RunDartTransferDialog() fills the texts, runs the window
 * and reads accepted, which OnOK() sets.
 */
#include "patrona/dialogs/DartTransferDlg.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "patrona/dialogs/DartDlg.h"
#include "patrona/dialogs/DartWindows.h"
#include "patrona/grading/LengthUnits.h"
#include "patrona/piece/ModelHooks.h"
#include "platform/text.h"

namespace {

double ClampPercent(double p) { return std::clamp(p, 0.0, 100.0); }

// At most six characters of the field are read, as a decimal number filling them; a field
// that holds none ("inf", "nan" and "1.5x" neither) leaves the share as it was.
double ReadPercentText(const std::string& text, double previous)
{
    double value = previous;
    if (!platform::ReadDecimal(text.substr(0, 6), value))
        value = previous;
    return ClampPercent(value);
}

}  // namespace

// A range or radius under 0.001 becomes 1, because SetText() divides by both. The opening is cut
// to the range.
CDartTransferDlg::CDartTransferDlg(double percent_, double range_, double radius_, double angle_)
    : percent(ClampPercent(percent_)), range(std::fabs(range_) < 0.001 ? 1.0 : std::fabs(range_)),
      radius(std::fabs(radius_) < 0.001 ? 1.0 : std::fabs(radius_)),
      angle(std::min(std::fabs(angle_), std::fabs(range_) < 0.001 ? 1.0 : std::fabs(range_)))
{
    // With range 0.5, angle 0.3, radius 10 and 50 percent this is (0.3 - 0.5 + 0.25) * 10 = 0.5.
    // At 0 percent it is -2, so a length may be negative.
    length = (angle - range + range * percent / 100.0) * radius;
}

void CDartTransferDlg::ShowPercent()
{
    char text[32];
    std::snprintf(text, sizeof text, "%6.2f", percent);
    m_percentText = text;
}

void CDartTransferDlg::ShowLength() { m_lengthText = FormatLength(length); }

void CDartTransferDlg::OnInitDialog()
{
    m_guard = true;
    ShowPercent();
    ShowLength();
    m_guard = false;
}

void CDartTransferDlg::SetText(int id, const std::string& text)
{
    (id == PercentEdit ? m_percentText : m_lengthText) = text;
    // While the guard is set, a text is stored but nothing is computed from it.
    if (m_guard)
        return;
    m_guard = true;
    if (id == PercentEdit) {
        percent = ReadPercentText(text, percent);
        length = (angle - range + range * percent / 100.0) * radius;
        ShowLength();
    } else if (double entered = 0.0; ParseLength(text, &entered)) {
        // In the same example 1.0 lies between -2 and 3 and gives (0.5 - 0.3 + 0.1) / 0.5 = 60
        // percent. An entry of 5 is cut to 3, which is 100 percent, while the typed text stays.
        length = std::clamp(entered, (angle - range) * radius, angle * radius);
        percent = (range - angle + length / radius) / range * 100.0;
        ShowPercent();
    }
    m_guard = false;
}

void CDartTransferDlg::OnOK()
{
    // The share is read once more from the percent text; text that cannot be read keeps the
    // current one.
    percent = ReadPercentText(m_percentText, percent);
    accepted = 1;
}

bool RunDartTransferDialog(CDartTransferDlg& dlg)
{
    dlg.OnInitDialog();
    // Cleared first, so an OK from an earlier run does not count.
    dlg.accepted = 0;
    RunDartTransferWindow(dlg);
    return dlg.accepted != 0;
}
