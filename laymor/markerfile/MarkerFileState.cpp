/*
 * Holds the one shared MarkerFileValues, built on first use and registered as Document state.
 */
#include "laymor/markerfile/MarkerFileState.h"
#include "platform/StateReset.h"

namespace laymor {

MarkerFileValues& MarkerFile()
{
    static MarkerFileValues values;
    return values;
}

VELMORA_STATE_STRUCT(Document, MarkerFile);

}  // namespace laymor
