#pragma once
// The general page of the plotter settings dialog: the per-plotter output settings that
// the plot dialog later hands to the plot job (page, bite, origin, form feed, line ends,
// header and footer commands, M70, stroke font, minimum line, gap after a plot, y
// offset), with the defaults and the enabled settings of the chosen device.

#include <string>

#include "platform/ui.h"
#include "plotter/dialogs/PlotDialogUtils.h"

class PlttrSettings;

// Carriage return and line feed inside stored header and footer texts.
std::string EncodePlotterLineBreaks(const std::string& text);
std::string DecodePlotterLineBreaks(const std::string& text);

class CGeneralPlotSettings : public platform::PropertyPage {
public:
    static constexpr int TemplateId = 226;
    static constexpr int PageXEdit = 1001, PageYEdit = 1002, PageXLabel = 20003;
    static constexpr int BiteCheck = 1422, BiteOffsetEdit = 4119;
    static constexpr int OriginCentreCheck = 209, ManualFeedCheck = 705;
    static constexpr int CrlfCheck = 1420, M70Check = 1421, BuiltInFontCheck = 1419;
    static constexpr int FontFileEdit = 1017, FontBrowseButton = 1016, FontSizeEdit = 1018;
    static constexpr int FontPreview = 4342;
    static constexpr int UseHeaderCheck = 4340, UseFooterCheck = 4341;
    static constexpr int HeaderEdit = 4338, FooterEdit = 4339;
    static constexpr int MinPlotLineEdit = 1013, GapAfterPlotEdit = 1015, YOffsetEdit = 4328;

    // The keys found in the plotter's section when the page opened.
    enum KeyFlag : unsigned {
        FormFeedKey = 1u << 0,
        OriginKey = 1u << 1,
        BuiltInFontKey = 1u << 2,
        CrlfKey = 1u << 3,
        M70Key = 1u << 4,
        HeaderKey = 1u << 5,
        FooterKey = 1u << 6,
        BiteKey = 1u << 7,
        PageXKey = 1u << 8,
        PageYKey = 1u << 9,
    };

    explicit CGeneralPlotSettings(PlttrSettings* host = nullptr);

    bool OnInitDialog() override;
    void DoDataExchange(platform::DataExchange& dx) override;
    // The apply step: writes nothing when a control does not validate.
    void OnOK() override;
    bool OnCommand(int id, int code) override;
    void OnDrawItem(platform::DrawItem& item) override;

    // The chosen device's defaults and enabled settings.
    void ApplyDeviceDefaults();
    void OnBrowseFontFile();
    void OnBuiltInFont();
    void OnBite();
    void OnUseHeader();
    void OnUseFooter();
    void OnPageSizeChanged();
    void DrawFontPreview(platform::DC& dc, const platform::Rect& client);

    // Where the keys live: the settings file and the plotter's section.
    std::string SettingsFile() const;
    std::string Section() const;
    bool KeyPresent(KeyFlag key) const { return (keysPresent & key) != 0; }
    // True after an apply that wrote the settings.
    bool Applied() const { return m_applied; }

    PlttrSettings* host = nullptr;
    bool useQMX = true;
    unsigned keysPresent = 0;
    bool crlf = false;
    bool originCentre = false;
    bool manualFormFeed = false;
    bool builtInFont = false;
    LengthField defaultFontSize{0, 0, 2};
    std::string fontFile;
    bool bite = false;
    LengthField biteOffset{0, 0, 2};
    bool m70 = false;
    bool useHeader = false;
    bool useFooter = false;
    std::string header;
    std::string footer;
    LengthField minPlotLine{0, 0, 2};
    LengthField gapAfterPlot{0, 0, 2};
    LengthField yOffset{0, 0, 2};
    LengthField pageX{PageXLabel, 37, 2};
    LengthField pageY{0, 0, 2};

private:
    int Device() const;
    int WorkingUnit() const;
    void ReadSettings();
    void Enable(int id, bool on);
    void EnableFontFile();
    bool m_applied = false;
};
