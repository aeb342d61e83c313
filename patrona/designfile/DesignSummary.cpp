#include "patrona/designfile/DesignSummary.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

#include "patrona/designfile/DesignState.h"
#include "patrona/designfile/DesignStream.h"
#include "patrona/piece/ContourPath.h"
#include "patrona/piece/DesignContext.h"
#include "patrona/piece/DeviceMapping.h"
#include "patrona/piece/Element.h"
#include "patrona/piece/PieceArray.h"
#include "patrona/piece/PointRecords.h"
#include "platform/profile.h"

namespace {

constexpr int TagSummary = 11;
constexpr int PreviewEnd = 125;

void Line(FILE* file, const std::string& text) { WriteDesignText(text.c_str(), file); }

std::string Format(const char* format, int a, int b = 0)
{
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, format, a, b);
    return buffer;
}

std::string FirstLine(const std::string& text)
{
    const auto end = text.find_first_of("\r\n");
    return end == std::string::npos ? text : text.substr(0, end);
}

struct CSizeLabel {
    std::string label;
    int size;
    int second;  // -1: first set only
};

std::vector<CSizeLabel> SizeLabels()
{
    const CDesignContext& d = Design();
    std::vector<CSizeLabel> labels;
    if (!d.SecondSizeSetEnabled) {
        for (int i = 0; i < d.SizeCount; ++i) {
            std::string token = CopyAsToken(d.SizeTable[i].GetName());
            labels.push_back({token.empty() ? Format("[%d]", i + 1) : token, i, -1});
        }
        return labels;
    }
    for (int j = 0; j < d.SecondSetSizeCount; ++j)
        for (int i = 0; i < d.SizeCount; ++i) {
            std::string token = CopyAsToken(d.SizeTable[i].GetName());
            if (token.empty())
                token = Format("[%d %d]", i + 1, j + 1);
            const std::string second = CopyAsToken(d.SecondSizeTable[j].GetName());
            if (!second.empty())
                token += "_" + second;
            labels.push_back({token, i, j});
        }
    return labels;
}

void RuleLines(FILE* file, const std::string& library, int firstSet)
{
    Line(file, "-L  " + library + "  \r\n");
    std::vector<std::string> names;
    for (int i = 0; i < Design().PieceArray->GetCount(1); ++i)
        if (Celement* piece = Design().PieceArray->GetAt(i))
            piece->CollectRuleNames(names, firstSet);
    for (const std::string& name : names)
        Line(file, "-R  " + name + "  \r\n");
}

// Area in square metres and length in centimetres (saves run in centimetres).
struct COutlineMeasure {
    double area = 0.0;
    double length = 0.0;
};

// The outline of every piece at every size of the first set, measured on a few threads.
// A piece's measures depend on its own points alone and land in its own slots, so the
// text does not depend on which thread measured what. Each thread rebuilds one path of
// its own (the contours' caches would keep every size's curves of a large design after
// a save, and a path per size would allocate its arrays and curve objects each time).
std::vector<COutlineMeasure> MeasureOutlines(const std::vector<Celement*>& pieces, int sizes)
{
    std::vector<COutlineMeasure> measures(pieces.size() * static_cast<size_t>(sizes));
    if (sizes <= 0)
        return measures;
    std::atomic<size_t> next{0};
    std::exception_ptr failure;
    std::mutex failureLock;
    auto work = [&] {
        try {
            // Device coordinates are not measured: a view of our own keeps the board's
            // view (a hook into the program) out of the other threads.
            const CDeviceMapping view;
            CPathOptions options;
            options.drawEnabled = 1;
            options.view = &view;
            CContourPath outline;
            CContourSizePositions positions;
            for (size_t i; (i = next.fetch_add(1)) < pieces.size();) {
                Celement* piece = pieces[i];
                if (!piece || piece->GetPointCount() <= 0)
                    continue;
                const CContourPoint* end = piece->IsClosed() ? piece->GetFirstPoint() : piece->GetLastPoint();
                // Every size's positions at once; the outline is laid out once and moved
                // from size to size.
                positions.Fill(*piece, sizes);
                outline.Rebuild(piece, piece->GetFirstPoint(), end, 0, options);
                for (int s = 0; s < sizes; ++s) {
                    if (s > 0)
                        outline.MoveToSize(positions, s, 0);
                    measures[i * static_cast<size_t>(sizes) + static_cast<size_t>(s)] = {
                        outline.GetArea() / 10000.0, outline.LengthBetween(0, 0)};
                }
            }
        } catch (...) {
            next = pieces.size();
            const std::lock_guard<std::mutex> hold(failureLock);
            if (!failure)
                failure = std::current_exception();
        }
    };
    // A few pieces are not worth a thread.
    const size_t wanted = std::min<size_t>({std::max(1u, std::thread::hardware_concurrency()), 8, pieces.size() / 4});
    std::vector<std::thread> helpers;
    for (size_t t = 1; t < wanted; ++t) {
        try {
            helpers.emplace_back(work);
        } catch (const std::system_error&) {
            break;  // fewer threads, same measures
        }
    }
    work();
    for (std::thread& helper : helpers)
        helper.join();
    if (failure)
        std::rethrow_exception(failure);
    return measures;
}

}  // namespace

std::string CopyAsToken(const std::string& text, size_t size)
{
    const auto first = text.find_first_not_of(' ');
    if (first == std::string::npos)
        return {};
    const auto last = text.find_last_not_of(' ');
    std::string token = text.substr(first, last - first + 1);
    for (char& c : token)
        if (c == ' ')
            c = '_';
    if (token.size() > size)
        token.resize(size);
    return token;
}

void WriteTextSummary(FILE* file, const std::string& path)
{
    if (!file)
        return;
    const CDesignContext& d = Design();
    const CDesignRecords& r = DesignRecords();
    Line(file, "\r\n/F  " + path + "\r\n");
    Line(file, "\r\n-F  " + r.DesignName + "\r\n");
    const std::vector<CSizeLabel> sizes = SizeLabels();
    for (const CSizeLabel& s : sizes)
        Line(file, "-S  " + s.label + "  1\r\n");
    const int count = d.PieceArray->GetCount(1);
    std::vector<Celement*> pieces(static_cast<size_t>(std::max(count, 0)));
    for (int i = 0; i < count; ++i)
        pieces[static_cast<size_t>(i)] = d.PieceArray->GetAt(i);
    // With the second set on, every label is a pair of sizes and reads zeros.
    const int measuredSizes = d.SecondSizeSetEnabled ? 0 : d.SizeCount;
    const std::vector<COutlineMeasure> measures = MeasureOutlines(pieces, measuredSizes);
    for (int i = 0; i < count; ++i) {
        Celement* piece = pieces[static_cast<size_t>(i)];
        if (!piece)
            continue;
        const std::string name = CopyAsToken(piece->GetName());
        const std::string code = CopyAsToken(piece->GetCode());
        const std::string note = CopyAsToken(FirstLine(piece->GetAnnotation()));
        std::string label = !name.empty() ? name : !code.empty() ? code : note;
        if (label.empty())
            label = Format("[%d]", i + 1);
        Line(file, "-P  \"" + name + "\" \"" + code + "\" \"" + note + "\"\r\n");
        Line(file, "-Q  " + label + "  " + std::to_string(piece->GetQuantity()) + "\r\n");
        const std::string material = CopyAsToken(piece->GetMaterial());
        if (!material.empty())
            Line(file, "-A  " + label + "  " + material + "  " + (piece->GetCode() == "A" ? "0" : "1") + "\r\n");
        const std::string quality = CopyAsToken(piece->GetQuality());
        if (!quality.empty())
            Line(file, "-B  " + label + "  " + quality + "  \r\n");
        if (!r.DesignRuleLibrary.empty())
            RuleLines(file, r.DesignRuleLibrary, 1);
        if (d.SecondSizeSetEnabled && !r.SecondRuleLibrary.empty())
            RuleLines(file, r.SecondRuleLibrary, 0);
        for (const CSizeLabel& s : sizes) {
            COutlineMeasure m;
            if (s.second < 0 && s.size < measuredSizes)
                m = measures[static_cast<size_t>(i) * static_cast<size_t>(measuredSizes) + static_cast<size_t>(s.size)];
            char numbers[48];
            std::snprintf(numbers, sizeof numbers, "%10.4f%8.2f", m.area, m.length);
            Line(file, "-E  " + label + "  " + s.label + "  1  " + numbers + "\r\n");
        }
    }
    Line(file, "@\r\n");
}

int SkipTextSummaryBlock(FILE* file, int tag)
{
    if (tag != TagSummary)
        return 1;
    const unsigned mark = DesignReadMark();
    int previous = -1;
    for (;;) {
        const int b = ReadDesignByte(file);
        if (DesignReadFailedSince(mark))
            return 0;
        if (b == TagSummary && previous == TagSummary)
            return 1;
        previous = b;
    }
}

void WritePreviewBlock(FILE* file)
{
    const CDesignRecords& r = DesignRecords();
    const CDesignStreamState& s = DesignStreamState();
    if (r.DesignPicture.empty() || !file || s.CurrentDesignMemoryStream || s.ClipboardStream)
        return;
    if (platform::GetProfileInt(platform::kVelmoraIni, "Preview", "NoBitmap", 0) != 0)
        return;
    WriteDesignByte(124, file);
    WriteDesignBlock(r.DesignPicture.data(), file, static_cast<int>(r.DesignPicture.size()));
    WriteDesignShort(r.DesignPictureAutomatic ? 1 : 2, file);
    WriteDesignByte(PreviewEnd, file);
}

void ReadPreviewBlock(FILE* file)
{
    CDesignRecords& r = DesignRecords();
    r.DesignPicture.clear();
    const int n = ReadDesignLong(file);
    if (n < 1)
        return;
    const long start = TellDesign(file);
    const unsigned mark = DesignReadMark();
    bool ok = n <= DesignRemaining(file);
    if (ok) {
        r.DesignPicture.resize(static_cast<size_t>(n));
        for (auto& b : r.DesignPicture)
            b = static_cast<unsigned char>(ReadDesignByte(file));
        const int kind = ReadDesignShort(file);
        ok = kind != 0 && !DesignReadFailedSince(mark);
        if (ok)
            r.DesignPictureAutomatic = kind == 2 ? 0 : 1;
        ok = ok && ReadDesignByte(file) == PreviewEnd && !DesignReadFailedSince(mark);
    }
    if (ok)
        return;
    // Damaged: scan from the block's start for the end an older writer left (d, 0, 125,
    // then the key record's 10), and go on from that 10.
    r.DesignPicture.clear();
    DesignStreamState().DesignReadErrors = mark;
    SeekDesign(file, start, 0);
    int a = -1, b = -1, c = -1;
    while (DesignRemaining(file) > 0) {
        const int e = ReadDesignByte(file);
        if ((a == 0 || a == 1) && b == 0 && c == PreviewEnd && e == 10) {
            SeekDesign(file, -1, 1);
            return;
        }
        a = b;
        b = c;
        c = e;
    }
}
