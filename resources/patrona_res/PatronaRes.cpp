/*
 * Builds the resource module under its name, through a callback that has each part add its
 * strings, menus, pictures or dialogs.
 */
#include "resources/patrona_res/patrona_res.h"

#include <memory>

platform::ResModule LoadPatronaRes()
{
    return platform::LoadResourceModule("patrona_res.dll", [](platform::ResourceModule& m) {
        AddPatronaShellStrings(m);
        AddPatronaReportStrings(m);
        AddPatronaToolStrings(m);
        AddPatronaCommandStrings(m);
        AddPatronaMeasureToolStrings(m);
        AddPatronaRuleLibraryStrings(m);
        AddPatronaDialogStrings(m);
        AddPatronaShellMenus(m);
        AddPatronaShellPictures(m);
        // This step reads the tool-bar titles with FindString, so they have to be registered by
        // now.
        AddPatronaAppDialogs(m);
        AddPatronaMeasureDialogs(m);
        AddPatronaSettingsDialogs(m);
        AddPatronaMovieResources(m);
        AddPatronaDigitizerStrings(m);
        AddPatronaDigitizerMenus(m);
        AddPatronaDigitizerDialogs(m);
        AddPatronaIcons(m);
    });
}
