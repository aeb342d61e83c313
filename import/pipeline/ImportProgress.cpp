/*
 * Asks a user who holds Escape whether to stop the import, showing counts and times by stage, and
 * records a yes as a bit in the context's status. CheckImportProgress polls the installed key
 * source, builds the text line by line and shows the box; loops then see the bit through
 * IsImportCancelled. The key source is shared by the whole process, and until one is installed
 * Escape has no effect.
 */
#include "import/pipeline/ImportProgress.h"

#include <chrono>
#include <cstdio>
#include <optional>
#include <string>

#include "platform/messagebox.h"
#include "platform/resources.h"
#include "platform/types.h"
#include "resources/import_res/import_res.h"
#include "platform/StateReset.h"

namespace {

std::function<bool()>& EscapeSource()
{
    static std::function<bool()> source;
    return source;
}

// One line of the message: the format text with its counts followed by the duration.
std::string Line(int id, const int* counts, int countsLength, uint32_t ms)
{
    const std::optional<std::string> format = platform::LoadResString(LoadImportRes(), id);
    if (!format)
        return {};
    // Adding 450 before the division rounds up from 0.55 s: 1549 ms gives 1, 1550 ms gives 2.
    const int s = static_cast<int>((ms + 450) / 1000);
    const int h = s / 3600, m = (s % 3600) / 60, sec = s % 60;
    char buf[512];
    switch (countsLength) {
    case 1: std::snprintf(buf, sizeof buf, format->c_str(), counts[0], h, m, sec); break;
    default:
        std::snprintf(buf, sizeof buf, format->c_str(), counts[0], counts[1], counts[2], h, m, sec);
        break;
    }
    return buf;
}

}  // namespace

void SetImportEscapeKeySource(std::function<bool()> source) { EscapeSource() = std::move(source); }

namespace {
void ForgetImportEscapeKeySource() { SetImportEscapeKeySource({}); }
VELMORA_STATE_RESET(Drawing, ForgetImportEscapeKeySource);
}  // namespace

uint32_t ImportTickCount()
{
    using namespace std::chrono;
    // Cut to 32 bits, the count wraps after about 49.7 days, so only differences of two readings
    // mean anything.
    return static_cast<uint32_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

int IsImportCancelled(const ImportContext& ctx) { return ctx.status & ImportCancelled; }

void CheckImportProgress(ImportContext& ctx)
{
    // A cancelled run does not ask again. The source is tested before the call because calling an
    // empty std::function throws.
    if (IsImportCancelled(ctx) || !EscapeSource() || !EscapeSource()())
        return;
    const std::optional<std::string> question =
        platform::LoadResString(LoadImportRes(), IdsImportStopQuestion);
    // Without the question text nobody can be asked, so Escape cancels at once.
    if (!question) {
        ctx.status |= ImportCancelled;
        return;
    }
    const uint32_t now = ImportTickCount();
    const uint32_t elapsed = now - ctx.stageStart;
    std::string text;
    const int read[] = {ctx.primitiveCount};
    text += Line(IdsImportReadingLine, read, 1, ctx.stage <= 1 ? elapsed : static_cast<uint32_t>(ctx.readMs));
    if (ctx.stage > 1) {
        const int join[] = {ctx.contourCount};
        text += "\n" + Line(IdsImportJoiningLine, join, 1,
                            ctx.stage <= 2 ? elapsed : static_cast<uint32_t>(ctx.assembleMs));
    }
    if (ctx.stage > 2) {
        const int rec[] = {ctx.featureCount, ctx.innerItemCount, ctx.pieceCount};
        text += "\n" + Line(IdsImportRecognitionLine, rec, 3,
                            ctx.stage <= 3 ? elapsed : static_cast<uint32_t>(ctx.totalMs));
    }
    text += "\n\n" + *question;
    const int answer = platform::ShowMessage(
        text, ctx.inputPath, platform::MB_TASKMODAL | platform::MB_ICONQUESTION | platform::MB_YESNO);
    if (answer == platform::IDNO) {
        // The time the question was shown does not count.
        ctx.stageStart += (ImportTickCount() - ctx.stageStart) - elapsed;
        return;
    }
    ctx.status |= ImportCancelled;
}
