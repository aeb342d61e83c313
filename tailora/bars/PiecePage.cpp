/*
 * Shows the current piece and writes each edited field to all selected pieces, either as a page in
 * the bar or as a modal dialog. LoadPiece copies a piece into m_f, and DoDataExchange moves m_f to
 * and from the controls. Typing only marks a field; leaving it, or OK through WritePending, calls
 * WriteField, which opens one undo step per field. Texture and placement changes also ask for a
 * drape update through the page hooks.
 */
#include "tailora/bars/PiecePage.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <iterator>

#include "datrix/Contour.h"
#include "datrix/Element.h"
#include "datrix/ImageFile.h"
#include "platform/HookSlots.h"
#include "platform/resources.h"
#include "platform/text.h"
#include "renderix/drawables/ElementsCntrl.h"
#include "renderix/ui/PleqFileDlg.h"
#include "renderix/undo/Undo.h"
#include "resources/tailora_res/tailora_res.h"
#include "tailora/document/TailoraDoc.h"

namespace tailora {

// The table is a function-local static, built on first use, so it can be filled from other static
// initialisers whatever their order. An empty UpdateDrape is allowed; WriteField tests it before
// the call.
TailoraPageHooks& PageHooks()
{
    static TailoraPageHooks hooks;
    return hooks;
}
VELMORA_HOOK_TABLE(TailoraPageHooks, PageHooks, UpdateDrape);

namespace {

constexpr int kControls[] = {IdcPieceSide,        IdcPieceCode,    IdcPieceDescription,  IdcPieceName,
                             IdcPieceQuantity,    IdcPieceTexture, IdcPieceTextureScale, IdcPieceBrowse,
                             IdcPieceRestitution, IdcPieceEdge,    IdcPieceUnitMass,     IdcPieceDamping,
                             IdcPieceBend};
// The order must match kSideCodes: the combo index picks the code on writing, and SideEntry turns
// a code back into the index. Moving a label here alone would store a different side from the one
// shown.
constexpr const char* kSides[] = {"Front",  "Back",        "Left",          "Right",
                                  "Top",    "Bottom",      "Left Arm",      "Right Arm",
                                  "Collar", "Collar base", "Right Arm Low", "Left Arm Low"};
// The cloth constants of a piece's drape parameters.
constexpr int kRealDamping = 4, kRealEdge = 5, kRealRestitution = 6, kRealBend = 7, kRealStitch = 8,
              kRealUnitMass = 13;
// A texture value at or below this scale stands for no scale.
constexpr double kNoScale = 0.0001;

// The tiles of 32 pixels across a picture, whole ones; a narrower picture is one tile (no
// tiles at all divided the scale typed for it by 0).
double Tiles(const CImageFile& image) { return double(std::max(1, image.GetWidth() / 32)); }

std::string Text(const CGenString& s)
{
    return s.IsEmpty() ? std::string() : std::string(static_cast<const char*>(s));
}

// A code that is not in the table shows as the first entry, "Front"; the piece keeps its own code
// until a side is chosen.
int SideEntry(int code)
{
    for (size_t i = 0; i < std::size(kSideCodes); ++i)
        if (kSideCodes[i] == code)
            return static_cast<int>(i);
    return 0;
}

// Relies on the page's edit controls having ids from 1001 to 1029. A new edit field outside that
// range would be neither marked nor written.
bool IsEdit(int id) { return id != IdcPieceSide && id != IdcPieceBrowse && id > 1000 && id < 1030; }

}  // namespace

CPieceInfoDlg::CPieceInfoDlg(CTailoraDoc* doc) : m_doc(doc) { SetTemplate(IddPiecePage); }

bool CPieceInfoDlg::OnInitDialog()
{
    platform::Window* side = GetDlgItem(IdcPieceSide);
    // The labels are added only to an empty list, so a second initialisation does not double them.
    if (side != nullptr && side->GetCount() == 0)
        for (const char* s : kSides)
            side->AddString(s);
    return CScrollPageDlg::OnInitDialog();
}

void CPieceInfoDlg::EnableControls(bool enable)
{
    for (int id : kControls)
        if (platform::Window* w = GetDlgItem(id))
            w->EnableWindow(enable);
}

// Each range check directly follows the exchange of its own field. The whole page is exchanged
// even when one field is written, so a single value out of range, such as a quantity of 10000,
// makes UpdateData(true) fail and WriteField write nothing.
void CPieceInfoDlg::DoDataExchange(platform::DataExchange& dx)
{
    using namespace platform;
    DDX_Text(dx, IdcPieceCode, m_f.code);
    DDX_Text(dx, IdcPieceDescription, m_f.description);
    DDX_Text(dx, IdcPieceName, m_f.name);
    DDX_Text(dx, IdcPieceQuantity, m_f.quantity);
    DDV_MinMaxDouble(dx, m_f.quantity, 0, 9999);
    DDX_Text(dx, IdcPieceTexture, m_f.texture);
    DDX_CBIndex(dx, IdcPieceSide, m_f.side);
    DDX_Text(dx, IdcPieceTextureScale, m_f.textureScale);
    DDX_Text(dx, IdcPieceEdge, m_f.edge);
    DDV_MinMaxDouble(dx, m_f.edge, 0, 100);
    DDX_Text(dx, IdcPieceDamping, m_f.damping);
    DDV_MinMaxDouble(dx, m_f.damping, 0, 100);
    DDX_Text(dx, IdcPieceUnitMass, m_f.unitMass);
    DDV_MinMaxDouble(dx, m_f.unitMass, 0, 100);
    DDX_Text(dx, IdcPieceBend, m_f.bend);
    DDX_Text(dx, IdcPieceRestitution, m_f.restitution);
    DDV_MinMaxDouble(dx, m_f.restitution, 0, 20);
}

// The text and value slots used here (1 name, 2 code, 3 description, value 2 quantity) must stay
// the same as those in WriteField.
void CPieceInfoDlg::LoadPiece(CElement& piece)
{
    m_f.name = Text(piece.GetText(1));
    m_f.code = Text(piece.GetText(2));
    m_f.description = Text(piece.GetText(3));
    m_f.quantity = piece.GetValue(2);
    CImageFile* image = piece.GetImage();
    if (image != nullptr)
        m_f.tiles = Tiles(*image);
    const CContour* outer = piece.GetExtContour();
    // The contour's scale is the inverse of the shown one, times the tiles. A picture 256 pixels
    // wide has 8 tiles; a contour scale of 0.0625 gives 0.5, shown as 2.
    const double value = outer != nullptr ? outer->GetTextureScale() * m_f.tiles : 0.0;
    // Zero, a missing contour, or a value so small that its inverse overflows shows as 1.
    m_f.textureScale = value != 0.0 && std::isfinite(1.0 / value) ? 1.0 / value : 1.0;
    m_f.texture = image != nullptr ? Text(image->GetName()) : std::string();
    CSimParams& sim = piece.GetSimParams();
    m_f.edge = sim.GetReal(kRealEdge);
    m_f.damping = sim.GetReal(kRealDamping);
    m_f.unitMass = sim.GetReal(kRealUnitMass);
    m_f.bend = sim.GetReal(kRealBend);
    m_f.stitch = sim.GetReal(kRealStitch);
    m_f.restitution = sim.GetReal(kRealRestitution);
    m_f.side = SideEntry(piece.GetPlacement());
}

// Marks left from the previous piece are dropped, so its typed text cannot be written to the new
// one. False means there is no window or the current object is not a piece.
bool CPieceInfoDlg::SetDocument(CTailoraDoc* doc)
{
    m_doc = doc;
    m_piece = nullptr;
    m_edited.clear();
    if (!IsWindow())
        return false;
    auto* piece = doc != nullptr ? dynamic_cast<CElement*>(doc->m_data.GetCurrentObject()) : nullptr;
    if (piece == nullptr) {
        EnableControls(false);
        return false;
    }
    EnableControls(true);
    m_piece = piece;
    LoadPiece(*piece);
    UpdateData(false);
    std::error_code ec;
    // Relative texture names are resolved against the document's folder. A document without a path
    // gives an empty folder, and such names then stay as typed.
    m_folder = doc->PathName().empty()
                   ? std::string()
                   : std::filesystem::absolute(doc->PathName(), ec).parent_path().string();
    return true;
}

int CPieceInfoDlg::RunModal(platform::Window* owner)
{
    const platform::DialogTemplate* t = platform::FindDialogTemplate(IddPiecePage);
    if (t == nullptr || m_doc == nullptr)
        return platform::IDCANCEL;
    // The template found is shared, so a copy is changed: the child page becomes a window of its
    // own with a caption.
    platform::DialogTemplate modal = *t;
    modal.child = false;
    modal.caption = "Piece Properties";
    // OnOK and OnCancel end the dialog only when this is set, so it is set before the window
    // exists.
    m_modal = true;
    std::error_code ec;
    if (!m_doc->PathName().empty())
        m_folder = std::filesystem::absolute(m_doc->PathName(), ec).parent_path().string();
    if (!CreateIndirect(modal, owner))
        return platform::IDCANCEL;
    return RunCreatedModal();
}

bool CPieceInfoDlg::OnCommand(int id, int code)
{
    if (id == IdcPieceBrowse && code == platform::BN_CLICKED) {
        Browse();
        return true;
    }
    if (id == IdcPieceSide && code == platform::CBN_SELCHANGE) {
        WriteField(IdcPieceSide);
        return true;
    }
    if (IsEdit(id) && code == platform::EN_CHANGE) {
        m_edited.insert(id);
        return true;
    }
    if (IsEdit(id) && code == platform::EN_KILLFOCUS) {
        // Only a field whose text changed is written, so tabbing through the page makes no undo
        // steps. The mark is erased before the write, so losing the focus again during it, for
        // instance to a message box, does not write twice.
        if (m_edited.erase(id) != 0)
            WriteField(id);
        return true;
    }
    return CScrollPageDlg::OnCommand(id, code);
}

void CPieceInfoDlg::OnOK()
{
    // Pressing Enter need not take the focus from the field, so the text being typed may still be
    // waiting here.
    WritePending();
    if (m_modal)
        EndDialog(platform::IDOK);
}

// Writes nothing itself; fields already written when they lost the focus stay written, each
// undoable on its own.
void CPieceInfoDlg::OnCancel()
{
    if (m_modal)
        EndDialog(platform::IDCANCEL);
}

void CPieceInfoDlg::WritePending()
{
    // The marks are moved to a local set because WriteField can refresh the controls, and a change
    // notification would then alter the set being walked. A moved-from set has no guaranteed
    // content, hence the clear.
    const std::set<int> edited = std::move(m_edited);
    m_edited.clear();
    for (int id : edited)
        WriteField(id);
}

// Returns false only when a named picture could not be attached, which WriteField reports. By then
// the old picture is already off the piece.
bool CPieceInfoDlg::WriteTexture(CElement& piece)
{
    CAppData& d = m_doc->m_data;
    std::filesystem::path file(m_f.texture);
    // With the document in /styles, "denim.jpg" becomes /styles/denim.jpg; an absolute path is
    // kept as it is.
    if (file.is_relative() && !m_folder.empty())
        file = std::filesystem::path(m_folder) / file;
    CGenString name(file.string().c_str());
    CImageFile* image = piece.GetImage();
    // The same file named again is read afresh from disk, so a picture edited outside the program
    // can be brought up to date.
    if (image != nullptr && Text(image->GetName()) == file.string()) {
        image->LoadDiskData(name);
        return true;
    }
    if (image != nullptr) {
        // The document is told while the piece still holds the image; only then are the piece's
        // pointer and id cleared.
        d.RemoveImageFile(&piece, image);
        piece.SetImage(nullptr);
        piece.SetImageId(-1);
    }
    // An emptied field takes the picture off: nothing to read, nothing to tell.
    if (platform::Trim(m_f.texture).empty())
        return true;
    const int id = d.GetImageArray()->AddImage(name);
    if (id > 0)
        if (CImageFile* added = d.GetImageArray()->FindByName(name)) {
            piece.SetImage(added);
            piece.SetImageId(id);
        }
    return piece.GetImage() != nullptr;
}

// Reads the whole page but writes just the field named by the id, to every selected piece. Invalid
// input or an empty selection returns before the undo step is opened.
void CPieceInfoDlg::WriteField(int id)
{
    if (m_doc == nullptr || !UpdateData(true))
        return;
    CAppData& d = m_doc->m_data;
    CElementsCntrl* pieces = d.GetElements();
    if (pieces == nullptr || pieces->GetSelectedCount() == 0)
        return;
    CUndoPrm prm(UNDO_ELEMENTS_EDIT, 1);
    d.GetUndo().AddUndo(prm);
    bool drape = false, unread = false;
    CImageFile* textured = nullptr;
    for (int i = 0; i < pieces->GetSize(); ++i) {
        CElement* piece = pieces->GetEl(i);
        if (piece == nullptr || !piece->GetSelected())
            continue;
        CSimParams& sim = piece->GetSimParams();
        switch (id) {
        case IdcPieceName: piece->SetText(1, CGenString(m_f.name.c_str())); break;
        case IdcPieceCode: piece->SetText(2, CGenString(m_f.code.c_str())); break;
        case IdcPieceDescription: piece->SetText(3, CGenString(m_f.description.c_str())); break;
        case IdcPieceQuantity: piece->SetValue(2, m_f.quantity); break;
        case IdcPieceEdge: sim.SetReal(kRealEdge, m_f.edge); break;
        case IdcPieceDamping: sim.SetReal(kRealDamping, m_f.damping); break;
        case IdcPieceUnitMass: sim.SetReal(kRealUnitMass, m_f.unitMass); break;
        case IdcPieceBend: sim.SetReal(kRealBend, m_f.bend); break;
        case IdcPieceRestitution: sim.SetReal(kRealRestitution, m_f.restitution); break;
        case IdcPieceSide: {
            // An index outside the table, such as -1 for no selection, falls back to the first
            // code.
            const int code =
                kSideCodes[m_f.side >= 0 && m_f.side < static_cast<int>(std::size(kSideCodes)) ? m_f.side
                                                                                               : 0];
            // A piece already at the chosen placement is left alone, and if that holds for all of
            // them no drape update is asked for.
            if (code != piece->GetPlacement()) {
                piece->SetPlacement(code);
                piece->SetInitialTrns();
                drape = true;
            }
            break;
        }
        case IdcPieceTexture:
            if (WriteTexture(*piece))
                textured = piece->GetImage();
            else
                unread = true;
            drape = true;
            break;
        case IdcPieceTextureScale:
            if (CContour* outer = piece->GetExtContour()) {
                // The reverse of LoadPiece: 8 tiles and a typed scale of 2 store 1 / (8 * 2) =
                // 0.0625. A scale within 0.0001 of zero would divide by almost nothing, so 1000 is
                // stored instead.
                outer->SetTextureScale(
                    std::fabs(m_f.textureScale) < kNoScale ? 1000.0 : 1.0 / (m_f.tiles * m_f.textureScale));
                // Called after the new scale is set, so that the coordinates are worked out from
                // it.
                piece->SetTextureCoords();
            }
            drape = true;
            break;
        default: break;
        }
    }
    // Done once after the loop, for all the pieces together. The ready flag is reset even when the
    // picture was taken off or could not be read, since the set of textures may have changed then
    // too.
    if (id == IdcPieceTexture) {
        if (textured != nullptr) {
            d.GetImageArray()->ScaleImagesP2();
            m_f.textureScale = 1.0;
            m_f.tiles = Tiles(*textured);
            UpdateData(false);
        }
        d.SetTexturesReady(0);
    }
    // One call serves the whole selection, and it comes after the textures are settled.
    if (drape && PageHooks().UpdateDrape)
        PageHooks().UpdateDrape(*m_doc);
    d.GetUndo().EndUndo(nullptr);
    m_doc->SetModifiedFlag(true);
    if (changed)
        changed();
    // The message waits until the undo step is closed and the document marked, because a message
    // box holds up this function until it is answered. Several failed pieces give one message.
    if (unread)
        platform::MessageBox(this,
                             platform::FillPlaceholder(platform::ResText(IdsTextureUnread), m_f.texture),
                             platform::ResText(IdsAppName), platform::MB_OK | platform::MB_ICONEXCLAMATION);
}

void CPieceInfoDlg::Browse()
{
    CPleqFileDlg dialog(true, nullptr, m_f.texture.c_str(),
                        platform::OFN_FILEMUSTEXIST | platform::OFN_HIDEREADONLY,
                        "JPG File (*.JPG)|*.JPG|BMP (*.BMP)|*.BMP|All files (*.*)|*.*||", this);
    dialog.m_ofn.title = "File to load";
    if (dialog.DoModal() != platform::IDOK)
        return;
    m_f.texture = dialog.GetPathName();
    // The control must get the path first: WriteField begins by reading the page back into m_f,
    // and the old text would otherwise replace the chosen file.
    SetDlgItemText(IdcPieceTexture, m_f.texture);
    WriteField(IdcPieceTexture);
}

}  // namespace tailora
