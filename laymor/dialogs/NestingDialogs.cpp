#include "laymor/dialogs/NestingDialogs.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "laymor/canvas/BoardTransform.h"
#include "laymor/dialogs/NumericFields.h"
#include "laymor/marker/MarkerState.h"
#include "laymor/marker/UndoSnapshots.h"
#include "laymor/nesting/BoxNesting.h"
#include "laymor/nesting/EngineNesting.h"
#include "laymor/nesting/MatchNesting.h"
#include "platform/StateReset.h"
#include "platform/messagebox.h"
#include "platform/resources.h"
#include "platform/text.h"

namespace laymor {

namespace {

constexpr int kLengthHeading = 61231;
constexpr int kEfficiencyHeading = 61334;

// The controls the compact view hides.
constexpr int kFullViewOnly[] = {4516, 4599, 4600, 4601, 4602, 4603, 4517, 4518, 4519, 4598, 4569,
                                 4572, 4573, 4574, 4575, 4576, 4595, 4605, 4607, 4604, 4606, 4570};

std::string Text(int id, const char* fallback)
{
    const std::string s = platform::ResText(id);
    return s.empty() ? fallback : s;
}

std::string Number(double v)
{
    char text[64];
    std::snprintf(text, sizeof text, "%g", v);
    return text;
}

}  // namespace

// ---------------------------------------------------------------- Vorel

namespace {
struct TypedLimits {
    std::string time, efficiency;
};
TypedLimits& VorelTyped()
{
    static TypedLimits typed;
    return typed;
}
VELMORA_STATE_STRUCT(Tools, VorelTyped);
}  // namespace

void RunVorelPasses()
{
    const TypedLimits typed = VorelTyped();
    VorelTyped() = {};
    VorelDialogOk(typed.time.c_str(), typed.efficiency.c_str());
}

bool CVorelDlg::OnInitDialog()
{
    std::string time, efficiency;
    VorelDialogTexts(&time, &efficiency);
    SetDlgItemText(IdcVorelTime, time);
    SetDlgItemText(IdcVorelEfficiency, efficiency);
    return true;
}

void CVorelDlg::OnOK()
{
    const std::string time = GetDlgItemText(IdcVorelTime);
    const std::string efficiency = GetDlgItemText(IdcVorelEfficiency);
    double t = 0, e = 0;
    if (!ReadDialogReal(time.c_str(), &t) || !ReadDialogReal(efficiency.c_str(), &e))
        return;  // an empty field keeps the dialog open
    // The dialog closes before the passes run: the board shows them.
    VorelTyped() = {time, efficiency};
    EndDialog(platform::IDOK);
}

void CVorelDlg::OnCancel()
{
    VorelDialogCancel();
    EndDialog(platform::IDCANCEL);
}

// ---------------------------------------------------------------- squeeze

cSqueezeDlg::cSqueezeDlg(platform::Window* owner, std::string markerPath)
    : platform::Dialog(TemplateId, owner), m_markerPath(std::move(markerPath))
{
    m_p.m_ConvertorCodeCount = kMaxConvertorCodes;
}

bool cSqueezeDlg::OnInitDialog()
{
    platform::Dialog::OnInitDialog();
    if (Marker().NestingBusyState != 0) {
        EndDialog(0);
        return true;
    }
    m_p = SqueezeParameters{};
    m_p.m_CompactView = true;
    m_p.m_ConvertorCodeCount = 4;
    OnRestore();
    if (LoadSqueezeSettings(&m_p)) {
        ShowFields();
        FillCodeList();
    }
    EngineNesting().StopRequested = 0;
    CheckDlgButton(IdcSqueezeStrict, m_p.m_Strict ? platform::BST_CHECKED : platform::BST_UNCHECKED);
    FormatUnitLabel(this, 4516, 1);
    m_layoutSaved = false;
    ApplyLayout();
    if (m_confirmItself)
        OnOK();
    return true;
}

void cSqueezeDlg::OnRestore()
{
    const int count = m_p.m_ConvertorCodeCount;
    const bool view = m_p.m_CompactView;
    m_p = SqueezeParameters{};
    m_p.m_ConvertorCodeCount = count;
    m_p.m_CompactView = view;
    EngineNesting().StopRequested = 0;
    CheckDlgButton(IdcSqueezeStrict, platform::BST_UNCHECKED);
    if (platform::Window* list = GetDlgItem(IdcSqueezeCodes))
        list->ResetContent();
    ShowFields();
}

void cSqueezeDlg::ShowFields()
{
    SetDlgItemText(IdcSqueezeLoops, std::to_string(m_p.m_Loops));
    SetDlgItemText(IdcSqueezeMaxOverlap, Number(m_p.m_MaxOverlapTol));
    SetDlgItemText(IdcSqueezeMinDist, Number(m_p.m_MinDistTol));
    SetDlgItemText(IdcSqueezeNoProgress, std::to_string(m_p.m_NoProgressLoopsLimit));
    SetDlgItemText(IdcSqueezeTimeLimit, std::to_string(m_p.m_TimeLimit));
    // The step size is kept in cm and shown in the working unit its label names.
    SetDlgItemText(IdcSqueezeGap, Number(m_p.m_Gap / GetLinearUnitFactor()));
    CheckDlgButton(IdcSqueezeLog, m_p.m_Log ? platform::BST_CHECKED : platform::BST_UNCHECKED);
    CheckDlgButton(IdcSqueezeStrict, m_p.m_Strict ? platform::BST_CHECKED : platform::BST_UNCHECKED);
    CheckDlgButton(IdcSqueezeMinkLog, m_p.m_MinkLog ? platform::BST_CHECKED : platform::BST_UNCHECKED);
}

void cSqueezeDlg::FillCodeList()
{
    platform::Window* list = GetDlgItem(IdcSqueezeCodes);
    if (list == nullptr)
        return;
    list->ResetContent();
    for (int i = 0; i < m_p.m_ConvertorCodeCount && i < kMaxConvertorCodes; ++i)
        if (const int code = m_p.m_ConvertorCodes[i]; code != 0) {
            const int at = list->AddString(ConvertorCodeCaption(code));
            list->SetItemData(at, code);
        }
}

void cSqueezeDlg::ReadCodeList()
{
    platform::Window* list = GetDlgItem(IdcSqueezeCodes);
    const int listed = list != nullptr ? list->GetCount() : 0;
    for (int i = 0; i < m_p.m_ConvertorCodeCount && i < kMaxConvertorCodes; ++i)
        m_p.m_ConvertorCodes[i] = i < listed ? static_cast<int>(list->GetItemData(i)) : 0;
}

void cSqueezeDlg::TakeFields()
{
    // Each field keeps to its range; what cannot be read keeps the value shown before.
    const auto whole = [this](int id, int high, int* field) {
        int ok = 0;
        const int v = ReadIntField(*this, id, &ok, false);
        if (ok)
            *field = std::clamp(v, 0, high);
    };
    const auto real = [this](int id, float* field) {
        double v = 0;
        if (ReadRealField(*this, id, &v))
            *field = static_cast<float>(std::clamp(v, 0.0, 1000.0));
    };
    whole(IdcSqueezeLoops, 1000, &m_p.m_Loops);
    real(IdcSqueezeMaxOverlap, &m_p.m_MaxOverlapTol);
    real(IdcSqueezeMinDist, &m_p.m_MinDistTol);
    whole(IdcSqueezeNoProgress, 1000, &m_p.m_NoProgressLoopsLimit);
    whole(IdcSqueezeTimeLimit, 30000, &m_p.m_TimeLimit);
    // The step size typed in the working unit, taken in cm; left as shown, it keeps its
    // value (no rounding of the shown figure creeps into it).
    double gap = 0;
    if (platform::Trim(GetDlgItemText(IdcSqueezeGap)) != Number(m_p.m_Gap / GetLinearUnitFactor()) &&
        ReadRealField(*this, IdcSqueezeGap, &gap))
        m_p.m_Gap = static_cast<float>(std::clamp(gap * GetLinearUnitFactor(), 0.0, 1000.0));
    m_p.m_Log = IsDlgButtonChecked(IdcSqueezeLog) == platform::BST_CHECKED;
    m_p.m_MinkLog = IsDlgButtonChecked(IdcSqueezeMinkLog) == platform::BST_CHECKED;
    m_p.m_Strict = IsDlgButtonChecked(IdcSqueezeStrict) == platform::BST_CHECKED;
}

void cSqueezeDlg::ApplyLayout()
{
    platform::Window* ok = GetDlgItem(platform::IDOK);
    platform::Window* cancel = GetDlgItem(platform::IDCANCEL);
    platform::Window* label = GetDlgItem(IdcSqueezeTimeLabel);
    for (int id : kFullViewOnly)
        if (platform::Window* w = GetDlgItem(id))
            w->ShowWindow(m_p.m_CompactView ? platform::SW_HIDE : platform::SW_SHOW);
    if (ok == nullptr || cancel == nullptr || label == nullptr)
        return;
    if (m_p.m_CompactView) {
        if (!m_layoutSaved) {
            m_fullDialog = GetWindowRect();
            m_fullOk = ok->GetWindowRect();
            m_fullCancel = cancel->GetWindowRect();
            m_layoutSaved = true;
        }
        const int h = m_fullOk.Height();
        const int top = label->GetWindowRect().bottom + h;
        ok->MoveWindow({m_fullOk.left, top, m_fullOk.right, top + h});
        cancel->MoveWindow({m_fullCancel.left, top, m_fullCancel.right, top + h});
        const platform::Rect d = m_fullDialog;
        MoveWindow({d.left, d.top, d.right, d.top + top + 2 * h});
    } else if (m_layoutSaved) {
        ok->MoveWindow(m_fullOk);
        cancel->MoveWindow(m_fullCancel);
        MoveWindow(m_fullDialog);
    }
}

bool cSqueezeDlg::OnCommand(int id, int code)
{
    if (id >= IdcSqueezeFirstCode && id < IdcSqueezeFirstCode + 5) {
        platform::Window* list = GetDlgItem(IdcSqueezeCodes);
        const int codeValue = id - IdcSqueezeFirstCode + 1;
        if (list != nullptr && list->GetCount() < m_p.m_ConvertorCodeCount) {
            const int at = list->AddString(ConvertorCodeCaption(codeValue));
            list->SetItemData(at, codeValue);
        }
        return true;
    }
    if (id == IdcSqueezeRestore) {
        OnRestore();
        return true;
    }
    return platform::Dialog::OnCommand(id, code);
}

void cSqueezeDlg::OnMouse(const platform::MouseEvent& e)
{
    if (e.kind == platform::MouseEvent::LDblClk) {
        m_p.m_CompactView = !m_p.m_CompactView;
        ApplyLayout();
        return;
    }
    platform::Dialog::OnMouse(e);
}

void cSqueezeDlg::OnOK()
{
    TakeFields();
    ReadCodeList();
    m_ok = true;
    EndDialog(platform::IDOK);
}

int cSqueezeDlg::RunAfterOk()
{
    if (m_ok)
        m_result = RunSqueeze(m_p, m_markerPath);
    m_ok = false;
    return m_result;
}

int RunSqueezeDialog(platform::Window* owner, const std::string& markerPath, bool confirmItself)
{
    const unsigned serial = NextUndoSerial();
    PushUndoSnapshot(1);
    EngineNesting().StopRequested = 0;
    cSqueezeDlg dialog(owner, markerPath);
    if (confirmItself)
        dialog.ConfirmItself();
    dialog.DoModal();
    // The squeeze runs once the dialog has gone: the board shows the pieces moving.
    const int result = dialog.RunAfterOk();
    // Cancelled, or a squeeze that moved no piece (it takes them back when the marker would
    // grow): no step that Undo would take to no effect.
    DropStepIfUnchanged(NextUndoSerial() != serial);
    return result;
}

// ---------------------------------------------------------------- stored results

DialogGridLook& GridLook()
{
    static DialogGridLook look;
    return look;
}
VELMORA_STATE_STRUCT(Tools, GridLook);

void CGetNestGrid::SetResults(const double* lengths, const double* efficiencies, int count)
{
    LockUpdate(true);
    SetUndoRecording(false);
    SetColCount(2);
    SetRowCount(count);
    const int width = Control() != nullptr ? Control()->GetClientRect().Width() : 300;
    SetColWidth(0, 0, 20);
    SetColWidth(1, 2, std::max((width - 25) / 2, 10));
    if (count > 0)
        SetRowHeight(1, count, 25);
    CellStyle standard(CellKind::Static, platform::RGB(192, 192, 192));
    standard.bold = !GridLook().withoutBold;
    if (count > 0)
        SetStyleRange(1, 1, count, 2, standard);
    SetValueRange(0, 1, Text(kLengthHeading, "Length"));
    SetValueRange(0, 2, Text(kEfficiencyHeading, "Efficiency"));
    for (int i = 0; i < count; ++i) {
        char text[64];
        std::snprintf(text, sizeof text, "%.2f", lengths[i] / GetLinearUnitFactor());
        SetValueRange(i + 1, 1, text);
        std::snprintf(text, sizeof text, "%.2f", efficiencies[i] * 100.0);
        SetValueRange(i + 1, 2, text);
        SetValueRange(i + 1, 0, std::to_string(i + 1));
    }
    SetUndoRecording(true);
    LockUpdate(false);
}

void CGetNestGrid::MovedTo(int row)
{
    if (row < 1 || row == m_applied)
        return;
    m_applied = row;
    ChooseNestResultRow(row);
}

bool CGetNestGrid::OnLeftCell(int, int, int newRow, int)
{
    MovedTo(newRow);
    return true;
}

bool CGetNestGrid::OnLButtonClickedRowCol(int row, int)
{
    MovedTo(row);
    return true;
}

CGetNestDialog::CGetNestDialog(platform::Window* parent)
    : platform::Dialog(TemplateId, parent), m_grid(std::make_unique<CGetNestGrid>())
{}

CGetNestDialog::~CGetNestDialog() = default;

bool CGetNestDialog::OnInitDialog()
{
    platform::Dialog::OnInitDialog();
    m_grid->Attach(GetDlgItem(IdcNestResultsGrid));
    std::vector<double> lengths, efficiencies;
    for (const NestResultRow& row : CollectNestResults(1.0)) {
        lengths.push_back(row.length);
        efficiencies.push_back(row.efficiency);
    }
    m_grid->SetResults(lengths.data(), efficiencies.data(), static_cast<int>(lengths.size()));
    return true;
}

bool CGetNestDialog::OnCommand(int id, int code)
{
    if (id == IdcNestResultsGrid) {
        m_grid->OnControlNotify(code);
        return true;
    }
    return platform::Dialog::OnCommand(id, code);
}

int RunNestResultsDialog(platform::Window* owner)
{
    (void)owner;  // the dialog has no parent window
    CGetNestDialog dialog(nullptr);
    return dialog.DoModal();
}

namespace {

enum : int {
    IdcPavroTime = 4596,
    IdcBoxQuick = 4700,
    IdcBoxBands = 4701,
    IdcBoxBuffer = 4702,
    IdcBoxBufferLabel = 4703,
    IdcBoxSeparate = 4704,
};

struct PavroDialogResult {
    int budget = 0;
};
PavroDialogResult& PavroResult()
{
    static PavroDialogResult r;
    return r;
}
VELMORA_STATE_STRUCT(Tools, PavroResult);

bool ReadReal(const std::string& text, double* value)
{
    char* end = nullptr;
    const double v = std::strtod(text.c_str(), &end);
    if (end == text.c_str() || !std::isfinite(v))
        return false;
    *value = v;
    return true;
}

}  // namespace

int PavroDialogBudget() { return PavroResult().budget; }

bool CPavroTimeDlg::OnInitDialog()
{
    PavroDialogState& s = PavroDialog();
    ++s.openings;
    PavroResult().budget = 0;
    const long minutes = std::max(1L, std::lround(s.minutes));
    SetDlgItemText(IdcPavroTime, std::to_string(minutes));
    return true;
}

void CPavroTimeDlg::OnOK()
{
    PavroResult().budget = PavroBudgetFromField(GetDlgItemText(IdcPavroTime).c_str());
    EndDialog(platform::IDOK);
}

void CPavroTimeDlg::OnCancel()
{
    PavroResult().budget = 0;
    Marker().NestingBusyState = 0;
    EndDialog(platform::IDCANCEL);
}

bool CNestIntoBoxesDlg::OnInitDialog()
{
    const BoxNestingSettings& s = BoxNesting();
    CheckDlgButton(IdcBoxQuick, s.quick ? platform::BST_CHECKED : platform::BST_UNCHECKED);
    CheckDlgButton(IdcBoxSeparate, s.separateBundles ? platform::BST_CHECKED : platform::BST_UNCHECKED);
    SetDlgItemText(IdcBoxBands, s.bands > 0 ? std::to_string(s.bands) : std::string());
    char text[64];
    const double factor = GetLinearUnitFactor();
    std::snprintf(text, sizeof text, "%g", factor > 0 ? s.buffer / factor : s.buffer);
    SetDlgItemText(IdcBoxBuffer, text);
    FormatUnitLabel(this, IdcBoxBufferLabel, 1);
    return true;
}

void CNestIntoBoxesDlg::OnOK()
{
    BoxNestingSettings& s = BoxNesting();
    s.quick = IsDlgButtonChecked(IdcBoxQuick) == platform::BST_CHECKED;
    s.separateBundles = IsDlgButtonChecked(IdcBoxSeparate) == platform::BST_CHECKED;
    double bands = 0.0;
    s.bands = ReadReal(GetDlgItemText(IdcBoxBands), &bands) && bands >= 1.0 && bands < 1e6
                  ? static_cast<int>(bands)
                  : 0;
    double buffer = 0.0;
    s.buffer = ReadReal(GetDlgItemText(IdcBoxBuffer), &buffer) && buffer > 0.0
                   ? std::min(buffer * GetLinearUnitFactor(), kMaxMarkerExtent)
                   : 0.0;
    EndDialog(platform::IDOK);
}

}  // namespace laymor
