#include "resources/utility_res/utility_res.h"

platform::ResModule LoadUtilityRes()
{
    return platform::LoadResourceModule("utility_res.dll", [](platform::ResourceModule& m) {
        AddUtilityUnitStrings(m);
        AddUtilityFileDialogTemplates(m);
        AddUtilityMiscStartStrings(m);
        AddUtilityMiscDataStrings(m);
        AddUtilityMiscDialogs(m);
        AddUtilityMiscMailStrings(m);
        AddUtilityMiscListStrings(m);
    });
}
