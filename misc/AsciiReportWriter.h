// Lays out the records of one text report export (see AsciiReport.h); its
// state lives for that export only.
#pragma once
#include <cstdio>
#include <string>
#include <vector>

#include "misc/AsciiReport.h"

class CAsciiReportWriter {
public:
    CAsciiReportWriter(FILE* out, std::string inputPath, ReportUnitFactors units, std::string cr, std::string tab);

    // Handles one line; false at the line that ends the description.
    bool Line(const std::string& line);
    // Writes what is still held (the rows of the last piece).
    void Finish() { FlushPieces(); }
    bool Failed() const { return std::ferror(out_) != 0; }

private:
    struct PieceRow {
        std::string piece, size;
        int count = 0;
        float area = 0, length = 0;
    };

    void Put(const std::string& s) { std::fwrite(s.data(), 1, s.size(), out_); }
    float Length(float v) const;
    float Area(float v) const;

    void FlushPieces();
    void RecordF(char kind, const std::string& line);
    void RecordS(const std::string& line);
    void RecordE(const std::string& line);
    void Statistics(char letter, const std::string& line);

    FILE* out_;
    std::string input_;
    ReportUnitFactors units_;
    std::string cr_, tab_;

    bool detailed_ = false;
    std::string lastInfoName_;
    bool infoChanged_ = false;
    std::string lastPieceName_;
    // The rows of the current piece; the table grows with the piece.
    std::vector<PieceRow> pieces_;
    int sizeRows_ = 0;
    bool statisticsDue_ = true;
};
