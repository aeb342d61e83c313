// Lays out the records of one text report export (see AsciiReport.h); its
// state lives for that export only.
#pragma once
#include <cstdio>
#include <string>
#include <vector>

#include "misc/AsciiReport.h"

class CAsciiReportWriter {
public:
    CAsciiReportWriter(FILE* out, std::string inputPath, ReportUnitFactors units, std::string cr,
                       std::string tab);

    // Handles one line; false at the line that ends the description.
    bool Line(const std::string& line);
    // Writes what is still held (the rows of the last piece).
    void Finish() { FlushPieces(); }
    bool Failed() const { return std::ferror(m_out) != 0; }

private:
    struct PieceRow {
        std::string piece, size;
        int count = 0;
        float area = 0, length = 0;
    };

    void Put(const std::string& s) { std::fwrite(s.data(), 1, s.size(), m_out); }
    float Length(float v) const;
    float Area(float v) const;

    void FlushPieces();
    void RecordF(char kind, const std::string& line);
    void RecordS(const std::string& line);
    void RecordE(const std::string& line);
    void Statistics(char letter, const std::string& line);

    FILE* m_out;
    std::string m_input;
    ReportUnitFactors m_units;
    std::string m_cr, m_tab;

    bool m_detailed = false;
    std::string m_lastInfoName;
    bool m_infoChanged = false;
    std::string m_lastPieceName;
    // The rows of the current piece; the table grows with the piece.
    std::vector<PieceRow> m_pieces;
    int m_sizeRows = 0;
    bool m_statisticsDue = true;
};
