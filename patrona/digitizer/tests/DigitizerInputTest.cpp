// The tablet's side of digitizing: the settings read from velmora.ini, the line settings
// of each model, and a stand-in tablet on a pseudo-terminal for every model, in text and
// binary records: what it is sent at the opening, and the button codes and centimetre
// positions its records become.

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstddef>
#include <string>
#include <vector>

#include "patrona/digitizer/DigitizerInput.h"
#include "patrona/digitizer/DigitizerSettings.h"
#include "platform/profile.h"
#include "platform/serial.h"
#include "platform/testing/PseudoTerminal.h"
#include "platform/testing/TestEnv.h"

namespace {

using platform::testing::PseudoTerminal;

void SetMain(const char* key, const char* value)
{
    platform::WriteProfileString(platform::kVelmoraIni, "Patrona", key, value);
}

class DigitizerSettingsTest : public ::testing::Test {
protected:
    // Made anew for each test, and the defaults test relies on finding no keys in it.
    platform::testing::TestEnv env;
};

TEST_F(DigitizerSettingsTest, NoKeysGiveSummaOnCom2WithTheDefaultAreaInInches)
{
    CDigitizerSettings s;
    // Nothing has been written yet, so every value checked below is a default.
    LoadDigitizerSettings(s);
    EXPECT_EQ(s.model, DigitizerSumma);
    EXPECT_EQ(s.portButton, PortButtonCom2);
    EXPECT_EQ(s.textRecords, 0);
    EXPECT_EQ(s.defaultArea, 1);
    // The default rows are centimetres: 45.72 x 30.48 cm is 18 x 12 inches.
    EXPECT_DOUBLE_EQ(s.areaWidth, 18.0);
    EXPECT_DOUBLE_EQ(s.areaHeight, 12.0);
    EXPECT_DOUBLE_EQ(s.offsetX, 0.0);
    EXPECT_DOUBLE_EQ(s.density, 1000.0);
}

TEST_F(DigitizerSettingsTest, DigitizerKeyGivesModelPortAndRecordForm)
{
    struct Case {
        const char* text;
        int model;
        int port;
        int textRecords;
        // 18.0 is the 45.72 cm default row in inches; two of the models have a row 152 cm wide
        // instead, about 59.84 inches.
        double width;  // inches, with digSize "std"
    };
    // The names match in any letter case. An unknown model becomes DigitizerSumma but keeps the
    // port and form given with it, a port outside com1 to com4 becomes com2, and missing fields
    // mean com2 and binary records.
    const Case cases[] = {
        {"sumapro,com1:,16", DigitizerSumaPro, PortButtonCom1, 1, 18.0},
        {"Summa", DigitizerSumma, PortButtonCom2, 0, 18.0},
        {"ALTEK,COM3:,4", DigitizerAltek, PortButtonCom3, 0, 18.0},
        {"gtco,com4:,16", DigitizerGtco, PortButtonCom4, 1, 152.0 / 2.54},
        {"NUMONICS,com9:,16", DigitizerNumonics, PortButtonCom2, 1, 152.0 / 2.54},
        {"CALC_DIGIPAD,COM1:,4", DigitizerCalcDigipad, PortButtonCom1, 0, 18.0},
        {"Wacom,COM1:,16", DigitizerSumma, PortButtonCom1, 1, 18.0},
    };
    for (const Case& c : cases) {
        SetMain("digitizer", c.text);
        // A new record for each row, so no value is carried over from the row before.
        CDigitizerSettings s;
        LoadDigitizerSettings(s);
        EXPECT_EQ(s.model, c.model) << c.text;
        EXPECT_EQ(s.portButton, c.port) << c.text;
        EXPECT_EQ(s.textRecords, c.textRecords) << c.text;
        EXPECT_NEAR(s.areaWidth, c.width, 1e-9) << c.text;
    }
}

TEST_F(DigitizerSettingsTest, SizeKeyAndDensityKey)
{
    // The order is width, height, x offset, y offset, all in inches. Giving them clears
    // defaultArea.
    SetMain("digSize", "10,8,0.5,0.25");
    CDigitizerSettings s;
    LoadDigitizerSettings(s);
    EXPECT_EQ(s.defaultArea, 0);
    EXPECT_DOUBLE_EQ(s.areaWidth, 10);
    EXPECT_DOUBLE_EQ(s.areaHeight, 8);
    EXPECT_DOUBLE_EQ(s.offsetX, 0.5);
    EXPECT_DOUBLE_EQ(s.offsetY, 0.25);

    // "STD" is no default marker: nothing scans, the fields stay.
    SetMain("digSize", "STD");
    // Loads into the same record on purpose: the 10 that remains is the value read before, not a
    // default.
    LoadDigitizerSettings(s);
    EXPECT_EQ(s.defaultArea, 0);
    EXPECT_DOUBLE_EQ(s.areaWidth, 10);

    // A density of 0 or below, or no number, keeps the density.
    struct Case {
        const char* text;
        double density;
    };
    // The limit lies between 0.009 and 0.01, with 0.01 itself accepted, so 1e-300 is refused
    // although it is above 0. Fractions such as 500.5 are kept whole.
    for (const Case& c :
         {Case{"2540", 2540}, Case{"0", 1000}, Case{"-500", 1000}, Case{"abc", 1000}, Case{"500.5", 500.5},
          Case{"0.01", 0.01}, Case{"0.009", 1000}, Case{"1e-300", 1000}}) {
        // A fresh record makes the fallback the default 1000 and not the density of the row
        // before.
        CDigitizerSettings d;
        SetMain("digDensity", c.text);
        LoadDigitizerSettings(d);
        EXPECT_DOUBLE_EQ(d.density, c.density) << c.text;
    }
    // Even a record that somehow holds none never divides by it.
    EXPECT_DOUBLE_EQ(DigitizerCountToCm(1000, 0, 0), 2.54);
}

TEST_F(DigitizerSettingsTest, PortSettingsDefaultsAndFallbacks)
{
    // No line settings have been written, so these are the model's defaults. The Summa ones below
    // differ in data bits, parity and stop bits.
    DigPortSettings other = ReadDigPortSettings("Gtco");
    EXPECT_EQ(other.rate, 9600u);
    EXPECT_EQ(other.dataBits, 7);
    EXPECT_EQ(other.parity, 'e');
    EXPECT_DOUBLE_EQ(other.stopBits, 2);
    EXPECT_EQ(other.flow, 'n');
    DigPortSettings summa = ReadDigPortSettings("Summa");
    EXPECT_EQ(summa.dataBits, 8);
    EXPECT_EQ(summa.parity, 'o');
    EXPECT_DOUBLE_EQ(summa.stopBits, 1);

    struct Case {
        const char* stop;
        double stopBits;
        const char* flow;
        char flowLetter;
        const char* parity;
        char parityLetter;
    };
    // The letters are matched in any case. A value that is present but not recognised has its own
    // fallback: parity Q gives 'n', flow ? gives 'x' and stop bits 3 give 1. That differs from a
    // missing key, where the flow read above is 'n'.
    const Case cases[] = {
        {"1.5", 1.5, "hardware", 'h', "SPACE", 's'},
        {"2.0", 2, "Xon/Xoff", 'x', "mark", 'm'},
        {"3", 1, "None", 'n', "Q", 'n'},
        {"", 1, "?", 'x', "odd", 'o'},
    };
    for (const Case& c : cases) {
        // The arguments run parity, stop bits, flow, while a Case lists stop bits, flow, parity.
        WriteDigPortSettings("ALTEK", "19200", "5", c.parity, c.stop, c.flow);
        DigPortSettings p = ReadDigPortSettings("ALTEK");
        EXPECT_EQ(p.rate, 19200u);
        EXPECT_EQ(p.dataBits, 5);
        EXPECT_DOUBLE_EQ(p.stopBits, c.stopBits) << c.stop;
        EXPECT_EQ(p.flow, c.flowLetter) << c.flow;
        EXPECT_EQ(p.parity, c.parityLetter) << c.parity;
    }
}

// A stand-in tablet on COM1: a pseudo-terminal playing the device.
class StandInTabletTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Checked first, because without a working pseudo-terminal there is no path to map.
        ASSERT_TRUE(tablet.ok());
        // Ports count from 0 here, so index 0 is COM1 and has to agree with PortButtonCom1 below.
        platform::SetCommPortDevice(0, tablet.slavePath());
        settings.portButton = PortButtonCom1;
    }
    // Runs after a failed assertion too, so no port or mapping leaks into the next test. Some
    // tests have closed the port by then, so CloseDigitizerPort has to accept settings whose port
    // is closed already. The ports are closed before the device mapping is reset.
    void TearDown() override
    {
        CloseDigitizerPort(settings);
        platform::CloseAllCommPorts();
        platform::ResetCommPortDevices();
    }
    // Opens the port for the model; with the set-up sent, returns what the tablet got.
    std::string Open(int model, bool text, bool sendInit = false)
    {
        settings.model = model;
        settings.textRecords = text ? 1 : 0;
        // An EXPECT and not an ASSERT, since a fatal assertion cannot be used in a function that
        // returns a value.
        EXPECT_EQ(OpenDigitizerPort(settings), platform::COMM_OK);
        if (!sendInit)
            return "";
        SendDigitizerInit(settings);
        return tablet.Received();
    }
    // Sends the bytes and reads events until `expected` have come (or five seconds
    // have passed), then a few polls more, so that an event too many shows too.
    std::vector<DigitizerInputEvent> Feed(const std::string& bytes, std::size_t expected)
    {
        EXPECT_TRUE(tablet.Send(bytes));
        std::vector<DigitizerInputEvent> got;
        const auto poll = [&] {
            // One poll may deliver no event, one or several; each is appended in the order it
            // arrives.
            reader.Poll(settings, [&](const DigitizerInputEvent& e) { got.push_back(e); });
        };
        // The bytes reach the port's queue a moment after the write, later on a busy machine.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        // The deadline turns a record that never comes into a failed count in the test instead of
        // a hang.
        while (got.size() < expected && std::chrono::steady_clock::now() < deadline) {
            poll();
            if (got.size() < expected)
                platform::CommWait(settings.port, 5);
        }
        // Ends after three polls in a row that brought no event and left the receive queue empty.
        // A late event or bytes still waiting start the count again, so a surplus record is seen
        // by the caller's size check.
        for (int quiet = 0; quiet < 3;) {
            platform::CommWait(settings.port, 5);
            const std::size_t before = got.size();
            poll();
            // Reads the port directly, so Open must have succeeded before Feed is called.
            quiet = got.size() == before && settings.port->RxSpaceUsed() == 0 ? quiet + 1 : 0;
        }
        return got;
    }

    platform::testing::TestEnv env;
    PseudoTerminal tablet;
    // Not loaded from the ini in these tests, so the density is the record's initial 1000 unless a
    // test sets it: 1000 counts are one inch, 2.54 cm.
    CDigitizerSettings settings;
    CDigitizerReader reader;
};

TEST_F(StandInTabletTest, EachModelIsSentItsSetUpStrings)
{
    struct Case {
        int model;
        bool text;
        std::string sent;
    };
    // The literal is split after an escape byte wherever the next character is a hexadecimal
    // digit. Joined up, \x1bF0 would be read as one long escape and not as the escape byte
    // followed by F0.
    const std::string summaText = "zu\x1bMA\x1b"
                                  "F0\x1bM1\x1b"
                                  "d0\x1b"
                                  "C2";
    // For the models with the :PB command the digit follows the record form, 0 for text and 1 for
    // binary, so the strings depend on the form as well as on the model.
    const Case cases[] = {
        {DigitizerSumaPro, true, summaText},
        {DigitizerSumma, true, summaText},
        {DigitizerGtco, false, "Bcd"},
        {Digitizer1212, false, "Bcd"},
        {DigitizerSummaGrid, true, summaText},
        {DigitizerNumonics, true, ":PB0\n:PT\n:IN0\n"},
        {DigitizerNumonics, false, ":PB1\n:PT\n:IN0\n"},
        {DigitizerAltek, true, ":PB0\n:PT\n:IN0\n"},
        {DigitizerDigipad, true, ""},
        {DigitizerCalcDigipad, false, ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Open(c.model, c.text, true), c.sent) << DigitizerModelName(c.model) << " text " << c.text;
        // Each row opens the same COM1, so it has to be released first.
        CloseDigitizerPort(settings);
    }
}

TEST_F(StandInTabletTest, TextRecordsOfTheSummaFamily)
{
    Open(DigitizerSumma, true);
    // A CR LF pair ends one record; commas read as blanks; a line that does not parse is
    // dropped, not taken as a click at (0, 0).
    const auto got = Feed("10.00,20.00,5\r\ngarbage\r\n1000 2000 14\n\n2540 0 16\r12 7\r\n", 3);
    // Three of the lines hold a full record. The line with only two numbers is dropped like the
    // garbage, and the empty line between the two line feeds makes no event.
    ASSERT_EQ(got.size(), 3u);
    // The button sent is a code to be translated: 5 becomes 4, 14 becomes 0 and 16 becomes 15.
    EXPECT_EQ(got[0].button, 4);
    // 10 counts * 2.54 / 1000 = 0.0254 cm.
    EXPECT_NEAR(got[0].x, 0.0254, 1e-12);
    EXPECT_NEAR(got[0].y, 0.0508, 1e-12);
    EXPECT_EQ(got[1].button, 0);
    EXPECT_NEAR(got[1].x, 2.54, 1e-12);
    EXPECT_NEAR(got[1].y, 5.08, 1e-12);
    EXPECT_EQ(got[2].button, 15);
    EXPECT_NEAR(got[2].x, 6.4516, 1e-12);
}

// A record whose numbers are none a tablet sends (not a number, infinite, beyond any
// tablet's counts, hexadecimal) is dropped, never taken as a click somewhere.
TEST_F(StandInTabletTest, RecordsOfNumbersWithoutMeaningAreDropped)
{
    Open(DigitizerSumma, true);
    // The bad value stands in the x field, the button field or after a good x, so each field needs
    // its own check. NaN(1) is a spelling the C library's number parsing accepts. Only the last
    // record is valid, and its button 14 reads as 0.
    const auto got = Feed("nan 0 1\r1e308 0 1\r-inf,5,1\r0x10 0 1\r0 0 nan\r5 NaN(1) 2\r1000 2000 14\r", 1);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].button, 0);
    EXPECT_NEAR(got[0].x, 2.54, 1e-12);
    CloseDigitizerPort(settings);
    // The models that send the key first go through the parser directly. At density 1000 a count
    // of 1e300 would still give a finite position, so it has to be refused for its own size.
    for (const char* line : {"B nan 200", "B 100 inf", "B 1e300 200"}) {
        settings.model = DigitizerNumonics;
        DigitizerInputEvent e;
        EXPECT_FALSE(ParseDigitizerText(settings, line, e)) << line;
    }
    DigitizerInputEvent e;
    // The same form with ordinary numbers parses, which shows that the lines above fail because of
    // their numbers and not their layout.
    EXPECT_TRUE(ParseDigitizerText(settings, "B 100 200", e));
}

// Settings edited by hand beyond any tablet's (a density next to nothing, an offset near a
// double's end) make no click at an infinite place: the record is dropped, text or binary.
TEST(DigitizerRecords, CountsThatTheSettingsMakeInfiniteAreDropped)
{
    struct Case {
        int model;
        double density, offsetX;
        const char* text;
        bool binaryToo;
    };
    // The largest position a six-byte record holds: 3 * 16384 + 127 * 128 + 127 = 65535 counts on
    // both axes.
    const unsigned char record[6] = {0x0f, 0x7f, 0x7f, 0x03, 0x7f, 0x7f};
    // 1e29 * 2.54 / 1e-300 is beyond a double's largest value, about 1.8e308, and so is an offset
    // of 1e308 inches once multiplied by 2.54. Only the last row tries the binary record too:
    // 65535 counts at density 1e-300 would still be finite, and the Summa family's binary records
    // have five bytes, not six.
    for (const Case& c : {Case{DigitizerSumma, 1e-300, 0, "1e29 0 1", false},
                          Case{DigitizerNumonics, 1e-300, 0, "1 1e29 0", false},
                          Case{DigitizerSumma, 1000, 1e308, "1 0 1", false},
                          Case{DigitizerNumonics, 1000, -1e308, "1 1 0", true}}) {
        CDigitizerSettings s;
        s.model = c.model;
        s.density = c.density;
        s.offsetX = c.offsetX;
        DigitizerInputEvent e;
        EXPECT_FALSE(ParseDigitizerText(s, c.text, e)) << c.text << " at " << c.density << ", " << c.offsetX;
        if (c.binaryToo) {
            EXPECT_FALSE(ParseDigitizerRecord(s, record, 6, e)) << c.offsetX;
        }
        EXPECT_EQ(e.x, 0.0) << "a dropped record leaves the event as it was";
    }
    CDigitizerSettings s;
    s.density = 0.01;
    DigitizerInputEvent e;
    ASSERT_TRUE(ParseDigitizerText(s, "1e29 0 1", e));
    // At 0.01, the smallest density the loader is shown to accept, the same 1e29 counts give a
    // finite position and the record is kept.
    EXPECT_DOUBLE_EQ(e.x, 1e29 * 2.54 / 0.01);
}

TEST_F(StandInTabletTest, SixteenButtonCodesMapToThePuckCodes)
{
    Open(DigitizerSumaPro, true);
    std::string lines;
    // Goes one past the 16 buttons to show what happens to a code outside the table.
    for (int b = 1; b <= 17; ++b)
        lines += "0 0 " + std::to_string(b) + "\r";
    const auto got = Feed(lines, 17);
    // Every fourth code, 4, 8, 12 and 16, becomes 12 to 15. The others count up from 1, except
    // that 14 becomes 0 and 15 then becomes 11. Code 17 passes through unchanged.
    const int expected[] = {1, 2, 3, 12, 4, 5, 6, 13, 7, 8, 9, 14, 10, 0, 11, 15, 17};
    ASSERT_EQ(got.size(), 17u);
    for (int i = 0; i < 17; ++i)
        EXPECT_EQ(got[i].button, expected[i]) << "button " << i + 1;
}

TEST_F(StandInTabletTest, BinaryRecordsOfTheSummaFamilyAndGtco)
{
    // The length is given because records like these may contain zero bytes, at which a plain
    // literal would end.
    const std::string record("\x04\x10\x01\x20\x02", 5);
    Open(DigitizerSumma, false);
    auto got =
        Feed(record + std::string("\x41\x10\x01\x20\x02", 5) + std::string("\x03\x00\x00\x00\x00", 5), 2);
    // The record with bit 0x40 in its first byte is dropped.
    ASSERT_EQ(got.size(), 2u);
    // The first byte is a button code and goes through the same table as in text records, so 4
    // becomes 12.
    EXPECT_EQ(got[0].button, 12);
    // Each axis has two bytes of seven bits, the low one first: 0x10 + 128 * 1 = 144. This
    // family's binary counts are taken times ten, so 1440 * 2.54 / 1000 = 3.6576 cm.
    EXPECT_NEAR(got[0].x, 3.6576, 1e-9);
    EXPECT_NEAR(got[0].y, 7.3152, 1e-9);
    EXPECT_EQ(got[1].button, 3);
    CloseDigitizerPort(settings);

    Open(DigitizerGtco, false);
    got = Feed(record, 1);
    ASSERT_EQ(got.size(), 1u);
    // The same bytes are scaled by two here instead of ten: 288 * 2.54 / 1000 = 0.73152 cm, a
    // fifth of the value above.
    EXPECT_NEAR(got[0].x, 3.6576 / 5, 1e-9);
    EXPECT_NEAR(got[0].y, 7.3152 / 5, 1e-9);
}

TEST_F(StandInTabletTest, TextRecordsOfTheKeyFirstModels)
{
    struct Case {
        int model;
        const char* line;
        int button;
    };
    // The key is a hexadecimal digit, so B is 11 and F is 15. The last two rows send the same key
    // 4 and get different buttons, so the translation depends on the model.
    const Case cases[] = {
        {DigitizerNumonics, "B 100 200\r", 11},   {DigitizerAltek, "3,100,200\r", 3},
        {DigitizerAltek, "F 100 200\r", 15},      {DigitizerDigipad, "4 100 200\r", 4},
        {DigitizerCalcDigipad, "4 100 200\r", 3},
    };
    for (const Case& c : cases) {
        Open(c.model, true);
        const auto got = Feed(c.line, 1);
        ASSERT_EQ(got.size(), 1u) << c.line;
        EXPECT_EQ(got[0].button, c.button) << c.line;
        EXPECT_NEAR(got[0].x, 0.254, 1e-12);
        EXPECT_NEAR(got[0].y, 0.508, 1e-12);
        CloseDigitizerPort(settings);
    }
}

TEST_F(StandInTabletTest, BinaryRecordsOfTheKeyFirstModels)
{
    struct Case {
        int model;
        std::string record;
        int button;
        double xCounts;
        double yCounts;
    };
    // Zero bytes occur inside these records, so every string is built with its length. The last
    // two models' records are fed as 14 bytes, with the key and position in the first six.
    const Case cases[] = {
        // (b0 >> 2) & 15 = 2; x = 5 + 128*3 + 16384*1, y = 7 + 128*2 + 16384*2.
        {DigitizerNumonics, std::string("\x09\x03\x05\x02\x02\x07", 6), 2, 5 + 384 + 16384, 7 + 256 + 32768},
        {DigitizerAltek, std::string("\x10\x00\x0a\x00\x00\x14", 6), 3, 10, 20},
        {DigitizerDigipad, std::string("\x08\x00\x0a\x00\x00\x14", 6) + std::string(8, '\0'), 0, 10, 20},
        {DigitizerCalcDigipad, std::string("\x04\x00\x0a\x00\x00\x14", 6) + std::string(8, '\0'), 3, 10, 20},
    };
    for (const Case& c : cases) {
        Open(c.model, false);
        const auto got = Feed(c.record, 1);
        ASSERT_EQ(got.size(), 1u) << DigitizerModelName(c.model);
        EXPECT_EQ(got[0].button, c.button) << DigitizerModelName(c.model);
        // The counts are used as they come, without the factor that the five-byte records get.
        EXPECT_NEAR(got[0].x, c.xCounts * 2.54 / 1000, 1e-9);
        EXPECT_NEAR(got[0].y, c.yCounts * 2.54 / 1000, 1e-9);
        CloseDigitizerPort(settings);
    }
}

TEST_F(StandInTabletTest, OffsetsAreInchesTakenFromCentimetres)
{
    // Set before Open, which changes only the model and the record form and leaves scale and
    // offsets alone.
    settings.density = 2000;
    settings.offsetX = 0.5;  // inches: 1.27 cm
    settings.offsetY = 1.0;
    Open(DigitizerSumma, true);
    const auto got = Feed("2000,4000,1\r", 1);
    ASSERT_EQ(got.size(), 1u);
    // 2000 counts at 2000 to the inch are 2.54 cm, and the half inch of offset takes off 1.27.
    EXPECT_NEAR(got[0].x, 2.54 - 1.27, 1e-12);
    EXPECT_NEAR(got[0].y, 5.08 - 2.54, 1e-12);
}

TEST_F(StandInTabletTest, AnOverlongLineIsDroppedAndTheNextOneRead)
{
    Open(DigitizerSumma, true);
    // The overlong line has to be discarded up to its carriage return. If its tail were kept, it
    // would run into the good record or make an event of its own.
    const auto got = Feed(std::string(150, '7') + "\r1000 1000 1\r", 1);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].button, 1);
    EXPECT_NEAR(got[0].x, 2.54, 1e-12);
}

TEST_F(StandInTabletTest, APortThatFailsToOpenIsClosedAndLeftOut)
{
    // Replaces the mapping from SetUp, so COM1 now leads to a device that does not exist.
    platform::SetCommPortDevice(0, "/nonexistent/tablet");
    settings.model = DigitizerSumma;
    EXPECT_EQ(OpenDigitizerPort(settings), platform::COMM_NO_HARDWARE);
    // A failed opening must leave no port in the settings, as later calls work on whatever is
    // there.
    EXPECT_EQ(settings.port, nullptr);
    EXPECT_EQ(platform::OpenCommPortCount(), 0);
    // A rate the port layer refuses does not open either.
    platform::SetCommPortDevice(0, tablet.slavePath());
    WriteDigPortSettings("Summa", "14400", "8", "None", "1", "None");
    // The device exists this time, so the refusal comes from the rate alone, and the port must
    // again not be left open.
    EXPECT_EQ(OpenDigitizerPort(settings), platform::COMM_BAD_BAUD);
    EXPECT_EQ(platform::OpenCommPortCount(), 0);
}

TEST(DigitizerButtonText, CodesAsTyped)
{
    // One hexadecimal digit for each code from 0 to 15, matching the letters the key-first text
    // records use. Codes above 15 can reach this function's callers, since button 17 passes the
    // table unchanged.
    EXPECT_EQ(ButtonCodeText(0), "0");
    EXPECT_EQ(ButtonCodeText(9), "9");
    EXPECT_EQ(ButtonCodeText(10), "A");
    EXPECT_EQ(ButtonCodeText(15), "F");
    EXPECT_EQ(ButtonCodeText(16), "");
    EXPECT_EQ(ButtonCodeText(-1), "");
}

}  // namespace
