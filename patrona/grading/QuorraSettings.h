#pragma once
// Values of Quorra.ini, the settings file of the quorra measurement tables and the
// program's colour table: plain strings, lists, lengths with a unit word and colours.
// Lengths come and go in the working linear unit and are stored through centimetres.
// Nothing here keeps state; a missing key gives the caller's default.

#include <cstdint>
#include <string>
#include <vector>

// No folder: the file lies with the system's settings files.
constexpr const char* QuorraIni = "Quorra.ini";

// The whole stored value; a missing key gives def, or an empty string without one.
std::string ReadQuorraString(const std::string& section, const std::string& key, const char* def);
// Nonzero when written; a null value removes the key.
int WriteQuorraString(const std::string& section, const std::string& key, const char* value);
int WriteQuorraString(const std::string& section, const std::string& key, const std::string& value);

// Names of a list are separated by any run of commas, blanks, tabs and line feeds; a name
// in double quotes (a doubled quote inside standing for one) keeps its commas and blanks.
// Empty names are dropped; the names are added to the end of items (which is not cleared).
void SplitQuorraList(const std::string& text, std::vector<std::string>& items);
// The names joined by ", "; a name holding a separator or a quote, or an empty one, is
// written in quotes, so that every name comes back as it was.
std::string JoinQuorraList(const std::vector<std::string>& items);
// A name as it stands in a key built of several names ("Measure of <country> <size>
// <measure>"): unchanged without blanks, quotes, '=' or line ends, else quoted with those
// escaped, so that two different sets of names never make one key.
std::string QuorraKeyName(const std::string& name);

// A stored length ("12.5 CM", "125 MM", "1 INCH"; no unit word: centimetres) in cm:
// 1 when read, else 0 with cm 0. Unit words are upper case.
int ParseQuorraLength(const std::string& text, double& cm);
// The length in the working unit; the fallback, unconverted, when the key is missing or
// empty; 0 when its text cannot be read.
double ReadQuorraLength(const std::string& section, const std::string& key, double fallback);
// The value (working unit) written with four decimals in unit kind 1 mm, 2 cm or 3 inch
// (any other kind: cm).
void WriteQuorraLength(const std::string& section, const std::string& key, double value, int unitKind);
// Working units in one centimetre.
double GetUnitsPerCentimetre();

// "red green blue fourth": 1 and the colour (red in the low byte) when at least three
// numbers were read. An empty value leaves both outputs alone; otherwise fourth is 0
// unless given.
int ReadQuorraColour(const std::string& section, const std::string& key, uint32_t& colour, unsigned& fourth);
void WriteQuorraColour(const std::string& section, const std::string& key, uint32_t colour, unsigned fourth);
