// The digitizing dialog "GTCO": the capture modes, the notch kinds and what the cursor's
// buttons do down the left; the tablet preview with the commands below it, which follow its
// bottom edge when the dialog is maximised.
#include "resources/patrona_res/patrona_res.h"

using platform::ControlKind;
using platform::DialogTemplate;

void AddPatronaDigitizerDialogs(platform::ResourceModule& m)
{
    DialogTemplate t;
    t.caption = "Digitize";
    t.rect = {0, 0, 660, 476};
    t.maximizable = true;
    const auto group = static_cast<uint32_t>(platform::kStyleGroup);
    const auto hidden = static_cast<uint32_t>(platform::kStyleHidden);
    // The twelve capture modes in the order of the menu area's rows, top row first.
    static const char* const Modes[12] = {"&Point",       "&Grade", "&Notch",    "&Directed notch",
                                          "&Button",      "&Line",  "&Circle",   "Grade c&urve point",
                                          "P&lain point", "Da&rt",  "&Internal", "Base lin&e"};
    for (int i = 0; i < 12; ++i)
        t.controls.push_back({22880 + i,
                              ControlKind::RadioButton,
                              Modes[i],
                              {10, 10 + 22 * i, 170, 28 + 22 * i},
                              i == 0 ? group : 0u});
    t.controls.push_back({22899, ControlKind::DropList, "", {10, 278, 170, 298}});
    // The 16-button cursor (text records): its puck typing of grade-rule names.
    t.controls.push_back({1158, ControlKind::Static, "E: name a grade rule", {10, 306, 170, 324}});
    t.controls.push_back({1162, ControlKind::Static, "E again: apply the rule", {10, 326, 170, 344}});
    t.controls.push_back({1163, ControlKind::Static, "A: the rule again", {10, 346, 170, 364}});
    t.controls.push_back({1165, ControlKind::Static, "0-9, A-F: typing", {10, 366, 170, 384}});
    t.controls.push_back({22902, ControlKind::Static, "", {10, 390, 170, 408}});
    t.controls.push_back({1547, ControlKind::Button, "P&iece...", {10, 412, 170, 436}});
    t.controls.push_back({platform::IDCANCEL, ControlKind::Button, "Cancel", {10, 442, 170, 466}});

    t.controls.push_back({22864, ControlKind::Static, "", {180, 10, 650, 340}});
    // What the cursor's buttons do: the 16-button cursor's keys (text records) or the
    // 4-button cursor's (binary records); the dialog shows one set.
    t.controls.push_back({22893,
                          ControlKind::Static,
                          "16-button cursor: 1 grade point, 2 close, 3 curve point, C step back",
                          {180, 346, 650, 364}});
    t.controls.push_back({22892,
                          ControlKind::Static,
                          "4-button cursor: 1 grade point, 2 close, 3 curve point, 4 step back",
                          {180, 346, 650, 364},
                          hidden});
    t.controls.push_back({22895,
                          ControlKind::Static,
                          "0 grade curve point, 4 grade, 5 notch, 9 plain point",
                          {180, 366, 650, 384}});
    t.controls.push_back({22894,
                          ControlKind::Static,
                          "Other modes: the buttons on the left or the menu strip on the tablet",
                          {180, 366, 650, 384},
                          hidden});
    t.controls.push_back({22896,
                          ControlKind::Static,
                          "6 line, 7 button, 8 circle, B base line, D dart, F internal contour",
                          {180, 386, 650, 404}});
    t.controls.push_back({22901, ControlKind::Static, "Internal contour", {180, 412, 330, 430}, hidden});
    t.controls.push_back({1446, ControlKind::CheckBox, "&All sizes", {340, 412, 460, 430}});
    t.controls.push_back({1215, ControlKind::Button, "Pa&nel area", {180, 440, 270, 466}});
    t.controls.push_back({22897, ControlKind::Button, "&Menu area", {278, 440, 368, 466}});
    t.controls.push_back({1216, ControlKind::Button, "S&tatus...", {376, 440, 466, 466}});
    t.controls.push_back({platform::IDOK, ControlKind::DefButton, "OK", {560, 440, 650, 466}});
    m.AddDialog("GTCO", std::move(t));
}
