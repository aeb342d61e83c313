/*
 * Replaces the pieces of one style on the marker with those of a style file, size by size and
 * piece by piece. ReadNewStyle appends the new style and its records behind the counts noted in
 * OnInitDialog, so indexes below those counts are the old marker and the rest is the addition.
 * FillLists proposes a mapping, OnCommand changes it and rewrites the affected line, and OnOK
 * carries it out together with quantities and bundles. OnCancel cuts the tables back to the noted
 * counts. Size and piece maps share one code: 0 no substitute, 1 delete, n + 2 for entry n of the
 * new style.
 */
#include "laymor/dialogs/SubstituteDialog.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <strings.h>
#include <sys/stat.h>

#include "laymor/dialogs/NumericFields.h"
#include "laymor/dialogs/StyleSelection.h"
#include "laymor/marker/Bundles.h"
#include "laymor/marker/MarkerHooks.h"
#include "laymor/marker/MarkerState.h"
#include "laymor/marker/PieceDeletion.h"
#include "laymor/marker/PieceRecord.h"
#include "laymor/marker/PieceReplacing.h"
#include "laymor/marker/StyleMaintenance.h"
#include "laymor/marker/UndoSnapshots.h"
#include "laymor/markerfile/StyleReader.h"
#include "platform/profile.h"
#include "platform/resources.h"

namespace laymor {

namespace {

constexpr double kSubPi = 3.14159265358979323846;
// The texts of map codes 0 and 1. ReadNewStyle puts them first in both lists of new entries, so a
// line's position there equals its map code; another leading entry would shift the + 2 used
// throughout.
constexpr int kNoSubstitute = 10315;
constexpr int kDeleteEntry = 10316;
constexpr int kStyleFilter = 10131;
// The position in this table is the seam value handed to ReadStyleFile and stored in the profile,
// so the order matters: "both" stands at 2, ahead of internal and external.
constexpr int kSeamButtons[5] = {IdcSubSeamCut, IdcSubSeamSew, IdcSubSeamBoth, IdcSubSeamInternal,
                                 IdcSubSeamExternal};  // seam 0 to 4

// Keeps blocks, composites and null handles out of the lists, the counts and the replacement;
// composites are moved separately in OnOK.
bool PlainPiece(const PieceRecord* p) { return p != nullptr && !p->isBlock && !IsComposite(p); }
std::string ShownName(const char* name, int number)
{
    // A missing or empty name is shown by its number, so entry 3 without a name reads "[ 3 ]".
    // Callers pass numbers that count from 1.
    if (name != nullptr && name[0] != '\0')
        return name;
    char text[32];
    std::snprintf(text, sizeof text, "[ %d ]", number);
    return text;
}
std::string Line(const std::string& name, int count, const std::string& mapped)
{
    char text[256];
    // The name is padded to 15 characters and the count to 4, and snprintf cuts a text too long
    // for the buffer.
    std::snprintf(text, sizeof text, "%-15s (%4d) <<< %-s", name.c_str(), count, mapped.c_str());
    return text;
}
// The first record of each piece number of the style, in table order, plain pieces only.
std::vector<PieceRecord*> FirstRecords(int style, int from, int to)
{
    // A piece number recurs with other sizes, so one record stands for it. The order of the result
    // matters: the place of a record in m_newPieces, plus 2, is its map code. The range separates
    // the old records from the added ones.
    std::vector<PieceRecord*> out;
    for (int i = from; i < to; ++i) {
        PieceRecord* p = PieceAt(i);
        if (!PlainPiece(p) || p->styleIndex != style)
            continue;
        if (std::none_of(out.begin(), out.end(),
                         [p](const PieceRecord* q) { return q->pieceNumber == p->pieceNumber; }))
            out.push_back(p);
    }
    return out;
}
// One line of a list rewritten, its selection kept.
void ReplaceLine(platform::Window* list, int row, const std::string& text)
{
    if (list == nullptr || row < 0 || row >= list->GetCount())
        return;
    const int sel = list->GetCurSel();
    list->DeleteString(row);
    // The count is already one lower here. With 3 lines and row 2 it is 2, so the last line goes
    // back by appending (-1) instead of by position.
    list->InsertString(row < list->GetCount() ? row : -1, text);
    list->SetCurSel(sel);
}
int IndexOf(const PieceRecord* p)
{
    // Table indexes shift when records are deleted, so code holding a pointer asks for the index
    // just before it is needed; -1 means the record is not in the table.
    for (int i = 0; i < Marker().Pieces.count; ++i)
        if (PieceAt(i) == p)
            return i;
    return -1;
}

}  // namespace

// Frees the records from the end down to pieceCount, lowering the count after each one so that it
// does not cover a freed handle. Afterwards pointers to added records, such as those in
// m_newPieces, must not be used. With nothing added the loop does not run and the call is harmless
// to repeat.
void DropAddedStyle(int pieceCount, int styleCount)
{
    MarkerState& m = Marker();
    while (m.Pieces.count > pieceCount) {
        const int last = m.Pieces.count - 1;
        NoteMarkerChanged(kMarkerPieceBarChanged);
        FreePieceRecord(m.Pieces.handles[static_cast<std::size_t>(last)], 1);
        m.Pieces.handles[static_cast<std::size_t>(last)] = nullptr;
        m.Pieces.count = last;
    }
    m.Styles.count = styleCount;
}

CSubstituteDlg::CSubstituteDlg(platform::Window* parent) : platform::Dialog(std::string("SUBSTITUTE"), parent)
{}

// Rests on ReadNewStyle raising the style count after a successful read, and on DropAddedStyle
// putting it back.
bool CSubstituteDlg::NewStyleRead() const { return Marker().Styles.count > m_styleCount; }

int CSubstituteDlg::SeamMode() const
{
    for (int v = 0; v < 5; ++v)
        if (IsDlgButtonChecked(kSeamButtons[v]) == platform::BST_CHECKED)
            return v;
    // With no button checked the value is 2, the same default OnInitDialog uses for the profile.
    return 2;
}

void CSubstituteDlg::WriteSizeLine(int row)
{
    const StyleEntry& style = Marker().Styles.styles[static_cast<std::size_t>(m_current)];
    const int map = m_sizeMap[static_cast<std::size_t>(row)];
    std::string mapped = platform::ResText(map == 1 ? kDeleteEntry : kNoSubstitute);
    // Code 3 means new size index 1, shown as "[ 2 ]" if it has no name: minus 2 gives the index,
    // minus 1 the number counted from 1. The new style sits at index m_styleCount, the first one
    // past the old styles.
    if (map >= 2 && NewStyleRead()) {
        const StyleEntry& n = Marker().Styles.styles[static_cast<std::size_t>(m_styleCount)];
        mapped = ShownName(n.sizes[map - 2].name, map - 1);
    }
    ReplaceLine(
        GetDlgItem(IdcSubSizes), row,
        Line(ShownName(style.sizes[row].name, row + 1), m_sizeCounts[static_cast<std::size_t>(row)], mapped));
}

void CSubstituteDlg::WritePieceLine(int row)
{
    const PieceRow& r = m_rows[static_cast<std::size_t>(row)];
    std::string line;
    // A code beyond the new pieces falls through to the "no substitute" text instead of indexing
    // past the list.
    if (r.map >= 2 && r.map - 2 < static_cast<int>(m_newPieces.size())) {
        char text[256];
        const std::string mapped =
            ShownName(m_newPieces[static_cast<std::size_t>(r.map - 2)]->name, r.map - 1);
        // Turns under 0.001 degrees count as none and are left out of the line.
        if (std::fabs(r.angle) >= 0.001)
            std::snprintf(text, sizeof text, "%-15s (%4d) <<< %-15s %s %.1f",
                          ShownName(r.first->name, row + 1).c_str(), r.count, mapped.c_str(),
                          r.mirror ? "M " : "  ", r.angle);
        else
            std::snprintf(text, sizeof text, "%-15s (%4d) <<< %-15s %s",
                          ShownName(r.first->name, row + 1).c_str(), r.count, mapped.c_str(),
                          r.mirror ? "M " : "  ");
        line = text;
    } else {
        line = Line(ShownName(r.first->name, row + 1), r.count,
                    platform::ResText(r.map == 1 ? kDeleteEntry : kNoSubstitute));
    }
    ReplaceLine(GetDlgItem(IdcSubPieces), row, line);
}

// Rebuilds both lists for m_current and resets the mapping to the proposal, so choices made by
// hand are lost. m_newPieces and the style count must be up to date before the call, as the
// proposal is drawn from them.
void CSubstituteDlg::FillLists()
{
    MarkerState& m = Marker();
    const StyleEntry& style = m.Styles.styles[static_cast<std::size_t>(m_current)];
    const int newSizes =
        NewStyleRead() ? m.Styles.styles[static_cast<std::size_t>(m_styleCount)].sizeCount : 0;
    m_sizeCounts.assign(static_cast<std::size_t>(style.sizeCount), 0);
    for (int i = 0; i < m.Items.count; ++i) {
        const PieceRecord* p = ItemAt(i)->piece;
        if (PlainPiece(p) && p->styleIndex == m_current) {
            // A negative size index is counted under the first size; an index past the style's
            // sizes is not counted.
            const int s = std::max(p->sizeIndex, 0);
            if (s < style.sizeCount)
                ++m_sizeCounts[static_cast<std::size_t>(s)];
        }
    }
    m_sizeMap.fill(0);
    std::vector<std::string> sizeLines;
    for (int k = 0; k < style.sizeCount; ++k) {
        // Sizes are paired by position, not by name. With 4 old and 3 new sizes the codes become
        // 2, 3, 4 and 0, leaving the last without a substitute.
        m_sizeMap[static_cast<std::size_t>(k)] = k < newSizes ? k + 2 : 0;
        sizeLines.emplace_back();
    }
    // The empty lines must exist first, because ReplaceLine ignores a row the list does not have.
    GetDlgItem(IdcSubSizes)->SetItems(std::move(sizeLines));
    for (int k = 0; k < style.sizeCount; ++k)
        WriteSizeLine(k);
    GetDlgItem(IdcSubSizes)->SetCurSel(style.sizeCount > 0 ? 0 : -1);
    m_rows.clear();
    const int layers = std::max(m.FabricLayers, 1);
    for (PieceRecord* first : FirstRecords(m_current, 0, m_pieceCount)) {
        PieceRow row;
        row.first = first;
        for (int i = 0; i < m_pieceCount; ++i)
            if (const PieceRecord* p = PieceAt(i);
                PlainPiece(p) && p->styleIndex == m_current && p->pieceNumber == first->pieceNumber)
                row.count += p->placedCount;
        // The placed counts are summed over the sizes and then divided by the fabric layers: 12
        // placed on 4 layers show as 3. Zero layers were raised to 1 above, which avoids a
        // division by zero.
        row.count /= layers;
        // Pieces are paired by name, ignoring case, and the first match wins. A row without a
        // match keeps its initial code.
        for (std::size_t n = 0; n < m_newPieces.size(); ++n)
            if (strcasecmp(m_newPieces[n]->name, first->name) == 0) {
                row.map = static_cast<int>(n) + 2;
                break;
            }
        m_rows.push_back(row);
    }
    GetDlgItem(IdcSubPieces)->SetItems(std::vector<std::string>(m_rows.size()));
    for (int r = 0; r < static_cast<int>(m_rows.size()); ++r)
        WritePieceLine(r);
    GetDlgItem(IdcSubPieces)->SetCurSel(m_rows.empty() ? -1 : 0);
    if (!m_rows.empty())
        GetDlgItem(IdcSubNewPieces)->SetCurSel(m_rows[0].map);
}

bool CSubstituteDlg::OnInitDialog()
{
    MarkerState& m = Marker();
    if (m.Styles.count < 1 || m.Items.count < 1) {
        // Ends the dialog directly: the counts OnCancel cuts the tables back to are not noted yet.
        EndDialog(platform::IDCANCEL);
        return true;
    }
    // These two counts are the border between old and added entries for the whole life of the
    // dialog, so they must be taken before a style is read.
    m_styleCount = m.Styles.count;
    m_pieceCount = m.Pieces.count;
    SetDlgItemText(IdcSubAngle, "");
    CheckDlgButton(IdcSubMirror, 0);
    const int seam = platform::GetProfileInt(platform::kVelmoraIni, "Finder", "Seam", 2);
    // A stored value outside 0 to 4 selects 2.
    for (int v = 0; v < 5; ++v)
        CheckDlgButton(kSeamButtons[v], v == (seam >= 0 && seam <= 4 ? seam : 2) ? 1 : 0);
    std::vector<std::string> styles;
    m_styleRows.clear();
    for (int s = 0; s < m.Styles.count; ++s)
        if (std::strcmp(m.Styles.styles[static_cast<std::size_t>(s)].name, "###") != 0) {
            styles.push_back(std::string(m.Styles.styles[static_cast<std::size_t>(s)].path).substr(0, 80));
            m_styleRows.push_back(s);
        }
    if (styles.empty()) {
        EndDialog(platform::IDCANCEL);
        return true;
    }
    GetDlgItem(IdcSubStyles)->SetItems(std::move(styles));
    GetDlgItem(IdcSubStyles)->SetCurSel(0);
    m_current = m_styleRows[0];
    FillLists();
    return true;
}

// Reads a style in place of one read earlier. Whatever fails on the way, the tables end at the
// noted counts, the lists of new entries stay empty and OnOK does nothing.
void CSubstituteDlg::ReadNewStyle(const std::string& path)
{
    MarkerState& m = Marker();
    // A style chosen before is dropped first, so that the new one again lands at m_styleCount and
    // its pieces start at m_pieceCount.
    DropAddedStyle(m_pieceCount, m_styleCount);
    m_newPieces.clear();
    GetDlgItem(IdcSubNewSizes)->SetItems({});
    GetDlgItem(IdcSubNewPieces)->SetItems({});
    SetDlgItemText(IdcSubPath, path);
    std::error_code ec;
    if (path.empty() || !std::filesystem::is_regular_file(path, ec))
        return;
    CallDisplay(DisplayHooks().ShowWaitCursor, true);
    const int read = ReadStyleFile(path.c_str(), SeamMode(), 0);
    CallDisplay(DisplayHooks().ShowWaitCursor, false);
    // A file that yields no pieces is handled like a failed read.
    if (!read || m.Pieces.count == m_pieceCount) {
        DropAddedStyle(m_pieceCount, m_styleCount);
        return;
    }
    StyleEntry& style = m.Styles.styles[static_cast<std::size_t>(m_styleCount)];
    const std::filesystem::path full = std::filesystem::absolute(path, ec);
    // If the absolute path cannot be formed, the path is stored as given; likewise the file time
    // becomes 0 when stat fails.
    SetField(style.path, ec ? path : full.string());
    struct stat info {};
    style.fileTime = ::stat(path.c_str(), &info) == 0 ? static_cast<std::int32_t>(info.st_mtime) : 0;
    // The count is raised here, once the entry is filled, and before FillLists, which would
    // otherwise see no new style and propose no sizes.
    ++m.Styles.count;
    std::vector<std::string> sizes{platform::ResText(kNoSubstitute), platform::ResText(kDeleteEntry)};
    for (int k = 0; k < style.sizeCount; ++k)
        sizes.push_back(ShownName(style.sizes[k].name, k + 1));
    GetDlgItem(IdcSubNewSizes)->SetItems(std::move(sizes));
    m_newPieces = FirstRecords(m_styleCount, m_pieceCount, m.Pieces.count);
    std::vector<std::string> pieces{platform::ResText(kNoSubstitute), platform::ResText(kDeleteEntry)};
    for (std::size_t n = 0; n < m_newPieces.size(); ++n)
        pieces.push_back(ShownName(m_newPieces[n]->name, static_cast<int>(n) + 1));
    GetDlgItem(IdcSubNewPieces)->SetItems(std::move(pieces));
    for (int i = m_pieceCount; i < m.Pieces.count; ++i)
        NoteMarkerChanged(kMarkerPieceBarChanged);
    SetDlgItemText(IdcSubAngle, "");
    CheckDlgButton(IdcSubMirror, 0);
    FillLists();
}

bool CSubstituteDlg::OnCommand(int id, int code)
{
    const int pieceRow = GetDlgItem(IdcSubPieces)->GetCurSel();
    // Guards the row cases below, since no selection gives a negative row.
    const bool rowOk = pieceRow >= 0 && pieceRow < static_cast<int>(m_rows.size());
    switch (id) {
    case IdcSubBrowse: {
        const std::string filter = platform::ResText(kStyleFilter) + "|*.DSN;*.dsn||";
        platform::FileDialog dialog(true, "DSN", GetDlgItemText(IdcSubPath).c_str(),
                                    platform::OFN_FILEMUSTEXIST | platform::OFN_HIDEREADONLY, filter.c_str(),
                                    this);
        if (dialog.DoModal() == platform::IDOK)
            ReadNewStyle(dialog.GetPathName());
        return true;
    }
    case IdcSubStyles: {
        const int line = GetDlgItem(IdcSubStyles)->GetCurSel();
        // Picking the style already shown does nothing, which keeps the mapping; a different one
        // rebuilds it.
        if (line >= 0 && line < static_cast<int>(m_styleRows.size()) &&
            m_styleRows[static_cast<std::size_t>(line)] != m_current) {
            m_current = m_styleRows[static_cast<std::size_t>(line)];
            FillLists();
        }
        return true;
    }
    case IdcSubSizes: {
        const int row = GetDlgItem(IdcSubSizes)->GetCurSel();
        // More than two entries means that a style with sizes has been read, as the first two are
        // the fixed texts.
        if (row >= 0 && GetDlgItem(IdcSubNewSizes)->GetCount() > 2)
            GetDlgItem(IdcSubNewSizes)->SetCurSel(m_sizeMap[static_cast<std::size_t>(row)]);
        return true;
    }
    case IdcSubNewSizes: {
        const int row = GetDlgItem(IdcSubSizes)->GetCurSel(), to = GetDlgItem(IdcSubNewSizes)->GetCurSel();
        if (row >= 0 && to >= 0) {
            m_sizeMap[static_cast<std::size_t>(row)] = to;
            WriteSizeLine(row);
        }
        return true;
    }
    case IdcSubPieces:
        if (rowOk) {
            PieceRow& r = m_rows[static_cast<std::size_t>(pieceRow)];
            // A turn or mirroring has meaning only together with a new piece, so other rows are
            // reset before they are shown.
            if (r.map < 2)
                r.angle = 0.0, r.mirror = 0;
            char text[32];
            std::snprintf(text, sizeof text, "%.2f", r.angle);
            SetDlgItemText(IdcSubAngle, std::fabs(r.angle) >= 0.001 ? text : "");
            CheckDlgButton(IdcSubMirror, r.mirror);
            GetDlgItem(IdcSubNewPieces)->SetCurSel(r.map);
        }
        return true;
    case IdcSubNewPieces:
        if (rowOk) {
            PieceRow& r = m_rows[static_cast<std::size_t>(pieceRow)];
            // A new choice starts unturned and unmirrored; a missing selection (-1) becomes 0, no
            // substitute.
            r.map = std::max(GetDlgItem(IdcSubNewPieces)->GetCurSel(), 0);
            r.angle = 0.0;
            r.mirror = 0;
            SetDlgItemText(IdcSubAngle, "");
            CheckDlgButton(IdcSubMirror, 0);
            WritePieceLine(pieceRow);
        }
        return true;
    case IdcSubAngle:
    case IdcSubMirror:
        // Without new pieces in the list there is nothing to turn. For the angle field only a
        // change of text counts, not its other notifications.
        if ((id == IdcSubMirror || code == platform::EN_CHANGE) && rowOk &&
            GetDlgItem(IdcSubNewPieces)->GetCount() > 2) {
            PieceRow& r = m_rows[static_cast<std::size_t>(pieceRow)];
            double angle = 0.0;
            ReadRealField(*this, IdcSubAngle, &angle);
            r.angle = r.map >= 2 ? angle : 0.0;
            r.mirror = r.map >= 2 && IsDlgButtonChecked(IdcSubMirror) == platform::BST_CHECKED ? 1 : 0;
            WritePieceLine(pieceRow);
        }
        return true;
    default: return platform::Dialog::OnCommand(id, code);
    }
}

// Works in a fixed order: zero the new quantities and bundles, add up the old ones while
// replacing, drop unneeded new records, move the composites, and finally, if asked, delete what is
// unused. Without a style read or without rows it returns and the dialog stays open.
void CSubstituteDlg::OnOK()
{
    MarkerState& m = Marker();
    if (!NewStyleRead() || m.Pieces.count == m_pieceCount || m_rows.empty())
        return;
    CallDisplay(DisplayHooks().ShowWaitCursor, true);
    const int newStyle = m_styleCount;
    const bool deleteUnused = IsDlgButtonChecked(IdcSubDeleteUnused) == platform::BST_CHECKED;
    StyleEntry& oldEntry = m.Styles.styles[static_cast<std::size_t>(m_current)];
    StyleEntry& newEntry = m.Styles.styles[static_cast<std::size_t>(newStyle)];
    // The new style takes over the old one's materials; the deletion of unneeded new records below
    // compares against them.
    std::memcpy(newEntry.materialName, oldEntry.materialName, sizeof newEntry.materialName);
    // A snapshot of the pointers, with a flag beside each, survives the index shifts of later
    // deletions. Old records start as kept, new ones as not kept until something is replaced by
    // them.
    std::vector<PieceRecord*> all(m.Pieces.handles.begin(), m.Pieces.handles.begin() + m.Pieces.count);
    std::vector<char> kept(all.size(), 0);
    for (std::size_t i = 0; i < all.size(); ++i) {
        kept[i] = static_cast<int>(i) < m_pieceCount ? 1 : 0;
        if (static_cast<int>(i) >= m_pieceCount)
            all[i]->quantity = 0;
    }
    for (int z = 0; z < newEntry.sizeCount; ++z)
        newEntry.sizes[z].bundles = newEntry.sizes[z].rotatedBundles = 0;
    const auto keptOf = [&](const PieceRecord* p) -> char& {
        // The record must be in the snapshot, otherwise the index would lie past the end of kept.
        return kept[static_cast<std::size_t>(std::find(all.begin(), all.end(), p) - all.begin())];
    };
    const auto record = [&](int style, int size, int number, int from, int to) -> PieceRecord* {
        for (int i = from; i < to; ++i)
            if (PieceRecord* p = PieceAt(i);
                PlainPiece(p) && p->styleIndex == style && p->sizeIndex == size && p->pieceNumber == number)
                return p;
        return nullptr;
    };
    for (int s = 0; s < oldEntry.sizeCount; ++s) {
        const int v = m_sizeMap[static_cast<std::size_t>(s)];
        if (v >= 2) {
            const int t = v - 2;
            // Added, not assigned, because several old sizes may map to one new size: 3 and 2
            // bundles give 5. This is why the new bundles were zeroed above.
            newEntry.sizes[t].bundles += oldEntry.sizes[s].bundles;
            newEntry.sizes[t].rotatedBundles += std::abs(oldEntry.sizes[s].rotatedBundles);
            for (const PieceRow& row : m_rows) {
                // Rows without a substitute leave the old piece on the marker and its flag at
                // kept, which later preserves the bundles of its size.
                if (row.map < 1)
                    continue;
                PieceRecord* old = record(m_current, s, row.first->pieceNumber, 0, m_pieceCount);
                if (old == nullptr)
                    continue;
                if (row.map >= 2) {
                    const PieceRecord* chosen = m_newPieces[static_cast<std::size_t>(row.map - 2)];
                    // The chosen record only stands for its piece number; the one used is the
                    // record of that number in the mapped size. If that size lacks it, the old
                    // piece stays.
                    PieceRecord* fresh =
                        record(newStyle, t, chosen->pieceNumber, m_pieceCount, m.Pieces.count);
                    if (fresh == nullptr)
                        continue;
                    fresh->quantity += old->quantity;
                    // A positive number from the file is left alone. Otherwise the sum is built
                    // below zero, so that further old pieces still pass this test: 1 and then 2
                    // give -1 and -3, turned into 3 after the loop.
                    if (fresh->quantityPerGarment <= 0)
                        fresh->quantityPerGarment -= std::abs(old->quantityPerGarment);
                    // Must follow the additions above, which read the old quantities.
                    if (deleteUnused)
                        old->quantity = old->quantityPerGarment = 0;
                    // The row's angle is in degrees and is converted to radians: 90 becomes about
                    // 1.571.
                    ReplacePieceOnMarker(IndexOf(old), IndexOf(fresh), row.angle * kSubPi / 180.0,
                                         row.mirror != 0, false, true);
                    keptOf(old) = 0;
                    keptOf(fresh) = 1;
                } else {
                    if (deleteUnused)
                        old->quantity = old->quantityPerGarment = 0;
                    RemovePieceFromMarker(IndexOf(old), false);
                    keptOf(old) = 0;
                }
            }
        } else if (v == 1) {
            // A deleted size takes its plain pieces off the marker whatever their rows say.
            for (int i = 0; i < m_pieceCount; ++i)
                if (PieceRecord* p = PieceAt(i);
                    PlainPiece(p) && p->styleIndex == m_current && p->sizeIndex == s) {
                    RemovePieceFromMarker(i, false);
                    keptOf(p) = 0;
                }
        }
    }
    // Runs backwards so that a deletion does not shift the indexes still to come. New records
    // without quantity go if their material does not match; a record without materials counts as
    // matching and stays here.
    for (int i = m.Pieces.count - 1; i >= m_pieceCount; --i) {
        PieceRecord* p = PieceAt(i);
        if (p == nullptr)
            continue;
        if (p->quantityPerGarment < 0)
            p->quantityPerGarment = -p->quantityPerGarment;
        if (p->quantity < 1 && !PieceMatchesMaterial(p, newEntry.materialName))
            DeletePieceRecord(i, 0, 0, 0);
    }
    MoveCompositesToStyle(m_current, newStyle);
    if (deleteUnused) {
        for (int s = 0; s < oldEntry.sizeCount; ++s) {
            const int v = m_sizeMap[static_cast<std::size_t>(s)];
            // A mapped size loses its bundles only if no old record of it is still kept. One row
            // left without a substitute is enough to hold them; a size without a substitute is not
            // touched.
            bool stillHeld = false;
            for (int i = 0; i < m_pieceCount && i < m.Pieces.count; ++i)
                if (const PieceRecord* p = PieceAt(i);
                    p != nullptr && p->styleIndex == m_current && p->sizeIndex == s && keptOf(p))
                    stillHeld = true;
            if (v == 1 || (v >= 2 && !stillHeld))
                oldEntry.sizes[s].bundles = oldEntry.sizes[s].rotatedBundles = 0;
        }
        // Covers the records of all styles, not just the two involved. New records that replaced
        // nothing go here too, even with a matching material, since their flag is still 0. A
        // record not in the snapshot counts as kept.
        for (int i = m.Pieces.count - 1; i >= 0; --i) {
            PieceRecord* p = PieceAt(i);
            if (p == nullptr || IsComposite(p))
                continue;
            const auto at = std::find(all.begin(), all.end(), p);
            const bool wasKept = at == all.end() || kept[static_cast<std::size_t>(at - all.begin())];
            const StyleEntry* style =
                p->styleIndex >= 0 ? &m.Styles.styles[static_cast<std::size_t>(p->styleIndex)] : nullptr;
            const bool noBundles = style != nullptr && p->sizeIndex >= 0 && p->sizeIndex < style->sizeCount &&
                                   style->sizes[p->sizeIndex].bundles == 0;
            if (!wasKept || (p->quantity == 0 && p->quantityPerGarment == 0) || noBundles)
                DeletePieceRecord(i, 0, 0, 0);
        }
        RemoveUnusedStyles(0);
        ClearUndoStack();
    }
    // The seam choice is stored on OK only, for OnInitDialog to restore.
    platform::WriteProfileString(platform::kVelmoraIni, "Finder", "Seam", std::to_string(SeamMode()));
    CallDisplay(DisplayHooks().ShowWaitCursor, false);
    EndDialog(platform::IDOK);
    NoteMarkerWindowsStale(1, 1, 1);
    UpdateItemBundleNumbers();
    m.MarkerModified = 1;
}

void CSubstituteDlg::OnCancel()
{
    // Frees a style that was read but not used; without one the tables are already at these
    // counts.
    DropAddedStyle(m_pieceCount, m_styleCount);
    EndDialog(platform::IDCANCEL);
}

}  // namespace laymor
