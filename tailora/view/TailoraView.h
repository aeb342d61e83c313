// The made-to-measure view: the document's editor data drawn through the view's own world
// drawing context into the window's device context, zoomed and scrolled over the visible
// world rectangle and the pieces' extents.
#pragma once

#include <optional>
#include <string>

#include "platform/CommandTable.h"
#include "platform/clipboard.h"
#include "platform/dragdrop.h"
#include "platform/printer.h"
#include "platform/ui.h"
#include "datrix/DblRect.h"
#include "renderix/devices/WorldDC.h"
#include "renderix/ui/QREditCtrl.h"
#include "tailora/exchange/ServerItem.h"

class CDimension;
class CUndo;

namespace tailora {

class CTailoraDoc;

// The view's commands.
enum ViewCommand : int {
    CmdZoomAll = 32772,
    CmdZoomWindow = 32774,
    CmdZoomOut = 32776,
    CmdRotateLeft = 32777,
    CmdRotateRight = 32779,
    CmdFlipHorizontal = 32780,
    CmdFlipVertical = 32782,
    CmdHorizontalLine = 32783,
    CmdVerticalLine = 32785,
    CmdDelete = 32787,
    CmdNextPiece = 32798,
    CmdPreviousPiece = 32799,
    CmdShowLines = 32840,
    CmdShowSeams = 32850,
    CmdShowDimensions = 32855,
    CmdEditCopy = 57634,
    CmdEditCut = 57635,
    CmdEditPaste = 57637,
    CmdImportScannedMeasures = 32880,
    CmdEnter = 32830,
};

// Commands that close the in-place value editor, applying what was typed, before they run:
// the zooms, turns, flips, construction lines, the tools, and those that take pieces away.
bool EndsDimEditing(int id);

class CTailoraView : public platform::Window {
public:
    CTailoraView();
    ~CTailoraView() override;

    // The view's window inside its parent, bound to the document's data.
    bool CreateView(platform::Window* parent, CTailoraDoc* doc);
    CTailoraDoc* GetDocument() const { return m_doc; }
    CQRWorldDC& WorldDC() { return m_worldDC; }

    // Fits the drawing to the window (32772); the scroll bars go.
    void ZoomAll();
    // The visible world rectangle grown by 1.2 about its centre (32776).
    void ZoomOut();
    // The scroll bars from the visible world rectangle within the pieces' extents.
    void UpdateScrollBars();

    // The selected pieces on the clipboard as "Tailora Clip Format" and their item's PNG and
    // SVG pictures;
    // false when none is selected or the clipboard refused them (it is then empty).
    bool CopySelection();
    // The pieces of the data (the clipboard's when null) added at the world point (the
    // middle of the view when null) as one undo step; false, the document unchanged, when
    // the data holds no pieces that read.
    bool PasteData(const platform::DropData* data, const CPointType* at);
    // The selected pieces offered to a drag out of the view ("Tailora Clip Format" and a
    // PNG picture); the effect of the drop, DROPEFFECT_NONE when none is selected or
    // nothing took them. The view keeps its pieces.
    int BeginDragSource();
    // The view takes drops of "Tailora Clip Format": a copy of the pieces at the drop point.
    virtual int OnDragOver(const platform::DropData& data, platform::Point pt);
    virtual bool OnDrop(const platform::DropData& data, platform::Point pt);
    bool DestroyWindow() override;

    // What a print of the view makes: one page, the visible world area filling it (its
    // proportions kept), drawn through a printer device; the view then draws as before.
    // Print and Print Preview both draw it.
    platform::PrintPages PrintedPages();
    bool DrawPrintedPage(platform::DC& dc, const platform::PrintedPage& page);
    // The page on the printer. False when the printer takes no document or the page could
    // not be written; written names the file of a folder printer.
    bool PrintPage(const platform::PrinterDevice& printer, std::string* written = nullptr,
                   std::string* problem = nullptr);

    // Stitch mode: on, the stitches drawn (draw bit 0x0800) and the dimensions, their labels
    // and the construction lines not (0x0002, 0x0004, 0x0008, 0x0100), the draw bits before
    // kept; off, the kept draw bits back without the stitch bit.
    void SetStitchMode(bool on);
    bool InStitchMode() const { return m_stitchMode; }

    // A body scanner's measures file asked for (32880) and put into the variables of the
    // same names; the pattern solved again as one undo step. A file with a line that does
    // not read changes nothing; measures of no variable are named and the others taken
    // only when the user says so. True when values changed.
    void ImportScannedMeasures();
    bool ImportScannedMeasures(const std::string& path);

    // The in-place editor over a dimension's value: opened over its label in this view (a
    // text typed there and Enter apply it, one undo step and a solve); closed, applying a
    // changed text, by every press in the view, a change of its size, and the commands of
    // EndsDimEditing. The document is marked modified when the text changed it.
    void BeginDimEditing(CDimension* dim);
    void EndDimEditing();
    bool EditingDimension() { return m_edit.IsActive() != 0; }
    CQREditCtrl& DimEditor() { return m_edit; }
    // Undo while the editor is open takes back its typing, not a step of the document.
    void UndoDimTyping() { m_edit.Undo(); }

    virtual bool OnViewCommand(int id);
    virtual bool UpdateViewCommand(int id, platform::CommandUI& ui);
    // Before any command of the frame: a pick waiting for its next click is let go of as it
    // stands (a dimension's label being placed stays where it is, its step closed).
    virtual void EndPendingPicks() {}

    void OnPaint(platform::DC& dc) override;
    void OnSize(int cx, int cy) override;
    void OnScroll(bool vertical, int code, int pos) override;

protected:
    // A change of the document: marked modified, drawn again.
    void Changed();
    // Pieces were moved, turned or flipped (after Changed): the drape follows them.
    virtual void PiecesChanged() {}
    // The drawing is no longer fitted (zoomed or panned by hand): the scroll bars show.
    void Unfit() { m_fitted = false; }
    // A text typed in place changed the document (after it was marked and drawn again).
    virtual void DimensionTyped() {}

private:
    void AddCommandRows();
    void ToggleDrawBits(unsigned long bits);
    // The pieces' extents into the window, the extents kept.
    void Fit();
    // The textured display (draw bit 0x4000): the pieces filled with their pictures through
    // the screen device's OpenGL context, the frame copied to the window's DC. False when no
    // context can be had; the plain drawing is made instead.
    bool DrawTextured(platform::DC& dc);

    // The drop target registered for the view.
    class Drops : public platform::DropTarget {
    public:
        explicit Drops(CTailoraView& view) : m_view(view) {}
        int OnDragOver(const platform::DropData& data, platform::Point pt) override
        {
            return m_view.OnDragOver(data, pt);
        }
        bool OnDrop(const platform::DropData& data, platform::Point pt) override
        {
            return m_view.OnDrop(data, pt);
        }

    private:
        CTailoraView& m_view;
    };
    // The selected pieces as the clipboard and a drag carry them; nothing when none is selected.
    std::optional<platform::MemoryDropData> SelectionData();

    // When the in-place editor closes: what it applied is the document's change.
    void DimEditingClosed();

    CQRWorldDC m_worldDC;
    CQREditCtrl m_edit;
    const CUndo* m_undoBeforeEdit = nullptr;  // the undo step current when the editor opened
    Drops m_drops{*this};
    CTailoraDoc* m_doc = nullptr;
    platform::CommandTable m_commands;
    bool m_fitted = false;
    bool m_refitted = false;  // the last paint fitted the drawing anew
    bool m_stitchMode = false;
    unsigned long m_savedDrawBits = 0;
    CDblRect m_fitExtents;
    // The size the OpenGL context was last given, and whether one was refused.
    platform::Size m_glSize;
    bool m_glRefused = false;
};

}  // namespace tailora
