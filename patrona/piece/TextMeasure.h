#pragma once
// The extent a text takes in the font of the device it goes to. The model places labels and
// sizes its repaints with one and has no device of its own: the output layer gives one over
// a device context, and the board's comes from its window (BoardTextMeasure).

#include <functional>
#include <string>

#include "platform/types.h"

using CTextMeasure = std::function<platform::Size(const std::string& text)>;

// Nothing to measure on without one.
inline platform::Size MeasureText(const CTextMeasure& measure, const std::string& text)
{
    return measure ? measure(text) : platform::Size{};
}
