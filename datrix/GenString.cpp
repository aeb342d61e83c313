/*
 * Implements a text that owns a heap copy of its characters, and an array that owns such texts. A
 * null buffer and an allocated empty one both count as empty, so methods test for null before they
 * touch the characters. Changes that need another size build a new buffer and then swap it in,
 * which keeps the old text readable during the copy. The array copies deeply and deletes its
 * strings itself in DeleteAll, which its destructor and assignment both use.
 */
#include "datrix/GenString.h"

#include <algorithm>
#include <cstring>

namespace {

char LowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// The result is allocated and terminated even for n = 0; s may be null only in that case.
std::unique_ptr<char[]> CopyText(const char* s, size_t n)
{
    std::unique_ptr<char[]> t(new char[n + 1]);
    if (n)
        std::memcpy(t.get(), s, n);
    t[n] = '\0';
    return t;
}

}  // namespace

CGenString::CGenString(const char* s)
{
    if (s)
        m_text = CopyText(s, std::strlen(s));
}

CGenString::CGenString(const CGenString& s) : CQRObject() { Assign(s.m_text.get()); }

void CGenString::Assign(const char* s)
{
    // An empty source leaves an allocated empty text, not a null one.
    m_text = CopyText(s ? s : "", s ? std::strlen(s) : 0);
}

CGenString& CGenString::operator=(const CGenString& s)
{
    if (this != &s)
        Assign(s.m_text.get());
    return *this;
}

CGenString& CGenString::operator=(const char* s)
{
    // Without this test a null assigned to a string without text would allocate an empty one. A
    // pointer into the middle of the own text also works, as Assign copies before the old buffer
    // goes.
    if (s != m_text.get())
        Assign(s);
    return *this;
}

int CGenString::operator==(const CGenString& s) const
{
    const char* a = m_text ? m_text.get() : "";
    const char* b = s.m_text ? s.m_text.get() : "";
    for (; *a && *b; ++a, ++b)
        if (LowerAscii(*a) != LowerAscii(*b))
            return 0;
    // The loop stops at the first terminator, so this is true only if both texts end together:
    // "AB" against "abc" compares '\0' with 'c' and gives 0.
    return *a == *b;
}

size_t CGenString::GetLength() const { return m_text ? std::strlen(m_text.get()) : 0; }

unsigned char CGenString::GetSize() const
{
    size_t n = GetLength();
    // Clamped before the cast, which would otherwise turn a length of 300 into 44.
    return static_cast<unsigned char>(n > kMaxStored ? kMaxStored : n);
}

int CGenString::SetSize(int n)
{
    if (n < 0)
        n = 0;
    size_t keep = std::min(static_cast<size_t>(n), GetLength());
    // The trailing parentheses zero the whole buffer, so the kept text is terminated. "abc" set to
    // 5 gets 6 bytes but GetLength still returns 3.
    std::unique_ptr<char[]> t(new char[static_cast<size_t>(n) + 1]());
    if (keep)
        std::memcpy(t.get(), m_text.get(), keep);
    m_text = std::move(t);
    return 1;
}

int CGenString::IsEmpty() const { return !m_text || m_text[0] == '\0'; }

void CGenString::CleanSpaces()
{
    if (!m_text)
        return;
    // Compacts in place: out never passes in, so no unread character is overwritten. Tabs stay,
    // unlike in TrimSpaces.
    char* out = m_text.get();
    for (const char* in = m_text.get(); *in; ++in)
        if (*in != ' ')
            *out++ = *in;
    *out = '\0';
}

void CGenString::TrimSpaces()
{
    if (!m_text)
        return;
    const char* s = m_text.get();
    size_t n = std::strlen(s);
    size_t b = 0;
    while (b < n && (s[b] == ' ' || s[b] == '\t'))
        ++b;
    // Stopping at b keeps n - b from wrapping when the text is all blanks; the result is then
    // empty.
    while (n > b && (s[n - 1] == ' ' || s[n - 1] == '\t'))
        --n;
    m_text = CopyText(s + b, n - b);
}

// Accepts digits with at most one dot and one slash in the whole text: "1.5/2" passes, "1.5/2.5"
// and "-5" do not.
int CGenString::IsNumeric()
{
    if (IsEmpty())
        return 0;
    int dots = 0, slashes = 0;
    for (const char* p = m_text.get(); *p; ++p) {
        if (*p == '.') {
            if (++dots > 1)
                return 0;
        } else if (*p == '/') {
            if (++slashes > 1)
                return 0;
        } else if (*p < '0' || *p > '9') {
            return 0;
        }
    }
    return 1;
}

// Rejects just a lone operator sign; an empty text and longer ones pass unexamined.
int CGenString::IsValidExpression() const
{
    if (!m_text || std::strlen(m_text.get()) != 1)
        return 1;
    char c = m_text[0];
    return (c == '-' || c == '+' || c == '/' || c == '*') ? 0 : 1;
}

CGenString CGenString::Right(int n)
{
    size_t len = GetLength();
    if (n < 0)
        n = 0;
    if (static_cast<size_t>(n) >= len)
        return *this;
    CGenString r;
    r.m_text = CopyText(m_text.get() + len - n, static_cast<size_t>(n));
    return r;
}

CGenString& CGenString::operator+=(const char* s)
{
    if (!s)
        return *this;
    size_t a = GetLength(), b = std::strlen(s);
    std::unique_ptr<char[]> t(new char[a + b + 1]);
    if (a)
        std::memcpy(t.get(), m_text.get(), a);
    // Copies the terminator as well. The old buffer is still alive here, so s may point into this
    // string's own text.
    std::memcpy(t.get() + a, s, b + 1);
    m_text = std::move(t);
    return *this;
}

// CGenStrArray

CGenStrArray::CGenStrArray(CGenStrArray* src)
{
    if (src)
        *this = *src;
}

CGenStrArray::CGenStrArray(const CGenStrArray& src) : CPointrArray() { *this = src; }

CGenStrArray& CGenStrArray::operator=(const CGenStrArray& src)
{
    // Needed because DeleteAll would destroy the strings about to be copied.
    if (this == &src)
        return *this;
    DeleteAll();
    for (int i = 0; i < src.GetSize(); ++i) {
        CGenString* s = src.GetString(i);
        AddString(s ? *s : CGenString());
    }
    return *this;
}

CGenStrArray::~CGenStrArray() { DeleteAll(); }

void CGenStrArray::DeleteAll()
{
    for (int i = 0; i < GetSize(); ++i)
        delete GetAt(i);
    RemoveAll();
}

void CGenStrArray::LoadItem(int i, CGenFile&) { SetAt(i, new CGenString("")); }

int CGenStrArray::AddString(const CGenString& s) { return Add(new CGenString(s)); }

// A negative start counts as 0 and null slots are skipped. To walk through duplicates, call again
// with the last result plus one.
int CGenStrArray::Find(const CGenString& s, int start) const
{
    for (int i = start < 0 ? 0 : start; i < GetSize(); ++i)
        if (GetString(i) && *GetString(i) == s)
            return i;
    return -1;
}
