#include "plotter/output/PCodeTransmit.h"

#include <chrono>
#include <cstdio>
#include <thread>

#include "platform/cursor.h"
#include "platform/messagebox.h"
#include "platform/paths.h"
#include "platform/text.h"
#include "platform/ui.h"
#include "plotter/dialogs/PlotDialogUtils.h"
#include "plotter/job/PlotParms.h"
#include "plotter/job/PlotWriters.h"
#include "plotter/output/PCodeModel.h"

namespace {

constexpr const char* kService = "KOB-SENDOR";
constexpr const char* kTopic = "TranslateFile";
constexpr const char* kItems[2] = {"ProgressIndicator", "StateReport"};
constexpr int kTimeoutMs = 2000;

// The one transmission the conversation's transactions go to.
CPCodeTransmit* activeTransmit = nullptr;

void Enable(platform::Window* w)
{
    if (w)
        w->EnableWindow(true);
}

void RemoveFile(std::string& path)
{
    if (!path.empty())
        std::remove(platform::MapPath(path).c_str());
    path.clear();
}

class NoConversationLink : public ISendorLink {
public:
    bool Initialise() override { return false; }
    void Uninitialise() override {}
    bool StartProgram(const std::string&) override { return false; }
    void TerminateProgram() override {}
    bool ProgramRunning() override { return false; }
    bool Connect(const std::string&, const std::string&) override { return false; }
    std::string Topic() override { return {}; }
    bool StartAdvise(const std::string&, int) override { return false; }
    void StopAdvise(const std::string&, int) override {}
    bool Execute(const std::vector<uint8_t>&, int) override { return false; }
    bool Disconnect() override { return false; }
    void BusyWait(int ms) override { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }
    void Wait(int ms) override
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
        platform::PumpMessages();
    }
};

// The message (none for id 0), then where the plot file that was not handed over stays.
void ReportKept(int id, const std::string& plotFile)
{
    std::string text = id ? PlotterString(id) + "\n" : std::string();
    text += platform::FillPlaceholder(PlotterString(kSendorFileKeptText), plotFile);
    std::fprintf(stderr, "%s\n", text.c_str());
    platform::ShowMessage(text, "", platform::MB_OK | platform::MB_ICONWARNING | platform::MB_TASKMODAL);
}

}  // namespace

std::unique_ptr<ISendorLink> DefaultSendorLink() { return std::make_unique<NoConversationLink>(); }

int DeliverSendorTransaction(const SendorTransaction& t)
{
    return activeTransmit ? activeTransmit->Transaction(t) : 0;
}

void SendorFileIsReady(CPCodeTransmit* transmit, platform::Window* window)
{
    if (!transmit)
        return;
    transmit->callback = nullptr;
    transmit->window = nullptr;
    transmit->done = 1;
    Enable(window);
}

std::vector<uint8_t> SendorExecuteBlock(const std::string& translationFile, const std::string& modelName,
                                        const std::string& plotFile, const std::string& outputFile)
{
    std::vector<uint8_t> block(1107, 0);
    size_t at = 0;
    for (const std::string* s : {&translationFile, &modelName, &plotFile, &outputFile}) {
        const size_t n = std::min<size_t>(s->size(), 255);
        std::copy(s->begin(), s->begin() + static_cast<std::ptrdiff_t>(n),
                  block.begin() + static_cast<long>(at));
        at += 256;
    }
    return block;
}

CPCodeTransmit::CPCodeTransmit(ISendorLink& link, int recordCount) : recordCount(recordCount), link(link)
{
    activeTransmit = this;
    initialised = link.Initialise();
}

CPCodeTransmit::~CPCodeTransmit()
{
    if (activeTransmit == this)
        activeTransmit = nullptr;
    callback = nullptr;
    window = nullptr;
    if (initialised)
        link.Uninitialise();
}

int CPCodeTransmit::StartSendor()
{
    if (!initialised)
        return 0;
    return link.StartProgram(platform::ProgramDirectory() + "/SENDOR.EXE") ? 1 : 0;
}

void CPCodeTransmit::SetReadyCallback(SendorReadyCallback c, platform::Window* w)
{
    callback = c;
    window = w;
}

int CPCodeTransmit::TranslateFile(const std::string& translation, const std::string& model,
                                  const std::string& plot, const std::string& output, int m)
{
    failure = Failure::None;
    for (int attempt = 0; attempt < 11; ++attempt) {
        if (connected) {
            link.Disconnect();
            connected = false;
        }
        connected = link.Connect(kService, kTopic);
        if (connected)
            break;
        if (attempt < 10)
            link.BusyWait(1000);
    }
    if (!connected) {
        failure = Failure::Unreachable;
        return 0;
    }
    for (int i = 0; i < 2; ++i) {
        for (int attempt = 0; attempt < 10 && !advising[i]; ++attempt) {
            advising[i] = link.StartAdvise(kItems[i], kTimeoutMs);
            link.BusyWait(500);
        }
        if (!advising[i]) {
            failure = Failure::AdviseRefused;
            platform::ShowMessage(PlotterString(kSendorAdviseFailedText), "",
                                  platform::MB_OK | platform::MB_ICONERROR | platform::MB_TASKMODAL);
            EndConversation();
            return 0;
        }
    }
    translationFile = translation;
    modelName = model;
    plotFile = plot;
    outputFile = output;
    mode = m;
    if (!link.Execute(SendorExecuteBlock(translation, model, plot, output), kTimeoutMs)) {
        failure = Failure::ExecuteRefused;
        EndConversation();
        return 0;
    }
    return 1;
}

void CPCodeTransmit::EndConversation()
{
    if (!connected)
        return;
    if (platform::EqualNoCase(link.Topic().substr(0, 64), kTopic))
        for (int i = 0; i < 2; ++i)
            if (advising[i]) {
                link.StopAdvise(kItems[i], kTimeoutMs);
                advising[i] = false;
            }
    link.Disconnect();
    connected = false;
}

int CPCodeTransmit::Stop()
{
    const bool wasConnected = connected;
    EndConversation();
    for (int i = 0; i < 10; ++i) {
        link.TerminateProgram();
        if (!link.ProgramRunning())
            break;
    }
    return wasConnected ? 1 : 0;
}

int CPCodeTransmit::Transaction(const SendorTransaction& t)
{
    switch (t.kind) {
    case SendorTransaction::AdviseData:
        if (!t.hasData)
            return kSendorAck;
        if (!platform::EqualNoCase(t.topic, kTopic))
            return 0;
        if (t.item == kItems[0])
            return t.data.size() >= 4 ? kSendorAck : 0;
        if (t.item == kItems[1]) {
            if (t.data.size() < 2)
                return 0;
            const unsigned state = t.data[0] | (unsigned(t.data[1]) << 8);
            if (state == 1) {
                ready = 1;
                if (callback)
                    callback(this, window);
            }
            return kSendorAck;
        }
        return 0;
    case SendorTransaction::Disconnect:
        connected = false;
        advising[0] = advising[1] = false;
        // Sendor is done with the files only once it has reported the file ready: a
        // conversation that breaks off before leaves the plot file for another try.
        if (ready) {
            RemoveFile(plotFile);
            RemoveFile(outputFile);
        }
        Enable(window);
        return 0;
    default: return 0;
    }
}

bool HandOverPCodeFile(PlotParms* job, int recordCount, ISendorLink& link)
{
    const std::string translation = PCodeTranslationFilePath(job->pcodeDriveDir, job->pcodeDriver);
    const std::string plot = job->outputPath;
    const std::string output = ReplaceExtension(job->outputPath, ".out");

    CPCodeTransmit transmit(link, recordCount);
    platform::Window* mainWindow = link.MainWindow();
    const platform::Cursor cursor =
        mainWindow ? platform::GetWindowCursor(*mainWindow) : platform::Cursor::Arrow;
    if (mainWindow) {
        platform::SetWindowCursor(*mainWindow, platform::Cursor::Wait);
        mainWindow->EnableWindow(false);
    }
    bool started = true;
    while (!transmit.StartSendor()) {
        // Cancel is the default answer, so that nobody's absence makes this a loop.
        const int answer = platform::ShowMessage(PlotterString(kSendorCannotLoadText), "",
                                                 platform::MB_RETRYCANCEL | platform::MB_ICONWARNING |
                                                     platform::MB_DEFBUTTON2 | platform::MB_TASKMODAL);
        if (answer != platform::IDRETRY) {
            started = false;
            break;
        }
    }
    if (started) {
        transmit.SetReadyCallback(SendorFileIsReady, mainWindow);
        if (transmit.TranslateFile(translation, job->pcodeModel, plot, output, 0)) {
            for (int counter = 0; !transmit.done;) {
                link.Wait(200);
                counter += 500;
                if (!transmit.done && counter > 150000) {
                    Enable(mainWindow);
                    transmit.done = 1;
                    ReportKept(kSendorTimeOutText, plot);
                }
            }
        } else {
            // A refused advise loop has had its own message.
            const bool refused = transmit.LastFailure() == CPCodeTransmit::Failure::AdviseRefused;
            ReportKept(refused ? 0 : kSendorUnreachableText, plot);
        }
        transmit.Stop();
        if (transmit.ready) {
            std::string done = plot;
            RemoveFile(done);
        }
    }
    Enable(mainWindow);
    if (mainWindow)
        platform::SetWindowCursor(*mainWindow, cursor);
    return transmit.ready != 0;
}

namespace {

bool HandOverWithLink(PlotParms* job, int recordCount, ISendorLink* link)
{
    if (link)
        return HandOverPCodeFile(job, recordCount, *link);
    return HandOverPCodeFile(job, recordCount, *DefaultSendorLink());
}

// Put in place once, as the library loads: a reset of the program's state between runs
// must not leave P-code jobs without their hand-over.
[[maybe_unused]] const bool handOverInstalled = (PCodeHandOver() = HandOverWithLink, true);

}  // namespace
