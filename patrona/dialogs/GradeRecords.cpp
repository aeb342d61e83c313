// The grade table's records captured from and applied to the grading bar.

#include "patrona/dialogs/GradeRecords.h"

#include <cctype>
#include <string>
#include <vector>

#include "patrona/canvas/Board.h"
#include "patrona/designfile/UndoManager.h"
#include "patrona/dialogs/GradeDialog.h"
#include "patrona/grading/GradeBetween.h"
#include "patrona/grading/GradeTable.h"
#include "patrona/grading/RuleLibrary.h"
#include "patrona/internals/InternalContour.h"
#include "patrona/piece/ContourPoint.h"
#include "patrona/piece/DesignContext.h"
#include "patrona/piece/Element.h"
#include "patrona/piece/ModelHooks.h"
#include "patrona/piece/PieceArray.h"
#include "patrona/rules/RuleSelectionApply.h"
#include "platform/ui.h"

namespace {

// Moves grading between the design and the records of the grade table, in both directions.
// Capturing reads positions per design size, turns them into steps around a base and files them
// under the table's sizes; applying rebases the steps and maps them back. Size names link the two
// lists, since their order and number may differ. The record's kind decides whether dx and dy or
// the points are used, and whether the result goes to the bar's grading or straight into the
// current piece. Both directions set table.current, from which stepping to a neighbouring name
// starts.
const char* const KindPrefix[] = {"P_", "G_", "F_"};

// Compares byte by byte without regard to case; a null b counts as an empty name. The casts to
// unsigned char are needed because tolower is undefined for negative char values, which letters
// outside ASCII can give.
bool SameName(const std::string& a, const char* b)
{
    const std::string other = b ? b : "";
    if (a.size() != other.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) !=
            std::tolower(static_cast<unsigned char>(other[i])))
            return false;
    return true;
}

// The table size of a design size's name; -1 when the table has none.
int TableSizeOf(int docSize)
{
    const std::vector<std::string>& names = GradeTable().sizeNames;
    for (int t = 0; t < static_cast<int>(names.size()); ++t)
        if (SameName(names[size_t(t)], Design().SizeTable[docSize].GetName()))
            return t;
    return -1;
}

std::string FieldText()
{
    CgradeDialog* bar = GradeDialogBar();
    return bar ? bar->GetDlgItemText(gradebar::RuleEdit) : std::string();
}

void ShowKind(int kind)
{
    if (CgradeDialog* bar = GradeDialogBar(); bar && kind >= 0 && kind <= 2)
        bar->SetDlgItemText(gradebar::RuleKindText, KindPrefix[kind]);
}

// A point's positions at every design size on one axis.
std::vector<double> Positions(const CPointPosition& point, bool xAxis)
{
    std::vector<double> out;
    for (int c = 0; c < Design().SizeCount; ++c)
        out.push_back(xAxis ? point.GetXAtSize(c) : point.GetYAtSize(c));
    return out;
}

// Steps of a design-size list stored at the table sizes of the same names.
void StoreAtTableSizes(const std::vector<double>& docValues, std::vector<double>& tableValues)
{
    // Zeros come first, so a table size that the design lacks gets no step, while a design size
    // that the table lacks is dropped. With table sizes S, M, L and design sizes M, L, XL, the
    // values 0, 5, 9 are stored as 0, 0, 5.
    tableValues.assign(size_t(std::max<int>(RuleDataSizes().RuleSizeCount, 0)), 0.0);
    for (int c = 0; c < static_cast<int>(docValues.size()); ++c)
        if (const int t = TableSizeOf(c); t >= 0 && t < static_cast<int>(tableValues.size()))
            tableValues[size_t(t)] = docValues[size_t(c)];
}

// The point's grading as steps around the capture base, at the table's sizes.
void CapturePoint(const CPointPosition& point, int captureBase, std::vector<double>& x,
                  std::vector<double>& y)
{
    StoreAtTableSizes(StepsFromPositions(Positions(point, true), captureBase), x);
    StoreAtTableSizes(StepsFromPositions(Positions(point, false), captureBase), y);
}

// The step next to the design base: towards the next size, or from the one before.
void CaptureFixedStep(const CPointPosition& point, double& fx, double& fy)
{
    // With positions 10, 12, 15 and the base at index 1 the step is 15 - 12 = 3. With the base at
    // index 2 there is no next size, and the step from the one before is again 3. A design of one
    // size leaves both at 0.
    const int b = Design().BaseSizeIndex;
    fx = fy = 0.0;
    if (b + 1 < Design().SizeCount) {
        fx = point.GetXAtSize(b + 1) - point.GetXAtSize(b);
        fy = point.GetYAtSize(b + 1) - point.GetYAtSize(b);
    } else if (b > 0) {
        fx = point.GetXAtSize(b) - point.GetXAtSize(b - 1);
        fy = point.GetYAtSize(b) - point.GetYAtSize(b - 1);
    }
}

CPointPosition* CurrentPointOf(Celement& piece)
{
    if (CContourPoint* p = piece.GetMarkedPointA())
        return p;
    for (int i = 0; i < piece.GetPointCount(); ++i)
        if (piece.GetPointAt(i)->IsSelected())
            return piece.GetPointAt(i);
    return nullptr;
}

CPointPosition* CurrentPointOf(CspContour& contour)
{
    // The selection is read as a 1-based number wrapped by the point count: with 4 points, 4 gives
    // index 3 and 5 gives index 0. A selection below 1 falls back to the first point. An empty
    // contour must be caught before the modulo, which would divide by zero.
    const int n = contour.GetPointCount();
    const int s = contour.GetSelection();
    if (n == 0)
        return nullptr;
    return contour.GetPointAt(s >= 1 ? (s - 1) % n : 0);
}

// The table's steps of the design sizes, re-expressed around the apply base.
std::vector<double> AtDesignSizes(std::vector<double> steps, int applyBase)
{
    // Rebasing works on table indices, applyBase included, so it must come before the steps are
    // picked out by design size. The by-value parameter keeps the record itself unchanged. Design
    // sizes without a namesake in the table get 0.
    RebaseSteps(steps, RuleDataSizes().RuleBaseIndex, applyBase);
    std::vector<double> out(size_t(Design().SizeCount), 0.0);
    for (int c = 0; c < Design().SizeCount; ++c)
        if (const int t = TableSizeOf(c); t >= 0 && t < static_cast<int>(steps.size()))
            out[size_t(c)] = steps[size_t(t)];
    return out;
}

// The bar shows a grading as if edited, so that Apply gives it to the selection.
void ShowWorkGrading(const std::vector<double>& dx, const std::vector<double>& dy)
{
    CgradeDialog* bar = GradeDialogBar();
    if (!bar)
        return;
    // A local copy carries the deltas, so the work point itself is not written here. Both lists
    // must hold at least SizeCount entries, which ApplyGradeRecord sees to for either kind.
    CContourPoint shown;
    shown.CPointPosition::CopyFrom(GradeWorkPoint());
    for (int c = 0; c < Design().SizeCount; ++c) {
        shown.SetDX(c, dx[size_t(c)]);
        shown.SetDY(c, dy[size_t(c)]);
    }
    bar->ShowPointGrading(&shown, 0);
    if (bar->HasSingleSelectedPosition(0))
        bar->ApplyIfImmediate();
}

void ApplyGroupRecord(const CGradeTableRecord& record, int applyBase)
{
    Celement* piece = GetCurrentPiece();
    if (!piece || piece->IsTemplate() || record.points.empty())
        return;
    const int index = GetCurrentPieceIndex();
    CUndoManager* undo = GetUndoManager();
    undo->BeginStep(static_cast<unsigned>(ApplyRuleUndoStringId), 1);
    RecordPieceForRule(*piece, index);
    // l advances on grade points alone, which pairs them in contour order with the record's
    // points. With 3 recorded points and 5 grade points, the first 3 change and the last 2 keep
    // their grading; surplus recorded points are ignored.
    size_t l = 0;
    for (int i = 0; i < piece->GetPointCount() && l < record.points.size(); ++i) {
        CContourPoint* p = piece->GetPointAt(i);
        if (!p->IsGradePoint())
            continue;
        const std::vector<double> dx = AtDesignSizes(record.points[l].x, applyBase);
        const std::vector<double> dy = AtDesignSizes(record.points[l].y, applyBase);
        for (int c = 0; c < Design().SizeCount; ++c) {
            p->SetDX(c, dx[size_t(c)]);
            p->SetDY(c, dy[size_t(c)]);
        }
        ++l;
    }
    FinishRuleApplication(*piece, index);
    undo->EndStep();
    Design().DocumentModified = 1;
    InvalidateBoard();
    if (CgradeDialog* bar = GradeDialogBar())
        bar->UpdateFromData();
}

}  // namespace

void CaptureGradeRecord()
{
    CGradeTable& table = GradeTable();
    // Records are made for a grade table's sizes.
    if (CurrentRuleFilePath().empty() || table.sizeNames.empty())
        return;
    const std::string name = FieldText().substr(0, GradeRecordFieldLength);
    // The deltas are read around the document size named as the table's base.
    int captureBase = Design().BaseSizeIndex;
    // An out-of-range base index gives an empty name, and the search below then keeps the design's
    // own base.
    const std::string baseName =
        RuleDataSizes().RuleBaseIndex >= 0 &&
                RuleDataSizes().RuleBaseIndex < static_cast<int>(table.sizeNames.size())
            ? table.sizeNames[size_t(RuleDataSizes().RuleBaseIndex)]
            : std::string();
    for (int c = 0; c < std::min<int>(RuleDataSizes().RuleSizeCount, Design().SizeCount); ++c)
        if (!baseName.empty() && SameName(baseName, Design().SizeTable[c].GetName())) {
            captureBase = c;
            break;
        }
    const int kind = GradeDialogBar() ? GradeDialogBar()->RuleKindChoice() : 0;
    Celement* piece = GetCurrentPiece();
    auto* contour = dynamic_cast<CspContour*>(FindCurrentSelectedSpecial(2));
    std::vector<CPointPosition*> points;
    // A selected contour takes precedence over the piece and gives all its points, whereas a piece
    // gives its grade points alone.
    if (contour) {
        for (int i = 0; i < contour->GetPointCount(); ++i)
            points.push_back(contour->GetPointAt(i));
    } else if (piece) {
        for (int i = 0; i < piece->GetPointCount(); ++i)
            if (piece->GetPointAt(i)->IsGradePoint())
                points.push_back(piece->GetPointAt(i));
    }
    CPointPosition* current = contour ? CurrentPointOf(*contour) : piece ? CurrentPointOf(*piece) : nullptr;
    // Without the point to read nothing is stored.
    if (kind != 1 && !current)
        return;
    int at = FindGradeRecord(name);
    if (at >= 0) {
        std::string question =
            LoadResText(ReplaceGradeRecordQuestion, "A record named %s exists. Replace it?");
        if (const size_t p = question.find("%s"); p != std::string::npos)
            question.replace(p, 2, name);
        // Declining leaves the table untouched, because the current index and the record are
        // written after this question.
        if (CallHook(ModelHooks().AppMessageBox, 0, question,
                     platform::MB_OKCANCEL | platform::MB_ICONQUESTION) != platform::IDOK)
            return;
    } else {
        CGradeTableRecord record;
        record.name = name;
        record.dx.assign(size_t(std::max<int>(RuleDataSizes().RuleSizeCount, 0)), 0.0);
        record.dy = record.dx;
        AppendGradeRecord(std::move(record));
        at = static_cast<int>(table.records.size()) - 1;
    }
    table.current = at;
    CGradeTableRecord& record = table.records[size_t(at)];
    // Points from an earlier group record are removed, so a record replaced by another kind does
    // not keep them.
    record.points.clear();
    record.kind = kind;
    ShowKind(kind);

    if (kind == 1) {
        for (const CPointPosition* p : points) {
            CGradeTablePoint captured;
            CapturePoint(*p, captureBase, captured.x, captured.y);
            record.points.push_back(std::move(captured));
        }
    } else {
        if (kind == 2) {
            double fx = 0, fy = 0;
            CaptureFixedStep(*current, fx, fy);
            record.dx.assign(size_t(std::max<int>(RuleDataSizes().RuleSizeCount, 0)), fx);
            record.dy.assign(size_t(std::max<int>(RuleDataSizes().RuleSizeCount, 0)), fy);
        } else {
            CapturePoint(*current, captureBase, record.dx, record.dy);
        }
    }
    const CBoardWaitCursor wait;
    if (!WriteGradeTableFile(CurrentRuleFilePath()))
        CallHook(ModelHooks().AppMessageBox, 0,
                 LoadResText(57614, "The file could not be created.") + "\n" + CurrentRuleFilePath(),
                 platform::MB_OK | platform::MB_ICONEXCLAMATION);
}

// False covers an unnamed rule file, a missing bar when the name would come from its field, and an
// unknown name; the current record and the kind label then stay as they were. True means that the
// record was found, even if a group record is held back while typing.
bool ApplyGradeRecord(const std::string* name, bool typing)
{
    if (CurrentRuleFilePath().empty())
        return false;
    if (!name && !GradeDialogBar())
        return false;
    const std::string wanted = name ? *name : FieldText();
    CGradeTable& table = GradeTable();
    // The records' steps are re-expressed around the table size named as the design's base.
    int applyBase = RuleDataSizes().RuleBaseIndex;
    // If no table name matches the design's base, applyBase remains the table's own base and the
    // steps keep their reference size.
    for (int t = 0; t < std::min<int>(static_cast<int>(table.sizeNames.size()), Design().SizeCount); ++t)
        if (SameName(table.sizeNames[size_t(t)], Design().SizeTable[Design().BaseSizeIndex].GetName())) {
            applyBase = t;
            break;
        }
    const int at = FindGradeRecord(wanted);
    if (at < 0)
        return false;
    table.current = at;
    const CGradeTableRecord& record = table.records[size_t(at)];
    ShowKind(record.kind);
    if (record.kind == 0) {
        ShowWorkGrading(AtDesignSizes(record.dx, applyBase), AtDesignSizes(record.dy, applyBase));
    } else if (record.kind == 1) {
        // A group record changes the piece: not while the name is still being typed.
        if (!typing)
            ApplyGroupRecord(record, applyBase);
    } else if (record.kind == 2) {
        const double fx = record.dx.empty() ? 0.0 : record.dx[0];
        const double fy = record.dy.empty() ? 0.0 : record.dy[0];
        std::vector<double> dx(size_t(Design().SizeCount), 0.0), dy = dx;
        // The step is not multiplied by the distance from the base; the sign alone depends on the
        // side. With five sizes, the base at index 2 and fx = 4, dx becomes -4, -4, 0, 4, 4.
        for (int c = 0; c < Design().SizeCount; ++c) {
            const double sign = c < Design().BaseSizeIndex ? -1.0 : c > Design().BaseSizeIndex ? 1.0 : 0.0;
            dx[size_t(c)] = sign * fx;
            dy[size_t(c)] = sign * fy;
        }
        ShowWorkGrading(dx, dy);
    }
    return true;
}

// A list line doubles as an index into the table's records, so the list has to be in record order.
// The name is copied and shown in the field before it is applied.
void ApplySelectedGradeRecord(platform::Window& dialog)
{
    platform::Window* list = dialog.GetDlgItem(GradeRecordList);
    const int line = list ? list->GetCurSel() : -1;
    if (line < 0 || line >= static_cast<int>(GradeTable().records.size()))
        return;
    const std::string name = GradeTable().records[size_t(line)].name;
    if (CgradeDialog* bar = GradeDialogBar())
        bar->SetDlgItemText(gradebar::RuleEdit, name);
    ApplyGradeRecord(&name, false);
}

namespace {
void ShowNeighbourRecordName(int step)
{
    const CGradeTable& table = GradeTable();
    const int n = static_cast<int>(table.records.size());
    // Without a current record both directions start at index 0. With 3 records and the current
    // one at 2, a step of 1 gives 3 and the field stays as it is. This function does not move
    // table.current itself; capturing and applying do.
    const int next = table.current < 0 ? 0 : table.current + step;
    if (next < 0 || next >= n)
        return;
    if (CgradeDialog* bar = GradeDialogBar())
        bar->SetDlgItemText(gradebar::RuleEdit, table.records[size_t(next)].name);
}
}  // namespace

void ShowNextGradeRecordName() { ShowNeighbourRecordName(1); }
void ShowPreviousGradeRecordName() { ShowNeighbourRecordName(-1); }
