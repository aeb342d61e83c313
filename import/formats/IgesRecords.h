#pragma once
// The records of an IGES file: 80-column lines with their section letter (column 73) and
// sequence number (columns 74 to 80), and the free-format parameters of the global and
// parameter sections: integers, reals (with a decimal point, an E exponent allowed) and
// Hollerith strings, separated by the file's parameter and record delimiters.

#include <cstdio>
#include <string>

class IgesRecords {
public:
    explicit IgesRecords(FILE* in) : m_in(in) {}

    struct Param {
        int type = 0;  // 0 none or empty, 1 integer, 2 real, 3 string
        long long integer = 0;
        double real = 0;
        std::string text;
        bool IsReal() const { return type == 2; }
        // Coordinates and other real values: anything but a real counts as 0.
        double Value() const { return type == 2 ? real : 0; }
    };

    static constexpr int LineLength = 80;

protected:
    FILE* m_in;
    char m_line[LineLength + 1] = {};
    char m_section = 'S';  // "T" also after the end of the file
    int m_sequence = 0;
    int m_column = -1;     // -1 right after a line was read
    int m_endColumn = 72;  // 72 in the start and global sections, 65 in the parameter section
    char m_paramDelimiter = ',', m_recordDelimiter = ';';
    bool m_more = true;  // cleared at the record delimiter

    // The next 80-column line; true when it belongs to the section of the line before.
    bool ReadLine();
    // The decimal number in `width` columns from `column` (0-based); 0 when blank.
    static int Field(const char* line, int column, int width);
    // The next parameter of the record (type 0 when empty or when the record has ended).
    Param Next();
    // What makes the file no drawing to read, once a parameter showed it (a number no
    // drawing can mean, a string that runs out of its section); empty while none did.
    const std::string& Damage() const { return m_damage; }
    // The rest of the record; the next record starts on the next line.
    void SkipRecord();
    // Notes what makes the file no drawing to read (the first such cause is kept) and ends
    // the record.
    void Damaged(const std::string& message);

private:
    std::string m_damage;
    static std::string Where(char section, int sequence);
    bool DataAt(bool firstColumnRule);
    bool Digit(int k) const { return k < m_endColumn && m_line[k] >= '0' && m_line[k] <= '9'; }
    void ParseValue(Param& p);
    void ParseNumber(Param& p, int start, int end, bool real);
};
