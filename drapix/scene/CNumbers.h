// The numbers of the drape's text files (VRML) are read and written the C way, a point as
// the decimal separator, whatever locale the user runs under (the program takes the
// user's at start-up): the calling thread uses the "C" locale for the scope.
#pragma once
#include <locale.h>

class CNumbersScope {
public:
    CNumbersScope() : m_prev(C() ? uselocale(C()) : static_cast<locale_t>(nullptr)) {}
    ~CNumbersScope()
    {
        if (m_prev)
            uselocale(m_prev);
    }
    CNumbersScope(const CNumbersScope&) = delete;
    CNumbersScope& operator=(const CNumbersScope&) = delete;

private:
    static locale_t C()
    {
        static const locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
        return c;
    }
    locale_t m_prev;
};
