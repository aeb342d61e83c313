#include "resources/laymor_res/laymor_res.h"

#include <memory>

platform::ResModule LoadLaymorRes()
{
    if (auto m = platform::GetModuleHandle("laymor_res.dll"))
        return m;
    auto m = std::make_unique<platform::ResourceModule>("laymor_res.dll");
    AddLaymorStrings(*m);
    AddLaymorMenus(*m);
    AddLaymorIcons(*m);
    AddLaymorSettingsDialogs(*m);
    AddLaymorPieceDialogs(*m);
    AddLaymorNestingDialogs(*m);
    AddLaymorBatchResources(*m);
    AddLaymorInternalsDialogs(*m);
    AddLaymorOrderDialogs(*m);
    AddLaymorReportDialogs(*m);
    AddLaymorQueueResources(*m);
    return platform::RegisterResourceModule(std::move(m));
}
