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
