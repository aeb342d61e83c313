// The segment buffer dialog.

#include "patrona/dialogs/SegmentBufferDlg.h"

#include "patrona/dialogs/SegmentBufferPreview.h"
#include "patrona/geomops/SegmentBuffer.h"
#include "patrona/piece/DesignContext.h"
#include "platform/gdi.h"
#include "platform/types.h"

namespace {

using platform::ControlKind;

// Shows the shared contour segment buffer in a modal dialog and edits it in place. Initialisation
// copies the buffer's three paste choices into the check boxes, and each click writes one back or
// reverses or mirrors the segment. A click handled here ends by invalidating the preview, and
// OnPaint then redraws it from the same buffer. The dialog holds no copy of its own, so there is
// nothing to commit on OK or to restore on Cancel.
int& ChoiceOf(int id)
{
    CContourSegmentBuffer& b = ContourSegmentBuffer();
    switch (id) {
    case CSegmentBufferDlg::WithGradingCheck: return b.useGrading;
    case CSegmentBufferDlg::WithNotchesCheck: return b.useNotches;
    default: return b.useDarts;
    }
}

}  // namespace

platform::DialogTemplate CSegmentBufferDlg::BuildTemplate() const
{
    platform::DialogTemplate t;
    t.caption = "Segment buffer";
    t.rect = {0, 0, 440, 320};
    AddControl(t, Preview, ControlKind::Frame, "", {10, 10, 300, 300});
    AddControl(t, ReverseButton, ControlKind::Button, "&Reverse", {315, 10, 430, 38});
    AddControl(t, MirrorButton, ControlKind::Button, "&Mirror", {315, 44, 430, 72});
    AddControl(t, WithGradingCheck, ControlKind::CheckBox, "With &grading", {315, 90, 430, 108});
    AddControl(t, WithNotchesCheck, ControlKind::CheckBox, "With &notches", {315, 114, 430, 132});
    AddControl(t, WithDartsCheck, ControlKind::CheckBox, "With &darts", {315, 138, 430, 156});
    AddControl(t, platform::IDOK, ControlKind::DefButton, "OK", {315, 236, 430, 264});
    AddControl(t, platform::IDCANCEL, ControlKind::Button, "Cancel", {315, 272, 430, 300});
    return t;
}

bool CSegmentBufferDlg::OnInitDialog()
{
    CInMemoryDialog::OnInitDialog();
    const CContourSegmentBuffer& b = ContourSegmentBuffer();
    // Grading needs both a graded buffer and more than one size in the design: a graded segment in
    // a one-size design leaves the box disabled.
    const int offered[] = {b.graded && Design().SizeCount > 1, b.hasNotches, b.hasDarts};
    const int boxes[] = {WithGradingCheck, WithNotchesCheck, WithDartsCheck};
    for (int i = 0; i < 3; ++i) {
        if (platform::Window* box = GetDlgItem(boxes[i]))
            box->EnableWindow(offered[i] != 0);
        // Set whether or not the box is enabled, so a disabled box still shows the stored choice.
        CheckDlgButton(boxes[i], ChoiceOf(boxes[i]) ? platform::BST_CHECKED : platform::BST_UNCHECKED);
    }
    return true;
}

bool CSegmentBufferDlg::OnCommand(int id, int code)
{
    if (code != platform::BN_CLICKED)
        return CInMemoryDialog::OnCommand(id, code);
    switch (id) {
    case WithGradingCheck:
    case WithNotchesCheck:
    case WithDartsCheck: ChoiceOf(id) = IsDlgButtonChecked(id) == platform::BST_CHECKED ? 1 : 0; break;
    case ReverseButton: ReverseContourSegment(); break;
    case MirrorButton: MirrorContourSegment(); break;
    // Returns at once, so OK, Cancel and unknown ids go to the base class without a repaint.
    default: return CInMemoryDialog::OnCommand(id, code);
    }
    RepaintPreview();
    return true;
}

void CSegmentBufferDlg::RepaintPreview()
{
    if (platform::Window* frame = GetDlgItem(Preview)) {
        const platform::Rect r = frame->GetWindowRect();
        // The same rectangle that OnPaint draws into, so the whole preview is refreshed.
        InvalidateRect(&r, false);
    }
}

void CSegmentBufferDlg::OnPaint(platform::DC& dc)
{
    if (const platform::Window* frame = GetDlgItem(Preview))
        DrawContourSegmentPreview(dc, frame->GetWindowRect());
}

void ShowSegmentBufferDialog()
{
    // With an empty buffer the call returns without showing anything.
    if (!HasContourSegment())
        return;
    CSegmentBufferDlg dialog;
    dialog.DoModal();
}
