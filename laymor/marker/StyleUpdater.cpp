#include "laymor/marker/StyleUpdater.h"

#include "laymor/markerfile/StyleReader.h"
#include "laymor/placement/PieceBuffers.h"

#include <sys/stat.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>
#include <vector>

#include "laymor/marker/MarkerState.h"
#include "laymor/marker/PieceDeletion.h"
#include "laymor/marker/PieceReplacing.h"
#include "laymor/marker/PieceRecord.h"
#include "laymor/marker/PieceTable.h"
#include "laymor/marker/StyleMaintenance.h"
#include "laymor/marker/Styles.h"
#include "platform/messagebox.h"
#include "platform/types.h"

namespace laymor {

namespace {

bool FileReadable(const std::string& file)
{
    std::FILE* f = std::fopen(file.c_str(), "rb");
    if (f != nullptr)
        std::fclose(f);
    return f != nullptr;
}

constexpr const char* kSizesDifferQuestion =
    "Number of sizes in Marker file is not the same as in Style file.\nContinue anyway ?";

bool Given(const char* text) { return text != nullptr && *text != '\0'; }

bool EqualNoCase(const std::string& a, const std::string& b) { return strcasecmp(a.c_str(), b.c_str()) == 0; }

std::string DescriptionText(const PieceRecord* p)
{
    if (p->description == nullptr)
        return {};
    return p->description->substr(0, 255);
}

const char* StylePath(const PieceRecord* p)
{
    const StyleTable& styles = Marker().Styles;
    if (p->styleIndex < 0 || p->styleIndex >= styles.count)
        return "";
    return styles.styles[static_cast<std::size_t>(p->styleIndex)].path;
}

std::string TrimmedMaterial(const PieceRecord* p)
{
    char text[sizeof p->material + 1] = {};
    std::memcpy(text, p->material, sizeof p->material);
    return TrimNumberText(text, 0);
}

}  // namespace

std::string MarkerStyleUpdater::NormalizeName(const char* text)
{
    std::string s = text != nullptr ? text : "";
    for (char& c : s)
        if (c == ' ')
            c = '_';
    return s;
}

bool MarkerStyleUpdater::PieceMatches(const PieceRecord* piece, const char* name, const char* code,
                                      const char* description, const char* stylePath) const
{
    if (piece == nullptr || piece->componentCount > 0 || piece->isBlock)
        return false;
    if (Given(stylePath) && strcasecmp(StylePath(piece), stylePath) != 0)
        return false;
    if (Given(name)) {
        if (piece->name[0] != '\0') {
            if (!EqualNoCase(NormalizeName(piece->name), NormalizeName(name)))
                return false;
        } else {
            const std::size_t n = std::strlen(name);
            if (n < 2 || name[0] != '[' || name[n - 1] != ']')
                return false;
            char* end = nullptr;
            const long number = std::strtol(name + 1, &end, 10);
            if (end != name + n - 1 || number != piece->pieceNumber + 1)
                return false;
        }
    }
    if (Given(code) && !EqualNoCase(NormalizeName(piece->code), NormalizeName(code)))
        return false;
    if (Given(description) &&
        !EqualNoCase(NormalizeName(DescriptionText(piece).c_str()), NormalizeName(description)))
        return false;
    return true;
}

bool MarkerStyleUpdater::SamePiece(const PieceRecord* a, const PieceRecord* b)
{
    if (a == nullptr || b == nullptr)
        return false;
    if (strcasecmp(a->name, b->name) != 0 || strcasecmp(a->code, b->code) != 0)
        return false;
    if ((a->description == nullptr) != (b->description == nullptr))
        return false;
    if (a->description != nullptr && !EqualNoCase(*a->description, *b->description))
        return false;
    return EqualNoCase(TrimmedMaterial(a), TrimmedMaterial(b));
}

int MarkerStyleUpdater::FindMatchingPiece(const char* stylePath, const char* name, const char* code,
                                          const char* description, bool findAll, int start) const
{
    const MarkerState& m = Marker();
    const int wasLocked = LockAllPieces();
    int count = 0, found = -1;
    for (int s = 0; s < m.Styles.count && (findAll || count == 0); ++s) {
        const char* path = m.Styles.styles[static_cast<std::size_t>(s)].path;
        if (stylePath != nullptr && strcasecmp(path, stylePath) != 0)
            continue;
        for (int k = std::max(start, 0); k < m.Pieces.count; ++k) {
            const PieceRecord* p = PieceAt(k);
            if (p->styleIndex != s || p->isBlock || IsComposite(p) ||
                !PieceMatches(p, name, code, description, nullptr))
                continue;
            ++count;
            found = k;
            if (!findAll)
                break;
        }
    }
    if (!wasLocked)
        UnlockAllPieces();
    return count == 1 ? found : -1 - count;
}

int MarkerStyleUpdater::DeletePieceAllSizes(int pieceIndex)
{
    const MarkerState& m = Marker();
    const PieceRecord* piece = PieceAt(pieceIndex);
    if (piece == nullptr)
        return 0;
    for (int k = pieceIndex + 1; k < m.Pieces.count;) {
        if (IsSameStylePiece(PieceAt(k), piece))
            DeletePieceRecord(k, 0, 0, 0);
        else
            ++k;
    }
    DeletePieceRecord(pieceIndex, 0, 0, 0);
    return 1;
}

bool MarkerStyleUpdater::RemoveMatchingPieces(const char* stylePath, const char* name, const char* code,
                                              const char* description)
{
    bool removed = false;
    for (int guard = 0; guard < kMaxPieces; ++guard) {
        int index = FindMatchingPiece(stylePath, name, code, description, false, 0);
        if (index < 0)
            break;
        DeletePieceAllSizes(index);
        removed = true;
    }
    return removed;
}

bool MarkerStyleUpdater::ApplyStoredBuffers(int firstPiece)
{
    const MarkerState& m = Marker();
    bool any = false;
    for (int k = std::max(firstPiece, 0); k < m.Pieces.count; ++k) {
        PieceRecord* p = PieceAt(k);
        if (p->isBlock || IsComposite(p) || p->bufferCode != 100 || std::fabs(p->bufferSize) < 0.001)
            continue;
        const double width = p->bufferSize;
        p->bufferSize = 0.0;
        if (BufferPiece(p, width, 200, 0, 0, 0))
            any = true;
    }
    return any;
}

bool MarkerStyleUpdater::ConfirmDeleteStylePiece(const char* styleText, const char* pieceText)
{
    char text[1024];
    std::snprintf(
        text, sizeof text,
        "The piece you requested to delete belongs to this style :\n%s\nDo you want to delete the piece that "
        "belongs to this style ?\n %s",
        styleText != nullptr ? styleText : "", pieceText != nullptr ? pieceText : "");
    return platform::ShowMessage(text, kMarkerSettingsSection,
                                 platform::MB_YESNO | platform::MB_ICONQUESTION) == platform::IDYES;
}

int MarkerStyleUpdater::RemoveStyleIfUnused(int styleIndex)
{
    if (IsStyleUsed(styleIndex, 1))
        return 0;
    DeleteStyleEntry(styleIndex, 1);
    return 1;
}

bool MarkerStyleUpdater::LoadStyleFile(const char* path, const char* expectedPath)
{
    MarkerState& m = Marker();
    if (path == nullptr || m.Styles.count >= kMaxStyles - 1)
        return false;
    std::string located = path;
    while (!FileReadable(located))
        if (!locate || !locate(located))
            return false;
    if (Given(expectedPath) && strcasecmp(path, expectedPath) != 0 &&
        strcasecmp(located.c_str(), expectedPath) != 0)
        return false;
    const int before = m.Pieces.count;
    if (!ReadStyleFile(located.c_str(), readMode_, 0))
        return false;
    ApplyStoredBuffers(before);
    StyleEntry& style = m.Styles.styles[static_cast<std::size_t>(m.Styles.count)];
    struct stat info {};
    if (::stat(located.c_str(), &info) == 0)
        style.fileTime = static_cast<std::int32_t>(info.st_mtime);
    SetField(style.path, located);
    ++m.Styles.count;
    return true;
}

bool MarkerStyleUpdater::AddPiecesFromStyle(const char* path, const char* name, const char* code,
                                            const char* description, bool askIfExists)
{
    MarkerState& m = Marker();
    if (askIfExists && (Given(name) || Given(code) || Given(description)) &&
        FindMatchingPiece(nullptr, name, code, description, false, 0) != -1 &&
        platform::ShowMessage("A piece with the same name already exist.\nContinue anyway ?",
                              kMarkerSettingsSection,
                              platform::MB_YESNO | platform::MB_ICONQUESTION) == platform::IDNO)
        return false;
    UnlockAllPieces();
    const int n = m.Pieces.count;
    if (!LoadStyleFile(path, nullptr))
        return false;
    const int style = m.Styles.count - 1;
    if (name != nullptr) {
        int number = -1;
        for (int k = n; k < m.Pieces.count;) {
            const PieceRecord* p = PieceAt(k);
            if (!PieceMatches(p, name, code, description, nullptr) ||
                (number >= 0 && p->pieceNumber != number)) {
                DeletePieceRecord(k, 0, 0, 0);
                continue;
            }
            if (number < 0)
                number = p->pieceNumber;
            ++k;
        }
    }
    if (m.Pieces.count == n) {
        DeleteStyleEntry(style, 0);
        return false;
    }
    StyleEntry& entry = m.Styles.styles[static_cast<std::size_t>(style)];
    for (int z = 0; z < entry.sizeCount && z < kMaxSizesPerStyle; ++z) {
        entry.sizes[z].bundles = 1;
        entry.sizes[z].rotatedBundles = 0;
    }
    return true;
}

bool MarkerStyleUpdater::ReplacePieceFromStyle(const char* oldPath, const char* oldName, const char* oldCode,
                                               const char* oldDescription, const char* path, const char* name,
                                               const char* code, const char* description)
{
    MarkerState& m = Marker();
    const int old = FindMatchingPiece(oldPath, oldName, oldCode, oldDescription, true, 0);
    if (old < 0)
        return false;
    const int n = m.Pieces.count;
    const int s = PieceAt(old)->styleIndex;
    if (!AddPiecesFromStyle(path, name, code, description, false))
        return false;
    const int t = m.Styles.count - 1;
    StyleEntry& oldStyle = m.Styles.styles[static_cast<std::size_t>(s)];
    StyleEntry& newStyle = m.Styles.styles[static_cast<std::size_t>(t)];
    bool refuse = false;
    if (newStyle.sizeCount < oldStyle.sizeCount) {
        platform::ShowMessage(
            "Number of sizes in Marker file is bigger then number of sizes in Style file. \nUse Add "
            "Piece instead of Replace piece",
            kMarkerSettingsSection, platform::MB_OK | platform::MB_ICONERROR);
        refuse = true;
    } else if (oldStyle.sizeCount < newStyle.sizeCount &&
               platform::ShowMessage(kSizesDifferQuestion, kMarkerSettingsSection,
                                     platform::MB_YESNO | platform::MB_ICONQUESTION) == platform::IDNO) {
        refuse = true;
    }
    if (refuse) {
        while (m.Pieces.count > n)
            DeletePieceRecord(m.Pieces.count - 1, 0, 0, 0);
        DeleteStyleEntry(t, 0);
        return false;
    }
    for (int z = 0; z < std::min(newStyle.sizeCount, oldStyle.sizeCount); ++z) {
        newStyle.sizes[z].bundles = oldStyle.sizes[z].bundles;
        newStyle.sizes[z].rotatedBundles = oldStyle.sizes[z].rotatedBundles;
    }
    LockAllPieces();
    for (int k = n; k < m.Pieces.count; ++k) {
        PieceRecord* fresh = PieceAt(k);
        const int size = std::max(fresh->sizeIndex, 0);
        for (int i = 0; i < n; ++i) {
            PieceRecord* p = PieceAt(i);
            if (std::max(p->sizeIndex, 0) != size ||
                !PieceMatches(p, oldName, oldCode, oldDescription, oldPath))
                continue;
            fresh->quantity = p->quantity;
            fresh->quantityPerGarment = p->quantityPerGarment;
            ReplacePieceOnMarker(i, k, 0.0, false, false, true);
            break;
        }
    }
    UnlockAllPieces();
    // The old pieces go (only those that were there before: the new ones match too).
    std::vector<const PieceRecord*> olds;
    for (int i = 0; i < n; ++i)
        if (PieceMatches(PieceAt(i), oldName, oldCode, oldDescription, oldPath))
            olds.push_back(PieceAt(i));
    for (const PieceRecord* h : olds)
        if (const int i = FindPieceIndex(h); i >= 0)
            DeletePieceRecord(i, 0, 0, 0);
    RemoveUnusedStyles(1);
    RecomputeMaxPieceExtents();
    return true;
}

int MarkerStyleUpdater::UpdateFromStyleFiles(const char* stylePath, const char* name, const char* code,
                                             const char* description, bool onlyNewer,
                                             bool keepMarkerQuantities)
{
    MarkerState& m = Marker();
    UnlockAllPieces();
    int replaced = 0;
    bool duplicates = false;
    const int styles = m.Styles.count;
    for (int s = 0, visited = 0; visited < styles && s < m.Styles.count; ++visited) {
        const int n = m.Pieces.count;
        StyleEntry& old = m.Styles.styles[static_cast<std::size_t>(s)];
        const std::string remembered = old.path;
        std::string path = remembered;
        bool ok = true;
        while (ok && !FileReadable(path))
            ok = locate && locate(path);
        struct stat info {};
        const bool hasStatus = ok && ::stat(path.c_str(), &info) == 0;
        if (!ok ||
            (Given(stylePath) && strcasecmp(path.c_str(), stylePath) != 0 &&
             strcasecmp(remembered.c_str(), stylePath) != 0) ||
            (onlyNewer && !(hasStatus && static_cast<long long>(info.st_mtime) >= old.fileTime + 60LL)) ||
            m.Styles.count >= kMaxStyles - 1 || !ReadStyleFile(path.c_str(), readMode_, 0)) {
            ++s;
            continue;
        }
        SetField(old.path, path);
        const int t = m.Styles.count;
        if (Given(name) || Given(code) || Given(description))
            for (int k = n; k < m.Pieces.count;) {
                if (!PieceMatches(PieceAt(k), name, code, description, nullptr))
                    DeletePieceRecord(k, 0, 0, 0);
                else
                    ++k;
            }
        if (m.Pieces.count == n) {
            ++s;
            continue;
        }
        ApplyStoredBuffers(n);
        StyleEntry& fresh = m.Styles.styles[static_cast<std::size_t>(t)];
        if (hasStatus)
            fresh.fileTime = static_cast<std::int32_t>(info.st_mtime);
        SetField(fresh.path, path);
        ++m.Styles.count;
        if (fresh.sizeCount != old.sizeCount &&
            platform::ShowMessage(kSizesDifferQuestion, kMarkerSettingsSection,
                                  platform::MB_YESNO | platform::MB_ICONQUESTION) == platform::IDNO) {
            ++s;
            continue;
        }
        for (int k = n; k < m.Pieces.count; ++k)
            PieceAt(k)->quantity = ~std::abs(PieceAt(k)->quantity);
        for (int z = 0; z < std::min(fresh.sizeCount, old.sizeCount); ++z) {
            fresh.sizes[z].bundles = old.sizes[z].bundles;
            fresh.sizes[z].rotatedBundles = old.sizes[z].rotatedBundles;
        }
        // Each old piece finds its counterpart among the new ones.
        bool allFound = true;
        std::vector<const PieceRecord*> olds;
        for (int i = 0; i < n; ++i)
            if (PieceAt(i)->styleIndex == s && !PieceAt(i)->isBlock && !IsComposite(PieceAt(i)))
                olds.push_back(PieceAt(i));
        int newFrom = n;
        for (const PieceRecord* handle : olds) {
            const int i = FindPieceIndex(handle);
            const int size = std::max(handle->sizeIndex, 0);
            int counterpart = -1;
            bool ambiguous = false, duplicate = false;
            for (int k = 0; k < m.Pieces.count && !duplicate; ++k) {
                const PieceRecord* p = PieceAt(k);
                if (k == i || std::max(p->sizeIndex, 0) != size || p->isBlock || IsComposite(p) ||
                    !SamePiece(handle, p))
                    continue;
                if (k < newFrom) {
                    ambiguous = true;
                } else if (counterpart < 0 && !ambiguous) {
                    counterpart = k;
                } else {
                    duplicate = true;
                }
            }
            if (counterpart < 0 || ambiguous || duplicate) {
                allFound = false;
                duplicates = duplicates || duplicate;
                continue;
            }
            PieceRecord* fresher = PieceAt(counterpart);
            fresher->quantity = keepMarkerQuantities ? handle->quantity : ~fresher->quantity;
            fresher->quantityPerGarment = handle->quantityPerGarment;
            ReplacePieceOnMarker(i, counterpart, 0.0, false, false, true);
            DeletePieceRecord(i, 0, 0, 0);
            --newFrom;
            ++replaced;
        }
        int newStyle = m.Styles.count - 1;
        if (allFound) {
            DeleteStyleEntry(s, 0);
            --newStyle;
        } else {
            ++s;
        }
        bool used = false;
        for (int k = 0; k < m.Pieces.count;) {
            PieceRecord* p = PieceAt(k);
            if (p->styleIndex == newStyle && p->quantity < 0) {
                if (keepMarkerQuantities) {
                    DeletePieceRecord(k, 0, 0, 0);
                    continue;
                }
                p->quantity = ~p->quantity;
            } else if (p->styleIndex == newStyle) {
                used = true;
            }
            ++k;
        }
        if (keepMarkerQuantities && !used && !IsStyleUsed(newStyle, 1))
            DeleteStyleEntry(newStyle, 0);
    }
    if (replaced > 0)
        RecomputeMaxPieceExtents();
    if (duplicates)
        platform::ShowMessage("Marker Update is not complete.\nDuplicate Pieces names found.",
                              kMarkerSettingsSection, platform::MB_OK);
    return replaced;
}

}  // namespace laymor
