#pragma once
// The CAD export dialog: the format, the file, the scale factors and the contour kind of
// an export, kept in [Export] of velmora.ini, with the buttons that open the import
// library's dialogs for layer numbers, attribute names and the detailed export settings.
// The format table of the export job and those dialogs come in through
// ExportDialogServices, so that the dialog stands apart from the writers.

#include <functional>
#include <string>
#include <vector>

#include "lumdialogs/LumDialog.h"

struct ExportDialogServices {
    // The export job's format table: name, default extension and file-dialog filter of a
    // format code, and the code of a name.
    std::function<std::string(int code)> formatName;
    std::function<std::string(int code)> formatExtension;
    std::function<std::string(int code)> formatFilter;
    std::function<int(const std::string& name)> formatFromName;
    // The export job's AAMA and ASTM extension variant (0, 1 or 2).
    int* aamaVariant = nullptr;
    // The import library's dialogs; an empty one leaves its button disabled.
    std::function<void(int mode, int layerStandard, platform::Window* parent)> setupLayers;
    std::function<void(int mode, platform::Window* parent)> setupDictionary;
    std::function<void(int format, int mode, int gradeCount, int extra, platform::Window* parent)>
        exportSetup;
};

class CExportDialog : public CLumDialog {
public:
    static constexpr int TemplateId = 203;
    static constexpr int FormatCombo = 1025, PathEdit = 1026, BrowseButton = 1022;
    static constexpr int ScaleXEdit = 1030, ScaleYEdit = 1031, LayerTableCheck = 1418;
    static constexpr int SewRadio = 4296, CutRadio = 4297, AllRadio = 4298, PieceFrame = 4299;
    static constexpr int LayersButton = 3, DictionaryButton = 4, SetupButton = 5;
    static constexpr int PieceMode = 3;
    enum Format { Dxf = 1, Cadl = 2, Nst = 3, Iges = 4, Aama = 5, NesterDxf = 6, Astm = 8 };

    CExportDialog(const ExportDialogServices& services, platform::Window* parent, std::string& path, int mode,
                  int extra, int offerNst, int offerNesterDxf, int gradeCount, int* gradeTable);

    bool OnInitDialog() override;
    void OnOK() override;
    bool OnCommand(int id, int code) override;

    void OnFormatChange();
    void OnBrowse();
    void ReadExportOptions();
    const std::vector<int>& Formats() const { return m_formats; }

    double scaleX = 1, scaleY = 1, splineStep = 0.5, arcBulge = 0.015;
    int arcSections = 36;
    int format = Dxf;
    int noSplines = 0, arcsAsSegments = 0, useBlocks = 0;

private:
    bool InPieceMode() const { return m_mode == PieceMode; }
    int Variant() const { return m_services.aamaVariant ? *m_services.aamaVariant : 0; }
    void SetVariant(int v)
    {
        if (m_services.aamaVariant)
            *m_services.aamaVariant = v;
    }
    bool OtherFormatsExtension(const std::string& ext) const;
    void UpdateLayersButton();
    void UpdateOk();

    const ExportDialogServices& m_services;
    std::string& m_path;
    std::vector<int> m_formats;
    int m_mode = 0, m_extra = 0, m_gradeCount = 0;
    int* m_gradeTable = nullptr;
};

// The export dialog: 1 after OK with the outputs filled, else 0 (the path is also taken
// when the user browsed and then cancelled).
int export_dialog(const ExportDialogServices& services, platform::Window* parent, std::string& path,
                  int* format, double* scaleX, double* scaleY, int* noSplines, int* arcsAsSegments,
                  int* arcSections, double* arcBulge, double* splineStep, int mode, int extra, int offerNst,
                  int offerNesterDxf, int gradeCount, int* gradeTable = nullptr);
