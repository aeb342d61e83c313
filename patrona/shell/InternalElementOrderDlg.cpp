#include "patrona/shell/InternalElementOrderDlg.h"

#include <cctype>

#include "misc/MiscDLL.h"
#include "patrona/designfile/UndoManager.h"
#include "patrona/grading/PointSelection.h"
#include "patrona/internals/SpecialList.h"
#include "patrona/notches/NotchPicking.h"
#include "patrona/piece/ContourPoint.h"
#include "patrona/piece/DesignContext.h"
#include "patrona/piece/Element.h"
#include "patrona/piece/ModelHooks.h"
#include "patrona/piece/PieceArray.h"
#include "patrona/shell/MainWindow.h"
#include "patrona/shell/ShellCommands.h"
#include "platform/focus.h"

namespace {

constexpr int OrderStepStringId = 60398, OtherStringId = 60399;
constexpr int ContourStringId = 60410, CircleStringId = 60411, ButtonStringId = 60412, TextStringId = 60414;
constexpr int FirstPassStringId = 60415, LastPassStringId = 60416, LayerStringId = 60417;

std::string Text(int id) { return LoadResText(id, ""); }

// The text's unsigned number, or -1 when it is none.
long UnsignedNumber(const std::string& text)
{
    if (text.empty() || text.size() > 9)
        return -1;
    for (char c : text)
        if (!std::isdigit(static_cast<unsigned char>(c)))
            return -1;
    return std::stol(text);
}

}  // namespace

bool IsOrderableSpecial(const Cspecial_list& special)
{
    switch (special.GetSpecialKind()) {
    case SpecialKindContour:
    case SpecialKindCircle:
    case SpecialKindText:
    case SpecialKindButton: return true;
    default: return false;
    }
}

InternalElementOrderDialog::InternalElementOrderDialog(Celement* piece, platform::Window* parent)
    : CLumDialog(TemplateId, parent, 1, LoadPatronaRes()), m_piece(piece)
{
    Cspecial_list* firstSelected = nullptr;
    Cspecial_list* first = nullptr;
    int position = 0, selectedPosition = -1;
    for (Cspecial_list* s = piece ? piece->GetFirstSpecial() : nullptr; s; s = s->GetNextSpecial()) {
        if (!IsOrderableSpecial(*s)) {
            if (first)
                m_interleaved = true;
            continue;
        }
        if (!first)
            first = s;
        if (!firstSelected && s->GetSelection() != 0) {
            firstSelected = s;
            selectedPosition = position;
        }
        ++position;
    }
    m_count = position;
    if (firstSelected) {
        m_current = firstSelected;
        m_index = selectedPosition;
    } else if (first) {
        m_current = first;
        m_index = 0;
    }
}

std::vector<Cspecial_list*> InternalElementOrderDialog::Orderable() const
{
    std::vector<Cspecial_list*> list;
    for (Cspecial_list* s = m_piece ? m_piece->GetFirstSpecial() : nullptr; s; s = s->GetNextSpecial())
        if (IsOrderableSpecial(*s))
            list.push_back(s);
    return list;
}

bool InternalElementOrderDialog::OnInitDialog()
{
    const bool result = CLumDialog::OnInitDialog();
    m_changed = false;
    auto enable = [this](int id, bool on) {
        if (platform::Window* w = GetDlgItem(id))
            w->EnableWindow(on);
    };
    enable(GatherButton, m_interleaved);
    enable(PositionEdit, m_count > 1);
    enable(MoveButton, false);
    SetDlgItemText(PositionEdit, m_current ? "1" : "");
    OnCommandId(NextButton, [this] { OnNext(); });
    OnCommandId(PreviousButton, [this] { OnPrevious(); });
    OnCommandId(MoveButton, [this] { OnMove(); });
    OnCommandId(GatherButton, [this] { OnGather(); });
    OnCommandId(SortButton, [this] { OnSort(); });
    if (m_piece) {
        DeselectAllContourPoints(1, m_piece);
        for (int i = 0; i < m_piece->GetPointCount(); ++i) {
            CContourPoint* point = m_piece->GetPointAt(i);
            for (CAttachedObject* a = point->GetFirstAttached(); a; a = a->GetNextAttached())
                if (a->IsSelected())
                    a->SetSelected(point, m_piece, 0, 1);
        }
        Cspecial_list::DeselectAll(m_piece->GetFirstSpecial(), -1);
        DeselectPieceNotches(m_piece, true);
        m_piece->Recalc(-1, 0);
    }
    ShowSpecial();
    if (m_count >= 2)
        platform::FocusControl(*this, NextButton);
    return result;
}

bool InternalElementOrderDialog::OnCommand(int id, int code)
{
    if (id == PositionEdit && code == platform::EN_CHANGE) {
        OnPositionChange();
        return true;
    }
    return CLumDialog::OnCommand(id, code);
}

void InternalElementOrderDialog::ShowSpecial()
{
    auto enable = [this](int id, bool on) {
        if (platform::Window* w = GetDlgItem(id))
            w->EnableWindow(on);
    };
    enable(NextButton, m_index >= 0 && m_index < m_count - 1);
    enable(PreviousButton, m_index > 0);
    enable(MoveButton, false);
    if (!m_current)
        return;
    m_current->Select(1, nullptr);
    m_current->Invalidate();
    SetDlgItemText(PositionEdit, std::to_string(m_index + 1));
    int kind = OtherStringId;
    switch (m_current->GetSpecialKind()) {
    case SpecialKindContour: kind = ContourStringId; break;
    case SpecialKindCircle: kind = CircleStringId; break;
    case SpecialKindButton: kind = ButtonStringId; break;
    case SpecialKindText: kind = TextStringId; break;
    default: break;
    }
    SetDlgItemText(KindText, Text(kind));
    SetDlgItemText(LayerLabel, Text(LayerStringId));
    if (m_current->GetLayer() != -1) {
        std::string name;
        get_text_layer(name, m_current->GetLayer(), 0);
        SetDlgItemText(LayerText, name);
        enable(LayerLabel, true);
    } else {
        SetDlgItemText(LayerText, "");
        enable(LayerLabel, false);
    }
    const int pass = (m_current->GetCode() / 10000) % 10;
    SetDlgItemText(PassText, Text(pass == 0 || pass == 1 ? FirstPassStringId
                                  : pass == 3            ? LastPassStringId
                                                         : OtherStringId));
    int type = OtherStringId;
    if (m_current->IsType1())
        type = 58427;
    else if (m_current->IsType0())
        type = 58428;
    else if (m_current->IsType8())
        type = 58462;
    else if (m_current->IsType6())
        type = 58464;
    else if (m_current->IsType2())
        type = 58430;
    else if (m_current->IsType3())
        type = 58431;
    SetDlgItemText(TypeText, Text(type));
}

void InternalElementOrderDialog::LeaveCurrent()
{
    if (!m_current)
        return;
    m_current->Invalidate();
    m_current->Select(0, nullptr);
}

void InternalElementOrderDialog::UpdateFirstSpecial(Cspecial_list* anyInChain)
{
    if (m_piece && anyInChain)
        m_piece->SetFirstSpecial(static_cast<Cspecial_list*>(anyInChain->GetHead()));
}

void InternalElementOrderDialog::OnNext()
{
    if (m_index < 0 || m_index > m_count - 2 || !m_current)
        return;
    LeaveCurrent();
    ++m_index;
    Cspecial_list* s = m_current->GetNextSpecial();
    while (s && !IsOrderableSpecial(*s))
        s = s->GetNextSpecial();
    if (s)
        m_current = s;
    ShowSpecial();
}

void InternalElementOrderDialog::OnPrevious()
{
    if (m_index <= 0 || !m_current)
        return;
    LeaveCurrent();
    --m_index;
    Cspecial_list* s = m_current->GetPrevSpecial();
    while (s && !IsOrderableSpecial(*s))
        s = s->GetPrevSpecial();
    if (s)
        m_current = s;
    ShowSpecial();
}

int InternalElementOrderDialog::TypedPosition() const
{
    const long n = UnsignedNumber(GetDlgItemText(PositionEdit));
    if (n < 0 || n == m_index + 1 || n > m_count)
        return -1;
    return int(n);
}

void InternalElementOrderDialog::OnPositionChange()
{
    if (platform::Window* move = GetDlgItem(MoveButton))
        move->EnableWindow(TypedPosition() >= 0);
}

void InternalElementOrderDialog::OnMove()
{
    m_changed = true;
    if (m_interleaved)
        OnGather();
    const int n = TypedPosition();
    if (n < 0 || !m_current)
        return;
    const int t = n - 1;
    if (t < 0 || t > m_count - 1)
        return;
    const std::vector<Cspecial_list*> list = Orderable();
    if (size_t(t) >= list.size() || list[size_t(t)] == m_current)
        return;
    Cspecial_list* target = list[size_t(t)];
    if (t > m_index)
        m_current->InsertAfter(target);
    else
        m_current->InsertBefore(target);
    UpdateFirstSpecial(target);
    m_index = t;
    ShowSpecial();
}

void InternalElementOrderDialog::OnGather()
{
    m_changed = true;
    LeaveCurrent();
    const std::vector<Cspecial_list*> list = Orderable();
    if (list.empty())
        return;
    Cspecial_list* first = list.front();
    m_current = first;
    std::vector<Cspecial_list*> others;
    for (Cspecial_list* s = first->GetNextSpecial(); s; s = s->GetNextSpecial())
        if (!IsOrderableSpecial(*s))
            others.push_back(s);
    for (Cspecial_list* s : others)
        s->InsertBefore(first);
    UpdateFirstSpecial(first);
    m_interleaved = false;
    if (platform::Window* gather = GetDlgItem(GatherButton))
        gather->EnableWindow(false);
    m_index = 0;
    ShowSpecial();
}

void InternalElementOrderDialog::OnSort()
{
    m_index = 0;
    LeaveCurrent();
    if (m_piece && m_piece->SortSpecials())
        m_changed = true;
    const std::vector<Cspecial_list*> list = Orderable();
    m_current = list.empty() ? nullptr : list.front();
    ShowSpecial();
}

// ---- the command ---------------------------------------------------------------------

bool CanOrderInternalElements()
{
    const Celement* piece = GetCurrentPiece();
    if (!piece || piece->IsTemplate() || !piece->GetFirstSpecial())
        return false;
    int count = 0;
    bool interleaved = false;
    for (const Cspecial_list* s = piece->GetFirstSpecial(); s; s = s->GetNextSpecial()) {
        if (IsOrderableSpecial(*s))
            ++count;
        else if (count > 0)
            interleaved = true;
    }
    return interleaved || count > 1;
}

int RunInternalElementOrderDialog()
{
    Celement* piece = GetCurrentPiece();
    if (!piece)
        return platform::IDCANCEL;
    InternalElementOrderDialog dialog(piece, ProgramWindows().MainWindow);
    CUndoManager* undo = GetUndoManager();
    undo->BeginStep(unsigned(OrderStepStringId), 1);
    undo->SavePiece(GetCurrentPieceIndex(), 0);
    const int result = dialog.DoModal();
    if (result == platform::IDOK && dialog.IsChanged()) {
        RebuildPieceGroup(GetCurrentPieceIndex(), 0);
        undo->EndStep();
        Design().DocumentModified = 1;
    } else if (dialog.IsChanged()) {
        // The dialog reorders the chain as it goes: cancelled, the piece's own order comes back.
        undo->TakeBackStep();
    } else {
        undo->CancelStep();
    }
    if (ProgramWindows().MainWindow)
        ProgramWindows().MainWindow->UpdateCommandUI();
    return result;
}

void RegisterInternalElementOrderCommand()
{
    RegisterShellCommand(
        InternalElementOrderCommand, [] { RunInternalElementOrderDialog(); },
        [](platform::CommandUI& ui) { ui.enabled = CanOrderInternalElements(); });
}
