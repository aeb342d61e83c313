// How LumDialogs joins a program: its own resource module "LumDialogs.dll" (the
// bitmap buttons, the dialog icon and its string table) registered and added to
// the chain of resource modules.
#pragma once
#include "platform/resources.h"

// Registers LumDialogs' resource module (once), adds it to the resource chain and
// returns it. Each program calls it at start; the dialog base also calls it when a
// program did not, so the library's resources are always found.
platform::ResModule InitLUMDlgsDLL();

// Resource ids of LumDialogs' own module.
enum : int {
    IDI_LUMDIALOG = 376,  // dialog icon, 32 x 32
    IDS_LUM_PICTURE_FILTER = 28826,
    IDS_LUM_PREVIEW_SIZES = 58413,
    IDS_LUM_PREVIEW_RULES = 58414,
    IDS_LUM_PREVIEW_MATERIALS = 58415,
    IDS_LUM_ALL_FILES = 60451,
    IDS_LUM_CANNOT_WRITE = 60452,
};

// The pictures of the bitmap buttons, 63 x 39 pixels each, and the icon. Built on
// the first registration; exposed for the module and for tests.
namespace lumres {
enum class ButtonFace { Up, Down, Focus };
platform::Bitmap DrawOkButton(ButtonFace face);
platform::Bitmap DrawCancelButton(ButtonFace face);
platform::Bitmap DrawDialogIcon();
constexpr int kButtonWidth = 63, kButtonHeight = 39, kIconSize = 32;
}  // namespace lumres
