// Damage of plot and cutter files that their readers pass over: they read what they can
// and stop, so that a cut or spoilt file would give fewer pieces or points without a word.
#include "import/formats/PlotFileDamage.h"

#include <cctype>
#include <string>

#include "import/pipeline/ImportContext.h"

namespace {

bool Blank(int c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == 0x1a; }

const char* FormatName(int format)
{
    switch (format) {
    case ImportFormatHpgl: return "HP-GL";
    case ImportFormatGerber: return "Gerber";
    case ImportFormatDmpl: return "DMPL";
    case ImportFormatIges: return "IGES";
    case ImportFormatMicroJet: return "MicroJet";
    default: return "plot";
    }
}

// A Gerber block that ends the program: M00, M02 or M30 (with or without the zero).
bool GerberEnd(const std::string& block)
{
    for (const char* end : {"M0", "M00", "M2", "M02", "M30"}) {
        const std::string e = end;
        if (block.size() >= e.size() && block.compare(block.size() - e.size(), e.size(), e) == 0 &&
            (block.size() == e.size() ||
             !std::isdigit(static_cast<unsigned char>(block[block.size() - e.size() - 1]))))
            return true;
    }
    return false;
}

}  // namespace

std::string PlotFileDamage(int format, FILE* in)
{
    const bool text = format == ImportFormatHpgl || format == ImportFormatGerber ||
                      format == ImportFormatDmpl || format == ImportFormatIges;
    if (!in || (!text && format != ImportFormatMicroJet) || std::fseek(in, 0, SEEK_SET) != 0)
        return {};
    const std::string nothing = "; nothing was imported.";
    long at = 0, nul = -1;
    int last = -1;       // the last byte that is no blank
    bool ended = false;  // the format's end (DMPL "@", Gerber M02*) was met
    long recordEnd = 0;  // MicroJet: where the record being read ends
    std::string block;   // Gerber: the block being read, without blanks
    for (int c = std::getc(in); c != EOF; c = std::getc(in), ++at) {
        if (format == ImportFormatMicroJet) {
            // Type and length bytes, then as many bytes as the length says.
            if (at == recordEnd) {
                const int length = std::getc(in);
                if (length == EOF)
                    return "The MicroJet file ends inside the record at byte " + std::to_string(at) +
                           ": the file is cut short" + nothing;
                ++at;
                recordEnd = at + 1 + length;
            }
            continue;
        }
        if (c == 0 && nul < 0)
            nul = at;
        if (!Blank(c))
            last = c;
        if (format == ImportFormatDmpl && c == '@')
            ended = true;
        if (format == ImportFormatGerber && !Blank(c)) {
            if (c == '*') {
                ended = ended || GerberEnd(block);
                block.clear();
            } else if (block.size() < 64) {
                block.push_back(static_cast<char>(std::toupper(c)));
            }
        }
    }
    if (std::ferror(in))
        return {};
    if (format == ImportFormatMicroJet)
        return at == recordEnd ? std::string()
                               : "The MicroJet file ends inside the record that ends at byte " +
                                     std::to_string(recordEnd) + ": the file is cut short" + nothing;
    const std::string name = FormatName(format);
    if (nul >= 0)
        return "The " + name + " file holds a NUL byte (byte " + std::to_string(nul) +
               "), which no drawing text holds: the file is damaged" + nothing;
    if (at == 0 || last < 0)
        return {};  // an empty drawing: no pieces, which the run says
    if (format == ImportFormatHpgl && last != ';' && last != 0x03)
        return "The HP-GL file ends inside an instruction (no ';' after its last one): the file is cut "
               "short" +
               nothing;
    if (format == ImportFormatGerber && !ended)
        return "The Gerber file has no end of program (M02*): the file is cut short" + nothing;
    if (format == ImportFormatDmpl && !ended)
        return "The DMPL file has no end (@): the file is cut short" + nothing;
    return {};
}
