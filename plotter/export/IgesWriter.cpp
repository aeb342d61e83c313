/*
 * Writes IGES data as 80-column lines through two line buffers kept in the job. Buffer A takes the
 * start, global and directory lines and goes to the output file; buffer B takes the parameter
 * lines and the closing line and goes to the work file, so directory and parameters can grow side
 * by side although one section follows the other in the finished file. IgesStartFile must run
 * first, as it settles the counters and unitScale. Each entity then runs from IgesEntityStart
 * through its parameters to IgesEntityEnd, and IgesTerminate comes last, when the counts are
 * final.
 */
#include "plotter/export/IgesWriter.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

#include "plotter/exchange/KindMarks.h"

namespace {

char* Line(ExportBlock* job, IgesBuffer b) { return b == IgesBuffer::A ? job->igesLineA : job->igesLineB; }
int32_t& Column(ExportBlock* job, IgesBuffer b)
{
    return b == IgesBuffer::A ? job->igesColumnA : job->igesColumnB;
}
int Limit(const ExportBlock* job, IgesBuffer b)
{
    return b == IgesBuffer::A ? job->igesLimitA : job->igesLimitB;
}

// The next line of the section that the buffer is filling: a global line in A, a
// parameter line of the same entity in B.
void ContinueLine(ExportBlock* job, IgesBuffer b)
{
    // The full line has to go out before IgesNewLine blanks the buffer. A continued parameter line
    // repeats the directory pointer, which ties it to its entity.
    IgesWriteLine(job, b);
    if (b == IgesBuffer::A)
        IgesNewLine(job, b, job->igesLetterA, ++job->igesGlobalCount, 0);
    else
        IgesNewLine(job, b, job->igesLetterB, ++job->igesParameterCount, job->igesDirectoryPointer);
}

// Callers make sure that the text fits: IgesPutField cuts at column 72, but the column still
// advances by the full length.
void PutText(ExportBlock* job, IgesBuffer b, const char* text, int length)
{
    IgesPutField(job, b, Column(job, b), text, length);
    Column(job, b) += length;
}

// A separator may land on the next line, apart from its value: in B, with limit 64, column 62
// still takes it and column 63 starts a new line. The last one, ';', also writes the line, so
// nothing may follow it before another IgesNewLine.
void Delimiter(ExportBlock* job, IgesBuffer b, bool last)
{
    if (Column(job, b) + 1 >= Limit(job, b))
        ContinueLine(job, b);
    Line(job, b)[Column(job, b)] = last ? ';' : ',';
    if (last)
        IgesWriteLine(job, b);
    else
        ++Column(job, b);
}

// A parameter that may not be split: it starts a new line when it does not fit.
void WholeParam(ExportBlock* job, IgesBuffer b, const std::string& text, bool last)
{
    const int n = int(text.size());
    // The separator is not counted here, as Delimiter finds room for itself.
    if (Limit(job, b) - Column(job, b) < n)
        ContinueLine(job, b);
    PutText(job, b, text.data(), n);
    Delimiter(job, b, last);
}

void PutNumber(ExportBlock* job, IgesBuffer b, int offset, int value)
{
    const std::string field = IgesNumberField(value);
    IgesPutField(job, b, offset, field.c_str(), 7);
}

// Texts inside the fixed-column form stay on their line.
std::string OneLine(const char* text)
{
    std::string s = text ? text : "";
    // A line break inside a text would split the 80-column line. Breaks are replaced one for one,
    // so the length stays the same.
    for (char& c : s)
        if (c == '\n' || c == '\r')
            c = ' ';
    return s;
}

}  // namespace

// Gives exactly 7 characters, right-aligned: 42 becomes five blanks and "42". The clamping keeps
// that width, which the callers' fixed copies of 7 bytes rely on.
std::string IgesNumberField(int value)
{
    if (value < 0)
        value = 0;
    if (value > 9999999)
        value = 9999999;
    char buf[16];
    std::snprintf(buf, sizeof buf, "%7d", value);
    return buf;
}

// Moves the point in front of the first digit and raises the exponent by one to match: 25.4 prints
// as 2.54000000000000e+01 and becomes .254000000000000D2. Zero and values that are not finite
// share one fixed text.
std::string IgesRealText(double value)
{
    if (!std::isfinite(value) || value == 0.0)
        return ".000000000000000D0";
    char digits[40];
    std::snprintf(digits, sizeof digits, "%.14e", std::fabs(value));  // d.dddddddddddddde±XX
    const int exponent = std::atoi(std::strchr(digits, 'e') + 1) + 1;
    std::string text = value < 0 ? "-." : ".";
    text += digits[0];
    text.append(digits + 2, 14);
    text += 'D';
    text += std::to_string(exponent);
    return text;
}

// Layers count by their leading number: "12" gives 12, while a null layer or a name without one
// gives 0.
int IgesLevel(const char* layer) { return layer ? std::atoi(layer) : 0; }

// Layout of a line: data in columns 0 to 71, the section letter at 72, the 7-digit sequence number
// from 73, then the line end. Any earlier content of the buffer is lost, so it must have been
// written.
void IgesNewLine(ExportBlock* job, IgesBuffer b, char letter, int sequence, int directoryPointer)
{
    char* line = Line(job, b);
    std::memset(line, ' ', 72);
    line[72] = letter;
    std::memcpy(line + 73, IgesNumberField(sequence).c_str(), 7);
    line[80] = '\n';
    line[81] = '\0';
    // Parameter lines carry the pointer in columns 65 to 71, which is why B stops at 64. Passing 0
    // leaves the stored pointer alone, so starting a directory line does not disturb the entity's
    // pointer.
    if (directoryPointer > 0) {
        std::memcpy(line + 65, IgesNumberField(directoryPointer).c_str(), 7);
        job->igesDirectoryPointer = directoryPointer;
    }
    Column(job, b) = 0;
}

// Clips at column 72, so that a long text never overwrites the section letter and the sequence
// number.
void IgesPutField(ExportBlock* job, IgesBuffer b, int offset, const char* text, int length)
{
    char* line = Line(job, b);
    for (int i = 0; i < length && offset + i < 72; ++i)
        line[offset + i] = text[i];
}

// The 81 bytes are the 80 columns and the "\n", which ExportPut writes as a carriage return and
// line feed.
void IgesWriteLine(ExportBlock* job, IgesBuffer b)
{
    ExportPut(job, b == IgesBuffer::A ? job->outFile : job->workFile, Line(job, b), 81);
}

void IgesIntParam(ExportBlock* job, IgesBuffer b, int value, bool last)
{
    WholeParam(job, b, std::to_string(value), last);
}

void IgesRealParam(ExportBlock* job, IgesBuffer b, double value, bool last)
{
    WholeParam(job, b, IgesRealText(value), last);
}

// Strings go out as their length, an H and the text: "MM" becomes 2HMM followed by the separator.
// An empty or null text leaves just the separator.
void IgesStringParam(ExportBlock* job, IgesBuffer b, const char* text, bool last)
{
    const std::string s = OneLine(text);
    if (!s.empty()) {
        const std::string count = std::to_string(s.size()) + "H";
        // The length prefix stays whole on one line, while the text after it may run over as many
        // lines as it needs.
        if (Limit(job, b) - Column(job, b) < int(count.size()))
            ContinueLine(job, b);
        PutText(job, b, count.data(), int(count.size()));
        size_t done = 0;
        while (done < s.size()) {
            int room = Limit(job, b) - Column(job, b);
            if (room <= 0) {
                ContinueLine(job, b);
                room = Limit(job, b);
            }
            const int n = int(std::min<size_t>(size_t(room), s.size() - done));
            PutText(job, b, s.data() + done, n);
            done += size_t(n);
        }
    }
    Delimiter(job, b, last);
}

void IgesStartFile(ExportBlock* job, double maxCoordinate)
{
    const std::time_t now = std::time(nullptr);
    std::tm t{};
    localtime_r(&now, &t);
    char stamp[32];
    std::snprintf(stamp, sizeof stamp, "%02d%02d%02d.%02d%02d%02d", t.tm_year % 100, t.tm_mon + 1, t.tm_mday,
                  t.tm_hour, t.tm_min, t.tm_sec);

    job->igesStartCount = 1;
    job->igesGlobalCount = 0;
    job->igesDirectoryCount = 0;
    job->igesParameterCount = 0;
    job->igesLimitA = 72;
    job->igesLimitB = 64;
    job->igesLetterA = 'G';
    job->igesLetterB = 'P';

    const double u = job->unitScale;
    const bool metric =
        std::fabs(u - 10.0) <= 0.001 || std::fabs(u - 0.01) <= 0.001 || std::fabs(u - 1.0) <= 0.001;
    // From here on unitScale only turns millimetres into the file's unit, and the unit parameters
    // below must agree with it. Scales of 10, 0.01 and 1 give a metric file; any other gives
    // inches.
    job->unitScale = metric ? 1.0 : 1.0 / 25.4;

    IgesNewLine(job, IgesBuffer::A, 'S', 1, 0);
    const char start[] = "Velmora IGES export";
    IgesPutField(job, IgesBuffer::A, 8, start, int(sizeof start - 1));
    IgesWriteLine(job, IgesBuffer::A);

    const IgesBuffer a = IgesBuffer::A;
    job->igesGlobalCount = 1;
    IgesNewLine(job, a, 'G', 1, 0);
    // The first two parameters declare the separators that Delimiter uses, so they have to change
    // together with it.
    IgesStringParam(job, a, ",", false);
    IgesStringParam(job, a, ";", false);
    IgesStringParam(job, a, "Corvena, Torvik, Pellix", false);
    IgesStringParam(job, a, job->outPath, false);
    IgesStringParam(job, a, "Export IGES 1.1", false);
    IgesStringParam(job, a, "Velmora IGES Version 1.1", false);
    IgesIntParam(job, a, 16, false);
    IgesIntParam(job, a, 38, false);
    IgesIntParam(job, a, 6, false);
    IgesIntParam(job, a, 99, false);
    IgesIntParam(job, a, 15, false);
    IgesStringParam(job, a, "Velmora IGES Version 1.1", false);
    IgesIntParam(job, a, 1, false);
    IgesIntParam(job, a, metric ? 2 : 1, false);
    IgesStringParam(job, a, metric ? "MM" : "INCH", false);
    IgesIntParam(job, a, 1, false);
    IgesRealParam(job, a, 0.001, false);
    IgesStringParam(job, a, stamp, false);
    IgesRealParam(job, a, 0.01 * job->unitScale, false);
    IgesRealParam(job, a, maxCoordinate * 10.0 * job->unitScale, false);
    IgesStringParam(job, a, "Non-specifed", false);
    IgesStringParam(job, a, "Velmora", false);
    IgesIntParam(job, a, 9, false);
    IgesIntParam(job, a, 0, false);
    IgesStringParam(job, a, stamp, true);
}

void IgesTerminate(ExportBlock* job)
{
    const IgesBuffer b = IgesBuffer::B;
    // B sends this line to the work file, behind the last parameter line.
    IgesNewLine(job, b, 'T', 1, 0);
    const std::pair<char, int> counts[] = {{'S', job->igesStartCount},
                                           {'G', job->igesGlobalCount},
                                           {'D', job->igesDirectoryCount},
                                           {'P', job->igesParameterCount}};
    // Each count takes 8 columns, a letter and 7 digits, so the four fill columns 0 to 31.
    int offset = 0;
    for (const auto& [letter, count] : counts) {
        IgesPutField(job, b, offset, &letter, 1);
        PutNumber(job, b, offset + 1, count);
        offset += 8;
    }
    IgesWriteLine(job, b);
}

// Opens an entity with its two directory lines and first parameter line, and returns the parameter
// count from before, which IgesEntityEnd needs. The first directory number is the entity's
// pointer; as two are taken each time, pointers run 1, 3, 5.
int IgesEntityStart(ExportBlock* job, int type, int level, int status)
{
    const int before = job->igesParameterCount;
    const IgesBuffer a = IgesBuffer::A;
    const int directory = ++job->igesDirectoryCount;
    IgesNewLine(job, a, 'D', directory, 0);
    PutNumber(job, a, 1, type);
    // Started before the directory line is finished, because that line names the entity's first
    // parameter line.
    IgesNewLine(job, IgesBuffer::B, 'P', ++job->igesParameterCount, directory);
    PutNumber(job, a, 9, job->igesParameterCount);
    PutNumber(job, a, 25, 1);
    PutNumber(job, a, 33, level);
    PutNumber(job, a, 41, 0);
    PutNumber(job, a, 49, 0);
    PutNumber(job, a, 65, status);
    IgesWriteLine(job, a);

    // This second line stays in buffer A, since the number of parameter lines is not known yet.
    // Nothing else may use A until IgesEntityEnd.
    IgesNewLine(job, a, 'D', ++job->igesDirectoryCount, 0);
    PutNumber(job, a, 1, type);
    PutNumber(job, a, 9, 2);
    PutNumber(job, a, 17, 1);
    PutNumber(job, a, 33, 0);
    if (job->sizeTag >= 0) {
        char label[16];
        // Right-aligned to fill the 8 columns just in front of the subscript.
        std::snprintf(label, sizeof label, "%8s", (SizeLabelIges + std::to_string(job->sizeTag)).c_str());
        IgesPutField(job, a, 56, label, 8);
    }
    PutNumber(job, a, 65, job->kindMark);  // the subscript: the entity's kind mark
    IgesIntParam(job, IgesBuffer::B, type, false);
    return before;
}

// Call it after the parameter marked last. With 10 lines before and 12 now, the entity took 2, and
// that count completes the waiting directory line.
void IgesEntityEnd(ExportBlock* job, int parametersBefore)
{
    PutNumber(job, IgesBuffer::A, 25, job->igesParameterCount - parametersBefore);
    IgesWriteLine(job, IgesBuffer::A);
}

// With scaleX 1, an x of 2.54 becomes 25.4 in a metric file and 1 in an inch file.
double IgesX(const ExportBlock* job, double x) { return x * job->unitScale * job->scaleX * 10.0; }
double IgesY(const ExportBlock* job, double y) { return y * job->unitScale * job->scaleY * 10.0; }

// The points are written as x, y, z with z 0. For small positive coordinates the parameters fill
// two lines: the type and the first point take 61 of 64 columns, so the second point starts a new
// line.
void IgesLineEntity(ExportBlock* job, double x1, double y1, double x2, double y2, const char* layer,
                    bool independent)
{
    const IgesBuffer b = IgesBuffer::B;
    const int before =
        IgesEntityStart(job, 110, IgesLevel(layer), independent ? kIgesIndependent : kIgesDependent);
    IgesRealParam(job, b, IgesX(job, x1), false);
    IgesRealParam(job, b, IgesY(job, y1), false);
    IgesRealParam(job, b, 0.0, false);
    IgesRealParam(job, b, IgesX(job, x2), false);
    IgesRealParam(job, b, IgesY(job, y2), false);
    IgesRealParam(job, b, 0.0, false);
    IgesIntParam(job, b, 0, false);
    IgesIntParam(job, b, 0, true);
    IgesEntityEnd(job, before);
}

void IgesArcEntity(ExportBlock* job, double cx, double cy, double radius, double startAngle, double endAngle,
                   const char* layer, bool independent)
{
    const IgesBuffer b = IgesBuffer::B;
    // The sign of the radius only tells the direction, which the order of the two angles already
    // holds.
    const double r = std::fabs(radius);
    const int before =
        IgesEntityStart(job, 100, IgesLevel(layer), independent ? kIgesIndependent : kIgesDependent);
    IgesRealParam(job, b, 0.0, false);
    IgesRealParam(job, b, IgesX(job, cx), false);
    IgesRealParam(job, b, IgesY(job, cy), false);
    // The entity stores no radius, only the centre and two points on the arc. The points are
    // computed in the caller's units and then converted like the centre. IGES arcs run
    // counter-clockwise from the first point to the second, the order ArcFromChord delivers.
    IgesRealParam(job, b, IgesX(job, cx + r * std::cos(startAngle)), false);
    IgesRealParam(job, b, IgesY(job, cy + r * std::sin(startAngle)), false);
    IgesRealParam(job, b, IgesX(job, cx + r * std::cos(endAngle)), false);
    IgesRealParam(job, b, IgesY(job, cy + r * std::sin(endAngle)), false);
    IgesIntParam(job, b, 0, false);
    IgesIntParam(job, b, 0, true);
    IgesEntityEnd(job, before);
}
