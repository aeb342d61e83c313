#include "patrona/dialogs/SpinControls.h"

#include "patrona/grading/LengthUnits.h"
#include "platform/beep.h"
#include "platform/focus.h"
#include "platform/grid.h"
#include "platform/ui.h"

namespace {

constexpr int FractionalInches = 1, Centimetres = 2, Millimetres = 3;
constexpr double CmPerInch = 2.54;

// The focus back into an edit that belongs to a dialog.
void RefocusOwner(platform::Window& owner)
{
    if (platform::Window* parent = owner.GetParent())
        platform::FocusControl(*parent, owner.GetDlgCtrlID());
}

}  // namespace

// --- the value ---

void CSpinValue::Reset()
{
    Maximum = Minimum = Value = 0.0;
    const double cm = GetSpinStep();
    switch (GetSpinUnitMode()) {
    case Centimetres: StepInUnits = cm; break;
    case Millimetres: StepInUnits = cm * 10.0; break;
    default: StepInUnits = cm / CmPerInch; break;
    }
    Dirty = 0;
    ShowUnit = 1;
}

int CSpinValue::InRange(double value) const
{
    if (Maximum == 0.0 && Minimum == 0.0)
        return 1;
    return Minimum <= value && value <= Maximum ? 1 : 0;
}

int CSpinValue::Parse(platform::Window& window)
{
    double cm = 0.0;
    if (!ParseSpinLength(window.GetWindowText(), cm) || !InRange(cm))
        return 0;
    Value = cm;
    return 1;
}

void CSpinValue::Show(platform::Window& window) const
{
    std::string text = FormatSpinLength(Value);
    if (ShowUnit) {
        switch (GetSpinUnitMode()) {
        case Centimetres: text += " cm"; break;
        case Millimetres: text += " mm"; break;
        default: text += " \""; break;
        }
    }
    window.SetWindowText(text);
}

void CSpinValue::Step(int direction)
{
    if (!Owner)
        return;
    if (Dirty) {
        if (!Parse(*Owner))
            return;
        Dirty = 0;
    }
    double value = Value;
    if (direction == 0)
        value += GetSpinStep();
    else if (direction == 1)
        value -= GetSpinStep();
    if (InRange(value)) {
        Value = value;
        Show(*Owner);
    }
}

int CSpinValue::Validate()
{
    if (!Dirty || !Owner)
        return 0;
    if (Parse(*Owner)) {
        Dirty = 0;
        return 1;
    }
    RefocusOwner(*Owner);
    return 0;
}

int SpinCharAllowed(int character)
{
    const bool digit = character >= '0' && character <= '9';
    const bool common = digit || character == '\t' || character == '-';
    const bool allowed = GetSpinUnitMode() == FractionalInches
                             ? common || character == ' ' || character == '/'
                             : common || character == '.';
    if (!allowed)
        platform::Beep();
    return allowed ? 1 : 0;
}

// --- the grid cell's edit ---

CSpinGridControl::CSpinGridControl(platform::CellGrid& grid, int id)
    : m_grid(grid), m_id(id), m_edit(std::make_unique<platform::Window>())
{
    m_value.Owner = m_edit.get();
    m_value.Reset();
    m_value.ShowUnit = 0;
}

CSpinGridControl::~CSpinGridControl() = default;

bool CSpinGridControl::Initialise()
{
    int row = -1, col = -1;
    if (!m_grid.GetCurrentCell(row, col) || row < 1 || col < 1)
        return false;
    m_row = row;
    m_col = col;
    // What is typed into the cell counts, else its value.
    m_edit->SetWindowText(m_grid.IsEditing() ? m_grid.GetEditText() : m_grid.GetValueRowCol(row, col));
    return true;
}

void CSpinGridControl::OnChar(int character)
{
    m_value.Dirty = 1;
    if (!SpinCharAllowed(character))
        return;
    std::string text;
    if (m_active) {
        text = m_edit->GetWindowText();
    } else {
        // Typing into a cell not yet edited starts a new text.
        if (!Initialise())
            return;
        m_active = true;
    }
    text += char(character);
    m_edit->SetWindowText(text);
    m_grid.SetEditText(text);
}

bool CSpinGridControl::OnKillFocus()
{
    if (!m_value.Dirty || m_value.Validate())
        return true;
    // The text does not read: the keyboard stays in the cell.
    if (platform::Window* control = m_grid.Control())
        if (control->GetParent())
            platform::FocusControl(*control->GetParent(), control->GetDlgCtrlID());
    return false;
}

void CSpinGridControl::OnGridSpin(int code)
{
    // The spin buttons act on the current cell, whichever was edited before.
    if (!Initialise())
        return;
    m_active = true;
    if (m_grid.IsCellEditable(m_row, m_col)) {
        // A text that is no length is left as it is.
        if (!m_value.Parse(*m_edit))
            return;
        m_value.Dirty = 0;
        m_value.Step(code == SpinUp ? 0 : 1);
        // The stepped text is the cell's edit in progress (the cell is modified).
        m_grid.SetEditText(m_edit->GetWindowText());
    }
}

// --- a length edit ---

void CLengthEdit::SetLength(double cm)
{
    if (m_edit)
        m_edit->SetWindowText(FormatLength(cm));
}

double CLengthEdit::GetLength() const
{
    double cm = 0.0;
    if (!m_edit || !ParseLength(m_edit->GetWindowText().substr(0, 255), &cm))
        return 0.0;
    return cm;
}

int CLengthEdit::IsValid() const
{
    double cm = 0.0;
    return m_edit && ParseLength(m_edit->GetWindowText().substr(0, 255), &cm) ? 1 : 0;
}
