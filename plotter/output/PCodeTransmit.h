#pragma once
// Handing a finished P-code file to the transmit program Sendor: Sendor is started from
// the program's folder, asked over its conversation (service "KOB-SENDOR", topic
// "TranslateFile") to translate the file with the driver's translation file for the
// model, and stopped when it reports the file ready ("StateReport" 1).
//
// The conversation itself is a DDE conversation on the systems Sendor runs on; this
// system has none, so it goes through `ISendorLink`, which tests replace. The link this
// library has without one (DefaultSendorLink) has no conversation library: Sendor then
// cannot be loaded, the user is asked to retry or cancel, and the plot file stays.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace platform {
class Window;
}
struct PlotParms;

// String ids of the hand-over's messages (plotter_res).
enum : int {
    kPCodeNoDriverSectionText = 1201,
    kSendorCannotLoadText = 1202,
    kSendorAdviseFailedText = 1203,
    kSendorTimeOutText = 1204,
    kSendorUnreachableText = 1205,
    kSendorFileKeptText = 1206,
    kPCodeModelDamagedText = 1207,
};

// What arrives from Sendor while the hand-over waits.
struct SendorTransaction {
    enum Kind { AdviseData, Disconnect, Other };
    Kind kind = Other;
    std::string topic;
    std::string item;
    bool hasData = true;
    std::vector<uint8_t> data;
};
// The answers to a transaction: acknowledged, or not processed.
inline constexpr int kSendorAck = 0x8000;

// Hands a transaction to the active transmission (0 when there is none). A link calls it
// for everything that arrives, from inside Wait.
int DeliverSendorTransaction(const SendorTransaction& t);

class ISendorLink {
public:
    virtual ~ISendorLink() = default;
    // The client side of the conversation library: false when it cannot be used.
    virtual bool Initialise() = 0;
    virtual void Uninitialise() = 0;
    // Starts the program (its full path) minimised with high priority; false when it
    // could not be created.
    virtual bool StartProgram(const std::string& path) = 0;
    virtual void TerminateProgram() = 0;
    virtual bool ProgramRunning() = 0;
    virtual bool Connect(const std::string& service, const std::string& topic) = 0;
    // The topic of the open conversation ("" when none).
    virtual std::string Topic() = 0;
    virtual bool StartAdvise(const std::string& item, int timeoutMs) = 0;
    virtual void StopAdvise(const std::string& item, int timeoutMs) = 0;
    virtual bool Execute(const std::vector<uint8_t>& block, int timeoutMs) = 0;
    virtual bool Disconnect() = 0;
    // A wait between attempts, nothing handled meanwhile.
    virtual void BusyWait(int ms) = 0;
    // One pass of the hand-over's wait: sleeps, then handles what is pending, Sendor's
    // transactions included (through DeliverSendorTransaction).
    virtual void Wait(int ms) = 0;
    // The window disabled while Sendor works (null: none).
    virtual platform::Window* MainWindow() { return nullptr; }
};

// The link of this system: no conversation library.
std::unique_ptr<ISendorLink> DefaultSendorLink();

class CPCodeTransmit;
using SendorReadyCallback = void (*)(CPCodeTransmit*, platform::Window*);

// The ready callback: clears the transmission's callback, sets its done flag and enables
// the window when one is given.
void SendorFileIsReady(CPCodeTransmit* transmit, platform::Window* window);

class CPCodeTransmit {
public:
    CPCodeTransmit(ISendorLink& link, int recordCount);
    ~CPCodeTransmit();
    CPCodeTransmit(const CPCodeTransmit&) = delete;
    CPCodeTransmit& operator=(const CPCodeTransmit&) = delete;

    int StartSendor();
    int TranslateFile(const std::string& translationFile, const std::string& modelName,
                      const std::string& plotFile, const std::string& outputFile, int mode);
    void SetReadyCallback(SendorReadyCallback callback, platform::Window* window);
    int Stop();
    int Transaction(const SendorTransaction& t);

    // Why TranslateFile failed.
    enum class Failure { None, Unreachable, AdviseRefused, ExecuteRefused };
    Failure LastFailure() const { return failure; }

    int done = 0;
    int ready = 0;
    int mode = 1;
    int recordCount = 0;
    std::string translationFile, modelName, plotFile, outputFile;
    SendorReadyCallback callback = nullptr;
    platform::Window* window = nullptr;

private:
    void EndConversation();

    ISendorLink& link;
    bool initialised = false;
    bool connected = false;
    bool advising[2] = {false, false};
    Failure failure = Failure::None;
};

// The 1107 bytes Sendor is asked to translate with: four texts of 256 bytes (each at most
// 255 characters, zero padded), a zero word and 81 zero bytes.
std::vector<uint8_t> SendorExecuteBlock(const std::string& translationFile, const std::string& modelName,
                                        const std::string& plotFile, const std::string& outputFile);

// The end of a P-code job, after its file was closed: the whole hand-over. The plot file
// is deleted only when Sendor reported it ready; every other ending keeps it and says so.
// Returns true when Sendor reported the file ready.
bool HandOverPCodeFile(PlotParms* job, int recordCount, ISendorLink& link);
