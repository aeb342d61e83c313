// The tablet's side of digitizing: opening its port for the model, the initialisation
// strings, cutting the byte stream into records and turning each record into a button
// code and a position in centimetres.
#pragma once
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "patrona/digitizer/DigitizerSettings.h"

// The length of a binary record of the model: 5, 6 or 14 bytes.
int DigitizerRecordLength(int model);

// One record: a button code and a tablet position in centimetres. False when the record
// does not parse (it is then dropped, never taken as a click).
struct DigitizerInputEvent {
    int button = 0;
    double x = 0;
    double y = 0;
};
bool ParseDigitizerRecord(const CDigitizerSettings& settings, const unsigned char* record, size_t length,
                          DigitizerInputEvent& out);
// A text record (the line without its CR or LF).
bool ParseDigitizerText(const CDigitizerSettings& settings, const std::string& line,
                        DigitizerInputEvent& out);

// Commas become blanks, so that 12.5,7.25,1 reads like 12.5 7.25 1.
void CommasToBlanks(char* text, size_t length);
// "0" to "9", "A" to "F" for the codes 0 to 15; any other code the empty text.
std::string ButtonCodeText(int code);

// The strings the model is sent after the opening, each with the pause after it (ms).
struct DigitizerInitString {
    std::string text;
    int pauseMs;
};
std::vector<DigitizerInitString> DigitizerInitStrings(int model, bool textRecords);
void SendDigitizerInit(const CDigitizerSettings& settings);

// Opens the tablet's port with the model's line settings into settings.port. A port that
// failed to open is closed again and settings.port left null; the result is the opening's
// status (platform::COMM_OK when open).
int OpenDigitizerPort(CDigitizerSettings& settings);
void CloseDigitizerPort(CDigitizerSettings& settings);

// Cuts what the port has received into records. Every complete record waiting is handed
// on at each poll, so that a fast tablet never falls behind the timer.
class CDigitizerReader {
public:
    using Sink = std::function<void(const DigitizerInputEvent&)>;
    // Reads what waits on settings.port; returns how many records were handed on.
    int Poll(const CDigitizerSettings& settings, const Sink& sink);
    // Cuts bytes received as text records into lines and hands on each line that parses
    // (what Poll does with what it reads); returns how many were handed on.
    int TakeText(const CDigitizerSettings& settings, const unsigned char* bytes, size_t length,
                 const Sink& sink);
    void Reset();

private:
    int TakeTextByte(const CDigitizerSettings& settings, unsigned char c, const Sink& sink);
    std::string line_;       // the text record so far (at most 99 characters)
    bool overlong_ = false;  // the line ran past 99 characters: dropped up to its end
};

// The text line limit of a record.
constexpr size_t DigitizerTextLimit = 99;
