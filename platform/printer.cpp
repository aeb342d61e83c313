/*
 * Turns page-drawing callbacks into one PDF per document, which stays in a folder or goes to lp.
 * PrintOnPrinter drives the order: StartPrintDocument picks the path and asks the installed
 * factory for a surface, each page passes through StartPage, draw and EndPage, and EndDoc finishes
 * the file and, for a queue, runs lp. When both a folder and a queue are set, the folder wins. The
 * factory is process-wide state, so a backend has to install it before the first document.
 */
#include "platform/printer.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <system_error>

#include "platform/fileio.h"
#include "platform/paths.h"
#include "platform/process.h"
#include "platform/profile.h"

namespace platform {

namespace {

constexpr const char* Section = "Printer";

PdfSurfaceFactory& Factory()
{
    static PdfSurfaceFactory factory;
    return factory;
}

// Tests the non-empty PATH entries for an executable lp and stops at the first. Nothing is
// started, so true says only that lp can be tried.
bool LpInPath()
{
    const char* path = std::getenv("PATH");
    if (!path)
        return false;
    std::stringstream folders(path);
    std::string folder;
    while (std::getline(folders, folder, ':'))
        if (!folder.empty() && ::access((std::filesystem::path(folder) / "lp").c_str(), X_OK) == 0)
            return true;
    return false;
}

// Millimetres to pixels by way of inches: 210 mm at 300 dpi is 210 / 25.4 * 300 = 2480.3, so 2480.
// At least 1, so no page side becomes zero.
int Pixels(int mm, int dpi) { return std::max(1, int(std::lround(mm / 25.4 * dpi))); }

// The first print-NNNN.pdf not yet in the folder.
std::string NextFolderFile(const std::string& folder)
{
    std::error_code ec;
    // Gaps are filled: with print-0001.pdf and print-0003.pdf present the result is
    // print-0002.pdf. From 10000 on the name has five digits. When every number is taken the
    // result is empty, which StartPrintDocument turns into null.
    for (int n = 1; n < 100000; ++n) {
        char name[32];
        std::snprintf(name, sizeof name, "print-%04d.pdf", n);
        const std::filesystem::path p = std::filesystem::path(folder) / name;
        if (!std::filesystem::exists(p, ec))
            return p.string();
    }
    return {};
}

// Owns the surface and knows the file's path. m_ended bars further pages and a second EndDoc;
// m_written tells that the PDF was completed, even if lp refuses it later.
class PdfDocument : public PrintDocument {
public:
    PdfDocument(PrinterDevice printer, std::string path, std::string title, PdfSurface surface)
        : m_printer(std::move(printer)), m_path(std::move(path)), m_title(std::move(title)),
          m_surface(std::move(surface))
    {}
    ~PdfDocument() override
    {
        if (!m_ended) {
            // An aborted document: the surface is let go unfinished, so nothing is written.
            if (m_surface.discard)
                m_surface.discard();
            m_surface.dc.reset();
            // Only a queue's temporary path is removed. A file that was never created is no error
            // here.
            if (!m_printer.folder.empty() || m_written)
                return;
            std::error_code ec;
            std::filesystem::remove(m_path, ec);
        }
    }
    DC& Dc() override { return *m_surface.dc; }
    bool StartPage() override
    {
        if (m_ended)
            return false;
        // newPage is called from the second page on, once the page before was ended. A surface
        // without newPage can therefore hold one page only.
        if (m_pages > 0 && !m_pageOpen && !(m_surface.newPage && m_surface.newPage()))
            return false;
        m_pageOpen = true;
        ++m_pages;
        return true;
    }
    bool EndPage() override
    {
        // Without an open page the result is false, which reports an EndPage that has no
        // StartPage.
        const bool was = m_pageOpen;
        m_pageOpen = false;
        return was;
    }
    bool EndDoc() override
    {
        if (m_ended)
            return false;
        // Set before finishing, so a failed finish is not tried again and the destructor does not
        // discard a surface that was already being finished.
        m_ended = true;
        // finish returns only a bool, so the cause is read from errno. Without clearing it, a
        // value left by an earlier call could be reported; if it stays 0, EIO is used.
        errno = 0;
        if (!m_surface.finish || !m_surface.finish()) {
            const int error = errno != 0 ? errno : EIO;
            m_problem = "the file " + m_path + " could not be written: " + WriteErrorText(error);
            return false;
        }
        m_written = true;
        if (!m_printer.folder.empty())
            return true;
        // For queue q, 2 copies, A4 and title T the command becomes: lp -d q -n 2 -o
        // print-scaling=none -o media=Custom.210x297mm -t T -- path. Without -d, lp uses its
        // default destination.
        std::vector<std::string> argv = {"lp"};
        if (!m_printer.queue.empty())
            argv.insert(argv.end(), {"-d", m_printer.queue});
        if (m_printer.copies > 1)
            argv.insert(argv.end(), {"-n", std::to_string(m_printer.copies)});
        // The pages are drawn at their size on paper of the printer's size: CUPS must not
        // fit them to the printable area (which shrinks a pattern by its hardware margins).
        argv.insert(argv.end(), {"-o", "print-scaling=none", "-o",
                                 "media=Custom." + std::to_string(m_printer.widthMm) + "x" +
                                     std::to_string(m_printer.heightMm) + "mm"});
        // The -- ends the options, so the path is taken as a file whatever it begins with.
        argv.insert(argv.end(), {"-t", m_title.empty() ? std::string("Velmora") : m_title, "--", m_path});
        const int status = RunAndWait(argv);
        std::error_code ec;
        // CUPS has received the file by the time lp exits, so the temporary one can go, whether lp
        // took it or not.
        std::filesystem::remove(m_path, ec);
        if (status != 0)
            m_problem = "lp did not take the document (exit status " + std::to_string(status) + ")";
        return status == 0;
    }
    std::string Problem() const override { return m_problem; }
    std::string WrittenPath() const override
    {
        // Empty for a queue, whose file is gone when EndDoc returns.
        return m_written && !m_printer.folder.empty() ? m_path : std::string();
    }

private:
    PrinterDevice m_printer;
    std::string m_path, m_title, m_problem;
    PdfSurface m_surface;
    int m_pages = 0;
    bool m_pageOpen = false, m_ended = false, m_written = false;
};

}  // namespace

int PrinterDevice::WidthPixels() const { return Pixels(widthMm, dpi); }
int PrinterDevice::HeightPixels() const { return Pixels(heightMm, dpi); }
std::string PrinterDevice::Name() const
{
    if (!folder.empty())
        return folder;
    return queue.empty() ? std::string("default") : queue;
}

std::optional<PrinterDevice> DefaultPrinter()
{
    PrinterDevice p;
    // The fallbacks equal PrinterDevice's own defaults. One paper side out of range resets both:
    // 100 x 9999 becomes 210 x 297, not 100 x 297.
    p.queue = GetProfileString(kVelmoraIni, Section, "Queue", "");
    p.folder = GetProfileString(kVelmoraIni, Section, "PrintToFolder", "");
    p.widthMm = GetProfileInt(kVelmoraIni, Section, "PaperWidth", 210);
    p.heightMm = GetProfileInt(kVelmoraIni, Section, "PaperHeight", 297);
    p.dpi = GetProfileInt(kVelmoraIni, Section, "Resolution", 300);
    p.colors = GetProfileInt(kVelmoraIni, Section, "Colors", -1);
    // Out-of-range values fall back to A4 at 300 pixels per inch.
    if (p.widthMm < 20 || p.widthMm > 5000 || p.heightMm < 20 || p.heightMm > 5000)
        p.widthMm = 210, p.heightMm = 297;
    if (p.dpi < 72 || p.dpi > 1200)
        p.dpi = 300;
    // A folder needs no lp, so PATH is searched only when none is set.
    if (p.folder.empty() && !LpInPath())
        return std::nullopt;
    return p;
}

bool SaveDefaultPrinter(const PrinterDevice& printer)
{
    // Stops at the first write that fails; the entries before it have been written by then.
    return WriteProfileString(kVelmoraIni, Section, "Queue", printer.queue) &&
           WriteProfileString(kVelmoraIni, Section, "PrintToFolder", printer.folder) &&
           WriteProfileInt(kVelmoraIni, Section, "PaperWidth", printer.widthMm) &&
           WriteProfileInt(kVelmoraIni, Section, "PaperHeight", printer.heightMm) &&
           WriteProfileInt(kVelmoraIni, Section, "Resolution", printer.dpi);
}

std::unique_ptr<PrintDocument> StartPrintDocument(const PrinterDevice& printer, const std::string& title)
{
    if (!Factory())
        return nullptr;
    std::string path;
    if (!printer.folder.empty()) {
        std::error_code ec;
        if (!std::filesystem::is_directory(printer.folder, ec))
            return nullptr;
        path = NextFolderFile(printer.folder);
    } else {
        // The process id keeps running programs apart, the serial the documents of one process.
        static int serial = 0;
        path = (std::filesystem::path(TempDirectory()) /
                ("velmora-print-" + std::to_string(::getpid()) + "-" + std::to_string(++serial) + ".pdf"))
                   .string();
    }
    if (path.empty())
        return nullptr;
    PdfSurface surface = Factory()(path, {printer.WidthPixels(), printer.HeightPixels()}, printer.dpi, title);
    // Dc() dereferences this pointer untested, so a surface without a DC must not become a
    // document.
    if (!surface.dc)
        return nullptr;
    return std::make_unique<PdfDocument>(printer, path, title, std::move(surface));
}

bool PrintOnPrinter(const PrinterDevice& printer, const PrintPages& pages, std::string* written,
                    std::string* problem)
{
    if (pages.count < 1 || !pages.draw)
        return false;
    std::unique_ptr<PrintDocument> doc = StartPrintDocument(printer, pages.title);
    if (!doc) {
        // A folder printer says what stands in the way of its next file.
        if (problem != nullptr && !printer.folder.empty()) {
            // print.pdf serves only to ask about writing into the folder; the document would have
            // been a print-NNNN.pdf.
            std::error_code ec;
            *problem = std::filesystem::is_directory(printer.folder, ec)
                           ? WriteProblem((std::filesystem::path(printer.folder) / "print.pdf").string())
                           : "the print folder " + printer.folder + " does not exist";
        }
        return false;
    }
    // A queue makes the copies itself; a file has to hold them.
    const int copies = printer.folder.empty() ? 1 : std::max(1, printer.copies);
    // Whole sets follow each other: 2 copies of 3 pages give 1 2 3 1 2 3, and the page number
    // starts again at 1 in each.
    for (int copy = 0; copy < copies; ++copy)
        for (int n = 1; n <= pages.count; ++n) {
            if (!doc->StartPage())
                return false;
            const PrintedPage page{n, {printer.WidthPixels(), printer.HeightPixels()}, double(printer.dpi)};
            // Returning here destroys doc without EndDoc, so its destructor discards the pages
            // drawn so far.
            if (!pages.draw(doc->Dc(), page) || !doc->EndPage())
                return false;
        }
    if (!doc->EndDoc()) {
        if (problem != nullptr)
            *problem = doc->Problem();
        return false;
    }
    if (written)
        *written = doc->WrittenPath();
    return true;
}

// A document already started keeps its own surface; only later starts use the new factory.
void SetPdfSurfaceFactory(PdfSurfaceFactory factory) { Factory() = std::move(factory); }
const PdfSurfaceFactory& CurrentPdfSurfaceFactory() { return Factory(); }

}  // namespace platform
