#pragma once
// The scanner of the HP-GL reader: characters with the syllable divider, escape sequences and
// "@" comments taken out, the preamble before the first command, numbers, two-letter
// mnemonics and the skipping of what a command leaves. The reader's commands build on it.

#include <cstdio>
#include <string>

#include "import/pipeline/ImportContext.h"

class HpglScanner {
public:
    HpglScanner(ImportContext& ctx, FILE* in) : m_ctx(ctx), m_in(in) {}

protected:
    static constexpr int PreambleRing = 20;
    // The preamble's characters and one more put back before them.
    static constexpr int PushbackSize = PreambleRing + 1;

    ImportContext& m_ctx;
    FILE* m_in;
    bool m_atEnd = false;
    bool m_pending = false;  // m_char has been examined and not taken
    int m_char = 0;
    char m_mnemonic[2] = {' ', ' '};
    int m_divider = 0, m_escapeBreak = 0;
    char m_pushback[PushbackSize] = {};
    int m_pushPos = 0, m_pushCount = 0;

    static std::string Settings();
    static bool IsDigit(int c) { return c >= '0' && c <= '9'; }
    bool LineEndFlag() const { return m_ctx.runFlags & 1u; }
    // The syllable divider and the escape-break character of the settings.
    void ReadCharacterSettings();
    int StreamChar();
    // One character, the pushed-back ones first, carriage returns dropped. On the first
    // fetch of a scan a syllable divider at a line end disappears with the line end's
    // meaning kept, so a number wrapped after it reads as one.
    int Fetch(bool first);
    int Peek();
    void Take() { m_pending = false; }
    // Puts a character taken back in front of the one now pending (read again by Peek).
    void Unread(int c);
    bool TakeIf(int c);
    // The failure a number no plot can hold gave (the reading then ended); empty while none did.
    std::string m_damage;
    bool ParseDecimal(double& value, bool fraction);
    bool ParseInt(int& value);
    bool ParseNumber(double& value);
    // A further parameter: a "," and the number after it.
    bool NextNumber(double& value) { return TakeIf(',') && ParseNumber(value); }
    bool NextInt(int& value) { return TakeIf(',') && ParseInt(value); }
    bool Pair(double& x, double& y) { return ParseNumber(x) && NextNumber(y); }
    void SkipPreamble();
    bool ReadMnemonic();
    void SkipToTerminator();
    void SkipParameters();
};
