/*
 * Turns a command line into the starting ids of a Measure Server run and formats what the dialog
 * leaves behind. RunPick fills local variables from the options and passes their addresses to
 * RunMeasureServer, so the same variables carry the preselection in and the choice out. Wrong
 * arguments give status 2 before a dialog opens; a cancelled or failed dialog gives status 1 and
 * no output.
 */
#include "gaugen/tools/Pick.h"

#include <cstdio>
#include <cstdlib>

#include "gaugen/dialogs/MeasureServerDlg.h"

namespace gaugen {

namespace {

constexpr const char* kUsage =
    "usage: gaugen-pick [--country ID] [--pattern ID] [--size-format ID] [--size ID] [--measure ID]\n"
    "                   [--units CODE] DATABASE\n"
    "Runs the Measure Server on DATABASE and prints the nine values of the choice.\n"
    "Units: 0 mm, 1 cm, 2 inch, 3 foot, 4 yard, 5 m.\n";

// A 32-bit whole number, all of the text.
bool ReadId(const std::string& text, std::int32_t& id)
{
    // Without this an empty text would pass as 0: strtoll stops at once, on the very terminator
    // the check below looks for.
    if (text.empty())
        return false;
    char* end = nullptr;
    const long long v = std::strtoll(text.c_str(), &end, 10);
    // A number too large even for long long comes back as that type's limit, so the range check
    // refuses it too; 2147483648 is the first positive one refused.
    if (*end != '\0' || v < INT32_MIN || v > INT32_MAX)
        return false;
    id = static_cast<std::int32_t>(v);
    return true;
}

}  // namespace

PickResult RunPick(const std::vector<std::string>& arguments)
{
    PickResult result;
    double value = -1.0;
    std::string name, description, database;
    // An id left at -1 preselects nothing; units start at 1, centimetres.
    std::int32_t country = -1, pattern = -1, size = -1, measure = -1, units = 1, sizeType = -1;
    struct Option {
        const char* flag;
        std::int32_t* id;
    };
    const Option options[] = {{"--country", &country}, {"--pattern", &pattern}, {"--size-format", &sizeType},
                              {"--size", &size},       {"--measure", &measure}, {"--units", &units}};
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& a = arguments[i];
        const Option* option = nullptr;
        for (const Option& o : options)
            if (a == o.flag)
                option = &o;
        if (option) {
            if (i + 1 == arguments.size() || !ReadId(arguments[i + 1], *option->id)) {
                result.status = 2;
                result.error =
                    std::string("gaugen-pick: ") + option->flag + " takes a whole number\n" + kUsage;
                return result;
            }
            ++i;
        } else if (a == "--help" || a == "-h") {
            // Help counts as success, status 0, and returns at once, so arguments after it are not
            // looked at.
            result.output = kUsage;
            return result;
        } else if (!database.empty() || (a.size() > 1 && a[0] == '-')) {
            result.status = 2;
            result.error = "gaugen-pick: unexpected argument " + a + "\n" + kUsage;
            return result;
        } else {
            database = a;
        }
    }
    if (database.empty()) {
        result.status = 2;
        result.error = std::string("gaugen-pick: no database named\n") + kUsage;
        return result;
    }
    const CallerValues out{&value, &name,    &description, &country, &pattern,
                           &size,  &measure, &units,       &sizeType};
    if (RunMeasureServer(out, nullptr, database) != 0) {
        result.status = 1;
        result.error = "gaugen-pick: nothing chosen\n";
        return result;
    }
    char number[64];
    // Up to ten significant digits without trailing zeros: 92.0 prints as 92 and 71.5 as 71.5.
    std::snprintf(number, sizeof number, "%.10g", value);
    result.output = std::string("value=") + number + "\nname=" + name + "\ndescription=" + description +
                    "\ncountry=" + std::to_string(country) + "\npattern=" + std::to_string(pattern) +
                    "\nsize=" + std::to_string(size) + "\nmeasure=" + std::to_string(measure) +
                    "\nunits=" + std::to_string(units) + "\nsizeformat=" + std::to_string(sizeType) + "\n";
    return result;
}

}  // namespace gaugen
