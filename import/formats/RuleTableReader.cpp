// The grade rule table of an ASTM drawing: a text file of labelled lines beside the
// drawing, holding the size list, the sample size and per rule an x and a y delta for
// every size.
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <string>

#include "import/formats/AstmReader.h"
#include "import/formats/ExchangeLayout.h"
#include "import/formats/ReaderNumbers.h"
#include "import/pipeline/ImportEntry.h"
#include "import/pipeline/ImportContext.h"
#include "platform/paths.h"
#include "platform/profile.h"
#include "platform/resources.h"
#include "resources/import_res/import_res.h"

namespace {

bool is_table_separator(int c) { return c == '\t' || c == '\n' || c == '\r' || c == ' ' || c == ','; }

// The character reading of one table file, with the character that ended the last token.
struct TableFile {
    FILE* f;
    int terminator = 0;
    bool ended = false;
    int line = 1;  // of the character read last

    int Get()
    {
        const int c = std::fgetc(f);
        if (c == EOF)
            ended = true;
        if (c == '\n')
            ++line;
        return c;
    }
    // The number a token begins with (0 for none); false for one no table can mean, the
    // table is then refused (such a step would grade a size onto nothing).
    bool Number(AstmRuleTable& t, const std::string& token, double& value, double limit)
    {
        if (!platform::ScanDecimal(token, value, limit).refused)
            return true;
        if (t.refusedNumber.empty()) {
            t.refusedNumber = token;
            t.refusedLine = terminator == '\n' ? line - 1 : line;
        }
        return false;
    }
    // The first character that is no separator; EOF at the end of the file.
    int skip_separators()
    {
        int c;
        do
            c = Get();
        while (c != EOF && is_table_separator(c));
        return c;
    }
    // A token of at most m - 2 characters.
    bool read_table_token(std::string& token, int m)
    {
        token.clear();
        int c = skip_separators();
        if (c == EOF)
            return false;
        while (c != EOF && !is_table_separator(c)) {
            token.push_back(static_cast<char>(c));
            if (static_cast<int>(token.size()) >= m - 1)
                return false;
            c = Get();
        }
        terminator = c;
        return true;
    }
    bool read_table_label(std::string& label)
    {
        label.clear();
        int c = skip_separators();
        while (c != EOF && c != ':') {
            label.push_back(static_cast<char>(c));
            if (label.size() > 98)
                return false;
            c = Get();
        }
        if (c == EOF)
            return false;
        terminator = c;
        return true;
    }
    bool skip_rest_of_line()
    {
        for (;;) {
            const int c = Get();
            if (c == EOF)
                return false;
            if (c == '\r' || c == '\n')
                return true;
        }
    }
    // After a keyword's values: the rest of the line unless the token ended it.
    void EndLine()
    {
        if (!ended && terminator != '\r' && terminator != '\n')
            skip_rest_of_line();
    }
};

bool SizeIndexOf(const AstmRuleTable& t, const std::string& name, int* index)
{
    for (int i = 0; i < t.sizeCount; ++i)
        if (equal_no_case(t.sizeNames[i].substr(0, 31), name)) {
            *index = i;
            return true;
        }
    return false;
}

bool InsertRule(ImportContext& ctx, TableFile& tf, AstmRuleTable& t, bool relative)
{
    std::string token;
    if (!tf.read_table_token(token, 30))
        return false;
    AstmRule r;
    r.name = "@" + token;
    double number = 0;
    platform::ScanDecimal(token, number, ImportWholeLimit);
    r.number = static_cast<int>(number);
    const double factor = (t.units == 0 ? 2.54 : 0.1) * ctx.unitFactor;
    const int n = t.sizeCount;
    r.dx.assign(n, 0);
    r.dy.assign(n, 0);
    for (int i = 0; i < n; ++i) {
        double dx = 0, dy = 0;
        if (!tf.read_table_token(token, 32) || !tf.Number(t, token, dx, ImportNumberLimit))
            return false;
        if (!tf.read_table_token(token, 32) || !tf.Number(t, token, dy, ImportNumberLimit))
            return false;
        r.dx[i] = dx * factor;
        r.dy[i] = dy * factor;
    }
    const int s = t.sampleIndex;
    r.dx[s] = r.dy[s] = 0;
    if (relative) {
        for (int i = s + 1; i < n; ++i) {
            r.dx[i] += r.dx[i - 1];
            r.dy[i] += r.dy[i - 1];
        }
        for (int i = s - 1; i >= 0; --i) {
            r.dx[i] += r.dx[i + 1];
            r.dy[i] += r.dy[i + 1];
        }
    }
    auto at = t.rules.begin();
    while (at != t.rules.end() && at->number <= r.number)
        ++at;
    t.rules.insert(at, std::move(r));
    ++t.ruleCount;
    return true;
}

// A message of the import library's strings with the table's name in place of its "%s"
// (the form when the string has none).
void ReportTable(ImportContext& ctx, int stringId, const char* form, const std::string& name)
{
    std::string text = platform::LoadResString(LoadImportRes(), stringId).value_or("");
    if (text.find("%s") == std::string::npos)
        text = form;
    const auto at = text.find("%s");
    text.replace(at, 2, name);
    // A quiet run tells nobody.
    if (!ctx.useFixedPieceKind)
        ImportNotice(ctx, text);
}

}  // namespace

bool is_bare_table_name(const std::string& name)
{
    return !name.empty() && name.find_first_of("/\\") == std::string::npos &&
           name.find("..") == std::string::npos && name.find(':') == std::string::npos;
}

int read_rule_table(ImportContext& ctx, FILE* f, AstmRuleTable& t, AstmReaderState& st)
{
    TableFile tf{f};
    bool listRead = false, relative = false;
    std::string pendingSample;
    bool samplePending = false;
    std::string label, token;
    while (tf.read_table_label(label)) {
        if (equal_no_case(label, "NUMBER OF SIZES")) {
            if (!tf.read_table_token(token, 32))
                return 0;
            double count = 0;
            platform::ScanDecimal(token, count, ImportWholeLimit);
            const long n = static_cast<long>(count);
            // The size table holds at most AstmMaxSizes sizes; a larger count is no table.
            if (n > AstmMaxSizes)
                t.tooManySizes = true;
            // Nor is one that gives a second, other count: the rules and the sample size
            // read so far are per size of the first.
            if (n < 2 || n > AstmMaxSizes || (t.sizeCount != 0 && n != t.sizeCount))
                return 0;
            t.sizeCount = static_cast<int>(n);
            t.sizeNames.assign(t.sizeCount, std::string());
            listRead = false;
        } else if (equal_no_case(label, "UNITS")) {
            if (!tf.read_table_token(token, 32))
                return 0;
            if (equal_no_case(token, "ENGLISH"))
                t.units = 0;
            else if (equal_no_case(token, "METRIC"))
                t.units = 1;
        } else if (equal_no_case(label, "RULES DISPLAYED AS")) {
            if (!tf.read_table_token(token, 32))
                return 0;
            if (equal_no_case(token, "RELATIVE"))
                relative = true;
            else if (equal_no_case(token, "ABSOLUTE"))
                relative = false;
        } else if (equal_no_case(label, "SAMPLE SIZE") && (!listRead || t.sizeCount < 1)) {
            if (!tf.read_table_token(token, 32))
                return 0;
            pendingSample = token;
            samplePending = true;
        } else if (equal_no_case(label, "SAMPLE SIZE")) {
            if (!tf.read_table_token(token, 32))
                return 0;
            SizeIndexOf(t, token, &t.sampleIndex);
            samplePending = false;
        } else if (equal_no_case(label, "SIZE LIST") && t.sizeCount > 1 && !listRead) {
            for (int i = 0; i < t.sizeCount; ++i)
                if (!tf.read_table_token(t.sizeNames[i], 32))
                    return 0;
            listRead = true;
        } else if (equal_no_case(label, "RULE") && t.sizeCount > 0 && listRead) {
            if (!tf.read_table_token(token, 32) || !equal_no_case(token, "DELTA"))
                return 0;
            if (samplePending) {
                if (!SizeIndexOf(t, pendingSample, &t.sampleIndex))
                    return 0;
                samplePending = false;
            }
            if (!InsertRule(ctx, tf, t, relative))
                return 0;
            continue;
        } else if (equal_no_case(label, "GRADE RULE TABLE")) {
            if (!tf.read_table_token(token, 50))
                return 0;
        } else {
            if (!tf.skip_rest_of_line())
                break;
            continue;
        }
        tf.EndLine();
    }
    if (listRead && st.sampleSizeName.empty()) {
        const std::string& name = t.sizeNames[t.sampleIndex];
        if (!name.empty()) {
            st.sampleSizeName = name;
            astm_mark_sample_pieces(st);
        }
    } else if (listRead && !equal_no_case(st.sampleSizeName, t.sizeNames[t.sampleIndex])) {
        return 0;
    }
    return t.sizeCount >= 2 && t.ruleCount > 0 && listRead ? 1 : 0;
}

void load_rule_table(ImportContext& ctx, AstmReaderState& st, const std::string& drawingPath)
{
    const std::string name = ctx.store->gradeRuleName.substr(0, 31);
    // A drawing exported without a table names it "*".
    if (name == "*")
        return;
    // The name comes from a text of the drawing: it names a file beside the drawing, never
    // one elsewhere.
    if (!is_bare_table_name(name)) {
        ReportTable(ctx, IdsRuleTableNameInvalid, "Grade Rules Table name <%s> is invalid", name);
        return;
    }
    const std::string extension = platform::GetProfileString(platform::SettingsFilePath(ImportSettingsFile),
                                                             "AAMA", "GradingTableExtention", "txt", 256);
    const std::string file = name + "." + extension;
    const std::filesystem::path folder = std::filesystem::path(drawingPath).parent_path();
    const std::string path = (folder / file).string();
    FILE* f = std::fopen(path.c_str(), "r");
    if (!f) {
        ReportTable(ctx, IdsRuleTableMissing,
                    "The grade rule table file <%s> is missing; the pieces come in ungraded.", file);
        return;
    }
    auto table = std::make_unique<AstmRuleTable>();
    if (read_rule_table(ctx, f, *table, st))
        st.ruleTable = std::move(table);
    else if (!table->refusedNumber.empty())
        FailImport(ctx,
                   refused_number_message(table->refusedNumber, "line " + std::to_string(table->refusedLine),
                                          "The grade rule table " + file));
    else if (table->tooManySizes)
        ReportTable(ctx, IdsRuleTableTooManySizes,
                    "The grade rule table file <%s> names more than 600 sizes and is not used; the pieces "
                    "come in ungraded.",
                    file);
    std::fclose(f);
}
