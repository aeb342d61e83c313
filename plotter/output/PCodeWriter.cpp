#include "plotter/output/PCodeWriter.h"

#include <unistd.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "platform/messagebox.h"
#include "plotter/job/PlotNames.h"
#include "plotter/job/PlotParms.h"
#include "plotter/job/PlotWriters.h"
#include "plotter/output/PCodeTransmit.h"

namespace {

constexpr double kDegreesPerRadian = 180 / 3.141592653589793;
constexpr std::array<uint16_t, 6> kModes = {1, 4, 3, 5, 6, 0};

}  // namespace

// One record: the header, then the payload field by field.
class CPCodeWriter::Record {
public:
    Record(uint16_t type, uint16_t payload) : payload(payload)
    {
        bytes.reserve(12u + payload);
        U16(kMagic);
        U16(type);
        U16(1);
        U16(payload);
        Zeros(4);
    }
    Record& U16(uint16_t v) { return Little(v, 2); }
    Record& I32(int32_t v) { return Little(static_cast<uint32_t>(v), 4); }
    Record& F64(double d)
    {
        uint64_t u;
        std::memcpy(&u, &d, sizeof u);
        return Little(u, 8);
    }
    // A text field of the given width: at most width - 1 characters, zero padded.
    Record& Text(const std::string& s, size_t width)
    {
        const size_t n = std::min(s.size(), width - 1);
        bytes.insert(bytes.end(), s.begin(), s.begin() + static_cast<std::ptrdiff_t>(n));
        return Zeros(width - n);
    }
    Record& Zeros(size_t n)
    {
        bytes.insert(bytes.end(), n, 0);
        return *this;
    }
    const std::vector<uint8_t>& Bytes() const { return bytes; }
    bool Complete() const { return bytes.size() == 12u + payload; }

private:
    Record& Little(uint64_t v, size_t width)
    {
        for (size_t i = 0; i < width; ++i)
            bytes.push_back(static_cast<uint8_t>(v >> (8 * i)));
        return *this;
    }
    std::vector<uint8_t> bytes;
    size_t payload;
};

CPCodeWriter::CPCodeWriter(PlotParms* job) : job(job)
{
    job->pcodeDriver = GetDriverSetting("PcodeDriver", "Driver");
    job->pcodeModel = GetDriverSetting("PcodeDriver", "Model");
    job->pcodeDriveDir = GetDriverSetting("PcodeDriver", "DriveDir");
    if (job->pcodeDriveDir == "SEC_NOT_FOUND") {
        driverSectionMissing = true;
        platform::ShowMessage(PlotterString(kPCodeNoDriverSectionText), "",
                              platform::MB_OK | platform::MB_ICONWARNING | platform::MB_TASKMODAL);
        char folder[4096];
        job->pcodeDriveDir = ::getcwd(folder, sizeof folder) ? folder : "";
    }
    if (!model.Load(PCodeModelFilePath(job->pcodeDriveDir, job->pcodeDriver)))
        modelError = model.Error();
    if (!driverSectionMissing) {
        job->stepsPerCm = ReadValue("common", "MachineXResolution");
        zResolution = ReadValue("common", "MachineZResolution");
        if (job->units == 3 && model.GetModelItem("mode", "HasInchWorkingUnits") == "TRUE")
            job->unitFactor = 0.3937007874015748;
    }
    const std::string& m = job->pcodeModel;
    plunge = ReadValue(m, "plunge");
    feed = ReadValue(m, "feed");
    lift = ReadValue(m, "lift");
    depth = ReadValue(m, "depth");
    overcut = ReadValue(m, "OverCut");
    ReadValue("common", "LineMin");
}

double CPCodeWriter::ModelValue(const char* section, const char* key) const
{
    return model.GetModelValue(section, key);
}

double CPCodeWriter::ReadValue(const std::string& section, const char* key)
{
    bool bad = false;
    const double v = model.GetModelValue(section, key, &bad);
    if (bad && modelError.empty())
        modelError = "the value of " + std::string(key) + " in [" + section + "] is not a finite number";
    return v;
}

void CPCodeWriter::Put(const Record& record)
{
    ++records;
    FlushPlotOutput(job);
    const auto& b = record.Bytes();
    if (!record.Complete() || !job->file || std::fwrite(b.data(), 1, b.size(), job->file) != b.size())
        job->writeFailed = true;
}

void CPCodeWriter::FillHeaders()
{
    const PlotParms& p = *job;
    headerA = {p.shiftX, p.shiftY, 0, 0, 0, 0, 0, p.pageX0, p.pageX1, p.pageY0, p.pageY1};
    headerA.insert(headerA.end(), {p.maxSegment, overcut, 0.01, 0.0, 360.0, p.scaleX * p.unitFactor,
                                   p.scaleY * p.unitFactor, zResolution});
    headerB = {p.shiftX,
               p.shiftY,
               p.feedLineLength,
               0.0,
               lift,
               p.pageX0,
               p.pageX1,
               p.pageY0,
               p.pageY1,
               p.maxSegment,
               p.minLine,
               p.chordTolerance,
               p.scaleX,
               p.scaleY,
               p.scaleX * p.unitFactor,
               p.scaleY * p.unitFactor,
               zResolution};
    headerUnits = static_cast<uint16_t>(p.units);
}

void CPCodeWriter::WriteHeaders()
{
    if (headerA.size() != 19 || headerB.size() != 17)
        FillHeaders();
    Record a(MachineHeaderA, 160);
    for (size_t i = 0; i < 11; ++i)
        a.F64(headerA[i]);
    a.U16(0).U16(0).U16(0).U16(0);
    for (size_t i = 11; i < headerA.size(); ++i)
        a.F64(headerA[i]);
    Put(a);
    Record b(MachineHeaderB, 138);
    for (size_t i = 0; i < 14; ++i)
        b.F64(headerB[i]);
    b.U16(headerUnits);
    for (size_t i = 14; i < headerB.size(); ++i)
        b.F64(headerB[i]);
    Put(b);
}

void CPCodeWriter::WriteStart(double x, double y) { Put(Record(StartPosition, 24).F64(x).F64(y).F64(lift)); }

void CPCodeWriter::WriteEnd(double x, double y) { Put(Record(EndPosition, 24).F64(x).F64(y).F64(lift)); }

void CPCodeWriter::WriteCutLine(double x, double y, double d)
{
    Put(Record(CutLine, 32).F64(x).F64(y).F64(d != 0.0 ? d : depth).F64(feed));
    previousX = currentX;
    previousY = currentY;
    currentX = x;
    currentY = y;
}

void CPCodeWriter::StartContour(double x, double y)
{
    Put(Record(ContourStart, 48).F64(x).F64(y).F64(lift).F64(depth).F64(feed).F64(plunge));
    previousX = currentX;
    previousY = currentY;
    currentX = x;
    currentY = y;
    if (depth != 0.0)
        WriteCutLine(x, y, depth);
}

void CPCodeWriter::EndContour(double x, double y)
{
    Put(Record(ContourEnd, 40).F64(x).F64(y).F64(lift).F64(feed).F64(plunge));
    if (!(overcut > 0))
        return;
    // The last segment, from the previous point to the current one, made longer by the
    // overcut.
    const double dx = currentX - previousX, dy = currentY - previousY;
    double ox, oy;
    if (std::fabs(dy) < 0.001 && std::fabs(dx) > 0.001) {
        ox = dx > 0 ? currentX + overcut : currentX - overcut;
        oy = currentY + dy;
    } else {
        const double D = std::hypot(dx, dy) + overcut;
        double g = D / std::sqrt(dx * dx / (dy * dy) + 1);
        double m = g * dx / dy;
        if (dy < 0) {
            g = -g;
            m = -m;
        }
        ox = previousX + m;
        oy = previousY + g;
    }
    // A point with a negative coordinate, or none at all (a segment of no length), is
    // not cut to.
    if (ox >= 0 && oy >= 0)
        WriteCutLine(ox, oy, depth);
}

void CPCodeWriter::WriteArc(double startX, double startY, double endX, double endY, double centreX,
                            double centreY, double radius)
{
    Put(Record(ArcBegins, 2).U16(0));
    const double endAngle = std::atan2(endY - centreY, endX - centreX) * kDegreesPerRadian;
    const double startAngle = std::atan2(startY - centreY, startX - centreX) * kDegreesPerRadian;
    Record r(Arc, 82);
    r.F64(startX).F64(startY).F64(depth).U16(radius > 0 ? 1 : 2);
    r.F64(radius).F64(centreX).F64(centreY).F64(depth).F64(feed).F64(endAngle).F64(startAngle);
    Put(r);
    Put(Record(ArcEnds, 2).U16(0));
}

void CPCodeWriter::SelectTool(double x, double y, const std::string& headName, int number)
{
    Put(Record(ToolSelection, 100).F64(x).F64(y).F64(lift).F64(0.0).I32(number).Text(headName, 64));
}

void CPCodeWriter::WriteMode(int index)
{
    const uint16_t value = index >= 0 && index < int(kModes.size()) ? kModes[size_t(index)] : 0;
    Put(Record(MachineMode, 2).U16(value));
}

void CPCodeWriter::WriteLineType(int lineType)
{
    Put(Record(LineType, 256).Text("LineType " + std::to_string(lineType) + " ", 256));
}

void CPCodeWriter::ChangeToCut() { Put(Record(ModeChange, 64).Text("ChangeToCut ", 64)); }

void CPCodeWriter::ChangeToPlot() { Put(Record(ModeChange, 64).Text("ChangeToPlot ", 64)); }

void CPCodeWriter::WriteText(double x, double y, double xFactor, double yFactor, double angle,
                             const std::string& text, double height)
{
    Put(Record(TextRecord, 304)
            .F64(angle)
            .F64(std::fabs(height))
            .F64(xFactor)
            .F64(yFactor)
            .F64(x)
            .F64(y)
            .Text(text, 256));
}

void CPCodeWriter::WritePart(int part) { Put(Record(Part, 260).I32(part).Zeros(256)); }

void CPCodeWriter::WriteNotch(double x1, double y1, double x2, double y2, double width, int kind, int flag)
{
    Put(Record(Notch, 44)
            .F64(x1)
            .F64(y1)
            .F64(x2)
            .F64(y2)
            .F64(width)
            .U16(static_cast<uint16_t>(kind))
            .U16(static_cast<uint16_t>(flag)));
}

void CPCodeWriter::WriteDrill(double x, double y, int tool, double radius, int word1, int word2)
{
    Put(Record(Drill, 30)
            .F64(x)
            .F64(y)
            .F64(radius)
            .U16(static_cast<uint16_t>(tool))
            .U16(static_cast<uint16_t>(word1))
            .U16(static_cast<uint16_t>(word2)));
}

void CPCodeWriter::WritePreFormFeed(double x, double y)
{
    Put(Record(PrepareFormFeed, 18).F64(x).F64(y).U16(0));
}

void CPCodeWriter::WriteFormFeed(double length) { Put(Record(FormFeed, 18).F64(length).F64(0.0).U16(0)); }

void CPCodeWriter::WriteJobName(const std::string& name) { Put(Record(JobName, 256).Text(name, 256)); }
