#pragma once
// Printed PDF pages as a person checks them: rendered with pdftoppm (poppler) into grey
// pixels, or their words with the boxes pdftotext gives them in points.
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/process.h"
#include "platform/testing/PdfPages.h"

namespace printed {

using platform::testing::GreyPage;
using platform::testing::RenderGrey;

// The centres of the dark runs along a row (or a column), in pixels.
inline std::vector<double> RunCentres(const GreyPage& g, int at, bool alongRow, int from = 0)
{
    std::vector<double> centres;
    const int n = alongRow ? g.width : g.height;
    for (int i = from; i < n;) {
        if (!(alongRow ? g.Dark(i, at) : g.Dark(at, i))) {
            ++i;
            continue;
        }
        const int start = i;
        while (i < n && (alongRow ? g.Dark(i, at) : g.Dark(at, i)))
            ++i;
        centres.push_back(0.5 * (start + i - 1));
    }
    return centres;
}

struct Word {
    double xMin = 0, yMin = 0, xMax = 0, yMax = 0;  // points, from the page's top left
    std::string text;
};

// The words of one page with their boxes (pdftotext -bbox); empty when it fails.
inline std::vector<Word> Words(const std::string& pdf, int page, const std::string& out)
{
    std::vector<Word> words;
    if (platform::RunAndWait(
            {"pdftotext", "-bbox", "-f", std::to_string(page), "-l", std::to_string(page), pdf, out}) != 0)
        return words;
    std::ifstream in(out);
    std::string line;
    while (std::getline(in, line)) {
        if (line.find("<word ") == std::string::npos)
            continue;
        const auto attr = [&](const char* name) {
            const size_t at = line.find(std::string(name) + "=\"");
            return at == std::string::npos ? 0.0
                                           : std::atof(line.c_str() + at + std::string(name).size() + 2);
        };
        Word w{attr("xMin"), attr("yMin"), attr("xMax"), attr("yMax"), {}};
        const size_t open = line.find('>'), close = line.rfind("</word>");
        if (open != std::string::npos && close != std::string::npos && close > open)
            w.text = line.substr(open + 1, close - open - 1);
        words.push_back(w);
    }
    return words;
}

}  // namespace printed
