#pragma once
// What the plotter dialogs share: lengths shown in the working unit while held in
// centimetres (the names, numbers and file checks they use are the job's, PlotNames.h).

#include <string>

#include "plotter/job/PlotNames.h"

namespace platform {
struct DataExchange;
class Window;
}  // namespace platform

// A length shown and edited in a display unit: 1 mm, 2 cm, 3 inch, 4 foot, 5 yard,
// 6 metre; -1 none.
class LengthField {
public:
    LengthField() = default;
    LengthField(int labelId, int labelStringId, int unit, double value = 0.0)
        : labelId(labelId), labelStringId(labelStringId), unit(unit), value(value)
    {}

    void SetUnit(int u) { unit = u; }
    std::string GetUnitName() const;
    double GetValue(bool inUnit) const;
    int SetValue(double number, bool inUnit);
    int Parse(const std::string& text, bool inUnit);
    std::string Format(bool inUnit) const;

    int labelId = 0;
    int labelStringId = 0;
    int unit = -1;
    double value = 0.0;  // centimetres
};

void DDX_LengthField(platform::DataExchange& dx, int id, LengthField& field);
// op "<=": the value must not be below the bound; "<": it must be above it.
void DDV_LengthField(platform::DataExchange& dx, const LengthField& field, double bound,
                     const std::string& op);

void SetTextIfChanged(platform::Window* window, const std::string& text);
