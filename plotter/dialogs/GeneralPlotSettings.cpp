#include "plotter/dialogs/GeneralPlotSettings.h"

#include <algorithm>
#include <cctype>
#include <iterator>
#include <cstdio>

#include "lumdialogs/LUMFileDialog.h"
#include "platform/focus.h"
#include "platform/profile.h"
#include "platform/resources.h"
#include "platform/text.h"
#include "plotter/dialogs/PlotterSettingsDlg.h"
#include "plotter/job/DeviceCodes.h"
#include "plotter/job/MetaNode.h"
#include "plotter/job/PlotParms.h"
#include "plotter/job/PlotText.h"
#include "resources/plotter_res/plotter_res.h"

namespace {

constexpr const char* kAbsent = "XXXX";
constexpr const char* kCrMark = "%^&*(";
constexpr const char* kLfMark = "~!@#$";

bool IsAbsent(const std::string& value) { return platform::EqualNoCase(value, kAbsent); }

void CheckBool(platform::DataExchange& dx, int id, bool& value)
{
    int state = value ? 1 : 0;
    platform::DDX_Check(dx, id, state);
    value = state != 0;
}

// A length of the section: the number read, 0 when the text does not parse.
double ReadNumber(const std::string& text)
{
    double v = 0;
    return ParseLengthNumber(text, v) ? v : 0.0;
}

// What a device brings: the settings it enables, the values it forces and its defaults.
struct DeviceRow {
    bool builtInFont = false, origin = false, manualFeed = false, m70Check = false, crlf = false,
         bite = false, model = false;
    bool noHeader = false, noFooter = false, biteOff = false, biteOn = false;
    int forceCrlf = -1, forceM70 = -1, forceBuiltIn = -1, forceOriginCentre = -1, forceManualFeed = -1;
    const char* headerDefault = nullptr;
    const char* footerDefault = nullptr;
    double pageWidth = 0, pageLength = 0;
    bool pageAlways = false;
    bool known = false;
};

DeviceRow RowOf(int device)
{
    DeviceRow r;
    r.known = true;
    auto common = [&](int crlf, int m70) {
        r.forceCrlf = crlf;
        r.forceM70 = m70;
    };
    switch (device) {
    case kDeviceDmpl:
        r.builtInFont = r.manualFeed = true;
        r.noHeader = r.biteOff = true;
        common(1, 0);
        r.forceOriginCentre = 0;
        break;
    case kDeviceCybrid:
    case kDeviceCybridCutter:
        r.builtInFont = true;
        r.noHeader = r.biteOff = true;
        common(1, 0);
        r.forceOriginCentre = 0;
        r.forceManualFeed = 0;
        break;
    case kDeviceIols:
        r.origin = r.manualFeed = true;
        r.noHeader = r.biteOff = true;
        r.forceBuiltIn = 0;
        common(1, 0);
        break;
    case kDeviceHpgl:
        r.builtInFont = r.origin = r.manualFeed = r.m70Check = true;
        r.biteOff = true;
        r.forceCrlf = 1;
        r.headerDefault = "IN;";
        break;
    case kDeviceHptec:
        r.origin = r.manualFeed = true;
        r.biteOff = true;
        r.forceBuiltIn = 0;
        common(1, 0);
        break;
    case kDeviceHpglGeneric:
        r.biteOff = true;
        r.forceBuiltIn = 0;
        common(1, 0);
        r.forceOriginCentre = 0;
        r.forceManualFeed = 1;
        break;
    case kDeviceApgl:
        r.builtInFont = r.origin = true;
        r.biteOff = true;
        common(1, 0);
        r.forceManualFeed = 0;
        r.headerDefault = "IN;";
        r.pageWidth = 41.275;
        r.pageLength = 63.5;
        break;
    case kDeviceAp700:
        r.builtInFont = true;
        r.biteOff = true;
        common(1, 0);
        r.forceOriginCentre = 0;
        r.forceManualFeed = 0;
        r.headerDefault = "IN;";
        r.pageWidth = 100.33;
        r.pageLength = 201.6125;
        break;
    case kDeviceHpglPage:
        r.builtInFont = r.m70Check = true;
        r.forceManualFeed = 0;
        r.forceOriginCentre = 0;
        r.biteOff = true;
        r.forceCrlf = 1;
        r.headerDefault = "IN;";
        break;
    case kDeviceHpglPageCutter:
        r.noFooter = true;
        r.forceM70 = 0;
        r.biteOff = true;
        r.forceBuiltIn = 0;
        r.forceCrlf = 1;
        r.forceOriginCentre = 0;
        r.headerDefault = "IN;\r\nVS100;\r\n";
        break;
    case kDeviceAristo:
        r.m70Check = true;
        r.forceM70 = 0;
        r.biteOff = true;
        r.forceBuiltIn = 0;
        r.forceCrlf = 1;
        r.forceOriginCentre = 0;
        r.headerDefault = ";;;IN;\r\nPC1,7.2;\r\n";
        r.footerDefault = "PC2;\r\n";
        break;
    case kDeviceHpgl2:
    case kDeviceHpgl2Settings:
        r.builtInFont = r.origin = r.manualFeed = true;
        r.noHeader = r.biteOff = true;
        common(1, 0);
        break;
    case kDeviceHpglScaled:
        r.builtInFont = r.origin = true;
        r.noHeader = r.biteOff = true;
        common(1, 0);
        r.forceManualFeed = 0;
        r.pageWidth = 121.92;
        r.pageLength = 88.392;
        break;
    case kDeviceMutoh:
        r.builtInFont = r.origin = r.manualFeed = true;
        r.biteOff = true;
        common(1, 0);
        r.headerDefault = "IN;\r\n";
        break;
    case kDeviceGerber:
    case kDeviceTakaoka:
    case kDeviceGerberSettings:
        r.builtInFont = r.crlf = r.manualFeed = r.bite = r.m70Check = true;
        r.forceOriginCentre = 0;
        r.headerDefault = "H1*G90*M70*";
        break;
    case kDeviceCuttingEdge:
        r.builtInFont = r.manualFeed = r.m70Check = true;
        r.biteOff = true;
        r.forceCrlf = 0;
        r.forceOriginCentre = 0;
        r.headerDefault = "H1*G90*M70*";
        break;
    case kDeviceEia:
        r.origin = true;
        r.biteOff = true;
        r.forceBuiltIn = 0;
        common(1, 0);
        r.forceManualFeed = 0;
        r.headerDefault = "C37.243.334\r\nN4G2X+43Y+43Z+43I43J43F32S4M2\r\nN0001 G90G70F3000S50M03\r\n";
        break;
    case kDeviceWild:
    case kDeviceWildPlotter:
        r.builtInFont = r.manualFeed = r.m70Check = true;
        r.biteOff = true;
        r.forceCrlf = 1;
        r.forceOriginCentre = 0;
        r.headerDefault = "IN;PI100;FO1;";
        break;
    case kDeviceZund:
        r.builtInFont = r.manualFeed = r.m70Check = true;
        r.biteOff = true;
        r.forceCrlf = 1;
        r.forceOriginCentre = 0;
        r.headerDefault = "IN;TR1;AU90;";
        break;
    case kDeviceMicroJet:
    case kDeviceMendra:
        r.noHeader = r.noFooter = r.biteOff = true;
        common(0, 0);
        r.forceManualFeed = 0;
        r.forceBuiltIn = 0;
        r.forceOriginCentre = 0;
        if (device == kDeviceMicroJet) {
            r.pageWidth = 1371.6;
            r.pageLength = 167.64;
        } else {
            r.pageLength = 182.88;
        }
        break;
    case kDevicePCode:
        r.builtInFont = r.model = true;
        r.noHeader = r.noFooter = true;
        r.biteOn = true;
        common(1, 1);
        r.forceBuiltIn = 0;
        r.forceOriginCentre = 0;
        break;
    case kDeviceLectra:
        r.builtInFont = true;
        r.noHeader = r.noFooter = r.biteOff = true;
        common(0, 0);
        r.forceManualFeed = 0;
        r.forceOriginCentre = 0;
        r.pageWidth = 35;
        r.pageLength = 180;
        r.pageAlways = true;
        break;
    case kDeviceEastman:
        r.builtInFont = r.manualFeed = true;
        r.biteOff = true;
        r.forceCrlf = 0;
        r.forceOriginCentre = 0;
        r.forceM70 = 0;
        r.headerDefault = "<HEAD>    Corvena\r\n<VERS> 3\r\n<MOVE>        0.000    0.000\r\n<ZEPR>\r\n";
        break;
    default: r.known = false; break;
    }
    return r;
}

bool M70CheckDevice(int device)
{
    for (int code : {30, 35, 39, 51, 53, 54, 70, 71, 72, 86, 1051})
        if (code == device)
            return true;
    return false;
}

}  // namespace

std::string EncodePlotterLineBreaks(const std::string& text)
{
    std::string out;
    for (char c : text) {
        if (c == '\r')
            out += kCrMark;
        else if (c == '\n')
            out += kLfMark;
        else
            out += c;
    }
    return out;
}

std::string DecodePlotterLineBreaks(const std::string& text)
{
    std::string out;
    for (size_t i = 0; i < text.size();) {
        if (text.compare(i, 5, kCrMark) == 0) {
            out += '\r';
            i += 5;
        } else if (text.compare(i, 5, kLfMark) == 0) {
            out += '\n';
            i += 5;
        } else {
            out += text[i++];
        }
    }
    return out;
}

CGeneralPlotSettings::CGeneralPlotSettings(PlttrSettings* owner)
    : platform::PropertyPage(TemplateId, platform::ResText(10209)), host(owner)
{}

int CGeneralPlotSettings::Device() const { return host ? host->SelectedDevice() : 0; }

int CGeneralPlotSettings::WorkingUnit() const { return host ? host->WorkingUnit() : 2; }

std::string CGeneralPlotSettings::SettingsFile() const
{
    return host ? host->StoreFile() : std::string(platform::kVelmoraIni);
}

std::string CGeneralPlotSettings::Section() const
{
    return host ? host->Section(useQMX) : std::string("Plotter");
}

void CGeneralPlotSettings::Enable(int id, bool on)
{
    if (platform::Window* w = GetDlgItem(id))
        w->EnableWindow(on);
}

void CGeneralPlotSettings::EnableFontFile()
{
    Enable(FontBrowseButton, !builtInFont);
    Enable(FontFileEdit, !builtInFont);
}

void CGeneralPlotSettings::ReadSettings()
{
    useQMX = PlttrSettings::UsesQMX();
    const std::string file = SettingsFile();
    const std::string section = Section();
    auto text = [&](const char* key, size_t maxChars = 79) {
        return platform::GetProfileString(file, section, key, kAbsent, maxChars);
    };
    keysPresent = 0;
    auto flag = [&](const char* key, KeyFlag bit, const char* yes, bool& value) {
        const std::string v = text(key);
        if (!IsAbsent(v))
            keysPresent |= bit;
        value = platform::EqualNoCase(v, yes);
    };
    flag("FormFeed", FormFeedKey, "Man", manualFormFeed);
    flag("Origin", OriginKey, "Cen", originCentre);
    flag("Built_in_font", BuiltInFontKey, "Yes", builtInFont);
    flag("CRLF", CrlfKey, "Yes", crlf);
    flag("M70", M70Key, "Yes", m70);
    EnableFontFile();

    const int device = Device();
    auto commands = [&](const char* useKey, const char* prefix, KeyFlag bit, bool& use, std::string& value) {
        use = platform::GetProfileInt(file, section, useKey, 0) != 0;
        char key[32];
        std::snprintf(key, sizeof key, "%s-%d", prefix, device);
        const std::string v = text(key, 1023);
        if (IsAbsent(v)) {
            value.clear();
        } else {
            keysPresent |= bit;
            value = DecodePlotterLineBreaks(v);
        }
    };
    commands("UseHeader", "Header", HeaderKey, useHeader, header);
    commands("UseFooter", "Footer", FooterKey, useFooter, footer);

    flag("Bite", BiteKey, "Yes", bite);
    const int unit = WorkingUnit();
    auto length = [&](LengthField& field, const std::string& value) {
        field.SetUnit(unit);
        field.SetValue(ReadNumber(value), false);
    };
    length(biteOffset, platform::GetProfileString(file, section, "BiteOffset", "0", 79));
    std::string page = text("PageX");
    if (IsAbsent(page))
        page = "100";
    else
        keysPresent |= PageXKey;
    length(pageX, page);
    page = text("PageY");
    if (IsAbsent(page))
        page = "160";
    else
        keysPresent |= PageYKey;
    length(pageY, page);

    fontFile = platform::GetProfileString(platform::kVelmoraIni, "Plotter", "FontFile", "", 259);
    if (FILE* f = fontFile.empty() ? nullptr : std::fopen(fontFile.c_str(), "rb"))
        std::fclose(f);
    else
        builtInFont = true;

    length(defaultFontSize, platform::GetProfileString(file, section, "DefaultFontSize", "0.8", 79));
    length(minPlotLine, platform::GetProfileString(file, section, "MinPlotLine", "0.", 79));
    length(gapAfterPlot, platform::GetProfileString(file, section, "GapAfterPlot", "0.", 79));
    length(yOffset, platform::GetProfileString(file, section, "YOffset", "0.", 79));
}

bool CGeneralPlotSettings::OnInitDialog()
{
    platform::PropertyPage::OnInitDialog();
    platform::ResourceScope scope(LoadPlotterRes());
    ReadSettings();
    UpdateData(false);
    EnableFontFile();
    Enable(HeaderEdit, useHeader);
    Enable(FooterEdit, useFooter);
    if (platform::Window* preview = GetDlgItem(FontPreview))
        preview->Invalidate();
    return true;
}

void CGeneralPlotSettings::DoDataExchange(platform::DataExchange& dx)
{
    platform::ResourceScope scope(LoadPlotterRes());
    CheckBool(dx, CrlfCheck, crlf);
    CheckBool(dx, OriginCentreCheck, originCentre);
    CheckBool(dx, ManualFeedCheck, manualFormFeed);
    CheckBool(dx, BuiltInFontCheck, builtInFont);
    CheckBool(dx, BiteCheck, bite);
    CheckBool(dx, M70Check, m70);
    CheckBool(dx, UseHeaderCheck, useHeader);
    CheckBool(dx, UseFooterCheck, useFooter);
    platform::DDX_Text(dx, HeaderEdit, header);
    platform::DDX_Text(dx, FooterEdit, footer);
    platform::DDX_Text(dx, FontFileEdit, fontFile);
    // The lengths stop at the first one that does not validate.
    struct Length {
        int id;
        LengthField* field;
        bool notNegative;
    };
    const Length lengths[] = {{PageXEdit, &pageX, true},
                              {PageYEdit, &pageY, true},
                              {BiteOffsetEdit, &biteOffset, false},
                              {FontSizeEdit, &defaultFontSize, true},
                              {MinPlotLineEdit, &minPlotLine, true},
                              {GapAfterPlotEdit, &gapAfterPlot, true},
                              {YOffsetEdit, &yOffset, true}};
    for (const Length& l : lengths) {
        DDX_LengthField(dx, l.id, *l.field);
        if (dx.failed) {
            platform::FocusControl(*this, l.id);
            return;
        }
        if (l.notNegative)
            DDV_LengthField(dx, *l.field, 0, "<=");
        if (dx.failed) {
            platform::FocusControl(*this, l.id);
            return;
        }
    }
}

void CGeneralPlotSettings::ApplyDeviceDefaults()
{
    if (!IsWindow())
        return;
    UpdateData(true);
    const int device = Device();
    platform::Window* model = host ? host->GetDlgItem(PlttrSettings::ModelButton) : nullptr;
    if (model)
        model->EnableWindow(false);
    for (int id : {BuiltInFontCheck, CrlfCheck, M70Check, OriginCentreCheck, ManualFeedCheck, BiteCheck,
                   BiteOffsetEdit})
        Enable(id, false);
    Enable(UseHeaderCheck, true);
    Enable(UseFooterCheck, true);

    auto zeroBiteOffset = [&] { biteOffset.SetValue(0, false); };
    if (!KeyPresent(BuiltInFontKey))
        builtInFont = true;
    if (!KeyPresent(FormFeedKey))
        manualFormFeed = false;
    if (!KeyPresent(M70Key))
        m70 = false;
    if (!KeyPresent(OriginKey))
        originCentre = false;
    if (!KeyPresent(CrlfKey))
        crlf = false;
    if (!KeyPresent(BiteKey)) {
        bite = false;
        zeroBiteOffset();
    }
    if (!KeyPresent(HeaderKey))
        header.clear();
    if (!KeyPresent(FooterKey))
        footer.clear();

    const DeviceRow row = RowOf(device);
    if (row.known) {
        Enable(BuiltInFontCheck, row.builtInFont);
        Enable(OriginCentreCheck, row.origin);
        Enable(ManualFeedCheck, row.manualFeed);
        Enable(CrlfCheck, row.crlf);
        Enable(BiteCheck, row.bite);
        if (model && row.model)
            model->EnableWindow(true);
        if (row.noHeader) {
            Enable(UseHeaderCheck, false);
            useHeader = false;
            header.clear();
        }
        if (row.noFooter) {
            Enable(UseFooterCheck, false);
            useFooter = false;
            footer.clear();
        }
        if (row.biteOff) {
            bite = false;
            zeroBiteOffset();
        }
        if (row.biteOn) {
            bite = true;
            zeroBiteOffset();
        }
        if (row.bite)
            Enable(BiteOffsetEdit, bite);
        if (row.forceCrlf >= 0)
            crlf = row.forceCrlf != 0;
        if (row.forceM70 >= 0)
            m70 = row.forceM70 != 0;
        if (row.forceBuiltIn >= 0)
            builtInFont = row.forceBuiltIn != 0;
        if (row.forceOriginCentre >= 0)
            originCentre = row.forceOriginCentre != 0;
        if (row.forceManualFeed >= 0)
            manualFormFeed = row.forceManualFeed != 0;
        if (row.m70Check)
            Enable(M70Check, !useHeader);
        if (row.headerDefault && !KeyPresent(HeaderKey))
            header = row.headerDefault;
        if (row.footerDefault && !KeyPresent(FooterKey))
            footer = row.footerDefault;
        if (row.pageWidth > 0 && (row.pageAlways || !KeyPresent(PageXKey)))
            pageX.SetValue(row.pageWidth, false);
        if (row.pageLength > 0 && (row.pageAlways || !KeyPresent(PageYKey)))
            pageY.SetValue(row.pageLength, false);
    }
    EnableFontFile();
    Enable(HeaderEdit, useHeader);
    Enable(FooterEdit, useFooter);
    if (platform::Window* preview = GetDlgItem(FontPreview))
        preview->Invalidate();
    UpdateData(false);
}

void CGeneralPlotSettings::OnOK()
{
    m_applied = false;
    if (!UpdateData(true))
        return;
    useQMX = PlttrSettings::UsesQMX();
    const int device = Device();
    const std::string file = SettingsFile();
    const std::string section = Section();
    auto write = [&](const std::string& key, const std::string& value) {
        platform::WriteProfileString(file, section, key, value);
    };
    auto yesNo = [](bool on) { return std::string(on ? "Yes" : "No"); };
    auto number = [](const LengthField& f) { return FormatFixed(f.GetValue(false), 6); };
    auto commandKey = [&](const char* prefix) {
        char key[32];
        std::snprintf(key, sizeof key, "%s-%d", prefix, device);
        return std::string(key);
    };
    {
        platform::ResourceScope scope(LoadPlotterRes());
        write("TypeFile", DeviceDisplayName(device));
    }
    write("Built_in_font", yesNo(builtInFont));
    write("CRLF", yesNo(crlf));
    write("M70", yesNo(m70));
    write("UseHeader", useHeader ? "1" : "0");
    if (useHeader)
        write(commandKey("Header"), EncodePlotterLineBreaks(header.substr(0, 1023)));
    write("UseFooter", useFooter ? "1" : "0");
    if (useFooter)
        write(commandKey("Footer"), EncodePlotterLineBreaks(footer.substr(0, 1023)));
    write("Bite", yesNo(bite));
    write("BiteOffset", number(biteOffset));
    write("Origin", originCentre ? "Cen" : "LD");
    write("FormFeed", manualFormFeed ? "Man" : "Auto");
    write("PageX", number(pageX));
    write("PageY", number(pageY));
    platform::WriteProfileString(platform::kVelmoraIni, "Plotter", "FontFile", fontFile);
    write("DefaultFontSize", number(defaultFontSize));
    write("MinPlotLine", number(minPlotLine));
    write("GapAfterPlot", number(gapAfterPlot));
    write("Yoffset", number(yOffset));
    m_applied = true;
}

bool CGeneralPlotSettings::OnCommand(int id, int code)
{
    switch (id) {
    case FontBrowseButton: OnBrowseFontFile(); return true;
    case BuiltInFontCheck: OnBuiltInFont(); return true;
    case BiteCheck: OnBite(); return true;
    case UseHeaderCheck: OnUseHeader(); return true;
    case UseFooterCheck: OnUseFooter(); return true;
    case PageXEdit:
    case PageYEdit:
        if (code == platform::EN_CHANGE)
            OnPageSizeChanged();
        return true;
    default: return platform::PropertyPage::OnCommand(id, code);
    }
}

void CGeneralPlotSettings::OnBrowseFontFile()
{
    UpdateData(true);
    platform::ResourceScope scope(LoadPlotterRes());
    const std::string title = platform::ResText(32);
    CLUMFileDialog dlg(title.c_str(), 1, "fnt", fontFile.c_str(),
                       platform::OFN_FILEMUSTEXIST | platform::OFN_PATHMUSTEXIST,
                       "Fonts (*.fnt)|*.fnt|Fonts (*.chr)|*.chr||", this, 1, 0, 0, nullptr, 0, 0);
    if (dlg.DoModal() == platform::IDOK) {
        fontFile = dlg.GetPathName();
        if (fontFile.empty())
            builtInFont = true;
        else
            platform::WriteProfileString(platform::kVelmoraIni, "Plotter", "FontFile", fontFile);
        EnableFontFile();
        if (platform::Window* preview = GetDlgItem(FontPreview))
            preview->Invalidate();
    }
    OnPageSizeChanged();
    UpdateData(false);
}

void CGeneralPlotSettings::OnBuiltInFont()
{
    platform::DataExchange dx{this, true, false};
    CheckBool(dx, BuiltInFontCheck, builtInFont);
    EnableFontFile();
    if (platform::Window* preview = GetDlgItem(FontPreview))
        preview->Invalidate();
}

void CGeneralPlotSettings::OnBite()
{
    platform::DataExchange dx{this, true, false};
    CheckBool(dx, BiteCheck, bite);
    Enable(BiteOffsetEdit, bite);
    if (!bite) {
        biteOffset.SetValue(0, false);
        biteOffset.SetUnit(WorkingUnit());
        platform::DataExchange show{this, false, false};
        DDX_LengthField(show, BiteOffsetEdit, biteOffset);
    }
}

void CGeneralPlotSettings::OnUseHeader()
{
    platform::DataExchange dx{this, true, false};
    CheckBool(dx, UseHeaderCheck, useHeader);
    Enable(HeaderEdit, useHeader);
    Enable(M70Check, !useHeader && M70CheckDevice(Device()));
}

void CGeneralPlotSettings::OnUseFooter()
{
    platform::DataExchange dx{this, true, false};
    CheckBool(dx, UseFooterCheck, useFooter);
    Enable(FooterEdit, useFooter);
}

void CGeneralPlotSettings::OnPageSizeChanged()
{
    if (pageX.Parse(GetDlgItemText(PageXEdit), true))
        pageY.Parse(GetDlgItemText(PageYEdit), true);
}

void CGeneralPlotSettings::OnDrawItem(platform::DrawItem& item)
{
    if (item.ctlId == FontPreview && item.dc)
        DrawFontPreview(*item.dc, item.rcItem);
}

void CGeneralPlotSettings::DrawFontPreview(platform::DC& dc, const platform::Rect& client)
{
    dc.FillRect(client, platform::GetSysColor(platform::COLOR_BTNFACE));
    if (builtInFont || fontFile.empty())
        return;
    // The glyphs are stroked by a recording job of their own, one text height to a cell,
    // in steps of a thousandth of the height.
    constexpr double kSteps = 1000.0;
    char jobName[] = "Preview";
    PlotParms* job = pStart("", 99, 1, 0, 0, 0, 0.0, 0, 0, 0.0, 1, 100.0, 100.0, kSteps, kSteps, 1.0,
                            fontFile.c_str(), 0, jobName, nullptr, 0.01, 0.0, 0.0, 0.0, 1);
    if (!job)
        return;
    if (job->fontLoaded && job->recording) {
        const int cell = std::min(client.Width() / 9, client.Height());
        platform::Rect r = client;
        const int dx = (cell * 9 - client.Width()) / 2 / 2, dy = (cell - client.Height()) / 2 / 2;
        r = {r.left - dx, r.top - dy, r.right + dx, r.bottom + dy};
        platform::Pen pen;
        pen.color = platform::GetSysColor(platform::COLOR_BTNTEXT);
        platform::PenScope penScope(&dc, pen);
        const char sample[] = {'A', 'a', 'B', 'b', char(0xE0), char(0xE1), char(0xE2), '1', '2'};
        for (int i = 0; i < 9; ++i) {
            const size_t before = job->recording->size();
            const char text[2] = {sample[i], 0};
            pDrawText(job, 0, 0, text, 0, 1.0, 0.0, 0);
            auto node = job->recording->begin();
            std::advance(node, before);
            const int left = r.left + i * cell, bottom = r.top + cell;
            for (; node != job->recording->end(); ++node) {
                const platform::Point p{left + int(node->GetX() / kSteps * cell),
                                        bottom - int(node->GetY() / kSteps * cell)};
                if (node->GetOperation() == CMetaNode::Line)
                    dc.LineTo(p);
                else
                    dc.MoveTo(p);
            }
        }
    }
    pEnd(job, nullptr);
}
