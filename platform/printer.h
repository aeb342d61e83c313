// The printer: documents of pages drawn through a DC. Pages are drawn into a PDF
// document, which is handed to the CUPS queue (`lp`) when the document ends, or kept as
// a file in a folder. The printer is described in velmora.ini:
//
//   [Printer]
//   Queue=                 the lp destination; empty: the CUPS default destination
//   PrintToFolder=         when set, every document is written there as print-NNNN.pdf
//                          and not handed to lp
//   PaperWidth=210         the page in millimetres
//   PaperHeight=297
//   Resolution=300         pixels per inch
//   Colors=-1              the colours the printer shows; -1 full colour, 2 black and white
//
// There is a default printer when PrintToFolder is set or lp can be found in PATH. The
// PDF surface comes from the GUI backend; without one no document can be started.
#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/gdi.h"

namespace platform {

struct PrinterDevice {
    std::string queue;   // lp destination (empty: the default one)
    std::string folder;  // documents are kept here instead of printed
    int widthMm = 210, heightMm = 297;
    int dpi = 300;
    int colors = -1;           // NUMCOLORS: -1 for full colour
    int copies = 1;            // of every document, collated (chosen for one print, not kept)
    int WidthPixels() const;   // HORZRES
    int HeightPixels() const;  // VERTRES
    std::string Name() const;  // for dialogs: the folder, the queue or "default"
};

// The default printer, or nothing when there is none.
std::optional<PrinterDevice> DefaultPrinter();
// Writes the printer back into velmora.ini.
bool SaveDefaultPrinter(const PrinterDevice& printer);

// A document being printed: StartPage, draw into Dc(), EndPage, ... EndDoc. A document
// that is let go without EndDoc (an aborted one) prints nothing.
class PrintDocument {
public:
    virtual ~PrintDocument() = default;
    virtual DC& Dc() = 0;
    virtual bool StartPage() = 0;
    virtual bool EndPage() = 0;
    // Writes the document and hands it on; false when it could not be written or printed.
    virtual bool EndDoc() = 0;
    // The file written (folder printers), once EndDoc succeeded.
    virtual std::string WrittenPath() const = 0;
    // Why EndDoc failed, naming the file ("the file F could not be written: the disk is full").
    virtual std::string Problem() const { return {}; }
};

// Null when the printer cannot take a document.
std::unique_ptr<PrintDocument> StartPrintDocument(const PrinterDevice& printer, const std::string& title);

// A page being drawn: its number (from 1) and the size and resolution of the surface it
// is drawn on (the printer's page, or a preview's picture of it).
struct PrintedPage {
    int number = 1;
    Size pixels;
    double dpi = 0;
};

// What a print makes: pages drawn one by one through the one callback, on paper as in a
// preview. The callback returns false when the page could not be drawn.
struct PrintPages {
    std::string title;
    int count = 1;
    std::function<bool(DC&, const PrintedPage&)> draw;
};

// Prints every page on the printer as one document: a queue is asked for the copies, a
// folder's file holds each copy in turn. False when nothing could be printed; written
// names the file of a folder printer, problem (when it can be told) why nothing was printed.
bool PrintOnPrinter(const PrinterDevice& printer, const PrintPages& pages, std::string* written = nullptr,
                    std::string* problem = nullptr);

// A PDF surface of the backend: pages of width x height pixels at dpi.
struct PdfSurface {
    std::unique_ptr<DC> dc;
    std::function<bool()> newPage;
    std::function<bool()> finish;   // false when the file could not be written
    std::function<void()> discard;  // nothing is written
};
using PdfSurfaceFactory =
    std::function<PdfSurface(const std::string& path, Size pixels, int dpi, const std::string& title)>;
// Installed by a backend (an empty function takes it away).
void SetPdfSurfaceFactory(PdfSurfaceFactory factory);
const PdfSurfaceFactory& CurrentPdfSurfaceFactory();

}  // namespace platform
