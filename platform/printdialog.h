// The platform's print dialogs. Set-up mode: where documents go (a folder of PDF files or
// an lp queue), the paper and the resolution, written into velmora.ini as the default
// printer on OK. Print mode: the printer of one print (the default printer to start with)
// and the copies; nothing is kept.
#pragma once

#include <optional>

#include "platform/printer.h"
#include "platform/ui.h"

namespace platform {

class PrinterSetupDialog : public Dialog {
public:
    static constexpr int FolderEdit = 672, QueueEdit = 673, PaperWidthEdit = 674, PaperHeightEdit = 675,
                         ResolutionEdit = 676;
    explicit PrinterSetupDialog(Window* owner = nullptr) { m_owner = owner; }
    int DoModal() override;
    bool OnInitDialog() override;
    void OnOK() override;
};

// 1 when the printer was changed.
int RunPrinterSetupDialog(Window* owner = nullptr);

class PrintDialog : public Dialog {
public:
    static constexpr int FolderEdit = 672, QueueEdit = 673, CopiesEdit = 1154;
    explicit PrintDialog(Window* owner = nullptr) { m_owner = owner; }
    int DoModal() override;
    bool OnInitDialog() override;
    void OnOK() override;
    // The printer chosen by OK.
    const PrinterDevice& Chosen() const { return m_chosen; }

private:
    PrinterDevice m_chosen;
};

// The printer and copies of one print, or nothing when the dialog was cancelled.
std::optional<PrinterDevice> ChoosePrinter(Window* owner = nullptr);

}  // namespace platform
