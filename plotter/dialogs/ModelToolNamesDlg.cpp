/*
 * Loads one model's tools, head numbers and pen count into a dialog, and on OK writes them both to
 * the model's file and to velmora.ini. Opening fills the member arrays from the file and then the
 * grid from the arrays. From there the grid holds the edited names and layers, and the write
 * methods read its cells, not the arrays. Head numbers and pens travel through the int members
 * instead. Failures are collected by Failed, and OnOK closes the dialog only when the four writers
 * succeed.
 */
#include "plotter/dialogs/ModelToolNamesDlg.h"

#include <algorithm>
#include <array>

#include "platform/profile.h"
#include "platform/ui.h"
#include "resources/plotter_res/plotter_res.h"

namespace {

constexpr const char* kDeviceNames = "ToolNames-85";
constexpr const char* kDeviceTools = "Tools-85";

}  // namespace

CModelToolNamesDlg::CModelToolNamesDlg(platform::Window* parent, std::string modelFile, std::string prefix)
    : CLumDialog(TemplateId, parent, 1, LoadPlotterRes()), m_modelFile(std::move(modelFile)),
      m_prefix(std::move(prefix))
{}

std::array<CModelToolNamesDlg::Head, 7> CModelToolNamesDlg::Heads()
{
    // The entries point at this dialog's own members, so one table serves reading in OnInitDialog
    // and writing in the two head writers; the pointers must not outlive the dialog.
    return {{{"T_DRILL", &T_DRILL},
             {"T_PUNCH", &T_PUNCH},
             {"T_DRAW", &T_DRAW},
             {"T_SEW", &T_SEW},
             {"T_DRAG", &T_DRAG},
             {"T_CUT", &T_CUT},
             {"T_UNITOOL", &T_UNITOOL}}};
}

bool CModelToolNamesDlg::OnInitDialog()
{
    CLumDialog::OnInitDialog();
    platform::Window* control = GetDlgItem(GridControl);
    // The control's caption titles the columns: the name's title, a tab, the layer's.
    m_caption = control ? control->GetWindowText() : std::string();
    m_grid.Attach(control);
    m_grid.SetUndoRecording(false);
    m_grid.SetColCount(1);
    // The layer column takes half of the usable width, but at most 62: a control 206 wide gives
    // 200, split into 62 and 138, and one 100 wide gives 94, split into 47 and 47.
    const int width = std::max((control ? control->GetWindowRect().Width() : 0) - 6, 6);
    const int title = std::min(width / 2, 62);
    m_grid.SetColWidth(LayerColumn, LayerColumn, title);
    m_grid.SetColWidth(NameColumn, NameColumn, width - title);
    ReadModelTools();
    FillGrid();
    for (const Head& h : Heads())
        *h.value = platform::GetProfileInt(m_modelFile, m_prefix + "ToolNames", h.key, 0);
    // A missing pen count becomes -1 and is written on by OK unless it is edited;
    // CPlotOutputDlg::LoadDeviceSettings takes a negative Colors value as unset.
    m_pens = platform::GetProfileInt(m_modelFile, m_prefix + "NumOfPens", "Tools", -1);
    UpdateData(false);
    return true;
}

void CModelToolNamesDlg::ReadModelTools()
{
    int count = 0;
    for (int n = 1; n <= m_rowCount; ++n) {
        const std::string key = std::to_string(n);
        std::string name =
            platform::GetProfileString(m_modelFile, m_prefix + "ToolNames", key, kNoSuchTool, 255);
        // count does not advance for a missing key, so no empty row is left between tools: with
        // keys 1 and 3 stored, the tools land in rows 1 and 2, and OK writes them under 1 and 2.
        if (name == kNoSuchTool)
            continue;
        m_names[count] = std::move(name);
        m_layers[count] =
            platform::GetProfileString(m_modelFile, m_prefix + "ToolLayers", key, kNoSuchTool, 255);
        ++count;
    }
}

void CModelToolNamesDlg::FillGrid()
{
    m_grid.SetRowCount(m_rowCount);
    const platform::CellGrid::CellStyle editable(platform::CellGrid::CellKind::Edit,
                                                 platform::RGB(255, 255, 255));
    m_grid.SetStyleRange(1, LayerColumn, m_rowCount, NameColumn, editable);
    const std::string& caption = m_caption;
    // Text before the tab heads the name column and text after it the layer column, although the
    // layer column stands first. Without a tab the whole caption goes to the layer column.
    const size_t tab = caption.find('\t');
    m_grid.SetValueRange(0, NameColumn, tab == std::string::npos ? std::string() : caption.substr(0, tab));
    m_grid.SetValueRange(0, LayerColumn, tab == std::string::npos ? caption : caption.substr(tab + 1));
    for (int i = 0; i < m_rowCount; ++i) {
        m_grid.SetValueRange(i + 1, NameColumn, m_names[i]);
        m_grid.SetValueRange(i + 1, LayerColumn, m_layers[i]);
    }
}

void CModelToolNamesDlg::DoDataExchange(platform::DataExchange& dx)
{
    // Three of the seven heads have an edit control; the other four keep the number read from the
    // file and are written back unchanged.
    platform::DDX_Text(dx, PensEdit, m_pens);
    platform::DDX_Text(dx, DrawEdit, T_DRAW);
    platform::DDX_Text(dx, DragEdit, T_DRAG);
    platform::DDX_Text(dx, CutEdit, T_CUT);
}

bool CModelToolNamesDlg::Failed(const std::string& file)
{
    // The first file to fail is kept. The false result lets a caller record the file and clear its
    // ok flag in one statement.
    if (m_writeError.empty())
        m_writeError = file;
    return false;
}

bool CModelToolNamesDlg::WriteDeviceTools()
{
    bool ok = true;
    for (int n = 1; n <= m_rowCount; ++n) {
        const std::string key = std::to_string(n);
        const std::string layer = m_grid.GetValueRowCol(n, LayerColumn);
        const std::string name = m_grid.GetValueRowCol(n, NameColumn);
        // A cleared cell removes its key from velmora.ini, while WriteModelTools stores the empty
        // text. Both writes run before the test, so a refused name does not hold back its layer.
        const bool wroteName =
            name.empty() ? platform::DeleteProfileKey(platform::kVelmoraIni, kDeviceNames, key)
                         : platform::WriteProfileString(platform::kVelmoraIni, kDeviceNames, key, name);
        const bool wroteLayer =
            layer.empty() ? platform::DeleteProfileKey(platform::kVelmoraIni, kDeviceTools, key)
                          : platform::WriteProfileString(platform::kVelmoraIni, kDeviceTools, key, layer);
        if (!wroteName || !wroteLayer)
            ok = Failed(platform::kVelmoraIni);
    }
    return ok;
}

bool CModelToolNamesDlg::WriteModelTools()
{
    bool ok = true;
    for (int n = 1; n <= m_rowCount; ++n) {
        const std::string key = std::to_string(n);
        if (!platform::WriteProfileString(m_modelFile, m_prefix + "ToolLayers", key,
                                          m_grid.GetValueRowCol(n, LayerColumn)) ||
            !platform::WriteProfileString(m_modelFile, m_prefix + "ToolNames", key,
                                          m_grid.GetValueRowCol(n, NameColumn)))
            ok = Failed(m_modelFile);
    }
    return ok;
}

bool CModelToolNamesDlg::WriteDeviceHeads()
{
    bool ok = true;
    for (const Head& h : Heads())
        if (!platform::WriteProfileString(platform::kVelmoraIni, kDeviceTools, h.key,
                                          std::to_string(*h.value)))
            ok = Failed(platform::kVelmoraIni);
    if (!platform::WriteProfileString(platform::kVelmoraIni, "Plotter", "Colors", std::to_string(m_pens)))
        ok = Failed(platform::kVelmoraIni);
    return ok;
}

bool CModelToolNamesDlg::WriteModelHeads()
{
    bool ok = true;
    for (const Head& h : Heads())
        if (!platform::WriteProfileString(m_modelFile, m_prefix + "ToolNames", h.key,
                                          std::to_string(*h.value)))
            ok = Failed(m_modelFile);
    if (!platform::WriteProfileString(m_modelFile, m_prefix + "NumOfPens", "Tools", std::to_string(m_pens)))
        ok = Failed(m_modelFile);
    return ok;
}

void CModelToolNamesDlg::OnOK()
{
    // A cell still being edited has to hand its text to the grid first, because the writers read
    // cell values.
    m_grid.TransferCurrentCell();
    if (!UpdateData(true))
        return;
    m_writeError.clear();
    // Every write is tried; each file that refused one is named with why, in this box alone,
    // and the dialog stays open.
    bool ok = false;
    // The single & evaluates both sides, where && would stop at the first false, so one failed
    // writer does not keep the others from running. What was already written stays written when
    // another write fails.
    const std::string unsaved = platform::CatchSettingsNotSaved(
        [&] { ok = WriteDeviceTools() & WriteModelTools() & WriteDeviceHeads() & WriteModelHeads(); });
    if (!ok) {
        platform::MessageBox(this,
                             platform::ResText(10260) + "\n" + (unsaved.empty() ? m_writeError : unsaved), "",
                             platform::MB_OK | platform::MB_ICONEXCLAMATION);
        return;
    }
    EndDialog(platform::IDOK);
}
