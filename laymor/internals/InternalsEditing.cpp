#include "laymor/internals/InternalsEditing.h"

#include "laymor/marker/Internals.h"
#include "platform/StateReset.h"

namespace laymor {

InternalsEditState& InternalsEdit()
{
    static InternalsEditState state;
    return state;
}

namespace {
void ResetInternalsEdit() { InternalsEdit() = InternalsEditState{}; }
}  // namespace
VELMORA_STATE_RESET(Document, ResetInternalsEdit);

int IsListedInternalKind(int kind)
{
    switch (kind) {
    case InternalButton:
    case InternalLine:
    case InternalCircle:
    case InternalArc:
    case InternalDartPoint:
    case InternalPleat:
    case InternalContour: return 1;
    default: return kind >= NotchT && kind <= NotchBox ? 1 : 0;
    }
}

}  // namespace laymor
