/*
 * Helpers that carry values between the piece dialogs' controls and the marker's records, and the
 * base that shows and hides the modeless piece windows. Lengths pass through ReadLengthField,
 * which turns the working unit into centimetres, while CShownNumbers remembers the exact size
 * behind a displayed text so that rounding does not creep into the records. CPieceWindow is made
 * once by CreateHidden and later initialised again by its command. Closing then hides the window
 * instead of destroying it.
 */
#include "laymor/dialogs/PieceDialogFields.h"

#include <cstdio>

#include "laymor/canvas/BoardTransform.h"
#include "laymor/dialogs/NumericFields.h"
#include "laymor/marker/MarkerHooks.h"
#include "laymor/marker/MarkerState.h"
#include "laymor/marker/PieceRecord.h"
#include "laymor/marker/PieceTable.h"
#include "platform/profile.h"

namespace laymor {

void CheckOneOf(platform::Window& dialog, std::initializer_list<int> group, int checked)
{
    for (int id : group)
        dialog.CheckDlgButton(id, id == checked ? platform::BST_CHECKED : platform::BST_UNCHECKED);
}

bool IsChecked(const platform::Window& dialog, int id)
{
    return dialog.IsDlgButtonChecked(id) == platform::BST_CHECKED;
}

int CheckedOneOf(const platform::Window& dialog, std::initializer_list<int> group)
{
    for (int id : group)
        if (IsChecked(dialog, id))
            return id;
    return 0;
}

void EnableItem(platform::Window& dialog, int id, bool enable)
{
    if (platform::Window* w = dialog.GetDlgItem(id))
        w->EnableWindow(enable);
}

// The zeros are trimmed after a decimal point alone, so 100 with no decimals stays 100. A tiny
// negative value loses its sign: -0.00001 with four decimals gives -0.0000, is trimmed to -0 and
// returned as 0.
std::string DecimalText(double value, int decimals)
{
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    std::string s = text;
    if (s.find('.') != std::string::npos) {
        while (!s.empty() && s.back() == '0')
            s.pop_back();
        if (!s.empty() && s.back() == '.')
            s.pop_back();
    }
    return s == "-0" ? "0" : s;
}

// On failure *cm keeps what the caller put there. With a unit factor of 2.54, a typed 10 gives
// 25.4.
bool ReadLengthField(platform::Window& dialog, int item, double* cm)
{
    double value = 0.0;
    if (!ReadRealField(dialog, item, &value))
        return false;
    *cm = value * GetLinearUnitFactor();
    return true;
}

void RefreshPieceWindows(int bar, int spread, int board) { NoteMarkerWindowsStale(bar, spread, board); }

void RedrawBoardWhenShown(std::uint32_t bits)
{
    if (static_cast<std::uint32_t>(Marker().MarkerDisplayFlags) & bits)
        NoteBoardChanged();
}

void SetPieceDescription(PieceRecord* piece, const std::string& text)
{
    TextBlock* old = piece->description;
    piece->description = text.empty() ? nullptr : new TextBlock(text);
    // Pointers are compared, not texts, so a net outline with a description block of its own keeps
    // it. This must come before the delete, while old still tells a shared block from a separate
    // one.
    if (piece->netOutline != nullptr && piece->netOutline->description == old)
        piece->netOutline->description = piece->description;
    delete old;
}

void ShowLabelTextSizes(platform::Window& dialog, int minItem, int maxItem, CShownNumbers& shown)
{
    const MarkerState& m = Marker();
    ShowMeasureInField(dialog, m.LabelTextMin, minItem, MeasureLength);
    shown.Wrote(dialog, minItem, m.LabelTextMin);
    ShowMeasureInField(dialog, m.LabelTextMax, maxItem, MeasureLength);
    shown.Wrote(dialog, maxItem, m.LabelTextMax);
}

void StoreLabelTextSizes(platform::Window& dialog, int minItem, int maxItem, int parallelItem,
                         CShownNumbers& shown)
{
    MarkerState& m = Marker();
    double value = 0.0;
    // A text that does not read, or a size of 0.1 or less, leaves the stored size alone; the
    // fields are then filled again from the stored sizes.
    if (ReadLengthField(dialog, maxItem, &value) && (value = shown.Value(dialog, maxItem, value)) > 0.1)
        m.LabelTextMax = value;
    if (ReadLengthField(dialog, minItem, &value) && (value = shown.Value(dialog, minItem, value)) > 0.1)
        m.LabelTextMin = value;
    // The largest size wins: 2 and 1 typed as least and largest are both stored as 1.
    if (m.LabelTextMin > m.LabelTextMax)
        m.LabelTextMin = m.LabelTextMax;
    ShowLabelTextSizes(dialog, minItem, maxItem, shown);
    m.HorizontalDescription = IsChecked(dialog, parallelItem) ? 1 : 0;
    const auto store = [](const char* key, const std::string& value) {
        platform::WriteProfileString("velmora.ini", kMarkerSettingsSection, key, value);
    };
    char text[64];
    // The settings hold centimetres with four decimals, whatever the working unit is.
    std::snprintf(text, sizeof text, "%.4f", m.LabelTextMin);
    store("MinText", text);
    std::snprintf(text, sizeof text, "%.4f", m.LabelTextMax);
    store("MaxText", text);
    store("HorizontalDesc", m.HorizontalDescription ? "1" : "0");
}

void NameCombos::Bind(platform::Window& dialog, std::initializer_list<std::pair<int, int>> controlsAndLists)
{
    for (const auto& [control, list] : controlsAndLists) {
        bool bound = false;
        for (const auto& combo : m_combos)
            bound = bound || combo.first == control;
        // Controls already bound are passed over, so a window initialised again can call this each
        // time; so are controls its template lacks.
        if (bound || dialog.GetDlgItem(control) == nullptr)
            continue;
        auto combo = std::make_unique<CLumCombo>();
        combo->Initialize(control, &dialog, list);
        m_combos.emplace_back(control, std::move(combo));
    }
}

void NameCombos::Keep(int controlId)
{
    for (const auto& [control, combo] : m_combos)
        if (controlId == 0 || control == controlId)
            combo->CloseAndAddString();
}

// With nested locks the inner one finds the table locked and leaves it so; the outermost unlocks
// it.
PieceTableLock::PieceTableLock() : m_wasLocked(LockAllPieces()) {}
PieceTableLock::~PieceTableLock()
{
    if (!m_wasLocked)
        UnlockAllPieces();
}

namespace {
constexpr int kPostedCloseTimer = 1;
}  // namespace

CPieceWindow::CPieceWindow(int templateId) : platform::Dialog(templateId, nullptr), m_templateId(templateId)
{}

bool CPieceWindow::CreateHidden(platform::Window* owner)
{
    m_commandTarget = owner;
    // While this is set Initialising() is false, so an OnInitDialog run by Create takes no piece.
    m_creating = true;
    const bool made = Create(m_templateId, owner);
    m_creating = false;
    if (!made)
        return false;
    ShowWindow(platform::SW_HIDE);
    return true;
}

int CPieceWindow::TakeSelectedPiece()
{
    int index = GetSelectedPieceIndex();
    if (index == -1 && Marker().Pieces.count > 0) {
        CallDisplay(DisplayHooks().ShowPieceInBar, 0);
        index = GetSelectedPieceIndex();
    }
    // An index without a piece record also becomes -1, so callers need test for a negative value
    // alone.
    return PieceAt(index) != nullptr ? index : -1;
}

void CPieceWindow::PostClose() { SetTimer(kPostedCloseTimer, 0); }

void CPieceWindow::OnTimer(int id)
{
    if (id != kPostedCloseTimer)
        return;
    // Stopped first, since the timer would otherwise fire again and hide a window shown later.
    KillTimer(id);
    OnClose();
}

}  // namespace laymor
