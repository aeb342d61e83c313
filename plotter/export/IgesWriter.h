#pragma once
// The IGES form of an export job: fixed 80-column lines in five sections. Buffer A
// holds start, global and directory entry lines and goes to the output file; buffer B
// holds parameter data and the terminate line and goes to the work file, which
// export_end appends, so the parameters follow the directory.

#include <string>

#include "plotter/export/ExportJob.h"

enum class IgesBuffer { A, B };

// Status numbers of the directory entries.
constexpr int kIgesIndependent = 1;
constexpr int kIgesDependent = 10000;
constexpr int kIgesAnnotation = 101;

// A number as 7 characters, right-justified (0 to 9 999 999).
std::string IgesNumberField(int value);
// A real in the free format: sign, point, 15 digits, "D" and the exponent.
std::string IgesRealText(double value);
// A layer text read as a decimal number; 0 when it is none.
int IgesLevel(const char* layer);

void IgesNewLine(ExportBlock* job, IgesBuffer buffer, char letter, int sequence, int directoryPointer);
void IgesPutField(ExportBlock* job, IgesBuffer buffer, int offset, const char* text, int length);
void IgesWriteLine(ExportBlock* job, IgesBuffer buffer);

void IgesIntParam(ExportBlock* job, IgesBuffer buffer, int value, bool last);
void IgesRealParam(ExportBlock* job, IgesBuffer buffer, double value, bool last);
void IgesStringParam(ExportBlock* job, IgesBuffer buffer, const char* text, bool last);

void IgesStartFile(ExportBlock* job, double maxCoordinate);
void IgesTerminate(ExportBlock* job);

// The directory entry of an entity and the first line of its parameters (which holds
// the type number already). Returns the parameter count before the entity, for
// IgesEntityEnd.
int IgesEntityStart(ExportBlock* job, int type, int level, int status);
// After the record's last parameter: the parameter line count into the second
// directory line, which is then written.
void IgesEntityEnd(ExportBlock* job, int parametersBefore);

// Coordinates in file units: centimetres times the unit factor, the scale and 10.
double IgesX(const ExportBlock* job, double x);
double IgesY(const ExportBlock* job, double y);

void IgesLineEntity(ExportBlock* job, double x1, double y1, double x2, double y2, const char* layer,
                    bool independent);
void IgesArcEntity(ExportBlock* job, double cx, double cy, double radius, double startAngle, double endAngle,
                   const char* layer, bool independent);
