// The nesting dialogs: Vorel (AUTO_TEXTILE, the time and efficiency limits of the passes),
// the squeeze's "Compact Arrangement" (321), the stored results "Vorel Results" (376), whose
// grid puts the result of the row the current cell moves onto on the marker, and the own
// nestings' Pavro time limit ("AUTO_PAVRO") and nesting into boxes ("AUTO_BLOCKS").
#pragma once

#include <memory>
#include <string>

#include "laymor/nesting/Squeeze.h"
#include "platform/grid.h"
#include "platform/ui.h"

namespace laymor {

enum NestingDialogControl : int {
    IdcVorelTime = 4596,
    IdcVorelEfficiency = 4597,
    IdcSqueezeTimeLimit = 4596,
    IdcSqueezeTimeLabel = 4597,
    IdcSqueezeGap = 4517,
    IdcSqueezeMinDist = 4518,
    IdcSqueezeMaxOverlap = 4519,
    IdcSqueezeNoProgress = 4569,
    IdcSqueezeRestore = 4570,
    IdcSqueezeFirstCode = 4572,  // the five code buttons 4572..4576
    IdcSqueezeStrict = 4595,
    IdcSqueezeLoops = 4598,
    IdcSqueezeLog = 4605,
    IdcSqueezeCodes = 4606,
    IdcSqueezeMinkLog = 4607,
    IdcNestResultsGrid = 4586,
};

// "AUTO_TEXTILE": opening shows the kept time and efficiency; OK with both fields filled
// closes it (the texts kept for RunVorelPasses); Cancel ends the nesting.
class CVorelDlg : public platform::Dialog {
public:
    explicit CVorelDlg(platform::Window* owner) : platform::Dialog(std::string("AUTO_TEXTILE"), owner) {}
    bool OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
};
// After the dialog closed with OK: the passes with the texts it took.
void RunVorelPasses();

// "Compact Arrangement": the squeeze's parameters, kept in the settings string; OK runs
// the squeeze (the dialog has closed by then). A double click on the dialog switches
// between the compact and the full view.
class cSqueezeDlg : public platform::Dialog {
public:
    static constexpr int TemplateId = 321;
    explicit cSqueezeDlg(platform::Window* owner, std::string markerPath = std::string());
    // The dialog takes OK as it opens, its values as they stand (a batch's compaction).
    void ConfirmItself() { m_confirmItself = true; }

    bool OnInitDialog() override;
    bool OnCommand(int id, int code) override;
    void OnOK() override;
    void OnMouse(const platform::MouseEvent& e) override;
    // After the dialog closed with OK: the squeeze with its parameters; its result.
    int RunAfterOk();

    const SqueezeParameters& Parameters() const { return m_p; }
    // The result of the squeeze OK ran; -2 before it ran.
    int Result() const { return m_result; }
    bool CompactView() const { return m_p.m_CompactView; }

private:
    void OnRestore();
    void ShowFields();
    void TakeFields();
    void FillCodeList();
    void ReadCodeList();
    void ApplyLayout();

    SqueezeParameters m_p;
    std::string m_markerPath;
    int m_result = -2;
    bool m_ok = false;
    bool m_confirmItself = false;
    bool m_layoutSaved = false;
    platform::Rect m_fullDialog, m_fullOk, m_fullCancel;
};

// Whether the grids of these dialogs keep the dialog's font without bold (a resource
// language that needs fonts of its own); the program sets it from the language at start.
struct DialogGridLook {
    bool withoutBold = false;
};
DialogGridLook& GridLook();

// The results grid: length (working unit) and efficiency (percent) of each stored result;
// moving the current cell onto row r applies result r - 1.
class CGetNestGrid : public platform::CellGrid {
public:
    virtual void SetResults(const double* lengths, const double* efficiencies, int count);

protected:
    bool OnLeftCell(int row, int col, int newRow, int newCol) override;
    bool OnLButtonClickedRowCol(int row, int col) override;

private:
    void MovedTo(int row);
    int m_applied = -1;
};

class CGetNestDialog : public platform::Dialog {
public:
    static constexpr int TemplateId = 376;
    explicit CGetNestDialog(platform::Window* parent);
    ~CGetNestDialog() override;

    bool OnInitDialog() override;
    bool OnCommand(int id, int code) override;
    CGetNestGrid& Grid() { return *m_grid; }

private:
    std::unique_ptr<CGetNestGrid> m_grid;
};

// The squeeze from command 5213 with the compaction switch on: an undo snapshot, Stop
// cleared, the dialog (confirming itself for a batch). Its result.
int RunSqueezeDialog(platform::Window* owner, const std::string& markerPath = std::string(),
                     bool confirmItself = false);
// Command 5324: the results dialog, modal.
int RunNestResultsDialog(platform::Window* owner);

// "AUTO_PAVRO": the field shows the last limit in whole minutes (at least 1); OK keeps the
// budget (hundredths of a minute, 1 minute when the field cannot be read) for
// PavroDialogBudget, Cancel leaves 0 and clears the busy state.
class CPavroTimeDlg : public platform::Dialog {
public:
    explicit CPavroTimeDlg(platform::Window* owner) : platform::Dialog(std::string("AUTO_PAVRO"), owner) {}
    bool OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
};
int PavroDialogBudget();

// "AUTO_BLOCKS": the box settings (the band count empty when automatic, the buffer in the
// working unit); OK stores them.
class CNestIntoBoxesDlg : public platform::Dialog {
public:
    explicit CNestIntoBoxesDlg(platform::Window* owner) : platform::Dialog(std::string("AUTO_BLOCKS"), owner)
    {}
    bool OnInitDialog() override;
    void OnOK() override;
};

}  // namespace laymor
