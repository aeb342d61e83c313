// The standard-measure lookup a caller binds from libGaugen.so.
#pragma once
#include <cstdint>
#include <string>

namespace platform {
class Window;
}

// Shows the Measure Server dialog over the measurement database ("measuredb" in
// gaugen.ini), preselecting the country, pattern type and size format of the ids given
// (-1: none) and moving to the size and measure given. On OK the choice is written through
// the pointers and the result is 0: the ids, the measure's name and description (when a
// measure was chosen) and its stored value in centimetres (when country, pattern type, size
// and measure are all known). Cancel or a failure writes nothing and gives -1. The unit
// code (0 mm, 1 cm, 2 inch, 3 foot, 4 yard, 5 metre) is read, never written.
__attribute__((visibility("default"))) int GetStandardMeasureValue(
    double* value, std::string* name, std::string* description, std::int32_t* countryId,
    std::int32_t* patternTypeId, std::int32_t* sizeId, std::int32_t* measureId, std::int32_t* unitCode,
    std::int32_t* sizeTypeId, platform::Window* parent);

// The same for a caller that binds it by name (platform::Module): the two texts are
// written into the caller's buffers (at most size - 1 bytes and a terminating zero).
extern "C" __attribute__((visibility("default"))) int GaugenGetStandardMeasureValue(
    double* value, char* name, int nameSize, char* description, int descriptionSize, std::int32_t* countryId,
    std::int32_t* patternTypeId, std::int32_t* sizeId, std::int32_t* measureId, std::int32_t* unitCode,
    std::int32_t* sizeTypeId, platform::Window* parent);
