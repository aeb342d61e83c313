#pragma once
// The names and texts of the plot library without a window: its resource strings, the
// names and extensions of the device codes, two device groups, the linear units, fixed-point
// number text and two file checks.

#include <cstddef>
#include <string>
#include <vector>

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
// Centimetres per display unit.
double LengthUnitFactor(int unit);

// The first occurrence of the byte, stepping by characters; the end for byte 0; npos when absent.
size_t FindChar(const std::string& text, char byte);

int CheckFilePath(const std::string& path, bool forWrite);
std::string MakeFullPath(const std::string& path);
