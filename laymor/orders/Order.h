// The order of a style: the rows the order dialog edits (one per size; one per pattern
// piece, which stands for all its sizes and finds its records by a key that survives
// sorting), the checks before it is written, and the writing of sizes and pieces into the
// style and its piece records, removed pieces brought back.
#pragma once

#include <string>
#include <vector>

namespace laymor {

struct PieceRecord;

// A piece row's key: t + 3001 r, t the 1-based position of a record in the piece table
// (0 none), r the 1-based position of a removed record (0 none).
inline constexpr unsigned kRemovedKeyFactor = 3001;
inline unsigned OrderKeyTable(unsigned key) { return key % kRemovedKeyFactor; }
inline unsigned OrderKeyRemoved(unsigned key) { return key / kRemovedKeyFactor; }

// The keys of the style's piece rows, in build order: one per distinct piece number, name
// and code (case ignored), its first table record and its first removed record.
std::vector<unsigned> CollectOrderPieces(int styleIndex);

// One size row as the sizes grid shows it.
struct OrderSizeRow {
    int bundles = 0;
    int rotatedBundles = 0;
    std::string name;
};
// One piece row: the grid's columns (side 0 None 1 Left 2 Right; opposite 0 None 1 Up/Down
// 2 Left/Right; rotation 0 1-Way 1 2-Way 2 4-Way 3 Any) and the row's key.
struct OrderPieceRow {
    unsigned key = 0;
    std::string name, code, description, material;
    int quantity = 0;
    int side = 0, opposite = 0, rotation = 0;
};

// The style's sizes (each normalised in place first); one row of 1 bundle when it has none.
std::vector<OrderSizeRow> OrderSizeRows(int styleIndex);
// The record a key names: its table record, else its removed record; null for none.
PieceRecord* OrderPieceRecord(unsigned key);
// The rows of the keys from their records.
OrderPieceRow OrderPieceRowOf(unsigned key);

// Flags of a side and an opposite choice: opposite 1 -> 4, 2 -> 8; side 1 -> 1, 2 -> 2.
int SideOppositeFlags(int opposite, int side);
// The rotation allowance of a choice: 3 -> 15, 2 -> 3, 1 -> 2, else 1.
int RotationCodeFromChoice(int choice);
// Bit 1: an opposite piece with an odd quantity; bit 2: a sided piece with an even
// quantity (not 0) and no opposite.
int CheckOrderQuantities(const std::vector<OrderPieceRow>& rows);

// Writes the sizes into the style's 600 size rows (beyond the rows: empty); bundles and
// rotated bundles made positive, rotated at most the bundles.
void WriteOrderSizes(int styleIndex, const std::vector<OrderSizeRow>& rows);
// Writes the pieces: removed records of the rows come back to the piece table first (a
// piece number that now names another piece becomes p + the style's next number), then
// every record of a row's piece takes the row. The rows' keys follow the records back.
void WriteOrderPieces(int styleIndex, std::vector<OrderPieceRow>& rows);

// The column widths of the piece grid, kept in "OrderGridColWidths.grd" of the settings
// folder: nine little-endian 32-bit widths after the tag "OGW1". Reading gives nothing
// for a missing, empty or damaged file.
std::string OrderGridWidthsPath();
bool ReadOrderGridWidths(std::vector<int>& widths);
bool WriteOrderGridWidths(const std::vector<int>& widths);

}  // namespace laymor
