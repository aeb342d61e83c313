/*
 * Keeps one shared set of label font settings and returns a copy sized for a given view, leaving
 * the stored font unchanged.
 */
#include "patrona/output/MeasureLabelFont.h"

#include "patrona/internals/TextSpecial.h"
#include "platform/StateReset.h"

CMeasureLabelFont& MeasureLabelFont()
{
    static CMeasureLabelFont font;
    return font;
}
VELMORA_STATE_STRUCT(Shell, MeasureLabelFont);

platform::Font MeasureLabelFontOn(const CDeviceMapping& view)
{
    const CMeasureLabelFont& settings = MeasureLabelFont();
    platform::Font font = settings.font;
    font.height = -FontPixelHeight(view, settings.height, true);
    return font;
}
