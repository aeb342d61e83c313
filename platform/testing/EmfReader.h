// A small reader of enhanced metafiles for tests: walks the records of a picture as a
// program that shows it would, and says what does not add up.
// Header only and free of the platform library, so that any test may use it.
#pragma once
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace platform::testing {

struct EmfRecord {
    uint32_t type = 0, size = 0;
    size_t offset = 0;            // of the record in the picture
    std::vector<uint32_t> words;  // the record after its type and size
    int32_t Int(size_t i) const { return i < words.size() ? int32_t(words[i]) : 0; }
};

struct EmfPicture {
    std::string fault;  // empty when the picture reads cleanly
    std::vector<EmfRecord> records;
    // From the header.
    int32_t bounds[4] = {}, frame[4] = {};
    uint32_t signature = 0, bytes = 0, recordCount = 0;
    uint16_t handles = 0;
    std::u16string description;
    // The text of an EMR_EXTTEXTOUTW record (its reference point is Int(7), Int(8)).
    static std::u16string Text(const std::vector<uint8_t>& data, const EmfRecord& r)
    {
        const uint32_t n = r.words[9], off = r.words[10];  // nChars, offString
        std::u16string s;
        for (uint32_t i = 0; i < n && r.offset + off + 2 * i + 1 < data.size(); ++i)
            s.push_back(char16_t(data[r.offset + off + 2 * i] | (data[r.offset + off + 2 * i + 1] << 8)));
        return s;
    }
};

inline uint32_t EmfWord(const std::vector<uint8_t>& b, size_t at)
{
    return uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 | uint32_t(b[at + 3]) << 24;
}

inline EmfPicture ReadEmf(const std::vector<uint8_t>& b)
{
    EmfPicture p;
    size_t at = 0;
    while (at + 8 <= b.size()) {
        EmfRecord r;
        r.offset = at;
        r.type = EmfWord(b, at);
        r.size = EmfWord(b, at + 4);
        if (r.size < 8 || r.size % 4 || at + r.size > b.size()) {
            p.fault = "record at " + std::to_string(at) + " has a bad size";
            return p;
        }
        for (size_t i = 8; i < r.size; i += 4)
            r.words.push_back(EmfWord(b, at + i));
        at += r.size;
        p.records.push_back(r);
        if (r.type == 14)
            break;
    }
    if (p.records.empty() || p.records.front().type != 1 || p.records.front().size < 108) {
        p.fault = "no header";
        return p;
    }
    const EmfRecord& h = p.records.front();
    for (int i = 0; i < 4; ++i) {
        p.bounds[i] = h.Int(size_t(i));
        p.frame[i] = h.Int(size_t(4 + i));
    }
    p.signature = h.words[8];
    p.bytes = h.words[10];
    p.recordCount = h.words[11];
    p.handles = uint16_t(h.words[12] & 0xFFFF);
    const uint32_t nDesc = h.words[13], offDesc = h.words[14];
    for (uint32_t i = 0; i < nDesc && offDesc + 2 * i + 1 < h.size; ++i)
        p.description.push_back(char16_t(b[offDesc + 2 * i] | (b[offDesc + 2 * i + 1] << 8)));
    if (p.records.back().type != 14)
        p.fault = "no end record";
    else if (at != b.size())
        p.fault = "bytes after the end record";
    else if (p.bytes != b.size())
        p.fault = "the header's size is not the picture's";
    else if (p.recordCount != p.records.size())
        p.fault = "the header's record count is not the picture's";
    return p;
}

}  // namespace platform::testing
