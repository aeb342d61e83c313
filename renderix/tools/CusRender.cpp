// cus-render FILE --png OUT [--bits HEX] [--pdf OUT] [--plot DEVICE OUT]: draws a
// made-to-measure document through the world drawing context into a picture (and a PDF
// page, and a plot file of that plotter device, one frame a page when it is wider). A document that
// does not load draws nothing: the reader's error goes to stderr and the exit code is 1. So does a
// device code that names no plotter writing commands, and a plot file that did not come out.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "platform/fileio.h"
#include "platform/headless.h"
#include "platform/messagebox.h"
#include "platform/qt/RasterDC.h"
#include "plotter/job/DeviceCodes.h"
#include "plotter/output/DoPrintParms.h"
#include "renderix/devices/PlotterDraw.h"
#include "platform/qt/QtBackend.h"
#include "renderix/devices/ScreenDraw.h"
#include "renderix/devices/WorldDC.h"
#include "renderix/drawables/DrawDocument.h"
#include "renderix/document/RenderixApp.h"
#include "resources/renderix_res/renderix_res.h"

namespace {

constexpr int kWidth = 1024, kHeight = 768;
constexpr double kPlotLabelHeight = 0.4;  // cm

// Why a picture could not be written, after its name: what stands in the way of the
// file, else what its write said (errno, kept by the writers).
void CannotWrite(const std::string& path)
{
    const int error = errno;
    std::string why = platform::WriteProblem(path);
    if (why.empty())
        why = platform::WriteErrorText(error != 0 ? error : EIO);
    std::fprintf(stderr, "cus-render: cannot write %s: %s\n", path.c_str(), why.c_str());
}

int Usage()
{
    std::fprintf(stderr, "usage: cus-render FILE --png OUT [--bits HEX] [--pdf OUT] [--plot DEVICE OUT]\n");
    return 2;
}

// The device codes of the plot library's table whose plotters are sent commands in a file;
// the others (no commands, a recording, the settings pages' variants) leave no plot to keep.
bool WritesPlotFile(int device)
{
    for (const PlotDeviceInfo& row : plot_devices::kRows)
        if (row.code == device)
            return row.family != PlotFamily::None && row.family != PlotFamily::Recording &&
                   row.file != PlotFileMode::None;
    return false;
}

// The whole argument as a device code, or -1.
int DeviceCode(const char* text)
{
    errno = 0;
    char* end = nullptr;
    const long code = std::strtol(text, &end, 10);
    if (end == text || *end != '\0' || errno != 0 || code < 0 || code > 100000)
        return -1;
    return static_cast<int>(code);
}

CDblRect Extent(CDrawDocument& doc)
{
    CDblRect extent;
    doc.GetElementArray()->GetMinMax(extent);
    return extent;
}

// The document's extent, a little wider, on the given surface.
void Draw(CDrawDocument& doc, platform::DC& target, unsigned long bits)
{
    CQRWorldDC world;
    world.GetScreen()->SetDC(&target);
    world.SetDrawBits(bits);
    world.SetUnitCntrl(doc.GetUnits());
    world.SetViewPort(platform::Rect{0, 0, kWidth, kHeight});
    CDblRect extent = Extent(doc);
    const double margin = 0.05 * (extent.Width() + extent.Height()) + 1;
    CDblRect port(extent.xmin - margin, extent.ymin - margin, extent.xmax + margin, extent.ymax + margin);
    world.SetWorldPort(port);
    CDblRect all = world.GetActualWorldPort();
    world.SetInvalidRect(all);
    doc.Draw(world);
    world.GetScreen()->SetDC(nullptr);
}

// The file a plot of the device is written to: a P-code plot takes the extension ".pcd"
// whatever the name given, as the plot library names it.
std::string PlotFileOf(int device, const std::string& given)
{
    return device == kDevicePCode ? std::filesystem::path(given).replace_extension(".pcd").string() : given;
}

// The plot library of the program folder: a single page, or one frame a page.
int PlotTo(CDrawDocument& doc, int device, const std::string& given, unsigned long bits)
{
    const std::string out = PlotFileOf(device, given);
    CQRWorldDC world;
    world.SetDrawBits(bits);
    world.SetUnitCntrl(doc.GetUnits());
    auto* plotter = new CPlotterDraw;
    if (plotter->CheckInitialize() != 1) {
        delete plotter;
        std::fprintf(stderr, "cus-render: the plot library cannot be bound\n");
        return 0;
    }
    CGeneralDraw* screen = world.SetDC(plotter);
    DoPrintParms& params = *plotter->GetPlotParams();
    params.fileName = given;
    params.deviceType = device;
    // The device leaves the letter height to the job: labels of no height are refused
    // by every HP-GL reader.
    if (params.fontSize <= 0)
        params.fontSize = kPlotLabelHeight;
    // An earlier plot of that name is not taken for this one.
    std::error_code ec;
    std::filesystem::remove(out, ec);
    CDblRect extent = Extent(doc);
    plotter->SetWorldRect(extent);
    plotter->StartPlotting();
    const bool frames = plotter->MultiPages() == CPlotterDraw::kFullSheet && plotter->CheckFrameNum() == 1;
    plotter->PlotPages([&] {
        if (!frames)
            world.SetInvalidRect(extent);
        doc.Draw(world);
    });
    plotter->EndPlotting();
    // The library says nothing when the file cannot be made (a folder that is not there or
    // not writable): what it left is judged.
    const bool written = std::filesystem::file_size(out, ec) > 0 && !ec;
    const CPlotterDraw::HandOver handOver = written ? plotter->AppendPlotFile() : CPlotterDraw::kNotHandedOn;
    world.SetDC(screen);
    delete plotter;
    if (!written) {
        std::fprintf(stderr, "cus-render: the plot could not be written to %s\n", out.c_str());
        return 0;
    }
    if (handOver == CPlotterDraw::kQueueRefused || handOver == CPlotterDraw::kQmxTookNoJob) {
        std::fprintf(stderr,
                     "cus-render: the plot was not handed to the output manager; the file is kept: %s\n",
                     out.c_str());
        return 0;
    }
    return 1;
}

}  // namespace

int main(int argc, char** argv)
{
    platform::IgnoreFileSizeSignal();
    if (argc < 2)
        return Usage();
    std::string in = argv[1], png, pdf, plot;
    int device = 0;
    unsigned long bits = kDefaultDrawBits;
    for (int i = 2; i < argc; ++i) {
        const std::string a = argv[i];
        if (i + 1 >= argc)
            return Usage();
        if (a == "--png")
            png = argv[++i];
        else if (a == "--pdf")
            pdf = argv[++i];
        else if (a == "--plot" && i + 2 < argc) {
            device = DeviceCode(argv[++i]);
            if (!WritesPlotFile(device)) {
                std::fprintf(stderr, "cus-render: %s is no plot device that writes a plot file\n", argv[i]);
                return 2;
            }
            plot = argv[++i];
        } else if (a == "--bits") {
            // The whole argument in hexadecimal: a text that is not drew nothing.
            const char* text = argv[++i];
            char* end = nullptr;
            errno = 0;
            bits = std::strtoul(text, &end, 16);
            if (end == text || *end != '\0' || errno != 0 || text[0] == '-') {
                std::fprintf(stderr, "cus-render: the draw bits %s are no hexadecimal number\n", text);
                return 2;
            }
        } else
            return Usage();
    }
    if (png.empty())
        return Usage();
    platform::headless::Install();
    LoadRenderixRes();
    if (!RenderixApp().InitInstance()) {
        std::fprintf(stderr, "cus-render: renderix_res is missing\n");
        return 1;
    }
    CDrawDocument doc;
    double version = 0;
    if (!doc.Load(in.c_str(), version)) {
        std::fprintf(stderr, "cus-render: %s: %s\n", in.c_str(),
                     doc.GetLoadError().empty() ? "cannot be read" : doc.GetLoadError().c_str());
        return 1;
    }
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    platform::qt::Install(argc, argv);
    // Nobody answers a tool run: a message of the plot library (a plotter not set up) is a
    // line on the error stream and takes the box's default answer, where a box would wait
    // for a click that never comes.
    platform::SetMessageSink([](const std::string& text, const std::string&, unsigned type) {
        std::fprintf(stderr, "cus-render: %s\n", text.c_str());
        return platform::DefaultAnswer(type);
    });
    platform::qt::RasterDC picture(kWidth, kHeight, platform::RGB(0, 0, 0));
    Draw(doc, picture, bits);
    if (!picture.SavePng(png)) {
        CannotWrite(png);
        return 1;
    }
    if (!pdf.empty()) {
        platform::qt::PdfDC page(pdf, kWidth, kHeight, 96, "cus-render");
        if (!page.IsOk()) {
            CannotWrite(pdf);
            return 1;
        }
        Draw(doc, page, bits);
        errno = 0;
        if (!page.Finish()) {
            CannotWrite(pdf);
            return 1;
        }
    }
    if (!plot.empty() && !PlotTo(doc, device, plot, bits))
        return 1;
    return 0;
}
