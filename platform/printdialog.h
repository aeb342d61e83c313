// The platform's printer set-up dialog (the print dialog in set-up mode): where documents
// go (a folder of PDF files or an lp queue), the paper and the resolution, written into
// velmora.ini as the default printer on OK.
#pragma once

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

}  // namespace platform
