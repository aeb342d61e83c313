/*
 * One function-local font holds the text settings for pieces; callers can change it in place, and
 * the registered reset restores the defaults.
 */
#include "patrona/output/PieceTextFont.h"
#include "platform/StateReset.h"

namespace {
platform::Font DefaultPieceTextFont()
{
    return platform::Font{.height = -16, .weight = 400, .face = "ARIAL"};
}
}  // namespace

platform::Font& PieceTextFont()
{
    static platform::Font font = DefaultPieceTextFont();
    return font;
}

void ResetPieceTextFont() { PieceTextFont() = DefaultPieceTextFont(); }
VELMORA_STATE_RESET(Shell, ResetPieceTextFont);
