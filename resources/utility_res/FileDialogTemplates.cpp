// The child template the suite's file dialog appends below the common file list:
// a preview frame on the left, the older-version box and the size list beside it.
#include "resources/utility_res/utility_res.h"

namespace {

using platform::ControlKind;
using platform::ControlTemplate;
using platform::DialogTemplate;
using platform::Rect;

constexpr int kFileDialogPreview = 487;
constexpr int kPreviewFrame = 1411;
constexpr int kOlderVersionBox = 3000;
constexpr int kSizeCombo = 1375;

}  // namespace

void AddUtilityFileDialogTemplates(platform::ResourceModule& m)
{
    DialogTemplate t;
    t.child = true;
    t.rect = Rect{0, 0, 480, 196};
    // The frame is square enough for a portrait or landscape picture and high
    // enough for ten name lines of the rule and material previews.
    t.controls.push_back(
        ControlTemplate{kPreviewFrame, ControlKind::Frame, "", Rect{8, 8, 288, 188}, platform::kStyleNone});
    t.controls.push_back(ControlTemplate{kOlderVersionBox, ControlKind::CheckBox, "Save in older version",
                                         Rect{300, 8, 472, 30}, platform::kStyleNone});
    // Hidden until a made-to-measure save asks for a size.
    t.controls.push_back(ControlTemplate{kSizeCombo, ControlKind::DropList, "", Rect{300, 40, 472, 64},
                                         platform::kStyleOwnerDraw | platform::kStyleHidden});
    m.AddDialog(kFileDialogPreview, std::move(t));
}
