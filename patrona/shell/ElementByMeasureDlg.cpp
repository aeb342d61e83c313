/*
 * Turns pairs of distances into outline points by triangulation and makes a piece or an internal
 * contour from them. RunElementByMeasureDialog wraps the modal dialog in an undo step; OnOK checks
 * the table, triangulates each grid row against BaseLength, turns and shifts the points onto the
 * base and hands them to BuildPiece. The mode places the base: at the origin along x for a new
 * piece, or on the current piece's base line. Computation and the text file use centimetres, while
 * the grid holds texts that are parsed when needed. The last window position outlives the dialog
 * in a static.
 */
#include "patrona/shell/ElementByMeasureDlg.h"

#include <cmath>
#include <cstdio>

#include "lumdialogs/FileSelect.h"
#include "patrona/designfile/UndoManager.h"
#include "patrona/grading/LengthUnits.h"
#include "patrona/internals/InternalLine.h"
#include "patrona/internals/SpecialList.h"
#include "patrona/piece/ContourPoint.h"
#include "patrona/piece/DesignContext.h"
#include "patrona/piece/Element.h"
#include "patrona/piece/PieceArray.h"
#include "patrona/shell/MainWindow.h"
#include "patrona/shell/PiecesBar.h"
#include "patrona/shell/ShellCommands.h"
#include "platform/fileio.h"
#include "platform/messagebox.h"
#include "patrona/piece/ModelHooks.h"
#include "patrona/canvas/Board.h"
#include "platform/StateReset.h"

namespace {

constexpr int StartColumnTitle = 60316, EndColumnTitle = 60317, CurveColumnTitle = 60318;
constexpr int HintStringId = 60319, TooFewPointsStringId = 60320, NoBaseLengthStringId = 60321;
constexpr int NoTriangleStringId = 60322, UnreadableFileStringId = 60324, OutsidePieceStringId = 60333;
constexpr int TextFilesStringId = 60451, CannotCreateStringId = 57614;
constexpr int ValueChars = 30;  // the longest value kept from a file or the base length edit
// Passed explicitly when the file is written or read, so a saved table does not depend on the unit
// shown in the dialog.
constexpr int UnitCentimetre = 2;

// Where the dialog stood when it last closed, for the next opening in this run.
struct CMeasureWindowState {
    bool firstOpening = true;
    platform::Rect lastRect;
};
// The one shared instance: OnInitDialog reads it, DestroyWindow writes it and
// ResetElementByMeasureState puts it back to its defaults.
CMeasureWindowState& WindowState()
{
    static CMeasureWindowState state;
    return state;
}

std::string Text(int id, const char* fallback) { return LoadResText(id, fallback); }

void Message(int id, const char* fallback, unsigned type = platform::MB_OK)
{
    AppMessageBox(Text(id, fallback), type);
}

// A text that cannot be parsed counts as 0, so a row with two unreadable cells is treated like an
// empty row.
double CellLength(const platform::CellGrid& grid, int row, int col)
{
    double cm = 0.0;
    if (!ParseLength(grid.GetValueRowCol(row, col), &cm))
        cm = 0.0;
    return cm;
}

// Any text that starts with a non-zero integer is checked: "1" and "2" give 1, while "0", "x" and
// an empty text give 0.
int CurveFlag(const std::string& text) { return std::atoi(text.c_str()) != 0 ? 1 : 0; }

// Blanks, tabs and line feeds separate the values of a measurement file; a carriage
// return before a line feed is the line end of a file written elsewhere.
bool IsSeparator(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

}  // namespace

// ---- triangulation -------------------------------------------------------------------

int TriangulateMeasurement(double d1, double d2, double b, double& along, double& across)
{
    const double tolerance = Design().Tolerance;
    // This test comes before the triangle test, which two zero distances would fail on any base
    // longer than zero; empty rows are skipped instead of reported.
    if (std::fabs(d1) < tolerance && std::fabs(d2) < tolerance)
        return 2;
    // Each side may be at most as long as the other two together. Equality passes and gives a
    // point on the line of the base.
    if (d1 + d2 < b || d1 + b < d2 || b + d2 < d1)
        return 0;
    // A zero base with equal distances passes the test above, so it must be caught here before the
    // division by b.
    if (b == 0.0)
        return 0;
    // Subtracting the circle equations around the two base ends leaves only the position along the
    // base. With d1 = 3, d2 = 4 and b = 5 it is (9 + 25 - 16) / 10 = 1.8, and across is the root
    // of 9 - 3.24, which is 2.4. A point beyond the base start gives a negative along.
    along = (d1 * d1 + b * b - d2 * d2) / (2.0 * b);
    // For a flat triangle rounding can leave a tiny negative difference; fabs keeps the root from
    // becoming NaN.
    across = std::sqrt(std::fabs(d1 * d1 - along * along));
    return 1;
}

// ---- the grid ------------------------------------------------------------------------

void RegisterElementByMeasureGridClass()
{
    RegisterGridWindowClass(CElementByMeasureCntrl::ClassName,
                            [] { return std::make_unique<CElementByMeasureCntrl>(); });
}

void CElementByMeasureCntrl::Initialize()
{
    // Recording is suspended only while the row and column counts are set, then returned to its
    // earlier state, whatever that was.
    const bool recording = IsUndoRecording();
    SetUndoRecording(false);
    SetRowCount(0);
    SetColCount(3);
    SetUndoRecording(recording);
    platform::CellGrid::CellStyle title(CellKind::Header);
    title.bold = true;
    SetStyleRange(0, 0, 0, 3, title);
    SetValueRange(0, 1, Text(StartColumnTitle, "From start"));
    SetValueRange(0, 2, Text(EndColumnTitle, "From end"));
    SetValueRange(0, 3, Text(CurveColumnTitle, "Curve"));
    // The table starts with one blank row, which OnModifyCell needs: typing into the last row is
    // what makes the table grow.
    InsertRow();
}

void CElementByMeasureCntrl::StyleCurveCell(int row)
{
    CellStyle box(CellKind::CheckBox, platform::RGB(192, 192, 192));
    box.frame = Frame::Raised;
    SetStyleRange(row, 3, row, 3, box);
}

// Appends a row with the curve box checked; the distances stay empty, so CollectMeasurements
// passes over the row until both are filled.
void CElementByMeasureCntrl::AddSpareRow()
{
    const int row = GetRowCount() + 1;
    SetRowCount(row);
    StyleCurveCell(row);
    SetValueRange(row, 3, "1");
}

// The new row is made at the end, where AddSpareRow can style it, and then moved to the current
// row. With four rows and the cursor in row 2, row 5 is appended and moved to 2. Without a current
// cell in an existing data row it stays last.
void CElementByMeasureCntrl::InsertRow()
{
    AddSpareRow();
    int row = 0, col = 0;
    const int last = GetRowCount();
    if (GetCurrentCell(row, col) && row >= 1 && row < last)
        MoveRows(last, last, row);
}

// Removes the current row, or the last one when no data row is current. One row is kept so that
// there is still a place to type.
void CElementByMeasureCntrl::DeleteRow()
{
    const int rows = GetRowCount();
    if (rows <= 1)
        return;
    int row = 0, col = 0;
    if (GetCurrentCell(row, col) && row >= 1 && row < rows)
        RemoveRows(row, row);
    else
        RemoveRows(rows, rows);
}

void CElementByMeasureCntrl::OnModifyCell(int row, int col)
{
    CLumGXGridWnd::OnModifyCell(row, col);
    // A change in the last row appends the next blank one. The flag covers the time AddSpareRow
    // fills that row, so a change reported from there cannot append yet another.
    if (row == GetRowCount() && !m_addingRow) {
        m_addingRow = true;
        AddSpareRow();
        m_addingRow = false;
    }
    (void)col;
}

int CElementByMeasureCntrl::ComputeRowPoint(int row, double baseLength, double& along, double& across) const
{
    return TriangulateMeasurement(CellLength(*this, row, 1), CellLength(*this, row, 2), baseLength, along,
                                  across);
}

// ---- the measurement file ------------------------------------------------------------

std::string WriteMeasurementText(const CMeasurementFile& file)
{
    char head[64];
    // The base length is rounded to two decimals and padded to six characters, so 50 is written as
    // " 50.00"; the reader skips the leading blank.
    std::snprintf(head, sizeof head, "%6.2f\n", file.baseLength);
    std::string text = head;
    for (const CMeasurementRow& row : file.rows) {
        text += FormatLength(row.fromStart, UnitCentimetre);
        text += '\t';
        text += FormatLength(row.fromEnd, UnitCentimetre);
        text += '\t';
        text += CurveFlag(row.curve) ? "1" : "0";
        text += '\n';
    }
    return text;
}

// Reads the base length, then deals the remaining values to the columns. "50\n30\t40\t1\n" gives
// base 50 and one row with 30, 40 and "1". Values that cannot be parsed become 0 and do not make
// the reading fail.
std::optional<CMeasurementFile> ReadMeasurementText(const std::string& text)
{
    size_t at = 0;
    while (at < text.size() && IsSeparator(text[at]))
        ++at;
    if (at >= text.size())
        return std::nullopt;
    // The first value ends at any character with a code of 20 or less.
    const size_t begin = at;
    while (at < text.size() && static_cast<unsigned char>(text[at]) > 20)
        ++at;
    CMeasurementFile file;
    const std::string first = text.substr(begin, std::min<size_t>(at - begin, ValueChars));
    if (!ParseLength(first, &file.baseLength, UnitCentimetre))
        file.baseLength = 0.0;

    // The values that follow go in turn to the three columns; the last one counts
    // whether or not a separator follows it.
    std::vector<std::string> columns[3];
    int column = 0;
    // Line ends carry no meaning here: values are counted in threes, and a run of separators
    // counts as one. An empty field therefore does not hold its column's place, and the values
    // after it move up.
    while (at < text.size()) {
        while (at < text.size() && IsSeparator(text[at]))
            ++at;
        const size_t start = at;
        while (at < text.size() && !IsSeparator(text[at]))
            ++at;
        // Only separators were left at the end of the text; without this test an empty value would
        // be added.
        if (at == start)
            continue;
        // A longer value is cut to ValueChars, but the position is already past its end, so the
        // rest does not slip into the next column.
        columns[column].push_back(text.substr(start, std::min<size_t>(at - start, ValueChars)));
        column = (column + 1) % 3;
    }
    // The length columns decide the row count. An incomplete last row is kept: after 30, 40, 1 a
    // lone 20 gives a second row with 20, 0 and a checked curve.
    const size_t rows = std::max(columns[0].size(), columns[1].size());
    for (size_t i = 0; i < rows; ++i) {
        CMeasurementRow row;
        if (i < columns[0].size() && !ParseLength(columns[0][i], &row.fromStart, UnitCentimetre))
            row.fromStart = 0.0;
        if (i < columns[1].size() && !ParseLength(columns[1][i], &row.fromEnd, UnitCentimetre))
            row.fromEnd = 0.0;
        row.curve = i < columns[2].size() ? columns[2][i] : "1";
        file.rows.push_back(std::move(row));
    }
    return file;
}

// ---- the dialog ----------------------------------------------------------------------

CElementByMeasureDlg::CElementByMeasureDlg(platform::Window* parent, int mode)
    : CLumDialog(TemplateId, parent, 1, LoadPatronaRes()), OnBaseLine(mode ? 1 : 0)
{
    // The index is taken once, when the dialog is made, and used both to find the base line and to
    // add the contour. For a new piece it stays -1.
    if (OnBaseLine)
        CurrentPieceIndex = GetCurrentPieceIndex();
}

CElementByMeasureDlg::~CElementByMeasureDlg() = default;

bool CElementByMeasureDlg::OnInitDialog()
{
    const bool result = CLumDialog::OnInitDialog();
    if (!IsGridWindowClassRegistered(CElementByMeasureCntrl::ClassName))
        RegisterElementByMeasureGridClass();
    std::unique_ptr<CLumGXGridWnd> made =
        CreateRegisteredGrid(CElementByMeasureCntrl::ClassName, GetDlgItem(GridId));
    // The cast confirms the type before ownership moves: made gives the grid up, then m_grid takes
    // it, so one pointer owns it. If the result is null or of another type, a grid is created
    // directly and attached to the same control.
    if (auto* grid = dynamic_cast<CElementByMeasureCntrl*>(made.get())) {
        made.release();
        m_grid.reset(grid);
    } else {
        m_grid = std::make_unique<CElementByMeasureCntrl>();
        m_grid->Attach(GetDlgItem(GridId));
    }
    m_grid->Initialize();

    CMeasureWindowState& state = WindowState();
    // The first opening in a run leaves the window where it was created; later ones return to the
    // rectangle DestroyWindow stored.
    if (!state.firstOpening && !state.lastRect.IsEmpty())
        MoveWindow(state.lastRect);
    state.firstOpening = false;

    OnCommandId(InsertButton, [this] { m_grid->InsertRow(); });
    OnCommandId(DeleteButton, [this] { m_grid->DeleteRow(); });
    OnCommandId(LoadButton, [this] { OnLoadMeasurements(); });
    OnCommandId(SaveButton, [this] { OnSaveMeasurements(); });

    BaseOrigin[0] = BaseOrigin[1] = 0.0;
    BaseAngle = 0.0;
    if (OnBaseLine) {
        Celement* piece = Design().PieceArray ? Design().PieceArray->GetAt(CurrentPieceIndex) : nullptr;
        // The base line supplies length, origin and direction together, and its length is shown
        // read-only. Ends at (10, 20) and (10, 25) give length 5, origin (10, 20) and an angle of
        // 90 degrees. Without a base line the length stays 0 and the edit stays open for typing.
        const auto* line = piece ? Cspecial_list::FindKindOf<CspBaseLine>(piece->GetFirstSpecial()) : nullptr;
        if (line) {
            const double x1 = line->End(1).GetX(), y1 = line->End(1).GetY();
            const double x2 = line->End(2).GetX(), y2 = line->End(2).GetY();
            BaseLength = std::hypot(x2 - x1, y2 - y1);
            BaseOrigin[0] = x1;
            BaseOrigin[1] = y1;
            BaseAngle = std::atan2(y2 - y1, x2 - x1);
            ShowBaseLength(BaseLength, 1);
        }
    }
    OnShowWindow();
    return result;
}

bool CElementByMeasureDlg::OnCommand(int id, int code)
{
    if (id == BaseLengthEdit && code == platform::EN_CHANGE) {
        OnBaseLengthChange();
        return true;
    }
    if (id == GridId && code == platform::GN_CELLEDIT) {
        m_grid->OnControlNotify(code);
        return true;
    }
    return CLumDialog::OnCommand(id, code);
}

bool CElementByMeasureDlg::DestroyWindow()
{
    // The rectangle has to be read before the base class destroys the window.
    WindowState().lastRect = GetWindowRect();
    return CLumDialog::DestroyWindow();
}

void CElementByMeasureDlg::OnShowWindow()
{
    SetDlgItemText(HintLabel,
                   Text(HintStringId, "Distances of each point from the start and the end of the base"));
}

// Follows each change of the edit, so a half-typed or unreadable text sets the length to 0, which
// CheckInput refuses until a usable value is there.
void CElementByMeasureDlg::OnBaseLengthChange()
{
    std::string text = GetDlgItemText(BaseLengthEdit);
    if (text.size() > ValueChars)
        text.resize(ValueChars);
    double cm = 0.0;
    BaseLength = ParseLength(text, &cm) ? cm : 0.0;
}

void CElementByMeasureDlg::ShowBaseLength(double length, int readOnly)
{
    SetDlgItemText(BaseLengthEdit, FormatLength(length));
    // Assigned after the text is set: a change notice from the edit would make OnBaseLengthChange
    // parse the displayed text, and this puts the unrounded length back.
    BaseLength = length;
    if (readOnly)
        if (platform::Window* edit = GetDlgItem(BaseLengthEdit))
            edit->SetReadOnly(true);
}

// Shows the message itself, so callers only have to stop on 0. OnOK calls it twice, because the
// row count includes blank rows: three rows of which one is blank pass the first time and fail
// with two points the second.
int CElementByMeasureDlg::CheckInput(int count)
{
    if (count < 3) {
        Message(TooFewPointsStringId, "At least three points are needed.");
        return 0;
    }
    if (BaseLength == 0.0) {
        Message(NoBaseLengthStringId, "Enter the length of the base.");
        return 0;
    }
    return 1;
}

CMeasurementFile CElementByMeasureDlg::CollectMeasurements() const
{
    CMeasurementFile file;
    file.baseLength = BaseLength;
    for (int row = 1; row <= m_grid->GetRowCount(); ++row) {
        // Tests the texts, not the numbers: a row with "0" typed in both columns is kept, while
        // one with an empty distance is left out.
        if (m_grid->GetValueRowCol(row, 1).empty() || m_grid->GetValueRowCol(row, 2).empty())
            continue;
        file.rows.push_back({CellLength(*m_grid, row, 1), CellLength(*m_grid, row, 2),
                             CurveFlag(m_grid->GetValueRowCol(row, 3)) ? "1" : "0"});
    }
    return file;
}

void CElementByMeasureDlg::FillFromMeasurements(const CMeasurementFile& file)
{
    // Ends any cell edit in progress before the rows under it are replaced. The LockUpdate calls
    // below form a pair, so a return added between them must unlock too.
    m_grid->TransferCurrentCell();
    m_grid->LockUpdate(true);
    const int rows = static_cast<int>(file.rows.size());
    m_grid->SetRowCount(rows);
    for (int i = 0; i < rows; ++i) {
        const CMeasurementRow& row = file.rows[size_t(i)];
        // Row 0 holds the titles, so file row i goes to grid row i + 1. The centimetres from the
        // file are formatted for display here.
        m_grid->SetValueRange(i + 1, 1, FormatLength(row.fromStart));
        m_grid->SetValueRange(i + 1, 2, FormatLength(row.fromEnd));
        m_grid->SetValueRange(i + 1, 3, row.curve);
    }
    // With no rows the range 1 to 0 would be upside down, so styling is skipped.
    if (rows > 0) {
        CElementByMeasureCntrl::CellStyle box(CElementByMeasureCntrl::CellKind::CheckBox,
                                              platform::RGB(192, 192, 192));
        box.frame = CElementByMeasureCntrl::Frame::Raised;
        m_grid->SetStyleRange(1, 3, rows, 3, box);
    }
    m_grid->LockUpdate(false);
    BaseLength = file.baseLength;
    SetDlgItemText(BaseLengthEdit, FormatLength(file.baseLength));
    BaseLength = file.baseLength;
}

void CElementByMeasureDlg::OnSaveMeasurements()
{
    // Brings a value still being typed into the grid before the rows are counted and collected.
    m_grid->TransferCurrentCell();
    if (!CheckInput(m_grid->GetRowCount()))
        return;
    const std::string filter = "(*.txt)|*.txt|" + Text(TextFilesStringId, "Text files (*.txt)|*.txt||");
    std::string path, extension;
    if (!SelectAllFile(0, nullptr, nullptr, filter.c_str(), "*.txt", this, path, extension) || path.empty())
        return;
    if (!platform::WriteFileAtomically(path, WriteMeasurementText(CollectMeasurements())))
        Message(CannotCreateStringId, "The file could not be created.");
}

void CElementByMeasureDlg::OnLoadMeasurements()
{
    const std::string filter = "(*.txt)|*.txt|" + Text(TextFilesStringId, "Text files (*.txt)|*.txt||");
    std::string path, extension;
    if (!SelectAllFile(1, nullptr, nullptr, filter.c_str(), "*.txt", this, path, extension) || path.empty())
        return;
    const std::optional<std::string> bytes = platform::ReadWholeFile(path, MaxMeasurementFileBytes);
    // A failed read, a file over the size limit and a text without a first value all end in the
    // same message, and the table is not touched until parsing has succeeded.
    const std::optional<CMeasurementFile> file = bytes ? ReadMeasurementText(*bytes) : std::nullopt;
    if (!file) {
        Message(UnreadableFileStringId, "The measurement file could not be read.");
        return;
    }
    FillFromMeasurements(*file);
}

// No piece is created until every row has been computed and enough points remain. Each early
// return leaves the dialog open with its table, because only the base class call at the end closes
// it.
void CElementByMeasureDlg::OnOK()
{
    m_grid->TransferCurrentCell();
    const int rows = m_grid->GetRowCount();
    if (!CheckInput(rows))
        return;
    std::vector<CContourPoint> points;
    for (int row = 1; row <= rows; ++row) {
        double along = 0.0, across = 0.0;
        const int found = m_grid->ComputeRowPoint(row, BaseLength, along, across);
        if (found == 2)
            continue;
        if (found == 0) {
            const std::string format =
                Text(NoTriangleStringId, "The distances of row %s form no triangle with the base.");
            const std::string number = std::to_string(row);
            std::string message = format;
            // The row number is put in by plain replacement, so a resource text without "%s" is
            // shown as it stands.
            if (const size_t at = message.find("%s"); at != std::string::npos)
                message.replace(at, 2, number);
            AppMessageBox(message, platform::MB_OK | platform::MB_ICONEXCLAMATION | platform::MB_TASKMODAL);
            return;
        }
        CContourPoint point;
        // Turns the point by the base angle and shifts it to the base start. With origin (10, 20),
        // 90 degrees, along 1.8 and across 2.4, x is 10 - 2.4 = 7.6 and y is 20 + 1.8 = 21.8. For
        // a new piece origin and angle are 0, so along is x and across is y.
        point.SetX(BaseOrigin[0] + along * std::cos(BaseAngle) - across * std::sin(BaseAngle));
        point.SetY(BaseOrigin[1] + along * std::sin(BaseAngle) + across * std::cos(BaseAngle));
        point.SetGradePoint(row == 1 ? 1 : 0);
        point.SetCurve(CurveFlag(m_grid->GetValueRowCol(row, 3)));
        points.push_back(point);
    }
    if (!CheckInput(static_cast<int>(points.size())))
        return;
    // On a base line the piece only carries the points until its contour is made, and is freed on
    // return. The new piece of the other mode is not freed here; RunElementByMeasureDialog finds
    // it in the piece array afterwards.
    std::unique_ptr<Celement> temporary;
    Celement* piece = nullptr;
    if (OnBaseLine) {
        temporary.reset(CreateNewPiece(0));
        piece = temporary.get();
    } else {
        piece = CreateNewPiece(1);
    }
    if (!piece)
        return;
    BuildPiece(*piece, points);
    CLumDialog::OnOK();
}

bool CElementByMeasureDlg::BuildPiece(Celement& piece, const std::vector<CContourPoint>& points)
{
    for (const CContourPoint& point : points)
        piece.AppendPointCopy(point, 0);
    // Runs after all points are in, since the direction depends on the whole outline, and before
    // the contour or base line is derived from it.
    piece.EnsureClockwise(0);
    if (OnBaseLine)
        AddToCurrentPiece(piece);
    else
        AddBaseLine(piece);
    if (PiecesBarWindows().PiecesBar) {
        PiecesBarWindows().PiecesBar->UpdateScrollBar();
        PiecesBarWindows().PiecesBar->Invalidate();
    }
    return true;
}

void CElementByMeasureDlg::AddToCurrentPiece(Celement& made)
{
    Celement* current = Design().PieceArray ? Design().PieceArray->GetAt(CurrentPieceIndex) : nullptr;
    if (!current)
        return;
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0, cx0 = 0, cy0 = 0, cx1 = 0, cy1 = 0;
    made.GetExtents(1, x0, y0, x1, y1, 0, 0, 0, 0);
    current->GetExtents(1, cx0, cy0, cx1, cy1, 0, 0, 0, 0);
    // Compares bounding boxes, not outlines. If the current piece spans 0 to 100 in x, a contour
    // from 90 to 105 is refused.
    if (x0 < cx0 || y0 < cy0 || x1 > cx1 || y1 > cy1) {
        Message(OutsidePieceStringId, "The new contour lies outside the current piece; nothing was added.");
        return;
    }
    std::unique_ptr<Cspecial_list> contour(made.MakeInternalContour(1));
    if (!contour)
        return;
    // The contour remains owned by the local pointer and is destroyed when this function returns.
    current->AddSpecial(contour.get(), 0, 0, 0, 0);
    current->SetDirty();
    current->Recalc();
    Design().DocumentModified = 1;
}

void CElementByMeasureDlg::AddBaseLine(Celement& piece)
{
    if (Cspecial_list* old = Cspecial_list::FindKindOf(piece.GetFirstSpecial(), SpecialKindBaseLine)) {
        // Must come before DeleteSpecial, while the old base line can still be used.
        old->InvalidateAtSize(0);
        piece.DeleteSpecial(old, 0);
    }
    auto one = [](double v) {
        CGradedValueArray t;
        t[0] = v;
        return t;
    };
    // Runs from (0, 0) to (BaseLength, 0), the same base the points were computed on, so editing
    // by measure can later find it on the piece.
    CspBaseLine line(one(0.0), one(0.0), one(BaseLength), one(0.0), nullptr, 1, "", -1, "");
    // Brings the line up to the document's size count: with five sizes and one in the line, four
    // are added.
    line.AddSizes(Design().SizeCount - line.GetSizeCount());
    piece.AddSpecial(&line, 0, 0, 0, 0);
    piece.UpdatePreviewPath();
    piece.Recalc();
    piece.SetMeasureBaseLength(BaseLength);
}

// ---- the commands --------------------------------------------------------------------

int RunElementByMeasureDialog(int mode)
{
    CUndoManager* undo = GetUndoManager();
    const int command = mode ? EditByMeasureCommand : PieceByMeasureCommand;
    std::string name = LoadResText(command, "");
    // Only the part after the first line feed names the undo step; a text without one is used
    // whole.
    if (const size_t at = name.find('\n'); at != std::string::npos)
        name = name.substr(at + 1);
    const int before = Design().PieceArray->GetSize();
    undo->BeginStep(name, 1);
    // The existing piece is saved before the dialog can change it. A new piece has no earlier
    // state and is saved after the dialog closes.
    if (mode)
        undo->SavePiece(GetCurrentPieceIndex(), 0);
    CElementByMeasureDlg dialog(ProgramWindows().MainWindow, mode);
    const int result = dialog.DoModal();
    if (result != platform::IDOK) {
        undo->CancelStep();
        return result;
    }
    // Pieces at or beyond the old count were added by the dialog: with four before and five now,
    // only index 4 is saved. This has to happen before EndStep closes the step.
    for (int i = before; i < Design().PieceArray->GetSize(); ++i)
        undo->SavePiece(i, 2);
    undo->EndStep();
    RefreshPiecesBar();
    InvalidateBoard();
    if (ProgramWindows().MainWindow)
        ProgramWindows().MainWindow->UpdateCommandUI();
    return result;
}

namespace {
bool CurrentPieceHasBaseLine()
{
    const Celement* piece = GetCurrentPiece();
    const auto* line = piece ? Cspecial_list::FindKindOf<CspBaseLine>(piece->GetFirstSpecial()) : nullptr;
    if (!line)
        return false;
    const double length =
        std::hypot(line->End(2).GetX() - line->End(1).GetX(), line->End(2).GetY() - line->End(1).GetY());
    // The command stays disabled on a very short base, where dividing by twice its length would
    // magnify small errors. With a tolerance of 0.01 the line must be longer than 0.04.
    return length > 4.0 * Design().Tolerance;
}
}  // namespace

void RegisterElementByMeasureCommands()
{
    RegisterElementByMeasureGridClass();
    RegisterShellCommand(PieceByMeasureCommand, [] { RunElementByMeasureDialog(0); });
    RegisterShellCommand(
        EditByMeasureCommand, [] { RunElementByMeasureDialog(1); },
        [](platform::CommandUI& ui) { ui.enabled = CurrentPieceHasBaseLine(); });
}

// Drops the remembered rectangle, so the next opening counts as the first again.
void ResetElementByMeasureState() { WindowState() = CMeasureWindowState{}; }
VELMORA_STATE_RESET(Document, ResetElementByMeasureState);
