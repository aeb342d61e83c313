#pragma once
// The settings internal objects are drawn with by default (the button size, the text
// height). While a CSpecialDefaultsHeld lives on a thread, each is read from the settings
// once and kept: the boxes of a piece's internal objects, worked out size after size,
// read them hundreds of times, and each read looks at the settings file on disk.

class CSpecialDefaultsHeld {
public:
    CSpecialDefaultsHeld();
    ~CSpecialDefaultsHeld();
    CSpecialDefaultsHeld(const CSpecialDefaultsHeld&) = delete;
    CSpecialDefaultsHeld& operator=(const CSpecialDefaultsHeld&) = delete;
};

// Which default: the button size, the text height.
enum class CSpecialDefault { ButtonSize, TextHeight };
// What `read` gives, read once while a CSpecialDefaultsHeld lives, else every time.
double HeldSpecialDefault(CSpecialDefault which, double (*read)());
