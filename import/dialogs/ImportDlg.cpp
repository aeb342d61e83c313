/*
 * Fills an ImportRequest from a modal dialog where the user picks a format, files, units and
 * options. OnInitDialog shapes the template for the calling program and loads the request together
 * with the choices remembered in the profile. Finish, reached from OK and from the detect units
 * button, checks the quantity, writes the controls back to the request and stores the choices for
 * next time. Several files travel as one string, a folder followed by file names with
 * ImportPathSeparator between them, which OnBrowse builds and ImportRequestFiles takes apart. One
 * table links each format's radio button, code, stored name and extensions.
 */
#include "import/dialogs/ImportDlg.h"

#include "import/dialogs/SettingsDialogs.h"

#include <array>
#include <cstdlib>
#include <exception>
#include <filesystem>

#include "lumdialogs/LUMFileDialog.h"
#include "platform/focus.h"
#include "platform/profile.h"
#include "platform/text.h"
#include "resources/import_res/import_res.h"

namespace {

constexpr const char* kSection = "Import";

// The code goes into ImportRequest::Format and the text into the profile. The extension gives the
// request's mask and the first browse filter, and the extra filters follow it in the browse
// dialog.
struct FormatEntry {
    int radio;
    int code;
    const char* text;
    const char* extension;
    std::vector<const char*> extraFilters;
};

// The formats in the order OK tests their radio buttons.
const std::vector<FormatEntry>& Formats()
{
    // Built once and kept for the life of the program, so the entry pointers and references handed
    // out below stay valid. Codes do not follow the order of the rows, so rows are found by
    // searching, not by index.
    static const std::vector<FormatEntry> formats = {
        {CImportDlg::DxfRadio, 1, "DXF", "dxf", {}},
        {CImportDlg::DxfIetRadio, 12, "DXF_IET", "dxf", {}},
        {CImportDlg::DftRadio, 3, "DFT", "dft", {}},
        {CImportDlg::IgesRadio, 10, "IGES", "igs", {}},
        {CImportDlg::DesRadio, 0, "DES", "dsn", {}},
        {CImportDlg::CadlRadio, 2, "CADL", "cdl", {}},
        {CImportDlg::PolarisRadio, 9, "POLARIS", "els", {}},
        {CImportDlg::AamaRadio, 5, "AAM", "aam", {"dxf"}},
        {CImportDlg::AstmRadio, 13, "ASTM", "d13", {"dxf", "aam"}},
        {CImportDlg::MicroJetRadio, 11, "MicroJet", "std", {}},
        {CImportDlg::HpglRadio, 6, "HPGL", "hpg", {"hp*", "ggt"}},
        {CImportDlg::GerberRadio, 4, "GERBER", "nc", {"gbr"}},
        {CImportDlg::DmplRadio, 7, "DMPL", "dmp", {}},
        {CImportDlg::EiaRadio, 8, "EIA", "eia", {}},
    };
    return formats;
}

// Null for an id that is no format radio button. OnCommand relies on this to tell format clicks
// from other commands.
const FormatEntry* EntryOfRadio(int radio)
{
    for (const FormatEntry& f : Formats())
        if (f.radio == radio)
            return &f;
    return nullptr;
}

const FormatEntry* EntryOfCode(int code)
{
    for (const FormatEntry& f : Formats())
        if (f.code == code)
            return &f;
    return nullptr;
}

// Dereferenced without a test, so the row with code 13 must stay in the table. The fallbacks to
// EntryOfCode(1) need the DXF row in the same way.
const FormatEntry& AstmEntry() { return *EntryOfCode(13); }

std::vector<int> FormatRadios()
{
    std::vector<int> radios;
    for (const FormatEntry& f : Formats())
        radios.push_back(f.radio);
    return radios;
}

// The unit radios with their codes.
constexpr std::array<std::pair<int, int>, 6> kUnitRadios = {{{CImportDlg::MmRadio, 1},
                                                             {CImportDlg::CmRadio, 2},
                                                             {CImportDlg::InchRadio, 3},
                                                             {CImportDlg::FootRadio, 4},
                                                             {CImportDlg::YardRadio, 5},
                                                             {CImportDlg::MetreRadio, 6}}};

int UnitRadio(int code)
{
    for (auto [radio, c] : kUnitRadios)
        if (c == code)
            return radio;
    // 0 stands for a code without a button; EnableUnits then falls back to centimetres.
    return 0;
}

std::string Get(const char* key, const char* def, size_t chars = 259)
{
    return platform::GetProfileString(platform::kVelmoraIni, kSection, key, def, chars);
}
void Put(const char* key, const std::string& value)
{
    platform::WriteProfileString(platform::kVelmoraIni, kSection, key, value);
}

// Runs of separators in the last path component become one.
std::string CollapseSeparators(std::string path)
{
    // The scan starts at the last slash, so separator characters in the folders above it are
    // copied as they are. With S as the separator, "/in/jobsSSa.dxfSb.dxf" becomes
    // "/in/jobsSa.dxfSb.dxf".
    const size_t slash = path.find_last_of("/\\");
    const size_t from = slash == std::string::npos ? 0 : slash;
    std::string out = path.substr(0, from);
    for (size_t i = from; i < path.size(); ++i)
        if (!(path[i] == ImportPathSeparator && !out.empty() && out.back() == ImportPathSeparator))
            out.push_back(path[i]);
    return out;
}

bool EndsWithSlash(const std::string& s) { return !s.empty() && (s.back() == '/' || s.back() == '\\'); }

}  // namespace

// Without a separator the whole text is one file, and empty text gives no files. Otherwise the
// part before the first separator is the folder: with S as the separator, "/inSa.dxfSb.dxf" gives
// "/in/a.dxf" and "/in/b.dxf".
std::vector<std::string> ImportRequestFiles(const std::string& path)
{
    std::vector<std::string> files;
    const size_t first = path.find(ImportPathSeparator);
    if (first == std::string::npos) {
        if (!path.empty())
            files.push_back(path);
        return files;
    }
    const std::string folder = path.substr(0, first);
    for (size_t at = first; at != std::string::npos;) {
        const size_t next = path.find(ImportPathSeparator, at + 1);
        const std::string name =
            path.substr(at + 1, next == std::string::npos ? std::string::npos : next - at - 1);
        // Doubled or trailing separators leave empty names, which are skipped. A folder that
        // already ends in a slash gets no second one.
        if (!name.empty())
            files.push_back(EndsWithSlash(folder) ? folder + name : folder + "/" + name);
        at = next;
    }
    return files;
}

// The request is borrowed, not copied, and must outlive the dialog. A null pointer is accepted
// here, and OnInitDialog then cancels at once.
CImportDlg::CImportDlg(ImportRequest* request, platform::Window* parent)
    : CLumDialog(TemplateId, parent, 1, LoadImportRes()), m_request(request)
{}

// Depends on the current state of the controls, so OnInitDialog asks only after it has hidden the
// formats this caller does not get.
bool CImportDlg::Offered(int radio) const
{
    const platform::Window* w = GetDlgItem(radio);
    return w && w->IsWindowEnabled() && w->IsWindowVisible();
}

void CImportDlg::CheckOnly(int radio, std::initializer_list<int> group)
{
    for (int id : group)
        CheckDlgButton(id, id == radio ? platform::BST_CHECKED : platform::BST_UNCHECKED);
}

void CImportDlg::EnableUnits(bool enable)
{
    for (auto [radio, code] : kUnitRadios)
        if (platform::Window* w = GetDlgItem(radio))
            w->EnableWindow(enable);
    // Switching the units off leaves their ticks in place. Switching them on makes sure one is
    // chosen: an existing tick stays, else the request's unit is used, else centimetres.
    if (!enable)
        return;
    for (auto [radio, code] : kUnitRadios)
        if (IsDlgButtonChecked(radio))
            return;
    const int radio = UnitRadio(m_request->FileUnits);
    CheckDlgButton(radio ? radio : CmRadio, platform::BST_CHECKED);
}

void CImportDlg::ShowCount() { SetDlgItemText(FileCountText, std::to_string(m_request->FileCount)); }

bool CImportDlg::OnInitDialog()
{
    CLumDialog::OnInitDialog();
    if (!m_request) {
        EndDialog(platform::IDCANCEL);
        return true;
    }
    ImportRequest& r = *m_request;
    auto hide = [this](int id) {
        if (platform::Window* w = GetDlgItem(id))
            w->ShowWindow(platform::SW_HIDE);
    };
    // A template without an ASTM button can let the AAMA button stand for ASTM, if the profile
    // asks for it. The flag then steers the label, the units, the browse filter and the resulting
    // format.
    m_aamaIsAstm = !GetDlgItem(AstmRadio) && Get("AAMAasASTM", "0") != "0";
    if (m_aamaIsAstm)
        SetDlgItemText(AamaRadio, "ASTM");

    if (r.CallerKind == ImportCallerPlotFile) {
        // Finish reads these controls even when they are hidden, so they first get neutral values:
        // nothing ignored, no material, quantity 0 and no sizes.
        for (int id : {IgnoreNotchesCheck, IgnoreTextsCheck, IgnoreLinesCheck})
            CheckDlgButton(id, platform::BST_UNCHECKED);
        SetDlgItemText(MaterialEdit, "");
        SetDlgItemText(QuantityEdit, "0");
        CheckDlgButton(NoSizesCheck, platform::BST_CHECKED);
        for (int id : {int(DetectUnitsButton), int(SettingsButton), int(DesRadio), int(DxfIetRadio),
                       int(SaveBesideCheck), int(NoSizesCheck), int(QuantityLabel), int(MaterialEdit),
                       int(MaterialLabel), int(QuantityEdit), int(IgnoreGroup), int(IgnoreNotchesCheck),
                       int(IgnoreTextsCheck), int(IgnoreLinesCheck)})
            hide(id);
        if (const platform::Window* scale = GetDlgItem(ScaleEdit)) {
            const platform::Rect box = GetWindowRect();
            MoveWindow(box.left, box.top, box.Width(), scale->GetWindowRect().bottom + 8);
        }
    } else {
        CheckDlgButton(SaveBesideCheck, r.SaveBesideSource ? platform::BST_CHECKED : platform::BST_UNCHECKED);
        if (r.CallerKind == ImportCallerPattern) {
            hide(DxfIetRadio);
            hide(SaveBesideCheck);
        }
        if (r.CallerKind == ImportCallerMarker) {
            hide(NoSizesCheck);
            hide(QuantityLabel);
            hide(MaterialEdit);
        } else {
            hide(DesRadio);
        }
        // Only a value starting with 1 counts as set; a missing key reads as 0.
        auto stored = [](const char* key) { return Get(key, "0").starts_with('1'); };
        CheckDlgButton(IgnoreLinesCheck, stored("IgnoreSpecialLines"));
        CheckDlgButton(IgnoreNotchesCheck, stored("IgnoreSpecialNotches"));
        CheckDlgButton(IgnoreTextsCheck, stored("IgnoreSpecialTexts"));
        SetDlgItemText(MaterialEdit, r.Material.substr(0, 15));
        SetDlgItemText(QuantityEdit, std::to_string(unsigned(r.Quantity)));
        // The marker caller does not see this box, but its tick still reaches the request through
        // Finish as NoSizes = 1.
        CheckDlgButton(NoSizesCheck, r.CallerKind == ImportCallerMarker);
    }
    // These two formats are kept in the tables but taken out of every template. A profile that
    // still names one of them fails the Offered test below and gives DXF.
    for (int id : {int(PolarisRadio), int(EiaRadio)})
        if (platform::Window* w = GetDlgItem(id)) {
            w->EnableWindow(false);
            w->ShowWindow(platform::SW_HIDE);
        }

    // The stored format; one that is not offered here gives DXF.
    static const std::vector<std::pair<const char*, int>> names = {
        {"DXF_IET", 12}, {"HPGL", 6},      {"CADL", 2},   {"GERBER", 4}, {"DFT", 3},
        {"AAM", 5},      {"ASTM", 13},     {"DES", 0},    {"IGES", 10},  {"DMPL", 7},
        {"EIA", 8},      {"MicroJet", 11}, {"POLARIS", 9}};
    const std::string stored = Get("Format", "DXF", 9);
    // DXF is set first, so a stored name that matches no row leaves code 1.
    r.Format = 1;
    for (const auto& [name, code] : names)
        if (stored == name)
            r.Format = code;
    // Finish stores ASTM also when it was chosen through the AAMA button. Without an ASTM button,
    // code 13 has to lead back to that button, which is code 5.
    if (r.Format == 13 && !GetDlgItem(AstmRadio))
        r.Format = 5;
    const std::string index = Get("ExtIndex", "0");
    m_filterIndex = index.empty() ? 0 : index[0] == '1' ? 1 : index[0] == '2' ? 2 : index[0] == '3' ? 3 : 0;
    const FormatEntry* entry = EntryOfCode(r.Format);
    // The remembered filter belongs to the format that was dropped, so it is reset along with it.
    if (!entry || !Offered(entry->radio)) {
        r.Format = 1;
        m_filterIndex = 0;
        entry = EntryOfCode(1);
    }

    SetDlgItemText(FileEdit, r.Path);
    // An empty path counts as no file, any other text as one.
    r.FileCount = r.Path.empty() ? 0 : 1;
    ShowCount();
    SetDlgItemText(ScaleEdit, "1");
    const std::vector<int> radios = FormatRadios();
    for (int id : radios)
        CheckDlgButton(id, id == entry->radio ? platform::BST_CHECKED : platform::BST_UNCHECKED);
    for (auto [radio, code] : kUnitRadios)
        CheckDlgButton(radio, code == r.FileUnits ? platform::BST_CHECKED : platform::BST_UNCHECKED);
    // The AAMA button counts as ASTM when it stands for it. ASTM, DES, IGES and MicroJet files are
    // taken without a unit choice.
    const bool astm = r.Format == 13 || (r.Format == 5 && m_aamaIsAstm);
    EnableUnits(!(r.Format == 0 || astm || r.Format == 10 || r.Format == 11));
    return true;
}

void CImportDlg::OnFormatClicked(int radio)
{
    // The filter index points into the previous format's list and would pick an unrelated filter
    // in the new one.
    m_filterIndex = 0;
    const bool astm = radio == AstmRadio || (radio == AamaRadio && m_aamaIsAstm);
    const bool units =
        !(astm || radio == DxfIetRadio || radio == MicroJetRadio || radio == DesRadio || radio == IgesRadio);
    EnableUnits(units);
    // DXF_IET takes none of these options, so they are greyed; a click on another format opens
    // them again with their values kept.
    const bool options = radio != DxfIetRadio;
    for (int id : {int(DetectUnitsButton), int(SettingsButton), int(IgnoreNotchesCheck),
                   int(IgnoreTextsCheck), int(IgnoreLinesCheck), int(MaterialEdit), int(QuantityEdit),
                   int(SaveBesideCheck), int(NoSizesCheck)})
        if (platform::Window* w = GetDlgItem(id))
            w->EnableWindow(options);
}

int CImportDlg::CheckedFormatRadio() const
{
    for (int id : FormatRadios())
        if (GetDlgItem(id) && IsDlgButtonChecked(id))
            return id;
    return 0;
}

// Gives the browse dialog one plain path to start from. With S as the separator, "/inSa.dxfSb.dxf"
// first becomes "/in/a.dxfSb.dxf" and is then cut at the next separator, leaving "/in/a.dxf".
std::string CImportDlg::InitialFileName(const std::string& fieldText)
{
    std::string text = fieldText.substr(0, 255);
    const size_t first = text.find(ImportPathSeparator);
    if (first == std::string::npos)
        return text;
    // After a folder that ends in a slash, the separator is removed instead of replaced, which
    // avoids a double slash.
    if (first > 0 && (text[first - 1] == '/' || text[first - 1] == '\\'))
        text.erase(first, 1);
    else
        text[first] = '/';
    const size_t second = text.find(ImportPathSeparator, first);
    return second == std::string::npos ? text : text.substr(0, second);
}

std::string CImportDlg::BrowseFilter(int radio) const
{
    const FormatEntry* f = radio == AamaRadio && m_aamaIsAstm ? &AstmEntry() : EntryOfRadio(radio);
    if (!f)
        f = EntryOfCode(1);
    // Builds pairs of label and pattern with bars between them and two bars at the end. AAMA gives
    // "(*.aam)|*.aam|(*.dxf)|*.dxf|(*.*)|*.*||".
    std::string filter = std::string("(*.") + f->extension + ")|*." + f->extension;
    for (const char* extra : f->extraFilters)
        filter += std::string("|(*.") + extra + ")|*." + extra;
    return filter + "|(*.*)|*.*||";
}

void CImportDlg::OnBrowse()
{
    ImportRequest& r = *m_request;
    const int radio = CheckedFormatRadio();
    // Chosen by the same rule as in BrowseFilter, so that the default extension and the number of
    // extra filters fit the filter string.
    const FormatEntry* f = radio == AamaRadio && m_aamaIsAstm ? &AstmEntry() : EntryOfRadio(radio);
    if (!f)
        f = EntryOfCode(1);
    const std::string initial = InitialFileName(GetDlgItemText(FileEdit));
    const std::string title = GetWindowText() + " - " + (radio ? GetDlgItemText(radio).substr(0, 34) : "");
    const std::string filter = BrowseFilter(radio);
    // Filters are counted from 1, with the format's own first. AAMA has one extra filter, so 1 and
    // 2 are kept, and 3, the entry for all files, goes back to 0.
    if (m_filterIndex > int(f->extraFilters.size()) + 1)
        m_filterIndex = 0;
    CLUMFileDialog dlg(title.c_str(), 1, f->extension, initial.c_str(),
                       platform::OFN_ALLOWMULTISELECT | platform::OFN_HIDEREADONLY |
                           platform::OFN_FILEMUSTEXIST,
                       filter.c_str(), this, m_filterIndex, 1, 0, nullptr, 0, 0);
    if (dlg.DoModal() != platform::IDOK)
        return;
    const std::vector<std::string> chosen = dlg.GetPathNames();
    if (chosen.empty())
        return;
    // A single file is passed as its full path. For several, the bare file names are appended
    // after the folder, the form ImportRequestFiles expects.
    std::string path;
    if (chosen.size() == 1) {
        path = chosen.front();
    } else {
        path = dlg.GetPathName();
        for (const std::string& file : chosen)
            path += ImportPathSeparator + std::filesystem::path(file).filename().string();
    }
    if (path.size() > 4095)
        return;  // a selection the request cannot hold changes nothing
    r.Path = CollapseSeparators(path);
    r.FileCount = int(chosen.size());
    // Remembered for the next browse and for ExtIndex, which Finish writes.
    m_filterIndex = dlg.m_ofn.filterIndex;
    SetDlgItemText(FileEdit, r.Path);
    ShowCount();
}

// detectUnits is 1 from the detect units button and 0 from OK, and is passed on in the request.
// The dialog closes only at the very end, so each early return leaves it open.
void CImportDlg::Finish(int detectUnits)
{
    ImportRequest& r = *m_request;
    r.DetectUnits = detectUnits;
    // For the plot file caller this format is refused: the count goes to 0 and the dialog stays
    // open.
    if (IsDlgButtonChecked(DxfIetRadio) && r.CallerKind == ImportCallerPlotFile) {
        r.FileCount = 0;
        ShowCount();
        return;
    }
    // An empty quantity is none (0); any other text must be a count.
    const std::string quantity = GetDlgItemText(QuantityEdit);
    int count = 0;
    // Checked before the fields below are taken over, so a refused quantity such as -1 leaves the
    // request's options, path and format as they were. The focus goes back to the field for
    // correction.
    if (!platform::TrimView(quantity).empty() && (!platform::ReadWholeNumber(quantity, count) || count < 0)) {
        platform::MessageBox(this, platform::ResText(QuantityStringId), GetWindowText(),
                             platform::MB_OK | platform::MB_ICONEXCLAMATION);
        platform::FocusControl(*this, QuantityEdit);
        return;
    }
    r.IgnoreFlags = (IsDlgButtonChecked(IgnoreNotchesCheck) ? 1 : 0) |
                    (IsDlgButtonChecked(IgnoreTextsCheck) ? 2 : 0) |
                    (IsDlgButtonChecked(IgnoreLinesCheck) ? 4 : 0);
    r.SaveBesideSource = IsDlgButtonChecked(SaveBesideCheck) ? 1 : 0;
    r.NoSizes = IsDlgButtonChecked(NoSizesCheck) ? 1 : 0;
    r.Material = GetDlgItemText(MaterialEdit).substr(0, 15);
    r.Quantity = count;
    // Text that is no one decimal number ("inf", "nan", "1.5x" too) is 0, which the
    // conversion takes as no scale.
    if (!platform::ReadDecimal(GetDlgItemText(ScaleEdit).substr(0, 31), r.Scale))
        r.Scale = 0;
    r.Path = CollapseSeparators(GetDlgItemText(FileEdit).substr(0, 4095));
    ShowCount();
    // Centimetres are the default, which is why their button is missing from the list below. No
    // ticked button also gives 2.
    r.FileUnits = 2;
    for (int radio : {int(InchRadio), int(FootRadio), int(YardRadio), int(MetreRadio), int(MmRadio)})
        if (IsDlgButtonChecked(radio)) {
            for (auto [id, code] : kUnitRadios)
                if (id == radio)
                    r.FileUnits = code;
            break;
        }
    const FormatEntry* chosen = nullptr;
    for (const FormatEntry& f : Formats())
        if (GetDlgItem(f.radio) && IsDlgButtonChecked(f.radio)) {
            chosen = &f;
            break;
        }
    // From here on the ASTM row replaces the AAMA one, so the code, the mask and the stored name
    // all say ASTM although the AAMA button was ticked.
    if (chosen && chosen->radio == AamaRadio && m_aamaIsAstm)
        chosen = &AstmEntry();
    if (!chosen)
        chosen = EntryOfCode(1);
    r.Format = chosen->code;
    r.Mask = std::string("*.") + chosen->extension;
    Put("Format", chosen->text);
    // The first filter and no filter are both stored as 0, the second as 2 and anything higher as
    // 3. OnInitDialog looks only at the first character when it reads this back.
    Put("ExtIndex", m_filterIndex < 2 ? "0" : m_filterIndex == 2 ? "2" : "3");
    Put("IgnoreSpecialLines", IsDlgButtonChecked(IgnoreLinesCheck) ? "1" : "0");
    Put("IgnoreSpecialNotches", IsDlgButtonChecked(IgnoreNotchesCheck) ? "1" : "0");
    Put("IgnoreSpecialTexts", IsDlgButtonChecked(IgnoreTextsCheck) ? "1" : "0");
    EndDialog(platform::IDOK);
}

void CImportDlg::OnOK() { Finish(0); }

bool CImportDlg::OnCommand(int id, int code)
{
    // Without a request the handlers below would write through a null pointer, so commands go
    // straight to the base class.
    if (!m_request)
        return CLumDialog::OnCommand(id, code);
    if (EntryOfRadio(id) && code == platform::BN_CLICKED) {
        OnFormatClicked(id);
        return true;
    }
    switch (id) {
    case FileEdit:
        if (code == platform::EN_CHANGE) {
            // Text changed in the field is counted as one file.
            m_request->FileCount = 1;
            ShowCount();
        }
        return true;
    case BrowseButton: OnBrowse(); return true;
    case DetectUnitsButton: Finish(1); return true;
    case SettingsButton: {
        // Tells the settings dialog which format's options to work with: 1 for the AAMA button,
        // even when it stands for ASTM, 2 for a separate ASTM button and 0 for the others.
        const int format = IsDlgButtonChecked(AamaRadio)                            ? 1
                           : GetDlgItem(AstmRadio) && IsDlgButtonChecked(AstmRadio) ? 2
                                                                                    : 0;
        setup_import_dialog(m_request->CallerKind, m_request->SettingsUnits, this, format);
        return true;
    }
    default: return CLumDialog::OnCommand(id, code);
    }
}

// Returns 1 only when the dialog was closed through Finish with IDOK. Cancelling, a null request
// and a standard exception all give 0, so C callers see no such exception.
extern "C" int import_dialog(ImportRequest* request)
{
    if (!request)
        return 0;
    try {
        CImportDlg dlg(request, request->Parent);
        return dlg.DoModal() == platform::IDOK ? 1 : 0;
    } catch (const std::exception&) {
        return 0;
    }
}
