// Serial ports on termios: a small layer of port records with status codes, for the
// digitizer tablets. A failure is a negative status kept in the record; nothing here shows
// a message. Every record that is still open at exit is closed then.
#pragma once
#include <cstdint>
#include <functional>
#include <string>

namespace platform {

constexpr int COMM_OK = 0;
constexpr int COMM_GENERAL_ERROR = -1;
constexpr int COMM_INVALID_PORT = -2;
constexpr int COMM_PORT_IN_USE = -3;
constexpr int COMM_NO_MEMORY = -5;
constexpr int COMM_RX_EMPTY = -8;
constexpr int COMM_TX_FULL = -9;
constexpr int COMM_NO_HARDWARE = -14;
constexpr int COMM_NOT_SUPPORTED = -24;
constexpr int COMM_BAD_BAUD = -25;
constexpr int COMM_BAD_PARITY = -26;
constexpr int COMM_BAD_WORD_LENGTH = -27;
constexpr int COMM_BAD_STOP_BITS = -28;
constexpr int COMM_TX_BUSY = -36;

// Line error bits as the accumulated line errors keep them.
constexpr unsigned CE_RXOVER = 0x1;
constexpr unsigned CE_OVERRUN = 0x2;
constexpr unsigned CE_RXPARITY = 0x4;
constexpr unsigned CE_FRAME = 0x8;
constexpr unsigned CE_BREAK = 0x10;

// Modem status bits.
constexpr int MS_CTS_ON = 0x10;
constexpr int MS_DSR_ON = 0x20;
constexpr int MS_RING_ON = 0x40;
constexpr int MS_RLSD_ON = 0x80;

// The size of each queue the layer reports its free space against.
constexpr unsigned CommQueueSize = 1050;

// One open port. Owned by whoever opened it until ClosePort.
class CommPort {
public:
    int portNumber = -1;  // 0 for the first port
    int status = COMM_OK;
    unsigned count = 0;  // bytes moved by the last buffer transfer (timed ones: the total)

    // The byte (0 to 255), or a negative status (COMM_RX_EMPTY when nothing waits).
    int ReadChar();
    int WriteChar(unsigned char byte);
    // Lowers DTR and RTS, closes the device, unlinks and frees this record.
    int ClosePort();
    // Rate, parity letter (E, O, N, M, S in either case), data bits (5 to 8), stop bits
    // (1 or 2). A refusal applies nothing and returns its code.
    int SetCommParameters(unsigned rate, char parity, int dataBits, int stopBits);
    int UseXonXoff(bool on);
    int UseRtsCts(bool on);
    int SetDtr(bool on);
    int SetRts(bool on);
    int TxSpaceFree();
    int TxSpaceUsed();
    int RxSpaceFree();
    int RxSpaceUsed();
    int ClearTxBuffer();
    // Move what can go at once; count = bytes moved. COMM_OK when all of them went.
    int WriteBuffer(const void* bytes, unsigned length);
    int ReadBuffer(void* buffer, unsigned length);
    int SendBreak(int ms);
    int GetModemStatus();
    // Accumulated overrun, parity, framing and break bits after a fresh query.
    int GetLineStatus();
    int ClearLineStatus();
    int ClearPortError();

    bool IsOpen() const { return fd_ >= 0; }

private:
    friend CommPort* OpenCommDevice(const std::string&, int, unsigned, char, int, int);
    friend int CloseAllCommPorts();
    friend int WriteBufferTimed(CommPort*, const void*, unsigned, int);
    friend int ReadBufferTimed(CommPort*, void*, unsigned, int);
    friend int OpenCommPortCount();
    void QueryErrors();
    int Fail(int code);

    int fd_ = -1;
    unsigned lineErrors_ = 0;
    int counts_[4] = {0, 0, 0, 0};  // frame, overrun, parity, break counts last seen
    bool countsKnown_ = false;
    CommPort* next_ = nullptr;
};

// Opens port number n (0 for the first) at the given line settings; never null. The
// record's status tells: COMM_OK when open and configured. A record whose opening failed
// must still be released with ClosePort. The device of port n is /dev/ttyS<n> unless
// SetCommPortDevice named another.
CommPort* OpenCommPort(int portNumber, unsigned rate, char parity, int dataBits, int stopBits);
// The same on a named device (a pseudo-terminal's slave in the tests).
CommPort* OpenCommDevice(const std::string& path, int portNumber, unsigned rate, char parity, int dataBits,
                         int stopBits);
// Port n opens this device instead; an empty path restores /dev/ttyS<n>.
void SetCommPortDevice(int portNumber, const std::string& path);
std::string CommPortDevice(int portNumber);
// Forget every device named by SetCommPortDevice.
void ResetCommPortDevices();

// Every byte to the port within ms milliseconds (-1: for ever); COMM_OK or a status.
int WriteBufferTimed(CommPort* port, const void* bytes, unsigned length, int ms);
// All of length bytes within ms milliseconds (-1: for ever): COMM_OK, COMM_RX_EMPTY when
// the time ran out, or the status of a failed transfer. The port's count holds the bytes
// stored.
int ReadBufferTimed(CommPort* port, void* buffer, unsigned length, int ms);
// Waits ms milliseconds calling the idle hook; 0 or the hook's negative result.
int CommWait(CommPort* port, int ms);

// Called while the timed calls wait; a negative result ends the wait with it.
using CommIdleFunction = std::function<int(CommPort*)>;
void SetCommIdleHook(CommIdleFunction hook);

// Closes every open port; 0. Registered to run at exit on the first opening.
int CloseAllCommPorts();
// How many ports are open (the open-port list).
int OpenCommPortCount();

// The rates SetCommParameters takes: the standard termios rates.
bool IsSupportedCommRate(unsigned rate);

// The shared record handed out when a record cannot be allocated.
CommPort* FailedCommPort();

}  // namespace platform
