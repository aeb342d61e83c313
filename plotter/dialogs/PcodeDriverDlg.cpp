/*
 * Lets the user pick a driver folder, a driver and a model, and edit that model's values. The
 * folder text fills the driver list, m_driverName fills the model list, and the two list
 * selections together open either the parameter dialog or the tool table for the same driver file.
 * The picks are stored by the first dialog's OnOK. The model dialog writes its own values when it
 * is accepted, so cancelling the first dialog afterwards does not undo them.
 */
#include "plotter/dialogs/PcodeDriverDlg.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <vector>

#include "plotter/dialogs/ModelToolNamesDlg.h"
#include "platform/profile.h"
#include "platform/resources.h"
#include "platform/text.h"
#include "resources/plotter_res/plotter_res.h"

namespace {

constexpr const char* kSection = "PcodeDriver";

std::string Upper(std::string s)
{
    // The cast keeps bytes above 127 from reaching toupper as negative numbers, for which its
    // behaviour is undefined.
    for (char& c : s)
        c = char(std::toupper(uint8_t(c)));
    return s;
}

std::string WithSeparator(std::string folder)
{
    // An empty folder stays empty, which FillDrivers takes as no folder; a slash added here would
    // turn it into the root.
    if (!folder.empty() && folder.back() != '/')
        folder += '/';
    return folder;
}

std::string SelectedText(const platform::Window* list)
{
    return list && list->GetCurSel() >= 0 ? list->GetItemText(list->GetCurSel()) : std::string();
}

}  // namespace

std::string PcodeModelFilePath(const std::string& folder, const std::string& driver)
{
    const std::string name = driver + ".cnf";
    const std::string exact = folder + name;
    std::error_code ec;
    // Driver names come from FillDrivers in upper case, so where the file system tells case apart,
    // ROUTER.cnf may miss a file called router.cnf, and the scan below finds it. The folder must
    // already end in a separator. Without a match the exact path is returned, which then names a
    // file that was not found.
    if (std::filesystem::exists(exact, ec) || folder.empty())
        return exact;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec))
        if (platform::EqualNoCase(entry.path().filename().string(), name))
            return entry.path().string();
    return exact;
}

CPcodeDriverDlg::CPcodeDriverDlg(platform::Window* parent, int workingUnit)
    : CLumDialog(TemplateId, parent, 0, LoadPlotterRes()), m_unit(CheckLinearUnit(workingUnit))
{}

bool CPcodeDriverDlg::OnInitDialog()
{
    CLumDialog::OnInitDialog();
    m_modelName =
        platform::GetProfileString(platform::kVelmoraIni, kSection, "Model", "Model Not Found", 255);
    const std::string folder =
        platform::GetProfileString(platform::kVelmoraIni, kSection, "DriveDir", "Dir Not Found", 255);
    SetDlgItemText(FolderEdit, folder == "Dir Not Found" ? std::string() : folder);
    OnFolderChanged();
    // OnFolderChanged has to run first, since it sets m_driversListed and fills the list searched
    // here. The stored driver is put in upper case because the list entries are, and the
    // comparison is exact.
    if (m_driversListed) {
        m_driverName = Upper(
            platform::GetProfileString(platform::kVelmoraIni, kSection, "Driver", "Driver Not Found", 255));
        SetDlgItemText(DriverName, m_driverName);
        platform::Window* drivers = GetDlgItem(DriverList);
        for (int i = 0; drivers && i < drivers->GetCount(); ++i)
            if (drivers->GetItemText(i) == m_driverName) {
                drivers->SetCurSel(i);
                drivers->SetTopIndex(i);
                break;
            }
    }
    // The call inside OnFolderChanged came before the stored driver was read; this one lists the
    // models of that driver.
    FillModels();
    return true;
}

void CPcodeDriverDlg::OnFolderChanged()
{
    m_folder = WithSeparator(GetDlgItemText(FolderEdit));
    FillDrivers();
    FillModels();
}

void CPcodeDriverDlg::FillDrivers()
{
    platform::Window* list = GetDlgItem(DriverList);
    if (!list)
        return;
    list->ResetContent();
    std::vector<std::string> names;
    std::error_code ec;
    // A folder that cannot be opened gives an end iterator instead of an exception, so the list
    // simply stays empty.
    if (!m_folder.empty())
        for (const auto& entry : std::filesystem::directory_iterator(m_folder, ec)) {
            const std::filesystem::path& p = entry.path();
            if (!entry.is_regular_file(ec) || !platform::EqualNoCase(p.extension().string(), ".cnf"))
                continue;
            std::string name = p.stem().string();
            if (const size_t dot = name.rfind('.'); dot != std::string::npos)
                name.resize(dot);
            names.push_back(Upper(name));
        }
    if (names.empty())
        return;
    std::sort(names.begin(), names.end());
    for (const std::string& name : names)
        list->AddString(name);
    m_driversListed = true;
}

void CPcodeDriverDlg::FillModels()
{
    platform::Window* list = GetDlgItem(ModelList);
    if (!list)
        return;
    list->ResetContent();
    if (m_driverName.empty())
        return;
    // The names may take 255 characters together, counting one separator for each. Names of 9
    // characters cost 10 apiece, so 25 of them fit at 250, and the 26th, making 260, ends the
    // list.
    size_t total = 0;
    for (const std::string& model :
         platform::GetProfileKeys(PcodeModelFilePath(m_folder, m_driverName), "Models")) {
        total += model.size() + 1;
        if (total > 255)
            break;
        list->AddString(model);
    }
    // The stored model is looked up by its exact text; if this driver lacks it, no selection is
    // made, and the two Open methods then return without opening anything.
    for (int i = 0; i < list->GetCount(); ++i)
        if (list->GetItemText(i) == m_modelName) {
            list->SetCurSel(i);
            list->SetTopIndex(i);
            break;
        }
}

void CPcodeDriverDlg::OnDriverSelected()
{
    const std::string driver = SelectedText(GetDlgItem(DriverList));
    if (driver.empty())
        return;
    // m_driverName must be set before FillModels, which builds the file path from it.
    m_driverName = driver;
    SetDlgItemText(DriverName, m_driverName);
    FillModels();
}

void CPcodeDriverDlg::OpenModelParameters()
{
    const std::string driver = SelectedText(GetDlgItem(DriverList));
    const std::string model = SelectedText(GetDlgItem(ModelList));
    if (driver.empty() || model.empty())
        return;
    CPcodeModelDlg dlg(this, m_unit, PcodeModelFilePath(m_folder, driver), model);
    dlg.DoModal();
}

void CPcodeDriverDlg::OpenToolTable()
{
    const std::string driver = SelectedText(GetDlgItem(DriverList));
    const std::string model = SelectedText(GetDlgItem(ModelList));
    if (driver.empty() || model.empty())
        return;
    CModelToolNamesDlg dlg(this, PcodeModelFilePath(m_folder, driver), model);
    dlg.DoModal();
}

void CPcodeDriverDlg::OnOK()
{
    std::string folder = GetDlgItemText(FolderEdit);
    // Empty or unselected choices are not written, so the values stored before survive an OK.
    if (!folder.empty())
        platform::WriteProfileString(platform::kVelmoraIni, kSection, "DriveDir", WithSeparator(folder));
    if (GetDlgItem(DriverList)->GetCurSel() >= 0)
        platform::WriteProfileString(platform::kVelmoraIni, kSection, "Driver", m_driverName);
    if (const std::string model = SelectedText(GetDlgItem(ModelList)); !model.empty())
        platform::WriteProfileString(platform::kVelmoraIni, kSection, "Model", model);
    EndDialog(platform::IDOK);
}

bool CPcodeDriverDlg::OnCommand(int id, int code)
{
    switch (id) {
    case FolderEdit:
        if (code == platform::EN_CHANGE)
            OnFolderChanged();
        return true;
    case DriverList:
    case ModelList:
        // A double click in either list opens the parameters, which needs a selection in both. A
        // plain selection change matters for the driver list alone, because the models depend on
        // it.
        if (code == platform::LBN_DBLCLK)
            OpenModelParameters();
        else if (id == DriverList && code == platform::LBN_SELCHANGE)
            OnDriverSelected();
        return true;
    case ParametersButton: OpenModelParameters(); return true;
    case ToolsButton: OpenToolTable(); return true;
    default: return CLumDialog::OnCommand(id, code);
    }
}

// A row of m_lengths gives the settings key, the edit control, the label with its text and a first
// unit, and whether negative input is refused; a label of 0 means no unit caption to update. The
// unit 2 in the rows is replaced by m_unit in OnInitDialog. m_unit itself is kept positive: a
// working unit for which CheckLinearUnit gives nothing above 0 becomes 2, centimetres, so the
// fields can be converted.
CPcodeModelDlg::CPcodeModelDlg(platform::Window* parent, int workingUnit, std::string modelFile,
                               std::string model)
    : CLumDialog(TemplateId, parent, 0, LoadPlotterRes()),
      m_lengths{{"Depth", 1011, {1017, 22, 2}, false},      {"Feed", 1010, {1018, 23, 2}, false},
                {"Lift", 1012, {0, 0, 2}, false},           {"Plunge", 1009, {0, 0, 2}, false},
                {"OverCut", 1016, {1019, 24, 2}, false},    {"BiteOffset", 4119, {0, 0, 2}, false},
                {"PageX", 1001, {20003, 37, 2}, true},      {"PageY", 1002, {0, 0, 2}, true},
                {"MinPlotLine", 1014, {4293, 31, 2}, true}, {"GapAfterPlot", 1015, {4295, 34, 2}, false},
                {"YOffset", 4328, {4296, 10207, 2}, true}},
      m_modelFile(std::move(modelFile)), m_model(std::move(model)),
      m_unit(CheckLinearUnit(workingUnit) > 0 ? workingUnit : 2)
{}

bool CPcodeModelDlg::OnInitDialog()
{
    CLumDialog::OnInitDialog();
    SetDlgItemText(TitleText, std::filesystem::path(m_modelFile).stem().string() + " ,  Model: " + m_model);
    for (Length& l : m_lengths) {
        double v = 0;
        // The file holds centimetres, so the number is stored without conversion; the unit affects
        // the display and the typed input.
        ParseLengthNumber(platform::GetProfileString(m_modelFile, m_model, l.key, "0", 79), v);
        l.field.SetUnit(m_unit);
        l.field.SetValue(v, false);
    }
    auto text = [&](const char* key) {
        return platform::GetProfileString(m_modelFile, m_model, key, "", 79);
    };
    // These matches are exact: a missing key, or another spelling such as YES, counts as off.
    m_crlf = text("CRLF") == "Yes";
    m_bite = text("Bite") == "Yes";
    m_m70 = text("M70") == "Yes";
    m_originCentre = text("Origin") == "Cen";
    UpdateData(false);
    return true;
}

void CPcodeModelDlg::DoDataExchange(platform::DataExchange& dx)
{
    platform::DDX_Check(dx, BiteCheck, m_bite);
    platform::DDX_Check(dx, CrlfCheck, m_crlf);
    platform::DDX_Check(dx, M70Check, m_m70);
    platform::DDX_Check(dx, OriginCheck, m_originCentre);
    for (Length& l : m_lengths) {
        // The number is stored in the field before its sign is checked. The loop stops at the
        // first failure, so the user sees one message and the later fields keep their old values.
        DDX_LengthField(dx, l.edit, l.field);
        if (!dx.failed && l.notNegative)
            DDV_LengthField(dx, l.field, 0, "<=");
        if (dx.failed)
            return;
    }
}

void CPcodeModelDlg::OnOK()
{
    if (!UpdateData(true))
        return;
    // Finds the length by key without regard to case and gives it in centimetres with six
    // decimals, whatever unit is shown: 1 inch becomes 2.540000.
    auto value = [&](const char* key) {
        for (const Length& l : m_lengths)
            if (platform::EqualNoCase(l.key, key))
                return FormatFixed(l.field.GetValue(false), 6);
        return std::string();
    };
    auto model = [&](const char* key, const std::string& v) {
        platform::WriteProfileString(m_modelFile, m_model, key, v);
    };
    for (const char* key : {"Depth", "Plunge", "Feed", "Lift"})
        model(key, value(key));
    model("Overcut", value("OverCut"));
    model("YOffset", value("YOffset"));
    const auto yesNo = [](int on) { return std::string(on ? "Yes" : "No"); };
    const std::pair<const char*, std::string> page[] = {{"BiteOffset", value("BiteOffset")},
                                                        {"PageX", value("PageX")},
                                                        {"PageY", value("PageY")},
                                                        {"MinPlotLine", value("MinPlotLine")},
                                                        {"GapAfterPlot", value("GapAfterPlot")},
                                                        {"YOffset", value("YOffset")},
                                                        {"CRLF", yesNo(m_crlf)},
                                                        {"M70", yesNo(m_m70)},
                                                        {"Bite", yesNo(m_bite)},
                                                        {"Origin", m_originCentre ? "Cen" : "LD"}};
    for (const auto& [key, v] : page)
        model(key, v);
    // The page values also go to the general plotter section, where CPlotOutputDlg looks when it
    // has no list file; Depth, Plunge, Feed, Lift and Overcut stay in the model's section.
    for (const auto& [key, v] : page)
        platform::WriteProfileString(platform::kVelmoraIni, "Plotter", key, v);
    EndDialog(platform::IDOK);
}
