#pragma once
// The controls of a dialog template as the resource modules write them: a label, a field,
// buttons and boxes of the usual heights, and OK and Cancel side by side.
#include <cstdint>

#include "platform/resources.h"

namespace templ {

using platform::ControlKind;
using platform::ControlTemplate;
using platform::DialogTemplate;

inline ControlTemplate Label(int id, const char* text, int x, int y, int w)
{
    return {id, ControlKind::Static, text, {x, y + 3, x + w, y + 20}};
}
inline ControlTemplate Field(int id, ControlKind kind, int x, int y, int w, int h = 22, uint32_t style = 0)
{
    return {id, kind, "", {x, y, x + w, y + h}, style};
}
inline ControlTemplate Button(int id, const char* text, int x, int y, int w)
{
    return {id, ControlKind::Button, text, {x, y, x + w, y + 24}};
}
inline ControlTemplate Check(int id, const char* text, int x, int y, int w)
{
    return {id, ControlKind::CheckBox, text, {x, y, x + w, y + 20}};
}
// The first button of a radio group starts it.
inline ControlTemplate Radio(int id, const char* text, int x, int y, int w, bool first = false)
{
    return {id, ControlKind::RadioButton, text, {x, y, x + w, y + 20}, first ? platform::kStyleGroup : 0u};
}
inline ControlTemplate Group(int id, const char* text, int x, int y, int w, int h)
{
    return {id, ControlKind::GroupBox, text, {x, y, x + w, y + h}};
}
inline void OkCancel(DialogTemplate& t, int x, int y)
{
    t.controls.push_back({platform::IDOK, ControlKind::DefButton, "OK", {x, y, x + 80, y + 24}});
    t.controls.push_back({platform::IDCANCEL, ControlKind::Button, "Cancel", {x + 90, y, x + 170, y + 24}});
}

}  // namespace templ
