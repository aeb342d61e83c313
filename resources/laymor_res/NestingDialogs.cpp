// Templates of the engine nesting's dialogs: the Vorel dialog AUTO_TEXTILE, the squeeze's
// "Compact Arrangement" 321 and the stored results "Vorel Results" 376, with the texts the
// results grid heads its columns with.
#include "resources/laymor_res/laymor_res.h"

using platform::ControlKind;
using platform::DialogTemplate;

namespace {

DialogTemplate AutoTextile()
{
    DialogTemplate t;
    t.caption = "Vorel";
    t.rect = {0, 0, 260, 150};
    t.controls.push_back({0, ControlKind::Static, "Time limit (min.)", {14, 14, 150, 32}});
    t.controls.push_back({4596, ControlKind::Edit, "", {160, 12, 246, 34}});
    t.controls.push_back({0, ControlKind::Static, "Efficiency limit (%)", {14, 50, 150, 68}});
    t.controls.push_back({4597, ControlKind::Edit, "", {160, 48, 246, 70}});
    t.controls.push_back({platform::IDOK, ControlKind::DefButton, "OK", {60, 108, 146, 136}});
    t.controls.push_back({platform::IDCANCEL, ControlKind::Button, "Cancel", {160, 108, 246, 136}});
    return t;
}

DialogTemplate SqueezeDialog()
{
    DialogTemplate t;
    t.caption = "Compact Arrangement";
    t.rect = {0, 0, 470, 420};
    const struct {
        int label, edit;
        const char* text;
        int y;
    } fields[] = {{4597, 4596, "Time limit (min.)", 14},      {4599, 4598, "Loops Limit", 48},
                  {4600, 4519, "Maximum Overlap", 82},        {4601, 4518, "Minimum Distance", 116},
                  {4602, 4569, "Max no progress loops", 150}, {4516, 4517, "Step size (%s)", 184}};
    for (const auto& f : fields) {
        t.controls.push_back({f.label, ControlKind::Static, f.text, {14, f.y + 2, 170, f.y + 20}});
        t.controls.push_back({f.edit, ControlKind::Edit, "", {176, f.y, 250, f.y + 22}});
    }
    t.controls.push_back({4603,
                          ControlKind::Static,
                          "NOTE! Maximum Overlap must be greater then Minimum Distance",
                          {14, 244, 456, 262}});
    t.controls.push_back({4605, ControlKind::CheckBox, "Log", {14, 272, 90, 292}});
    t.controls.push_back({4595, ControlKind::CheckBox, "Strict", {96, 272, 172, 292}});
    t.controls.push_back({4607, ControlKind::CheckBox, "Mink log", {178, 272, 260, 292}});
    t.controls.push_back({4604, ControlKind::Static, "Converter", {270, 14, 456, 32}});
    t.controls.push_back({4606, ControlKind::ListBox, "", {270, 34, 456, 120}});
    const char* captions[] = {"Ignore double lines", "Cut loops", "Delete small inners", "Area",
                              "FixSegment"};
    for (int i = 0; i < 5; ++i) {
        const int y = 126 + i * 22;
        t.controls.push_back({4572 + i, ControlKind::Button, captions[i], {270, y, 456, y + 20}});
    }
    t.controls.push_back({4570, ControlKind::Button, "Restore", {14, 372, 100, 400}});
    t.controls.push_back({platform::IDOK, ControlKind::DefButton, "OK", {270, 372, 356, 400}});
    t.controls.push_back({platform::IDCANCEL, ControlKind::Button, "Cancel", {370, 372, 456, 400}});
    return t;
}

DialogTemplate NestResults()
{
    DialogTemplate t;
    t.caption = "Vorel Results";
    t.rect = {0, 0, 330, 220};
    t.controls.push_back({4586, ControlKind::Grid, "Results", {10, 10, 320, 210}});
    return t;
}

}  // namespace

void AddLaymorNestingDialogs(platform::ResourceModule& m)
{
    m.AddDialog("AUTO_TEXTILE", AutoTextile());
    m.AddDialog(321, SqueezeDialog());
    m.AddDialog(376, NestResults());
    m.AddStrings({
        {61231, "Length"},
        {61334, "Efficiency"},
    });
}
