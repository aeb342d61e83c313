/*
 * Keeps the panel grid in one row-major vector and turns it into file bytes and back. Edits to
 * rows and columns keep the vector's length equal to rows times columns, which the index
 * arithmetic in Cell relies on. Saving encodes the grid into a string and hands it over in one
 * write, while loading parses into a separate grid that is moved over this one at the very end.
 * The tablet lookups go through CellAt, which turns fractions of the panel into a cell.
 */
#include "patrona/digitizer/PanelFile.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "platform/fileio.h"

namespace {

// Low byte first whatever the machine's own order; 300 goes out as 2C 01.
void Put16(std::string& out, uint32_t v)
{
    out.push_back(static_cast<char>(v & 0xFF));
    out.push_back(static_cast<char>((v >> 8) & 0xFF));
}

void Put32(std::string& out, uint32_t v)
{
    Put16(out, v & 0xFFFF);
    Put16(out, v >> 16);
}

// Reads little-endian fields in sequence. It holds only a reference, so the string must outlive
// it, and a failed read leaves the position where it was.
class Reader {
public:
    explicit Reader(const std::string& bytes) : m_bytes(bytes) {}
    bool Get(size_t n, uint32_t& v)
    {
        // m_at never passes the end, so this unsigned subtraction cannot wrap; adding n to m_at
        // instead could overflow for a huge length.
        if (m_bytes.size() - m_at < n)
            return false;
        v = 0;
        for (size_t i = 0; i < n; ++i)
            v |= static_cast<uint32_t>(static_cast<unsigned char>(m_bytes[m_at + i])) << (8 * i);
        m_at += n;
        return true;
    }
    bool Text(uint32_t n, std::string& text)
    {
        if (m_bytes.size() - m_at < n)
            return false;
        text.assign(m_bytes, m_at, n);
        m_at += n;
        return true;
    }

private:
    const std::string& m_bytes;
    size_t m_at = 0;
};

}  // namespace

CPanelGrid::CPanelGrid(std::string fileName) : m_fileName(std::move(fileName)) {}

bool CPanelGrid::AcceptedSize(long rows, long columns)
{
    // Each side is bounded before the product is taken, so the multiplication stays at or below
    // 100,000,000 and fits a 32-bit long.
    return rows >= 1 && columns >= 1 && rows <= PanelMaxCells && columns <= PanelMaxCells &&
           rows * columns <= PanelMaxCells;
}

bool CPanelGrid::Resize(int rows, int columns)
{
    if (!AcceptedSize(rows, columns))
        return false;
    m_rows = rows;
    m_columns = columns;
    m_cells.assign(static_cast<size_t>(rows * columns), CPanelCell{});
    return true;
}

bool CPanelGrid::InsertRow(int at)
{
    if (at < 0 || at > m_rows || !AcceptedSize(m_rows + 1, m_columns))
        return false;
    // Whole rows lie together, so one insertion is enough: with 3 columns, row 2 starts at index
    // 6. A position equal to the row count appends.
    m_cells.insert(m_cells.begin() + static_cast<ptrdiff_t>(at) * m_columns, static_cast<size_t>(m_columns),
                   CPanelCell{});
    ++m_rows;
    return true;
}

bool CPanelGrid::InsertColumn(int at)
{
    if (at < 0 || at > m_columns || !AcceptedSize(m_rows, m_columns + 1))
        return false;
    std::vector<CPanelCell> cells;
    cells.reserve(static_cast<size_t>(m_rows * (m_columns + 1)));
    // A new column changes the stride of every row, so the cells are copied in order. With at = 1,
    // old columns 0, 1, 2 land in 0, 2, 3. m_columns must keep its old value until the copy ends,
    // because Cell indexes with it.
    for (int r = 0; r < m_rows; ++r)
        for (int c = 0; c <= m_columns; ++c)
            cells.push_back(c == at ? CPanelCell{} : Cell(r, c < at ? c : c - 1));
    m_cells = std::move(cells);
    ++m_columns;
    return true;
}

bool CPanelGrid::DeleteRow(int at)
{
    // The last row cannot go, so the grid keeps at least one cell and CellAt has a valid range to
    // clamp to.
    if (at < 0 || at >= m_rows || m_rows < 2)
        return false;
    const auto first = m_cells.begin() + static_cast<ptrdiff_t>(at) * m_columns;
    m_cells.erase(first, first + m_columns);
    --m_rows;
    return true;
}

bool CPanelGrid::DeleteColumn(int at)
{
    if (at < 0 || at >= m_columns || m_columns < 2)
        return false;
    std::vector<CPanelCell> cells;
    cells.reserve(static_cast<size_t>(m_rows * (m_columns - 1)));
    for (int r = 0; r < m_rows; ++r)
        for (int c = 0; c < m_columns; ++c)
            if (c != at)
                cells.push_back(Cell(r, c));
    m_cells = std::move(cells);
    --m_columns;
    return true;
}

// The layout is rows and columns in 16 bits each, then for each cell a length, the text bytes and
// a 16-bit code. Load must be changed together with it.
std::string CPanelGrid::Encode(const CPanelGrid& grid)
{
    std::string out;
    Put16(out, static_cast<uint32_t>(grid.m_rows));
    Put16(out, static_cast<uint32_t>(grid.m_columns));
    for (const CPanelCell& cell : grid.m_cells) {
        const size_t n = cell.text.size();
        // The length takes one byte up to 254. A byte of 255 announces a 16-bit length, and FFFF
        // there announces a 32-bit one: 300 is written as FF 2C 01, 70000 as FF FF FF 70 11 01 00.
        if (n < 255) {
            out.push_back(static_cast<char>(n));
        } else if (n < 65534) {
            out.push_back(static_cast<char>(0xFF));
            Put16(out, static_cast<uint32_t>(n));
        } else {
            out.push_back(static_cast<char>(0xFF));
            Put16(out, 0xFFFF);
            Put32(out, static_cast<uint32_t>(n));
        }
        out += cell.text;
        Put16(out, cell.code);
    }
    return out;
}

bool CPanelGrid::Save(const std::string& fileName)
{
    if (!platform::WriteFileAtomically(fileName, Encode(*this)))
        return false;
    // The panel takes the new name only after the write succeeded, so a failed save leaves it tied
    // to its former file.
    m_fileName = fileName;
    return true;
}

bool CPanelGrid::Load(const std::string& fileName)
{
    const std::string path = fileName.empty() ? m_fileName : fileName;
    const std::optional<std::string> bytes = platform::ReadWholeFile(path, size_t(64) << 20);
    if (!bytes)
        return false;
    Reader in(*bytes);
    uint32_t rows = 0, columns = 0;
    // The size is checked before any cell is allocated, so a damaged header cannot ask for more
    // than PanelMaxCells cells.
    if (!in.Get(2, rows) || !in.Get(2, columns) || !AcceptedSize(rows, columns))
        return false;
    // The new grid carries the path, so the move at the end replaces name, size and cells
    // together; each early return drops it and leaves this panel alone.
    CPanelGrid read(path);
    read.Resize(static_cast<int>(rows), static_cast<int>(columns));
    for (CPanelCell& cell : read.m_cells) {
        uint32_t n = 0;
        if (!in.Get(1, n))
            return false;
        if (n == 255) {
            if (!in.Get(2, n))
                return false;
            // n is reused for each wider length; the short-circuit reads the four bytes only after
            // the FFFF mark.
            if (n == 0xFFFF && !in.Get(4, n))
                return false;
        }
        uint32_t code = 0;
        if (!in.Text(n, cell.text) || !in.Get(2, code))
            return false;
        cell.code = static_cast<uint16_t>(code);
    }
    *this = std::move(read);
    return true;
}

const CPanelCell* CPanelGrid::CellAt(double rowFraction, double columnFraction) const
{
    // Converting a NaN or an infinity to int is undefined, so these are turned away before the
    // casts.
    if (!std::isfinite(rowFraction) || !std::isfinite(columnFraction))
        return nullptr;
    // With 4 rows, 0.5 gives row 2, and 1.0 gives 4, which is clamped to row 3.
    const int row = std::clamp(static_cast<int>(m_rows * rowFraction), 0, m_rows - 1);
    const int column = std::clamp(static_cast<int>(m_columns * columnFraction), 0, m_columns - 1);
    return &Cell(row, column);
}

int CPanelGrid::GetCellText(double rowFraction, double columnFraction, std::string& text) const
{
    text.clear();
    const CPanelCell* cell = CellAt(rowFraction, columnFraction);
    if (!cell || !cell->IsText())
        return 0;
    const size_t first = cell->text.find_first_not_of(' ');
    // A blank text cell still returns 1 with an empty text, so callers must use the result, not
    // the text, to tell it from a code cell.
    text = first == std::string::npos ? "" : cell->text.substr(first);
    return 1;
}

int CPanelGrid::GetCellCode(double rowFraction, double columnFraction, int& code) const
{
    code = -1;
    const CPanelCell* cell = CellAt(rowFraction, columnFraction);
    if (!cell || cell->IsText())
        return 0;
    code = cell->code;
    return 1;
}
