// The nesting queue window: its creation, menu, files and the queue run.
#include "laymor/shell/MultipleNesting.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <thread>
#include <utility>

#include "laymor/canvas/BoardTransform.h"
#include "laymor/commands/MarkerCommands.h"
#include "laymor/marker/Counting.h"
#include "laymor/marker/MarkerClearing.h"
#include "laymor/marker/MarkerState.h"
#include "laymor/marker/PieceTable.h"
#include "laymor/marker/UndoSnapshots.h"
#include "laymor/markerfile/MarkerFile.h"
#include "laymor/markerfile/MarkerFileState.h"
#include "laymor/nesting/EngineNesting.h"
#include "laymor/nesting/MatchNesting.h"
#include "laymor/shell/ClassicLayer.h"
#include "laymor/shell/LaymorView.h"
#include "laymor/shell/MainFrame.h"
#include "laymor/shell/MarkerOpening.h"
#include "laymor/shell/StatusLine.h"
#include "laymor/shell/WindowLayout.h"
#include "laymor/shell/ZoomView.h"
#include "laymor/tools/PieceMoving.h"
#include "platform/CallHook.h"
#include "platform/HookSlots.h"
#include "platform/StateReset.h"
#include "platform/clock.h"
#include "platform/messagebox.h"
#include "platform/profile.h"
#include "platform/resources.h"
#include "resources/laymor_res/laymor_res.h"

namespace laymor {

namespace {

constexpr int kQueueStopCommand = 60;
constexpr int kQueueContinueCommand = 62;
constexpr int kQueueFullLength = 57;
constexpr int kQueueSaveFailed = 61460;
constexpr int kQueueDamaged = 61461;
constexpr int kDiscardChanges = 61462;
constexpr int kRowFailed = 61463;
constexpr int kWidthsSaveFailed = 61466;
constexpr const char* kQueueFilter = "AutoNest Queue Files(*.nst)|*.nst||";

struct NestQueueState {
    std::unique_ptr<CMultipleNesting> window;
};
NestQueueState& QueueState()
{
    static NestQueueState s;
    return s;
}

void ResetNestQueue()
{
    NestQueueState& s = QueueState();
    if (s.window && s.window->IsWindow())
        s.window->DestroyWindow();
    s.window.reset();
}
VELMORA_STATE_RESET(Shell, ResetNestQueue);

std::string Formatted(int id, const std::string& a, const std::string& b = std::string())
{
    const std::string format = platform::ResText(id);
    std::vector<char> text(format.size() + a.size() + b.size() + 16);
    std::snprintf(text.data(), text.size(), format.c_str(), a.c_str(), b.c_str());
    return text.data();
}

void Say(const std::string& text)
{
    platform::ShowMessage(text, ClassicLayer().AppName, platform::MB_OK | platform::MB_ICONWARNING);
}

int Pump()
{
    if (CMainFrame* frame = MainFrame())
        if (CLaymorView* view = frame->View())
            return view->PumpMessages();
    platform::PumpMessages();
    return 0;
}

void SendToMain(int id)
{
    if (CMainFrame* frame = MainFrame())
        frame->OnCommand(id, 0);
}

// Whether a marker can be saved at the path: its folder exists and takes files, and a file
// already there may be replaced. Nothing is created or removed to find out.
bool CanSaveAt(const std::string& path)
{
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path p(path);
    const fs::path folder = p.has_parent_path() ? p.parent_path() : fs::path(".");
    if (!fs::is_directory(folder, ec) || ::access(folder.c_str(), W_OK | X_OK) != 0)
        return false;
    if (fs::exists(p, ec))
        return fs::is_regular_file(p, ec) && ::access(path.c_str(), W_OK) == 0;
    return true;
}

bool Readable(const std::string& path)
{
    std::error_code ec;
    return !path.empty() && std::filesystem::is_regular_file(path, ec) && ::access(path.c_str(), R_OK) == 0;
}

}  // namespace

CMultipleNesting::CMultipleNesting(platform::Window* parent)
    : CLumDialog(kQueueTemplate, parent, 1, LoadLaymorRes())
{
    m_grid.SetOwner(this);
}

CMultipleNesting::~CMultipleNesting()
{
    if (ClassicLayer().AutoNestQueue == this)
        ClassicLayer().AutoNestQueue = nullptr;
}

bool CMultipleNesting::CreateQueueWindow()
{
    if (IsWindow())
        return true;
    if (!Create(kQueueTemplate, Owner(), 1))
        return false;
    ClassicLayer().AutoNestQueue = this;
    return true;
}

bool CMultipleNesting::OnInitDialog()
{
    CLumDialog::OnInitDialog();
    if (const auto* menu = platform::FindMenuResource(kQueueMenu))
        SetMenu(*menu);
    m_grid.Attach(GetDlgItem(kQueueGridId));
    m_grid.SetColCount(kQueueColumns);
    m_grid.SetRowCount(m_queueRowCount);
    m_grid.SetColWidth(0, 0, 2 * m_grid.GetColWidth(0));
    LoadQueue();
    m_grid.SetHeaders();
    m_grid.CheckAlgorithms(-1);
    SerializeColumnWidths(false);
    m_grid.SetGridFont();
    return true;
}

bool CMultipleNesting::IsCommandEnabled(int id) const
{
    const bool idle = m_queueIdle != 0;
    switch (id) {
    case CmdQueueOpen:
    case CmdQueueRun:
    case CmdQueueExport:
    case CmdQueueImport: return idle;
    case CmdQueueStop: return !idle;
    case CmdQueueClear: return !m_grid.GetSelectedRows().empty();
    case CmdQueueOpenResult: {
        const std::vector<int> rows = m_grid.GetSelectedRows();
        return idle && rows.size() == 1 && Readable(m_grid.GetValueRowCol(rows.front(), QcOutputFile));
    }
    default: return true;
    }
}

void CMultipleNesting::OnInitMenuPopup(int index)
{
    (void)index;
    m_grid.CommitPendingEdit();
    for (int id : {CmdQueueOpen, CmdQueueSaveAs, CmdQueueRun, CmdQueueClear, CmdQueueStop, CmdQueueOpenResult,
                   CmdQueueExport, CmdQueueImport, CmdQueueClose})
        EnableMenuItem(id, IsCommandEnabled(id));
}

bool CMultipleNesting::OnCommand(int id, int code)
{
    if (id == kQueueGridId) {
        if (code == platform::GN_CONTEXTMENU) {
            if (platform::Window* control = m_grid.Control()) {
                const platform::Window::CellClick& c = control->LastCellClick();
                m_grid.ContextMenu(c.row, c.col, c.pt);
            }
        } else {
            m_grid.OnControlNotify(code);
        }
        return true;
    }
    if (m_grid.OnGridCommand(id))
        return true;
    // Menu commands arrive only while their items are enabled; others check again here.
    if (!IsCommandEnabled(id) && id != platform::IDCANCEL)
        return true;
    switch (id) {
    case CmdQueueOpen: OpenQueueFile(); return true;
    case CmdQueueSaveAs: SaveQueueAs(); return true;
    case CmdQueueRun: RunQueue(); return true;
    case CmdQueueClear: ClearQueueRows(); return true;
    case CmdQueueStop: StopQueue(); return true;
    case CmdQueueOpenResult: OpenResultFile(); return true;
    case CmdQueueExport: ExportQueueToExcel(); return true;
    case CmdQueueImport: ImportQueueFromExcel(); return true;
    case CmdQueueClose:
    case platform::IDCANCEL: CloseQueue(); return true;
    default: break;
    }
    return CLumDialog::OnCommand(id, code);
}

void CMultipleNesting::OnSize(int cx, int cy)
{
    CLumDialog::OnSize(cx, cy);
    if (platform::Window* grid = GetDlgItem(kQueueGridId)) {
        const platform::Rect r = grid->GetWindowRect();
        const platform::Rect own = GetWindowRect();
        const int left = r.left - own.left, top = r.top - own.top;
        if (cx - 4 > left && cy - 4 > top)
            grid->MoveWindow({left, top, cx - 4, cy - 4}, true);
    }
    Invalidate();
}

void CMultipleNesting::LoadQueue()
{
    QueueTable table;
    std::string error;
    const std::string path = GetNestQueuePath();
    const QueueFileRead read = LoadQueueTable(path, table, error);
    if (read == QueueFileRead::Missing)
        return;
    if (read == QueueFileRead::Damaged) {
        // A damaged queue is shown empty and reported; the file stays for the user.
        Say(Formatted(kQueueDamaged, path, error));
        table = QueueTable{};
        table.cells.resize(2);
    }
    m_queueRowCount = table.rowCount;
    m_grid.SetTable(table);
    m_grid.SetHeaders();
    m_grid.CheckAlgorithms(-1);
    m_damagedPath = read == QueueFileRead::Damaged ? path : std::string();
    m_shownForDamaged = read == QueueFileRead::Damaged ? EncodeQueueTable(m_grid.Table()) : std::string();
}

bool CMultipleNesting::SaveQueue()
{
    m_queueRowCount = m_grid.GetRowCount();
    const std::string path = GetNestQueuePath();
    // The empty queue shown for a damaged file, unchanged, does not replace the file.
    if (!m_damagedPath.empty() && path == m_damagedPath &&
        EncodeQueueTable(m_grid.Table()) == m_shownForDamaged)
        return true;
    if (SaveQueueTable(path, m_grid.Table())) {
        if (path == m_damagedPath)
            m_damagedPath.clear();
        return true;
    }
    SayNotSaved(Formatted(kQueueSaveFailed, path));
    return false;
}

void CMultipleNesting::SerializeColumnWidths(bool store)
{
    const std::string path = QueueColumnWidthsPath();
    if (store) {
        std::vector<int> widths;
        for (int c = 0; c <= kQueueColumns; ++c)
            widths.push_back(m_grid.GetColWidth(c));
        if (!SaveColumnWidths(path, widths))
            SayNotSaved(Formatted(kWidthsSaveFailed, path));
        return;
    }
    std::vector<int> widths;
    std::string error;
    if (LoadColumnWidths(path, widths, error) != QueueFileRead::Loaded)
        return;
    for (int c = 0; c <= kQueueColumns && c < static_cast<int>(widths.size()); ++c)
        if (widths[static_cast<std::size_t>(c)] > 0)
            m_grid.SetColWidth(c, c, widths[static_cast<std::size_t>(c)]);
}

void CMultipleNesting::OpenQueueFile()
{
    if (!m_queueIdle)
        return;
    const std::string current = GetNestQueuePath();
    platform::FileDialog dialog(true, "nst", current.c_str(),
                                platform::OFN_HIDEREADONLY | platform::OFN_OVERWRITEPROMPT, kQueueFilter,
                                this);
    if (dialog.DoModal() != platform::IDOK)
        return;
    platform::WriteProfileString(platform::kVelmoraIni, "AutoNestQue", "LastPath", dialog.GetPathName());
    LoadQueue();
}

void CMultipleNesting::SaveQueueAs()
{
    if (!m_queueIdle)
        return;
    const std::string current = GetNestQueuePath();
    platform::FileDialog dialog(false, "nst", current.c_str(),
                                platform::OFN_HIDEREADONLY | platform::OFN_OVERWRITEPROMPT, kQueueFilter,
                                this);
    if (dialog.DoModal() != platform::IDOK)
        return;
    std::string path = dialog.GetPathName();
    if (std::filesystem::path(path).extension().empty())
        path += ".nst";
    platform::WriteProfileString(platform::kVelmoraIni, "AutoNestQue", "LastPath", path);
    SerializeColumnWidths(true);
    SaveQueue();
}

void CMultipleNesting::CloseQueue()
{
    ShowWindow(platform::SW_HIDE);
    SerializeColumnWidths(true);
    SaveQueue();
}

void CMultipleNesting::ClearQueueRows() { m_grid.DeleteFromList(); }

void CMultipleNesting::SayNotSaved(const std::string& text)
{
    if (!m_holdNotSaved) {
        Say(text);
        return;
    }
    if (std::find(m_notSaved.begin(), m_notSaved.end(), text) == m_notSaved.end())
        m_notSaved.push_back(text);
}

void CMultipleNesting::SetQueueIdle(int idle)
{
    m_queueIdle = idle;
    if (platform::Window* grid = GetDlgItem(kQueueGridId))
        grid->EnableWindow(idle != 0);
}

bool CMultipleNesting::AskDiscardChanges()
{
    if (Marker().MarkerModified == 0 || BatchHandOver().BatchRunning)
        return true;
    return platform::ShowMessage(platform::ResText(kDiscardChanges), ClassicLayer().AppName,
                                 platform::MB_YESNO | platform::MB_ICONQUESTION) == platform::IDYES;
}

void CMultipleNesting::StopAndDiscardChanges()
{
    if (Marker().NestingBusyState != 0)
        SendToMain(kQueueStopCommand);
    Marker().MarkerModified = 0;
}

bool CMultipleNesting::OpenJobMarker(const std::string& path)
{
    std::error_code ec;
    const auto size = std::filesystem::file_size(path, ec);
    if (ec)
        return false;
    if (size == 0)
        return true;
    BatchHandOverState& b = BatchHandOver();
    const int batch = b.BatchRunning;
    b.BatchRunning = 1;
    const int opened = OpenMarkerFile(ClassicLayer().ClassicMainWindow, path, 1);
    b.BatchRunning = batch;
    SetNestingWorldStale(1);
    return opened != 0;
}

void CMultipleNesting::ApplyJobSize(int row)
{
    MarkerState& m = Marker();
    const double f = GetLinearUnitFactor();
    const double w = m_grid.NumberAt(row, QcTableWidth), l = m_grid.NumberAt(row, QcNewLength);
    MarkerFile().UnlimitedLength = l < 0.001 ? 1 : 0;
    const double oldLength = m.MarkerLength, oldWidth = m.MarkerWidth;
    if (w >= 0.001)
        m.MarkerWidth = w * f;
    if (l >= 0.001)
        m.MarkerLength = l * f;
    // The nesting window keeps its margins to the marker's edges.
    m.NestingWindow.x1 = m.MarkerLength - (oldLength - m.NestingWindow.x1);
    m.NestingWindow.y1 = m.MarkerWidth - (oldWidth - m.NestingWindow.y1);
    NormalizeItemLayers(0);
    ValidateMarkerSettings(0);
    if (!ViewPartShown(kQueueFullLength))
        SwitchViewPart(kQueueFullLength);
    FitItemsToMarker(1, 1);
}

void CMultipleNesting::NestJob(int algorithm, int time)
{
    MarkerState& m = Marker();
    switch (algorithm) {
    case QueueQuick:
    case QueueStandard:
        m.StripeAdjust = 0;
        MarkerFile().NestingMethod = algorithm == QueueStandard ? NestStandard : NestStandardQuick;
        // The command goes to the dispatcher as the main window's handler takes it: Continue
        // on the emptied marker, which its menu item would refuse.
        DispatchMarkerCommand(ClassicLayer().ClassicMainWindow, kQueueContinueCommand, 0, -1);
        while (m.NestingBusyState != 0) {
            if (Pump() != 0 && m.NestingBusyState != 0)
                SendToMain(kQueueStopCommand);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        break;
    case QueueVorel:
        SetNestingWorldStale(1);
        RunNestingPasses(0, time, 100.0);
        break;
    case QueuePavro: {
        m.StripeAdjust = 1;
        PushUndoSnapshot(1);
        LockAllPieces();
        m.NestingBusyState = 5;
        const bool started = StartMatchNesting(false, static_cast<int>(time * 100.0 + 0.5), 0);
        if (!started) {
            UnlockAllPieces();
            m.NestingBusyState = 0;
            break;
        }
        if (CMainFrame* frame = MainFrame())
            if (frame->View())
                frame->View()->PostNestingLoop();
        while (m.NestingBusyState != 0) {
            Pump();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        break;
    }
    default: break;
    }
}

bool CMultipleNesting::WriteJobResults(int row)
{
    double used = 0.0, width = 0.0, area = 0.0, efficiency = 0.0, cut = 0.0;
    GetMarkerStatistics(&used, &width, &area, &efficiency, &cut, 1);
    m_grid.SetValueRange(row, QcNewEfficiency, QueueNumberText(efficiency * 100.0, 2));
    m_grid.SetValueRange(row, QcNewLength, QueueNumberText(used / GetLinearUnitFactor(), 4));
    return true;
}

void CMultipleNesting::RunQueue()
{
    if (!m_queueIdle)
        return;
    // Unsaved changes to the marker on the board are not dropped unasked.
    if (!AskDiscardChanges())
        return;
    StopAndDiscardChanges();
    SetQueueIdle(0);
    // The jobs run one after the other with no one to answer a box: a queue file that could
    // not be saved after a job is said once, when the run ends.
    struct HeldNotSaved {
        explicit HeldNotSaved(CMultipleNesting& queue) : q(queue) { q.m_holdNotSaved = true; }
        ~HeldNotSaved()
        {
            q.m_holdNotSaved = false;
            for (const std::string& text : std::exchange(q.m_notSaved, {}))
                Say(text);
        }
        CMultipleNesting& q;
    } held(*this);
    const int n = m_grid.GetRowCount();
    for (int r = 1; r <= n; ++r)
        m_grid.SetValueRange(r, QcNewEfficiency, "");
    m_grid.ClearSelection();
    MarkerState& m = Marker();
    for (int r = 1; r < m_grid.GetRowCount(); ++r) {
        const std::string file = m_grid.GetValueRowCol(r, QcFile);
        if (file.empty())
            continue;
        const int rowsBefore = m_grid.GetRowCount();
        if (!m_grid.ReadMarkerDescription(file, r)) {
            // An unreadable file's row has left the list: the next row now has its number.
            if (m_grid.GetRowCount() < rowsBefore)
                --r;
            continue;
        }
        m.MarkerModified = 0;
        if (!OpenJobMarker(file)) {
            SerializeColumnWidths(true);
            SaveQueue();
            continue;
        }
        ClearMarker(0);
        ApplyJobSize(r);
        int time = static_cast<int>(m_grid.NumberAt(r, QcMaxTime));
        if (time < 1)
            time = 10;
        m_grid.ClearSelection();
        m_grid.SelectRows(r, r);
        const int algorithm = QueueAlgorithmOf(m_grid.GetValueRowCol(r, QcAlgorithm));
        MarkerCommands().NestingStartTick = platform::MillisecondsOfDay();
        MarkerCommands().NestingElapsed = 0;
        EngineNesting().StopRequested = 0;
        NestJob(algorithm, time);
        if (EngineNesting().StopRequested && m_queueIdle == 0) {
            // A stop of the nesting itself ends the whole queue.
            break;
        }
        if (m_queueIdle)
            return;  // the queue's Stop ran: this row gets no results, nothing is saved
        SaveQueue();
        WriteJobResults(r);
        bool failed = algorithm < 0 || algorithm > 3;
        const std::string output = m_grid.GetValueRowCol(r, QcOutputFile);
        if (!output.empty()) {
            // The result is written through a temporary file renamed over the target, so a
            // failed save leaves an older file as it was; the row then says it failed.
            BatchHandOverState& b = BatchHandOver();
            const int batch = b.BatchRunning;
            b.BatchRunning = 1;
            MarkerSaveFlags format;
            format.olderFormat = MarkerFile().SaveOlderFormat != 0;
            if (CanSaveAt(output) && SaveMarkerFile(output.c_str(), format)) {
                SetMarkerFilePath(output);
                m.MarkerModified = 0;
            } else {
                failed = true;
            }
            b.BatchRunning = batch;
        }
        if (failed)
            m_grid.SetValueRange(r, QcNewEfficiency, platform::ResText(kRowFailed));
        SerializeColumnWidths(true);
        SaveQueue();
    }
    SetQueueIdle(1);
}

void CMultipleNesting::StopQueue()
{
    if (m_queueIdle)
        return;
    SendToMain(kQueueStopCommand);
    EngineNesting().StopRequested = 1;
    SetQueueIdle(1);
}

void CMultipleNesting::OpenResultFile()
{
    if (!m_queueIdle || !AskDiscardChanges())
        return;
    StopAndDiscardChanges();
    const std::vector<int> rows = m_grid.GetSelectedRows();
    if (rows.empty())
        return;
    const std::string output = m_grid.GetValueRowCol(rows.front(), QcOutputFile);
    if (!output.empty())
        OpenJobMarker(output);
}

CMultipleNesting* NestQueueWindow()
{
    NestQueueState& s = QueueState();
    if (!s.window) {
        platform::Window* owner = MainFrame();
        if (owner == nullptr)
            return nullptr;
        s.window = std::make_unique<CMultipleNesting>(owner);
        if (!s.window->CreateQueueWindow()) {
            s.window.reset();
            return nullptr;
        }
        s.window->ShowWindow(platform::SW_HIDE);
    }
    return s.window.get();
}

void ToggleNestQueue()
{
    CMultipleNesting* w = NestQueueWindow();
    if (w == nullptr)
        return;
    w->ShowWindow(w->IsWindowVisible() ? platform::SW_HIDE : platform::SW_SHOW);
}

bool NestQueueRunning()
{
    const NestQueueState& s = QueueState();
    return s.window && s.window->QueueIdle() == 0;
}

bool NestQueueShown()
{
    const NestQueueState& s = QueueState();
    return s.window && s.window->IsWindow() && s.window->IsWindowVisible();
}

}  // namespace laymor
