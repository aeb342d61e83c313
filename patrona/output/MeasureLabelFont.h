#pragma once
// The measurement font of the settings ("FontFaceMeasurement": face, weight, italic) and
// the height of measurement texts in cm ("FontMeasureHight"); the program reads both at
// start-up. Dimension labels are measured and drawn with it.

#include "platform/gdi.h"

class CDeviceMapping;

struct CMeasureLabelFont {
    platform::Font font{.height = 12,
                        .weight = 400,
                        .italic = false,
                        .underline = false,
                        .escapement = 0,
                        .face = "Helvetica"};
    double height = 0.5;
};
CMeasureLabelFont& MeasureLabelFont();
// The label font on a view: the measurement height in pixels there.
platform::Font MeasureLabelFontOn(const CDeviceMapping& view);
