// The nesting queue window "Multiple Nesting": a modeless tool window over the queue grid
// with menu 324. It keeps its rows in the queue file and its column widths in the width
// file, exchanges its rows with a workbook, and runs the queue: every row's marker opened,
// sized from the row, nested by the row's algorithm, its figures written back and the
// result saved under the row's output name.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "laymor/shell/NestBatchGrid.h"
#include "lumdialogs/LumDialog.h"

namespace laymor {

enum QueueCommand : int {
    CmdNestQueue = 5303,
    CmdQueueOpen = 4748,
    CmdQueueSaveAs = 5428,
    CmdQueueRun = 4588,
    CmdQueueClear = 5431,
    CmdQueueStop = 4590,
    CmdQueueOpenResult = 4589,
    CmdQueueExport = 4656,
    CmdQueueImport = 4722,
    CmdQueueClose = 4587,
};
inline constexpr int kQueueGridId = 4586;
inline constexpr int kQueueTemplate = 353;
inline constexpr int kQueueMenu = 324;

class CMultipleNesting : public CLumDialog {
public:
    explicit CMultipleNesting(platform::Window* parent);
    ~CMultipleNesting() override;

    bool CreateQueueWindow();
    bool OnInitDialog() override;
    bool OnCommand(int id, int code) override;
    void OnInitMenuPopup(int index) override;
    void OnSize(int cx, int cy) override;
    void OnClose() override { CloseQueue(); }
    void OnCancel() override { CloseQueue(); }
    void OnOK() override {}

    void LoadQueue();
    // False (after a message) when the queue file could not be written.
    bool SaveQueue();
    void SerializeColumnWidths(bool store);
    void OpenQueueFile();
    void SaveQueueAs();
    void RunQueue();
    void StopQueue();
    void CloseQueue();
    void OpenResultFile();
    void ClearQueueRows();
    void ExportQueueToExcel();
    void ImportQueueFromExcel();

    bool IsCommandEnabled(int id) const;
    CNestBatchGrid& Grid() { return m_grid; }
    int QueueIdle() const { return m_queueIdle; }
    int QueueRowCount() const { return m_queueRowCount; }

private:
    // The run's steps.
    bool AskDiscardChanges();
    void StopAndDiscardChanges();
    bool OpenJobMarker(const std::string& path);
    void ApplyJobSize(int row);
    void NestJob(int algorithm, int time);
    bool WriteJobResults(int row);
    void SetQueueIdle(int idle);
    // A file of the queue that could not be written: said at once, or once after the run.
    void SayNotSaved(const std::string& text);

    int m_queueRowCount = 1;
    CNestBatchGrid m_grid;
    int m_queueIdle = 1;
    // A damaged queue file and the empty queue shown for it: saving that queue unchanged
    // leaves the file as it is.
    std::string m_damagedPath, m_shownForDamaged;
    // While a run goes on unattended, what could not be saved waits for the run's end.
    bool m_holdNotSaved = false;
    std::vector<std::string> m_notSaved;
};

// The queue window (made on first use, hidden until shown), and command 5303: shows or
// hides it.
CMultipleNesting* NestQueueWindow();
void ToggleNestQueue();
// True while a queue run is active; while the window shows.
bool NestQueueRunning();
bool NestQueueShown();

}  // namespace laymor
