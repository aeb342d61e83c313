#include "tailora/document/ScannedMeasures.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include "platform/text.h"

namespace tailora {

namespace {

constexpr std::string_view kUnitKey = "OPTION UNITS";
constexpr std::string_view kMeasureKey = "MEASURE";
constexpr double kCentimetresPerInch = 2.54;

// A line's text as a message quotes it (long lines cut).
std::string Quoted(std::string_view s)
{
    constexpr size_t kShown = 40;
    return "\"" + std::string(s.substr(0, kShown)) + (s.size() > kShown ? "...\"" : "\"");
}

// One measure line's entry read into the measures; its fault, or empty.
std::string ReadEntry(std::string_view entry, ScannedMeasures& out)
{
    const size_t eq = entry.find('=');
    // An entry without "=" names nothing; the scanner writes such lines as headings.
    if (eq == std::string_view::npos)
        return {};
    const std::string_view name = entry.substr(0, eq), text = entry.substr(eq + 1);
    if (name.empty())
        return "no name before \"=\"";
    if (platform::kLineBlanks.find(name.back()) != std::string_view::npos ||
        platform::kLineBlanks.find(name.front()) != std::string_view::npos)
        return "the name " + Quoted(name) + " has blanks around it";
    double value = 0.0;
    const platform::DecimalScan scan = platform::ScanDecimal(text, value, platform::kReaderNumberLimit);
    if (scan.used == 0)
        return "the value of " + std::string(name) + ", " + Quoted(text) + ", is no number";
    if (scan.refused)
        return "the value of " + std::string(name) + ", " + Quoted(text) + ", is no length";
    if (!platform::TrimView(text.substr(scan.used), platform::kLineBlanks).empty())
        return "the value of " + std::string(name) + ", " + Quoted(text) + ", is followed by other text";
    if (value < 0)
        return "the value of " + std::string(name) + " is below 0";
    for (const auto& [known, v] : out.measures)
        if (known == name)
            return {};
    out.measures.emplace_back(std::string(name), value);
    return {};
}

}  // namespace

ScannedMeasures ReadScannedMeasuresText(const std::string& text)
{
    ScannedMeasures out;
    if (text.find('\0') != std::string::npos) {
        out.error = "it is not a text file";
        return out;
    }
    bool unitRead = false, measureRead = false;
    std::istringstream lines(text);
    std::string line;
    for (int number = 1; std::getline(lines, line); ++number) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        const std::string where = "line " + std::to_string(number) + ": ";
        if (line.find(kUnitKey) != std::string::npos) {
            // Values before it would have been read in the wrong unit.
            if (measureRead)
                out.badLines.push_back(where + "a unit line after the first MEASURE line");
            else if (!unitRead)
                out.inches = line.find("inches") != std::string::npos;
            unitRead = true;
        }
        const size_t at = line.find(kMeasureKey);
        if (at == std::string::npos)
            continue;
        measureRead = unitRead = true;
        const size_t start = at + kMeasureKey.size() + 1;
        const std::string_view entry =
            start < line.size() ? std::string_view(line).substr(start) : std::string_view();
        if (std::string fault = ReadEntry(entry, out); !fault.empty())
            out.badLines.push_back(where + fault);
    }
    if (!out.badLines.empty())
        out.measures.clear();
    if (out.inches)
        for (auto& m : out.measures)
            m.second *= kCentimetresPerInch;
    return out;
}

ScannedMeasures ReadScannedMeasures(const std::string& path)
{
    ScannedMeasures out;
    std::error_code ec;
    const auto size = std::filesystem::file_size(path, ec);
    if (ec) {
        out.error = "it cannot be opened";
        return out;
    }
    if (size > kMaxScannedMeasuresBytes) {
        out.error = "it is " + std::to_string(size >> 20) + " MB, far larger than a scanner writes";
        return out;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        out.error = "it cannot be opened";
        return out;
    }
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (in.bad()) {
        out.error = "it cannot be read";
        return out;
    }
    return ReadScannedMeasuresText(text);
}

}  // namespace tailora
