/*
 * Reads the tablet's settings from velmora.ini, with fallbacks for texts it does not know, and
 * reads and writes the line settings of each model. The settings hold inches, while the area table
 * and the positions DigitizerCountToCm gives are in centimetres. The model name ties the two sets
 * together: it is the first field of the digitizer entry and the prefix of the model's keys in the
 * port section.
 */
#include "patrona/digitizer/DigitizerSettings.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>

#include "patrona/piece/ModelHooks.h"
#include "platform/profile.h"

// The first row, 45.72 by 30.48 cm, is 18 by 12 inches, the size a new CDigitizerSettings starts
// with.
const double DefaultAreaTable[8][4] = {
    {45.72, 30.48, 0, 0}, {45.72, 30.48, 0, 0}, {152.0, 106.0, 0, 0}, {30.48, 30.48, 0, 0},
    {90.0, 60.0, 0, 0},   {152.0, 106.0, 0, 0}, {152.0, 106.0, 0, 0}, {45.72, 30.48, 0, 0},
};

namespace {

constexpr const char* PortSection = "DIGPORTS";

std::string Upper(std::string s)
{
    for (char& c : s)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

}  // namespace

int DefaultAreaRow(int model)
{
    // The rows are not in model order: Summa, code 1, takes row 0 and SumaPro, code 0, takes row
    // 1. A code outside the models takes row 0.
    static constexpr int Rows[DigitizerModelCount] = {1, 0, 2, 3, 4, 6, 5, 7, 0};
    return model >= 0 && model < DigitizerModelCount ? Rows[model] : 0;
}

std::string DigitizerModelName(int model)
{
    // LoadDigitizerSettings compares these names in capitals, so a new spelling must go into its
    // table too, and port keys saved under the old name would no longer be found.
    static const char* const Names[DigitizerModelCount] = {
        "SumaPro", "Summa", "Gtco", "1212", "SummaGrid", "NUMONICS", "DIGIPAD", "CALC_DIGIPAD", "ALTEK"};
    return model >= 0 && model < DigitizerModelCount ? Names[model] : "Gtco";
}

int DigitizerPortNumber(int portButton)
{
    switch (portButton) {
    case PortButtonCom1: return 0;
    case PortButtonCom3: return 2;
    case PortButtonCom4: return 3;
    default: return 1;
    }
}

std::string DigitizerPortText(int portButton)
{
    return "COM" + std::to_string(DigitizerPortNumber(portButton) + 1) + ":";
}

bool ParseDigitizerDensity(const std::string& text, double& density)
{
    // Text after the number is ignored. A value that is not a number fails the negated comparison
    // below, where a plain value < 0.01 would let it through.
    double value = 0;
    // Below 0.01 is no density the settings are written with ("%.2f"), and one that makes
    // a tablet's counts lengths beyond any garment.
    if (std::sscanf(text.c_str(), "%lf", &value) != 1 || !(value >= 0.01) || value > 1e9)
        return false;
    density = value;
    return true;
}

void LoadDigitizerSettings(CDigitizerSettings& s)
{
    const std::string section = ProgramSettingsSection();
    const std::string text =
        Upper(platform::GetProfileString(platform::kVelmoraIni, section, "digitizer", "Summa,com2:,1", 100));
    // Summa,com2:,16 gives SUMMA, COM2: and 16. Fields missing from the end stay empty, and the
    // last takes everything after the second comma.
    std::string fields[3];
    size_t at = 0;
    for (int i = 0; i < 3 && at <= text.size(); ++i) {
        const size_t comma = i < 2 ? text.find(',', at) : std::string::npos;
        fields[i] = text.substr(at, comma == std::string::npos ? std::string::npos : comma - at);
        if (comma == std::string::npos)
            break;
        at = comma + 1;
    }
    static const std::pair<const char*, int> Models[] = {
        {"SUMAPRO", 0}, {"SUMMAGRID", 4},    {"GTCO", 2},     {"1212", 3},
        {"DIGIPAD", 6}, {"CALC_DIGIPAD", 7}, {"NUMONICS", 5}, {"ALTEK", 8},
    };
    // Summa has no entry in the table above, so it and any unknown name end up here.
    s.model = DigitizerSumma;
    for (const auto& [name, code] : Models)
        if (fields[0] == name) {
            s.model = code;
            break;
        }
    static const std::pair<const char*, int> Ports[] = {{"COM1:", PortButtonCom1},
                                                        {"COM2:", PortButtonCom2},
                                                        {"COM3:", PortButtonCom3},
                                                        {"COM4:", PortButtonCom4}};
    // An unknown port leaves the button as the caller had it, unlike the model, which is reset.
    for (const auto& [name, button] : Ports)
        if (fields[1] == name)
            s.portButton = button;
    s.textRecords = fields[2] == "16" ? 1 : 0;

    const std::string size =
        platform::GetProfileString(platform::kVelmoraIni, section, "digSize", "std", 100);
    if (size != "std") {
        // Numbers missing from the text leave their fields at the values they had.
        std::sscanf(size.c_str(), "%lf,%lf,%lf,%lf", &s.areaWidth, &s.areaHeight, &s.offsetX, &s.offsetY);
        s.defaultArea = 0;
    } else {
        // The rows are centimetres; the record holds inches.
        s.defaultArea = 1;
        const double* row = DefaultAreaTable[DefaultAreaRow(s.model)];
        s.areaWidth = row[0] / 2.54;
        s.areaHeight = row[1] / 2.54;
        s.offsetX = row[2] / 2.54;
        s.offsetY = row[3] / 2.54;
    }
    // A density of 0 or below would divide by nothing: such a text keeps the density.
    if (!(s.density > 0))
        s.density = DefaultDigitizerDensity;
    ParseDigitizerDensity(
        platform::GetProfileString(platform::kVelmoraIni, section, "digDensity", "1000.0", 99), s.density);
}

double DigitizerCountToCm(double count, double density, double offsetInches)
{
    if (!(density > 0))
        density = DefaultDigitizerDensity;
    // 500 counts at 1000 per inch are 1.27 cm; an offset of 0.1 inch takes off 0.254 and leaves
    // 1.016.
    return count * 2.54 / density - offsetInches * 2.54;
}

DigPortSettings ReadDigPortSettings(const std::string& name)
{
    const bool summa = name == "Summa";
    auto get = [&](const char* suffix, const char* def) {
        return platform::GetProfileString(platform::kVelmoraIni, PortSection, name + suffix, def, 10);
    };
    DigPortSettings p;
    p.rate = static_cast<unsigned>(std::strtoul(get("_BitPerSec", "9600").c_str(), nullptr, 10));
    const std::string bits = get("_DataBits", summa ? "8" : "7");
    p.dataBits = !bits.empty() && bits[0] >= '4' && bits[0] <= '7' ? bits[0] - '0' : 8;
    const std::string parity = get("_Parity", summa ? "Odd" : "Even");
    const char pl =
        parity.empty() ? 0 : static_cast<char>(std::tolower(static_cast<unsigned char>(parity[0])));
    p.parity = pl == 'e' || pl == 'o' || pl == 'n' || pl == 'm' || pl == 's' ? pl : 'n';
    const std::string stop = get("_Stop", summa ? "1" : "2");
    // 1.5 is tested before the first character is looked at, which alone would make it 1.
    p.stopBits = stop.rfind("1.5", 0) == 0 ? 1.5 : (!stop.empty() && stop[0] == '2' ? 2.0 : 1.0);
    const std::string flow = get("_FlowControl", "None");
    const char fl = flow.empty() ? 0 : static_cast<char>(std::tolower(static_cast<unsigned char>(flow[0])));
    // A missing key reads as None and gives n, but an unknown or empty word gives x.
    p.flow = fl == 'h' ? 'h' : (fl == 'n' ? 'n' : 'x');
    return p;
}

void WriteDigPortSettings(const std::string& name, const std::string& rate, const std::string& dataBits,
                          const std::string& parity, const std::string& stop, const std::string& flow)
{
    using platform::WriteProfileString;
    // The words are stored as handed in. ReadDigPortSettings needs the same suffixes and
    // understands parity and flow by their first letter.
    WriteProfileString(platform::kVelmoraIni, PortSection, name + "_BitPerSec", rate);
    WriteProfileString(platform::kVelmoraIni, PortSection, name + "_DataBits", dataBits);
    WriteProfileString(platform::kVelmoraIni, PortSection, name + "_Parity", parity);
    WriteProfileString(platform::kVelmoraIni, PortSection, name + "_Stop", stop);
    WriteProfileString(platform::kVelmoraIni, PortSection, name + "_FlowControl", flow);
}
