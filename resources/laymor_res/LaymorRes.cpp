#include "resources/laymor_res/laymor_res.h"

#include <memory>

platform::ResModule LoadLaymorRes()
{
    if (platform::ResModule m = platform::GetModuleHandle("laymor_res"))
        return m;
    auto m = std::make_unique<platform::ResourceModule>("laymor_res");
    m->AddString(IDS_LANGUAGE_CODE, "ENG");
    m->AddString(IDS_SAVE_CHANGES, "Save current changes: %s");
    m->AddString(IDS_UNTITLED, "(Untitled)");
    m->AddString(IDS_APP_NAME, "ORSAmark");
    m->AddString(IDS_NO_GLOBAL_MEMORY, "Insufficient global memory ");
    return platform::RegisterResourceModule(std::move(m));
}
