/*
 * Turns the texts of an exchange drawing into layer indexes, rule numbers and piece values. Layer
 * names from the settings and from the drawing pass through the same key function, so the two
 * compare alike. A labelled text is first split by exchange_label_value, and the value left over
 * suits the parse functions at the end, which read numbers through LeadingWhole or look only at
 * the first letter. Apart from reading the settings file, the functions keep no state between
 * calls.
 */
#include "import/formats/ExchangeLayout.h"

#include <cctype>
#include <cstdlib>
#include <cstring>

#include "import/formats/ReaderNumbers.h"
#include "import/pipeline/ImportEntry.h"
#include "platform/paths.h"
#include "platform/profile.h"

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// The cast matters for letters beyond ASCII: tolower is undefined for a negative char other than
// EOF.
int Lower(char c) { return std::tolower(static_cast<unsigned char>(c)); }

// The whole number a text begins with, cut towards zero; 0 for none (and for one no count,
// angle or rule number can be). `used` is where it ends.
int LeadingWhole(std::string_view text, size_t* used = nullptr)
{
    double v = 0;
    const platform::DecimalScan scan = platform::ScanDecimal(text, v, ImportWholeLimit);
    if (used)
        *used = scan.used;
    return static_cast<int>(v);
}

}  // namespace

bool equal_no_case(const std::string& a, const std::string& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (Lower(a[i]) != Lower(b[i]))
            return false;
    return true;
}

std::string exchange_layer_key(const std::string& name)
{
    std::string key;
    // The cut to 32 characters comes before the blanks are dropped, so blanks count towards it.
    // "CUT LINE" and "CUTLINE" give the same key.
    for (char c : name.substr(0, 32))
        if (c != ' ' && c != '\t' && c != '\r' && c != '\n')
            key.push_back(c);
    return key;
}

std::vector<std::string> load_exchange_layers(const char* section, int count)
{
    // Only the exact section name "ASTM" selects the ASTM defaults; any other section gets the
    // general ones.
    const bool astm = std::strcmp(section, "ASTM") == 0;
    const std::string settings = platform::SettingsFilePath(ImportSettingsFile);
    std::vector<std::string> table;
    for (int i = 0; i < count && i < ExchangeLayerCount; ++i) {
        const ExchangeLayerKey& k = ExchangeLayerKeys[i];
        table.push_back(exchange_layer_key(platform::GetProfileString(settings, section, k.key,
                                                                      astm ? k.astmDef : k.def, 32))
                            .substr(0, 31));
    }
    return table;
}

int exchange_layer_index(const std::vector<std::string>& table, const std::string& name)
{
    const std::string key = exchange_layer_key(name);
    // Tested before the search, so that a blank name does not match a slot left empty in the
    // settings.
    if (key.empty())
        return 0;
    for (size_t i = 0; i < table.size(); ++i)
        if (equal_no_case(table[i], key))
            return static_cast<int>(i) + 1;
    return 0;
}

// The outputs are written only on success. "# 12, name" gives 12 and "name", "#12" gives 12 and an
// empty name, and "#12 name" is refused for want of the comma.
bool parse_rule_reference(const std::string& text, int* number, std::string* name)
{
    size_t i = 0;
    if (text.empty() || text[0] != '#')
        return false;
    ++i;
    while (i < text.size() && IsBlank(text[i]))
        ++i;
    const size_t start = i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        ++i;
    const size_t digits = i;
    while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])))
        ++i;
    // A sign alone is no number.
    if (i == digits)
        return false;
    const int value = LeadingWhole(std::string_view(text).substr(start));
    while (i < text.size() && IsBlank(text[i]))
        ++i;
    std::string rest;
    if (i < text.size()) {
        if (text[i] != ',')
            return false;
        ++i;
        while (i < text.size() && IsBlank(text[i]))
            ++i;
        rest = text.substr(i);
    }
    *number = value;
    *name = rest;
    return true;
}

bool exchange_label_value(const std::string& text, const std::string& label, std::string* value)
{
    // For the label "Tilt", "Tilt: 15" gives "15", while "Tilt:" is one character too short and is
    // refused.
    if (label.empty() || text.size() < label.size() + 2)
        return false;
    if (!equal_no_case(text.substr(0, label.size()), label))
        return false;
    size_t i = label.size();
    while (i < text.size() && (text[i] == ':' || IsBlank(text[i])))
        ++i;
    *value = text.substr(i);
    return true;
}

// "2, 3" gives 2 and 3; "4" gives 4 and 0. Signs are dropped.
void parse_quantity_value(const std::string& value, int* first, int* second)
{
    size_t used = 0;
    *first = std::abs(LeadingWhole(value, &used));
    while (used < value.size() && (value[used] == ',' || IsBlank(value[used])))
        ++used;
    *second = std::abs(LeadingWhole(std::string_view(value).substr(used)));
}

int parse_rotation_value(const std::string& value)
{
    int r = LeadingWhole(value) % 360;
    // The remainder keeps the sign in C++, so -90 stays -90 and becomes 270 here.
    if (r < 0)
        r += 360;
    return r;
}

int parse_flip_value(const std::string& value)
{
    // Only the first letter decides, in either case.
    const int c = value.empty() ? 0 : Lower(value[0]);
    return c == 'x' ? 1 : c == 'y' ? 2 : 0;
}

int parse_tilt_value(const std::string& value)
{
    // -45 gives 45, and 95 gives 0 rather than 90.
    const int t = std::abs(LeadingWhole(value));
    return t > 90 ? 0 : t;
}

int parse_fold_value(const std::string& value) { return !value.empty() && Lower(value[0]) == 'y'; }
