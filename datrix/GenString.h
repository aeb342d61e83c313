#pragma once
// Short texts of the data model (the stream stores at most 255 bytes of them) and
// an owning array of such texts.

#include <cstddef>
#include <memory>

#include "datrix/PointrArray.h"

class CGenString : public CQRObject {
public:
    static constexpr unsigned kMaxStored = 255;

    CGenString() = default;
    CGenString(const char* s);
    CGenString(const CGenString& s);
    ~CGenString() override = default;

    CGenString& operator=(const CGenString& s);
    CGenString& operator=(const char* s);
    // Case-insensitive (ASCII); no text equals an empty text.
    int operator==(const CGenString& s) const;
    int operator!=(const CGenString& s) const { return !(*this == s); }
    operator char*() const { return m_text.get(); }

    // The length as the stream stores it: at most 255.
    unsigned char GetSize() const;
    size_t GetLength() const;
    int SetSize(int n);
    int IsEmpty() const;
    void CleanSpaces();
    void TrimSpaces();
    int IsNumeric();
    int IsValidExpression() const;
    CGenString Right(int n);
    CGenString& operator+=(const char* s);

    // Takes a buffer of n bytes plus a terminator (used by the stream reader).
    void Adopt(std::unique_ptr<char[]> text) { m_text = std::move(text); }

private:
    void Assign(const char* s);

    std::unique_ptr<char[]> m_text;  // null: no text
};

// Owns its strings; they are not persisted through the array record.
class CGenStrArray : public CPointrArray {
public:
    explicit CGenStrArray(CGenStrArray* src = nullptr);
    CGenStrArray(const CGenStrArray& src);
    CGenStrArray& operator=(const CGenStrArray& src);
    ~CGenStrArray() override;

    ObjectType GetType() override { return OBJ_GENSTRARRAY; }
    int MinStoredItemSize() const override { return 0; }
    // The record carries no strings: a read leaves empty ones rather than null slots.
    void LoadItem(int i, CGenFile&) override;

    void DeleteAll();
    int AddString(const CGenString& s);
    CGenString GetStr(int i) const { return *GetString(i); }
    CGenString& operator[](int i) const { return *GetString(i); }
    CGenString* GetString(int i) const { return static_cast<CGenString*>(GetAt(i)); }
    // Index of the first string from start equal to s (case-insensitive), or -1.
    int Find(const CGenString& s, int start = 0) const;
};
