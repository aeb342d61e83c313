#pragma once
// The calculator bar: a docking bar holding a pocket calculator. Picking a second point
// on the current piece puts the contour length between the two points into it, and a
// copy (Ctrl+C, Ctrl+Insert) puts its value on the clipboard as a length text.
//
// The calculator holds centimetres: the length goes in as the contour gives it, and the
// copy writes it in the current unit as FormatLength does.

#include <string>

#include "patrona/dialogs/ToolWindows.h"
#include "platform/dockbar.h"

class CContourPoint;
class Celement;

namespace calcbar {
constexpr int BarId = 59408;
constexpr int Display = 200;
// The keys' buttons: KeyBase + the position of the key in Keys.
constexpr int KeyBase = 20700;
constexpr const char* Keys = "789/456*123-0.=+C<";
}  // namespace calcbar

// The calculator itself: digits typed, the four operations, equals, clear, back.
class CBarCalculator {
public:
    double Value() const { return m_value; }
    // A value from outside: replaces what is shown and ends any entry or operation.
    void SetValue(double value);
    // A key: '0'..'9', '.', '+', '-', '*', '/', '=' (or Enter '\r'), 'C' clears, '<' or
    // '\b' takes the last typed character back. Other keys do nothing.
    void Key(char key);
    // The text shown.
    std::string Display() const;
    bool HasError() const { return m_error; }
    // The value as a length text in the current unit on the clipboard's text format.
    void CopyValue() const;

private:
    void Apply();
    std::string m_entry;
    double m_value = 0;
    double m_accumulator = 0;
    char m_operation = 0;
    bool m_error = false;
};

class CCalculatorDlg : public platform::DockingBar {
public:
    explicit CCalculatorDlg(platform::Window* parent = nullptr) : m_parent(parent) { m_takesKeys = true; }
    // Creates the bar under the parent window (docked at its bottom until the main
    // window docks it elsewhere).
    int Create();
    // The contour length of the piece from a to b at the base size, darts left out, into
    // the calculator; nothing while the bar is hidden or for a single point.
    void ShowLength(Celement& piece, const CContourPoint* a, const CContourPoint* b);
    // A length (cm) into the calculator while the bar shows.
    void ShowValue(double cm);
    CBarCalculator& Calculator() { return m_calculator; }

    bool OnCommand(int id, int code) override;
    void OnKey(const platform::KeyEvent& e) override;
    // The calculator keeps its size and stays in the middle of the bar.
    void OnSize(int cx, int cy) override;

private:
    void Refresh();
    CBarCalculator m_calculator;
    platform::Window* m_parent;
    int m_created = 0;
    platform::Rect m_size;  // the calculator's rectangle in the bar
};
