#pragma once
// What the plotter dialogs share: lengths shown in the working unit while held in
// centimetres, fixed-point number text, the names and extensions of the device codes,
// two device groups, and two file checks.

#include <string>
#include <vector>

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

// Centimetres per display unit.
double LengthUnitFactor(int unit);

void DDX_LengthField(platform::DataExchange& dx, int id, LengthField& field);
// op "<=": the value must not be below the bound; "<": it must be above it.
void DDV_LengthField(platform::DataExchange& dx, const LengthField& field, double bound,
                     const std::string& op);

// A string of the plotter library's resources ("" when the id has none).
std::string PlotterString(int id);

std::string DeviceDisplayName(int code);
std::string DeviceFileExtension(int code);
int DeviceCodeFromName(const std::string& name);
int DeviceAllowsNamedHeads(int code);
int IsCutDevice(int code);
int AllowsAllDevices(int mode);
// The device list of the plotter dialogs (the nine plotters first, P-code last): all of it
// for mode 1, all but P-code for -1, the first nine for any other mode.
std::vector<int> PlotterDeviceCodes(int mode);

std::string LinearUnitName(int unit);
int LinearUnitFromName(const std::string& name);
int CheckLinearUnit(int code);

bool ParseLengthNumber(const std::string& text, double& value);
std::string FormatFixed(double value, int decimals);
std::string IntToText(int value);
void SetTextIfChanged(platform::Window* window, const std::string& text);
// The first occurrence of the byte, stepping by characters; the end for byte 0; npos when absent.
size_t FindChar(const std::string& text, char byte);

int CheckFilePath(const std::string& path, bool forWrite);
std::string MakeFullPath(const std::string& path);
