#pragma once
// The plotter device: a drawing sent to a plotter or cutter through the plot library,
// loaded by name from the program folder (libplotter.so) and bound by its thirteen C
// entries. It draws in world units: no pens, brushes, markers or pixel conversions.
#include <functional>
#include <memory>
#include <string>

#include "platform/module.h"
#include "renderix/devices/GeneralDraw.h"

struct DoPrintParms;
struct PlotParms;

class CPlotterDraw : public CGeneralDraw {
public:
    enum PageMode : int { kFullSheet = 0, kMultiPage = 1, kSinglePage = 2 };

    // Loads ProgramDirectory()/libplotter.so, or the library given.
    CPlotterDraw();
    explicit CPlotterDraw(const std::string& library);
    ~CPlotterDraw() override;

    DeviceType GetType() override;
    void MoveTo(const CPointType* p) override;
    void LineTo(const CPointType* p) override;
    void SetWorldRect(CDblRect& world) override;
    int TextOut(CPointType& p, const char* text, int count) override;

    // 1 when every entry was bound; 0 at the first that is missing.
    int PointersInitialize();
    // The device may be used only when this is 1.
    int CheckInitialize() const { return m_initialised; }
    // Whether the library was found and loaded at all (its entries aside), and if not why.
    bool LibraryLoaded() const { return m_library.IsLoaded(); }
    const std::string& LibraryError() const { return m_library.Error(); }

    int Plot(const char* name, int n);
    void StartPlotting();
    void EndPlotting();
    // The page mode from [Plotter] PageFormat of velmora.ini: "SP" 2, "MP" 1, else 0.
    int MultiPages();
    // 1 when the world rectangle needs more than one page frame across or up.
    int CheckFrameNum();
    int GetFrameNumX() const { return static_cast<int>(m_framesX); }
    int GetFrameNumY() const { return static_cast<int>(m_framesY); }
    void SinglePage();
    void MultiFramePlotting(int i, int j);
    void PerFromFeed();
    void FromFeed();
    // What became of a plot asked to go to the output manager.
    enum HandOver {
        kNotHandedOn,   // none was asked (or the library is not bound): the file stays
        kHandedOn,      // queued, or a job of the output control QMX made of it
        kQueueRefused,  // the output manager's queue did not take it and said why
        kQmxTookNoJob,  // the output control QMX made no job of it, without a word
    };
    HandOver AppendPlotFile();
    // The drawing on one page, or once in each page frame when it needs more than one
    // (a paper advance after the frames of every column but the last).
    void PlotPages(const std::function<void()>& draw);
    void PlotSetupDialog();

    // The plot parameter block the engine fills (Plot) and reads; the device reads its
    // first int and the page sizes.
    DoPrintParms* GetPlotParams() { return m_params.get(); }
    CDblRect GetFrame() const { return CDblRect(m_frame[0], m_frame[1], m_frame[2], m_frame[3]); }

private:
    using MoveToXFn = int (*)(PlotParms*, double, double);
    using LineToXFn = int (*)(PlotParms*, double, double);
    using StartPlottingFn = PlotParms* (*)(DoPrintParms*);
    using EndPlottingFn = int (*)(PlotParms*, DoPrintParms*);
    using PlotFn = int (*)(DoPrintParms*, const char*, int);
    using SetPageFn = int (*)(PlotParms*, double, double, double, double);
    using SetShiftFn = int (*)(PlotParms*, double, double);
    using PerFromFeedFn = int (*)(PlotParms*, double, double);
    using FromFeedFn = int (*)(PlotParms*, int, double);
    using SetNoPageFn = int (*)(PlotParms*, int);
    using TextDrawFn = int (*)(PlotParms*, DoPrintParms*, double, double, const char*);
    using OmAppendPlotFileFn = int (*)(DoPrintParms*);
    using PlotterSetUpDialogBoxFn = int (*)();

    double PageWidth() const;
    double PageHeight() const;

    std::unique_ptr<char[]> m_buffer;
    int m_initialised = 0;
    platform::Module m_library;
    int m_pageMode = kFullSheet;
    std::unique_ptr<DoPrintParms> m_params;
    PlotParms* m_job = nullptr;
    MoveToXFn m_moveToX = nullptr;
    LineToXFn m_lineToX = nullptr;
    StartPlottingFn m_startPlotting = nullptr;
    EndPlottingFn m_endPlotting = nullptr;
    PlotFn m_plot = nullptr;
    SetPageFn m_setPage = nullptr;
    SetShiftFn m_setShift = nullptr;
    PerFromFeedFn m_perFromFeed = nullptr;
    FromFeedFn m_fromFeed = nullptr;
    SetNoPageFn m_setNoPage = nullptr;
    TextDrawFn m_textDraw = nullptr;
    OmAppendPlotFileFn m_omAppendPlotFile = nullptr;
    PlotterSetUpDialogBoxFn m_plotterSetUpDialogBox = nullptr;
    double m_frame[4] = {0, 0, 0, 0};
    double m_framesY = 0.0, m_framesX = 0.0;
    CDblRect m_worldRect;
};
