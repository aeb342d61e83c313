// Name lists: the user's reusable names of one kind (piece names, materials,
// e-mail addresses, ...), each kept in "<list name>.cbi" in the settings folder
// as an object archive of the framework the suite was first written on.
#pragma once
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

// List types.
enum : int {
    LIST_PIECE_NAME = 100,
    LIST_MATERIAL_NAME = 110,
    LIST_TOOL_NAME = 120,
    LIST_STYLE_NAME = 130,
    LIST_MAX_TILT = 140,
    LIST_BUFFERING = 150,
    LIST_QUANTITIES_PER_SET = 160,
    LIST_PIECE_DESC = 170,
    LIST_PIECE_CODE = 180,
    LIST_QUALITY = 190,
    LIST_EMAIL_ADDRESS = 200,
    LIST_POINT_NAME = 210,
};

// The list name of a type ("SpecialPieceName"; empty for an unknown type) and the
// title of its editor ("Piece Names"; empty for an unknown type).
std::string ComboListName(int listType);
std::string ComboListTitle(int listType);
// Where the list of a type lives: <settings folder>/<list name>.cbi.
std::string ComboListPath(int listType);

// The archive: counts, strings and object tags, little-endian, as the framework
// wrote them. A reader throws CComboArchiveError at anything it cannot take.
class CComboArchiveError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class CComboArchive {
public:
    // A storing archive.
    CComboArchive() = default;
    // A loading archive over bytes that must outlive it.
    explicit CComboArchive(std::string_view data) : m_in(data), m_loading(true) {}

    bool IsStoring() const { return !m_loading; }
    bool IsLoading() const { return m_loading; }
    const std::string& Bytes() const { return m_out; }
    std::size_t Remaining() const { return m_in.size() - m_pos; }

    void WriteCount(uint32_t n);
    uint32_t ReadCount();
    void WriteString(const std::string& s);
    std::string ReadString();
    void WriteInt32(int32_t v) { Put32(uint32_t(v)); }
    int32_t ReadInt32() { return int32_t(Get32()); }
    void WriteDouble(double v);
    double ReadDouble();
    // The tag before the index-th stored object of the class (0 = first).
    void WriteClassTag(std::size_t index, const char* className, uint16_t schema);
    // Reads an object's tag and checks it names the class; false for a null object.
    bool ReadClassTag(const char* className, uint16_t schema);

private:
    void Put(const void* p, std::size_t n);
    void Need(std::size_t n) const;
    uint8_t Get8();
    uint16_t Get16();
    uint32_t Get32();
    void Put16(uint16_t v);
    void Put32(uint32_t v);

    std::string m_out;
    std::string_view m_in;
    std::size_t m_pos = 0;
    bool m_loading = false;
    bool m_classKnown = false;  // the class has been read once
};

class CComboItem {
public:
    CComboItem() = default;
    CComboItem(std::string name, std::string description)
        : m_name(std::move(name)), m_description(std::move(description))
    {}
    CComboItem(const CComboItem& other) = default;
    CComboItem& operator=(const CComboItem& other) = default;
    virtual ~CComboItem() = default;

    // Names and descriptions compared exactly, case included.
    bool operator==(const CComboItem& other) const
    {
        return m_name == other.m_name && m_description == other.m_description;
    }

    void Serialize(CComboArchive& ar);

    std::string m_name;
    std::string m_description;
};

class CComboItemList {
public:
    CComboItemList() = default;
    CComboItemList(const CComboItemList&) = delete;
    CComboItemList& operator=(const CComboItemList&) = delete;
    virtual ~CComboItemList();

    // Storing writes the count and the items. Loading replaces the contents with
    // the items read; at damaged data it keeps those read before it. Archive
    // errors are not passed on.
    void Serialize(CComboArchive& ar);

    int GetSize() const { return int(m_items.size()); }
    // The item at index, or null outside the list.
    CComboItem* GetComboItem(int index) const;
    // Appends; the list owns the item.
    void AddComboItem(CComboItem* item);
    // Appends a copy unless an equal item is there.
    void AddNewComboItem(const CComboItem& item);
    CComboItem* Find(const CComboItem& item) const;
    void RemoveAll();

    // Writes the list as the type's file (atomically); silent when it cannot.
    void Store(int listType);
    // Reads the type's file; a missing or unreadable file leaves the list as it is.
    void Load(int listType);

    // Kept for callers; the list's own operations leave it alone.
    std::string m_spare;

private:
    std::string GetNameFromType(int listType) const { return ComboListName(listType); }

    std::vector<std::unique_ptr<CComboItem>> m_items;
};
