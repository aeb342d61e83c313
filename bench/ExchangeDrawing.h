/*
 * Builds the text of a drawing in memory and puts it in a temporary file for a benchmark to
 * import. Each shape method opens its entity through Entity(), which takes the next handle, and
 * then appends its own groups to the same stream, so the order of calls is the order in the file.
 */
#pragma once
// Exchange drawings for the import benchmarks, written entity by entity as an exchange
// program writes them (R12 groups, a handle per entity).

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>

struct ExchangeDrawingWriter {
    std::ostringstream d;
    int handle = 0x40;
    void Entity(const char* name, const char* layer)
    {
        // The stream goes back to decimal after the handle, because flags are written to it as
        // plain integers later.
        d << "  0\n"
          << name << "\n  5\n"
          << std::hex << std::uppercase << handle++ << std::dec << "\n  8\n"
          << layer << "\n";
    }
    void Xy(double x, double y, int code = 10)
    {
        // The y group code is the x code plus 10, so 10 pairs with 20 and 11 with 21.
        char t[96];
        std::snprintf(t, sizeof t, " %d\n%.3f\n %d\n%.3f\n", code, x, code + 10, y);
        d << t;
    }
    void Polyline(const char* layer, int n, double w, double h, int step, int flags)
    {
        Entity("POLYLINE", layer);
        d << " 66\n1\n";
        Xy(0, 0);
        d << " 70\n" << flags << "\n";
        // step thins the outline without changing its shape: n = 100 with step 4 writes 25
        // vertices.
        for (int k = 0; k < n; k += step) {
            const double t = 2 * 3.141592653589793 * k / n;
            Entity("VERTEX", layer);
            Xy(w * (0.5 + 0.5 * std::cos(t)), h * (0.5 + 0.45 * std::sin(t)) + 3 * std::sin(7 * t));
            // The flag depends on k, not on the vertices written: with step 2 it is 0 at every
            // 50th k.
            d << " 70\n" << (k % 25 ? 8 : 0) << "\n";
        }
        Entity("SEQEND", layer);
    }
    void Text(const char* layer, double x, double y, const std::string& text)
    {
        Entity("TEXT", layer);
        Xy(x, y);
        d << " 40\n3.0\n  1\n" << text << "\n";
    }
    void Point(const char* layer, double x, double y)
    {
        Entity("POINT", layer);
        Xy(x, y);
    }
    void Line(const char* layer, double x1, double y1, double x2, double y2)
    {
        Entity("LINE", layer);
        Xy(x1, y1);
        Xy(x2, y2, 11);
    }
};

// The drawing as a file of its own folder in the temporary folder, gone with the object.
struct ExchangeDrawingFile {
    std::filesystem::path dir;
    std::string in, out;
    ExchangeDrawingFile(const char* folder, const char* name, const std::string& drawing)
        : dir(std::filesystem::temp_directory_path() / folder)
    {
        std::filesystem::create_directories(dir);
        in = (dir / name).string();
        out = (dir / "out.dsn").string();
        FILE* f = std::fopen(in.c_str(), "wb");
        std::fwrite(drawing.data(), 1, drawing.size(), f);
        std::fclose(f);
    }
    // Removes the whole folder, so objects alive at the same time need different folder names.
    ~ExchangeDrawingFile() { std::filesystem::remove_all(dir); }
};
