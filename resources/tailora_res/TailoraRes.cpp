/*
 * Builds the module tailora_res.dll once: a module found under that name is returned as it is,
 * otherwise the strings, menus, dialogs and icons are added before the new one is registered.
 */
#include <memory>

#include "resources/tailora_res/tailora_res.h"

platform::ResModule LoadTailoraRes()
{
    if (auto m = platform::GetModuleHandle("tailora_res.dll"))
        return m;
    auto m = std::make_unique<platform::ResourceModule>("tailora_res.dll");
    AddTailoraStrings(*m);
    AddTailoraMenus(*m);
    AddTailoraDialogs(*m);
    AddTailoraIcons(*m);
    return platform::RegisterResourceModule(std::move(m));
}

const std::vector<TailoraToolBarDef>& TailoraToolBars()
{
    // Built at the first call and kept until the program ends, so callers may hold the returned
    // reference.
    static const std::vector<TailoraToolBarDef> bars = {
        {128, 59392, "Main", {57600, 57601, 57603, 0,     57635, 57634, 57637, 0,     57643, 57644, 0,
                              57607, 57664, 32772, 32774, 32776, 32777, 32779, 32780, 32782, 32844}},
        {130,
         59397,
         "Dimension",
         {32801, 256, 257, 258, 32796, 32839, 32805, 32788, 32837, 32838, 32846, 32792, 32880}},
        {211, 59398, "3D", {32775, 32878, 2222, 32875, 32877, 32865, 32866, 32867}},
    };
    return bars;
}
