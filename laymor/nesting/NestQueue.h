// The nesting queue's model: the rows of the queue as cell texts, the queue file and the
// column-width file they are kept in, the check of a marker file's description block
// ("@ Begin" ... "-D length width efficiency" ... "@ End"), the derived result names and
// the algorithm of a row. No windows: the queue window (laymor/shell/) shows and runs
// what is kept here.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace laymor {

// The queue's columns (column 0 holds the row number and is never stored).
enum QueueColumn : int {
    QcFile = 1,
    QcEfficiency = 2,
    QcNewEfficiency = 3,
    QcTableLength = 4,
    QcNewLength = 5,
    QcTableWidth = 6,
    QcAlgorithm = 7,
    QcMaxTime = 8,
    QcOutputFile = 9,
};
inline constexpr int kQueueColumns = 9;

// `QueueAlgorithm`: the nesting a row runs.
enum QueueAlgorithm : int { QueueQuick = 0, QueueStandard = 1, QueueVorel = 2, QueuePavro = 3 };
// The Algorithm cell's list entries, in index order.
inline constexpr std::array<const char*, 4> kQueueAlgorithmNames = {"Quick ", "Standard ", "Vorel", "Pavro"};
// The index a cell holds: its list entry (blanks around it do not count) or a decimal
// integer; -1 for anything else. Values outside 0..3 are returned as they are.
int QueueAlgorithmOf(const std::string& cell);
// The cell text of an index 0..3.
std::string QueueAlgorithmText(int index);

// A figure of a cell: the number with the given decimals ("81.25", "120.0000").
std::string QueueNumberText(double value, int decimals);

// The rows of the queue: row 0 the header row, rows 1..rowCount the data rows (the last
// one the empty trailing row); columns 1..9 (cells[r][c - 1]).
struct QueueTable {
    int rowCount = 1;
    std::vector<std::array<std::string, kQueueColumns>> cells;  // rowCount + 1 rows
    const std::string& At(int row, int col) const
    {
        return cells[static_cast<std::size_t>(row)][static_cast<std::size_t>(col - 1)];
    }
    std::string& At(int row, int col)
    {
        return cells[static_cast<std::size_t>(row)][static_cast<std::size_t>(col - 1)];
    }
};

// The queue file: int32 row count N, then the cells of rows 0..N, columns 1..9, each as
// uint32 byte count and bytes (little-endian). A reader refuses what does not add up.
inline constexpr int kMaxQueueRows = 100000;
inline constexpr std::size_t kMaxQueueCell = 4096;
std::string EncodeQueueTable(const QueueTable& table);
// False with a reason for a damaged or truncated file; the table is then untouched.
bool DecodeQueueTable(std::string_view bytes, QueueTable& table, std::string& error);

// What a load of a queue or width file found.
enum class QueueFileRead { Loaded, Missing, Damaged };
QueueFileRead LoadQueueTable(const std::string& path, QueueTable& table, std::string& error);
// Written through a temporary file renamed over the old one: false (the old file as it
// was) when any step fails.
bool SaveQueueTable(const std::string& path, const QueueTable& table);

// The column-width file: int32 count, then the widths as int32 (column 0 first).
std::string EncodeColumnWidths(const std::vector<int>& widths);
bool DecodeColumnWidths(std::string_view bytes, std::vector<int>& widths, std::string& error);
QueueFileRead LoadColumnWidths(const std::string& path, std::vector<int>& widths, std::string& error);
bool SaveColumnWidths(const std::string& path, const std::vector<int>& widths);

// The files' places: the current queue file ([AutoNestQue] LastPath, else BatNest.nst in
// the settings folder) is GetNestQueuePath of the shell; the width file lies beside it.
std::string QueueColumnWidthsPath();

// `MarkerDescription`: length, width (cm) and efficiency (percent) of a marker file's
// description line.
struct MarkerDescription {
    double length = 0.0, width = 0.0, efficiency = 0.0;
};
// Why a marker file was accepted or rejected.
enum class DescriptionCheck { Accepted, EmptyPath, Unreadable, OpenFailure, HeaderMissing };
// Reads the description block at the head of a marker file. The figures are reset first,
// so a file without a "-D" line, or one whose line lacks a figure, never shows the figures
// of the file checked before it. Lengths outside the garment edition are millimetres in the
// file and come back in centimetres.
DescriptionCheck ReadMarkerDescription(const std::string& path, MarkerDescription& description);
// The "-D" line's figures: length, width and efficiency (the leading number of each
// token, 0 when it has none); figures the line lacks stay as they are.
void ParseDescriptionLine(const std::string& line, MarkerDescription& description);

// The output name of a row: the file name with "_Result<row>" appended (the name cut so
// that it and the suffix fit 255 characters), same folder and extension.
std::string MakeResultFileName(int row, const std::string& path);
// The same with a bare "_Result" (the spreadsheet import's name for a missing output).
std::string MakeResultFileName(const std::string& suffix, const std::string& path);

}  // namespace laymor
