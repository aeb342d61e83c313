/*
 * Keeps lists of name and description pairs and saves them in settings files named after the list
 * type. Store and Load run the list's Serialize over a CComboArchive, which holds numbers,
 * length-prefixed strings and class tags as bytes. One Serialize method serves both directions, so
 * its writing and reading branches must keep the same order. Damaged input raises
 * CComboArchiveError, which the list catches.
 */
#include "misc/ComboItemList.h"

#include <cstring>
#include <optional>

#include "platform/fileio.h"
#include "platform/paths.h"

namespace {

struct ListKind {
    int type;
    const char* name;
    const char* title;
};

// The name is also the stem of the list's file, so a changed spelling makes Load look for a
// different file.
constexpr ListKind kLists[] = {
    {LIST_PIECE_NAME, "SpecialPieceName", "Piece Names"},
    {LIST_MATERIAL_NAME, "SpecialMaterialName", "Materials"},
    {LIST_TOOL_NAME, "SpecialToolName", "Tool Names"},
    {LIST_STYLE_NAME, "SpecialStyleName", "Styles"},
    {LIST_MAX_TILT, "SpecialMaxTilt", "Tilts"},
    {LIST_BUFFERING, "SpecialBuffering", "Buffering"},
    {LIST_QUANTITIES_PER_SET, "SpecialQuntitiesPerSet", "Quantities"},
    {LIST_PIECE_DESC, "SpecialPieceDesc", "Descriptions"},
    {LIST_PIECE_CODE, "SpecialPieceCode", "Codes"},
    {LIST_QUALITY, "SpecialQulity", "Qulities"},
    {LIST_EMAIL_ADDRESS, "EmailAddress", "Email Addresses"},
    {LIST_POINT_NAME, "SpecialPointName", "Point Names"},
};

const ListKind* FindList(int type)
{
    for (const ListKind& k : kLists)
        if (k.type == type)
            return &k;
    return nullptr;
}

// Tags of the archive's object stream.
constexpr uint16_t kNullTag = 0x0000;
constexpr uint16_t kNewClassTag = 0xFFFF;
constexpr uint16_t kClassTag = 0x8000;
constexpr uint16_t kBigObjectTag = 0x7FFF;
constexpr uint32_t kBigClassTag = 0x80000000u;

constexpr const char* kItemClass = "CComboItem";
constexpr uint16_t kItemSchema = 1;

// A name list is a few kilobytes; anything this large is no name list.
constexpr std::size_t kMaxListFile = std::size_t(16) << 20;

}  // namespace

std::string ComboListName(int listType)
{
    // An unknown type gives an empty name, which turns the path in ComboListPath into the bare
    // suffix.
    const ListKind* k = FindList(listType);
    return k ? k->name : "";
}

std::string ComboListTitle(int listType)
{
    const ListKind* k = FindList(listType);
    return k ? k->title : "";
}

std::string ComboListPath(int listType)
{
    return platform::SettingsFilePath(ComboListName(listType) + ".cbi");
}

// --- CComboArchive ---

void CComboArchive::Put(const void* p, std::size_t n) { m_out.append(static_cast<const char*>(p), n); }

void CComboArchive::Put16(uint16_t v)
{
    // Shifting puts the low byte first on any machine: 0x1234 is stored as 34 12.
    const unsigned char b[2] = {uint8_t(v), uint8_t(v >> 8)};
    Put(b, 2);
}

void CComboArchive::Put32(uint32_t v)
{
    const unsigned char b[4] = {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)};
    Put(b, 4);
}

void CComboArchive::Need(std::size_t n) const
{
    if (!m_loading)
        throw CComboArchiveError("archive is not loading");
    // Called before each read moves the position, so a truncated file ends in an exception and not
    // in a read past the data.
    if (n > Remaining())
        throw CComboArchiveError("unexpected end of the archive");
}

uint8_t CComboArchive::Get8()
{
    Need(1);
    return uint8_t(m_in[m_pos++]);
}

uint16_t CComboArchive::Get16()
{
    Need(2);
    const auto* b = reinterpret_cast<const unsigned char*>(m_in.data() + m_pos);
    m_pos += 2;
    return uint16_t(b[0] | (b[1] << 8));
}

uint32_t CComboArchive::Get32()
{
    Need(4);
    const auto* b = reinterpret_cast<const unsigned char*>(m_in.data() + m_pos);
    m_pos += 4;
    return uint32_t(b[0]) | (uint32_t(b[1]) << 8) | (uint32_t(b[2]) << 16) | (uint32_t(b[3]) << 24);
}

void CComboArchive::WriteDouble(double v)
{
    uint64_t bits;
    // Copies the bit pattern, so the value comes back exactly; the low half is written first.
    std::memcpy(&bits, &v, sizeof bits);
    Put32(uint32_t(bits));
    Put32(uint32_t(bits >> 32));
}

double CComboArchive::ReadDouble()
{
    // Read in a statement of its own, because two Get32 calls in one expression would have no
    // fixed order.
    const uint64_t low = Get32();
    const uint64_t bits = low | (uint64_t(Get32()) << 32);
    double v;
    std::memcpy(&v, &bits, sizeof v);
    return v;
}

void CComboArchive::WriteCount(uint32_t n)
{
    // 0xFFFF announces the long form, so a count of 65534 takes two bytes and 65535 takes six.
    if (n < 0xFFFF) {
        Put16(uint16_t(n));
    } else {
        Put16(0xFFFF);
        Put32(n);
    }
}

uint32_t CComboArchive::ReadCount()
{
    const uint16_t w = Get16();
    return w != 0xFFFF ? w : Get32();
}

void CComboArchive::WriteString(const std::string& s)
{
    const std::size_t n = s.size();
    // The top value is left out because ReadString rejects it.
    if (n > 0xFFFFFFFEu)
        throw CComboArchiveError("text too long for the archive");
    // The prefix grows with the length: one byte up to 254, three up to 65533, seven from 65534
    // on. The middle form stops there because 0xFFFE marks wide text.
    if (n < 0xFF) {
        const unsigned char b = uint8_t(n);
        Put(&b, 1);
    } else if (n < 0xFFFE) {
        const unsigned char b = 0xFF;
        Put(&b, 1);
        Put16(uint16_t(n));
    } else {
        const unsigned char b = 0xFF;
        Put(&b, 1);
        Put16(0xFFFF);
        Put32(uint32_t(n));
    }
    Put(s.data(), n);
}

std::string CComboArchive::ReadString()
{
    std::size_t n = Get8();
    if (n == 0xFF) {
        n = Get16();
        // 0xFFFE announces wide characters, which no list of ours holds.
        if (n == 0xFFFE)
            throw CComboArchiveError("wide text in the archive");
        if (n == 0xFFFF) {
            n = Get32();
            if (n == 0xFFFFFFFFu)
                throw CComboArchiveError("text length out of range");
        }
    }
    // Checked before substr, which would otherwise quietly return a shorter string.
    Need(n);
    std::string s(m_in.substr(m_pos, n));
    m_pos += n;
    return s;
}

void CComboArchive::WriteClassTag(std::size_t index, const char* className, uint16_t schema)
{
    // The first item spells out the class and its schema; later ones refer back to it with the tag
    // 0x8001.
    if (index > 0) {
        // The class is entry 1 of the archive's table.
        Put16(kClassTag | 1);
        return;
    }
    Put16(kNewClassTag);
    Put16(schema);
    const std::size_t len = std::strlen(className);
    Put16(uint16_t(len));
    Put(className, len);
}

// Returns false for a null entry and true when an item's data follows; anything it can't accept
// throws.
bool CComboArchive::ReadClassTag(const char* className, uint16_t schema)
{
    const uint16_t tag = Get16();
    if (tag == kNullTag)
        return false;
    if (tag == kNewClassTag) {
        const uint16_t fileSchema = Get16();
        const uint16_t len = Get16();
        Need(len);
        const std::string_view name = m_in.substr(m_pos, len);
        m_pos += len;
        if (name != className)
            throw CComboArchiveError("unknown class in the archive");
        if (fileSchema != schema)
            throw CComboArchiveError("unknown schema in the archive");
        m_classKnown = true;
        return true;
    }
    // Brings both tag forms to 32 bits, moving the class bit to the top: 0x8001 becomes
    // 0x80000001. The tag 0x7FFF says that the full 32-bit value follows.
    uint32_t obTag = tag;
    if (tag == kBigObjectTag)
        obTag = Get32();
    else
        obTag = (uint32_t(tag & kClassTag) << 16) | (tag & 0x7FFF);
    // A reference to an object already read would make two entries share it.
    if (!(obTag & kBigClassTag))
        throw CComboArchiveError("shared object in the archive");
    // Only entry 1 is accepted, and only once its definition has been read.
    if ((obTag & ~kBigClassTag) != 1 || !m_classKnown)
        throw CComboArchiveError("bad class reference in the archive");
    return true;
}

// --- CComboItem ---

void CComboItem::Serialize(CComboArchive& ar)
{
    if (ar.IsStoring()) {
        ar.WriteString(m_name);
        ar.WriteString(m_description);
    } else {
        m_name = ar.ReadString();
        m_description = ar.ReadString();
    }
}

// --- CComboItemList ---

CComboItemList::~CComboItemList() = default;

void CComboItemList::Serialize(CComboArchive& ar)
{
    if (ar.IsStoring()) {
        ar.WriteCount(uint32_t(m_items.size()));
        for (std::size_t i = 0; i < m_items.size(); ++i) {
            ar.WriteClassTag(i, kItemClass, kItemSchema);
            m_items[i]->Serialize(ar);
        }
        return;
    }
    // Nothing is reserved from the count: a hostile count ends at the data's end.
    std::vector<std::unique_ptr<CComboItem>> read;
    try {
        const uint32_t n = ar.ReadCount();
        for (uint32_t i = 0; i < n; ++i) {
            if (!ar.ReadClassTag(kItemClass, kItemSchema))
                continue;  // a null entry holds nothing
            auto item = std::make_unique<CComboItem>();
            item->Serialize(ar);
            read.push_back(std::move(item));
        }
    } catch (const CComboArchiveError&) {
        // Damaged from here on: the items before the damage stay.
    }
    // The old items are replaced, not added to. If even the count can't be read, the list ends up
    // empty.
    m_items = std::move(read);
}

CComboItem* CComboItemList::GetComboItem(int index) const
{
    if (index < 0 || index >= int(m_items.size()))
        return nullptr;
    // The list still owns the item, so the caller must not delete it.
    return m_items[std::size_t(index)].get();
}

void CComboItemList::AddComboItem(CComboItem* item)
{
    // Takes ownership of an item made with new. Null is ignored, and duplicates are accepted,
    // unlike in AddNewComboItem.
    if (item)
        m_items.emplace_back(item);
}

void CComboItemList::AddNewComboItem(const CComboItem& item)
{
    // Stores a copy, and only when no equal item is present yet.
    if (!Find(item))
        m_items.push_back(std::make_unique<CComboItem>(item));
}

CComboItem* CComboItemList::Find(const CComboItem& item) const
{
    for (const auto& p : m_items)
        if (*p == item)
            return p.get();
    return nullptr;
}

void CComboItemList::RemoveAll() { m_items.clear(); }

void CComboItemList::Store(int listType)
{
    CComboArchive ar;
    // The whole list is built in memory first, so a text too long for the archive leaves the
    // existing file untouched.
    try {
        Serialize(ar);
    } catch (const CComboArchiveError&) {
        return;
    }
    (void)platform::WriteFileAtomically(platform::SettingsFilePath(GetNameFromType(listType) + ".cbi"),
                                        ar.Bytes());
}

void CComboItemList::Load(int listType)
{
    std::optional<std::string> data =
        platform::ReadWholeFile(platform::SettingsFilePath(GetNameFromType(listType) + ".cbi"), kMaxListFile);
    // When nothing could be read, the list keeps the items it had.
    if (!data)
        return;
    CComboArchive ar(*data);
    Serialize(ar);
}
