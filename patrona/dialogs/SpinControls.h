#pragma once
// Edit controls that take lengths in the user's unit and keep them in centimetres: the
// value part of a spin control (typed text, stepping by the program's spin step, an
// optional range), a grid cell's edit that steps with the cell's spin buttons and takes
// inch fractions while they are the unit, and a plain edit of one length.

#include <memory>
#include <string>

namespace platform {
class CellGrid;
class Window;
}  // namespace platform

class CSpinValue {
public:
    // Range off, value 0, the step of the program in display units, the unit shown.
    void Reset();
    // The window's text as a spin length: 1 and Value set when it reads and is in range.
    int Parse(platform::Window& window);
    // Value as spin text (with its unit while ShowUnit) into the window.
    void Show(platform::Window& window) const;
    // Direction 0 up, 1 down by the program's spin step; typed text is read first.
    void Step(int direction);
    // Typed text read back; when it does not read the owner gets the focus again. 0 when
    // nothing was typed.
    int Validate();
    int InRange(double value) const;

    int Dirty = 0;
    // The spin step in display units at the last Reset (stepping uses the program's step).
    double StepInUnits = 0.0;
    double Maximum = 0.0, Minimum = 0.0;  // both 0: no range
    double Value = 0.0;                   // cm
    platform::Window* Owner = nullptr;
    int ShowUnit = 1;
};

// A character typed into a spin edit: digits, tab, '-' and, for inch fractions, blank and
// '/', else '.'; any other (backspace too) beeps and is refused.
int SpinCharAllowed(int character);

// The edit of a grid cell whose value steps with the cell's spin buttons. The control is
// the cell's edit window: it takes the current cell's text when activated and hands every
// change to the grid as the edit in progress.
class CSpinGridControl {
public:
    enum : int { SpinUp = 0, SpinDown = 1 };
    CSpinGridControl(platform::CellGrid& grid, int id);
    ~CSpinGridControl();
    CSpinGridControl(const CSpinGridControl&) = delete;
    CSpinGridControl& operator=(const CSpinGridControl&) = delete;

    // A character typed into the cell.
    void OnChar(int character);
    // The keyboard left the cell: typed text that does not read keeps it there (false).
    bool OnKillFocus();
    // The cell's spin buttons: SpinUp steps up, any other code down.
    void OnGridSpin(int code);

    int GetID() const { return m_id; }
    platform::Window& Edit() const { return *m_edit; }
    CSpinValue& SpinValue() { return m_value; }
    bool IsActive() const { return m_active; }
    // The cell edited: the grid's current cell when activated.
    int Row() const { return m_row; }
    int Col() const { return m_col; }

private:
    bool Initialise();
    platform::CellGrid& m_grid;
    int m_id;
    std::unique_ptr<platform::Window> m_edit;
    CSpinValue m_value;
    bool m_active = false;
    int m_row = -1, m_col = -1;
};

// A plain edit that shows and reads one length in the current unit.
class CLengthEdit {
public:
    explicit CLengthEdit(platform::Window* edit = nullptr) : m_edit(edit) {}
    void Attach(platform::Window* edit) { m_edit = edit; }
    platform::Window* Window() const { return m_edit; }

    void SetLength(double cm);
    // 0 when the text is no length.
    double GetLength() const;
    int IsValid() const;

private:
    platform::Window* m_edit;
};
