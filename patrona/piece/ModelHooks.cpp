#include "patrona/piece/ModelHooks.h"

namespace {
CModelHooks& Hooks()
{
    static CModelHooks hooks;
    return hooks;
}
}  // namespace

CModelHooks& ModelHooks() { return Hooks(); }

void ResetModelHooks() { Hooks() = CModelHooks(); }

std::string LoadResText(int id, const char* fallback)
{
    std::string text = CallHook(Hooks().LoadResString, std::string(), id);
    return text.empty() ? std::string(fallback) : text;
}
