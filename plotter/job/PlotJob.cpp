/*
 * Opens and closes a plot job. pStart builds the PlotParms, opens the output, turns the caller's
 * measures into device steps, loads tools and font and writes the header; the drawing calls then
 * work on the pointer it returns. pEnd lifts the pen, writes the closing, and puts the finished
 * file in place or discards it. Each successful pStart needs one pEnd, which frees the job. The
 * last write error is kept outside the job, so it can still be asked for afterwards.
 */
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <memory>

#include "platform/messagebox.h"
#include "platform/text.h"
#include "plotter/job/PlotNames.h"
#include "plotter/job/DeviceCodes.h"
#include "plotter/job/PlotJobInternal.h"
#include "plotter/job/PlotMotion.h"
#include "plotter/job/PlotText.h"
#include "plotter/job/PlotToolSelect.h"
#include "plotter/job/PlotWriters.h"
#include "plotter/output/PCodeTransmit.h"

namespace {

// A model file that is there but damaged: a machine must not cut with values nobody
// chose, so the job is not opened.
bool RefuseDamagedModel(const CPCodeWriter& writer)
{
    if (writer.ModelError().empty())
        return false;
    const std::string text =
        platform::FillPlaceholder(PlotterString(kPCodeModelDamagedText), writer.ModelError());
    std::fprintf(stderr, "%s\n", text.c_str());
    platform::ShowMessage(text, "", platform::MB_OK | platform::MB_ICONERROR | platform::MB_TASKMODAL);
    return true;
}

}  // namespace

// The order matters: the model check comes before the output is opened, and scales, page size,
// tools and font come before the header, which uses them. Returns null when the P-code model is
// damaged or the output cannot be opened; the unique_ptr then frees the half-built job.
PlotParms* pStart(const char* outputFile, int device, int headerCount, int lineBreaks, int initialize,
                  int feedLine, double feedLineLength, int centredOrigin, int noPageFormat,
                  double /*reserved*/, int heads, double pageWidth, double pageLength, double scaleX,
                  double scaleY, double unitFactor, const char* fontFile, int doubleByteText, char* jobName,
                  char* header, double chordTolerance, double minLine, double startFeedX, double startFeedY,
                  int units)
{
    const PlotDeviceInfo& info = PlotDevice(device);
    auto job = std::make_unique<PlotParms>();
    job->recording = std::make_unique<CMetaNodeList>();
    job->device = device;
    job->outputPath = outputFile ? outputFile : "";
    job->unitFactor = unitFactor < 0.001 ? 1.0 : unitFactor;
    job->units = units;
    job->stepsPerCm = info.stepsPerCm * (info.stepsScaleWithUnit ? job->unitFactor : 1.0);
    if (device == kDevicePCode) {
        if (!job->outputPath.empty())
            job->outputPath = ReplaceExtension(job->outputPath, ".pcd");
        // Read before the output is opened, so that a refused job leaves an older file.
        job->pcodeWriter = std::make_unique<CPCodeWriter>(job.get());
        if (RefuseDamagedModel(*job->pcodeWriter))
            return nullptr;
    }
    if (info.file != PlotFileMode::None) {
        const char* mode = info.file == PlotFileMode::Binary ? "wb" : "w";
        // Written beside the file and renamed over it at pEnd, so that a job that fails
        // halfway (a full disk) leaves the plot that was there; a device or a pipe is
        // written directly.
        auto save = std::make_unique<platform::AtomicFile>(job->outputPath);
        if (save->IsOpen()) {
            // The stream gets a descriptor of its own, so pEnd can close the stream and still
            // commit through save afterwards.
            const int fd = save->DuplicateDescriptor();
            job->file = fd >= 0 ? ::fdopen(fd, mode) : nullptr;
            if (job->file)
                job->save = std::move(save);
            else if (fd >= 0)
                ::close(fd);
        }
        if (!job->file && !job->save)
            job->file = std::fopen(job->outputPath.c_str(), mode);
        if (!job->file)
            return nullptr;
    }
    job->pageX0 = 0.0;
    job->pageY0 = 0.0;
    job->pageX1 = pageWidth;
    job->pageY1 = pageLength;
    job->heads = heads >= 1 ? heads : 0;
    job->lineBreaks = lineBreaks;
    job->feedLine = feedLine;
    job->feedLineLength = feedLineLength;
    job->centredOrigin = centredOrigin;
    job->doubleByteText = doubleByteText;

    // From the caller's units to device steps in one factor: a scale of 1.5 at 40 steps per cm
    // gives 60. Scales below 0.001, zero and negative ones included, count as 1.
    job->scaleX = (scaleX >= 0.001 ? scaleX : 1.0) * job->stepsPerCm;
    job->scaleY = (scaleY >= 0.001 ? scaleY : 1.0) * job->stepsPerCm;
    const double unitScale = info.segmentsScaleWithUnit ? job->unitFactor : 1.0;
    const double minLineScale = info.family == PlotFamily::PCode ? 1.0 : unitScale;
    // Kept in device steps: 0.02 at 400 steps per cm is 8. The device's default applies below
    // 0.001.
    job->minLine = minLine >= 0.001 ? minLine * job->stepsPerCm : info.defaultMinLine * minLineScale;
    job->maxSegment = info.maxSegment * unitScale;
    const double tolerance = chordTolerance * job->stepsPerCm;
    // Never finer than half a step: 0.001 at 400 steps per cm would be 0.4 and becomes 0.5.
    job->chordTolerance = tolerance > 0.5 ? tolerance : 0.5;

    job->scratchTool = std::make_unique<CPlotTool>();
    job->currentTool = std::make_unique<CPlotTool>();
    job->toolArray = std::make_unique<CPlotToolArray>();
    // Without a tool table the pointer is null, so users of toolArray must test it.
    if (!job->toolArray->Load(device))
        job->toolArray.reset();
    else
        job->toolArray->fixToolNumbers();

    job->pageWidthSteps = pageWidth * job->stepsPerCm;
    job->pageLengthSteps = pageLength * job->stepsPerCm;
    LoadPlotFont(job.get(), fontFile ? fontFile : "");

    PlotHeaderArgs args;
    args.headerCount = headerCount;
    args.initialize = initialize;
    args.noPageFormat = noPageFormat;
    args.jobName = jobName;
    args.header = header;
    args.startFeedX = startFeedX;
    args.startFeedY = startFeedY;
    job->headerBytes += WritePlotHeader(job.get(), args);
    FlushPlotOutput(job.get());
    return job.release();
}

namespace {

int& LastWriteError()
{
    static int error = 0;
    return error;
}

}  // namespace

int LastPlotWriteError() { return LastWriteError(); }

PCodeHandOverFn& PCodeHandOver()
{
    static PCodeHandOverFn handOver = nullptr;
    return handOver;
}

// Takes the job by reference, frees it and sets the caller's pointer to null, so a second call
// returns 0. Returns the bytes of the closing commands, or -1 when the plot could not be written.
int pEnd(PlotParms*& job, char* trailer)
{
    if (!job)
        return 0;
    FreePlotFont(job);
    int bytes = 0;
    if (!job->penUp)
        bytes += pPenUp(job, 0);
    bytes += SelectHead(job, 0);
    bytes += WritePlotClosing(job, trailer);
    FlushPlotOutput(job);
    // Read only after the last flush, which can still run into a write error.
    bool failed = job->writeFailed;
    int error = job->writeError;
    if (job->file) {
        if (std::fflush(job->file) != 0 || std::ferror(job->file)) {
            error = error != 0 ? error : errno;
            failed = true;
        }
        // Closing can report an error that earlier writes did not, so Commit waits for its result.
        // The first error code found is kept.
        if (std::fclose(job->file) != 0) {
            error = error != 0 ? error : errno;
            failed = true;
        }
        job->file = nullptr;
    }
    if (job->save) {
        if (failed)
            job->save->Discard();
        else if (!job->save->Commit()) {
            error = errno;
            failed = true;
        }
        job->save.reset();
    }
    LastWriteError() = failed ? error : 0;
    // The hand-over comes after the commit, when the file is in place, and before the delete,
    // since it is given the job.
    if (job->pcodeWriter && !failed && PCodeHandOver())
        PCodeHandOver()(job, job->pcodeWriter->RecordCount(), job->sendorLink.get());
    delete job;
    job = nullptr;
    return failed ? -1 : bytes;
}
