#include "patrona/designfile/DesignSummary.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

#include "datrix/ShareOut.h"
#include "import/designtags/DesignTags.h"
#include "patrona/designfile/DesignState.h"
#include "patrona/designfile/records/DesignStream.h"
#include "patrona/piece/ContourPath.h"
#include "patrona/piece/DesignContext.h"
#include "patrona/piece/DeviceMapping.h"
#include "patrona/piece/Element.h"
#include "patrona/piece/PieceArray.h"
#include "patrona/designfile/records/PointRecords.h"
#include "platform/profile.h"

namespace {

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

template <class Line>
void RuleLines(Line& line, const std::string& library, int firstSet)
{
    line("-L  " + library + "  \r\n");
    std::vector<std::string> names;
    for (int i = 0; i < Design().PieceArray->GetCount(1); ++i)
        if (Celement* piece = Design().PieceArray->GetAt(i))
            piece->CollectRuleNames(names, firstSet);
    for (const std::string& name : names)
        line("-R  " + name + "  \r\n");
}

// The columns of a piece's area and length at a size; the layout's zeros are as wide as
// any measure below 10,000 square metres and 100,000 centimetres.
constexpr const char* MeasureColumns = "%10.4f%8.2f";
constexpr size_t MeasureColumnsWidth = 18;

}  // namespace

// Area in square metres and length in centimetres (saves run in centimetres).
struct CTextSummary::CMeasure {
    double area = 0.0;
    double length = 0.0;
};

// The outline of every piece at every size of the first set, measured on a few threads.
// A piece's measures depend on its own points alone and land in its own slots, so the
// text does not depend on which thread measured what. Each thread rebuilds one path of
// its own (the contours' caches would keep every size's curves of a large design after
// a save, and a path per size would allocate its arrays and curve objects each time).
// The helpers start at once; the caller joins in when it asks for the measures.
class CTextSummary::CMeasuring {
public:
    CMeasuring(std::vector<Celement*> list, int sizeCount)
        : pieces(std::move(list)), sizes(std::max(sizeCount, 0)),
          measures(pieces.size() * static_cast<size_t>(sizes))
    {
        if (sizes <= 0)
            return;
        // A few pieces are not worth a thread.
        const size_t wanted = shareout::ThreadsFor(pieces.size(), 4, pieces.size());
        for (size_t t = 1; t < wanted; ++t) {
            try {
                helpers.emplace_back([this] { Work(); });
            } catch (const std::system_error&) {
                break;  // fewer threads, same measures
            }
        }
    }
    CMeasuring(const CMeasuring&) = delete;
    CMeasuring& operator=(const CMeasuring&) = delete;
    // Unfinished (the save failed on the way): the pieces not yet taken are left.
    ~CMeasuring()
    {
        next = pieces.size();
        Join();
    }

    const std::vector<CMeasure>& Finish()
    {
        if (sizes > 0)
            Work();
        Join();
        if (failure)
            std::rethrow_exception(failure);
        return measures;
    }
    int Sizes() const { return sizes; }

private:
    void Join()
    {
        for (std::thread& helper : helpers)
            if (helper.joinable())
                helper.join();
    }

    void Work()
    {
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
                        outline.MoveToSize(positions, s, 0, true);
                    double area = 0.0, length = 0.0;
                    outline.GetAreaAndLength(area, length);
                    const size_t slot = i * static_cast<size_t>(sizes) + static_cast<size_t>(s);
                    measures[slot] = {area / 10000.0, length};
                }
            }
        } catch (...) {
            next = pieces.size();
            const std::lock_guard<std::mutex> hold(failureLock);
            if (!failure)
                failure = std::current_exception();
        }
    }

    const std::vector<Celement*> pieces;
    const int sizes;
    std::vector<CMeasure> measures;
    std::atomic<size_t> next{0};
    std::exception_ptr failure;
    std::mutex failureLock;
    std::vector<std::thread> helpers;
};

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

CTextSummary::CTextSummary(const std::string& path) : path(path)
{
    const CDesignContext& d = Design();
    const int count = d.PieceArray->GetCount(1);
    pieces.resize(static_cast<size_t>(std::max(count, 0)));
    for (int i = 0; i < count; ++i)
        pieces[static_cast<size_t>(i)] = d.PieceArray->GetAt(i);
    // With the second set on, every label is a pair of sizes and reads zeros.
    measuring = std::make_unique<CMeasuring>(pieces, d.SecondSizeSetEnabled ? 0 : d.SizeCount);
    Lay(nullptr);
}

CTextSummary::~CTextSummary() = default;

void CTextSummary::Finish()
{
    if (finished)
        return;
    finished = true;
    const std::vector<CMeasure>& measures = measuring->Finish();
    for (const CSpot& spot : spots) {
        const CMeasure& m = measures[spot.measure];
        char numbers[48];
        std::snprintf(numbers, sizeof numbers, MeasureColumns, m.area, m.length);
        if (std::strlen(numbers) != MeasureColumnsWidth) {
            // Wider than its column: the text is laid out again around the numbers.
            Lay(&measures);
            return;
        }
        text.replace(spot.at, MeasureColumnsWidth, numbers);
    }
}

// The lines of the text, each up to its first zero byte as the stream writes a text. The
// measures' columns hold zeros (their places noted) when no measures are given.
void CTextSummary::Lay(const std::vector<CMeasure>* measures)
{
    text.clear();
    spots.clear();
    auto line = [this](const std::string& l) { text.append(l.c_str()); };
    const CDesignContext& d = Design();
    const CDesignRecords& r = DesignRecords();
    line("\r\n/F  " + path + "\r\n");
    line("\r\n-F  " + r.DesignName + "\r\n");
    const std::vector<CSizeLabel> sizes = SizeLabels();
    for (const CSizeLabel& s : sizes)
        line("-S  " + s.label + "  1\r\n");
    const int measuredSizes = measuring->Sizes();
    for (size_t i = 0; i < pieces.size(); ++i) {
        Celement* piece = pieces[i];
        if (!piece)
            continue;
        const std::string name = CopyAsToken(piece->GetName());
        const std::string code = CopyAsToken(piece->GetCode());
        const std::string note = CopyAsToken(FirstLine(piece->GetAnnotation()));
        std::string label = !name.empty() ? name : !code.empty() ? code : note;
        if (label.empty())
            label = Format("[%d]", static_cast<int>(i) + 1);
        line("-P  \"" + name + "\" \"" + code + "\" \"" + note + "\"\r\n");
        line("-Q  " + label + "  " + std::to_string(piece->GetQuantity()) + "\r\n");
        const std::string material = CopyAsToken(piece->GetMaterial());
        if (!material.empty())
            line("-A  " + label + "  " + material + "  " + (piece->GetCode() == "A" ? "0" : "1") + "\r\n");
        const std::string quality = CopyAsToken(piece->GetQuality());
        if (!quality.empty())
            line("-B  " + label + "  " + quality + "  \r\n");
        if (!r.DesignRuleLibrary.empty())
            RuleLines(line, r.DesignRuleLibrary, 1);
        if (d.SecondSizeSetEnabled && !r.SecondRuleLibrary.empty())
            RuleLines(line, r.SecondRuleLibrary, 0);
        for (const CSizeLabel& s : sizes) {
            const bool measured = s.second < 0 && s.size < measuredSizes;
            const size_t slot =
                i * static_cast<size_t>(std::max(measuredSizes, 0)) + static_cast<size_t>(s.size);
            CMeasure m;
            if (measured && measures)
                m = (*measures)[slot];
            char numbers[48];
            std::snprintf(numbers, sizeof numbers, MeasureColumns, m.area, m.length);
            const std::string head = "-E  " + label + "  " + s.label + "  1  ";
            if (measured && !measures && std::strlen(head.c_str()) == head.size())
                spots.push_back({text.size() + head.size(), slot});
            line(head + numbers + "\r\n");
        }
    }
    line("@\r\n");
}

void WriteTextSummary(FILE* file, const std::string& path)
{
    if (!file)
        return;
    CTextSummary summary(path);
    summary.Finish();
    WriteDesignText(summary.Text().c_str(), file);
}

int SkipTextSummaryBlock(FILE* file, int tag)
{
    if (tag != DesignTagSummary)
        return 1;
    const unsigned mark = DesignReadMark();
    int previous = -1;
    for (;;) {
        const int b = ReadDesignByte(file);
        if (DesignReadFailedSince(mark))
            return 0;
        if (b == DesignTagSummary && previous == DesignTagSummary)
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
    WriteDesignByte(DesignTagPreview, file);
    WriteDesignBlock(r.DesignPicture.data(), file, static_cast<int>(r.DesignPicture.size()));
    WriteDesignShort(r.DesignPictureAutomatic ? 1 : 2, file);
    WriteDesignByte(DesignTagPreviewEnd, file);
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
        ok = ok && ReadDesignByte(file) == DesignTagPreviewEnd && !DesignReadFailedSince(mark);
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
        if ((a == 0 || a == 1) && b == 0 && c == DesignTagPreviewEnd && e == 10) {
            SeekDesign(file, -1, 1);
            return;
        }
        a = b;
        b = c;
        c = e;
    }
}
