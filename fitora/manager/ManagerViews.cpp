/*
 * Fills and drives the panes beside the database tree: an editable grid of named values, a
 * picture, a style drawing and the bar that resizes panes. The grid reads its rows from the
 * database and shows them in the user's units, while the centimetre values are held alongside by
 * row number. An accepted edit goes through validation, then to the database, then to the tree; a
 * click on a row makes the tree select the same name. The picture and style panes keep no drawn
 * result and scale their content to the client area on each paint.
 */
#include "fitora/manager/ManagerViews.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "datrix/GenString.h"
#include "fitora/database/DBDatabase.h"
#include "fitora/database/Statements.h"
#include "fitora/entry/QRServerApp.h"
#include "fitora/manager/DBTreeCtrl.h"
#include "platform/image.h"
#include "platform/module.h"
#include "platform/paths.h"
#include "platform/text.h"
#include "renderix/devices/ScreenDraw.h"
#include "renderix/document/AppData.h"
#include "resources/fitora_res/fitora_res.h"

// --- the values grid ---

int CGridView::SetQuery(CDBDatabase* database, long fileId, long personId)
{
    m_database = database;
    m_fileId = fileId;
    m_personId = personId;
    LockUpdate(true);
    SetRowCount(0);
    // Grid rows count from 1, so a dummy entry at index 0 lets a row number index this vector
    // directly: the first record lands in m_stored[1].
    m_stored.assign(1, 0.0);
    m_spun.reset();
    SetColCount(2);
    SetValueRange(0, 1, "Name");
    SetValueRange(0, 2, "Val");
    int result = 0;
    // A fileId of -1 means no style: the grid keeps just its headings and the result is 0. A style
    // without any values still returns 1.
    if (database && database->GetConnection() && fileId != -1) {
        // A personId of -1 picks the style's own defaults, and that query gets no :xid bound.
        platform::db::Statement s = database->GetConnection()->Prepare(
            personId == -1 ? fitora::sql::kFileDefaults : fitora::sql::kPersonValues);
        s.Bind(":fid", static_cast<std::int64_t>(fileId));
        if (personId != -1)
            s.Bind(":xid", static_cast<std::int64_t>(personId));
        const CUnitInputOutput& units = QRServerApp().GetUnits();
        SetUndoRecording(false);
        int row = 0;
        while (s.Next() == platform::db::Statement::Step::Row) {
            SetRowCount(++row);
            SetValueRange(row, 1, s.Text(0));
            // The centimetre value is kept beside the text so that spinning can start from the
            // stored number instead of re-reading what the cell shows.
            m_stored.push_back(s.Double(1));
            const CGenString shown = units.DoubleToString(s.Double(1));
            SetValueRange(row, 2, static_cast<const char*>(shown) ? static_cast<const char*>(shown) : "");
        }
        if (row > 0) {
            SetStyleRange(1, 1, row, 1, CellStyle(CellKind::Static));
            CellStyle value(CellKind::Edit);
            value.spin = true;
            SetStyleRange(1, 2, row, 2, value);
        }
        result = 1;
    }
    LockUpdate(false);
    return result;
}

void CGridView::Clear()
{
    // With the style id at -1, OnModifyCell ignores changes, so clearing the rows cannot write to
    // the database.
    m_fileId = m_personId = -1;
    m_stored.assign(1, 0.0);
    m_spun.reset();
    SetRowCount(0);
}

// Selects the first row whose name matches exactly. The old selection is dropped first, so an
// unknown name leaves nothing selected and returns 0.
int CGridView::SelectDimensionRow(const std::string& name)
{
    ClearSelection();
    for (int row = 1; row <= GetRowCount(); ++row)
        if (GetValueRowCol(row, 1) == name) {
            SelectRows(row, row);
            SetCurrentCell(row, 1);
            return 1;
        }
    return 0;
}

namespace {

// No body measure comes near it: a value beyond it is a slip of the keys.
constexpr double kLongestCentimetres = 10000.0;

// A cell's text without the blanks that right-align it.
std::string Trimmed(const std::string& text)
{
    const std::size_t first = text.find_first_not_of(' ');
    return first == std::string::npos ? std::string()
                                      : text.substr(first, text.find_last_not_of(' ') - first + 1);
}

}  // namespace

bool CGridView::OnValidateCell(int row, int col, const std::string& text)
{
    if (col != 2)
        return platform::CellGrid::OnValidateCell(row, col, text);
    double centimetres = 0.0;
    if (QRServerApp().GetUnits().ReadString(CGenString(text.c_str()), centimetres) &&
        std::abs(centimetres) <= kLongestCentimetres)
        return platform::CellGrid::OnValidateCell(row, col, text);
    platform::ShowMessage(GetValueRowCol(row, 1) + ": \"" + text + "\" is not a length; the value is kept.",
                          QRServerApp().GetAppName(), platform::MB_OK | platform::MB_ICONEXCLAMATION);
    return false;
}

void CGridView::OnModifyCell(int row, int col)
{
    platform::CellGrid::OnModifyCell(row, col);
    if (col != 2 || !m_database || m_fileId == -1)
        return;
    const std::string text = GetValueRowCol(row, 2);
    double centimetres = 0.0;
    // If the text is still what the spin buttons put there, their exact value is stored, as
    // reading the text back could lose digits that it doesn't show.
    if (m_spun && m_spun->row == row && m_spun->text == text)
        centimetres = m_spun->centimetres;
    else if (!QRServerApp().GetUnits().ReadString(CGenString(text.c_str()), centimetres))
        return;
    m_spun.reset();
    if (!m_database->SetDimensionValue(m_fileId, m_personId, GetValueRowCol(row, 1), centimetres))
        return;
    // Reached only once the database has taken the value, so a refused write leaves the old number
    // as the base for the next spin.
    if (row < static_cast<int>(m_stored.size()))
        m_stored[static_cast<std::size_t>(row)] = centimetres;
    if (m_tree)
        m_tree->OnGridValueChanged();
}

// Changes the edit text only; the database is written when OnModifyCell runs. The starting value
// is the last spun one if its text is untouched, else what was typed if it differs from the cell,
// else the stored number. Typed text that can't be read leaves the start to ReadString's handling
// of its output.
void CGridView::OnSpinCell(int row, int col, int direction)
{
    if (col != 2 || row < 1 || row > GetRowCount())
        return;
    const CUnitInputOutput& units = QRServerApp().GetUnits();
    const std::string typed = GetEditText();
    double centimetres =
        row < static_cast<int>(m_stored.size()) ? m_stored[static_cast<std::size_t>(row)] : 0.0;
    if (m_spun && m_spun->row == row && m_spun->text == typed)
        centimetres = m_spun->centimetres;
    else if (Trimmed(typed) != Trimmed(GetValueRowCol(row, 2)))
        units.ReadString(CGenString(typed.c_str()), centimetres);
    // The step is one displayed unit, not one centimetre. With a unit of 2.54 cm, 25.4 becomes 10,
    // steps up to 11 and returns as 27.94. Direction 0 is up, anything else down.
    const double stepped = units.UnitsToReal(units.RealToUnits(centimetres) + (direction == 0 ? 1.0 : -1.0));
    const CGenString shown = units.DoubleToString(stepped);
    std::string text = static_cast<const char*>(shown) ? static_cast<const char*>(shown) : "";
    const std::size_t first = text.find_first_not_of(' ');
    text = first == std::string::npos ? "0" : text.substr(first);
    // The text is remembered exactly as it is put into the editor, blanks removed, because later
    // calls compare the two for equality.
    m_spun = Spun{row, text, stepped};
    SetEditText(text);
}

bool CGridView::OnLButtonClickedRowCol(int row, int col)
{
    const bool handled = platform::CellGrid::OnLButtonClickedRowCol(row, col);
    // Row 0 holds the headings and selects nothing in the tree.
    if (m_tree && row >= 1 && row <= GetRowCount()) {
        const std::string name = GetValueRowCol(row, 1);
        if (!name.empty())
            m_tree->SelectDimensionByName(name);
    }
    return handled;
}

bool CPaneView::Create(const platform::Rect& rect, platform::Window* parent, int id)
{
    platform::DialogTemplate t;
    t.child = true;
    t.rect = rect;
    m_id = id;
    SetKindAndStyle(platform::ControlKind::Canvas, platform::kStyleNone);
    return CreateWindowFrom(t, parent);
}

void CSplitterBar::OnMouse(const platform::MouseEvent& e)
{
    const int along = m_vertical ? e.pt.x : e.pt.y;
    if (e.kind == platform::MouseEvent::LDown) {
        m_grab = along;
        SetCapture();
    } else if (HasCapture() &&
               (e.kind == platform::MouseEvent::Move || e.kind == platform::MouseEvent::LUp)) {
        const platform::Rect r = GetWindowRect();
        // The mouse position is relative to the bar, so its window origin is added and the grab
        // offset removed. A bar at 200 grabbed at 3 with the mouse now at 10 reports 207. The
        // origin is read on every event because the callback may have moved the bar.
        if (moved)
            moved((m_vertical ? r.left : r.top) + along - m_grab);
        if (e.kind == platform::MouseEvent::LUp)
            ReleaseCapture();
    }
}

void CSplitterBar::OnPaint(platform::DC& dc)
{
    dc.FillRect(GetClientRect(), platform::GetSysColor(platform::COLOR_BTNFACE));
}

// --- the picture ---

bool CImageView::Create(const platform::Rect& rect, platform::Window* parent, int id)
{
    if (!CPaneView::Create(rect, parent, id))
        return false;
    ShowImage("");
    return true;
}

std::string CImageView::DefaultImagePath()
{
    // The folder is that of the module containing this function, which need not be the program's
    // own. Without a slash in the name, the current directory is used.
    const std::string library =
        platform::ModuleFileOf(reinterpret_cast<const void*>(&CImageView::DefaultImagePath));
    const std::size_t slash = library.find_last_of('/');
    return (slash == std::string::npos ? std::string(".") : library.substr(0, slash)) + "/qrdb.jpg";
}

// An empty path shows the default picture. A path that fails to load leaves the pane blank and
// returns 0, with no fall back to the default.
int CImageView::ShowImage(const std::string& path)
{
    m_image.reset();
    if (path.empty()) {
        m_image = platform::LoadImageFile(DefaultImagePath());
        // Without the file beside the library, the picture it was made from.
        if (!m_image)
            if (const platform::Bitmap* b = LoadFitoraRes()->FindBitmap(IDB_DEFAULT_PICTURE))
                m_image = *b;
    } else {
        m_image = platform::LoadImageFile(platform::MapNetworkPath(path));
    }
    Invalidate();
    return m_image ? 1 : 0;
}

void CImageView::Clear()
{
    m_image.reset();
    Invalidate();
}

void CImageView::OnPaint(platform::DC& dc)
{
    const platform::Rect client = GetClientRect();
    dc.FillRect(client, platform::GetSysColor(platform::COLOR_WINDOW));
    if (!m_image || client.Width() <= 0 || client.Height() <= 0 || m_image->IsNull())
        return;
    // Fitted into the pane, its proportions kept.
    const double scale = std::min(static_cast<double>(client.Width()) / m_image->width,
                                  static_cast<double>(client.Height()) / m_image->height);
    // An 800 by 200 picture in a 400 by 300 pane scales by 0.5 to 400 by 100, with 100 pixels
    // above it. The minimum of 1 keeps a very thin picture from vanishing.
    const int w = std::max(1, static_cast<int>(m_image->width * scale));
    const int h = std::max(1, static_cast<int>(m_image->height * scale));
    const int left = (client.Width() - w) / 2, top = (client.Height() - h) / 2;
    dc.DrawBitmap(*m_image, platform::Rect{left, top, left + w, top + h});
}

// --- the style ---

CModuleView::CModuleView() { m_world.SetDrawBits(0xFFFFFFFFul & ~0x1786ul); }

void CModuleView::OnPaint(platform::DC& dc)
{
    const platform::Rect client = GetClientRect();
    const platform::Color grey = platform::RGB(150, 150, 150);
    dc.FillRect(client, grey);
    if (!m_document || !m_document->GetElementArray() || client.Width() <= 0 || client.Height() <= 0)
        return;
    CDblRect extent;
    m_document->GetElementArray()->GetMinMax(extent);
    // A drawing flat in one direction is still shown; one without any extent is not.
    if (!(extent.Width() > 0 || extent.Height() > 0))
        return;
    m_world.GetScreen()->SetDC(&dc);
    m_world.SetUnitCntrl(m_document->GetUnits());
    m_world.SetViewPort(client);
    // An extent of 100 by 60 gets a margin of 9 on each side. The added 1 keeps a tiny extent from
    // filling the port edge to edge.
    const double margin = 0.05 * (extent.Width() + extent.Height()) + 1;
    m_world.SetWorldPort(
        CDblRect(extent.xmin - margin, extent.ymin - margin, extent.xmax + margin, extent.ymax + margin));
    // The port actually in use is marked invalid after both ports are set, so that the whole
    // visible area is drawn.
    CDblRect all = m_world.GetActualWorldPort();
    m_world.SetInvalidRect(all);
    m_document->SetWorldDC(&m_world);
    m_document->Draw();
    // The document and the screen must both let go here, since the DC belongs to this paint call
    // and the pointers would otherwise outlive it.
    m_document->SetWorldDC(nullptr);
    m_world.GetScreen()->SetDC(nullptr);
}
