#include "resources/laymor_res/laymor_res.h"

#include <memory>

platform::ResModule LoadLaymorRes()
{
    return platform::LoadResourceModule("laymor_res.dll", [](platform::ResourceModule& m) {
        AddLaymorStrings(m);
        AddLaymorMenus(m);
        AddLaymorIcons(m);
        AddLaymorSettingsDialogs(m);
        AddLaymorPieceDialogs(m);
        AddLaymorNestingDialogs(m);
        AddLaymorBatchResources(m);
        AddLaymorInternalsDialogs(m);
        AddLaymorOrderDialogs(m);
        AddLaymorReportDialogs(m);
        AddLaymorQueueResources(m);
    });
}
