/*
 * Keeps a length in centimetres while controls show and accept it in a chosen unit.
 * DDX_LengthField moves it between field and control and DDV_LengthField checks it on a save; both
 * report bad input through Warn, which sets dx.failed, and callers must test that flag before
 * going on. Unit -1 allows no conversion: reading in the unit gives 0, and setting in the unit
 * leaves the value as it was.
 */
#include "plotter/dialogs/PlotDialogUtils.h"

#include <cstdio>

#include "platform/messagebox.h"
#include "platform/ui.h"

namespace {

void Warn(platform::DataExchange& dx, int stringId, const char* fallback, unsigned icon)
{
    std::string text = PlotterString(stringId);
    if (text.empty())
        text = fallback;
    platform::MessageBox(dx.dlg, text, "", platform::MB_OK | icon);
    dx.failed = true;
}

}  // namespace

std::string LengthField::GetUnitName() const { return LinearUnitName(unit); }

double LengthField::GetValue(bool inUnit) const
{
    if (!inUnit)
        return value;
    return unit == -1 ? 0.0 : value / LengthUnitFactor(unit);
}

int LengthField::SetValue(double number, bool inUnit)
{
    if (!inUnit) {
        value = number;
        return 1;
    }
    if (unit == -1)
        return 0;
    value = number * LengthUnitFactor(unit);
    return 1;
}

int LengthField::Parse(const std::string& text, bool inUnit)
{
    double number = 0;
    if (!ParseLengthNumber(text, number))
        return 0;
    return SetValue(number, inUnit);
}

std::string LengthField::Format(bool inUnit) const
{
    if (inUnit && unit == -1)
        return {};
    return FormatFixed(GetValue(inUnit), 6);
}

void DDX_LengthField(platform::DataExchange& dx, int id, LengthField& field)
{
    platform::Window* control = dx.dlg ? dx.dlg->GetDlgItem(id) : nullptr;
    if (!control)
        return;
    if (dx.saveAndValidate) {
        double number = 0;
        if (!ParseLengthNumber(control->GetWindowText().substr(0, 63), number)) {
            Warn(dx, 38, "Please enter a number.", 0);
            return;
        }
        field.SetValue(number, true);
        return;
    }
    double shown = field.GetValue(true);
    const bool mm = field.unit == 1;
    const double nudge = mm ? 0.004 : 0.00004;
    // Pushes the number away from zero before it is formatted: in millimetres, with two decimals,
    // 12.342 becomes 12.346 and shows as 12.35, while an exact 12.34 becomes 12.344 and still
    // shows as 12.34. A later save parses the shown text, so digits dropped here are lost from the
    // field.
    shown += shown < 0 ? -nudge : nudge;
    SetTextIfChanged(control, FormatFixed(shown, mm ? 2 : 4));
    if (field.labelId && field.labelStringId) {
        const std::string format = PlotterString(field.labelStringId);
        if (platform::Window* label = dx.dlg->GetDlgItem(field.labelId); label && !format.empty()) {
            char buffer[256];
            std::snprintf(buffer, sizeof buffer, format.c_str(), field.GetUnitName().c_str());
            label->SetWindowText(buffer);
        }
    }
}

void DDV_LengthField(platform::DataExchange& dx, const LengthField& field, double bound,
                     const std::string& op)
{
    // The check uses the stored centimetres, so bound must be in centimetres too; an op other than
    // the two below checks nothing.
    if (!dx.saveAndValidate)
        return;
    if (op == "<=" && field.value < bound)
        Warn(dx, 35, "Please enter not negative number", platform::MB_ICONWARNING);
    else if (op == "<" && !(field.value > bound))
        Warn(dx, 36, "Please enter positive number", platform::MB_ICONWARNING);
}

void SetTextIfChanged(platform::Window* window, const std::string& text)
{
    if (!window)
        return;
    if (text.size() <= 64 && window->GetWindowText() == text)
        return;
    window->SetWindowText(text);
}
