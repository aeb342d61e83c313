// The sizes property sheet: its two pages, the sizes grid and the size colour palette.

#include "patrona/dialogs/SizesSheet.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "patrona/canvas/Board.h"
#include "patrona/designfile/DesignState.h"
#include "patrona/designfile/UndoManager.h"
#include "patrona/dialogs/GradeDialog.h"
#include "patrona/dialogs/PromptDlg.h"
#include "patrona/grading/CombineSizeSets.h"
#include "patrona/grading/GradeBetween.h"
#include "patrona/grading/RuleSizeTable.h"
#include "patrona/grading/SizeMatching.h"
#include "patrona/grading/SizeTableOps.h"
#include "patrona/piece/DesignChanges.h"
#include "patrona/piece/DesignContext.h"
#include "patrona/piece/Element.h"
#include "patrona/piece/EqualSegments.h"
#include "patrona/piece/ModelHooks.h"
#include "platform/focus.h"
#include "platform/keys.h"
#include "platform/profile.h"
#include "platform/resources.h"
#include "platform/text.h"

using platform::ControlKind;

namespace {
constexpr int MessageBoxExclamation = 8240;
constexpr int AppTitleStringId = 28719;
constexpr int LineStyleStringIds[5] = {60435, 60436, 60437, 60438, 60439};
constexpr const char* LineStyleFallbacks[5] = {"Solid", "Dashed", "Dotted", "Dash dot", "Dash dot dot"};
constexpr const char* TemplatesModule = "patrona_sizes_res";
constexpr const char* PageSizeSection = "SizesDlgSize";
// Characters of a name that a size record keeps.
constexpr size_t KeptNameLength = sizeof(CSizeRecord::name) - 1;

void Warn(int id, const char* fallback)
{
    CallHook(ModelHooks().AppMessageBox, 0, LoadResText(id, fallback), MessageBoxExclamation);
}

// Each size set keeps its own rule library: the rule window hears of every exchange of
// the sets, the sheet's and its undoing and redoing alike.
void TellSizeSetsExchanged() { CallHook(BoardHooks().SizeSetsSwapped, 1); }

// Recorded at both ends of the exchange's step, so that whichever way the step runs one of
// the two comes after the layout is back: the one that finds the sets in the order it
// waits for (the order before the step, for undo) tells the rule window, the other passes.
class CUndoLibraryExchange final : public CUndoOp {
public:
    CUndoLibraryExchange(int before, int after) : before(before), after(after) {}
    void Undo() override
    {
        GetUndoManager()->AddOp(std::make_unique<CUndoLibraryExchange>(after, before));
        if (Design().CurrentSizeSet == before)
            TellSizeSetsExchanged();
    }

private:
    int before, after;
};

// The page templates live in a module of their own on the resource chain.
void EnsurePageTemplates()
{
    if (platform::GetModuleHandle(TemplatesModule))
        return;
    auto module = std::make_unique<platform::ResourceModule>(TemplatesModule);
    platform::DialogTemplate sizes{"Sizes", {0, 0, 420, 320}, {}, true};
    sizes.controls = {
        {CSizesPage::GridId, ControlKind::Grid, SizesGridCtrl::ClassName, {10, 10, 300, 310}},
        {CSizesPage::InsertBefore, ControlKind::Button, "Insert before", {310, 10, 410, 35}},
        {CSizesPage::InsertAfter, ControlKind::Button, "Insert after", {310, 40, 410, 65}},
        {CSizesPage::DeleteSize, ControlKind::Button, "Delete", {310, 70, 410, 95}},
        {CSizesPage::MoveUp, ControlKind::Button, "Up", {310, 105, 350, 130}},
        {CSizesPage::MoveDown, ControlKind::Button, "Down", {370, 105, 410, 130}},
        {CSizesPage::MoveControl, ControlKind::Static, "Move", {310, 135, 410, 150}},
    };
    platform::DialogTemplate sets{"Size sets", {0, 0, 420, 200}, {}, true};
    sets.controls = {
        {CSizesGroupNamesDlg::SecondSetCheck, ControlKind::CheckBox, "Second size set", {10, 10, 300, 30}},
        {CSizesGroupNamesDlg::SetOneFirstRadio,
         ControlKind::RadioButton,
         "Set one first",
         {10, 40, 200, 60},
         platform::kStyleGroup},
        {CSizesGroupNamesDlg::SetTwoFirstRadio, ControlKind::RadioButton, "Set two first", {10, 65, 200, 85}},
        {-1, ControlKind::Static, "Name of set one", {10, 100, 150, 120}},
        {CSizesGroupNamesDlg::SetOneName, ControlKind::Edit, "", {160, 100, 400, 122}},
        {-1, ControlKind::Static, "Name of set two", {10, 130, 150, 150}},
        {CSizesGroupNamesDlg::SetTwoName, ControlKind::Edit, "", {160, 130, 400, 152}},
    };
    module->AddDialog(CSizesPage::TemplateId, std::move(sizes));
    module->AddDialog(CSizesGroupNamesDlg::TemplateId, std::move(sets));
    platform::AddToResourceChain(platform::RegisterResourceModule(std::move(module)));
}

int Level(int n) { return std::min(64 * n, 255); }
}  // namespace

uint32_t SizePaletteColour(int index)
{
    if (index < 0 || index >= SizePaletteCount)
        return 0;
    if (index == SizePaletteCount - 1)
        return platform::GetSysColor(platform::COLOR_WINDOW);
    return platform::RGB(Level((index / 5) % 5), Level(index / 25), Level(index % 5));
}

int FindNearestPaletteColor(uint32_t colour)
{
    int best = 0;
    int bestSum = 765;
    for (int i = 0; i < SizePaletteCount; ++i) {
        const uint32_t p = SizePaletteColour(i);
        const int sum = std::abs(platform::GetRValue(p) - platform::GetRValue(colour)) +
                        std::abs(platform::GetGValue(p) - platform::GetGValue(colour)) +
                        std::abs(platform::GetBValue(p) - platform::GetBValue(colour));
        if (sum < bestSum) {
            bestSum = sum;
            best = i;
        }
    }
    return best;
}

// ---- the grid ----

SizesGridCtrl::SizesGridCtrl()
    : m_colourStyle(CellKind::ColourList), m_styleStyle(CellKind::DropList),
      m_baseStyle(CellKind::Radio, platform::RGB(255, 255, 255), true)
{
    auto styles = std::make_shared<Choices>();
    for (int i = 0; i < 5; ++i) {
        m_styleNames[i] = LoadResText(LineStyleStringIds[i], LineStyleFallbacks[i]);
        styles->items.push_back(m_styleNames[i]);
    }
    m_styleStyle.choices = std::move(styles);
    auto palette = std::make_shared<Choices>();
    for (int i = 0; i < SizePaletteCount; ++i) {
        palette->items.push_back(std::to_string(i));
        palette->swatches.push_back(SizePaletteColour(i));
    }
    m_colourStyle.choices = std::move(palette);
}

const std::string& SizesGridCtrl::StyleName(int style) const
{
    return m_styleNames[style >= 0 && style < 5 ? style : 0];
}

void SizesGridCtrl::Fill()
{
    m_filled = false;
    LockUpdate(true);
    SetColCount(4);
    SetRowCount(m_sizes.GetCount());
    SetStyleRange(1, ColourCol, GetRowCount(), ColourCol, m_colourStyle);
    SetStyleRange(1, NameCol, GetRowCount(), NameCol, CellStyle(CellKind::Edit));
    SetStyleRange(1, StyleCol, GetRowCount(), StyleCol, m_styleStyle);
    SetStyleRange(1, BaseCol, GetRowCount(), BaseCol, m_baseStyle);
    for (int i = 0; i < m_sizes.GetCount(); ++i) {
        const CSizeRecord* record = m_sizes.GetAt(i);
        SetValueRange(i + 1, BaseCol, i == m_sizes.baseIndex ? "0" : "-1");
        SetValueRange(i + 1, NameCol, record->GetName());
        SetValueRange(i + 1, ColourCol, std::to_string(FindNearestPaletteColor(record->colour)));
        SetValueRange(i + 1, StyleCol, StyleName(record->lineStyle));
    }
    LockUpdate(false);
    m_filled = true;
}

void SizesGridCtrl::ReadBack()
{
    for (int i = 0; i < m_sizes.GetCount() && i < GetRowCount(); ++i) {
        CSizeRecord* record = m_sizes.GetAt(i);
        if (GetValueRowCol(i + 1, BaseCol) == "0")
            m_sizes.baseIndex = i;
        record->colour = SizePaletteColour(std::atoi(GetValueRowCol(i + 1, ColourCol).c_str()));
        record->SetName(GetValueRowCol(i + 1, NameCol).c_str());
        const std::string style = GetValueRowCol(i + 1, StyleCol);
        record->lineStyle = 0;
        for (int s = 0; s < 5; ++s)
            if (style == m_styleNames[s])
                record->lineStyle = s;
    }
}

void SizesGridCtrl::OnModifyCell(int row, int col)
{
    CLumGXGridWnd::OnModifyCell(row, col);
    if (!m_filled || !m_page)
        return;
    if (col == BaseCol && GetValueRowCol(row, col) == "0")
        m_page->OnBaseRadio(row);
    else if (col == NameCol)
        m_page->OnNameEdited(row);
    m_page->ApplySizesPage();
}

bool SizesGridCtrl::OnLButtonClickedRowCol(int row, int col)
{
    const bool handled = CLumGXGridWnd::OnLButtonClickedRowCol(row, col);
    if (m_page)
        m_page->UpdateButtons();
    return handled;
}

bool SizesGridCtrl::OnMoveRows(int first, int last, int to)
{
    if (m_page)
        m_page->MoveRows(first, last, to);
    return true;
}

// ---- the sizes page ----

CSizesPage::CSizesPage() : platform::PropertyPage(TemplateId, "Sizes") {}
CSizesPage::~CSizesPage() = default;

bool CSizesPage::OnInitDialog()
{
    platform::PropertyPage::OnInitDialog();
    m_stepName = LoadResText(SizesUndoStringId, "Sizes");
    GetUndoManager()->BeginStep(m_stepName, 1);
    m_stepOpen = true;
    if (!IsGridWindowClassRegistered(SizesGridCtrl::ClassName))
        RegisterGridWindowClass(SizesGridCtrl::ClassName, [] { return std::make_unique<SizesGridCtrl>(); });
    std::unique_ptr<CLumGXGridWnd> made = CreateRegisteredGrid(SizesGridCtrl::ClassName, GetDlgItem(GridId));
    if (auto* grid = dynamic_cast<SizesGridCtrl*>(made.get())) {
        made.release();
        m_grid.reset(grid);
    } else {
        m_grid = std::make_unique<SizesGridCtrl>();
        m_grid->Attach(GetDlgItem(GridId));
    }
    m_grid->SetUndoRecording(false);
    m_grid->SetPage(this);
    const CDesignContext& d = Design();
    m_grid->Sizes().SetFrom(d.SizeTable, d.SizeCount, d.BaseSizeIndex);
    m_grid->SetDefaultRowHeight(20);
    m_grid->SetRowsMovable(true);
    m_grid->SetColCount(4);
    m_grid->SetColWidth(0, 0, 20);
    m_grid->SetColWidth(SizesGridCtrl::ColourCol, SizesGridCtrl::ColourCol, 40);
    m_grid->SetColWidth(SizesGridCtrl::NameCol, SizesGridCtrl::NameCol, 60);
    m_grid->SetColWidth(SizesGridCtrl::StyleCol, SizesGridCtrl::StyleCol, 80);
    m_grid->SetColWidth(SizesGridCtrl::BaseCol, SizesGridCtrl::BaseCol, 35);
    m_grid->SetValueRange(0, SizesGridCtrl::ColourCol, LoadResText(118, "Colour"));
    m_grid->SetValueRange(0, SizesGridCtrl::NameCol, LoadResText(117, "Size"));
    m_grid->SetValueRange(0, SizesGridCtrl::StyleCol, LoadResText(60440, "Line"));
    m_grid->SetValueRange(0, SizesGridCtrl::BaseCol, LoadResText(119, "Base"));
    m_grid->SetStyleRange(0, 0, 0, SizesGridCtrl::BaseCol,
                          platform::CellGrid::CellStyle(platform::CellGrid::CellKind::Header));
    m_grid->Fill();
    UpdateButtons();
    if (platform::Window* column = GetDlgItem(InsertBefore))
        m_buttonColumn = column->GetWindowRect().Width();
    const int width = platform::GetProfileInt(PatronaProfileFile, PageSizeSection, "Width", -1);
    const int height = platform::GetProfileInt(PatronaProfileFile, PageSizeSection, "Hight", -1);
    if (width > 0 && height > 0) {
        const platform::Rect rect = GetWindowRect();
        MoveWindow(rect.left, rect.top, width, height);
    }
    return true;
}

void CSizesPage::OnSize(int cx, int cy)
{
    platform::PropertyPage::OnSize(cx, cy);
    if (m_buttonColumn <= 0)
        return;
    constexpr int margin = 10;
    const int b = m_buttonColumn;
    const int left = cx - margin - b;
    auto place = [this](int id, int x, int width) {
        if (platform::Window* w = GetDlgItem(id)) {
            const platform::Rect r = w->GetWindowRect();
            w->MoveWindow(x, r.top, width, r.Height());
        }
    };
    if (platform::Window* grid = GetDlgItem(GridId)) {
        const platform::Rect r = grid->GetWindowRect();
        grid->MoveWindow(r.left, r.top, std::max(left - margin - r.left, 0),
                         std::max(cy - margin - r.top, 0));
    }
    for (int id : {InsertBefore, DeleteSize, InsertAfter, MoveControl})
        place(id, left, b);
    const int half = static_cast<int>(b / 2.5);
    place(MoveUp, left, half);
    place(MoveDown, left + b - half, half);
}

void CSizesPage::UpdateButtons()
{
    int r = 0, c = 0;
    if (!m_grid->GetCurrentCell(r, c))
        r = 0;
    const int n = m_grid->GetRowCount();
    auto enable = [this](int id, bool on) {
        if (platform::Window* w = GetDlgItem(id))
            w->EnableWindow(on);
    };
    enable(MoveUp, r > 1);
    enable(MoveDown, r > 0 && r < n);
    enable(MoveControl, r > 0 && (r > 1 || r < n));
    enable(DeleteSize, r > 0 && r - 1 != m_grid->Sizes().baseIndex);
    enable(InsertBefore, n < MaxSizeCount);
    enable(InsertAfter, n < MaxSizeCount);
}

bool CSizesPage::OnCommand(int id, int code)
{
    switch (id) {
    case InsertBefore: Insert(false); return true;
    case InsertAfter: Insert(true); return true;
    case DeleteSize: Delete(); return true;
    case MoveUp: {
        int r = 0, c = 0;
        if (m_grid->GetCurrentCell(r, c) && r >= 2)
            Move(r - 1, r - 2);
        return true;
    }
    case MoveDown: {
        int r = 0, c = 0;
        if (m_grid->GetCurrentCell(r, c) && r >= 1 && r < m_grid->GetRowCount())
            Move(r - 1, r);
        return true;
    }
    case GridId:
        // Every notification: a row chosen on the control is the row the buttons work on.
        m_grid->OnControlNotify(code);
        return true;
    default: break;
    }
    return platform::PropertyPage::OnCommand(id, code);
}

void CSizesPage::Insert(bool after)
{
    int r = 0, c = 0;
    const bool current = m_grid->GetCurrentCell(r, c) && r >= 1;
    const int rows = m_grid->GetRowCount();
    const int index = after ? (current ? r : rows) : (current ? r - 1 : 0);
    int count = 1;
    if ((platform::HeldKeyModifiers() & platform::MK_CONTROL) != 0 &&
        !PromptString(MultiInsertPromptStringId).empty()) {
        if (!CPromptDlg(this).AskInt(MultiInsertPromptStringId, &count) || count <= 0)
            return;  // cancelled
    }
    const int before = Design().SizeCount;
    InsertSizesCommand(index, count);
    const int added = Design().SizeCount - before;
    if (added <= 0)
        return;  // refused: the grid keeps its rows
    CSizeArray& sizes = m_grid->Sizes();
    m_grid->ReadBack();
    for (int k = 0; k < added; ++k) {
        auto* record = new CSizeRecord();
        const CSizeRecord& like = Design().SizeTable[index];
        record->colour = like.colour;
        record->lineStyle = like.lineStyle;
        sizes.InsertAt(index, record);
    }
    if (sizes.baseIndex >= index)
        sizes.baseIndex += added;
    m_grid->Fill();
    m_grid->SetCurrentCell(after ? (current ? r : rows) : index + added + 1, SizesGridCtrl::NameCol);
    UpdateButtons();
    ApplySizesPage();
}

void CSizesPage::Delete()
{
    int r = 0, c = 0;
    if (!m_grid->GetCurrentCell(r, c) || r < 1)
        return;
    r = std::min(r, m_grid->GetRowCount());
    CSizeArray& sizes = m_grid->Sizes();
    if (r - 1 == sizes.baseIndex || m_grid->GetRowCount() <= 1)
        return;
    const int before = Design().SizeCount;
    DeleteSizeCommand(r - 1);
    if (Design().SizeCount >= before)
        return;  // declined
    m_grid->ReadBack();
    CSizeArray kept;
    kept.baseIndex = sizes.baseIndex > r - 1 ? sizes.baseIndex - 1 : sizes.baseIndex;
    for (int i = 0; i < sizes.GetCount(); ++i)
        if (i != r - 1) {
            auto* copy = new CSizeRecord();
            copy->CopyFrom(*sizes.GetAt(i));
            kept.Add(copy);
        }
    sizes = kept;
    m_grid->Fill();
    m_grid->SetCurrentCell(std::min(r, m_grid->GetRowCount()), SizesGridCtrl::NameCol);
    UpdateButtons();
    ApplySizesPage();
}

void CSizesPage::Move(int from, int to)
{
    MoveSizeInTable(from, to);
    const CDesignContext& d = Design();
    m_grid->Sizes().SetFrom(d.SizeTable, d.SizeCount, d.BaseSizeIndex);
    m_grid->Fill();
    m_grid->SetCurrentCell(to + 1, SizesGridCtrl::NameCol);
    UpdateButtons();
}

void CSizesPage::MoveRows(int first, int last, int to)
{
    const int count = last - first + 1;
    if (count < 1 || to == first)
        return;
    // Each size goes straight to its place; the order keeps the others' indices valid.
    for (int k = 0; k < count; ++k) {
        const int i = to < first ? k : count - 1 - k;
        Move(first - 1 + i, to - 1 + i);
    }
    m_grid->SetCurrentCell(to, SizesGridCtrl::NameCol);
    UpdateButtons();
}

void CSizesPage::OnBaseRadio(int row)
{
    for (int r = 1; r <= m_grid->GetRowCount(); ++r)
        if (r != row)
            m_grid->SetValueRange(r, SizesGridCtrl::BaseCol, "-1");
    SetBaseSizeCommand(row - 1, 1);
    m_grid->Sizes().baseIndex = row - 1;
    if (platform::Window* w = GetDlgItem(DeleteSize))
        w->EnableWindow(false);
}

void CSizesPage::OnNameEdited(int row)
{
    const std::string name = m_grid->GetValueRowCol(row, SizesGridCtrl::NameCol);
    const std::string value = platform::GetProfileString(platform::kVelmoraIni, "ColorsSizes", name);
    unsigned red = 0, green = 0, blue = 0;
    int style = 0;
    const int numbers = std::sscanf(value.c_str(), "%u %u %u %d", &red, &green, &blue, &style);
    CSizeRecord* record = m_grid->Sizes().GetAt(row - 1);
    if (numbers < 3 || !record)
        return;
    m_grid->ReadBack();
    record->colour = SizePaletteColour(FindNearestPaletteColor(platform::RGB(red, green, blue)));
    record->lineStyle = numbers >= 4 ? style : 0;
    record->SetName(name.c_str());
    m_grid->Fill();
}

void CSizesPage::ApplySizesPage()
{
    m_grid->ReadBack();
    CDesignContext& d = Design();
    const CSizeArray& sizes = m_grid->Sizes();
    bool changed = false;
    for (int i = 0; i < sizes.GetCount() && i < d.SizeCount; ++i) {
        const CSizeRecord& now = *sizes.GetAt(i);
        CSizeRecord& old = d.SizeTable[i];
        if (now.colour == old.colour && now.lineStyle == old.lineStyle && std::string(now.name) == old.name)
            continue;
        GetUndoManager()->AddOp(std::make_unique<CUndoSizeChOp>(i, old));
        const int enabled = old.enabled;
        old.CopyFrom(now);
        old.enabled = enabled;
        changed = true;
    }
    // Every size's settings are kept; a value already there is not written again.
    for (int i = 0; i < sizes.GetCount(); ++i) {
        const CSizeRecord& r = *sizes.GetAt(i);
        char value[64];
        std::snprintf(value, sizeof value, "%u %u %u %d",
                      static_cast<unsigned>(platform::GetRValue(r.colour)),
                      static_cast<unsigned>(platform::GetGValue(r.colour)),
                      static_cast<unsigned>(platform::GetBValue(r.colour)), r.lineStyle);
        if (platform::GetProfileString(platform::kVelmoraIni, "ColorsSizes", r.GetName()) != value)
            WriteSizeColor(r.colour, r.lineStyle, r.GetName());
    }
    // Pieces read their colour from the settings by name: only now do the settings hold
    // the new size colours.
    if (changed)
        for (Celement* piece : ArrayPieces())
            piece->SetName(std::string(piece->GetName()));
    const int base = sizes.baseIndex;
    if (base >= 0 && base < d.SizeCount && (base != d.BaseSizeIndex || !d.SizeTable[base].IsEnabled())) {
        d.SizeTable[base].enabled = 1;
        for (int r = 1; r <= m_grid->GetRowCount(); ++r)
            m_grid->SetValueRange(r, SizesGridCtrl::BaseCol, r - 1 == base ? "0" : "-1");
        if (base != d.BaseSizeIndex)
            SetBaseSize(base, 0, 1);
        NoteDesignChanged(kDesignBoardChanged);
        for (Celement* piece : ArrayPieces())
            piece->Recalc(-1, 1, 0);
        changed = true;
    }
    if (changed) {
        NoteDesignChanged(kDesignGradingChanged);
        NoteDesignChanged(kDesignCurvesChanged);
        NoteDesignChanged(kDesignBoardChanged);
    }
}

int CSizesPage::ValidateSizesPage()
{
    const int rows = m_grid->GetRowCount();
    for (int r = 1; r <= rows; ++r) {
        const std::string name = m_grid->GetValueRowCol(r, SizesGridCtrl::NameCol);
        int bad = 0;
        if (name.empty())
            bad = SizeNameEmptyStringId;
        // A size keeps only the first characters of its name: two names alike in those
        // would leave two sizes that nothing (grade tables, files) can tell apart.
        const std::string kept = name.substr(0, KeptNameLength);
        for (int k = 1; k < r && !bad; ++k) {
            const std::string other = m_grid->GetValueRowCol(k, SizesGridCtrl::NameCol);
            if (!platform::EqualNoCase(other.substr(0, KeptNameLength), kept))
                continue;
            bad = SizeNameDuplicateStringId;
            if (!platform::EqualNoCase(other, name)) {
                CallHook(ModelHooks().AppMessageBox, 0,
                         "The size names \"" + other + "\" and \"" + name +
                             "\" are the same in their first " + std::to_string(KeptNameLength) +
                             " characters, all of a name that a size keeps.",
                         MessageBoxExclamation);
                m_grid->SetCurrentCell(r, SizesGridCtrl::NameCol);
                return 0;
            }
        }
        if (bad) {
            Warn(bad,
                 bad == SizeNameEmptyStringId ? "Every size needs a name." : "Two sizes have the same name.");
            m_grid->SetCurrentCell(r, SizesGridCtrl::NameCol);
            return 0;
        }
    }
    const platform::Rect rect = GetWindowRect();
    platform::WriteProfileInt(PatronaProfileFile, PageSizeSection, "Width", rect.Width());
    platform::WriteProfileInt(PatronaProfileFile, PageSizeSection, "Hight", rect.Height());
    return 1;
}

void CSizesPage::ReloadSizesPage()
{
    const CDesignContext& d = Design();
    m_grid->Sizes().SetFrom(d.SizeTable, d.SizeCount, d.BaseSizeIndex);
    m_grid->Fill();
    UpdateButtons();
}

void CSizesPage::OnOK()
{
    if (!IsWindow())
        return;
    ApplySizesPage();
    CloseUndoStep();
}

void CSizesPage::CloseUndoStep()
{
    // The sheet closed without a change (cancelled, or OK with nothing edited) leaves no step.
    CUndoManager* manager = GetUndoManager();
    if (m_stepOpen && manager->IsStepOpen()) {
        if (manager->IsOpenStepEmpty())
            manager->EndStepOrNone();
        else
            manager->EndStep(&m_stepName);
    }
    m_stepOpen = false;
}

bool CSizesPage::BeginSetAction(const std::string& name)
{
    CUndoManager* manager = GetUndoManager();
    if (m_stepOpen && manager->IsStepOpen()) {
        m_stepName = manager->IsOpenStepEmpty() ? name : LoadResText(SizesUndoStringId, "Sizes");
        return false;
    }
    manager->BeginStep(name, 1);
    return true;
}

bool CSizesPage::DestroyWindow()
{
    CloseUndoStep();
    return platform::PropertyPage::DestroyWindow();
}

// ---- the size-set page ----

CSizesGroupNamesDlg::CSizesGroupNamesDlg(CSizesPage& sizes, platform::PropertySheet& sheet)
    : platform::PropertyPage(TemplateId, "Size sets"), m_sizes(sizes), m_sheet(sheet)
{}

bool CSizesGroupNamesDlg::OnInitDialog()
{
    platform::PropertyPage::OnInitDialog();
    const CDesignContext& d = Design();
    m_names[0] = d.SizeSetNames[0];
    m_names[1] = d.SizeSetNames[1];
    CheckDlgButton(SecondSetCheck, d.SecondSizeSetEnabled ? platform::BST_CHECKED : platform::BST_UNCHECKED);
    if (d.SecondSizeSetEnabled) {
        SetDlgItemText(SetOneName, m_names[0]);
        SetDlgItemText(SetTwoName, m_names[1]);
    }
    UpdateStates();
    return true;
}

void CSizesGroupNamesDlg::UpdateStates()
{
    const CDesignContext& d = Design();
    const bool on = d.SecondSizeSetEnabled != 0;
    for (int id : {SetOneFirstRadio, SetTwoFirstRadio, SetOneName, SetTwoName})
        if (platform::Window* w = GetDlgItem(id))
            w->EnableWindow(on);
    CheckDlgButton(SetOneFirstRadio,
                   on && d.CurrentSizeSet == 0 ? platform::BST_CHECKED : platform::BST_UNCHECKED);
    CheckDlgButton(SetTwoFirstRadio,
                   on && d.CurrentSizeSet == 1 ? platform::BST_CHECKED : platform::BST_UNCHECKED);
}

bool CSizesGroupNamesDlg::OnCommand(int id, int code)
{
    CDesignContext& d = Design();
    if (id == SecondSetCheck && code == platform::BN_CLICKED) {
        CUndoManager* manager = GetUndoManager();
        const bool own = m_sizes.BeginSetAction(LoadResText(SecondSetSwitchStringId, "Second size set"));
        manager->AddOp(std::make_unique<CUndoSizeVarOp>());
        d.SecondSizeSetEnabled = d.SecondSizeSetEnabled ? 0 : 1;
        CheckDlgButton(SecondSetCheck,
                       d.SecondSizeSetEnabled ? platform::BST_CHECKED : platform::BST_UNCHECKED);
        UpdateStates();
        UpdateEqualSegments(1);
        if (own)
            manager->EndStep();
        return true;
    }
    if ((id == SetOneFirstRadio || id == SetTwoFirstRadio) && code == platform::BN_CLICKED) {
        ChooseFirstSet(id == SetOneFirstRadio ? 0 : 1);
        return true;
    }
    return platform::PropertyPage::OnCommand(id, code);
}

void CSizesGroupNamesDlg::ChooseFirstSet(int indicator)
{
    CDesignContext& d = Design();
    if (!d.SecondSizeSetEnabled || indicator == d.CurrentSizeSet)
        return;
    const int previous = d.CurrentSizeSet;
    d.CurrentSizeSet = indicator;
    if (!m_sizes.ValidateSizesPage()) {
        d.CurrentSizeSet = previous;
        UpdateStates();
        m_sheet.SetActivePage(0);
        return;
    }
    CUndoManager* manager = GetUndoManager();
    const bool own = m_sizes.BeginSetAction(LoadResText(SizeSetExchangeStringId, "Exchange size sets"));
    manager->AddOp(std::make_unique<CUndoLibraryExchange>(previous, indicator));
    // The layout taken back is the one before the exchange, the set order with it.
    d.CurrentSizeSet = previous;
    manager->AddOp(std::make_unique<CUndoSizeLayoutOp>());
    d.CurrentSizeSet = indicator;
    for (int i = 0; i < static_cast<int>(ArrayPieces().size()); ++i)
        manager->SavePiece(i, 0);
    manager->AddOp(std::make_unique<CUndoLibraryExchange>(previous, indicator));
    ExchangeDesignSizeSets();
    TellSizeSetsExchanged();
    // A grading copied before holds the steps of the set that stood first.
    GradeClipboardValid() = 0;
    if (own)
        manager->EndStep();
    UpdateStates();
    m_sizes.ReloadSizesPage();
    m_sizes.ApplySizesPage();
}

int CSizesGroupNamesDlg::ValidateSizeSetNames()
{
    CDesignContext& d = Design();
    if (!d.SecondSizeSetEnabled || !IsWindow())
        return 1;
    const std::string one = GetDlgItemText(SetOneName);
    const std::string two = GetDlgItemText(SetTwoName);
    if (one.empty() || two.empty()) {
        Warn(SizeSetNameEmptyStringId, "Both size sets need a name.");
        return 0;
    }
    if (platform::EqualNoCase(one, two)) {
        Warn(SizeSetNamesEqualStringId, "The two size sets need different names.");
        return 0;
    }
    // A design file keeps the first characters of a set's name: a longer name would come
    // back from the file as another, perhaps as the other set's.
    const struct {
        const std::string& text;
        int id;
        const char* set;
    } names[] = {{one, SetOneName, "set one"}, {two, SetTwoName, "set two"}};
    for (const auto& n : names)
        if (n.text.size() > static_cast<size_t>(SizeSetNameChars)) {
            CallHook(ModelHooks().AppMessageBox, 0,
                     "The name of " + std::string(n.set) + " has " + std::to_string(n.text.size()) +
                         " characters; a size set keeps at most " + std::to_string(SizeSetNameChars) + ".",
                     MessageBoxExclamation);
            platform::FocusControl(*this, n.id);
            return 0;
        }
    const std::string section = LoadResText(AppTitleStringId, "Patrona");
    if (one != m_names[0])
        platform::WriteProfileString(platform::kVelmoraIni, section, "OneSizeSetName", one);
    if (two != m_names[1])
        platform::WriteProfileString(platform::kVelmoraIni, section, "TwoSizeSetName", two);
    d.SizeSetNames[0] = m_names[0] = one;
    d.SizeSetNames[1] = m_names[1] = two;
    return 1;
}

// ---- the sheet ----

CSizesMasterDlg::CSizesMasterDlg(platform::Window* parent)
    : CLumPropertySheet(SizesSheetTitleStringId, parent, 0, "Sizes"), m_setPage(m_sizesPage, *this)
{
    EnsurePageTemplates();
    AddPage(&m_sizesPage);
    AddPage(&m_setPage);
}

CSizesMasterDlg::~CSizesMasterDlg() = default;

int CSizesMasterDlg::DoModal()
{
    EnsurePageTemplates();
    const int result = CLumPropertySheet::DoModal();
    ReloadRuleTable(GetCurrentRuleTable(), nullptr, 1);
    return result;
}

bool CSizesMasterDlg::OnCommand(int id, int code)
{
    if (id == platform::IDOK || id == platform::IDCANCEL) {
        // Closing in any way validates both pages first; a failing page comes to the front.
        if (m_sizesPage.IsWindow() && !m_sizesPage.ValidateSizesPage()) {
            SetActivePage(0);
            return true;
        }
        if (!m_setPage.ValidateSizeSetNames()) {
            SetActivePage(1);
            return true;
        }
        return CLumPropertySheet::OnCommand(platform::IDOK, code);
    }
    return CLumPropertySheet::OnCommand(id, code);
}

void InstallSizesSheet()
{
    GradeDialogHooks().OpenSizesSheet = [](platform::Window& parent) {
        CSizesMasterDlg sheet(&parent);
        sheet.DoModal();
        NoteDesignChanged(kDesignGradingChanged);
    };
}
