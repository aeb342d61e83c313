#include "patrona/dialogs/CalculatorBar.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "patrona/grading/LengthUnits.h"
#include "patrona/piece/DesignContext.h"
#include "patrona/piece/Element.h"
#include "platform/clipboard.h"
#include "platform/text.h"

namespace {

// The typed digits as a number, the same in every locale; a lone point is 0.
double EntryValue(const std::string& entry)
{
    double value = 0;
    return platform::ReadDecimal(entry, value) ? value : 0.0;
}

constexpr int KeyCount = 18;
constexpr int KeyWidth = 40, KeyHeight = 26, Gap = 4;
constexpr int CalcWidth = 4 * KeyWidth + 3 * Gap;
constexpr int CalcHeight = 24 + Gap + 5 * KeyHeight + 4 * Gap;

// The calculator's controls with their rectangles relative to its top-left corner.
platform::DialogTemplate CalculatorTemplate()
{
    platform::DialogTemplate t;
    t.caption = "Calculator";
    t.rect = {0, 0, CalcWidth + 2 * Gap, CalcHeight + 2 * Gap};
    t.controls.push_back({calcbar::Display, platform::ControlKind::Static, "0", {0, 0, CalcWidth, 24}});
    for (int k = 0; k < KeyCount; ++k) {
        const int row = k / 4, col = k % 4;
        const int x = col * (KeyWidth + Gap), y = 24 + Gap + row * (KeyHeight + Gap);
        const char c = calcbar::Keys[k];
        const std::string label = c == '<' ? "<-" : std::string(1, c);
        t.controls.push_back({calcbar::KeyBase + k,
                              platform::ControlKind::Button,
                              label,
                              {x, y, x + KeyWidth, y + KeyHeight}});
    }
    return t;
}

std::string Trimmed(double v)
{
    char text[40];
    std::snprintf(text, sizeof text, "%.10g", v);
    return text;
}

}  // namespace

void CBarCalculator::SetValue(double value)
{
    m_value = value;
    m_entry.clear();
    m_operation = 0;
    m_accumulator = 0;
    m_error = false;
}

void CBarCalculator::Apply()
{
    double r = m_value;
    switch (m_operation) {
    case '+': r = m_accumulator + m_value; break;
    case '-': r = m_accumulator - m_value; break;
    case '*': r = m_accumulator * m_value; break;
    case '/': r = m_accumulator / m_value; break;
    default: break;
    }
    if (!std::isfinite(r)) {
        m_error = true;
        r = 0;
    }
    m_value = r;
}

void CBarCalculator::Key(char key)
{
    if (key == 'C' || key == 'c') {
        SetValue(0);
        return;
    }
    if (m_error)
        return;  // only a clear leaves an error
    if ((key >= '0' && key <= '9') || key == '.') {
        if (key == '.' && m_entry.find('.') != std::string::npos)
            return;
        if (m_entry.size() >= 15)
            return;
        m_entry += key;
        m_value = EntryValue(m_entry);
    } else if (key == '<' || key == '\b') {
        if (m_entry.empty())
            return;
        m_entry.pop_back();
        m_value = EntryValue(m_entry);
    } else if (std::strchr("+-*/", key)) {
        // A second operator before a number replaces the first.
        if (m_operation && m_entry.empty()) {
            m_operation = key;
            return;
        }
        Apply();
        m_accumulator = m_value;
        m_operation = key;
        m_entry.clear();
    } else if (key == '=' || key == '\r') {
        Apply();
        m_operation = 0;
        m_entry.clear();
    }
}

std::string CBarCalculator::Display() const
{
    if (m_error)
        return "E";
    return m_entry.empty() ? Trimmed(m_value) : m_entry;
}

void CBarCalculator::CopyValue() const
{
    if (!platform::IsClipboardAvailable())
        return;
    std::string text = FormatLength(m_value);
    if (text.size() > 255)
        text.resize(255);
    platform::SetClipboardText(text);
}

int CCalculatorDlg::Create()
{
    const int made = CreateBar(CalculatorTemplate(), m_parent, calcbar::BarId, Side::Bottom) ? 1 : 0;
    m_size = {0, 0, CalcWidth, CalcHeight};
    if (m_created != made) {
        m_created = made;
        // Laid out once at its own size: it starts at the bar's corner.
        OnSize(m_size.Width(), m_size.Height());
    }
    return made;
}

void CCalculatorDlg::Refresh() { SetDlgItemText(calcbar::Display, m_calculator.Display()); }

void CCalculatorDlg::ShowValue(double cm)
{
    if (!IsWindow() || !IsWindowVisible())
        return;
    m_calculator.SetValue(cm);
    Refresh();
}

void CCalculatorDlg::ShowLength(Celement& piece, const CContourPoint* a, const CContourPoint* b)
{
    if (!IsWindow() || !IsWindowVisible() || a == b)
        return;
    ShowValue(piece.LengthBetweenPoints(Design().BaseSizeIndex, a, b, 1));
}

bool CCalculatorDlg::OnCommand(int id, int code)
{
    if (id >= calcbar::KeyBase && id < calcbar::KeyBase + KeyCount) {
        m_calculator.Key(calcbar::Keys[id - calcbar::KeyBase]);
        Refresh();
        return true;
    }
    return DockingBar::OnCommand(id, code);
}

void CCalculatorDlg::OnKey(const platform::KeyEvent& e)
{
    if (!e.down)
        return;
    constexpr int VkInsert = 0x2D, VkBack = 0x08, VkReturn = 0x0D, VkEscape = 0x1B;
    if (e.flags & platform::MK_CONTROL) {
        // A copy puts the value on the clipboard; a paste is not taken.
        if (e.vk == 'C' || e.vk == VkInsert)
            m_calculator.CopyValue();
        return;
    }
    if (e.vk == VkBack)
        m_calculator.Key('\b');
    else if (e.vk == VkReturn)
        m_calculator.Key('=');
    else if (e.vk == VkEscape)
        m_calculator.Key('C');
    else if (e.text.size() == 1)
        m_calculator.Key(e.text[0]);
    else
        return;
    Refresh();
}

void CCalculatorDlg::OnSize(int cx, int cy)
{
    if (!m_created)
        return;
    const int w = m_size.Width(), h = m_size.Height();
    const int x = std::max(0, cx / 2 - w / 2), y = std::max(0, cy / 2 - h / 2);
    const int dx = x - m_size.left, dy = y - m_size.top;
    if (dx == 0 && dy == 0)
        return;
    for (const auto& child : Children()) {
        platform::Rect r = child->GetWindowRect();
        child->MoveWindow({r.left + dx, r.top + dy, r.right + dx, r.bottom + dy});
    }
    m_size = {x, y, x + w, y + h};
}
