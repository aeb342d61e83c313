// The material table: its rows and notifications, and the transfers between the
// material file, the table and the caller's array.
#include <cmath>
#include "platform/text.h"
#include <cstdio>
#include <filesystem>

#include "misc/CLocaleText.h"
#include "misc/MaterialDlg.h"
#include "platform/paths.h"

namespace {

using materialfile::kPathMax;
using materialfile::LimitPath;
using materialfile::WithFpf;

// A picture repeat smaller than this (centimetres) is no picture.
constexpr double kMinPictureSize = 0.05;
const platform::Color kHeaderGrey = platform::RGB(192, 192, 192);

using materialfile::IsKeyword;
using materialfile::Number;

}  // namespace

// --- CMaterialGrid ---------------------------------------------------------------

void CMaterialGrid::SetRowStyles(int firstRow, int lastRow)
{
    // The rows must exist already, as SetStyleRange clips to the table. Name cells are of kind
    // Header, so SetEditText refuses them and a name can't be typed over in the table.
    SetStyleRange(firstRow, MATERIAL_COL_NAME, lastRow, MATERIAL_COL_NAME,
                  {CellKind::Header, kHeaderGrey, true});
    SetStyleRange(firstRow, MATERIAL_COL_FILE, lastRow, MATERIAL_COL_FILE, {CellKind::PushButton});
    SetStyleRange(firstRow, MATERIAL_COL_SIZEX, lastRow, MATERIAL_COL_OFFSETY, {CellKind::Edit});
    SetRowHeight(firstRow, lastRow, MATERIAL_ROW_HEIGHT);
}

void CMaterialGrid::SetTitles()
{
    SetStyleRange(0, 0, 0, MATERIAL_COL_OFFSETY, {CellKind::Header, kHeaderGrey, true});
    // Indexed by column number below, so the order must match the MATERIAL_COL_ values from 0 to
    // MATERIAL_COL_OFFSETY.
    static const int kTitles[] = {IDS_MAT_COL_NAME,  IDS_MAT_COL_FILE,    IDS_MAT_COL_SIZEX,
                                  IDS_MAT_COL_SIZEY, IDS_MAT_COL_OFFSETX, IDS_MAT_COL_OFFSETY};
    for (int c = 0; c <= MATERIAL_COL_OFFSETY; ++c)
        SetValueRange(0, c, platform::ResText(kTitles[c]));
    SetRowHeight(0, 0, MATERIAL_ROW_HEIGHT);
}

CMaterialGrid::RowExtra CMaterialGrid::GetExtra(int row) const
{
    // Weight and cost are kept as cell texts without a title of their own, so they move with their
    // row when rows are inserted, removed or restored by Undo.
    RowExtra e;
    e.weight = Number(GetValueRowCol(row, MATERIAL_COL_WEIGHT).c_str());
    e.weightText = GetValueRowCol(row, MATERIAL_COL_WEIGHTTEXT);
    e.cost = Number(GetValueRowCol(row, MATERIAL_COL_COST).c_str());
    e.costText = GetValueRowCol(row, MATERIAL_COL_COSTTEXT);
    return e;
}

void CMaterialGrid::SetExtra(int row, const RowExtra& extra)
{
    // Seventeen significant digits are enough to get the same double back from the text.
    SetValueRange(row, MATERIAL_COL_WEIGHT, CFormat("%.17g", extra.weight));
    SetValueRange(row, MATERIAL_COL_WEIGHTTEXT, extra.weightText);
    SetValueRange(row, MATERIAL_COL_COST, CFormat("%.17g", extra.cost));
    SetValueRange(row, MATERIAL_COL_COSTTEXT, extra.costText);
}

bool CMaterialGrid::OnLeftCell(int row, int col, int newRow, int newCol)
{
    // m_busy blocks re-entry: if the owner's reaction tries to move the current cell again, that
    // move is refused instead of recursing.
    if (m_busy)
        return false;
    m_busy = 1;
    // Rows count from 1 and materials from 0, hence newRow - 1. The owner hears of a change of row
    // only, not of a move within the row. m_rowCount is a count of its own that must be refreshed
    // when rows come or go.
    if (m_pOwner && newRow >= 1 && newRow <= m_rowCount && newRow != m_lastRow)
        m_pOwner->SetCurrentMaterial(newRow - 1);
    TransferCurrentCell();
    m_lastRow = newRow;
    m_busy = 0;
    return CCellGrid::OnLeftCell(row, col, newRow, newCol);
}

bool CMaterialGrid::OnLButtonClickedRowCol(int row, int col)
{
    if (m_busy)
        return false;
    m_busy = 1;
    // A click on a new row has already announced it through OnLeftCell, and a button cell
    // announces it once more, so SetCurrentMaterial must bear repeated calls with the same index.
    if (m_pOwner && row >= 1 && row <= m_rowCount)
        m_pOwner->SetCurrentMaterial(row - 1);
    const bool result = CCellGrid::OnLButtonClickedRowCol(row, col);
    m_busy = 0;
    return result;
}

bool CMaterialGrid::OnLButtonDblClkRowCol(int row, int col)
{
    if (m_busy)
        return false;
    m_busy = 1;
    TransferCurrentCell();
    if (m_pOwner && row >= 1 && row <= m_rowCount)
        m_pOwner->SetCurrentMaterial(row - 1);
    const bool result = CCellGrid::OnLButtonDblClkRowCol(row, col);
    // Released before the picture is chosen, because the grid would refuse any move of the current
    // cell while it is set.
    m_busy = 0;
    if (m_pOwner)
        m_pOwner->ChoosePicture(row, col);
    return result;
}

void CMaterialGrid::OnClickedButtonRowCol(int row, int col)
{
    if (m_busy)
        return;
    m_busy = 1;
    // An unfinished edit is stored first, so that the dialog opened below works on the current
    // values.
    TransferCurrentCell();
    if (m_pOwner && row >= 1 && row <= m_rowCount)
        m_pOwner->SetCurrentMaterial(row - 1);
    CCellGrid::OnClickedButtonRowCol(row, col);
    m_busy = 0;
    if (m_pOwner && row > 0 && col == MATERIAL_COL_FILE)
        m_pOwner->ChoosePicture(row, col);
}

void CMaterialGrid::OnChangedSelection()
{
    if (!m_pOwner)
        return;
    // Delete works on one row, so the button is enabled for exactly one selected row and not for
    // none or several.
    if (platform::Window* del = m_pOwner->GetDlgItem(IDC_MAT_DELETE))
        del->EnableWindow(GetSelectedRows().size() == 1);
}

// Copies the table into the array in three passes: check that each row fits the file, open the
// pictures and ask about problems, then fill the array. Until the last pass materials is
// untouched, so a 0 leaves the caller's array as it was. Cells cleared after an OK stay cleared
// even if a later row is cancelled.
int CMaterialGrid::GridToMaterials(CMaterialArray& materials)
{
    TransferCurrentCell();
    const int rows = GetRowCount();
    // One slot per row, with slot 0 unused. An open picture belongs to this list until a material
    // takes it over, so each early return has to release the list.
    std::vector<int> pictures(static_cast<std::size_t>(rows) + 1, kNoMaterialPicture);
    auto releaseAll = [&pictures] {
        for (int& h : pictures) {
            if (h != kNoMaterialPicture)
                ReleaseMaterialPicture(h);
            h = kNoMaterialPicture;
        }
    };
    auto ask = [this](int textId, int row) {
        const std::string text =
            platform::FillPlaceholder(platform::ResText(textId), GetValueRowCol(row, MATERIAL_COL_NAME));
        return platform::MessageBox(m_pOwner, text, platform::ResText(IDS_MAT_CAPTION),
                                    platform::MB_OKCANCEL | platform::MB_ICONQUESTION);
    };
    // The offsets stay; only the file and the size go.
    auto clearPicture = [this](int row) {
        SetValueRange(row, MATERIAL_COL_FILE, "");
        SetValueRange(row, MATERIAL_COL_SIZEX, "0");
        SetValueRange(row, MATERIAL_COL_SIZEY, "0");
    };

    // A row the file cannot hold back is refused before anything is asked or changed.
    for (int r = 1; r <= rows; ++r) {
        if (MaterialBlockFits(RowMaterial(r)))
            continue;
        platform::MessageBox(m_pOwner,
                             platform::FillPlaceholder(platform::ResText(IDS_MAT_TOO_LONG),
                                                       GetValueRowCol(r, MATERIAL_COL_NAME)),
                             platform::ResText(IDS_MAT_CAPTION),
                             platform::MB_OK | platform::MB_ICONEXCLAMATION | platform::MB_TASKMODAL);
        return 0;
    }

    for (int r = 1; r <= rows; ++r) {
        int errors = 1;
        const int handle = OpenMaterialPicture(LimitPath(GetValueRowCol(r, MATERIAL_COL_FILE)), &errors);
        // OK goes on without the picture, anything else stops the whole transfer.
        if (handle == kNoMaterialPicture) {
            if (ask(IDS_MAT_PICTURE_MISSING, r) != platform::IDOK) {
                releaseAll();
                return 0;
            }
            clearPicture(r);
            continue;
        }
        // One short side is enough: 0.04 by 30 cm asks, 0.05 by 0.05 passes.
        if (Length(r, MATERIAL_COL_SIZEX) < kMinPictureSize ||
            Length(r, MATERIAL_COL_SIZEY) < kMinPictureSize) {
            if (ask(IDS_MAT_PICTURE_SMALL, r) != platform::IDOK) {
                // This handle is not in the list yet, so releaseAll would miss it.
                ReleaseMaterialPicture(handle);
                releaseAll();
                return 0;
            }
            // A material without a picture file holds no picture either.
            ReleaseMaterialPicture(handle);
            clearPicture(r);
            continue;
        }
        pictures[static_cast<std::size_t>(r)] = handle;
    }

    // No question or refusal comes after this point.
    materials.Clear();
    materials.SetSize(rows);
    for (int r = 1; r <= rows; ++r) {
        CMaterialBlock& m = materials[r - 1];
        // Assigned before SetPicture, because the assignment replaces the whole entry. The row is
        // read again here, so cells cleared above arrive cleared.
        m = RowMaterial(r);
        m.SetPicture(pictures[static_cast<std::size_t>(r)]);
        // The material holds the picture now; emptying the slot keeps the handle from having two
        // holders.
        pictures[static_cast<std::size_t>(r)] = kNoMaterialPicture;
    }
    return 1;
}

double CMaterialGrid::Length(int row, int col)
{
    const std::string text = GetValueRowCol(row, col);
    // With an owner the text is read in the working units, otherwise as a bare number.
    return m_pOwner ? m_pOwner->LengthValue(text) : Number(text.c_str());
}

// Gives the row as it would be saved, without an open picture. GridToMaterials uses it both to
// test the length of the lines and to fill the array, so both see the same values.
CMaterialBlock CMaterialGrid::RowMaterial(int row)
{
    CMaterialBlock m;
    // The default entry's name is never saved.
    m.m_name = row == 1 ? std::string() : GetValueRowCol(row, MATERIAL_COL_NAME);
    m.m_pictureFile = LimitPath(GetValueRowCol(row, MATERIAL_COL_FILE));
    m.m_sizeX = Length(row, MATERIAL_COL_SIZEX);
    m.m_sizeY = Length(row, MATERIAL_COL_SIZEY);
    m.m_offsetX = Length(row, MATERIAL_COL_OFFSETX);
    m.m_offsetY = Length(row, MATERIAL_COL_OFFSETY);
    const RowExtra extra = GetExtra(row);
    m.m_weight = extra.weight;
    m.m_weightText = extra.weightText;
    m.m_cost = extra.cost;
    m.m_costText = extra.costText;
    return m;
}

// --- Transfers of the dialog -------------------------------------------------------

void CMaterialBitmapDlg::LoadMaterialTable()
{
    // Shortened before the extension is added, so that ".fpf" cannot be cut off again.
    const std::string name = WithFpf(LimitPath(GetDlgItemText(IDC_MAT_FILE)));
    auto unusable = [this] {
        platform::MessageBox(this, platform::ResText(IDS_MAT_FILE_UNUSABLE),
                             platform::ResText(IDS_MAT_CAPTION),
                             platform::MB_OK | platform::MB_ICONEXCLAMATION | platform::MB_TASKMODAL);
    };
    // Up to here nothing has changed: an unusable file leaves the table and the remembered name
    // alone.
    if (!CheckMaterialFile(name.c_str(), 0)) {
        unusable();
        return;
    }
    m_fileName = name;
    FILE* file = std::fopen(platform::MapPath(name).c_str(), "rb");
    if (!file) {
        unusable();
        return;
    }
    auto invalid = [this, &name] {
        platform::MessageBox(this, platform::FillPlaceholder(platform::ResText(IDS_MAT_FILE_INVALID), name),
                             platform::ResText(IDS_MAT_CAPTION),
                             platform::MB_OK | platform::MB_ICONEXCLAMATION | platform::MB_TASKMODAL);
    };

    // Loading is not an undo step, and recording would copy the table for each cell written. The
    // lock likewise saves a redraw per cell.
    m_grid.SetUndoRecording(false);
    m_grid.LockUpdate(true);
    char line[kMaterialLineSize];
    char *keyword, *value1, *value2;
    int index = 0;
    for (;;) {
        if (!ReadMaterialLine(file, line, sizeof line, keyword, value1, value2)) {
            invalid();
            break;
        }
        if (IsKeyword(keyword, "Block")) {
            // The old rows go only when a first block turns up, so a file with nothing but "End"
            // leaves the table as it is. The one row kept is refilled by block 0.
            if (index == 0)
                m_grid.SetRowCount(1);
            // After a bad block the rows read so far stay in the table, the unfinished one
            // included.
            if (!ReadBlockToGrid(index, file, line, keyword, value1, value2, sizeof line)) {
                invalid();
                break;
            }
            ++index;
        } else if (IsKeyword(keyword, "End")) {
            break;
        } else {
            invalid();
            break;
        }
    }
    // Every way out of the loop comes through here, so the file is closed and the lock released
    // after errors too.
    std::fclose(file);
    m_grid.LockUpdate(false);
    // Refreshed before a material is made current, because the grid's handlers compare rows with
    // this count.
    m_grid.m_rowCount = m_grid.GetRowCount();
    SetCurrentMaterial(0);
    m_grid.SetUndoRecording(true);
}

// Puts block index into row index + 1, its "Block" line being read already. Names are not
// compared, so two blocks of the same name become two rows, whereas loading into an array merges
// them.
int CMaterialBitmapDlg::ReadBlockToGrid(int index, FILE* file, char* line, char*& keyword, char*& value1,
                                        char*& value2, int size)
{
    const int rows = m_grid.GetRowCount();
    if (index < 0 || index > rows)
        return 0;
    if (!ReadMaterialLine(file, line, size, keyword, value1, value2) || !IsKeyword(keyword, "Material"))
        return 0;
    // Block 0 finds its row in place; each later one appends its own. With 3 rows, index 3 inserts
    // row 4.
    if (index == rows)
        m_grid.InsertRows(rows + 1, 1);
    const int r = index + 1;
    // The row is reset before reading, as row 1 may still show an old material and the block may
    // leave out some keywords.
    m_grid.SetRowStyles(r, r);
    m_grid.SetValueRange(r, MATERIAL_COL_FILE, "");
    for (int c = MATERIAL_COL_SIZEX; c <= MATERIAL_COL_OFFSETY; ++c)
        m_grid.SetValueRange(r, c, "0");
    m_grid.SetValueRange(r, MATERIAL_COL_NAME, platform::Trim(value1));
    CMaterialGrid::RowExtra extra;
    for (;;) {
        if (!ReadMaterialLine(file, line, size, keyword, value1, value2))
            return 0;
        if (IsKeyword(keyword, "File")) {
            m_grid.SetValueRange(r, MATERIAL_COL_FILE, LimitPath(value1));
        } else if (IsKeyword(keyword, "Size")) {
            // The file's centimetres become texts in the working units; Length reads them back
            // when the table is taken over.
            m_grid.SetValueRange(r, MATERIAL_COL_SIZEX, LengthText(Number(value1)));
            m_grid.SetValueRange(r, MATERIAL_COL_SIZEY, LengthText(Number(value2)));
        } else if (IsKeyword(keyword, "Offset")) {
            m_grid.SetValueRange(r, MATERIAL_COL_OFFSETX, LengthText(Number(value1)));
            m_grid.SetValueRange(r, MATERIAL_COL_OFFSETY, LengthText(Number(value2)));
        } else if (IsKeyword(keyword, "Weight")) {
            extra.weight = Number(value1);
            extra.weightText = platform::Trim(value2);
        } else if (IsKeyword(keyword, "Cost")) {
            extra.cost = Number(value1);
            extra.costText = platform::Trim(value2);
        } else if (IsKeyword(keyword, "EndBlock")) {
            break;
        } else {
            return 0;
        }
    }
    // Written once after the loop, so that a block without weight or cost also replaces what the
    // row held before.
    m_grid.SetExtra(r, extra);
    // Opened only to see whether the picture can be used, then released again; GridToMaterials
    // opens it anew. If it can't be opened, the row loses the file name but keeps its size.
    const int handle = OpenMaterialPicture(m_grid.GetValueRowCol(r, MATERIAL_COL_FILE));
    if (handle == kNoMaterialPicture)
        m_grid.SetValueRange(r, MATERIAL_COL_FILE, "");
    ReleaseMaterialPicture(handle);
    return 1;
}

// Saves the caller's array, not the table, so GridToMaterials must have succeeded before for
// changes to reach the file. Returns 1 when saved, and 0 after a message.
int CMaterialBitmapDlg::SaveMaterialFile()
{
    // Stays empty without a file name or when no absolute path can be formed. CheckMaterialFile
    // refuses an empty name, so both cases end in the message below.
    std::string full;
    if (!m_fileName.empty()) {
        std::error_code ec;
        const std::filesystem::path p = std::filesystem::absolute(platform::MapPath(m_fileName), ec);
        // The absolute form keeps the remembered name independent of the current directory, and
        // normalising shortens "/a/b/../c.fpf" to "/a/c.fpf" without looking at the disk.
        if (!ec)
            full = p.lexically_normal().string();
    }
    full = WithFpf(full);
    auto unusable = [this] {
        platform::MessageBox(this, platform::ResText(IDS_MAT_FILE_UNUSABLE),
                             platform::ResText(IDS_MAT_CAPTION),
                             platform::MB_OK | platform::MB_ICONEXCLAMATION | platform::MB_TASKMODAL);
        return 0;
    };
    if (!CheckMaterialFile(full.c_str(), 1))
        return unusable();
    // Taken over only after the check, so a refused target leaves the earlier name in place.
    m_fileName = full;
    // Written beside the file and renamed over it: a failed save keeps the old file.
    if (!m_pMaterials || !m_pMaterials->SaveMaterial(full.c_str()))
        return unusable();
    return 1;
}
