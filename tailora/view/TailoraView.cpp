/*
 * Shows one document in a window and carries out the commands that do not depend on an editing
 * tool. Commands arrive by id, close the in-place dimension editor where they would disturb it,
 * and run from a table filled at construction; edits are wrapped in undo steps and end by marking
 * the document modified and repainting. Painting, printing, zooming and scrolling share one world
 * device, whose world rectangle decides what is visible. While the drawing counts as fitted,
 * resizing and plain painting fit it again and the scroll bars stay away. The document holds
 * pointers to the view's device and editor, so the view takes them back when it is destroyed.
 */
#include "tailora/view/TailoraView.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "datrix/DimensionArray.h"
#include "platform/image.h"
#include "platform/picture.h"
#include "renderix/devices/ScreenDraw.h"
#include "renderix/undo/Undo.h"
#include "tailora/document/TailoraDoc.h"

namespace tailora {

namespace {

// The scroll bars' range: the steps across the extents of the pieces and what shows.
constexpr int kScrollSteps = 1000;

// The Windows virtual-key codes of Return and Delete, which the Enter and Delete commands feed to
// the open editor.
constexpr int kVkReturn = 0x0D, kVkDelete = 0x2E;

// A key handed on to the in-place editor as pressed.
platform::KeyEvent KeyDown(int vk)
{
    platform::KeyEvent e;
    e.vk = vk;
    return e;
}

// The union of the pieces' extents and the visible world rectangle.
CDblRect Span(const CDblRect& extents, const CDblRect& visible)
{
    // Taking in the visible rectangle keeps the scroll offsets from going negative when the view
    // lies beyond the pieces: pieces from 0 to 100 and a view from 80 to 130 span 0 to 130.
    return CDblRect(std::min(extents.xmin, visible.xmin), std::min(extents.ymin, visible.ymin),
                    std::max(extents.xmax, visible.xmax), std::max(extents.ymax, visible.ymax));
}

bool SameRect(const CDblRect& a, const CDblRect& b)
{
    // An exact comparison could take rounding noise for a change of the labels and fit again at
    // paint after paint.
    constexpr double kClose = 1e-6;
    return std::fabs(a.xmin - b.xmin) < kClose && std::fabs(a.ymin - b.ymin) < kClose &&
           std::fabs(a.xmax - b.xmax) < kClose && std::fabs(a.ymax - b.ymax) < kClose;
}

}  // namespace

// Tells which commands close the in-place editor before they run. Paste, Delete and Enter are not
// listed because they act on the open editor. Some tool ids are repeated here as numbers: 32801,
// 32844 and 32867 are CmdSelectTool, CmdPointTool and CmdTextureTool of ToolView.h and must stay
// equal to them.
bool EndsDimEditing(int id)
{
    constexpr int kView[] = {CmdZoomAll,       CmdZoomWindow,     CmdZoomOut,      CmdNextPiece,
                             CmdPreviousPiece, CmdRotateLeft,     CmdRotateRight,  CmdFlipHorizontal,
                             CmdFlipVertical,  CmdHorizontalLine, CmdVerticalLine, CmdEditCut};
    // The tools': the dimension tools, coincidence, select, point and texture.
    constexpr int kTools[] = {256, 257, 258, 32796, 32805, 32839, 32801, 32844, 32867};
    return std::find(std::begin(kView), std::end(kView), id) != std::end(kView) ||
           std::find(std::begin(kTools), std::end(kTools), id) != std::end(kTools);
}

CTailoraView::CTailoraView()
{
    AddCommandRows();
    // The callback holds a bare pointer to this view; the destructor clears it.
    m_edit.closed = [this] { DimEditingClosed(); };
}

void CTailoraView::BeginDimEditing(CDimension* dim)
{
    if (m_doc == nullptr || dim == nullptr)
        return;
    // What the editor open before typed is applied as its own change.
    EndDimEditing();
    // Taken after the previous editor has closed, so that its change is not counted as this one's
    // when DimEditingClosed compares.
    m_undoBeforeEdit = m_doc->m_data.GetUndo().GetStack().GetCurrent();
    // The editor stands where the label was last drawn: drawn now, at the scale it keeps.
    for (int i = 0; i < 3; ++i) {
        // OnPaint sets this flag when the drawn labels made it fit again, which moves them. The
        // loop ends at the first paint without a refit, or after three paints.
        m_refitted = false;
        UpdateWindow();
        if (!m_refitted)
            break;
    }
    m_doc->m_data.BeginEditDim(this, dim);
    Invalidate();
}

// May be called with no editor open; it then does nothing.
void CTailoraView::EndDimEditing()
{
    if (m_edit.IsActive())
        m_edit.Terminate();
}

void CTailoraView::DimEditingClosed()
{
    if (m_doc == nullptr)
        return;
    // The label shows again, with what was typed.
    Invalidate();
    // An undo position that has not moved means the editor recorded no change, so the document is
    // not marked modified.
    if (m_doc->m_data.GetUndo().GetStack().GetCurrent() == m_undoBeforeEdit)
        return;
    // Moved forward so that another close without a new edit does not report the same change
    // twice.
    m_undoBeforeEdit = m_doc->m_data.GetUndo().GetStack().GetCurrent();
    m_doc->SetModifiedFlag(true);
    DimensionTyped();
}

void CTailoraView::AddCommandRows()
{
    platform::CommandTable& t = m_commands;
    auto bound = [this](int, platform::CommandUI& ui) { ui.enabled = m_doc != nullptr; };
    // Builds a row that is greyed without a document. The function is copied into the row, since
    // the row outlives this call.
    auto add = [&](int id, std::function<void()> run) {
        t.AddRow(
            id,
            [this, run](int) {
                // Without a document the command does nothing but still counts as handled.
                if (m_doc != nullptr)
                    run();
                return true;
            },
            bound);
    };
    add(CmdZoomAll, [this] { ZoomAll(); });
    // Not made with the helper, because it is enabled only for a valid document, not merely an
    // open one.
    t.AddRow(
        CmdImportScannedMeasures,
        [this](int) {
            ImportScannedMeasures();
            return true;
        },
        [this](int, platform::CommandUI& ui) { ui.enabled = m_doc != nullptr && m_doc->IsValid(); });
    add(CmdZoomOut, [this] { ZoomOut(); });
    add(CmdRotateLeft, [this] {
        // Repainting and PiecesChanged follow only when EditStep reports true. The argument picks
        // the direction: 1 for left here, 0 for right in the next row.
        if (m_doc->EditStep([this] { m_doc->m_data.RotateSelected(1); })) {
            Invalidate();
            PiecesChanged();
        }
    });
    add(CmdRotateRight, [this] {
        if (m_doc->EditStep([this] { m_doc->m_data.RotateSelected(0); })) {
            Invalidate();
            PiecesChanged();
        }
    });
    add(CmdFlipHorizontal, [this] {
        if (m_doc->EditStep([this] { m_doc->m_data.FlipSelected(0); })) {
            Invalidate();
            PiecesChanged();
        }
    });
    add(CmdFlipVertical, [this] {
        if (m_doc->EditStep([this] { m_doc->m_data.FlipSelected(1); })) {
            Invalidate();
            PiecesChanged();
        }
    });
    // A new style has no lines until pieces come into it: greyed until then.
    for (int id : {CmdHorizontalLine, CmdVerticalLine})
        t.AddRow(
            id,
            [this, id](int) {
                // Checked again here because the greying below only sets the state of the
                // command's control and does not stop a command sent by id.
                CAppData* d = m_doc != nullptr ? &m_doc->m_data : nullptr;
                if (d == nullptr || d->GetLines() == nullptr)
                    return true;
                // The step opens before the line exists, so it is given a null line.
                CUndoPrm prm(UNDO_LINE, static_cast<CLine*>(nullptr), 0);
                d->GetUndo().AddUndo(prm);
                d->GetLines()->AddLineMidScreen(id == CmdHorizontalLine ? LINE_HORIZONTAL : LINE_VERTICAL);
                d->GetUndo().EndUndo(nullptr);
                Changed();
                return true;
            },
            [this](int, platform::CommandUI& ui) {
                ui.enabled = m_doc != nullptr && m_doc->m_data.GetLines() != nullptr;
            });
    add(CmdDelete, [this] {
        // While a value is typed in place, the key deletes in the editor.
        if (EditingDimension()) {
            m_edit.OnKey(KeyDown(kVkDelete));
            return;
        }
        if (m_doc->m_data.DeleteSelected())
            Changed();
    });
    t.AddRow(
        CmdEnter,
        [this](int) {
            // With no editor open, Enter is taken and does nothing.
            if (EditingDimension())
                m_edit.OnKey(KeyDown(kVkReturn));
            return true;
        },
        nullptr);
    add(CmdNextPiece, [this] {
        m_doc->m_data.ZoomNextPiece(1);
        // Without this the next paint or resize could fit the whole drawing again and lose the
        // zoom to the piece. The zoom-out clears the flag for the same reason.
        m_fitted = false;
        Invalidate();
    });
    add(CmdPreviousPiece, [this] {
        m_doc->m_data.ZoomNextPiece(0);
        m_fitted = false;
        Invalidate();
    });
    auto selection = [this](int, platform::CommandUI& ui) {
        ui.enabled = m_doc != nullptr && m_doc->m_data.GetElements() != nullptr &&
                     m_doc->m_data.GetElements()->GetSelectedCount() > 0;
    };
    t.AddRow(
        CmdEditCopy,
        [this](int) {
            CopySelection();
            return true;
        },
        selection);
    t.AddRow(
        CmdEditCut,
        [this](int) {
            // What no clipboard holds is not deleted.
            if (!CopySelection())
                return true;
            CAppData& d = m_doc->m_data;
            // Recorded before the deletion, so that undo has the pieces to bring back.
            CUndoPrm prm(UNDO_REMOVE_ELEMENTS, 0);
            d.GetUndo().AddUndo(prm);
            // 0 deletes the selected pieces; SelectionCopy passes 1 to delete the others.
            // Dimensions left without their geometry go next, inside the same step.
            d.GetElements()->DeleteSelected(0);
            if (d.GetDimensionArray() != nullptr)
                d.GetDimensionArray()->RemoveDimensionsNotConnected();
            // The current object may have gone with the pieces.
            d.SetCurrentObject(nullptr);
            d.GetUndo().EndUndo(nullptr);
            d.GetDCM().Invalidate();
            d.UpdateDimensionGrid();
            Changed();
            return true;
        },
        selection);
    // While a value is typed in place, a paste is a text for the editor.
    t.AddRow(
        CmdEditPaste,
        [this](int) {
            if (EditingDimension())
                m_edit.Paste();
            else
                PasteData(nullptr, nullptr);
            return true;
        },
        [this](int, platform::CommandUI& ui) {
            // Follows the same choice as the command: text while a value is being typed, otherwise
            // this program's own clipboard format.
            ui.enabled =
                m_doc != nullptr && (EditingDimension() ? platform::ClipboardHasText()
                                                        : platform::ClipboardHasFormat(kTailoraClipFormat));
        });
    // Makes an update function for a set of draw bits; the mark shows only when all of them are
    // on.
    auto checked = [this](unsigned long bits) {
        return [this, bits](int, platform::CommandUI& ui) {
            ui.enabled = m_doc != nullptr;
            ui.checked = (m_worldDC.GetDrawBits() & bits) == bits;
        };
    };
    t.AddRow(
        CmdShowLines,
        [this](int) {
            ToggleDrawBits(kDrawLines);
            return true;
        },
        checked(kDrawLines));
    t.AddRow(
        CmdShowDimensions,
        [this](int) {
            // Lines and labels of the dimensions switch together, while the check mark looks at
            // the dimension bit alone.
            ToggleDrawBits(kDrawDimensions | kDrawDimensionLabels);
            return true;
        },
        checked(kDrawDimensions));
    t.AddRow(
        CmdShowSeams,
        [this](int) {
            ToggleDrawBits(kDrawSeamLines);
            if (m_doc != nullptr) {
                // Read after the toggle, so this is the new state: switched on, the seams are made
                // anew; switched off, they are deleted.
                if (m_worldDC.GetDrawBits() & kDrawSeamLines)
                    m_doc->m_data.ReSeam();
                else
                    m_doc->m_data.DeleteSeams();
            }
            return true;
        },
        checked(kDrawSeamLines));
}

namespace {

// A copy of the document holding only its selected pieces and what hangs on them.
std::unique_ptr<CAppData> SelectionCopy(CAppData& data)
{
    if (data.GetElements() == nullptr || data.GetElements()->GetSelectedCount() == 0)
        return nullptr;
    // All the trimming is done on the copy, so the open document and its undo stack stay out of
    // it.
    auto copy = std::make_unique<CAppData>(&data);
    copy->GetElements()->DeleteSelected(1);
    if (copy->GetDimensionArray() != nullptr)
        copy->GetDimensionArray()->RemoveDimensionsNotConnected();
    return copy;
}

}  // namespace

// Empty without a document or without a selected piece; copying and dragging both start here, so
// they offer the same formats.
std::optional<platform::MemoryDropData> CTailoraView::SelectionData()
{
    if (m_doc == nullptr)
        return std::nullopt;
    std::unique_ptr<CAppData> copy = SelectionCopy(m_doc->m_data);
    if (!copy)
        return std::nullopt;
    // The server item's formats: the stream first, then its pictures.
    CTailoraSrvrItem item(*copy);
    platform::MemoryDropData data;
    for (auto& [format, bytes] : item.Formats())
        data.Put(format, std::move(bytes));
    return data;
}

// False means the clipboard did not get the stream, and the cut command then deletes nothing.
bool CTailoraView::CopySelection()
{
    const std::optional<platform::MemoryDropData> data = SelectionData();
    if (!data || !data->Has(kTailoraClipFormat))
        return false;
    // The stream is the copy; a picture the clipboard refuses only goes without.
    if (!platform::SetClipboardData(kTailoraClipFormat, *data->Get(kTailoraClipFormat), true)) {
        // After a refused stream the clipboard is left empty, so a later paste does not bring in
        // something older.
        platform::EmptyClipboard();
        return false;
    }
    for (const auto& [format, bytes] : data->Formats())
        if (format != kTailoraClipFormat)
            platform::SetClipboardData(format, bytes, false);
    return true;
}

// Reports the drop effect, and none when nothing is selected; the cast gives both branches the
// same type.
int CTailoraView::BeginDragSource()
{
    const std::optional<platform::MemoryDropData> data = SelectionData();
    return data ? platform::DoDragDrop(*this, *data) : int(platform::DROPEFFECT_NONE);
}

int CTailoraView::OnDragOver(const platform::DropData& data, platform::Point)
{
    // The effect is always a copy, so pieces dropped on the view they came from are doubled, not
    // moved.
    return m_doc != nullptr && data.Has(kTailoraClipFormat) ? platform::DROPEFFECT_COPY
                                                            : platform::DROPEFFECT_NONE;
}

bool CTailoraView::OnDrop(const platform::DropData& data, platform::Point pt)
{
    // The drop point comes in pixels and is turned into world coordinates, where it becomes the
    // centre of the pasted pieces.
    const CPointType at = m_worldDC.DConv(pt);
    return PasteData(&data, &at);
}

bool CTailoraView::DestroyWindow()
{
    // Unregistered while the window still exists; the destructor does it too, for a view that is
    // destroyed without passing here.
    platform::RegisterDropTarget(*this, nullptr);
    return platform::Window::DestroyWindow();
}

// Null data means the clipboard, and a null point means the middle of what is visible. False is
// returned before the document is touched.
bool CTailoraView::PasteData(const platform::DropData* data, const CPointType* at)
{
    if (m_doc == nullptr)
        return false;
    const std::optional<platform::ClipboardBytes> bytes =
        data != nullptr ? data->Get(kTailoraClipFormat) : platform::GetClipboardData(kTailoraClipFormat);
    if (!bytes)
        return false;
    // Read whole before anything is recorded: data that does not read changes nothing.
    CAppData source;
    if (source.LoadStreamBytes(std::string(bytes->begin(), bytes->end())) == 0 || !source.IsValid())
        return false;
    CPointType centre;
    if (at != nullptr) {
        centre = *at;
    } else {
        const CDblRect shown = m_worldDC.GetActualWorldPort();
        centre = CPointType((shown.xmin + shown.xmax) / 2, (shown.ymin + shown.ymax) / 2, 0);
    }
    CAppData& d = m_doc->m_data;
    // Must be read before the paste, which can itself give an empty document its first pieces.
    const bool hadPieces = d.IsValid();
    d.Paste(source, centre);
    CUndoPrm prm(UNDO_EDIT_PASTE, 0);
    // The paste is recorded after it is done, unlike the cut. The step is closed only when AddUndo
    // returned one.
    if (d.GetUndo().AddUndo(prm) != nullptr)
        d.GetUndo().EndUndo(nullptr);
    if (!hadPieces || d.GetWorldDC() != &m_worldDC)
        d.SetWorldDC(&m_worldDC);
    d.UpdateDimensionGrid();
    Changed();
    return true;
}

// Needs a document: callers check m_doc before they come here.
void CTailoraView::Changed()
{
    m_doc->SetModifiedFlag(true);
    Invalidate();
}

void CTailoraView::SetStitchMode(bool on)
{
    constexpr unsigned long kDecorations = kDrawDimensions | 0x0004 | kDrawDimensionLabels | kDrawLines;
    // A repeated call must not go on: switching on twice would save the stitch mode's own bits
    // over those to be restored.
    if (on == m_stitchMode)
        return;
    m_stitchMode = on;
    if (on) {
        m_savedDrawBits = m_worldDC.GetDrawBits();
        m_worldDC.SetDrawBits((m_savedDrawBits | kDrawStitches) & ~kDecorations);
    } else {
        // Brings back the bits from before the mode, with the stitches off even if they were on
        // then. Draw bits toggled while the mode was on are lost.
        m_worldDC.SetDrawBits(m_savedDrawBits & ~kDrawStitches);
    }
    Invalidate(true);
}

void CTailoraView::ToggleDrawBits(unsigned long bits)
{
    const unsigned long now = m_worldDC.GetDrawBits();
    // Bits that are all on go off; otherwise all go on, so with only one of two set the first
    // toggle sets both.
    m_worldDC.SetDrawBits((now & bits) == bits ? now & ~bits : now | bits);
    Invalidate();
}

CTailoraView::~CTailoraView()
{
    // Cleared first, so that an editor closing during destruction cannot call back into the view.
    m_edit.closed = nullptr;
    // The document is still used here and so must outlive the view. Its pointers are reset only
    // while they are this view's, as something else may have been set since.
    if (m_doc != nullptr && m_doc->m_data.GetEditControl() == &m_edit)
        m_doc->m_data.SetEditControl(nullptr);
    platform::RegisterDropTarget(*this, nullptr);
    if (m_doc != nullptr && m_doc->m_data.GetWorldDC() == &m_worldDC)
        m_doc->m_data.SetWorldDC(nullptr);
}

bool CTailoraView::CreateView(platform::Window* parent, CTailoraDoc* doc)
{
    if (!CreateWindowFrom(platform::DialogTemplate{"view", {0, 0, 0, 0}, {}, false}, parent))
        return false;
    // Set only once the window exists; if creation fails the view stays without a document.
    m_doc = doc;
    m_worldDC.GetScreen()->SetViewPort(this);
    m_worldDC.SetViewPort(GetClientRect());
    // A starting world of 100 by 100 units, shown until a zoom or a fit replaces it.
    m_worldDC.SetWorldPort(CDblRect(-10, -10, 90, 90));
    if (m_doc != nullptr) {
        m_doc->m_data.SetWorldDC(&m_worldDC);
        m_doc->m_data.SetEditControl(&m_edit);
    }
    platform::RegisterDropTarget(*this, &m_drops);
    ShowWindow(platform::SW_SHOW);
    return true;
}

// Returns false when nothing was drawn, and OnPaint then falls back to the plain drawing.
bool CTailoraView::DrawTextured(platform::DC& dc)
{
    CScreenDraw* screen = m_worldDC.GetScreen();
    if (screen == nullptr || m_glRefused)
        return false;
    const platform::Rect r = GetClientRect();
    if (r.Width() <= 0 || r.Height() <= 0)
        return false;
    // The context is made at the first textured drawing: a view that never shows the
    // textures never holds one. Without one the plain drawing stands in.
    if (screen->GetGlContext() == nullptr) {
        if (!screen->InitGl()) {
            // Remembered so that a refused context is not asked for again at every paint.
            m_glRefused = true;
            return false;
        }
        // A size of zero differs from every drawable window, so the new context is always sized
        // below before its first use.
        m_glSize = {};
    }
    if (m_glSize.cx != r.Width() || m_glSize.cy != r.Height()) {
        screen->ResizeGl(r.Width(), r.Height());
        m_glSize = {r.Width(), r.Height()};
    }
    screen->BeginGl(&dc);
    // The world as the plain drawing shows it, in the context's projection.
    m_worldDC.ReSetWorldPort();
    if (m_doc->m_data.GetWorldDC() != &m_worldDC)
        m_doc->m_data.SetWorldDC(&m_worldDC);
    m_doc->m_data.GlDraw();
    screen->EndGl(&dc);
    return true;
}

void CTailoraView::OnPaint(platform::DC& dc)
{
    const platform::Rect r = GetClientRect();
    // A textured paint ends here, so the check that fits the labels again belongs to the plain
    // drawing only.
    if (m_doc != nullptr && (m_worldDC.GetDrawBits() & kDrawTextured) && DrawTextured(dc))
        return;
    dc.FillRect(r, platform::RGB(255, 255, 255));
    if (m_doc == nullptr)
        return;
    // The device is lent for this one paint and taken away after drawing, since it is not valid
    // beyond it.
    m_worldDC.GetScreen()->SetDC(&dc);
    CDblRect all = m_worldDC.GetActualWorldPort();
    m_worldDC.SetInvalidRect(all);
    m_doc->m_data.Draw();
    m_worldDC.GetScreen()->SetDC(nullptr);
    // The labels' sizes are known once they are drawn: a fitted drawing fits them too.
    if (m_fitted && m_doc->IsValid() && !SameRect(m_doc->m_data.GetLabelledExtents(), m_fitExtents)) {
        // Fit stores the new extents, so refitting stops once a paint draws the labels within the
        // tolerance of them. The flag tells BeginDimEditing to paint once more before it places
        // the editor.
        Fit();
        m_refitted = true;
    }
}

void CTailoraView::OnSize(int cx, int cy)
{
    platform::Window::OnSize(cx, cy);
    // The labels move with the drawing: the editor over one closes.
    if (cx > 0 && cy > 0)
        EndDimEditing();
    // A fitted drawing stays fitted; otherwise the same world stays in the middle.
    const CDblRect world = m_worldDC.GetActualWorldPort();
    // The visible world was read before this line because a new viewport changes what the device
    // shows; the same rectangle is set again below.
    m_worldDC.SetViewPort(platform::Rect{0, 0, cx, cy});
    if (m_fitted && m_doc != nullptr && m_doc->IsValid())
        Fit();
    else if (world.Width() > 0 && world.Height() > 0)
        m_worldDC.SetWorldPort(world);
    UpdateScrollBars();
}

platform::PrintPages CTailoraView::PrintedPages()
{
    platform::PrintPages pages;
    pages.title = m_doc != nullptr ? m_doc->Title() : std::string();
    pages.count = 1;
    // The drawing function points back at this view, so the view must live until printing is over.
    pages.draw = [this](platform::DC& dc, const platform::PrintedPage& page) {
        return DrawPrintedPage(dc, page);
    };
    return pages;
}

bool CTailoraView::DrawPrintedPage(platform::DC& dc, const platform::PrintedPage& page)
{
    if (m_doc == nullptr)
        return false;
    // The printer device takes the screen device's place with its parameters; the page is
    // its viewport and the visible world fills it. The screen device is left as it was.
    const CDblRect world = m_worldDC.GetActualWorldPort();
    CPrinterDraw device;
    device.CopyParams(m_worldDC.GetScreen());
    // SetDC hands back the device it replaces; it is kept to be put back after the page is drawn.
    CGeneralDraw* screen = m_worldDC.SetDC(&device);
    device.SetDC(&dc);
    m_worldDC.SetViewPort(platform::Rect{0, 0, page.pixels.cx, page.pixels.cy});
    // The labels are larger on paper than on the screen: the page holds those of the view.
    m_doc->m_data.HoldLabels(world);
    CDblRect paper = m_worldDC.GetActualWorldPort();
    m_worldDC.SetInvalidRect(paper);
    m_doc->m_data.Draw();
    m_worldDC.ReleaseDC();
    m_worldDC.SetDC(screen);
    Invalidate();
    return true;
}

bool CTailoraView::PrintPage(const platform::PrinterDevice& printer, std::string* written,
                             std::string* problem)
{
    // Without a document nothing is printed, and the two output strings stay as the caller gave
    // them.
    return m_doc != nullptr && platform::PrintOnPrinter(printer, PrintedPages(), written, problem);
}

void CTailoraView::ZoomAll()
{
    if (m_doc == nullptr)
        return;
    m_fitted = true;
    // The bars go before Fit measures the client area, so the drawing is fitted to the window
    // without them.
    SetScrollBar(false, 0, 0);
    SetScrollBar(true, 0, 0);
    Fit();
    Invalidate();
}

// Needs a document; callers check it. It neither sets m_fitted nor repaints, which is left to
// them.
void CTailoraView::Fit()
{
    m_worldDC.SetViewPort(GetClientRect());
    m_doc->m_data.ZoomAll();
    // What the fit held at the scale it came to: a paint that draws the labels otherwise
    // (another place or size) fits again.
    m_fitExtents = m_doc->m_data.GetLabelledExtents();
}

void CTailoraView::ZoomOut()
{
    CDblRect r = m_worldDC.GetActualWorldPort();
    const double cx = (r.xmin + r.xmax) / 2, cy = (r.ymin + r.ymax) / 2;
    // Half sizes, enlarged by 1.2 about the centre: a view 100 wide gets halves of 60 and becomes
    // 120 wide.
    const double w = r.Width() * 1.2 / 2, h = r.Height() * 1.2 / 2;
    m_worldDC.SetWorldPort(CDblRect(cx - w, cy - h, cx + w, cy + h));
    m_fitted = false;
    UpdateScrollBars();
    Invalidate();
}

void CTailoraView::UpdateScrollBars()
{
    // A fitted drawing shows everything, so there is nothing to scroll; a range of 0 stands for no
    // bar.
    if (m_doc == nullptr || !m_doc->IsValid() || m_fitted) {
        SetScrollBar(false, 0, 0);
        SetScrollBar(true, 0, 0);
        return;
    }
    const CDblRect visible = m_worldDC.GetActualWorldPort();
    const CDblRect span = Span(m_doc->m_data.GetMinMaxAll(), visible);
    auto bar = [&](bool vertical) {
        const double whole = vertical ? span.Height() : span.Width();
        const double shown = vertical ? visible.Height() : visible.Width();
        // The small margin ignores rounding and keeps the division below away from zero.
        if (whole <= shown * 1.0001) {
            SetScrollBar(vertical, 0, 0);
            return;
        }
        // The vertical bar runs from the top of the world (y up) downwards.
        const double offset = vertical ? span.ymax - visible.ymax : visible.xmin - span.xmin;
        // The position is the hidden part before the view as a share of all that is hidden,
        // rounded: 200 in all, 100 shown and an offset of 50 give 50 / 100 * 1000 = 500.
        SetScrollBar(vertical, kScrollSteps, int(offset / (whole - shown) * kScrollSteps + 0.5));
    };
    bar(false);
    bar(true);
}

void CTailoraView::OnScroll(bool vertical, int code, int pos)
{
    if (m_doc == nullptr)
        return;
    // The label would move away from under the editor, so what was typed is applied first.
    EndDimEditing();
    const CDblRect visible = m_worldDC.GetActualWorldPort();
    const CDblRect span = Span(m_doc->m_data.GetMinMaxAll(), visible);
    const double whole = vertical ? span.Height() : span.Width();
    const double shown = vertical ? visible.Height() : visible.Width();
    const int now = GetScrollBar(vertical).pos;
    int to = now;
    switch (code) {
    // A line is 50 of the 1000 steps and a page is 200; dragging the thumb gives the position
    // directly.
    case platform::SB_LINEUP: to = now - kScrollSteps / 20; break;
    case platform::SB_LINEDOWN: to = now + kScrollSteps / 20; break;
    case platform::SB_PAGEUP: to = now - kScrollSteps / 5; break;
    case platform::SB_PAGEDOWN: to = now + kScrollSteps / 5; break;
    case platform::SB_THUMBPOSITION:
    case platform::SB_THUMBTRACK: to = pos; break;
    default: return;
    }
    to = std::clamp(to, 0, kScrollSteps);
    // The reverse of the sum in UpdateScrollBars: step 500 with 200 in all and 100 shown gives an
    // offset of 50. Only the position changes below, the visible size stays.
    const double offset = (whole - shown) * to / kScrollSteps;
    CDblRect r = visible;
    if (vertical) {
        r.ymax = span.ymax - offset;
        r.ymin = r.ymax - shown;
    } else {
        r.xmin = span.xmin + offset;
        r.xmax = r.xmin + shown;
    }
    m_worldDC.SetWorldPort(r);
    SetScrollBar(vertical, kScrollSteps, to);
    Invalidate();
}

bool CTailoraView::OnViewCommand(int id)
{
    // Closed before the command runs, so the typed value becomes a change of its own, ahead of
    // whatever the command does.
    if (EndsDimEditing(id))
        EndDimEditing();
    return m_commands.Run(id);
}

bool CTailoraView::UpdateViewCommand(int id, platform::CommandUI& ui)
{
    return m_commands.UpdateState(id, ui);
}

}  // namespace tailora
