// The design report's workbook: its blocks top to bottom, the save and the mailing.
#include "patrona/commands/DesignSheetReport.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>

#include "lumdialogs/LumUnits.h"
#include "misc/Point.h"
#include "patrona/canvas/Board.h"
#include "patrona/designfile/DesignFile.h"
#include "patrona/grading/LengthUnits.h"
#include "patrona/output/PieceReport.h"
#include "patrona/output/ReportMail.h"
#include "patrona/piece/ContourPath.h"
#include "patrona/piece/DesignContext.h"
#include "patrona/piece/Element.h"
#include "patrona/piece/ModelHooks.h"
#include "patrona/piece/PieceArray.h"

namespace {

constexpr int kAutomatic = -4105;
constexpr int kThick = 4, kThin = 2;
constexpr int kLengthFormat = 0, kAreaFormat = 1;
constexpr int kCentre = 1;

std::string Res(int id) { return LoadResText(id, ""); }

int ShownQuantity(const Celement& piece)
{
    const int q = piece.GetQuantity();
    return q == -1 ? 0 : std::abs(q);
}

// Trims blanks at both ends.
std::string Trimmed(const std::string& text)
{
    const size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos)
        return {};
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

}  // namespace

std::vector<Celement*> ReportPieces()
{
    std::vector<Celement*> pieces;
    if (!Design().PieceArray)
        return pieces;
    for (int i = 0; i < Design().PieceArray->GetSize(); ++i)
        if (Celement* piece = Design().PieceArray->GetAt(i); piece && !piece->IsTemplate())
            pieces.push_back(piece);
    return pieces;
}

double PieceOutlineLength(Celement& piece, int size)
{
    CContourPath* path = piece.GetSizePath(size);
    return path ? path->LengthBetween(0, 0) : 0.0;
}

CPatternSheetReport::CPatternSheetReport() = default;

CPatternSheetReport::~CPatternSheetReport() { sheet.SetVisible(); }

void CPatternSheetReport::Text(int r, int c, const std::string& text) { sheet.PutValRowCol(r, c, text); }

// A number centred and boxed, in the format given (-1: none).
void CPatternSheetReport::Value(int r, int c, double v, int format)
{
    if (format >= 0)
        sheet.SetCellsFormat(r, c, format);
    sheet.PutValRowCol(r, c, v);
    sheet.CellAligment(r, c, kCentre, kCentre);
    sheet.Setborder(r, c);
}

namespace {

void TitleFont(CExcelSupp& x, int r, int c) { x.SetFont(r, c, 1, kAutomatic, 0, 12, 0); }
void HeadingFont(CExcelSupp& x, int r, int c) { x.SetFont(r, c, 1, kAutomatic, 0, 10, 0); }
void ValueFont(CExcelSupp& x, int r, int c) { x.SetFont(r, c, 0, kAutomatic, 0, 10, 0); }

void Header(CExcelSupp& x, int r, std::initializer_list<int> captions)
{
    int c = 0;
    for (int id : captions) {
        x.PutValRowCol(r, c, Res(id));
        HeadingFont(x, r, c);
        x.CellAligment(r, c, kCentre, kCentre);
        x.Setborder(r, c);
        ++c;
    }
}

}  // namespace

void CPatternSheetReport::DateAndUnits()
{
    const std::time_t now = ReportClock ? ReportClock() : std::time(nullptr);
    std::tm t{};
    localtime_r(&now, &t);
    char date[16];
    std::snprintf(date, sizeof date, "%02d.%02d.%02d", t.tm_mday, t.tm_mon + 1, t.tm_year % 100);
    const int unit = LengthUnits().linear;
    std::string linear, square;
    getLinearUnitString(unit, linear, true);
    getSquareUnitString(unit == 1 || unit == 2 || unit == 6 ? 6 : 4, square);
    const std::string captions[3] = {Res(60369) + ":", Res(61395), Res(61396)};
    const std::string values[3] = {date, linear, square};
    for (int i = 0; i < 3; ++i) {
        Text(1 + i, 6, captions[i]);
        HeadingFont(sheet, 1 + i, 6);
        Text(1 + i, 8, values[i]);
        ValueFont(sheet, 1 + i, 8);
    }
    sheet.SetTextBorder(1, 6, 3, 8, kThick);
}

void CPatternSheetReport::Summary()
{
    Text(0, 0, Res(58406));
    TitleFont(sheet, 0, 0);
    Text(0, 2, HeldDesignPath());
    TitleFont(sheet, 0, 2);
    // The design carries no style name: the summary follows one row further.
    row = 1 + 2;
    Text(row, 0, Res(60519));
    TitleFont(sheet, row, 0);
    const double counts[2] = {double(Design().SizeCount), double(ReportPieces().size())};
    const int captions[2] = {60515, 60516};
    for (int i = 0; i < 2; ++i) {
        ++row;
        Text(row, 0, Res(captions[i]));
        HeadingFont(sheet, row, 0);
        sheet.PutValRowCol(row, 1, counts[i]);
        ValueFont(sheet, row, 1);
    }
    sheet.SetTextBorder(row - 1, 0, row, 1, kThick);
}

void CPatternSheetReport::SizeTotals()
{
    row += 2;
    Text(row, 0, Res(60520));
    HeadingFont(sheet, row, 0);
    ++row;
    const int first = row;
    Header(sheet, row, {60487, 58454, 58455});
    const std::vector<Celement*> pieces = ReportPieces();
    for (int q = 0; q < Design().SizeCount; ++q) {
        ++row;
        double area = 0, length = 0;
        for (Celement* piece : pieces)
            if (piece->GetQuantity() != 0) {
                area += piece->GetArea(q);
                length += PieceOutlineLength(*piece, q);
            }
        Text(row, 0, Design().SizeTable[q].GetName());
        sheet.CellAligment(row, 0, kCentre, kCentre);
        sheet.Setborder(row, 0);
        Value(row, 1, area / areaDivisor, kAreaFormat);
        Value(row, 2, length / lengthDivisor, kLengthFormat);
    }
    sheet.SetTextBorder(first, 0, row, 2, kThick);
}

void CPatternSheetReport::PieceTableHead()
{
    Text(row, 0, Res(60521));
    HeadingFont(sheet, row, 0);
    ++row;
    Header(sheet, row, {58450, 58452, 58416, 58417, 58451, 61406, 60407});
    sheet.SetTextBorder(row, 6, row, 7, kThin);
}

void CPatternSheetReport::PieceRow(Celement& piece)
{
    ++row;
    if (piece.GetQuantity() == 0)
        return;
    double area = 0, length = 0;
    for (int q = 0; q < Design().SizeCount; ++q) {
        area += piece.GetArea(q);
        length += PieceOutlineLength(piece, q);
    }
    const auto text = [&](int c, const std::string& value) {
        Text(row, c, value);
        sheet.CellAligment(row, c, kCentre, kCentre);
        sheet.Setborder(row, c);
    };
    text(0, piece.GetName());
    Value(row, 1, ShownQuantity(piece), -1);
    Value(row, 2, area / areaDivisor, kAreaFormat);
    Value(row, 3, length / lengthDivisor, kLengthFormat);
    text(4, piece.GetMaterial());
    text(5, piece.GetCode());
    text(6, piece.GetAnnotation());
    sheet.SetTextBorder(row, 6, row, 7, kThin);
}

void CPatternSheetReport::BuildGroups()
{
    groups.clear();
    for (Celement* piece : ReportPieces()) {
        std::vector<std::string> names;
        const std::string& material = piece->GetMaterial();
        size_t start = 0;
        while (true) {
            const size_t comma = material.find(',', start);
            names.push_back(
                Trimmed(material.substr(start, comma == std::string::npos ? comma : comma - start)));
            if (comma == std::string::npos)
                break;
            start = comma + 1;
        }
        for (const std::string& name : names) {
            CMaterialGroup* group = nullptr;
            for (CMaterialGroup& g : groups)
                if (g.name == name)
                    group = &g;
            if (!group)
                group = &groups.emplace_back(CMaterialGroup{name, {}, 0, 0});
            group->pieces.push_back(piece);
            for (int q = 0; q < Design().SizeCount; ++q) {
                group->area += piece->GetArea(q);
                group->length += PieceOutlineLength(*piece, q);
            }
        }
    }
}

// The attributes and the size table of one piece, framed.
void CPatternSheetReport::PieceBlock(Celement& piece, int number)
{
    const int p = row + 1;
    int graded = 0;
    for (int i = 0; i < piece.GetPointCount(); ++i)
        graded += piece.GetPointAt(i)->IsGradePoint() ? 1 : 0;
    const struct {
        int caption;
        std::string text;
        double value;
        bool isNumber;
    } attributes[6] = {
        {60482, piece.GetName(), 0, false},           {61406, piece.GetCode(), 0, false},
        {60407, piece.GetAnnotation(), 0, false},     {60517, {}, double(ShownQuantity(piece)), true},
        {4368, {}, double(Design().SizeCount), true}, {60518, {}, double(graded), true}};
    for (int i = 0; i < 6; ++i) {
        Text(p + i, 0, Res(attributes[i].caption));
        sheet.Setborder(p + i, 0);
        if (attributes[i].isNumber) {
            Value(p + i, 1, attributes[i].value, -1);
        } else {
            Text(p + i, 1, attributes[i].text);
            sheet.CellAligment(p + i, 1, kCentre, kCentre);
            sheet.Setborder(p + i, 1);
        }
    }
    Text(p, 6, Res(60522));
    sheet.Setborder(p, 6);
    sheet.PutValRowCol(p, 7, double(number));
    sheet.Setborder(p, 7);
    row = p + 7;
    Header(sheet, row, {58415, 58416, 58417, 61429, 61428});
    for (int q = 0; q < Design().SizeCount; ++q) {
        ++row;
        if (piece.GetQuantity() == 0)
            continue;
        Text(row, 0, Design().SizeTable[q].GetName());
        sheet.CellAligment(row, 0, kCentre, kCentre);
        sheet.Setborder(row, 0);
        double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        if (CContourPath* path = piece.GetSizePath(q))
            path->GetBounds(x0, y0, x1, y1);
        Value(row, 1, piece.GetArea(q) / areaDivisor, kAreaFormat);
        Value(row, 2, PieceOutlineLength(piece, q) / lengthDivisor, kLengthFormat);
        Value(row, 3, (x1 - x0) / lengthDivisor, kLengthFormat);
        Value(row, 4, (y1 - y0) / lengthDivisor, kLengthFormat);
    }
    ++row;
    DrawOutline(piece, p + 1);
    sheet.SetTextBorder(p, 0, row, 9, kThin);
}

// The base-size outline beside the attributes, scaled into 180 by 100 points, y down,
// closed by its first point and filled with the base size's colour.
void CPatternSheetReport::DrawOutline(Celement& piece, int cellRow)
{
    CContourPath* path = piece.GetSizePath(Design().BaseSizeIndex);
    std::vector<Cpoint_type> points;
    if (!path || path->GetCount() < 2)
        return;
    path->Flatten(points);
    if (points.size() < 2)
        return;
    double x0 = points[0].x, y0 = points[0].y, x1 = x0, y1 = y0;
    for (const Cpoint_type& pt : points) {
        x0 = std::min(x0, pt.x), x1 = std::max(x1, pt.x);
        y0 = std::min(y0, pt.y), y1 = std::max(y1, pt.y);
    }
    const double w = x1 - x0, h = y1 - y0;
    if (w <= 0 && h <= 0)
        return;
    const double scale = std::min(w > 0 ? 180 / w : 1e300, h > 0 ? 100 / h : 1e300);
    sheet.GetCellExacLocation(cellRow, 5);
    sheet.CreatShapeArray(int(points.size()));
    for (const Cpoint_type& pt : points)
        sheet.StoreCoords((pt.x - x0) * scale, (h - (pt.y - y0)) * scale);
    sheet.StoreCoords((points[0].x - x0) * scale, (h - (points[0].y - y0)) * scale);
    sheet.DrawShapeWithColor(Design().SizeTable[Design().BaseSizeIndex].colour);
    sheet.EndDraw();
}

void CPatternSheetReport::WriteWorkbook()
{
    const int unit = LengthUnits().linear;
    lengthDivisor = LumLinearFactor(unit);
    areaDivisor = LumAreaFactor(unit == 1 || unit == 2 || unit == 6 ? 6 : 4);
    DateAndUnits();
    Summary();
    SizeTotals();
    if (settings.materialSort)
        BuildGroups();
    const bool grouped = settings.materialSort && groups.size() >= 2;
    if (!grouped) {
        row += 2;
        PieceTableHead();
        const int first = row;
        for (Celement* piece : ReportPieces())
            PieceRow(*piece);
        sheet.SetTextBorder(first, 0, row, 7, kThick);
    } else {
        row += 3;
        Text(row, 0, Res(58451));
        HeadingFont(sheet, row, 0);
        ++row;
        int first = row;
        Header(sheet, row, {58451, 58454, 58455});
        for (const CMaterialGroup& g : groups) {
            ++row;
            Text(row, 0, g.name);
            sheet.Setborder(row, 0);
            Value(row, 1, g.area / areaDivisor, kAreaFormat);
            Value(row, 2, g.length / lengthDivisor, kLengthFormat);
        }
        sheet.SetTextBorder(first, 0, row, 2, kThick);
        row += 2;
        PieceTableHead();
        first = row;
        for (const CMaterialGroup& g : groups) {
            ++row;
            Text(row, 0, Res(58451));
            HeadingFont(sheet, row, 0);
            Text(row, 1, g.name);
            HeadingFont(sheet, row, 1);
            sheet.SetTextBorder(row, 0, row, 2, kThick);
            for (Celement* piece : g.pieces)
                if (piece->GetQuantity() != 0)
                    PieceRow(*piece);
        }
        sheet.SetTextBorder(first, 0, row, 7, kThick);
    }
    ++row;
    if (settings.writePieceBlocks) {
        ++row;
        Text(row, 0, Res(60539));
        HeadingFont(sheet, row, 0);
        if (!grouped) {
            int number = 0;
            for (Celement* piece : ReportPieces())
                PieceBlock(*piece, ++number);
        } else {
            for (const CMaterialGroup& g : groups) {
                ++row;
                Text(row, 0, Res(58451));
                HeadingFont(sheet, row, 0);
                Text(row, 1, g.name);
                HeadingFont(sheet, row, 1);
                sheet.SetTextBorder(row, 0, row, 2, kThick);
                int number = 0;
                for (Celement* piece : g.pieces)
                    PieceBlock(*piece, ++number);
            }
        }
    }
}

int CPatternSheetReport::WriteAndSave(const CReportSettings& chosen)
{
    settings = chosen;
    if (settings.sheetPath.empty())
        return 1;
    sheet.SetExcellPath(settings.sheetPath);
    sheet.SetVisibleFlag(settings.visible);
    sheet.SetApendFlag(settings.append);
    // The library says why a workbook cannot be opened or saved.
    if (!sheet.OpenExcel())
        return 0;
    WriteWorkbook();
    return sheet.SaveFile();
}

int CPatternSheetReport::Run(const std::function<void(const std::vector<std::string>&)>& send)
{
    CReportSettings chosen = ReadReportSettings();
    if (!RunReportSettings(chosen))
        return 0;
    // A workbook that could not be written is neither saved over nor mailed.
    if (!WriteAndSave(chosen))
        return 0;
    CReportMail mail;
    mail.sheetPath = settings.sheetPath;
    mail.picturePath = settings.picturePath;
    mail.mailSheet = settings.mailSheet && !settings.sheetPath.empty();
    mail.mailDesign = settings.mailDesign;
    // The picture is not made by this version: it is not mailed.
    mail.mailPicture = 0;
    MailReportFiles(mail, send);
    return 1;
}

void DesignSheetReportCommand()
{
    const CBoardWaitCursor wait;
    CPatternSheetReport report;
    report.Run();
}
