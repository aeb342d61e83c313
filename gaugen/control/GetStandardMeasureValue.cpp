/*
 * Both entry points end in the same dialog run: the string version packs the caller's pointers
 * into one CallerValues, and the buffer version calls the string version with local strings and
 * copies the texts out afterwards.
 */
#include <cstring>

#include "gaugen/control/GaugenExports.h"
#include "gaugen/dialogs/MeasureServerDlg.h"

int GetStandardMeasureValue(double* value, std::string* name, std::string* description,
                            std::int32_t* countryId, std::int32_t* patternTypeId, std::int32_t* sizeId,
                            std::int32_t* measureId, std::int32_t* unitCode, std::int32_t* sizeTypeId,
                            platform::Window* parent)
{
    // The pointers are matched to the fields by position. Neighbours such as the ids share a type,
    // so two of them swapped would still compile and write to the wrong place.
    const gaugen::CallerValues out{value,  name,      description, countryId, patternTypeId,
                                   sizeId, measureId, unitCode,    sizeTypeId};
    return gaugen::RunMeasureServer(out, parent);
}

int GaugenGetStandardMeasureValue(double* value, char* name, int nameSize, char* description,
                                  int descriptionSize, std::int32_t* countryId, std::int32_t* patternTypeId,
                                  std::int32_t* sizeId, std::int32_t* measureId, std::int32_t* unitCode,
                                  std::int32_t* sizeTypeId, platform::Window* parent)
{
    std::string chosenName, chosenDescription;
    const int result =
        GetStandardMeasureValue(value, &chosenName, &chosenDescription, countryId, patternTypeId, sizeId,
                                measureId, unitCode, sizeTypeId, parent);
    // A null buffer or a size below 1 is skipped, since not even the terminating zero fits. With
    // size 4, "Waist" gives n = 3 and leaves "Wai" and the zero.
    auto copy = [](const std::string& text, char* buffer, int size) {
        if (!buffer || size <= 0)
            return;
        const std::size_t n = std::min(text.size(), static_cast<std::size_t>(size - 1));
        std::memcpy(buffer, text.data(), n);
        buffer[n] = '\0';
    };
    // The texts are written only where the lookup wrote them: a measure was chosen.
    if (result == 0 && measureId && *measureId != -1) {
        copy(chosenName, name, nameSize);
        copy(chosenDescription, description, descriptionSize);
    }
    return result;
}
