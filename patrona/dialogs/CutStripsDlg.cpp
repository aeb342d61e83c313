// The cut into strips dialog and its command.

#include "patrona/dialogs/CutStripsDlg.h"

#include <cmath>
#include <cstdio>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "patrona/designfile/UndoManager.h"
#include "patrona/dialogs/DialogWindows.h"
#include "patrona/geomops/CutStrips.h"
#include "patrona/grading/LengthUnits.h"
#include "patrona/internals/SpecialTransfer.h"
#include "patrona/notches/NotchKinds.h"
#include "patrona/notches/SeamBuilder.h"
#include "patrona/piece/DesignContext.h"
#include "patrona/piece/Element.h"
#include "patrona/piece/EqualPoints.h"
#include "patrona/piece/EqualSegments.h"
#include "patrona/piece/ModelHooks.h"
#include "patrona/piece/PieceArray.h"
#include "patrona/piece/PieceBoard.h"
#include "platform/profile.h"
#include "platform/types.h"
#include "platform/ui.h"

namespace {

constexpr const char* KeyDistance = "CutDistanceFromEdge";
constexpr const char* KeySpacing = "CutLineDelta";
constexpr const char* KeySeam = "SeamAfterCuttingSize";
constexpr size_t SettingChars = 10;

// A setting in cm: at most 10 characters scanned as a number (0 when none).
double ReadSetting(const char* key)
{
    // The setting is read as plain centimetres, whatever unit the window shows.
    const std::string text =
        platform::GetProfileString(platform::kVelmoraIni, NotchSettingsSection(), key, "0.0", SettingChars);
    double value = 0.0;
    return std::sscanf(text.c_str(), "%lf", &value) == 1 ? value : 0.0;
}

void WriteSetting(const char* key, double value)
{
    char text[64];
    // Six decimals are written, so 2.5 becomes 2.500000, whose 8 characters fit the limit used for
    // reading.
    std::snprintf(text, sizeof text, "%f", value);
    platform::WriteProfileString(platform::kVelmoraIni, NotchSettingsSection(), key, text);
}

void BaseExtents(const Celement& piece, double& x0, double& y0, double& x1, double& y1)
{
    // The extremes are started the wrong way round so that the first point replaces them all. A
    // piece without points keeps x0 above x1, which OnOK then takes as nothing to cut.
    x0 = y0 = std::numeric_limits<double>::max();
    x1 = y1 = -std::numeric_limits<double>::max();
    for (int i = 0; i < piece.GetPointCount(); ++i) {
        const CContourPoint* p = piece.GetPointAt(i);
        x0 = std::min(x0, p->GetX());
        x1 = std::max(x1, p->GetX());
        y0 = std::min(y0, p->GetY());
        y1 = std::max(y1, p->GetY());
    }
}

int Ask(const std::string& text, int flags)
{
    const auto& box = ModelHooks().AppMessageBox;
    // Without a message box the answer is IDOK, which is not IDYES, so the questions in OnOK then
    // count as refused.
    return box ? box(text, flags) : platform::IDOK;
}

// The strips join the design, each recorded as added for undo, with their seams.
void AddStrips(std::vector<std::unique_ptr<Celement>>& strips)
{
    CPieceArray& pieces = *Design().PieceArray;
    CUndoManager* undo = GetUndoManager();
    for (auto& owned : strips) {
        // The strip leaves its unique_ptr here, because the piece array holds plain pointers and
        // the strip must outlive the vector.
        Celement* strip = owned.release();
        // Saved before the strip is added, while the array's size still leaves the strip out.
        if (undo)
            undo->SavePiece(pieces.GetSize(), 2);
        pieces.AddPiece(strip);
        strip->SetOnBoard(1);
        ReseamPiece(strip, 1, 1);
        strip->UpdatePreviewPath();
        strip->Recalc(-1, 0);
    }
}

void RemoveCutPiece(Celement* piece)
{
    CPieceArray& pieces = *Design().PieceArray;
    int index = pieces.IndexOfExact(piece);
    if (index < 0)
        return;
    DissolvePieceGroup(FindPieceGroupHead(index));
    // The index is looked up again after each call that may rearrange or remove pieces, so a stale
    // one is not used for the undo record or the removal.
    index = pieces.IndexOfExact(piece);
    if (CUndoManager* undo = GetUndoManager()) {
        // Both tables are saved before the piece is taken off the board and before they are
        // updated at the end, so undo gets their earlier state.
        undo->SaveEqualSegments();
        undo->SaveEqualPoints();
    }
    TakePieceOffBoard(index, 0, 0, 0);
    index = pieces.IndexOfExact(piece);
    if (index < 0)
        return;
    // The record has to be made while the piece still exists, as the next statement deletes it.
    if (CUndoManager* undo = GetUndoManager())
        undo->SavePiece(index, 1, piece);
    delete pieces.RemoveAt(index);
    UpdateEqualSegments(0);
    ValidateEqualPoints();
}

// The step of a cut that cut nothing taken back (the dissolved group comes back), the
// piece that was current current again.
void TakeBack(CUndoManager& undo, const std::function<void()>& undoCommand, int current)
{
    // An empty function tests as false, and the step is then taken back without a command.
    if (undoCommand)
        undo.TakeBackStep(undoCommand);
    else
        undo.TakeBackStep();
    // The index was noted before the cut, so it is checked against the array as it is now.
    if (current >= 0 && current < Design().PieceArray->GetSize())
        SetCurrentPieceIndex(current);
}

}  // namespace

// The piece is fixed when the dialog is made; with no current piece it is null and OnOK refuses.
CCutStripsDlg::CCutStripsDlg() : piece(GetCurrentPiece()) {}

void CCutStripsDlg::OnInitDialog()
{
    m_distance = FormatLength(ReadSetting(KeyDistance));
    m_spacing = FormatLength(ReadSetting(KeySpacing));
    m_seam = FormatLength(ReadSetting(KeySeam));
}

void CCutStripsDlg::SetText(int id, const std::string& text)
{
    if (id == DistanceEdit)
        m_distance = text;
    else if (id == SpacingEdit)
        m_spacing = text;
    else if (id == SeamEdit)
        m_seam = text;
}

const std::string& CCutStripsDlg::Text(int id) const
{
    // An unknown id needs something that outlives the call to refer to, hence the static string.
    static const std::string none;
    return id == DistanceEdit ? m_distance : id == SpacingEdit ? m_spacing : id == SeamEdit ? m_seam : none;
}

bool CCutStripsDlg::OnOK()
{
    double distance = 0.0, spacing = 0.0, seam = 0.0;
    if (!piece)
        return false;
    // A field that holds no length is named, and the window stays for it.
    const struct {
        // The table ties each text to the local that takes its length. Checking stops at the first
        // unreadable field, before any setting is written.
        const std::string& text;
        double* cm;
        const char* name;
    } fields[] = {{m_distance, &distance, "distance of the first line from the left edge"},
                  {m_spacing, &spacing, "spacing of the lines"},
                  {m_seam, &seam, "seam on the cut edges"}};
    for (const auto& f : fields)
        if (!ParseLength(f.text, f.cm)) {
            Ask("The " + std::string(f.name) + " \"" + f.text + "\" is not a length.",
                platform::MB_OK | platform::MB_ICONEXCLAMATION | platform::MB_TASKMODAL);
            return false;
        }
    const double tolerance = Design().Tolerance;
    // With a tolerance of 0.05 a spacing below 0.2 is refused. For a tolerance above zero this
    // also stops zero and negative spacings, which would not advance the cut lines.
    if (spacing < 4.0 * tolerance) {
        Ask(LoadResText(CutSpacingTooSmallStringId, "The distance between the cut lines is too small."),
            platform::MB_OK | platform::MB_ICONEXCLAMATION | platform::MB_TASKMODAL);
        return false;
    }
    // The settings are stored before distance may be replaced below, so a typed 0 comes back as 0
    // next time. They stay stored even if a later question is refused.
    WriteSetting(KeyDistance, distance);
    WriteSetting(KeySpacing, spacing);
    WriteSetting(KeySeam, seam);
    seamAfterCutting = seam;
    double x0 = 0.0, y0 = 0.0, x1 = 0.0, y1 = 0.0;
    BaseExtents(*piece, x0, y0, x1, y1);
    // A distance of nearly zero would put the first line on the left edge, so one spacing is used
    // instead: 0 with a spacing of 5 cuts first at x0 + 5.
    if (std::fabs(distance) < 4.0 * tolerance)
        distance = spacing;
    const double first = x0 + distance;
    // Set before the early return and put back to 0 when a question is refused.
    accepted = 1;
    // With x0 10, x1 40 and a distance of 30 the first line falls on the right edge. The window
    // closes, but stripsMade is not set here, so OnCutStrips sees no cut.
    if (first >= x1)
        return true;
    CStripCutter cutter(*piece, spacing, seam);
    // Closed internal contours that cross the outline would be lost without a trace:
    // the user is asked first.
    if (cutter.GetCrossingContourCount() > 0 &&
        Ask("A closed internal contour crosses the piece outline; it will not be carried into the strips. "
            "Cut anyway?",
            platform::MB_YESNO | platform::MB_ICONQUESTION) != platform::IDYES) {
        accepted = 0;
        return false;
    }
    // Until AddStrips takes them over, the strips belong to this vector; a refusal below frees
    // them and the design has not changed.
    std::vector<std::unique_ptr<Celement>> strips = cutter.Cut(first, x1);
    // A hole no line goes through would be covered by a strip's material: the user is
    // asked first, and the window stays for other lines.
    if (const int uncut = cutter.GetUncutHoleCount();
        uncut > 0 && Ask("No cut line goes through " + std::to_string(uncut) +
                             " closed internal contour(s) of the piece: they do not stay open in the strips "
                             "but are covered by material. Cut anyway?",
                         platform::MB_YESNO | platform::MB_ICONQUESTION) != platform::IDYES) {
        accepted = 0;
        return false;
    }
    stripsMade = static_cast<int>(strips.size());
    // No strip made: the piece stays as it is.
    if (strips.empty())
        return true;
    AddStrips(strips);
    RemoveCutPiece(piece);
    // RemoveCutPiece may have deleted the piece, so the pointer is dropped at once.
    piece = nullptr;
    CPieceArray& pieces = *Design().PieceArray;
    // The recalculation covers the whole design, new strips included, and first rebuilds the base
    // line of pieces that have no internal element.
    for (int i = 0; i < pieces.GetSize(); ++i) {
        Celement* p = pieces.GetAt(i);
        if (!p)
            continue;
        if (!p->GetFirstSpecial())
            RebuildBaseLine(*p);
        p->Recalc(-1, 1);
    }
    return true;
}

int OnCutStrips(const std::function<void()>& undoCommand)
{
    Celement* piece = GetCurrentPiece();
    if (!piece)
        return 0;
    CUndoManager* undo = GetUndoManager();
    CPieceArray& pieces = *Design().PieceArray;
    if (undo) {
        // The step is opened before the group is dissolved, so that change belongs to it and can
        // be taken back.
        undo->BeginStep(CutStripsUndoStringId, 1);
        undo->SavePiece(pieces.IndexOfExact(piece), 0, piece);
    }
    const int current = GetCurrentPieceIndex();
    const int head = FindPieceGroupHead(pieces.IndexOfExact(piece));
    const Celement* headPiece = pieces.GetAt(head);
    // Read before the group is dissolved, since the undo choice at the end depends on whether
    // there was one.
    const bool grouped = headPiece && headPiece->GetQuantity() < -1;
    DissolvePieceGroup(head);
    CCutStripsDlg dlg;
    dlg.OnInitDialog();
    RunCutStripsWindow(dlg);
    // A window given up or a cut of nothing (the first line beyond the piece) leaves the
    // design as it was.
    const bool cut = dlg.accepted && dlg.stripsMade > 0;
    // A cut ends the step. Without one, a dissolved group has already changed the design and the
    // step must be undone; with no group it can simply be cancelled.
    if (undo) {
        if (cut)
            undo->EndStep();
        else if (grouped)
            TakeBack(*undo, undoCommand, current);
        else
            undo->CancelStep();
    }
    if (cut)
        Design().DocumentModified = 1;
    return dlg.stripsMade > 0 ? 1 : 0;
}
