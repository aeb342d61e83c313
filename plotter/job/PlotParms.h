#pragma once
// A plot job: the record that pStart opens and pEnd closes. Every drawing call takes it
// first. Lengths that callers pass are centimetres on the sheet; a point becomes device
// steps as (coordinate + shift) times scale, where each axis's scale is the caller's
// coefficient times the device's steps per centimetre.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "plotter/job/LectraPlot.h"
#include "plotter/job/MendraPlot.h"
#include "plotter/job/MetaNode.h"
#include "plotter/job/PlotTools.h"
#include "plotter/output/PCodeWriter.h"
#include "platform/fileio.h"

class ISendorLink;

// One MicroJet segment in device steps: the end with the smaller x first.
struct MicroJetSegment {
    int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
};

struct PlotParms {
    int device = 0;
    FILE* file = nullptr;  // null for device 99
    // The commands not yet handed to the file: the first pendingBytes of a buffer that is
    // given its full size at the first write (PlotWriters).
    std::string pendingOutput;
    std::size_t pendingBytes = 0;
    std::unique_ptr<CPlotToolArray> toolArray;
    std::unique_ptr<CPlotTool> currentTool;
    std::unique_ptr<CPlotTool> scratchTool;
    int lineType = 100;
    int head = 0;  // complemented on Gerber cutters after a drill
    int maxLineType = 0;
    int heads = 0;
    std::vector<uint8_t> fontWidths;
    std::vector<uint8_t> fontStrokes;
    int fontKind = 0;
    int lineBreaks = 0;
    int centredOrigin = 0;
    int feedLine = 0;
    double feedLineLength = 0.0;
    int partNumber = 0;
    std::vector<uint16_t> fontOffsets;  // glyph offsets (kinds 1 and 2)
    // Stroke words of kind 2; for kinds 3 and 17 the glyph records one after another:
    // code, stroke count times 256 plus width, the strokes.
    std::vector<uint16_t> fontWords;
    int combiningGlyph = 0;
    int notchSegments = 0;
    int penLowered = 1;
    int clipToPage = 0;
    int penUp = 1;
    int fontLoaded = 0;
    int doubleByteText = 0;
    int units = 0;
    double stepsPerCm = 1.0;
    double minLine = 1.0;
    double maxSegment = 100000.0;
    double scaleX = 1.0, scaleY = 1.0;
    double shiftX = 0.0, shiftY = 0.0;
    double textScale = 1.0;
    double posX = 0.0, posY = 0.0;
    double unitFactor = 1.0;
    double pageX0 = 0.0, pageY0 = 0.0, pageX1 = 0.0, pageY1 = 0.0;
    double pageWidthSteps = 0.0, pageLengthSteps = 0.0;
    double chordTolerance = 0.5;
    double arcStep = 0.0872664626;
    int preFeedArmed = 1;
    int smooth = 0;
    int lineCommands = 0;
    int blockNumber = 0;
    int headerBytes = 0;
    std::vector<MicroJetSegment> segments;  // device 80
    int segmentCount = 0;
    int segmentCapacity = 0;
    std::string outputPath;
    std::string pcodeDriver, pcodeModel, pcodeDriveDir;
    std::unique_ptr<CPCodeWriter> pcodeWriter;  // device 85
    // Device 85: the conversation with the transmit program at pEnd; null takes this
    // system's own (DefaultSendorLink).
    std::shared_ptr<ISendorLink> sendorLink;
    std::unique_ptr<CMetaNodeList> recording;
    std::unique_ptr<CLectraPlot> lectra;      // device 86
    std::unique_ptr<CMendraPlot> mendraPlot;  // device 82

    // Set when a write to the output failed: pEnd then reports the job as failed.
    bool writeFailed = false;
    // The errno of the first failed write (0 when none was kept).
    int writeError = 0;
    // A plot file's new contents, beside it until pEnd renames them over it: a job that
    // fails leaves the file that was there. Null where the output is written directly (a
    // device or a pipe).
    std::unique_ptr<platform::AtomicFile> save;
    // Why the font file was refused (empty when it loaded or none was given).
    std::string fontError;
};

// Opens a job; null when the output file cannot be opened or the device's writer is not
// available. A P-code job (85) writes <outputFile>.pcd and is refused, with a message,
// when its model file is damaged. The 25 parameters in their fixed order.
PlotParms* pStart(const char* outputFile, int device, int headerCount, int lineBreaks, int initialize,
                  int feedLine, double feedLineLength, int centredOrigin, int noPageFormat, double reserved,
                  int heads, double pageWidth, double pageLength, double scaleX, double scaleY,
                  double unitFactor, const char* fontFile, int doubleByteText, char* jobName, char* header,
                  double chordTolerance, double minLine, double startFeedX, double startFeedY, int units);

// Closes the job: pen up, head away, closing commands and trailer, file closed, record
// freed, the caller's pointer null. The bytes of the closing part, or -1 when a write
// of the job failed (the file is then short and must not be used). A P-code file is
// handed to the transmit program once closed, unless a write failed.
int pEnd(PlotParms*& job, char* trailer);
// What the last job pEnd reported as failed met (an errno: the disk full, the file-size
// limit), 0 when it was not kept.
int LastPlotWriteError();

// The hand-over of a closed P-code file to the transmit program, which shows its progress
// in the program's window: the library's window part puts it here as it loads, the job
// itself having none. Null hands nothing over and keeps the file. The link is the job's
// (null: this system's own).
using PCodeHandOverFn = bool (*)(PlotParms* job, int recordCount, ISendorLink* link);
PCodeHandOverFn& PCodeHandOver();
