/*
 * Turns the sizes and pieces of one style into editable rows and writes edited rows back into the
 * shared marker state. CollectOrderPieces makes the keys, OrderPieceRowOf turns each into a row,
 * and WriteOrderPieces uses the same keys to find the records again, so the piece table and the
 * removed list must keep their order in between. CheckOrderQuantities only reports, and the
 * writing functions do not call it. The grid's column widths are kept apart from the marker, in a
 * small binary file.
 */
#include "laymor/orders/Order.h"

#include <algorithm>
#include <cctype>
#include <unordered_map>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>

#include "laymor/marker/MarkerHooks.h"
#include "laymor/marker/MarkerState.h"
#include "laymor/marker/PieceRecord.h"
#include "laymor/marker/PieceTable.h"
#include "laymor/marker/Styles.h"
#include "platform/CallHook.h"
#include "platform/fileio.h"
#include "platform/paths.h"
#include "platform/text.h"

namespace laymor {

namespace {

bool CountsForOrder(const PieceRecord* p, int styleIndex)
{
    return p != nullptr && p->styleIndex == styleIndex && !p->isBlock && !IsComposite(p);
}

// The table part of a key is 1-based, so 0 can mean no record. Key 6007 splits into table position
// 5 and removed position 2 (5 + 2 × 3001), which works only while table positions stay below 3001.
PieceRecord* TableRecord(unsigned key)
{
    const unsigned t = OrderKeyTable(key);
    return t > 0 ? PieceAt(static_cast<int>(t) - 1) : nullptr;
}

PieceRecord* RemovedRecord(unsigned key)
{
    const RemovedPieceList& removed = Marker().RemovedPieces;
    const unsigned r = OrderKeyRemoved(key);
    // Can also be null for a position within the list, once its record has been brought back.
    return r > 0 && static_cast<int>(r) <= removed.count ? removed.handles[r - 1] : nullptr;
}

PieceRecord* RowRecord(unsigned key)
{
    PieceRecord* t = TableRecord(key);
    return t != nullptr ? t : RemovedRecord(key);
}

// Moves removed entry r (0-based) to the end of the piece table with the piece number.
void BringBack(int r, int pieceNumber)
{
    MarkerState& m = Marker();
    PieceRecord* record = m.RemovedPieces.handles[static_cast<std::size_t>(r)];
    record->pieceNumber = pieceNumber;
    if (!AppendPiece(record))
        return;
    // The entry is emptied, not erased, so that the removed positions held in other rows' keys
    // stay valid until WriteOrderPieces closes the list up.
    m.RemovedPieces.handles[static_cast<std::size_t>(r)] = nullptr;
    NoteMarkerChanged(kMarkerPieceBarChanged);
}

}  // namespace

std::vector<unsigned> CollectOrderPieces(int styleIndex)
{
    const MarkerState& m = Marker();
    std::vector<unsigned> keys;
    // The rows by piece number, name and code (case ignored): each candidate finds its row
    // at once, so a style of thousands of pieces is collected in one pass.
    std::unordered_map<std::string, std::size_t> rows;
    // The separator keeps fields apart: name "AB" with code "C" must not match name "A" with code
    // "BC". The cast to unsigned char is needed because tolower is undefined for negative values.
    const auto rowKey = [](const PieceRecord* p) {
        std::string key = std::to_string(p->pieceNumber) + '\x1f' + p->name + '\x1f' + p->code;
        for (char& c : key)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return key;
    };
    const auto consider = [&](PieceRecord* p, unsigned t, unsigned r) {
        if (!CountsForOrder(p, styleIndex))
            return;
        // emplace leaves an existing entry alone, so a row keeps the position of its first record.
        const auto [at, added] = rows.emplace(rowKey(p), keys.size());
        if (added) {
            keys.push_back(t + kRemovedKeyFactor * r);
            return;
        }
        unsigned& key = keys[at->second];
        // Only the first removed record is noted. A piece at table position 5 whose first removed
        // record is at position 2 gets 5 + 6002 = 6007.
        if (r > 0 && OrderKeyRemoved(key) == 0)
            key += kRemovedKeyFactor * r;
    };
    // The table is walked before the removed list, so a row's table part is settled when removed
    // records are added to it.
    for (int i = 0; i < m.Pieces.count; ++i)
        consider(m.Pieces.handles[static_cast<std::size_t>(i)], static_cast<unsigned>(i + 1), 0);
    for (int r = 0; r < m.RemovedPieces.count; ++r)
        consider(m.RemovedPieces.handles[static_cast<std::size_t>(r)], 0, static_cast<unsigned>(r + 1));
    return keys;
}

// styleIndex must be a valid style, as it is not checked. Normalising changes the style itself,
// not a copy.
std::vector<OrderSizeRow> OrderSizeRows(int styleIndex)
{
    std::vector<OrderSizeRow> rows;
    StyleEntry& style = Marker().Styles.styles[static_cast<std::size_t>(styleIndex)];
    for (int z = 0; z < style.sizeCount && z < kMaxSizesPerStyle; ++z) {
        NormalizeSizeEntry(style.sizes[z]);
        rows.push_back(
            {style.sizes[z].bundles, std::abs(style.sizes[z].rotatedBundles), style.sizes[z].name});
    }
    if (rows.empty())
        rows.push_back({1, 0, ""});
    return rows;
}

PieceRecord* OrderPieceRecord(unsigned key) { return RowRecord(key); }

OrderPieceRow OrderPieceRowOf(unsigned key)
{
    OrderPieceRow row;
    row.key = key;
    const PieceRecord* p = RowRecord(key);
    // A key that finds no record gives a row with only the key filled in.
    if (p == nullptr)
        return row;
    row.name = p->name;
    row.code = p->code;
    row.description = p->description != nullptr ? *p->description : std::string();
    row.material = p->material;
    // A negative quantity is stored as a bitwise complement: -3 reads as 2, and -1 as 0.
    row.quantity = p->quantityPerGarment < 0 ? ~p->quantityPerGarment : p->quantityPerGarment;
    // Bits 1 and 2 hold the side, 4 and 8 the opposite; if both bits of a pair are set, the lower
    // one wins. SideOppositeFlags does the reverse.
    row.side = (p->flags & 1) ? 1 : (p->flags & 2) ? 2 : 0;
    row.opposite = (p->flags & 4) ? 1 : (p->flags & 8) ? 2 : 0;
    switch (p->rotationAllowance) {
    case 15: row.rotation = 3; break;
    case 3: row.rotation = 2; break;
    case 2: row.rotation = 1; break;
    // Any other code shows as choice 0, which RotationCodeFromChoice writes back as 1.
    default: row.rotation = 0; break;
    }
    return row;
}

int SideOppositeFlags(int opposite, int side)
{
    int flags = opposite == 1 ? 4 : opposite == 2 ? 8 : 0;
    flags |= side == 1 ? 1 : side == 2 ? 2 : 0;
    return flags;
}

int RotationCodeFromChoice(int choice)
{
    switch (choice) {
    case 3: return 15;
    case 2: return 3;
    case 1: return 2;
    default: return 1;
    }
}

// The bits gather over all rows, so 3 means both cases occur, perhaps in different rows. A
// quantity of 0 sets neither.
int CheckOrderQuantities(const std::vector<OrderPieceRow>& rows)
{
    int bits = 0;
    for (const OrderPieceRow& r : rows) {
        if (r.opposite != 0 && r.quantity % 2 != 0)
            bits |= 1;
        if (r.side != 0 && r.opposite == 0 && r.quantity % 2 == 0 && r.quantity != 0)
            bits |= 2;
    }
    return bits;
}

void WriteOrderSizes(int styleIndex, const std::vector<OrderSizeRow>& rows)
{
    StyleEntry& style = Marker().Styles.styles[static_cast<std::size_t>(styleIndex)];
    for (int i = 0; i < kMaxSizesPerStyle; ++i) {
        SizeEntry& size = style.sizes[i];
        // Each entry is cleared first, so fields that a row does not carry are lost, and entries
        // beyond the rows end up empty.
        size = SizeEntry{};
        if (i < static_cast<int>(rows.size())) {
            const OrderSizeRow& r = rows[static_cast<std::size_t>(i)];
            SetField(size.name, r.name);
            size.bundles = std::abs(r.bundles);
            // Limited after the sign is dropped: bundles -4 with 6 rotated is stored as 4 and 4.
            size.rotatedBundles = std::min(std::abs(r.rotatedBundles), size.bundles);
        }
        NormalizeSizeEntry(size);
    }
}

void WriteOrderPieces(int styleIndex, std::vector<OrderPieceRow>& rows)
{
    MarkerState& m = Marker();
    // Taken once, before any record comes back. Adding the same base to each conflicting number
    // keeps them distinct: with base 12, pieces 4 and 5 become 16 and 17.
    const int base = NextPieceNumber(styleIndex);
    UnlockAllPieces();
    // Removed pieces of the rows come back, all their sizes with them.
    for (OrderPieceRow& row : rows) {
        const unsigned r = OrderKeyRemoved(row.key);
        if (OrderKeyTable(row.key) > 0 || r == 0)
            continue;
        PieceRecord* record = RemovedRecord(row.key);
        if (!CountsForOrder(record, styleIndex))
            continue;
        const int p = record->pieceNumber;
        bool conflict = false;
        if (record->sizeIndex >= 0)
            for (int i = 0; i < m.Pieces.count && !conflict; ++i) {
                const PieceRecord* t = m.Pieces.handles[static_cast<std::size_t>(i)];
                if (t == nullptr || t->styleIndex != styleIndex || t->pieceNumber != p)
                    continue;
                // The same number is no conflict when the table record is another size of the same
                // piece, with equal name and code. A block, a composite, an equal size or a
                // different name or code means the number is taken.
                conflict = t->isBlock || IsComposite(t) || t->sizeIndex == record->sizeIndex ||
                           !platform::EqualNoCase(t->name, record->name) ||
                           !platform::EqualNoCase(t->code, record->code);
            }
        const int number = conflict ? p + base : p;
        BringBack(static_cast<int>(r) - 1, number);
        // The appended record is last in the table, so the count is its 1-based position. This
        // must be read before the loop below appends more.
        row.key = static_cast<unsigned>(m.Pieces.count);
        // r is 1-based, so as an index it already points to the next entry. The comparison uses
        // the old number p, which the waiting records still carry, and all of them get the same
        // new number.
        for (int later = static_cast<int>(r); later < m.RemovedPieces.count; ++later) {
            const PieceRecord* other = m.RemovedPieces.handles[static_cast<std::size_t>(later)];
            if (other != nullptr && other->styleIndex == styleIndex && other->pieceNumber == p)
                BringBack(later, number);
        }
    }
    // The emptied entries close up.
    RemovedPieceList& removed = m.RemovedPieces;
    // Closing up shifts the removed entries, so the removed part of a key may no longer fit. The
    // writing below therefore looks records up by the table part alone.
    const auto end = std::remove(removed.handles.begin(), removed.handles.begin() + removed.count, nullptr);
    removed.count = static_cast<int>(std::distance(removed.handles.begin(), end));
    std::fill(end, removed.handles.end(), nullptr);

    LockAllPieces();
    for (int i = 0; i < m.Pieces.count; ++i) {
        PieceRecord* p = m.Pieces.handles[static_cast<std::size_t>(i)];
        if (CountsForOrder(p, styleIndex) && p->sizeIndex < 0)
            p->sizeIndex = 0;
    }
    for (const OrderPieceRow& row : rows) {
        const PieceRecord* key = TableRecord(row.key);
        if (key == nullptr)
            continue;
        // The key names one record; its piece number then leads to the records of all its sizes.
        const int number = key->pieceNumber;
        for (int i = 0; i < m.Pieces.count; ++i) {
            PieceRecord* p = m.Pieces.handles[static_cast<std::size_t>(i)];
            if (!CountsForOrder(p, styleIndex) || p->pieceNumber != number)
                continue;
            SetField(p->name, platform::Trim(row.name));
            SetField(p->code, platform::Trim(row.code));
            // Each record owns its description, so the old one is deleted and every size gets its
            // own copy; an empty text is stored as null.
            delete p->description;
            p->description = row.description.empty() ? nullptr : new TextBlock(row.description);
            SetField(p->material, row.material);
            TrimNumberText(p->material, 0);
            p->quantityPerGarment = std::abs(row.quantity);
            // Only the low four bits are replaced; higher flags survive.
            p->flags = (p->flags & ~15) | SideOppositeFlags(row.opposite, row.side);
            p->rotationAllowance = RotationCodeFromChoice(row.rotation);
        }
    }
    UnlockAllPieces();
}

std::string OrderGridWidthsPath() { return platform::WindowsDirectory() + "/OrderGridColWidths.grd"; }

bool ReadOrderGridWidths(std::vector<int>& widths)
{
    std::ifstream in(OrderGridWidthsPath(), std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // A missing file reads as no bytes and fails this test too, since exactly 40 bytes are
    // required.
    if (bytes.size() != 4 + 9 * 4 || bytes.compare(0, 4, "OGW1") != 0)
        return false;
    std::vector<int> read;
    for (int c = 0; c < 9; ++c) {
        std::uint32_t v = 0;
        // Bytes are taken from the highest down: 2C 01 00 00 gives 300.
        for (int b = 3; b >= 0; --b)
            v = (v << 8) | static_cast<unsigned char>(bytes[4 + static_cast<std::size_t>(c * 4 + b)]);
        const int w = static_cast<int>(v);
        if (w < 0 || w > 2000)
            return false;
        read.push_back(w);
    }
    // Assigned only after all nine widths pass, so the caller's widths are untouched on failure.
    widths = read;
    return true;
}

bool WriteOrderGridWidths(const std::vector<int>& widths)
{
    std::string bytes = "OGW1";
    // Nine widths are written whatever the input: missing ones become 0 and extra ones are
    // ignored, which keeps the size the reader demands.
    for (int c = 0; c < 9; ++c) {
        const std::uint32_t v =
            c < static_cast<int>(widths.size()) ? static_cast<std::uint32_t>(widths[c]) : 0;
        for (int b = 0; b < 4; ++b)
            bytes.push_back(static_cast<char>((v >> (8 * b)) & 0xFF));
    }
    return platform::WriteFileAtomically(OrderGridWidthsPath(), bytes);
}

}  // namespace laymor
