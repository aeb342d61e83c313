#include "patrona/internals/InternalModes.h"

#include "platform/StateReset.h"

CInternalModes& InternalModes()
{
    static CInternalModes modes;
    return modes;
}
VELMORA_STATE_STRUCT(Drawing, InternalModes);
