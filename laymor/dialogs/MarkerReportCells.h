// The block writers of the marker report: each block of the report's sheet (titles, the
// global figures, the tables' heads and rows) as cells, fonts, frames and number formats.
// Rows and columns count from 0; every text comes from laymor_res.
#pragma once

#include <string>

class CExcelSupp;

namespace laymor {

// The fold configuration's name: 1 Single, 2 Faced, 3 Tubular, 4 Folded, else Undefined.
std::string LayoutName(int foldKind);
// 1 "1-Way", 2 "2-Way", 15 "Any-Way", anything else "4-Way".
std::string RotationName(int rotation);
// Bit 0 "Left", else bit 1 "Right", else "None".
std::string OppositeName(int opposite);
// Bits 0 and 1 "Up\Down-Left\Right", bit 1 "Up\Down", bit 0 "Left\Right", else empty.
std::string FoldingName(int folding);
// 0 "Flip None", 1 or negative "Flip X", 2 or more "Flip Y".
std::string FlipName(int flip);

class CMarkReportCells {
public:
    void WriteTitle(CExcelSupp& sheet, const std::string& path, int r, int c);
    void WriteStyleFilesTitle(CExcelSupp& sheet, int r, int c);
    void WriteStyleFileLine(CExcelSupp& sheet, int r, int c, const std::string& path);
    void WriteStyleFile(CExcelSupp& sheet, int r, int c, const std::string& path);
    void WriteDrawingsTitle(CExcelSupp& sheet, int r, int c);
    void WriteMetaPath(CExcelSupp& sheet, int r, int c, const std::string& path);
    void WriteMarkersNumber(CExcelSupp& sheet, int r, int c, int n);
    void WriteStyleName(CExcelSupp& sheet, int r, int c, const std::string& text);
    void WriteOrderNumber(CExcelSupp& sheet, int r, int c, const std::string& text);
    void WriteStyleMaterial(CExcelSupp& sheet, int r, int c, const std::string& text);
    void WriteMaterialTitle(CExcelSupp& sheet, int r, int c, const std::string& name);
    void WriteFabric(CExcelSupp& sheet, int r, int c, int plies, int foldKind, const std::string& material);
    void WriteGlobalInfo(CExcelSupp& sheet, int r, int c, const std::string& date, double width,
                         double length, double efficiency, double cutLength, double area,
                         const std::string& linearUnit, const std::string& areaUnit, int total, int placed);
    void WriteInternalsHeader(CExcelSupp& sheet, int r, int c);
    void WriteNotchesHeader(CExcelSupp& sheet, int r, int c);
    void WriteOrderHeader(CExcelSupp& sheet, int r, int c);
    void WriteMaterialsHeader(CExcelSupp& sheet, int r, int c);
    void WritePiecesHeader(CExcelSupp& sheet, int r, int c);
    void WritePiecesHeaderLong(CExcelSupp& sheet, int r, int c);
    void WriteInternalRow(CExcelSupp& sheet, int r, int c, const std::string& label, int count,
                          double length);
    void WriteNotchRow(CExcelSupp& sheet, int r, int c, const std::string& kind, const std::string& tool,
                       int count, double length);
    void WriteSizeRow(CExcelSupp& sheet, int r, int c, const std::string& size, int order, double perimeter,
                      double area, int sets);
    void WriteMaterialRow(CExcelSupp& sheet, int r, int c, const std::string& name, double perimeter,
                          double area);
    void WritePieceRow(CExcelSupp& sheet, int r, int c, const std::string& name, const std::string& code,
                       const std::string& description, const std::string& size, int quantity,
                       double perimeter, double xExtent, double yExtent, double area,
                       const std::string& material);
    void WritePieceDetails(CExcelSupp& sheet, int r, int c, double buffer, double tilt, int rotation,
                           int opposite, int folding, int flip);
    void PutText(CExcelSupp& sheet, int r, int c, const std::string& text);
    void PutNumber(CExcelSupp& sheet, int r, int c, double value);
    void WriteStyleFileFramed(CExcelSupp& sheet, int r, int c, const std::string& path);
};

}  // namespace laymor
