/*
 * Passes drawing calls on to a plotter engine in a shared library, whose functions are looked up
 * by name when the device is built. A job runs from StartPlotting to EndPlotting, and between them
 * PlotPages calls the draw callback once for the whole drawing or once per frame. SetWorldRect has
 * to come before PlotPages, because the frames and shifts are worked out from that rectangle.
 * m_initialised guards the calls that need no job, and a null m_job turns the drawing calls into
 * no-ops.
 */
#include "renderix/devices/PlotterDraw.h"

#include <strings.h>

#include <cmath>

#include "datrix/PointType.h"
#include "platform/messagebox.h"
#include "platform/paths.h"
#include "platform/profile.h"
#include "plotter/output/DoPrintParms.h"

CPlotterDraw::CPlotterDraw() : CPlotterDraw(platform::ProgramDirectory() + "/libplotter.so") {}

CPlotterDraw::CPlotterDraw(const std::string& library)
    : m_library(library), m_params(std::make_unique<DoPrintParms>())
{
    // A library that did not load leaves the device silent but usable: no message appears and
    // later calls do nothing. A library that lacks a function is reported to the user.
    if (!m_library.IsLoaded())
        return;
    if (PointersInitialize() == 0) {
        platform::ShowMessage("failed to initialize one or more plotter functions", "", platform::MB_OK);
        return;
    }
    m_initialised = 1;
}

// An open job is not ended here, and the function pointers lose their target once the library is
// freed, so EndPlotting has to be called before.
CPlotterDraw::~CPlotterDraw()
{
    m_library.Free();
    m_params.reset();
    m_buffer.reset();
}

// The && chain leaves the pointers after the first missing one unbound, so a partly bound device
// must never count as initialised; the constructor sets the flag only on a result of 1.
int CPlotterDraw::PointersInitialize()
{
    // In the order the device keeps them; the first missing one stops the binding.
    return (m_moveToX = m_library.Function<MoveToXFn>("MoveToX")) != nullptr &&
                   (m_lineToX = m_library.Function<LineToXFn>("LineToX")) != nullptr &&
                   (m_startPlotting = m_library.Function<StartPlottingFn>("StartPlotting")) != nullptr &&
                   (m_endPlotting = m_library.Function<EndPlottingFn>("EndPlotting")) != nullptr &&
                   (m_plot = m_library.Function<PlotFn>("Plot")) != nullptr &&
                   (m_setPage = m_library.Function<SetPageFn>("SetPage")) != nullptr &&
                   (m_setShift = m_library.Function<SetShiftFn>("SetShift")) != nullptr &&
                   (m_perFromFeed = m_library.Function<PerFromFeedFn>("PerFromFeed")) != nullptr &&
                   (m_fromFeed = m_library.Function<FromFeedFn>("FromFeed")) != nullptr &&
                   (m_setNoPage = m_library.Function<SetNoPageFn>("SetNoPage")) != nullptr &&
                   (m_textDraw = m_library.Function<TextDrawFn>("TextDraw")) != nullptr &&
                   (m_omAppendPlotFile = m_library.Function<OmAppendPlotFileFn>("OmAppendPlotFile")) !=
                       nullptr &&
                   (m_plotterSetUpDialogBox =
                        m_library.Function<PlotterSetUpDialogBoxFn>("PlotterSetUpDialogBox")) != nullptr
               ? 1
               : 0;
}

DeviceType CPlotterDraw::GetType() { return kPlotterDevice; }

// The page runs along the feed (x) by its length and across it (y) by its width.
double CPlotterDraw::PageWidth() const { return m_params->pageLength; }
double CPlotterDraw::PageHeight() const { return m_params->pageWidth; }

int CPlotterDraw::Plot(const char* name, int n)
{
    return m_initialised ? m_plot(m_params.get(), name, n) : 0;
}

// If the engine returns no job, m_job is null and the drawing calls that follow are skipped
// without a message.
void CPlotterDraw::StartPlotting()
{
    if (m_initialised)
        m_job = m_startPlotting(m_params.get());
}

void CPlotterDraw::EndPlotting()
{
    if (m_initialised && m_job != nullptr)
        m_endPlotting(m_job, m_params.get());
    // The engine frees the job.
    m_job = nullptr;
}

void CPlotterDraw::SetWorldRect(CDblRect& world) { m_worldRect = world; }

int CPlotterDraw::MultiPages()
{
    const std::string mode = platform::GetProfileString(platform::SettingsFilePath(platform::kVelmoraIni),
                                                        "Plotter", "PageFormat", "FS", 80);
    // Case does not matter, so "sp" works like "SP", and any other text counts as a full sheet.
    // The mode is kept because FromFeed passes it on to the engine.
    m_pageMode = strcasecmp(mode.c_str(), "SP") == 0   ? kSinglePage
                 : strcasecmp(mode.c_str(), "MP") == 0 ? kMultiPage
                                                       : kFullSheet;
    return m_pageMode;
}

// Rounds up so that a partly filled page still gets a frame: a drawing 250 long on pages of 100
// gives ceil(2.5) = 3 frames along x. Returns 1 when the drawing needs more than one frame in
// either direction.
int CPlotterDraw::CheckFrameNum()
{
    const double width = PageWidth(), height = PageHeight();
    // A page without a size holds the whole drawing.
    m_framesY = height > 0 ? std::ceil(m_worldRect.Height() / height) : 1.0;
    m_framesX = width > 0 ? std::ceil(m_worldRect.Width() / width) : 1.0;
    return m_framesX > 1 || m_framesY > 1 ? 1 : 0;
}

void CPlotterDraw::SinglePage()
{
    m_invalidRect = m_worldRect;
    if (m_job == nullptr)
        return;
    m_setNoPage(m_job, 0);
    // Moves the lower left corner of the drawing to the origin: an xmin of -20 gives a shift of
    // +20.
    m_setShift(m_job, -m_worldRect.xmin, -m_worldRect.ymin);
}

void CPlotterDraw::PlotPages(const std::function<void()>& draw)
{
    // MultiPages runs first, and the frames are counted only for a full sheet. A drawing that fits
    // on one page takes the undivided path below as well.
    if (MultiPages() == kFullSheet && CheckFrameNum() == 1) {
        for (int i = 0; i < GetFrameNumX(); ++i)
            for (int j = 0; j < GetFrameNumY(); ++j) {
                // The frame has to be set before the callback runs, since draw can ask
                // GetInvalidRect which part is wanted; the whole drawing is offered again for each
                // frame.
                MultiFramePlotting(i, j);
                PerFromFeed();
                draw();
                if (i != GetFrameNumX() - 1)
                    FromFeed();
            }
        return;
    }
    SinglePage();
    draw();
}

void CPlotterDraw::MultiFramePlotting(int i, int j)
{
    // With pages of 100 by 50 and a drawing starting at (10, 5), frame i = 2, j = 1 covers x 210
    // to 310 and y 55 to 105, and its shift is (-210, -55).
    m_frame[0] = i * PageWidth() + m_worldRect.xmin;
    m_frame[1] = j * PageHeight() + m_worldRect.ymin;
    m_frame[2] = m_frame[0] + PageWidth();
    m_frame[3] = m_frame[1] + PageHeight();
    m_invalidRect = CDblRect(m_frame[0], m_frame[1], m_frame[2], m_frame[3]);
    if (m_job == nullptr)
        return;
    m_setPage(m_job, m_frame[0], m_frame[1], m_frame[2], m_frame[3]);
    m_setShift(m_job, -m_frame[0], -m_frame[1]);
}

void CPlotterDraw::PerFromFeed()
{
    // Uses the right and top edges of the current frame, so MultiFramePlotting must have run
    // first.
    if (m_job != nullptr)
        m_perFromFeed(m_job, m_frame[2], m_frame[3]);
}

void CPlotterDraw::FromFeed()
{
    if (m_job != nullptr)
        m_fromFeed(m_job, m_pageMode != 0 ? 1 : 0, m_frame[2]);
}

void CPlotterDraw::MoveTo(const CPointType* p)
{
    if (m_job != nullptr && p != nullptr)
        m_moveToX(m_job, p->x, p->y);
}

void CPlotterDraw::LineTo(const CPointType* p)
{
    if (m_job != nullptr && p != nullptr)
        m_lineToX(m_job, p->x, p->y);
}

// The count is ignored and the engine gets no length, so the text must end with a null character.
// The result is 1 even when nothing was drawn.
int CPlotterDraw::TextOut(CPointType& p, const char* text, int)
{
    if (m_job != nullptr && text != nullptr)
        m_textDraw(m_job, m_params.get(), p.x, p.y, text);
    return 1;
}

CPlotterDraw::HandOver CPlotterDraw::AppendPlotFile()
{
    // Without a bound engine, or when the plot is not meant for the output manager, nothing is
    // sent and the caller gets a value of its own for that, distinct from a refusal.
    if (!m_initialised || m_params->toOutputManager == 0)
        return kNotHandedOn;
    const int result = m_omAppendPlotFile(m_params.get());
    // The two roads give their results each its own way: the output control QMX 1 for a
    // job made (its 0 says nothing to the user), the output manager's queue 0 for a plot
    // queued (its errors it shows itself).
    const std::string road = platform::GetProfileString(platform::SettingsFilePath(platform::kVelmoraIni),
                                                        "Plotter", "UseQMX", "Yes", 79);
    if (strcasecmp(road.c_str(), "Yes") != 0)
        return result == 1 ? kHandedOn : kQmxTookNoJob;
    return result == 0 ? kHandedOn : kQueueRefused;
}

void CPlotterDraw::PlotSetupDialog()
{
    if (m_initialised)
        m_plotterSetUpDialogBox();
}
