#pragma once
// The window of a dialog whose state and rules live in a plain class (fields as text, boxes
// as flags, OK as a check): the form lays the controls out, shows what the class holds,
// hands every edit and click to it and shows its answer again, and closes when the class
// accepts OK. One window serves every such dialog; each names its controls and the calls
// that reach its class.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/resources.h"

namespace platform {
class Window;
}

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
    // A control can be used; unset: always.
    std::function<bool(int id)> enabled;
    // A label's text when it follows the class (unset, or an empty answer: the template's).
    std::function<std::string(int id)> label;
    // OK pressed: true closes the window. Unset: closes.
    std::function<bool()> ok;
    // The picture a frame control shows (null: none); frames are drawn again after every
    // edit and click.
    std::function<const platform::Bitmap*(int id)> picture;
    // A combo box's list, given when the window opens; its text is held like an edit's.
    std::function<std::vector<std::string>(int id)> items;
};

// Runs the form modally; true when it closed by OK. OK and Cancel buttons are added below
// the controls when the list has none.
bool RunFormWindow(const std::string& caption, const std::vector<CFormControl>& controls, const CFormModel& model,
                   platform::Window* owner = nullptr);
