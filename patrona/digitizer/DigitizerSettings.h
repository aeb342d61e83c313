// The digitizer tablet the program talks to: its model, port, record form, active area
// and density, read from velmora.ini; and the serial-line settings each model keeps in
// section [DIGPORTS].
#pragma once
#include <string>

namespace platform {
class CommPort;
}

enum DigitizerModel {
    DigitizerSumaPro = 0,
    DigitizerSumma = 1,
    DigitizerGtco = 2,
    Digitizer1212 = 3,
    DigitizerSummaGrid = 4,
    DigitizerNumonics = 5,
    DigitizerDigipad = 6,
    DigitizerCalcDigipad = 7,
    DigitizerAltek = 8,
};
constexpr int DigitizerModelCount = 9;

// The control ids of the port choice, COM1: to COM4:.
constexpr int PortButtonCom1 = 22986;
constexpr int PortButtonCom2 = 22987;
constexpr int PortButtonCom3 = 22998;
constexpr int PortButtonCom4 = 23002;

constexpr double DefaultDigitizerDensity = 1000.0;

struct CDigitizerSettings {
    platform::CommPort* port = nullptr;  // filled by the port opening, not by the loader
    int model = DigitizerSumma;
    int textRecords = 0;      // 1: text records (16-button cursor); 0: binary (4 buttons)
    int defaultArea = 1;      // the area below is the model's default row
    double areaWidth = 18.0;  // inches, as every area value
    double areaHeight = 12.0;
    double offsetX = 0.0;
    double offsetY = 0.0;
    int portButton = PortButtonCom2;
    double density = DefaultDigitizerDensity;  // lines per inch, always above 0
};

// The default active areas, rows of (width, height, x offset, y offset) in centimetres;
// a row is taken into the settings in inches.
extern const double DefaultAreaTable[8][4];
int DefaultAreaRow(int model);

// The name the model's port settings are kept under ("Summa", "Gtco", ...): codes outside
// the models give "Gtco".
std::string DigitizerModelName(int model);
// The port number (0 for COM1:) and text ("COM2:") of a port button; any other button
// gives COM2:.
int DigitizerPortNumber(int portButton);
std::string DigitizerPortText(int portButton);

void LoadDigitizerSettings(CDigitizerSettings& settings);
// A density text that counts: a number from 0.01 (the smallest the settings are written
// with) to 1e9. False leaves density as it was.
bool ParseDigitizerDensity(const std::string& text, double& density);

// One tablet position from counts: count × 2.54 / density − offset (the offsets in
// inches, turned into centimetres first).
double DigitizerCountToCm(double count, double density, double offsetInches);

// The serial-line settings of a model, section "DIGPORTS" of velmora.ini.
struct DigPortSettings {
    unsigned rate = 9600;
    int dataBits = 7;
    double stopBits = 2;
    char parity = 'e';  // e, o, n, m, s
    char flow = 'n';    // x Xon/Xoff, h hardware, n none
};
DigPortSettings ReadDigPortSettings(const std::string& portName);
void WriteDigPortSettings(const std::string& portName, const std::string& rate, const std::string& dataBits,
                          const std::string& parity, const std::string& stop, const std::string& flow);
