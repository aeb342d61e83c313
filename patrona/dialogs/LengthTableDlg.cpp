/*
 * Edits the lengths of a contour run as one text per size, then deforms the piece until the run
 * has them. RunLengthCommand measures the run between the two marked points, shows the dialog and,
 * once it is accepted, applies the base size before the others within one undo step. While the
 * dialog is open, m_cells holds the texts being edited and the grid mirrors them; OnOK parses them
 * into Lengths. StoredLengths outlives the dialog, so a column stored from one run can be pasted
 * onto another.
 */
#include "patrona/dialogs/LengthTableDlg.h"

#include "patrona/designfile/UndoManager.h"
#include "patrona/dialogs/DialogWindows.h"
#include "patrona/dialogs/LengthGrid.h"
#include "patrona/geomops/ContourLength.h"
#include "patrona/grading/GradeBetween.h"
#include "patrona/grading/LengthUnits.h"
#include "patrona/notches/SeamBuilder.h"
#include "patrona/notches/SeamValues.h"
#include "patrona/piece/Contour.h"
#include "patrona/piece/ContourPoint.h"
#include "patrona/piece/DesignContext.h"
#include "patrona/piece/Element.h"
#include "patrona/piece/ModelHooks.h"
#include "patrona/piece/PieceArray.h"
#include "platform/types.h"
#include "platform/ui.h"
#include "platform/StateReset.h"

namespace {

int SizeCount() { return Design().SizeCount; }

}  // namespace

std::vector<double>& StoredLengths()
{
    static std::vector<double> lengths;
    return lengths;
}
VELMORA_STATE_STRUCT(Drawing, StoredLengths);

CLengthTableDlg::CLengthTableDlg(const std::vector<double>& lengths, int adjacent, int endsAreGrade,
                                 int innerGrade)
    : Lengths(lengths), Adjacent(adjacent), EndsAreGrade(endsAreGrade), InnerGrade(innerGrade)
{
    // Lengths and cells are indexed by size, so both get one entry per size; a size the caller
    // gave no length starts at 0.
    Lengths.resize(static_cast<size_t>(SizeCount()), 0.0);
    m_cells.resize(Lengths.size());
}

void CLengthTableDlg::OnInitDialog()
{
    m_methods.clear();
    // Adjacent ends have no point between them, so the depth method is not offered. A list
    // position is therefore no method code, and m_methods translates one into the other.
    if (!Adjacent)
        m_methods.push_back(AdjustDepth);
    for (int m = MoveFirstX; m <= MoveLastAlong; ++m)
        m_methods.push_back(m);
    m_selected = 0;
    // The box can be changed only when both ends are grade points and there are several sizes.
    // BaseOnly starts at 1, so otherwise it stays on.
    m_baseOnlyEnabled = EndsAreGrade && SizeCount() >= 2;
    // Selecting the first method may lock the box again, so this has to follow the line that sets
    // its state.
    OnSelectMethod(0);
    OnReset();
}

void CLengthTableDlg::OnSelectMethod(int entry)
{
    if (entry < 0 || entry >= static_cast<int>(m_methods.size()))
        return;
    m_selected = entry;
    // The method affects the box only when both ends are grade points and the points between them
    // are not. In other cases the state from OnInitDialog stands.
    if (Adjacent || !EndsAreGrade || InnerGrade)
        return;
    // At the other sizes only grade points move: with none inside the run the depth
    // cannot change there.
    if (m_methods[static_cast<size_t>(entry)] == AdjustDepth) {
        BaseOnly = 1;
        m_baseOnlyEnabled = false;
        FillLengthGrid();
    } else {
        // This only unlocks the box; BaseOnly stays at 1 until the user clears it.
        m_baseOnlyEnabled = SizeCount() >= 2;
    }
}

void CLengthTableDlg::OnBaseOnly(bool checked)
{
    BaseOnly = checked ? 1 : 0;
    FillLengthGrid();
}

void CLengthTableDlg::AttachGrid(CGridLength* grid)
{
    m_grid = grid;
    if (!grid)
        return;
    grid->SetOwner(this);
    // Its first layout holds a row per size; then the opening widths.
    grid->SetColCount(lengthgrid::ColCount);
    grid->SetRowCount(static_cast<int>(Lengths.size()));
    grid->SetOpeningWidths();
    FillLengthGrid();
}

CGridLength* CLengthTableDlg::Grid() const { return m_grid; }

void CLengthTableDlg::FillLengthGrid()
{
    if (m_grid)
        m_grid->FillLengthGrid(*this);
}

void CLengthTableDlg::OnReset()
{
    for (int s = 0; s < static_cast<int>(Lengths.size()); ++s)
        SetLengthCell(s, Lengths[static_cast<size_t>(s)]);
}

int CLengthTableDlg::SetLengthCell(int size, double value)
{
    if (size < 0 || size >= static_cast<int>(m_cells.size()))
        return 0;
    // The text is kept here even without a grid, so the cells can be filled before one is
    // attached.
    m_cells[static_cast<size_t>(size)] = FormatLength(value);
    if (m_grid)
        m_grid->SetValueRange(size + 1, lengthgrid::LengthCol, m_cells[static_cast<size_t>(size)]);
    return 1;
}

int CLengthTableDlg::GetLengthCell(int size, double& value) const
{
    if (size < 0 || size >= static_cast<int>(m_cells.size()))
        return 0;
    double v = 0.0;
    // An unreadable text becomes -1, which OnOK refuses just as it refuses a typed negative
    // length.
    value = ParseLength(m_cells[static_cast<size_t>(size)], &v) ? v : -1.0;
    return 1;
}

void CLengthTableDlg::TypeLengthCell(int size, const std::string& text)
{
    if (CellEditable(size))
        m_cells[static_cast<size_t>(size)] = text;
}

bool CLengthTableDlg::CellEditable(int size) const
{
    return size >= 0 && size < static_cast<int>(m_cells.size()) &&
           (!BaseOnly || size == Design().BaseSizeIndex);
}

bool CLengthTableDlg::CommandEnabled(int id) const
{
    // A stored column counts only if it covers every size: five stored lengths cannot be pasted
    // when there are six sizes. This also keeps the indexing by size in OnCommand within the
    // column.
    const bool stored = static_cast<int>(StoredLengths().size()) >= SizeCount() && !StoredLengths().empty();
    switch (id) {
    case PasteLengthsCommand: return stored;
    case PasteStepsCommand: return stored && !BaseOnly;
    default: return true;
    }
}

void CLengthTableDlg::OnCommand(int id)
{
    if (!CommandEnabled(id))
        return;
    const int base = Design().BaseSizeIndex;
    const int n = static_cast<int>(m_cells.size());
    if (id == StoreCommand) {
        StoredLengths().assign(static_cast<size_t>(n), 0.0);
        for (int s = 0; s < n; ++s)
            GetLengthCell(s, StoredLengths()[static_cast<size_t>(s)]);
        return;
    }
    const double storedBase = StoredLengths()[static_cast<size_t>(base)];
    if (id == PasteLengthsCommand) {
        SetLengthCell(base, storedBase);
        if (!BaseOnly)
            for (int s = 0; s < n; ++s)
                if (s != base)
                    SetLengthCell(s, StoredLengths()[static_cast<size_t>(s)]);
    } else if (id == PasteStepsCommand) {
        // Pasting steps keeps this run's base length and takes over the stored differences from
        // the base. With 40, 42, 44 stored, 42 being the base, and a base cell of 50, the other
        // cells become 48 and 52.
        double b = 0.0;
        GetLengthCell(base, b);
        for (int s = 0; s < n; ++s)
            if (s != base)
                SetLengthCell(s, b - storedBase + StoredLengths()[static_cast<size_t>(s)]);
    }
}

bool CLengthTableDlg::OnOK()
{
    // A length still being typed counts.
    if (m_grid)
        m_grid->TransferCurrentCell();
    if (SizeCount() >= 2)
        m_baseOnlyEnabled = true;
    for (int s = 0; s < static_cast<int>(Lengths.size()); ++s)
        GetLengthCell(s, Lengths[static_cast<size_t>(s)]);
    const int base = Design().BaseSizeIndex;
    // With base only, unreadable texts at other sizes do not block OK, because RunLengthCommand
    // then uses just the base length.
    if (BaseOnly) {
        if (Lengths[static_cast<size_t>(base)] < 0.0)
            return false;
    } else {
        for (double l : Lengths)
            if (l < 0.0)
                return false;
    }
    Method = m_methods.empty() ? AdjustDepth : m_methods[static_cast<size_t>(m_selected)];
    accepted = 1;
    return true;
}

// ---- command 307 ----------------------------------------------------------------------

void RunLengthCommand()
{
    Celement* piece = GetCurrentPiece();
    if (!piece)
        return;
    CContourPoint* first = piece->GetMarkedPointA();
    CContourPoint* last = piece->GetMarkedPointB();
    // Two different marked points are needed, since one point alone bounds no run.
    if (!first || !last || first == last)
        return;
    const int n = SizeCount();
    std::vector<double> lengths;
    for (int s = 0; s < n; ++s)
        lengths.push_back(GetContourDistance(*piece, s, first, last));
    const int endsAreGrade = first->IsGradePoint() && last->IsGradePoint();
    int innerGrade = 0;
    // The ends themselves are left out of this walk; one grade point between them is enough to set
    // the flag.
    if (endsAreGrade)
        for (CContourPoint* p = piece->GetNextPoint(first); p && p != last; p = piece->GetNextPoint(p))
            innerGrade = innerGrade || p->IsGradePoint();
    CLengthTableDlg dlg(lengths, piece->GetNextPoint(first) == last, endsAreGrade, innerGrade);
    // The cells are filled before the grid is attached, and AttachGrid then shows them in one go.
    dlg.OnInitDialog();
    // The table's grid; the window puts it into its grid control.
    if (!IsGridWindowClassRegistered("CGridLength"))
        RegisterGridLengthClass();
    std::unique_ptr<CLumGXGridWnd> grid = CreateRegisteredGrid("CGridLength", nullptr);
    dlg.AttachGrid(dynamic_cast<CGridLength*>(grid.get()));
    RunLengthTableWindow(dlg);
    // The grid is declared after the dialog and so is destroyed first; detaching it leaves the
    // dialog no dangling pointer.
    dlg.AttachGrid(nullptr);
    if (!dlg.accepted)
        return;
    auto report = [] {
        CallHook(ModelHooks().AppMessageBox, 0,
                 LoadResText(LengthFailedStringId, "The length could not be reached with this method."),
                 static_cast<int>(platform::MB_OK | platform::MB_ICONEXCLAMATION | platform::MB_TASKMODAL));
    };
    CUndoManager* undo = GetUndoManager();
    undo->BeginStep(static_cast<unsigned>(LengthStepStringId), 1);
    const int index = Design().PieceArray->IndexOfExact(piece);
    // The piece is saved before Recalc and the length changes, so the undo step holds its earlier
    // state.
    undo->SavePiece(index, 0, piece);
    piece->Recalc(-1, 0, 0);
    const int base = Design().BaseSizeIndex;
    // The base size goes first, passed as -1. If it fails, the step is cancelled and the other
    // sizes are not tried.
    if (!SetContourLength(*piece, first, last, dlg.Lengths[static_cast<size_t>(base)], dlg.Method, -1)) {
        report();
        undo->CancelStep();
        return;
    }
    // The intermediate points are graded from the new base shape before the other sizes are fitted
    // to their own lengths.
    GradeIntermediatePoints(*piece, 0);
    if (!dlg.BaseOnly) {
        // A failure at another size does not stop the loop or cancel the step: the remaining sizes
        // are still tried, and a single message covers all failures.
        bool failed = false;
        for (int s = 0; s < n; ++s)
            if (s != base &&
                !SetContourLength(*piece, first, last, dlg.Lengths[static_cast<size_t>(s)], dlg.Method, s))
                failed = true;
        if (failed)
            report();
    }
    if (AutoReseamFlags() & AutoReseamRebuild)
        ReseamPiece(piece, -1, 0);
    piece->Recalc(-1, 1, 0);
    RebuildPieceGroup(index, 0);
    Design().DocumentModified = 1;
    undo->EndStep();
}
