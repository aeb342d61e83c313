#include "resources/utility_res/utility_res.h"

platform::ResModule LoadUtilityRes()
{
    if (auto m = platform::GetModuleHandle("utility_res.dll"))
        return m;
    auto m = std::make_unique<platform::ResourceModule>("utility_res.dll");
    AddUtilityUnitStrings(*m);
    AddUtilityFileDialogTemplates(*m);
    AddUtilityMiscStartStrings(*m);
    AddUtilityMiscDataStrings(*m);
    AddUtilityMiscDialogs(*m);
    AddUtilityMiscMailStrings(*m);
    AddUtilityMiscListStrings(*m);
    return platform::RegisterResourceModule(std::move(m));
}
