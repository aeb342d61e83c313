#include "resources/import_res/import_res.h"

#include <memory>

namespace {

void AddStrings(platform::ResourceModule& m)
{
    m.AddStrings({
        {5, "Import"},
        {11, "The base size differs:"},
        {12, "Two pieces have the same name in one size:"},
        {13, "These pieces are missing in a size:"},
        {14, "Stop the import?"},
        {16, "Read: %d primitives in %d:%02d:%02d"},
        {17, "Joined: %d contours in %d:%02d:%02d"},
        {21, "The layer %s is none of the AAMA layers; its entities stay unsorted."},
        {25, "The grade rule table file <%s> is missing; the pieces come in ungraded."},
        {26, "The grade rule table file <%s> names more than 600 sizes and is not used; the pieces come in "
             "ungraded."},
        {27, "Grade Rules Table name <%s> is invalid"},
        {28, "%d closed outlines are smaller than the smallest piece area (MinElemArea) and were "
             "left out."},
        {30, "%d closed outlines have more points than a piece can hold (2500) and were left out."},
        {29, "None of the drawing's layers is an ASTM layer (see the ASTM layer names of the import "
             "settings); only the piece outlines came in, without their notches, lines and labels."},
        {18, "Recognised: %d items, %d inner contours, %d pieces in %d:%02d:%02d"},
    });
}

}  // namespace

platform::ResModule LoadImportRes()
{
    return platform::LoadResourceModule("import_res.dll", [](platform::ResourceModule& m) {
        AddStrings(m);
        AddImportSettingsDialogs(m);
        AddImportDialogTemplate(m);
    });
}
