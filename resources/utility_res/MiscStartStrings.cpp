// Misc's start-up resources: the about text, the maker's web addresses and the
// dialog that asks the user to locate a file.
#include "resources/utility_res/utility_res.h"

namespace {

using platform::ControlKind;
using platform::ControlTemplate;
using platform::DialogTemplate;
using platform::Rect;

constexpr int kAboutText = 60375;
constexpr int kWebHome = 61404;
constexpr int kWebSupport = 61405;
constexpr int kLocateDialog = 101;
constexpr int kLocatePath = 1456;
constexpr int kLocateBrowse = 1457;
constexpr int kLocatePrompt = 1458;

}  // namespace

void AddUtilityMiscStartStrings(platform::ResourceModule& m)
{
    m.AddStrings({
        {kAboutText, "Velmora garment design suite.\n"
                     "Pattern making, grading and marker making."},
        {kWebHome, "https://velmora.example/"},
        {kWebSupport, "https://velmora.example/support/"},
    });

    DialogTemplate t;
    t.caption = "Locate File";
    t.rect = Rect{0, 0, 420, 120};
    t.controls.push_back(ControlTemplate{kLocatePrompt, ControlKind::Static, "Where is the file?",
                                         Rect{10, 10, 410, 28}, platform::kStyleNone});
    t.controls.push_back(
        ControlTemplate{kLocatePath, ControlKind::Edit, "", Rect{10, 34, 370, 58}, platform::kStyleNone});
    t.controls.push_back(ControlTemplate{kLocateBrowse, ControlKind::Button, "...", Rect{376, 34, 410, 58},
                                         platform::kStyleNone});
    t.controls.push_back(ControlTemplate{platform::IDOK, ControlKind::DefButton, "OK",
                                         Rect{230, 78, 310, 106}, platform::kStyleNone});
    t.controls.push_back(ControlTemplate{platform::IDCANCEL, ControlKind::Button, "Cancel",
                                         Rect{320, 78, 410, 106}, platform::kStyleNone});
    m.AddDialog(kLocateDialog, std::move(t));
}
