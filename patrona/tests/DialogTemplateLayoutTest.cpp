// No control of any dialog template lies over another: a box over a label hides the
// label's words, and a click meant for one control lands on the other. Every resource
// module of the suite (each folder resources/*_res) is walked.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "platform/resources.h"
#include "resources/finder_res/finder_res.h"
#include "resources/fitora_res/fitora_res.h"
#include "resources/import_res/import_res.h"
#include "resources/laymor_res/laymor_res.h"
#include "resources/patrona_res/patrona_res.h"
#include "resources/plotter_res/plotter_res.h"
#include "resources/renderix_res/renderix_res.h"
#include "resources/tablix_res/tablix_res.h"
#include "resources/utility_res/utility_res.h"

// The made-to-measure program's, the measure server's and the drape control's resource headers name ids as other
// modules' do: only their loaders are needed here.
platform::ResModule LoadTailoraRes();
platform::ResModule LoadGaugenRes();
platform::ResModule LoadDrapixRes();
platform::ResModule LoadCapturoRes();

namespace {

using platform::ControlKind;
using platform::ControlTemplate;
using platform::DialogTemplate;
using platform::Rect;

// What a control covers on screen: a combo box's template height holds its dropped list,
// which opens over the controls below only while the user picks from it.
Rect Footprint(const ControlTemplate& c)
{
    Rect r = c.rect;
    if (c.kind == ControlKind::ComboBox || c.kind == ControlKind::DropList)
        r.bottom = std::min(r.bottom, r.top + 24);
    return r;
}

bool Intersect(const Rect& a, const Rect& b)
{
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

bool Inside(const Rect& inner, const Rect& outer)
{
    return inner.left >= outer.left && inner.right <= outer.right && inner.top >= outer.top &&
           inner.bottom <= outer.bottom;
}

std::string Describe(const ControlTemplate& c)
{
    std::ostringstream s;
    s << c.id << " \"" << c.text << "\" [" << c.rect.left << "," << c.rect.top << "," << c.rect.right << ","
      << c.rect.bottom << "]";
    return s.str();
}

// Two controls that take turns: one starts hidden, and the dialog shows whichever its state
// asks for. A control in another's place takes its rectangle; the controls of a tab
// window's pages may lie anywhere over another page's, but a label shown over a hidden
// label still hides its words once that label is shown.
bool Alternates(const ControlTemplate& a, const ControlTemplate& b)
{
    const bool aHidden = (a.style & platform::kStyleHidden) != 0,
               bHidden = (b.style & platform::kStyleHidden) != 0;
    if (!aHidden && !bHidden)
        return false;
    if (a.rect == b.rect)
        return true;
    return aHidden != bHidden && a.kind != ControlKind::Static && b.kind != ControlKind::Static;
}

// The pairs of controls that lie over each other. A group box frames the controls inside
// it; a control that only partly enters a group box lies over its frame.
std::vector<std::string> Overlaps(const DialogTemplate& t)
{
    std::vector<std::string> found;
    const auto& cs = t.controls;
    for (size_t i = 0; i < cs.size(); ++i) {
        for (size_t j = i + 1; j < cs.size(); ++j) {
            const Rect a = Footprint(cs[i]), b = Footprint(cs[j]);
            if (a.IsEmpty() || b.IsEmpty() || !Intersect(a, b) || Alternates(cs[i], cs[j]))
                continue;
            // A plain frame (a tab window's page area) frames what it holds as a group box does.
            const auto frames = [](const ControlTemplate& c) {
                return c.kind == ControlKind::GroupBox ||
                       (c.kind == ControlKind::Frame && (c.style & platform::kStyleOwnerDraw) == 0);
            };
            const bool groupA = frames(cs[i]), groupB = frames(cs[j]);
            if ((groupA || groupB) && (Inside(a, b) || Inside(b, a)))
                continue;
            found.push_back(Describe(cs[i]) + " and " + Describe(cs[j]));
        }
    }
    return found;
}

std::vector<platform::ResModule> AllModules()
{
    return {LoadUtilityRes(), LoadPatronaRes(), LoadFinderRes(),   LoadTablixRes(), LoadPlotterRes(),
            LoadImportRes(),  LoadLaymorRes(),  LoadRenderixRes(), LoadFitoraRes(), LoadTailoraRes(),
            LoadGaugenRes(),  LoadDrapixRes(),  LoadCapturoRes()};
}

TEST(DialogTemplateLayout, EveryResourceFolderIsWalked)
{
    AllModules();
    const char* source = std::getenv("VELMORA_SOURCE_DIR");
    if (!source)
        GTEST_SKIP() << "VELMORA_SOURCE_DIR is not set";
    int folders = 0;
    for (const auto& entry :
         std::filesystem::directory_iterator(std::filesystem::path(source) / "resources")) {
        const std::string name = entry.path().filename().string();
        if (!entry.is_directory() || name.size() < 5 || name.substr(name.size() - 4) != "_res")
            continue;
        ++folders;
        EXPECT_NE(platform::GetModuleHandle(name), nullptr) << name << " is not among the walked modules";
    }
    EXPECT_EQ(folders, int(AllModules().size()));
}

TEST(DialogTemplateLayout, NoControlLiesOverAnother)
{
    int dialogs = 0;
    for (platform::ResModule m : AllModules()) {
        ASSERT_NE(m, nullptr);
        for (const auto& [key, t] : m->Dialogs()) {
            ++dialogs;
            for (const std::string& overlap : Overlaps(t))
                ADD_FAILURE() << m->Name() << " dialog " << key << " (" << t.caption << "): " << overlap;
        }
    }
    EXPECT_GT(dialogs, 20);
}

TEST(DialogTemplateLayout, TheCheckSeesOverlapsAndAllowsFramedControls)
{
    DialogTemplate t;
    t.controls = {{1, ControlKind::GroupBox, "Box", {10, 10, 200, 100}},
                  {2, ControlKind::CheckBox, "Inside", {20, 30, 190, 50}},
                  {3, ControlKind::DropList, "", {20, 60, 190, 260}},
                  {4, ControlKind::Static, "Below the list", {20, 110, 190, 130}},
                  {7, ControlKind::Static, "In its place", {20, 110, 190, 130}, platform::kStyleHidden},
                  // A tab window: its page area frames two pages, the second hidden.
                  {8, ControlKind::Frame, "", {300, 10, 500, 200}},
                  {9, ControlKind::Grid, "", {310, 20, 490, 190}},
                  {10, ControlKind::Grid, "", {310, 20, 400, 150}, platform::kStyleHidden}};
    EXPECT_TRUE(Overlaps(t).empty());
    t.controls.push_back({5, ControlKind::CheckBox, "Half in", {150, 70, 300, 90}});
    t.controls.push_back({6, ControlKind::Static, "Over the label", {100, 115, 250, 135}});
    const auto found = Overlaps(t);
    // 5 crosses the box's frame and the closed list; 6 lies over the label 4 and over the
    // label that takes 4's place.
    ASSERT_EQ(found.size(), 4u);
    EXPECT_EQ(found[0].substr(0, 2), "1 ");
    EXPECT_EQ(found[1].substr(0, 2), "3 ");
    EXPECT_EQ(found[2].substr(0, 2), "4 ");
    EXPECT_EQ(found[3].substr(0, 2), "7 ");
}

}  // namespace
