#pragma once
// Print jobs recorded in place of PDF files: the printer's surfaces become recording device
// contexts, and what each finished document drew is kept for the test to judge.
#include <memory>
#include <string>
#include <vector>

#include "platform/gdi.h"
#include "platform/printer.h"

namespace platform::testing {

struct RecordedPrintJobs {
    int documents = 0;                      // finished documents
    int pagesAdded = 0;                     // pages begun after the first of a document
    std::vector<RecordingDC::Record> last;  // what the last finished document drew
    std::vector<RecordingDC::Record> all;   // what every finished document drew

    // Installs the recording surfaces (again after a reset of the test's state).
    void Install()
    {
        SetPdfSurfaceFactory([this](const std::string&, Size px, int dpi, const std::string&) {
            auto dc = std::make_unique<RecordingDC>(px.cx, px.cy, dpi);
            RecordingDC* raw = dc.get();
            PdfSurface s;
            s.dc = std::move(dc);
            s.newPage = [this] { return ++pagesAdded, true; };
            s.finish = [this, raw] {
                last = raw->Records();
                all.insert(all.end(), last.begin(), last.end());
                return ++documents, true;
            };
            s.discard = [] {};
            return s;
        });
    }
    static void Remove() { SetPdfSurfaceFactory({}); }
    void Clear() { *this = RecordedPrintJobs(); }

    // The texts of the last finished document, in drawing order.
    std::vector<std::string> LastTexts() const
    {
        std::vector<std::string> texts;
        for (const RecordingDC::Record& r : last)
            if (r.op == RecordingDC::Op::TextOut)
                texts.push_back(r.text);
        return texts;
    }
};

}  // namespace platform::testing
