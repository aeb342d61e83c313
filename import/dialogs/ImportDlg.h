#pragma once
// The import dialog: the format of a foreign file, one or several files, the unit of a file
// that carries none, a scale and the options of the conversion. A calling program fills an
// ImportRequest, runs import_dialog and, after OK, hands the request's values to switch_read.
// The chosen format and the file dialog's filter are remembered in [Import] of velmora.ini.

#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "lumdialogs/LumDialog.h"

// The kind of the calling program; the conversion's context carries the same codes.
enum ImportCallerKind : int {
    ImportCallerMarker = 1,
    ImportCallerMarkerSizes = 2,
    ImportCallerPattern = 3,
    ImportCallerPlotFile = 6,
    ImportCallerMadeToMeasure = 7,
};

// The separator between the folder and each name of a multiple selection in Path.
constexpr char ImportPathSeparator = '\x01';

// What the caller asks and the dialog answers. Unit codes: 1 mm, 2 cm, 3 inch, 4 foot,
// 5 yard, 6 metre.
struct ImportRequest {
    int CallerKind = ImportCallerPattern;
    int Format = 1;  // ImportFormat
    // One full path, or a folder followed by the names, each after ImportPathSeparator
    // (at most 4095 characters).
    std::string Path;
    int FileCount = 0;
    std::string Mask;      // the format's file mask ("*.dxf")
    std::string Material;  // at most 15 characters
    int SettingsUnits = 2;
    int FileUnits = 2;
    int Quantity = 1;
    double Scale = 1.0;
    int SaveBesideSource = 0;
    int NoSizes = 0;
    int DetectUnits = 0;  // 1 when the dialog was closed with the unit-detecting OK button
    platform::Window* Parent = nullptr;
    int IgnoreFlags = 0;  // 1 special notches, 2 special texts, 4 special lines
};

// The files of a request's Path: the one path, or the folder joined with each name.
std::vector<std::string> ImportRequestFiles(const std::string& path);

class CImportDlg : public CLumDialog {
public:
    static constexpr int TemplateId = 122;
    // "The quantity is not a whole number of 0 or more."
    static constexpr int QuantityStringId = 26;
    enum : int {
        FileEdit = 1700,
        FileCountText = 4273,
        MaterialEdit = 130,
        QuantityEdit = 131,
        ScaleEdit = 132,
        SaveBesideCheck = 170,
        NoSizesCheck = 171,
        IgnoreGroup = 1039,
        IgnoreNotchesCheck = 1040,
        IgnoreTextsCheck = 1041,
        IgnoreLinesCheck = 1042,
        QuantityLabel = 20011,
        MaterialLabel = 20012,
        BrowseButton = 3,
        SettingsButton = 4,
        DetectUnitsButton = 5,
    };
    enum : int {
        DxfRadio = 1703,
        CadlRadio = 1704,
        PolarisRadio = 1705,
        IgesRadio = 1706,
        DesRadio = 1707,
        DxfIetRadio = 1708,
        GerberRadio = 1709,
        AamaRadio = 1710,
        AstmRadio = 1711,
        HpglRadio = 1712,
        DmplRadio = 1713,
        EiaRadio = 1714,
        DftRadio = 1715,
        MicroJetRadio = 1716,
    };
    enum : int {
        CmRadio = 1740,
        MmRadio = 1741,
        FootRadio = 1742,
        InchRadio = 1743,
        MetreRadio = 1744,
        YardRadio = 1745
    };

    CImportDlg(ImportRequest* request, platform::Window* parent);

    bool OnInitDialog() override;
    void OnOK() override;
    bool OnCommand(int id, int code) override;

    void OnBrowse();
    int FilterIndex() const { return m_filterIndex; }
    bool AamaStandsForAstm() const { return m_aamaIsAstm; }

    // The file dialog's first name from the text of the file field (a list gives its first
    // file), and the Browse filter of a format radio.
    static std::string InitialFileName(const std::string& field);
    std::string BrowseFilter(int radio) const;

private:
    void OnFormatClicked(int radio);
    void Finish(int detectUnits);
    int CheckedFormatRadio() const;
    bool Offered(int radio) const;
    void CheckOnly(int radio, std::initializer_list<int> group);
    void EnableUnits(bool enable);
    void ShowCount();

    ImportRequest* m_request;
    int m_filterIndex = 0;
    bool m_aamaIsAstm = false;
};

// Runs the dialog modally with the request's Parent as owner. 1 after OK or the
// unit-detecting OK (the request filled), 0 after Cancel, for a null request or when the
// dialog failed.
extern "C" int import_dialog(ImportRequest* request);
