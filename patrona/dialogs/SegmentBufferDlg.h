#pragma once
// The segment buffer dialog: the buffered stretch of contour previewed, reversed or
// mirrored in place, and the three choices of what its pastes take along (grading,
// notches, darts). OK and Cancel only close it: every change is made at once.

#include "patrona/dialogs/InMemoryDialog.h"

namespace platform {
class DC;
}

class CSegmentBufferDlg : public CInMemoryDialog {
public:
    enum : int {
        TemplateId = 163,
        Preview = 1049,
        ReverseButton = 1047,
        MirrorButton = 1057,
        WithGradingCheck = 1483,
        WithNotchesCheck = 1484,
        WithDartsCheck = 1485,
    };

    CSegmentBufferDlg() = default;

    bool OnInitDialog() override;
    bool OnCommand(int id, int code) override;
    void OnPaint(platform::DC& dc) override;

protected:
    platform::DialogTemplate BuildTemplate() const override;

private:
    void RepaintPreview();
};

// Shows the dialog (modal, without a parent) while the buffer holds a segment.
void ShowSegmentBufferDialog();
