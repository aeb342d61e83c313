#pragma once
// Lengths are held in centimetres; users read and type them in millimetres,
// centimetres or inches (decimal or binary fractions). CUnitInputOutput converts
// between the two and between values and texts. Texts always use the C locale's
// number format ('.' for the decimal point) whatever the process locale is; on
// input a ',' is read as '.' so that decimal commas and the "3,1/4" form of the
// fraction output both read back.

#include "datrix/GenString.h"

// The unit settings the programs keep and edit in their unit dialogs.
class CUnitBlock {
public:
    CUnitBlock() = default;
    CUnitBlock(const CUnitBlock&) = default;
    CUnitBlock& operator=(const CUnitBlock&) = default;

    int m_unit = 1;           // 0 millimetres, 1 centimetres, 2 inches
    int m_decimals = 2;       // decimals of decimal output
    int m_fractionExp = 2;    // inch fractions in steps of 1/2^e
    int m_decimalInches = 0;  // non-zero: inches shown as decimals
};

class CUnitInputOutput {
public:
    enum : int { kMillimetres = 0, kCentimetres = 1, kInches = 2 };
    static constexpr double kCmToMm = 10.0;
    static constexpr double kMmToCm = 0.1;
    static constexpr double kCmToInch = 0.39370078740157477;
    static constexpr double kInchToCm = 2.54;
    // Decimal output never shows more decimals than this (fewer than 0 count as
    // 0); inch fractions are never finer than 1/2^30.
    static constexpr int kMaxDecimals = 15;

    explicit CUnitInputOutput(const CUnitInputOutput* source = nullptr);
    CUnitInputOutput(const CUnitInputOutput&) = default;
    CUnitInputOutput& operator=(const CUnitInputOutput&) = default;
    virtual ~CUnitInputOutput() = default;

    // "MM", "CM", "Inch", or "Unknown" for any other code.
    CGenString GetUnitName() const;
    // Any unit code other than millimetres and inches converts nothing.
    double RealToUnits(double centimetres) const;
    double UnitsToReal(double value) const;
    // The value in the current unit as the user sees it: right-aligned in six
    // characters, trailing zeros of the decimals dropped; inch fractions as
    // "  3 ", "3,1/4", "  1/4", " -1/4". A value too large for the rounding of its
    // decimals (beyond a 32-bit count of steps) is printed without it.
    CGenString DoubleToString(double centimetres) const;
    // Centimetres from a text in the current unit; 0 when nothing is read (and
    // for texts that give no finite number).
    double StringToDouble(CGenString text) const;
    // The same reading, telling whether a number was read at all: 1 and the centimetres,
    // or 0 (centimetres untouched) for a text with no number, a fraction that does not
    // read ("5/", "1/0") or one that gives no finite number. A text reading as zero is 1.
    int ReadString(CGenString text, double& centimetres) const;

    int GetUnit() const { return m_unit; }
    void SetUnit(int unit) { m_unit = unit; }
    int GetDecimals() const { return m_decimals; }
    void SetDecimals(int n) { m_decimals = n; }
    int GetFractionExp() const { return m_fractionExp; }
    void SetFractionExp(int e) { m_fractionExp = e; }
    int GetDecimalInches() const { return m_decimalInches; }
    void SetDecimalInches(int on) { m_decimalInches = on; }

    CUnitBlock GetBlock() const;
    void SetBlock(const CUnitBlock& block);

private:
    static void SwitchChars(char* text, char from, char to, int length);
    // Reads "n/d" or "w.n/d" (w.n/d with the ',' already switched to '.'): 1 and
    // the value, else 0.
    static int ReadFractionFormat(const char* text, double* value);
    // Writes the fraction text of an inch value into buffer (size bytes).
    void ReadInchString(double inches, char* buffer, unsigned size) const;
    CGenString DecimalString(double value) const;

    int m_unit = 1;
    int m_decimals = 2;
    int m_fractionExp = 2;
    int m_decimalInches = 0;
};
