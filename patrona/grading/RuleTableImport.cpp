// Grade-rule tables of other CAD systems as plain text: entries of a keyword, a colon
// and values, read into single-row rules named "@" and the table's rule name.

#include <algorithm>
#include <cctype>
#include <string>
#include <string_view>
#include <vector>

#include "patrona/grading/RuleLibrary.h"
#include "patrona/piece/DesignContext.h"
#include "platform/text.h"

namespace {

bool IsSeparator(char c) { return c == '\t' || c == '\n' || c == '\r' || c == ' ' || c == ','; }

bool SameIgnoringCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

constexpr std::size_t KeywordMaxLength = 98;
constexpr std::size_t TitleMaxLength = 48;
constexpr std::size_t SizeNameMaxLength = 30;
constexpr std::size_t TableRuleNameMaxLength = 28;
constexpr std::size_t NumberMaxLength = 48;

class CTableText {
public:
    explicit CTableText(std::string_view text) : text(text) {}

    bool AtEnd()
    {
        while (pos < text.size() && IsSeparator(text[pos]))
            ++pos;
        return pos >= text.size();
    }
    // The keyword of the next entry, up to its colon, which is passed. A line without a
    // colon gives an unrecognised keyword and the line stays for SkipLine.
    std::string_view Keyword()
    {
        if (AtEnd())
            return {};
        const std::size_t start = pos;
        while (pos < text.size() && text[pos] != ':' && text[pos] != '\n' && text[pos] != '\r')
            ++pos;
        const std::string_view word = text.substr(start, pos - start);
        if (pos < text.size() && text[pos] == ':') {
            ++pos;
            lineEnded = false;
            return word.size() <= KeywordMaxLength ? word : std::string_view("\x01");
        }
        lineEnded = false;
        return "\x01";
    }
    // The next run of non-separators; false at the end of the text, when it is longer
    // than `max` (then `tooLong` is set) or when it holds a control character (then
    // `control` is set: no name or number of a table holds one, and a NUL would cut a
    // name short in the library file).
    bool Token(std::string_view& token, std::size_t max)
    {
        if (AtEnd())
            return false;
        const std::size_t start = pos;
        while (pos < text.size() && !IsSeparator(text[pos]))
            ++pos;
        token = text.substr(start, pos - start);
        lineEnded = pos < text.size() && (text[pos] == '\n' || text[pos] == '\r');
        if (pos < text.size())
            ++pos;
        if (token.size() > max) {
            tooLong = true;
            return false;
        }
        if (std::any_of(token.begin(), token.end(),
                        [](char c) { return static_cast<unsigned char>(c) < 0x20; })) {
            control = true;
            return false;
        }
        return true;
    }
    // Passes the rest of the line; false when the text ends first.
    bool SkipLine()
    {
        while (pos < text.size() && text[pos] != '\n' && text[pos] != '\r')
            ++pos;
        if (pos >= text.size())
            return false;
        ++pos;
        return true;
    }
    // After the values of a known entry.
    bool EndEntry() { return lineEnded || SkipLine(); }
    bool TooLong() const { return tooLong; }
    bool Control() const { return control; }
    int Line() const
    {
        int n = 1;
        for (std::size_t i = 0; i < pos && i < text.size(); ++i)
            n += text[i] == '\n';
        return n;
    }

private:
    std::string_view text;
    std::size_t pos = 0;
    bool lineEnded = false;
    bool tooLong = false;
    bool control = false;
};

// A rule step as the table gives it: the number the token begins with (0 for none); false
// for one no step can be (not a number, infinite, beyond the readers' range).
bool ReadStep(std::string_view token, double& value)
{
    return !platform::ScanDecimal(token, value, platform::kReaderNumberLimit).refused;
}

int FindSize(const std::vector<std::string>& names, std::string_view name)
{
    for (std::size_t i = 0; i < names.size(); ++i)
        if (SameIgnoringCase(std::string_view(names[i]).substr(0, 31), name.substr(0, 31)))
            return static_cast<int>(i);
    return -1;
}

}  // namespace

int CRuleLibrary::ImportRuleTableText(std::string_view textData, std::string& title, std::string* error)
{
    sizeNames.clear();
    rules.clear();
    title.clear();
    CTableText in(textData);
    int n = 0;
    double factor = 2.54;
    bool absolute = true;
    int sample = 0;
    std::string pending;
    bool hasPending = false;
    int ruleCount = 0;

    // A table refused leaves the library empty and the base as it was, wherever the
    // fault lies: never the rules read before it.
    const int baseBefore = RuleDataSizes().RuleBaseIndex;
    const auto fail = [&](const std::string& what) {
        sizeNames.clear();
        rules.clear();
        RuleDataSizes().RuleBaseIndex = baseBefore;
        if (error)
            *error = "line " + std::to_string(in.Line()) + ": " +
                     (in.TooLong()   ? "a value too long in " + what
                      : in.Control() ? "a control character in " + what
                                     : what);
        return 0;
    };
    std::string_view token;
    while (!in.AtEnd()) {
        const std::string_view keyword = in.Keyword();
        const auto is = [&](const char* known) { return SameIgnoringCase(keyword, known); };
        bool known = true;
        if (is("GRADE RULE TABLE")) {
            if (!in.Token(token, TitleMaxLength))
                return fail("the table title");
            title = std::string(token);
        } else if (is("NUMBER OF SIZES")) {
            if (!in.Token(token, NumberMaxLength))
                return fail("the number of sizes");
            double v = 0;
            platform::ScanDecimal(token, v, 1e9);
            if (v < 2 || v > 100000)
                return fail("a number of sizes of " + std::string(token));
            // Another count once sizes were listed would leave the list, the sample size
            // and the rules read for the old one.
            if ((!sizeNames.empty() || ruleCount > 0) && static_cast<int>(v) != n)
                return fail("a number of sizes of " + std::string(token) + " after the size list");
            n = static_cast<int>(v);
        } else if (is("UNITS")) {
            if (!in.Token(token, NumberMaxLength))
                return fail("the units");
            if (SameIgnoringCase(token, "ENGLISH"))
                factor = 2.54;
            else if (SameIgnoringCase(token, "METRIC"))
                factor = 0.1;
        } else if (is("RULES DISPLAYED AS")) {
            if (!in.Token(token, NumberMaxLength))
                return fail("the display of the rules");
            if (SameIgnoringCase(token, "RELATIVE"))
                absolute = false;
            else if (SameIgnoringCase(token, "ABSOLUTE"))
                absolute = true;
        } else if (is("SIZE LIST") && n >= 2) {
            for (int i = 0; i < n; ++i) {
                if (!in.Token(token, SizeNameMaxLength))
                    return fail("the size list");
                sizeNames.emplace_back(token);
            }
        } else if (is("SAMPLE SIZE") && (sizeNames.empty() || static_cast<int>(sizeNames.size()) == n)) {
            if (!in.Token(token, SizeNameMaxLength))
                return fail("the sample size");
            if (sizeNames.empty()) {
                pending = std::string(token);
                hasPending = true;
            } else if (const int found = FindSize(sizeNames, token); found >= 0) {
                // The rules read are stored round the sample they were read with.
                if (ruleCount > 0 && found != sample)
                    return fail("the sample size " + std::string(token) + " after the rules");
                sample = found;
            }
        } else if (is("RULE") && n > 0) {
            if (!in.Token(token, NumberMaxLength) || !SameIgnoringCase(token, "DELTA"))
                return fail("a rule without DELTA");
            if (hasPending) {
                const int found = static_cast<int>(sizeNames.size()) == n ? FindSize(sizeNames, pending) : -1;
                if (found < 0)
                    return fail("the sample size " + pending + " is not in the size list");
                sample = found;
                hasPending = false;
            }
            if (!in.Token(token, TableRuleNameMaxLength))
                return fail("the rule name");
            const std::string name = "@" + std::string(token);
            // The pairs are read before anything is made: a count the text cannot hold
            // ends with the text.
            std::vector<InterfacePoint> v;
            for (int i = 0; i < n; ++i) {
                InterfacePoint p;
                std::string_view a, b;
                if (!in.Token(a, NumberMaxLength) || !in.Token(b, NumberMaxLength))
                    return fail("the values of rule " + name);
                // A step no size can take would grade the size onto nothing: the table
                // is refused.
                if (!ReadStep(a, p.x))
                    return fail("a value of rule " + name + " that is no step: " + std::string(a));
                if (!ReadStep(b, p.y))
                    return fail("a value of rule " + name + " that is no step: " + std::string(b));
                p.x *= factor;
                p.y *= factor;
                v.push_back(p);
            }
            if (absolute) {
                for (int i = n - 1; i > sample; --i)
                    v[size_t(i)] = {v[size_t(i)].x - v[size_t(i - 1)].x, v[size_t(i)].y - v[size_t(i - 1)].y};
                for (int i = 0; i < sample; ++i)
                    v[size_t(i)] = {v[size_t(i)].x - v[size_t(i + 1)].x, v[size_t(i)].y - v[size_t(i + 1)].y};
                v[size_t(sample)] = {};
            }
            auto rule = std::make_unique<CGradeRule>();
            rule->SetName(name);
            rule->SetSteps(n, 1);
            RuleDataSizes().RuleBaseIndex = sample;
            for (int i = 0; i < n; ++i)
                if (i != sample)
                    rule->SetDelta(0, i, v[size_t(i)].x, v[size_t(i)].y, true, sample);
            AddRule(std::move(rule));
            ++ruleCount;
        } else {
            known = false;
        }
        if (!(known ? in.EndEntry() : in.SkipLine()))
            break;
    }
    if (n < 2 || ruleCount == 0 || static_cast<int>(sizeNames.size()) != n) {
        return fail(n < 2            ? "no number of sizes"
                    : ruleCount == 0 ? "no rule"
                                     : "a size list that does not hold the number of sizes");
    }
    RuleDataSizes().RuleBaseIndex = sample;
    RuleDataSizes().RuleSizeCount = n;
    const CDesignContext& d = Design();
    if (d.BaseSizeIndex >= 0 && d.BaseSizeIndex < d.SizeCount)
        if (const int found = FindSize(sizeNames, d.SizeTable[d.BaseSizeIndex].GetName()); found >= 0)
            RuleDataSizes().RuleBaseIndex = found;
    return 1;
}
