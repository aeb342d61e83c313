#pragma once
// The material summary of command 135: for one material of the design, the pieces cut
// from it with their quantity, area and perimeter in a chosen size, and the totals. Group
// copies (quantity 0) are left out; material names match without regard to case. It
// changes nothing in the design.

#include <string>
#include <vector>

#include "patrona/dialogs/InMemoryDialog.h"

class Celement;

// One piece's line of the summary, and the sums over the listed pieces (area and
// perimeter are not multiplied by the quantity).
struct CMaterialSummaryLine {
    int number = 0;  // running number from 1
    std::string name;
    int quantity = 0;  // |quantity|
    double area = 0.0;
    double perimeter = 0.0;
};
struct CMaterialSummary {
    std::vector<CMaterialSummaryLine> lines;
    int quantity = 0;
    double area = 0.0;
    double perimeter = 0.0;
};

// The materials of the design's pieces (not the template, not group copies) in the order
// they first appear, each name once regardless of case.
std::vector<std::string> DesignMaterials();
// The summary of one material in one size.
CMaterialSummary SummariseMaterial(const std::string& material, int size);
// The area of a piece's outline in a size, and the length round it from its first point
// with the insides of darts left out.
double PieceArea(Celement& piece, int size);
double PiecePerimeter(Celement& piece, int size);

class CMaterialSummaryDlg : public CInMemoryDialog {
public:
    static constexpr int TemplateId = 201;
    enum : int {
        BaseSizeButton = 3,
        PrintButton = 4,
        PieceList = 1171,
        AreaList = 1172,
        QuantityList = 1173,
        PerimeterList = 1174,
        MaterialCombo = 1175,
        SizeCombo = 1176,
        AreaTotal = 1177,
        PerimeterTotal = 1178,
        QuantityTotal = 1179,
        ReportToFileCheck = 1523,
        OnlyThisMaterialCheck = 1701,
    };

    explicit CMaterialSummaryDlg(platform::Window* parent = nullptr);

    bool OnInitDialog() override;
    bool OnCommand(int id, int code) override;
    void OnDrawItem(platform::DrawItem& item) override;

    int SizeIndex() const { return m_size; }
    int MaterialIndex() const { return m_material; }
    // The material name the report is made for: the chosen one while the check box asks
    // for this material only, else empty (every material).
    std::string ReportMaterial() const;

protected:
    platform::DialogTemplate BuildTemplate() const override;

private:
    void FillLists();
    void ChooseSize(int size);
    void AlignListsTo(int top);
    void PrintReport();

    int m_size = 0;
    int m_material = 0;
    bool m_ready = false;
};

constexpr int MaterialSummaryCommand = 135;
void OnMaterialSummaryCommand();
// Enabled while the design holds a piece besides the template piece.
bool MaterialSummaryEnabled();
