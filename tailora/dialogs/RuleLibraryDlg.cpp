#include "tailora/dialogs/RuleLibraryDlg.h"

#include <strings.h>

#include <cstdio>
#include <filesystem>

#include "datrix/GenFile.h"
#include "datrix/Units.h"
#include "platform/messagebox.h"
#include "platform/resources.h"
#include "renderix/ui/PleqFileDlg.h"
#include "renderix/undo/Undo.h"
#include "resources/tailora_res/tailora_res.h"
#include "tailora/exchange/RuleLibrary.h"

namespace tailora {

namespace {

// The kind column of a listed dimension; null for kinds the list does not show.
const char* KindText(ObjectType type)
{
    switch (type) {
    case OBJ_DIMX: return "Horizontal";
    case OBJ_DIMY: return "Vertical";
    case OBJ_DIMXY: return "Diagonal";
    case OBJ_DIMCURVE: return "Curve";
    default: return nullptr;
    }
}

std::string Text(const CGenString& s)
{
    return s.IsEmpty() ? std::string() : std::string(static_cast<const char*>(s));
}

std::string Extension(const std::string& path)
{
    std::string e = std::filesystem::path(path).extension().string();
    return e.empty() ? e : e.substr(1);
}

void Tell(int format, const std::string& a, const std::string& b)
{
    char text[2048];
    std::snprintf(text, sizeof text, platform::ResText(format).c_str(), a.c_str(), b.c_str());
    platform::ShowMessage(text, platform::ResText(IdsAppName), platform::MB_OK | platform::MB_ICONWARNING);
}

}  // namespace

CRuleLibraryDlg::CRuleLibraryDlg(platform::Window* parent, CAppData* doc, CDimensionArray* dimensions)
    : platform::Dialog(IddRuleLibrary, parent), m_doc(doc),
      m_docDimensions(doc != nullptr ? doc->GetDimensionArray() : nullptr),
      m_dimensions(dimensions != nullptr ? dimensions : m_docDimensions),
      m_lines(std::make_unique<CLineArray>())
{
    m_lines->DeleteAll();
    if (m_doc != nullptr)
        CollectRuleLines(*m_doc, *m_lines);
}

CRuleLibraryDlg::~CRuleLibraryDlg() = default;

bool CRuleLibraryDlg::OnInitDialog()
{
    platform::Dialog::OnInitDialog();
    ShowLibrary();
    EnableButtons();
    return true;
}

bool CRuleLibraryDlg::OnCommand(int id, int code)
{
    switch (id) {
    case IdcRuleOpen: OnOpen(); return true;
    case IdcRuleSave: OnSave(); return true;
    case IdcRuleAddDimensions: OnAddDimensions(); return true;
    case IdcRuleAddLines: OnAddLines(); return true;
    default: return platform::Dialog::OnCommand(id, code);
    }
}

void CRuleLibraryDlg::ShowLibrary()
{
    char title[1024];
    std::snprintf(title, sizeof title, platform::ResText(IdsRuleLibraryTitle).c_str(), m_fileName.c_str());
    SetWindowText(title);
    m_rows.clear();
    std::vector<std::string> items;
    const CUnitInputOutput* units = m_doc != nullptr ? m_doc->GetUnits() : nullptr;
    for (int i = 0; m_dimensions != nullptr && i < m_dimensions->GetSize(); ++i) {
        CDimension* d = m_dimensions->GetDimension(i);
        const char* kind = d != nullptr ? KindText(d->GetType()) : nullptr;
        if (kind == nullptr)
            continue;
        const double value = d->GetExpression().GetValue();
        char plain[64];
        std::snprintf(plain, sizeof plain, "%g", value);
        const std::string shown = units != nullptr ? Text(units->DoubleToString(value)) : plain;
        items.push_back(std::string(kind) + "\t" + Text(d->GetFromName()) + "\t" + Text(d->GetToName()) +
                        "\t" + shown + "\t" + Text(d->GetExpression().GetText()));
        m_rows.push_back(d);
    }
    if (platform::Window* list = GetDlgItem(IdcRuleList)) {
        list->SetGridColumns({"", "From", "To", "Value", "Label"}, {80, 110, 110, 70, 90});
        list->SetItems(std::move(items));
    }
}

void CRuleLibraryDlg::EnableButtons()
{
    // The document's own dimensions are in it already.
    if (platform::Window* add = GetDlgItem(IdcRuleAddDimensions))
        add->EnableWindow(!OwnDimensions());
}

bool CRuleLibraryDlg::OnOpen()
{
    CPleqFileDlg dialog(true, "rul", nullptr, platform::OFN_FILEMUSTEXIST | platform::OFN_HIDEREADONLY,
                        platform::ResText(IdsRuleOpenFilter).c_str(), this);
    dialog.m_ofn.title = "Open";
    if (dialog.DoModal() != platform::IDOK)
        return false;
    const std::string path = dialog.GetPathName();
    const std::string name = std::filesystem::path(path).filename().string();
    const std::string extension = Extension(path);
    std::string error;
    // Read whole first: the library changes only once the file has read.
    RuleLibraryContents read;
    if (strcasecmp(extension.c_str(), "cus") == 0) {
        CAppData style;
        CGenFile f;
        if (!f.Open(path.c_str(), 1)) {
            error = "it is no style";
        } else if (!style.Load(f) || style.GetDimensionArray() == nullptr) {
            error = style.GetLoadError().empty() ? std::string("it is no style") : style.GetLoadError();
        } else {
            // The names the rules are added by follow the style's geometry, which goes with
            // the style: its dimensions are taken as a saved library holds them, through the
            // library's own stream, so that nothing of them points into the style. A style
            // gives no lines.
            style.GetDimensionArray()->UpdateNames();
            CLineArray none;
            none.DeleteAll();
            ReadRuleLibraryBytes(RuleLibraryBytes(*style.GetDimensionArray(), none), nullptr, read, error);
        }
    } else if (strcasecmp(extension.c_str(), "rul") == 0) {
        ReadRuleLibrary(path, nullptr, read, error);
    } else {
        error = "only styles (.cus) and rule libraries (.rul) hold rules";
    }
    if (!read.dimensions) {
        Tell(IdsRuleOpenFailed, path, error);
        return false;
    }
    m_ownedDimensions = std::move(read.dimensions);
    m_dimensions = m_ownedDimensions.get();
    m_lines = std::move(read.lines);
    m_fileName = name;
    ShowLibrary();
    EnableButtons();
    return true;
}

bool CRuleLibraryDlg::OnSave()
{
    CPleqFileDlg dialog(false, "rul", nullptr, platform::OFN_OVERWRITEPROMPT | platform::OFN_HIDEREADONLY,
                        platform::ResText(IdsRuleSaveFilter).c_str(), this);
    dialog.m_ofn.title = "Save As";
    if (dialog.DoModal() != platform::IDOK || m_dimensions == nullptr)
        return false;
    const std::string path = dialog.GetPathName();
    std::string error;
    if (strcasecmp(Extension(path).c_str(), "rul") != 0) {
        Tell(IdsRuleSaveFailed, path, "a rule library is written only as a .rul file");
        return false;
    }
    if (OwnDimensions())
        m_dimensions->UpdateNames();
    if (!WriteRuleLibrary(path, *m_dimensions, *m_lines, error)) {
        Tell(IdsRuleSaveFailed, path, error);
        return false;
    }
    return true;
}

// An addition is one step of the whole style: it adds to the pieces as well as to the
// dimensions.
void CRuleLibraryDlg::BeginAddition()
{
    CUndoPrm prm(UNDO_ALL_DATA);
    m_doc->GetUndo().AddUndo(prm);
}

// The new dimensions get the view's context, and the solver reads the dimensions again.
void CRuleLibraryDlg::EndAddition(int added)
{
    if (added <= 0) {
        m_doc->GetUndo().AbortUndo();
        return;
    }
    m_doc->GetUndo().EndUndo(nullptr);
    m_changed = true;
    if (CDrawDimArray* dims = m_doc->GetDimensions())
        dims->SetWorldDC(m_doc->GetWorldDC());
    m_doc->GetDCM().SetData(m_doc);
    m_doc->GetDCM().Invalidate();
}

void CRuleLibraryDlg::OnAddDimensions()
{
    if (m_doc == nullptr || OwnDimensions())
        return;
    std::vector<int> which;
    if (platform::Window* list = GetDlgItem(IdcRuleList))
        for (int row : list->GetSelItems())
            if (row >= 0 && row < static_cast<int>(m_rows.size()))
                for (int i = 0; i < m_dimensions->GetSize(); ++i)
                    if (m_dimensions->GetDimension(i) == m_rows[static_cast<std::size_t>(row)])
                        which.push_back(i);
    BeginAddition();
    EndAddition(AddRuleDimensions(*m_doc, *m_dimensions, which));
}

void CRuleLibraryDlg::OnAddLines()
{
    if (m_doc == nullptr || m_dimensions == nullptr)
        return;
    BeginAddition();
    EndAddition(AddRuleLines(*m_doc, *m_dimensions, *m_lines));
}

}  // namespace tailora
