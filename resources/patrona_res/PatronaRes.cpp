#include "resources/patrona_res/patrona_res.h"

#include <memory>

platform::ResModule LoadPatronaRes()
{
    if (auto m = platform::GetModuleHandle("patrona_res.dll"))
        return m;
    auto m = std::make_unique<platform::ResourceModule>("patrona_res.dll");
    AddPatronaShellStrings(*m);
    AddPatronaReportStrings(*m);
    AddPatronaToolStrings(*m);
    AddPatronaCommandStrings(*m);
    AddPatronaMeasureToolStrings(*m);
    AddPatronaRuleLibraryStrings(*m);
    AddPatronaDialogStrings(*m);
    AddPatronaShellMenus(*m);
    AddPatronaShellPictures(*m);
    AddPatronaAppDialogs(*m);
    AddPatronaMeasureDialogs(*m);
    AddPatronaSettingsDialogs(*m);
    AddPatronaMovieResources(*m);
    AddPatronaDigitizerStrings(*m);
    AddPatronaDigitizerMenus(*m);
    AddPatronaDigitizerDialogs(*m);
    AddPatronaIcons(*m);
    return platform::RegisterResourceModule(std::move(m));
}
