#include "laymor/markerfile/StyleReadHooks.h"

#include "platform/HookSlots.h"

namespace laymor {

StyleReadHooks& StyleHooks()
{
    static StyleReadHooks hooks;
    return hooks;
}

}  // namespace laymor

using laymor::StyleReadHooks;
namespace {
StyleReadHooks& StyleReading() { return laymor::StyleHooks(); }
}  // namespace
VELMORA_HOOK_TABLE(StyleReadHooks, StyleReading, RecordMaterialNames);
