#include "plotter/dialogs/ExportDlg.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <tuple>

#include "lumdialogs/LUMFileDialog.h"
#include "platform/fileio.h"
#include "platform/messagebox.h"
#include "platform/profile.h"
#include "platform/resources.h"
#include "platform/text.h"
#include "plotter/dialogs/PlotDialogUtils.h"
#include "resources/plotter_res/plotter_res.h"

namespace {

// The smallest size of a scale factor the export takes.
constexpr double MinExportScale = 0.001;

constexpr const char* kSection = "Export";

std::string Get(const char* key, const char* def)
{
    return platform::GetProfileString(platform::kVelmoraIni, kSection, key, def, 259);
}
int GetInt(const char* key, int def)
{
    return platform::GetProfileInt(platform::kVelmoraIni, kSection, key, def);
}
void Put(const char* key, const std::string& value)
{
    platform::WriteProfileString(platform::kVelmoraIni, kSection, key, value);
}

// Whether a format's file filter ("(*.aam)|*.aam|(*.dxf)|*.dxf||") offers an extension.
bool FilterOffers(const std::string& filter, const std::string& ext)
{
    for (size_t at = filter.find("*."); at != std::string::npos; at = filter.find("*.", at + 2)) {
        const size_t end = filter.find_first_of(")|;", at);
        if (platform::EqualNoCase(filter.substr(at + 2, end == std::string::npos ? end : end - at - 2), ext))
            return true;
    }
    return false;
}

}  // namespace

// A name typed with the extension of another listed format but not of the chosen one
// would get content its extension does not say.
bool CExportDialog::OtherFormatsExtension(const std::string& ext) const
{
    if (!m_services.formatFilter)
        return false;
    auto offers = [&](int code) { return FilterOffers(m_services.formatFilter(code), ext); };
    if (offers(format))
        return false;
    return std::any_of(m_formats.begin(), m_formats.end(),
                       [&](int code) { return code != format && offers(code); });
}

CExportDialog::CExportDialog(const ExportDialogServices& services, platform::Window* parent,
                             std::string& path, int mode, int extra, int offerNst, int offerNesterDxf,
                             int gradeCount, int* gradeTable)
    : CLumDialog(TemplateId, parent, 0, LoadPlotterRes()), m_services(services), m_path(path),
      m_mode(std::abs(mode)), m_extra(extra), m_gradeCount(gradeCount), m_gradeTable(gradeTable)
{
    m_formats = {Dxf, Aama};
    if (InPieceMode())
        m_formats.push_back(Astm);
    m_formats.push_back(Iges);
    m_formats.push_back(Cadl);
    if (offerNst && !InPieceMode())
        m_formats.push_back(Nst);
    if (offerNesterDxf && !InPieceMode())
        m_formats.push_back(NesterDxf);
}

bool CExportDialog::OnInitDialog()
{
    CLumDialog::OnInitDialog();
    useBlocks = GetInt("UseDXFBlocks", 0) != 0;
    CheckDlgButton(LayerTableCheck, GetInt("UseLayersTab", 0) ? 1 : 0);
    const std::string contour = Get("ContourType", "");
    const char kind = contour.empty() ? 'A' : char(std::toupper(uint8_t(contour[0])));
    CheckDlgButton(SewRadio, kind == 'S');
    CheckDlgButton(CutRadio, kind == 'C');
    CheckDlgButton(AllRadio, kind != 'S' && kind != 'C');
    SetDlgItemText(ScaleXEdit, Get("ExportScaleX", "1"));
    SetDlgItemText(ScaleYEdit, Get("ExportScaleY", "1"));
    for (int id : {LayerTableCheck, PieceFrame, SewRadio, CutRadio, AllRadio})
        if (platform::Window* w = GetDlgItem(id)) {
            w->EnableWindow(InPieceMode());
            w->ShowWindow(InPieceMode() ? platform::SW_SHOW : platform::SW_HIDE);
        }

    // The folder of the last export with the name of the proposed file.
    namespace fs = std::filesystem;
    const fs::path last(Get("ExportFile", m_path.c_str()));
    const fs::path proposed(m_path);
    const fs::path name = proposed.stem().empty() ? last.stem() : proposed.stem();
    SetDlgItemText(PathEdit, (last.parent_path() / name).string());

    const std::string variant = Get("ExportExtAAMA", "0");
    SetVariant(variant == "1" ? 1 : variant == "2" ? 2 : 0);

    platform::Window* combo = GetDlgItem(FormatCombo);
    std::vector<std::string> names;
    for (int code : m_formats)
        names.push_back(m_services.formatName ? m_services.formatName(code) : std::to_string(code));
    combo->SetItems(names);
    const std::string stored = Get("ExportFormat", "DXF");
    const int storedCode = m_services.formatFromName ? m_services.formatFromName(stored) : Dxf;
    int sel = -1;
    for (size_t i = 0; i < m_formats.size(); ++i)
        if (m_formats[i] == storedCode)
            sel = int(i);
    if (sel < 0) {
        sel = 0;
        SetDlgItemText(PathEdit, "");
    }
    combo->SetCurSel(sel);
    for (auto [id, present] : {std::pair{int(LayersButton), bool(m_services.setupLayers)},
                               std::pair{int(DictionaryButton), bool(m_services.setupDictionary)},
                               std::pair{int(SetupButton), bool(m_services.exportSetup)}})
        if (platform::Window* w = GetDlgItem(id); w && !present)
            w->EnableWindow(false);
    OnFormatChange();
    UpdateOk();
    return true;
}

void CExportDialog::UpdateOk()
{
    if (platform::Window* ok = GetDlgItem(platform::IDOK))
        ok->EnableWindow(!GetDlgItemText(PathEdit).empty() && !m_formats.empty());
}

void CExportDialog::UpdateLayersButton()
{
    if (platform::Window* w = GetDlgItem(LayersButton))
        w->EnableWindow(m_services.setupLayers && (!InPieceMode() || IsDlgButtonChecked(LayerTableCheck)));
}

void CExportDialog::OnFormatChange()
{
    const int sel = GetDlgItem(FormatCombo)->GetCurSel();
    if (sel < 0 || sel >= int(m_formats.size()))
        return;
    format = m_formats[size_t(sel)];
    GetDlgItem(ScaleXEdit)->EnableWindow(format != Nst);
    GetDlgItem(ScaleYEdit)->EnableWindow(format != Nst);
    GetDlgItem(LayerTableCheck)->EnableWindow(InPieceMode() && (format == Dxf || format == Iges));
    if (format == Cadl || format == Nst)
        CheckDlgButton(LayerTableCheck, 0);
    if (format == Aama || format == NesterDxf || format == Astm)
        CheckDlgButton(LayerTableCheck, 1);
    UpdateLayersButton();
}

void CExportDialog::OnBrowse()
{
    const std::string name = m_services.formatName ? m_services.formatName(format) : std::string();
    const std::string title = GetWindowText() + " - " + name;
    const std::string filter = m_services.formatFilter ? m_services.formatFilter(format) : std::string();
    const int initial = format == Aama ? (Variant() == 1 ? 2 : 1) : format == Astm ? Variant() + 1 : 1;
    const std::string current = GetDlgItemText(PathEdit);
    CLUMFileDialog dlg(title.c_str(), 0, nullptr, current.c_str(), platform::OFN_HIDEREADONLY, filter.c_str(),
                       this, initial, 0, 0, nullptr, 0, 0);
    if (dlg.DoModal() != platform::IDOK)
        return;
    m_path = dlg.GetPathName().substr(0, 260);
    SetDlgItemText(PathEdit, m_path);
    SetVariant(dlg.m_ofn.filterIndex - 1);
    UpdateOk();
}

void CExportDialog::ReadExportOptions()
{
    useBlocks = GetInt("UseDXFBlocks", 0) != 0;
    arcsAsSegments = GetInt("ExportNoArcs", 0) != 0 && format != Astm;
    noSplines = GetInt("ExportNoSplines", 0) != 0 && format != Astm;
    arcSections = GetInt("ArcSectionNumber", 36);
    if (arcSections < 1 || arcSections > 100)
        arcSections = 36;
    arcBulge = std::atof(Get("ArcBulge", "0.015").c_str());
    if (arcBulge < 0.001)
        arcBulge = 0.015;
    splineStep = std::atof(Get("SplineStep", "0.5").c_str());
    if (splineStep < 0.001)
        splineStep = 0.5;
}

void CExportDialog::OnOK()
{
    const int sel = GetDlgItem(FormatCombo)->GetCurSel();
    if (sel < 0 || sel >= int(m_formats.size()))
        return;
    format = m_formats[size_t(sel)];
    std::string path = GetDlgItemText(PathEdit).substr(0, 260);
    if (m_services.formatExtension) {
        const std::string ext = std::filesystem::path(path).extension().string();
        if (ext.empty())
            path += "." + m_services.formatExtension(format);
        else if (OtherFormatsExtension(ext.substr(1)))
            path = std::filesystem::path(path).replace_extension(m_services.formatExtension(format)).string();
    }
    m_path = path;
    const std::string caption = platform::ResText(10202);
    // Why the file cannot be written is told with the path: a missing folder, a folder of
    // that name (never offered for replacing), or what the system said when it was tried.
    std::string problem = platform::WriteProblem(path);
    errno = 0;
    if (problem.empty() && !CheckFilePath(path, true))
        problem = errno != 0 ? platform::WriteErrorText(errno) : "it could not be made";
    if (!problem.empty()) {
        platform::MessageBox(this, platform::ResText(10204) + "\n" + path + ": " + problem, caption,
                             platform::MB_OK | platform::MB_TASKMODAL | platform::MB_ICONWARNING);
        return;
    }
    std::error_code ec;
    if (std::filesystem::exists(path, ec)) {
        char text[600];
        std::snprintf(text, sizeof text, platform::ResText(10015).c_str(), path.c_str());
        if (platform::MessageBox(this, text, caption, platform::MB_YESNO | platform::MB_ICONQUESTION) !=
            platform::IDYES)
            return;
    }
    const std::string xText = GetDlgItemText(ScaleXEdit), yText = GetDlgItemText(ScaleYEdit);
    // A scale the user can type must be a number; nothing is stored before it is one.
    for (auto [id, text, scale] :
         {std::tuple{int(ScaleXEdit), &xText, &scaleX}, {int(ScaleYEdit), &yText, &scaleY}}) {
        const platform::Window* edit = GetDlgItem(id);
        if (edit && edit->IsWindowEnabled()) {
            if (!platform::ReadDecimal(*text, *scale)) {
                platform::MessageBox(this, PlotterString(38), caption,
                                     platform::MB_OK | platform::MB_ICONWARNING);
                return;
            }
            // Below a thousandth every coordinate of a piece comes out within a hundredth
            // of a millimetre of the origin: the drawing would hold nothing to see.
            if (std::fabs(*scale) < MinExportScale) {
                platform::MessageBox(this, PlotterString(39), caption,
                                     platform::MB_OK | platform::MB_ICONWARNING);
                return;
            }
        } else {
            *scale = std::atof(text->c_str());
        }
    }
    Put("ExportFile", path);
    Put("ExportScaleX", xText);
    Put("ExportScaleY", yText);
    Put("ExportFormat", m_services.formatName ? m_services.formatName(format) : std::string("DXF"));
    if (format == Aama || format == Astm) {
        std::string ext = std::filesystem::path(path).extension().string();
        if (!ext.empty())
            ext.erase(0, 1);
        const bool d = !ext.empty() && (ext[0] == 'd' || ext[0] == 'D');
        int variant = format == Aama ? 0 : 2;
        if (d)
            variant = ext.size() > 1 && ext[1] == '1' ? (format == Aama ? 2 : 0) : 1;
        SetVariant(variant);
        Put("ExportExtAAMA", std::to_string(variant));
    }
    ReadExportOptions();
    Put("UseLayersTab", !InPieceMode() || IsDlgButtonChecked(LayerTableCheck) ? "1" : "0");
    Put("ContourType", IsDlgButtonChecked(SewRadio) ? "SEW" : IsDlgButtonChecked(CutRadio) ? "CUT" : "ALL");
    if (!arcsAsSegments) {
        if (std::fabs(scaleX) >= 0.001 && std::fabs((scaleX - scaleY) / scaleX) <= 0.001) {
            scaleY = scaleX;
            Put("ExportScaleY", xText);
        } else {
            arcsAsSegments = 1;
            Put("ExportNoArcs", "1");
        }
    }
    if (m_gradeTable)
        *m_gradeTable = m_gradeCount >= 2 && InPieceMode() && (format == Aama || format == Astm)
                            ? GetInt("ExportCreateGradeTable", 1)
                            : 0;
    EndDialog(platform::IDOK);
}

bool CExportDialog::OnCommand(int id, int code)
{
    switch (id) {
    case FormatCombo:
        if (code == platform::CBN_SELCHANGE)
            OnFormatChange();
        return true;
    case PathEdit:
        if (code == platform::EN_CHANGE)
            UpdateOk();
        return true;
    case LayerTableCheck: UpdateLayersButton(); return true;
    case BrowseButton: OnBrowse(); return true;
    case LayersButton:
        if (m_services.setupLayers) {
            const int standard = format == Dxf ? 1 : format == Iges ? 2 : format == Astm ? 3 : 0;
            m_services.setupLayers(m_mode, standard, this);
        }
        return true;
    case DictionaryButton:
        if (m_services.setupDictionary)
            m_services.setupDictionary(m_mode, this);
        return true;
    case SetupButton:
        if (m_services.exportSetup) {
            m_services.exportSetup(format, m_mode, m_gradeCount, m_extra, this);
            ReadExportOptions();
            OnFormatChange();
        }
        return true;
    default: return CLumDialog::OnCommand(id, code);
    }
}

int export_dialog(const ExportDialogServices& services, platform::Window* parent, std::string& path,
                  int* format, double* scaleX, double* scaleY, int* noSplines, int* arcsAsSegments,
                  int* arcSections, double* arcBulge, double* splineStep, int mode, int extra, int offerNst,
                  int offerNesterDxf, int gradeCount, int* gradeTable)
{
    int table = 0;
    CExportDialog dlg(services, parent, path, mode, extra, offerNst, offerNesterDxf, gradeCount,
                      gradeTable ? &table : nullptr);
    try {
        if (dlg.DoModal() != platform::IDOK)
            return 0;
    } catch (const std::exception&) {
        return 0;
    }
    auto set = [](auto* out, auto value) {
        if (out)
            *out = value;
    };
    set(format, dlg.format);
    set(scaleX, dlg.scaleX);
    set(scaleY, dlg.scaleY);
    set(noSplines, dlg.noSplines);
    set(arcsAsSegments, dlg.arcsAsSegments);
    set(arcSections, dlg.arcSections);
    set(arcBulge, dlg.arcBulge);
    set(splineStep, dlg.splineStep);
    set(gradeTable, table);
    return 1;
}
