/*
 * Turns a rule library into one string of little-endian fields and back. Writing and reading walk
 * the same numbered tags in the same order, so a change to one side needs the same change to the
 * other. A failed read returns false through the rule and the library up to the entry function,
 * which turns it into a status, while the message stays in the reader. The file form puts the
 * magic number before the library record and the base size index after it, and reading it also
 * updates the shared RuleDataSizes.
 */
#include "patrona/grading/RuleLibraryFile.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>
#include <memory>

#include "patrona/grading/RuleLibrary.h"
#include "platform/fileio.h"
#include "platform/text.h"

void CRuleWriter::Int(int32_t v)
{
    // Shifting an unsigned copy gives the same bytes on any host: 0x12345678 goes out as 78 56 34
    // 12, and -1 as four FF bytes.
    const auto u = static_cast<uint32_t>(v);
    for (int i = 0; i < 4; ++i)
        bytes.push_back(static_cast<char>((u >> (8 * i)) & 0xFF));
}

void CRuleWriter::Float(double v)
{
    // Steps are kept in single precision, so a value such as 0.1 comes back slightly changed and
    // should be compared with a tolerance.
    const float f = static_cast<float>(v);
    uint32_t u;
    std::memcpy(&u, &f, sizeof u);
    Int(static_cast<int32_t>(u));
}

void CRuleWriter::Text(std::string_view text, int32_t tag)
{
    // Readers hold a name in 128 bytes: a longer one is cut, never at the middle of a
    // character of several bytes.
    if (text.size() > RuleNameMaxLength) {
        std::size_t n = RuleNameMaxLength;
        // text[n] is the first byte to be dropped. While it is a UTF-8 continuation byte the cut
        // would split a character, so the cut moves back: with a two-byte character at 126 and
        // 127, n goes from 127 to 126 and the whole character is left out.
        while (n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80)
            --n;
        text = text.substr(0, n);
    }
    Int(static_cast<int32_t>(text.size()));
    Int(tag);
    bytes.append(text);
    // The zero byte is not counted in the length, so an empty name takes 4 + 4 + 1 = 9 bytes, or
    // 13 with the tag written before it; the reader's minimum sizes rest on this.
    bytes.push_back('\0');
}

bool CRuleReader::Fail(const std::string& message)
{
    // The first message is kept, because it names the place where reading went wrong. The constant
    // false lets a caller fail with a single return.
    if (error.empty())
        error = message + " at byte " + std::to_string(pos);
    return false;
}

bool CRuleReader::Int(int32_t& v)
{
    if (Remaining() < 4)
        return Fail("the file ends early");
    uint32_t u = 0;
    for (int i = 0; i < 4; ++i)
        u |= static_cast<uint32_t>(static_cast<unsigned char>(data[pos + i])) << (8 * i);
    pos += 4;
    v = static_cast<int32_t>(u);
    return true;
}

bool CRuleReader::Float(double& v)
{
    int32_t i;
    if (!Int(i))
        return false;
    float f;
    const auto u = static_cast<uint32_t>(i);
    std::memcpy(&f, &u, sizeof f);
    // A step is a length: one that is no number, or none a drawing holds, would be carried
    // into every point graded from it and make the design unreadable once saved.
    if (std::isnan(f) || !(std::fabs(f) <= platform::kReaderNumberLimit)) {
        // Int has already moved past the field; stepping back makes the message give the offset of
        // the bad value itself.
        pos -= 4;
        return Fail(std::isnan(f) ? "a step that is not a number" : "a step beyond any length");
    }
    v = f;
    return true;
}

bool CRuleReader::Tag(int32_t expected)
{
    int32_t v;
    if (!Int(v))
        return false;
    if (v != expected) {
        pos -= 4;
        return Fail("unexpected field " + std::to_string(v) + " (expected " + std::to_string(expected) + ")");
    }
    return true;
}

bool CRuleReader::Text(std::string& text, int32_t tag)
{
    int32_t length;
    if (!Int(length) || !Tag(tag))
        return false;
    if (length < 0 || static_cast<std::size_t>(length) > RuleNameMaxLength)
        return Fail("a name of " + std::to_string(length) + " characters");
    if (Remaining() < static_cast<std::size_t>(length) + 1)
        return Fail("the file ends early");
    const std::string_view raw = data.substr(pos, static_cast<std::size_t>(length) + 1);
    // The search for the zero byte is bounded by the field, so a missing one cannot lead past it.
    // A zero inside the name ends the text early, yet pos still moves over the whole field and the
    // next tag stays in step.
    text.assign(raw.data(), strnlen(raw.data(), raw.size()));
    pos += raw.size();
    return true;
}

bool CRuleReader::Count(int64_t n, int64_t minBytes, const char* what)
{
    // Dividing what remains avoids the overflow that n * minBytes could cause. With 100 bytes left
    // and 13 per item, 7 pass and 8 fail. minBytes must be above zero.
    if (n < 0 || n > static_cast<int64_t>(Remaining()) / minBytes)
        return Fail(std::string("a count of ") + std::to_string(n) + " " + what +
                    " that the file cannot hold");
    return true;
}

bool CRuleReader::Dataless(int64_t n, const char* what)
{
    // The allowance starts at the size of the data and is shared by all calls: in 200 bytes, 150
    // rows leave room for 50 more, so a later 60 are refused.
    if (n < 0 || n > datalessLeft)
        return Fail(std::string("a count of ") + std::to_string(n) + " " + what +
                    " beyond what the file can hold");
    datalessLeft -= n;
    return true;
}

void CGradeRule::Write(CRuleWriter& out, bool olderFormat) const
{
    out.Int(0);
    out.Text(name, 1);
    out.Int(2);
    out.Int(sizeCount);
    out.Int(3);
    out.Int(rowCount);
    for (const InterfacePoint& s : steps) {
        out.Int(4);
        out.Float(s.x);
        out.Int(5);
        out.Float(s.y);
    }
    if (olderFormat)
        return;
    for (const std::string& rowName : rowNames) {
        out.Int(6);
        out.Text(rowName, 7);
    }
}

bool CGradeRule::Read(CRuleReader& in, bool withRowNames)
{
    int32_t s, r;
    if (!in.Tag(0) || !in.Text(name, 1) || !in.Tag(2) || !in.Int(s) || !in.Tag(3) || !in.Int(r))
        return false;
    if (s < 0 || r < 0 || (s == 0 && r > 0))
        return in.Fail("a rule of " + std::to_string(s) + " sizes and " + std::to_string(r) + " rows");
    // A step takes 16 bytes, a row name at least 13.
    const int64_t stepCount = int64_t(std::max(s - 1, 0)) * r;
    // Checked before SetSteps allocates anything. 5 sizes and 3 rows give 4 * 3 = 12 steps, which
    // need 192 bytes; the 64-bit product cannot overflow for two 32-bit counts.
    if (!in.Count(stepCount, 16, "steps") || (withRowNames && !in.Count(r, 13, "row names")))
        return false;
    // The rows of a one-size rule in the older format hold nothing in the file, yet each
    // takes memory.
    if (stepCount == 0 && !withRowNames && !in.Dataless(r, "rows"))
        return false;
    SetSteps(s, r);
    for (InterfacePoint& step : steps)
        if (!in.Tag(4) || !in.Float(step.x) || !in.Tag(5) || !in.Float(step.y))
            return false;
    if (withRowNames)
        for (std::string& rowName : rowNames)
            if (!in.Tag(6) || !in.Text(rowName, 7))
                return false;
    return true;
}

void CRuleLibrary::Write(CRuleWriter& out, bool olderFormat) const
{
    out.Int(0);
    out.Int(static_cast<int32_t>(sizeNames.size()));
    for (const std::string& sizeName : sizeNames) {
        out.Int(1);
        out.Text(sizeName, 2);
    }
    out.Int(3);
    out.Int(static_cast<int32_t>(rules.size()));
    for (const auto& rule : rules) {
        // The tag tells the reader whether row names follow, so it must agree with the flag passed
        // to the rule.
        out.Int(olderFormat ? 4 : 5);
        rule->Write(out, olderFormat);
    }
}

bool CRuleLibrary::Read(CRuleReader& in)
{
    sizeNames.clear();
    int32_t n;
    if (!in.Tag(0) || !in.Int(n) || !in.Count(n, 13, "size names"))
        return false;
    for (int32_t i = 0; i < n; ++i) {
        std::string sizeName;
        if (!in.Tag(1) || !in.Text(sizeName, 2))
            return false;
        sizeNames.push_back(std::move(sizeName));
    }
    rules.clear();
    // The 33 bytes are the rule's tag (4), the leading 0 (4), an empty name (9) and two tagged
    // counts (16).
    int32_t m;
    // A rule record takes at least 33 bytes with its tag.
    if (!in.Tag(3) || !in.Int(m) || !in.Count(m, 33, "rules"))
        return false;
    for (int32_t i = 0; i < m; ++i) {
        int32_t tag;
        if (!in.Int(tag))
            return false;
        if (tag != 4 && tag != 5)
            return in.Fail("unexpected rule field " + std::to_string(tag));
        auto rule = std::make_unique<CGradeRule>();
        if (!rule->Read(in, tag == 5))
            return false;
        // A rule joins the library after its whole record was read, so a failure never leaves a
        // half-read rule in the list.
        rules.push_back(std::move(rule));
    }
    return true;
}

RuleFileStatus ReadRuleLibraryBytes(std::string_view bytes, CRuleLibrary& library, std::string* error)
{
    CRuleReader in(bytes);
    int32_t magic = 0;
    if (!in.Int(magic) || static_cast<uint32_t>(magic) != RuleLibraryMagic) {
        if (error)
            *error = "not a rule library";
        return RuleFileStatus::NotRuleLibrary;
    }
    if (!library.Read(in)) {
        if (error)
            *error = in.Error();
        return RuleFileStatus::Damaged;
    }
    int32_t base;
    const int32_t count = static_cast<int32_t>(library.SizeNames().size());
    // A missing or too large index falls back to 0 and the file still counts as good. With 5
    // sizes, 4 is kept and 5 becomes 0; a negative index is kept too, and leaves the choice to the
    // document's base.
    if (in.Int(base) && base < count) {
        RuleDataSizes().RuleBaseIndex = base;
        RuleDataSizes().RuleSizeCount = count;
    } else {
        RuleDataSizes().RuleBaseIndex = 0;
    }
    return RuleFileStatus::Ok;
}

RuleFileStatus ReadRuleLibraryFile(const std::string& path, CRuleLibrary& library, std::string* error)
{
    const std::optional<std::string> bytes = platform::ReadWholeFile(path);
    if (!bytes) {
        if (error)
            *error = "cannot read " + path;
        return RuleFileStatus::Unreadable;
    }
    return ReadRuleLibraryBytes(*bytes, library, error);
}

std::string RuleLibraryFileBytes(const CRuleLibrary& library, int32_t baseIndex, bool olderFormat)
{
    CRuleWriter out;
    out.Int(static_cast<int32_t>(RuleLibraryMagic));
    library.Write(out, olderFormat);
    out.Int(baseIndex);
    return out.Bytes();
}

bool WriteRuleLibraryFile(const std::string& path, const CRuleLibrary& library, int32_t baseIndex,
                          bool olderFormat)
{
    return platform::WriteFileAtomically(path, RuleLibraryFileBytes(library, baseIndex, olderFormat));
}
