#pragma once
// The size colours read from the settings file are kept between reads (Element.h:
// ReadSizeColor) while the file stays unchanged.

// Drops the kept colours; the next read takes the file anew.
void ForgetSizeColours();
