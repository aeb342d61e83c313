#pragma once
// The window of a dialog whose state and rules live in a plain class (fields as text, boxes
// as flags, OK as a check): the form lays the controls out, shows what the class holds,
// hands every edit and click to it and shows its answer again, and closes when the class
// accepts OK. One window serves every such dialog; each names its controls and the calls
// that reach its class.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/resources.h"

namespace platform {
class Dialog;
class Window;
}  // namespace platform

struct CFormControl {
    int id = -1;  // -1: a label that never changes
    platform::ControlKind kind = platform::ControlKind::Static;
    std::string text;  // a label's or a button's text; ignored for edits
    platform::Rect rect;
    uint32_t style = 0;  // platform::ControlStyle bits added to the template's (kStyleDisabled...)
};

struct CFormModel {
    // An edit's text as the class holds it.
    std::function<std::string(int id)> text;
    // The user changed an edit's text.
    std::function<void(int id, const std::string& text)> setText;
    // A check box or radio button shows checked.
    std::function<bool(int id)> checked;
    // The user clicked a check box, radio button or push button.
    std::function<void(int id)> click;
    // A control can be used (OK too); unset: always.
    std::function<bool(int id)> enabled;
    // A control is shown; unset: always.
    std::function<bool(int id)> shown;
    // A label's or a push button's text when it follows the class (unset, or an empty
    // answer: the template's).
    std::function<std::string(int id)> label;
    // A push button that, clicked, may close the window as OK: true closes it (after click).
    std::function<bool(int id)> closes;
    // A list box's or drop-down list's items and its selected one (-1: none); the user
    // selected an item. A combo box with an edit field takes its items when the window opens
    // and holds its text like an edit.
    std::function<std::vector<std::string>(int id)> items;
    std::function<int(int id)> selection;
    std::function<void(int id, int index)> select;
    // A grid's cells by row, row 0 the titles, and each cell's background (unset: white);
    // the user typed into a cell (row 1 the first below the titles). The grid shows the
    // class's cells again afterwards, so a cell the class keeps as it was is put back.
    std::function<std::vector<std::vector<std::string>>(int id)> cells;
    std::function<platform::Color(int id, int row, int col)> cellColour;
    std::function<void(int id, int row, int col, const std::string& text)> setCell;
    // The context menu of a push button or a grid (right-clicked), empty: none; the
    // command chosen goes to click.
    std::function<std::vector<platform::MenuItem>(int id)> menu;
    // Cancel pressed: true closes the window (unset: closes).
    std::function<bool()> cancel;
    // OK pressed: true closes the window. Unset: closes.
    std::function<bool()> ok;
    // The picture a frame control shows (null: none); frames are drawn again after every
    // edit and click.
    std::function<const platform::Bitmap*(int id)> picture;
};

// A dialog's outcome after its window closed: Cancel reaches the class too.
template <class Dlg>
bool Closed(Dlg& dlg, bool ok)
{
    if (!ok)
        dlg.OnCancel();
    return ok;
}

// Runs the form modally; true when it closed by OK (or by a button that closes). OK and
// Cancel buttons are added below the controls when the list has neither.
bool RunFormWindow(const std::string& caption, const std::vector<CFormControl>& controls,
                   const CFormModel& model, platform::Window* owner = nullptr);

// The same form beside the board (modeless): it stays open while the user works on, and
// OK and Cancel hide it when the class answers true. Refresh shows the class again after
// it changed from outside.
class CFormPanel {
public:
    CFormPanel(std::string caption, std::vector<CFormControl> controls, CFormModel model);
    ~CFormPanel();
    CFormPanel(const CFormPanel&) = delete;
    CFormPanel& operator=(const CFormPanel&) = delete;
    // Creates the window on first use, shows it and what the class holds.
    bool Show(platform::Window* owner = nullptr);
    void Hide();
    void Refresh();
    // Null until first shown.
    platform::Dialog* Window() const;

private:
    std::string m_caption;
    std::vector<CFormControl> m_controls;
    CFormModel m_model;
    std::unique_ptr<platform::Dialog> m_window;
};

// A label that never changes.
inline CFormControl FormLabel(const char* text, platform::Rect rect)
{
    return {-1, platform::ControlKind::Static, text, rect};
}
