#pragma once
// Which lines the board's information bubbles show (over a point, notch, button, dart or
// measuring line): one 32-bit word of bits, one bit a line, kept in velmora.ini section
// "BubbleInfo", key "Flags", as its unsigned decimal value. The top bit shows no bubble at
// all while keeping the chosen lines for when it is cleared again.

#include <cstdint>

inline constexpr uint32_t BubblesOffBit = 0x80000000u;

struct CBubbleSettings {
    // The word as read at start-up or chosen in the bubble information dialog; 0 (no
    // line, no bubble) until read.
    int BubbleInfoFlags = 0;
    // 1 while the word is not negative (the top bit clear).
    int BubblesEnabled = 1;
};
CBubbleSettings& BubbleSettings();

// Reads the word (default "0"; a decimal past 32 bits is taken modulo 2^32, a text that is
// no number is 0) and sets BubblesEnabled from it.
void ReadBubbleInfoFlags();
// Writes the word as its unsigned decimal value.
void WriteBubbleInfoFlags(int word);
// Back to no line chosen and bubbles on, as before the settings are read.
void ResetBubbleInfo();
// The word parsed as ReadBubbleInfoFlags reads the key.
int ParseBubbleInfoFlags(const char* text);
