#pragma once
// Run-length rasters: a row is a list of gap, length, gap, length, ... values (the first
// gap counts from cell 0); a grid is an array of rows of one width. Values are 32-bit
// and unions grow as needed, so rows have no span or position limit below kSpanLimit.

#include <cstddef>
#include <cstdint>
#include <vector>

class NSpanRow {
public:
    // Cells are numbered from 0 below this limit; Complement works within [0, limit).
    static constexpr int kSpanLimit = 1 << 30;

    NSpanRow() = default;
    NSpanRow(std::initializer_list<uint32_t> values)
    {
        Assign(values.begin(), static_cast<int>(values.size()));
    }

    void Reset();
    // Empties the row but keeps its storage for the spans painted next.
    void Clear()
    {
        m_v.clear();
        m_end = 0;
        m_merged = true;
    }
    void Assign(const uint32_t* values, int count);
    int Count() const { return static_cast<int>(m_v.size()); }
    int End() const { return m_end; }
    uint32_t Value(int i) const { return m_v[i]; }
    const std::vector<uint32_t>& Values() const { return m_v; }
    bool IsEmpty() const { return m_v.empty(); }

    void Shift(int d);
    void Union(const NSpanRow& other, int d);
    // The same union merged over the whole row, not in place: the reference the in-place
    // merge of a merged row is checked against.
    void UnionWhole(const NSpanRow& other, int d);
    void AddSpan(int a, int b);
    void Intersect(const NSpanRow& other, int d);
    void Clip(int a, int b);
    void Complement();
    void Mirror(int width);
    int OverlapLength(const NSpanRow& other, int d) const;
    // d when (other shifted by d) shares no cell with this row; otherwise a larger shift
    // that moves the first conflicting span of other past this row's span and every
    // following gap too narrow for it.
    int NextFit(const NSpanRow& other, int d) const;
    // Where a NextFit walk over this row got to before it met other's first span; valid
    // for later calls with the same rows and a shift no smaller.
    struct FitHint {
        bool valid = false;
        bool exhausted = false;
        long long firstStart = 0;
        size_t index = 0;
        long long start = 0, end = 0;
    };
    int NextFit(const NSpanRow& other, int d, FitHint* hint) const;
    int LengthBefore(int i, int len) const;
    // Occupied cells, for tests and measures.
    int OccupiedCells() const;
    bool IsSet(int cell) const;

private:
    void UnionValues(const uint32_t* values, size_t count, int d);
    // Merges the span [bs, be) into a merged row where it reaches; false (nothing done)
    // for a span that would be cut at 0 or at the limit.
    bool UnionSpanInPlace(long long bs, long long be);
    void NoteMerged();

    std::vector<uint32_t> m_v;
    int m_end = 0;
    // Every gap after the first is positive, as a merge leaves a row: merging more spans
    // in then changes nothing outside the cells they reach.
    bool m_merged = true;
};

class NSpanGrid {
public:
    NSpanGrid() = default;
    NSpanGrid(int rows, int width) { Resize(rows, width); }

    void Resize(int rows, int width);
    void ClearRows();
    void ClearRange(int first, int last);
    NSpanRow& Row(int i) { return m_rows[i]; }
    const NSpanRow& Row(int i) const { return m_rows[i]; }
    void SetRow(int i, const uint32_t* values, int count) { m_rows[i].Assign(values, count); }
    int RowCount() const { return static_cast<int>(m_rows.size()); }
    int Width() const { return m_width; }

    int CountInRect(int row, int col, int rows, int cols) const;
    int Overlap(const NSpanGrid& other, int row, int col) const;
    int Paint(const NSpanGrid& other, int row, int col);
    // Least column >= col at which other (its row 0 on row) shares no cell with this
    // grid; -1 when there is none below maxCol (maxCol < 0: the width).
    int FirstFit(const NSpanGrid& other, int row, int col, int maxCol) const;
    void ComplementRows();
    void ReverseRows();
    void MirrorRows(int first, int last);

private:
    std::vector<NSpanRow> m_rows;
    int m_width = 0;
};
