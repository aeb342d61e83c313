#pragma once
// Plotting the pieces on the board: one plot or cut job of the plot library, the extent
// of the pieces divided into frames (pages) of the device, each frame drawn by the board
// through the output layer while PlotOutputActive sends every line to the job. The
// recording device 99 writes no file and hands back the recorded drawing instead.

#include <memory>
#include <string>
#include <vector>

#include "patrona/piece/CurvePiece.h"
#include "patrona/piece/PlotOutput.h"
#include "plotter/job/MetaNode.h"

struct DoPrintParms;
struct PlotParms;
struct PlotStartArgs;
class Ccont;
class Celement;

// Which sizes a plot outputs and how: with `separate` set each chosen size goes on frames
// of its own, one size after another; otherwise the chosen sizes are drawn together,
// nested, in the same frames. chosen[i] 0: size i is not plotted.
struct PlotSizeSet {
    int separate = 0;
    int count = 0;
    int base = 0;
    std::vector<int> chosen;
    std::vector<std::string> names;
    std::vector<int> colours;
};
// Every size of the design's first set that is shown, drawn together.
PlotSizeSet ShownPlotSizes();

// What a plot reports back besides the file. plotWidth is kept as the caller put it by
// the grid layouts.
struct PlotResults {
    double plotLength = 0.0;
    double plotWidth = 0.0;
    double plotHeight = 0.0;
    int frameCount = 0;
    int startValue = 0;
    int endResult = 0;
    int headerBytes = 0;  // the plot file's front part, in front of the first drawing command
    CMetaNodeList recorded;
};

// A job of the plot library behind the piece output's job interface. Owns the job until
// End or Release.
class CPlotJob : public CPlotParms {
public:
    explicit CPlotJob(PlotParms* job) : job(job) {}
    ~CPlotJob() override { Release(); }
    CPlotJob(const CPlotJob&) = delete;
    CPlotJob& operator=(const CPlotJob&) = delete;

    // pStart with the arguments; null when the job cannot be opened.
    static std::unique_ptr<CPlotJob> Open(const PlotStartArgs& args);
    PlotParms* Job() const { return job; }
    // pEnd with the trailer (null: none); the job is gone afterwards.
    int End(const char* trailer);
    // Frees a job that was never ended (no file is finished).
    void Release();
    // A copy of what a recording job (device 99) drew.
    CMetaNodeList GetRecordedNodes() const;

    int SelectTool(int layer, int number) override;
    void Notch(double x1, double y1, double x2, double y2, double width, int kind, int flag1,
               int flag2) override;
    void SetSmooth(int state) override;
    int FileFormat() const override;
    double SmoothNumerator() const override;
    double SmoothDenominator() const override;
    void MoveTo(double x, double y, int flags) override;
    void LineTo(double x, double y) override;
    int GetToolByLayer(int layer) override;
    void DrawCircle(double x, double y, double r) override;
    void LineToOvercut(double x, double y, int overcut) override;
    void DrawArc(double x1, double y1, double x2, double y2, double r) override;
    void DrawText(double x, double y, const std::string& text, int deviceText, double height, double angle,
                  int fixedSize) override;
    int PenUp(int force) override;
    void Part() override;
    void GetKof(double& kx, double& ky) override;
    int GetToolByNumber(int number, int force) override;
    int GetCurrentTool() override;
    void SetShift(double x, double y, int keep) override;
    void SetPage(double x0, double y0, double x1, double y1) override;
    void PreFormFeed(double x, double y) override;
    void FormFeed(int pause, double length) override;
    int TypePage() override;
    double GetMinLine() override;
    int IsCutter() const override;
    void Drill(double x, double y, int second, double radius, int hole, int mark) override;

private:
    PlotParms* job;
};

// The message of a plot job that cannot be opened.
constexpr int PlotJobFailedStringId = 58480;
// The message of a plot whose file could not be written whole.
constexpr int PlotFileNotWrittenStringId = 58481;
// The message of a plot the output control took no job of.
constexpr int PlotNotQueuedStringId = 58482;
// The message of a plot whose file for the output manager was never made.
constexpr int PlotFileMissingStringId = 58483;

// Which pieces a plot outputs: every piece on the board, or the current piece alone (on
// the board or not), its extent the plot's.
enum class PlotPieceChoice { Board, CurrentPiece };

// The request's plot of the pieces on the board (see the file comment). 1 when the job ran
// to its end, 0 when nothing was output: no current piece, no chosen size in separate
// mode, or a job that could not be opened (then a message says so).
int PlotPieces(const DoPrintParms& request, const PlotSizeSet& sizes, PlotResults& results,
               PlotPieceChoice choice = PlotPieceChoice::Board);

// [Plotter] PlotterEpsilon (default 0.5): from 0.01 to 0.5 it sets Tolerance to a tenth of
// it. Answers the Tolerance from before.
double ApplyPlotterEpsilon();
// The world box of the pieces on the board (or of `only` alone), clipped to the limit box;
// box keeps its values (1 answered) only when a piece counted.
int GetPlotExtents(const CBoundsBox& limit, CBoundsBox& box, Celement* only = nullptr);
// The box of a piece over the chosen sizes (allSizes) or at one size; 1 when anything
// counted.
int GetPieceExtentsForSizes(Celement& piece, CBoundsBox& box, int allSizes, int size,
                            const std::vector<int>& chosen);
// 1 when no piece on the board (or `only` does not) meets the world rectangle (closed
// intervals).
int IsPlotFrameEmpty(double x0, double y0, double x1, double y1, int allSizes, int size,
                     const std::vector<int>& chosen, Celement* only = nullptr);
// The box set by (first) or widened by a contour's path at a size, its shown notches and
// (ShowModeInternal 0x100) its darts.
void ExtendBoundsByContourAtSize(int& first, Ccont& contour, int size, CBoundsBox& box);

// The [Plotter] NoDraw setting for a device type: 1 when the plot cuts only.
int CutOnlyFromNoDraw(int noDraw, int device);
// The G-code unit factor of pStart: 1/2.54 for devices 51 to 54 when GCinches is set or
// the linear unit is not mm, cm or m.
double GcodeUnitFactor(int device, int gcInches, int linearUnit);

// The internal elements' plot services answered by the running plot's session: the cutter
// test, tools by number and by layer, tool per size, drill holes and text lines.
void InstallPlotJobHooks();
