#include "tailora/shell/TailoraState.h"

#include "platform/StateReset.h"

namespace tailora {

TailoraProgramState& ProgramState()
{
    static TailoraProgramState state;
    return state;
}
VELMORA_STATE_STRUCT(Shell, ProgramState);

void ResetTailoraState() { platform::ResetRegisteredState(); }

}  // namespace tailora
