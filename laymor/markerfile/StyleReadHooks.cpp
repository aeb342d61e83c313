/*
 * Holds the single hook table for style reading and declares it to the platform's hook slots.
 */
#include "laymor/markerfile/StyleReadHooks.h"

#include "platform/HookSlots.h"

namespace laymor {

StyleReadHooks& StyleHooks()
{
    static StyleReadHooks hooks;
    return hooks;
}

}  // namespace laymor

VELMORA_HOOK_TABLE_AS(laymor::StyleReadHooks, StyleReading, laymor::StyleHooks, RecordMaterialNames);
