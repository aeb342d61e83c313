#pragma once
// The P-code plot file (device 85): a plain sequence of binary records, each a 12-byte
// header (magic 0x9D35, type, version 1, payload length, four zero bytes) and its
// payload, all little-endian. Lengths are the job's centimetres; the scale factors that
// make machine steps travel in the two machine header records. The writer writes through
// the job's open stream; a write that fails marks the job failed.

#include <cstdint>
#include <string>
#include <vector>

#include "plotter/output/PCodeModel.h"

struct PlotParms;

class CPCodeWriter {
public:
    enum RecordType : uint16_t {
        CutLine = 101,
        MachineHeaderA = 102,
        StartPosition = 103,
        EndPosition = 104,
        ContourStart = 105,
        ContourEnd = 106,
        Arc = 107,
        ToolSelection = 108,
        ArcBegins = 111,
        ArcEnds = 112,
        MachineMode = 117,
        LineType = 121,
        ModeChange = 122,
        TextRecord = 129,
        Part = 130,
        Notch = 131,
        Drill = 132,
        PrepareFormFeed = 133,
        FormFeed = 134,
        JobName = 135,
        MachineHeaderB = 136,
    };
    static constexpr uint16_t kMagic = 0x9D35;

    // Reads the driver settings into the job's pcodeDriver, pcodeModel and pcodeDriveDir,
    // then the model: the job's stepsPerCm (and unitFactor for inch machines) and the
    // tool values. A model file that is there but cannot be used leaves ModelError() set.
    explicit CPCodeWriter(PlotParms* job);

    void FillHeaders();
    void WriteHeaders();
    void WriteStart(double x, double y);
    void WriteEnd(double x, double y);
    void WriteCutLine(double x, double y, double depth);
    void StartContour(double x, double y);
    void EndContour(double x, double y);
    void WriteArc(double startX, double startY, double endX, double endY, double centreX, double centreY,
                  double radius);
    void SelectTool(double x, double y, const std::string& headName, int number);
    void WriteMode(int index);
    void WriteLineType(int lineType);
    void ChangeToCut();
    void ChangeToPlot();
    void WriteText(double x, double y, double xFactor, double yFactor, double angle, const std::string& text,
                   double height);
    void WritePart(int part);
    void WriteNotch(double x1, double y1, double x2, double y2, double width, int kind, int flag);
    void WriteDrill(double x, double y, int tool, double radius, int word1, int word2);
    void WritePreFormFeed(double x, double y);
    void WriteFormFeed(double length);
    void WriteJobName(const std::string& name);

    // The model of the job's driver, read once when the writer was made.
    const CPCodeModelFile& Model() const { return model; }
    bool ModelSwitch(const char* section, const char* key) const
    {
        return model.GetModelSwitch(section, key);
    }
    double ModelValue(const char* section, const char* key) const;
    // Why the model file cannot be used; empty when it can (or is simply missing).
    const std::string& ModelError() const { return modelError; }
    // The driver folder was not in velmora.ini (the job goes on with the working folder).
    bool DriverSectionMissing() const { return driverSectionMissing; }

    int RecordCount() const { return records; }
    double Plunge() const { return plunge; }
    double Feed() const { return feed; }
    double Lift() const { return lift; }
    double Depth() const { return depth; }
    double Overcut() const { return overcut; }
    double ZResolution() const { return zResolution; }

private:
    class Record;
    void Put(const Record& record);
    // A model value read at creation; a value that is no finite number sets ModelError().
    double ReadValue(const std::string& section, const char* key);

    PlotParms* job = nullptr;
    int records = 0;
    double plunge = 0, feed = 0, lift = 0, depth = 0, overcut = 0, zResolution = 0;
    // The values of the two machine headers, in the order they are written.
    std::vector<double> headerA, headerB;
    uint16_t headerUnits = 0;
    double previousX = 0, previousY = 0, currentX = 0, currentY = 0;
    CPCodeModelFile model;
    std::string modelError;
    bool driverSectionMissing = false;
};
