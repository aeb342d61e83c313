#pragma once
// Marker plots as an outside reader sees them: a marker of pieces along its length, and
// each page of an HP-GL plot ("PG;" between pages) rendered alone by hp2xx at true scale.

#include <stdio.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "laymor/markerfile/MarkerFile.h"
#include "laymor/testing/MarkerTest.h"
#include "platform/profile.h"

namespace laymortest {

inline std::string ReadWholeFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// What a shell command (arguments already quoted) prints on its standard output.
inline std::string CommandOutput(const std::string& command)
{
    std::string text;
    if (FILE* p = ::popen(command.c_str(), "r")) {
        char buffer[4096];
        for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, p)) > 0;)
            text.append(buffer, n);
        ::pclose(p);
    }
    return text;
}

// Pieces spanning the given stretches along x (each 10 high, rows of three), on a marker of
// 200 x 50, their labels at their centres.
inline int BuildSpanMarker(const std::vector<std::pair<double, double>>& spans)
{
    laymor::MarkerLayout layout;
    layout.name = "spans";
    layout.styleName = "Shirt";
    layout.sizeName = "M";
    layout.length = 200;
    layout.width = 50;
    for (std::size_t i = 0; i < spans.size(); ++i) {
        const auto [x0, x1] = spans[i];
        layout.pieces.push_back({"P" + std::to_string(i + 1), Rect(0, 0, x1 - x0, 10), 1});
        layout.placements.push_back(
            {static_cast<int>(i), x0, 5.0 + 12.0 * static_cast<double>(i % 3), 0, false});
    }
    if (!laymor::BuildMarkerFromLayout(layout))
        return 0;
    for (std::size_t i = 0; i < spans.size(); ++i) {
        laymor::PieceRecord* piece = laymor::Marker().Pieces.handles[i];
        piece->labelX = (spans[i].second - spans[i].first) / 2;
        piece->labelY = 5;
        piece->labelHeight = 1;
    }
    return 1;
}

// A plotter list in the settings home with one HP-GL plotter, "Studio", of 60 x 80 cm pages,
// chosen by default and written to files (no output manager).
inline void InstallOnePlotter(const std::string& home)
{
    const std::string list = home + "/tramor.ini";
    const std::string ini = platform::kVelmoraIni;
    platform::WriteProfileString(ini, "Plotter", "TramorIniFile", list);
    platform::WriteProfileString(ini, "Plotter", "NumDefPlotter", "0");
    platform::WriteProfileString(ini, "Plotter", "UseQMX", "Yes");
    for (auto [key, value] : {std::pair{"TypeFile", "HP-GL"},
                              {"PltrName", "Studio"},
                              {"PageX", "60"},
                              {"PageY", "80"},
                              {"FormFeed", "Auto"},
                              {"Origin", "Lft"},
                              {"Built_in_font", "No"},
                              {"CRLF", "Yes"},
                              {"M70", "No"},
                              {"Bite", "No"},
                              {"BiteOffset", "0"},
                              {"MinPlotLine", "0.01"},
                              {"GapAfterPlot", "0"},
                              {"YOffset", "0"},
                              {"UseHeader", "0"},
                              {"DefaultFontSize", "1"}})
        platform::WriteProfileString(list, "Pltr1", key, value);
}

// Each page of the plot that draws anything, rendered alone by hp2xx in the format
// ("svg", "eps", ...): the picture's text, in page order; the pages are written into the
// folder. A page hp2xx cannot render is left out.
inline std::vector<std::string> Hp2xxPages(const std::string& plot, const std::string& folder,
                                           const std::string& format)
{
    std::vector<std::string> pictures;
    const std::string text = ReadWholeFile(plot);
    std::size_t from = 0;
    for (int page = 0;; ++page) {
        const std::size_t end = text.find("PG;", from);
        std::string body = text.substr(from, end == std::string::npos ? std::string::npos : end - from);
        if (page > 0)
            body = "IN;SP1;" + body;
        const std::string part = folder + "/page" + std::to_string(page) + ".hpg";
        const std::string out = folder + "/page" + std::to_string(page) + "." + format;
        std::ofstream(part, std::ios::binary) << body;
        const std::string command =
            "hp2xx -q -t -N -m " + format + " -f '" + out + "' '" + part + "' 2>/dev/null";
        if (body.find("PD") != std::string::npos && std::system(command.c_str()) == 0)
            pictures.push_back(ReadWholeFile(out));
        if (end == std::string::npos)
            break;
        from = end + 3;
    }
    return pictures;
}

// The width (cm) hp2xx draws of each page of the plot that draws anything; the pages are
// written into the folder.
inline std::vector<double> Hp2xxPageWidths(const std::string& plot, const std::string& folder)
{
    std::vector<double> widths;
    const std::regex box(R"(%%BoundingBox: (-?\d+) (-?\d+) (-?\d+) (-?\d+))");
    for (const std::string& picture : Hp2xxPages(plot, folder, "eps")) {
        std::smatch m;
        if (std::regex_search(picture, m, box))
            widths.push_back((std::stod(m[3]) - std::stod(m[1])) * 2.54 / 72.0);
    }
    return widths;
}

}  // namespace laymortest
