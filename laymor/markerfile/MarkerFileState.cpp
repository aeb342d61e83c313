#include "laymor/markerfile/MarkerFileState.h"

namespace laymor {

MarkerFileValues& MarkerFile()
{
    static MarkerFileValues values;
    return values;
}

}  // namespace laymor
