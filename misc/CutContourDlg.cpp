// The cut-contour selection dialog and the function that runs it.
#include "misc/CutContourDlg.h"

#include <algorithm>
#include <cstdlib>
#include <new>

#include "misc/LumCombo.h"
#include "misc/MiscDLL.h"
#include "misc/WorldDC.h"

namespace {

// The name list of tool names offers the layer names.
constexpr int kLayerNameList = 120;

bool g_allocationFails = false;

int ParseNumber(const std::string& text)
{
    char* end = nullptr;
    const long v = std::strtol(text.c_str(), &end, 10);
    if (end == text.c_str())
        return 0;
    return static_cast<int>(std::clamp<long>(v, -1000000000L, 1000000000L));
}

int32_t GetLE32(const unsigned char* p)
{
    return static_cast<int32_t>(static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
                                (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24));
}

void PutLE32(unsigned char* p, int32_t value)
{
    const uint32_t u = static_cast<uint32_t>(value);
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<unsigned char>(u >> (8 * i));
}

}  // namespace

void SetCutBlockAllocationFailsForTests(bool fails) { g_allocationFails = fails; }

std::vector<tagCutNode> ReadCutNodeBlock(const CutNodeBlock& block, int count)
{
    std::vector<tagCutNode> cuts;
    // Never more records than the block holds.
    const std::size_t n = std::min<std::size_t>(count > 0 ? static_cast<std::size_t>(count) : 0,
                                                block.size() / kCutNodeRecordSize);
    cuts.reserve(n);
    for (std::size_t i = 0; i < n; ++i) {
        const unsigned char* p = block.data() + i * kCutNodeRecordSize;
        cuts.push_back({GetLE32(p), GetLE32(p + 4), GetLE32(p + 8)});
    }
    return cuts;
}

CSelectCutDlg::CSelectCutDlg(platform::Window* parent, const InterfacePoint* points, int count, int closed,
                             const char* title, const std::vector<tagCutNode>& cuts, int flag,
                             const InterfacePoint* markers, int markerCount, int markerNumber)
    : CLumDialog(IDD_MISC_CUTCONTOUR, parent), m_edit(points, count, closed, cuts),
      m_markerNumber(markerNumber), m_title(title ? title : ""), m_flag(flag),
      m_layerBox(std::make_unique<CLumCombo>())
{
    if (markers && markerCount >= 1)
        m_markers.assign(markers, markers + markerCount);
}

CSelectCutDlg::~CSelectCutDlg() = default;

std::string CSelectCutDlg::NamedCaption() const { return GetDlgItemText(IDC_CUT_LAYERNAMED); }

bool CSelectCutDlg::OnInitDialog()
{
    const bool result = CLumDialog::OnInitDialog();
    SetDlgItemText(IDC_CUT_TITLE, m_title);
    if (platform::Window* box = GetDlgItem(IDC_CUT_FLAG)) {
        box->ShowWindow(m_flag < 0 ? platform::SW_HIDE : platform::SW_SHOW);
        box->SetCheck(m_flag > 0 ? platform::BST_CHECKED : platform::BST_UNCHECKED);
    }
    // The marker's number means something only when there are markers.
    for (int id : {IDC_CUT_MARKERLABEL, IDC_CUT_MARKERNUM})
        if (platform::Window* w = GetDlgItem(id))
            w->ShowWindow(m_markers.empty() ? platform::SW_HIDE : platform::SW_SHOW);
    SetDlgItemText(IDC_CUT_MARKERNUM, std::to_string(m_markerNumber));
    CheckDlgButton(IDC_CUT_FREESTEP, m_edit.m_freeStepping ? platform::BST_CHECKED : platform::BST_UNCHECKED);
    CheckDlgButton(IDC_CUT_KEEPOTHERS, m_edit.m_keepOthers ? platform::BST_CHECKED : platform::BST_UNCHECKED);
    m_layerBox->Initialize(IDC_CUT_LAYERBOX, this, kLayerNameList);
    RefreshList();
    UpdateControls();
    return result;
}

void CSelectCutDlg::RefreshList()
{
    platform::Window* list = GetDlgItem(IDC_CUT_LIST);
    const std::string named = NamedCaption();
    // Building the lines normalises the cuts, shown or not.
    std::vector<std::string> lines;
    for (int k = 0; k < m_edit.CutCount(); ++k)
        lines.push_back(m_edit.ListLine(k, named));
    if (m_edit.m_current >= m_edit.CutCount())
        m_edit.m_current = 0;
    m_cutNumber = m_edit.m_current + 1;
    if (!list)
        return;
    list->ResetContent();
    for (const std::string& line : lines)
        list->AddString(line);
    list->SetCurSel(m_edit.m_current);
}

void CSelectCutDlg::UpdateControls()
{
    if (!IsWindow())
        return;
    m_updating = true;
    const int cuts = m_edit.CutCount();
    auto enable = [this](int id, bool on) {
        if (platform::Window* w = GetDlgItem(id))
            w->EnableWindow(on);
    };
    SetDlgItemText(IDC_CUT_NUMBER, std::to_string(m_cutNumber));
    enable(IDC_CUT_NUMBER, cuts >= 2);
    enable(IDC_CUT_DELETE, cuts >= 2);
    enable(IDC_CUT_WHOLE, cuts < 2);
    enable(IDC_CUT_MARKER, cuts < 2 && !m_markers.empty());

    const tagCutNode* cur = m_edit.Current();
    const int layer = cur ? cur->layer : 0;
    CheckDlgButton(IDC_CUT_LAYERNONE, layer == 0 ? platform::BST_CHECKED : platform::BST_UNCHECKED);
    CheckDlgButton(IDC_CUT_LAYERNAMED, layer < 0 ? platform::BST_CHECKED : platform::BST_UNCHECKED);
    CheckDlgButton(IDC_CUT_LAYERFROMBOX, layer > 0 ? platform::BST_CHECKED : platform::BST_UNCHECKED);
    m_layerBox->EnableWindow(layer > 0);
    std::string name;
    if (layer > 0)
        get_text_layer(name, layer, 0);
    SetDlgItemText(IDC_CUT_LAYERBOX, name);
    CheckDlgButton(IDC_CUT_DIRECTION,
                   cur && m_edit.RunsClockwise(*cur) ? platform::BST_CHECKED : platform::BST_UNCHECKED);

    const CCutContourEdit::StepFlags f = m_edit.Flags();
    enable(IDC_CUT_SHORTEN, f.shorten);
    enable(IDC_CUT_STARTFWD, f.shorten);
    enable(IDC_CUT_LENGTHEN, f.lengthen);
    enable(IDC_CUT_STARTBACK, f.extendStart);
    enable(IDC_CUT_ADD, cuts < 2 || f.shorten);
    m_updating = false;
}

void CSelectCutDlg::AfterChange()
{
    RefreshList();
    UpdateControls();
    DrawContour();
}

void CSelectCutDlg::ApplyBoxLayer()
{
    m_layerPending = false;
    tagCutNode* cur = m_edit.Current();
    if (!cur || !IsDlgButtonChecked(IDC_CUT_LAYERFROMBOX))
        return;
    const std::string text = GetDlgItemText(IDC_CUT_LAYERBOX);
    int layer = check_text_layer(text.c_str());
    if (layer < 2)
        layer = 1;
    cur->layer = layer;
}

bool CSelectCutDlg::OnCommand(int id, int code)
{
    if (m_updating)
        return true;
    // A name typed into the layer box becomes a layer once the typing is over, so
    // that its beginnings are not stored as layers of their own.
    if (id == IDC_CUT_LAYERBOX) {
        if (code == platform::CBN_SELCHANGE) {
            ApplyBoxLayer();
            AfterChange();
        } else if (code == platform::CBN_EDITCHANGE && IsDlgButtonChecked(IDC_CUT_LAYERFROMBOX)) {
            m_layerPending = true;
        }
        return true;
    }
    if (m_layerPending)
        ApplyBoxLayer();

    switch (id) {
    case IDC_CUT_LIST:
        if (code == platform::LBN_SELCHANGE) {
            const int sel = GetDlgItem(IDC_CUT_LIST)->GetCurSel();
            if (sel >= 0 && sel < m_edit.CutCount())
                m_edit.m_current = sel;
            m_cutNumber = m_edit.m_current + 1;
            UpdateControls();
            DrawContour();
        }
        return true;
    case IDC_CUT_NUMBER:
        if (code == platform::EN_CHANGE && m_edit.MoveCurrentTo(ParseNumber(GetDlgItemText(IDC_CUT_NUMBER))))
            AfterChange();
        return true;
    case IDC_CUT_DIRECTION: m_edit.Reverse(); break;
    case IDC_CUT_LENGTHEN: m_edit.Lengthen(); break;
    case IDC_CUT_SHORTEN: m_edit.Shorten(); break;
    case IDC_CUT_STARTFWD: m_edit.StartForward(); break;
    case IDC_CUT_STARTBACK: m_edit.StartBackward(); break;
    case IDC_CUT_WHOLE:
        ApplyBoxLayer();
        m_edit.WholeContour();
        break;
    case IDC_CUT_ADD: m_edit.AddCut(); break;
    case IDC_CUT_DELETE: m_edit.DeleteCut(); break;
    case IDC_CUT_MARKER: {
        const int number = ParseNumber(GetDlgItemText(IDC_CUT_MARKERNUM));
        if (!m_markers.empty() && number >= 1 && number <= static_cast<int>(m_markers.size()))
            m_edit.StartAtMarker(m_markers[static_cast<std::size_t>(number - 1)]);
        break;
    }
    case IDC_CUT_LAYERNONE:
        if (tagCutNode* c = m_edit.Current())
            c->layer = 0;
        break;
    case IDC_CUT_LAYERNAMED:
        if (tagCutNode* c = m_edit.Current())
            c->layer = -1;
        break;
    case IDC_CUT_LAYERFROMBOX:
        CheckDlgButton(IDC_CUT_LAYERFROMBOX, platform::BST_CHECKED);
        m_layerBox->EnableWindow(1);
        ApplyBoxLayer();
        break;
    case IDC_CUT_FREESTEP:
        m_edit.m_freeStepping = IsDlgButtonChecked(IDC_CUT_FREESTEP) ? 1 : 0;
        UpdateControls();
        return true;
    case IDC_CUT_KEEPOTHERS:
        m_edit.m_keepOthers = IsDlgButtonChecked(IDC_CUT_KEEPOTHERS) ? 1 : 0;
        return true;
    case IDC_CUT_FLAG:
        if (m_flag >= 0)
            m_flag = IsDlgButtonChecked(IDC_CUT_FLAG) ? 1 : 0;
        return true;
    default: return CLumDialog::OnCommand(id, code);
    }
    AfterChange();
    return true;
}

void CSelectCutDlg::OnOK()
{
    if (m_layerPending)
        ApplyBoxLayer();
    for (const tagCutNode& cut : m_edit.Cuts()) {
        if (cut.layer <= 0)
            continue;
        std::string name;
        m_layerBox->CloseAndAddString(get_text_layer(name, cut.layer, 0));
    }
    if (m_flag >= 0)
        m_flag = IsDlgButtonChecked(IDC_CUT_FLAG) ? 1 : 0;
    m_markerNumber = ParseNumber(GetDlgItemText(IDC_CUT_MARKERNUM));
    m_edit.m_freeStepping = IsDlgButtonChecked(IDC_CUT_FREESTEP) ? 1 : 0;
    m_edit.m_keepOthers = IsDlgButtonChecked(IDC_CUT_KEEPOTHERS) ? 1 : 0;
    EndDialog(platform::IDOK);
}

void CSelectCutDlg::OnPaint(platform::DC&) { DrawContour(); }

void CSelectCutDlg::DrawContour()
{
    platform::Window* frame = GetDlgItem(IDC_CUT_FRAME);
    if (!frame || !IsWindow() || m_edit.PointCount() < 1)
        return;
    cWorldDC world(frame, m_edit.m_contour, 0.05, 3, 3, -3, -3);
    platform::DC* dc = world.getWorldDC();
    if (!dc)
        return;
    const platform::Rect rc = frame->GetClientRect();
    world.clipRect(rc);
    dc->FillRect(rc, platform::RGB(192, 192, 192));
    // An etched edge: a dark line with a light one inside it.
    {
        platform::PenScope penScope(dc, {platform::PS_SOLID, 1, platform::RGB(128, 128, 128)});
        dc->Polyline({{rc.left, rc.bottom - 2},
                      {rc.left, rc.top},
                      {rc.right - 2, rc.top},
                      {rc.right - 2, rc.bottom - 2},
                      {rc.left, rc.bottom - 2}});
        penScope.SelectPen({platform::PS_SOLID, 1, platform::RGB(255, 255, 255)});
        dc->Polyline({{rc.left + 1, rc.bottom - 3}, {rc.left + 1, rc.top + 1}, {rc.right - 3, rc.top + 1}});
        dc->Polyline({{rc.left, rc.bottom - 1}, {rc.right - 1, rc.bottom - 1}, {rc.right - 1, rc.top - 1}});
    }

    const platform::Pen navy{platform::PS_SOLID, 1, platform::RGB(0, 0, 128)};
    const platform::Pen green{platform::PS_SOLID, 2, platform::RGB(0, 128, 0)};
    const platform::Pen red{platform::PS_SOLID, 2, platform::RGB(255, 0, 0)};
    world.drawContour(m_edit.m_contour, &navy);
    for (int k = 0; k < m_edit.CutCount(); ++k)
        if (k != m_edit.m_current)
            world.drawNode(m_edit.m_contour, k, &green);
    if (m_edit.Current())
        world.drawNode(m_edit.m_contour, m_edit.m_current, &red);
}

int selectCutContour(platform::Window* parent, const InterfacePoint* points, int pointCount, int closed,
                     const char* title, CutNodeBlock& cutBlock, int& cutCount, int* flag,
                     const InterfacePoint* markers, int markerCount, int* markerNumber)
{
    if (!points || pointCount < 1)
        return 0;
    std::vector<tagCutNode> cuts;
    if (cutCount >= 1 && !cutBlock.empty())
        cuts = ReadCutNodeBlock(cutBlock, cutCount);
    const int flagIn = flag ? (*flag != 0 ? 1 : 0) : -1;
    const int markerIn = markerNumber ? *markerNumber + 1 : 0;

    CSelectCutDlg dlg(parent, points, pointCount, closed, title, cuts, flagIn, markers, markerCount,
                      markerIn);
    if (dlg.DoModal() != platform::IDOK)
        return 0;

    if (markerNumber)
        *markerNumber = dlg.m_markerNumber - 1;
    const std::vector<tagCutNode>& result = dlg.m_edit.Cuts();
    CutNodeBlock fresh;
    try {
        if (g_allocationFails)
            throw std::bad_alloc();
        fresh.assign(result.size() * kCutNodeRecordSize, 0);
    } catch (const std::bad_alloc&) {
        return 0;
    }
    for (std::size_t i = 0; i < result.size(); ++i) {
        unsigned char* p = fresh.data() + i * kCutNodeRecordSize;
        PutLE32(p, result[i].start);
        PutLE32(p + 4, result[i].length);
        PutLE32(p + 8, result[i].layer);
    }
    cutBlock.swap(fresh);
    cutCount = static_cast<int>(result.size());
    if (flag)
        *flag = dlg.m_flag;
    return 1;
}
