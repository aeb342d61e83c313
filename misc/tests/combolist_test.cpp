// Name lists: the .cbi archive byte for byte, damaged and hostile files, the
// name combo and its list editor (headless, and shown once on Qt).
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "misc/LumCombo.h"
#include "misc/tests/DataTestEnv.h"
#include "platform/qt/QtBackend.h"

using namespace std::string_literals;

// Under LeakSanitizer: fontconfig keeps a cache for the life of the process. Weak,
// so that another test of this binary may say the same.
extern "C" __attribute__((weak)) const char* __lsan_default_suppressions() { return "leak:libfontconfig\n"; }

namespace {

// The archive of a list, written out by hand.
std::string Archive(const std::vector<std::pair<std::string, std::string>>& items)
{
    // Lengths below 255 take one byte, longer ones the byte FF and then 16 bits, low byte first.
    // That form ends at 65533, far beyond the short texts this helper is given.
    auto str = [](const std::string& s) {
        std::string out;
        if (s.size() < 255) {
            out += char(s.size());
        } else {
            out += "\xFF"s;
            out += char(s.size() & 0xFF);
            out += char(s.size() >> 8);
        }
        return out + s;
    };
    std::string out;
    // The count is 16 bits, low byte first. FF FF in its place would announce a 32-bit count, so
    // the helper is for lists shorter than 65535.
    out += char(items.size() & 0xFF);
    out += char(items.size() >> 8);
    for (size_t i = 0; i < items.size(); ++i) {
        // The first item brings its class along: the new-class mark FF FF, the schema 1, the
        // name's length 10 and the name. Later items refer back to that class with 01 80.
        out += i == 0 ? "\xFF\xFF\x01\x00\x0A\x00"s
                        "CComboItem"
                      : "\x01\x80"s;
        out += str(items[i].first) + str(items[i].second);
    }
    return out;
}

std::vector<std::string> Names(const CComboItemList& list)
{
    std::vector<std::string> out;
    for (int i = 0; i < list.GetSize(); ++i)
        out.push_back(list.GetComboItem(i)->m_name);
    return out;
}

// What a control shows at the moment, as opposed to Stored, which tells what the file holds.
std::vector<std::string> Entries(const platform::Window& w)
{
    std::vector<std::string> out;
    for (int i = 0; i < w.GetCount(); ++i)
        out.push_back(w.GetItemText(i));
    return out;
}

using Strings = std::vector<std::string>;

// Each test gets a new fixture and with it a new DataTestEnv, so list files written by one test
// are not there for the next.
class ComboListTest : public ::testing::Test {
protected:
    // The raw bytes, for checks of the format itself. Stored goes through CComboItemList::Load and
    // therefore depends on the reader as well.
    std::string File(int type) const { return m_env.Read(ComboListName(type) + ".cbi"); }
    void WriteList(int type, const std::string& bytes) const
    {
        m_env.Write(ComboListName(type) + ".cbi", bytes);
    }
    Strings Stored(int type) const
    {
        CComboItemList l;
        l.Load(type);
        return Names(l);
    }
    DataTestEnv m_env;
};

TEST_F(ComboListTest, TypesNameTheirFilesAndTitles)
{
    struct Case {
        int type;
        const char* name;
        const char* title;
    };
    // The names are matched letter for letter because they are also the file names: with another
    // spelling a list would look for another file. 105 and 0 stand for types that are not known,
    // which give empty texts.
    const Case cases[] = {
        {100, "SpecialPieceName", "Piece Names"},
        {110, "SpecialMaterialName", "Materials"},
        {120, "SpecialToolName", "Tool Names"},
        {130, "SpecialStyleName", "Styles"},
        {140, "SpecialMaxTilt", "Tilts"},
        {150, "SpecialBuffering", "Buffering"},
        {160, "SpecialQuntitiesPerSet", "Quantities"},
        {170, "SpecialPieceDesc", "Descriptions"},
        {180, "SpecialPieceCode", "Codes"},
        {190, "SpecialQulity", "Qulities"},
        {200, "EmailAddress", "Email Addresses"},
        {210, "SpecialPointName", "Point Names"},
        {105, "", ""},
        {0, "", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ComboListName(c.type), c.name);
        EXPECT_EQ(ComboListTitle(c.type), c.title);
        EXPECT_EQ(ComboListPath(c.type), m_env.Path(std::string(c.name) + ".cbi"));
    }
    // An unknown type reads and writes ".cbi".
    CComboItemList l;
    // The list takes ownership of the item, so the test deletes nothing.
    l.AddComboItem(new CComboItem("x", ""));
    l.Store(105);
    EXPECT_EQ(m_env.Read(".cbi"), Archive({{"x", ""}}));
    EXPECT_EQ(Stored(105), Strings{"x"});
}

TEST_F(ComboListTest, StoresTheArchiveByteForByte)
{
    CComboItemList l;
    l.AddComboItem(new CComboItem("Front", "SpecialPieceName"));
    l.AddComboItem(new CComboItem("", "x"));
    l.AddComboItem(new CComboItem("Back", ""));
    l.Store(LIST_PIECE_NAME);
    // Adjacent literals are joined after their escapes are read. The \x05 has to end before Front,
    // and \x04 before Back, because F and B are hex digits and would be taken into the escape. The
    // s suffix keeps the zero bytes, at the first of which a plain C string would end. \x10 is 16,
    // the length of SpecialPieceName.
    const std::string expected = "\x03\x00"s
                                 "\xFF\xFF\x01\x00\x0A\x00"s
                                 "CComboItem"
                                 "\x05"
                                 "Front"
                                 "\x10"
                                 "SpecialPieceName"
                                 "\x01\x80"s
                                 "\x00"s
                                 "\x01"
                                 "x"
                                 "\x01\x80\x04"s
                                 "Back"
                                 "\x00"s;
    EXPECT_EQ(File(LIST_PIECE_NAME), expected);
    // Checks the Archive helper against the bytes spelled out above, since the later tests use it
    // as their reference.
    EXPECT_EQ(expected, Archive({{"Front", "SpecialPieceName"}, {"", "x"}, {"Back", ""}}));
    // The save leaves nothing else behind.
    size_t files = 0;
    // The comparison adds 0 or 1, so this counts the .cbi files directly in the settings folder.
    for (const auto& e : std::filesystem::directory_iterator(m_env.Home()))
        files += e.path().extension() == ".cbi";
    EXPECT_EQ(files, 1u);

    CComboItemList back;
    back.Load(LIST_PIECE_NAME);
    // An assertion, because the lines below dereference the items. An index outside the list gives
    // null on either side.
    ASSERT_EQ(back.GetSize(), 3);
    EXPECT_EQ(*back.GetComboItem(0), CComboItem("Front", "SpecialPieceName"));
    EXPECT_EQ(*back.GetComboItem(1), CComboItem("", "x"));
    EXPECT_EQ(back.GetComboItem(3), nullptr);
    EXPECT_EQ(back.GetComboItem(-1), nullptr);

    // An empty list still writes its file: a count of zero and nothing more.
    CComboItemList empty;
    empty.Store(LIST_TOOL_NAME);
    EXPECT_EQ(File(LIST_TOOL_NAME), "\x00\x00"s);
}

TEST_F(ComboListTest, LongTextsAndLargeCountsUseTheWideForms)
{
    struct Case {
        size_t length;
        std::string prefix;
    };
    // Each length sits at the edge of a form. 254 is the last in one byte. 255 needs FF and 16
    // bits. 65533 is the last that fits there, because FFFE and FFFF are kept as marks. 65534
    // moves on to FF FF FF and 32 bits. 70000 is hex 11170, stored as 70 11 01 00.
    const Case cases[] = {
        {254, "\xFE"s},
        {255, "\xFF\xFF\x00"s},
        {65533, "\xFF\xFD\xFF"s},
        {65534, "\xFF\xFF\xFF\xFE\xFF\x00\x00"s},
        {70000, "\xFF\xFF\xFF\x70\x11\x01\x00"s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.length);
        CComboItemList l;
        l.AddComboItem(new CComboItem(std::string(c.length, 'n'), "d"));
        l.Store(LIST_STYLE_NAME);
        const std::string f = File(LIST_STYLE_NAME);
        // The first text starts at 18: 2 bytes of count, 6 of class mark, schema and name length,
        // and the 10 letters of CComboItem.
        EXPECT_EQ(f.substr(18, c.prefix.size()), c.prefix);
        // The last 2 bytes are the description: its length and the d.
        EXPECT_EQ(f.size(), 18 + c.prefix.size() + c.length + 2);
        CComboItemList back;
        back.Load(LIST_STYLE_NAME);
        ASSERT_EQ(back.GetSize(), 1);
        EXPECT_EQ(back.GetComboItem(0)->m_name.size(), c.length);
        EXPECT_EQ(back.GetComboItem(0)->m_description, "d");
    }

    CComboItemList many;
    // 65536 items are one more than 16 bits can count, so the count is written as FF FF followed
    // by 32 bits.
    for (int i = 0; i < 0x10000; ++i)
        many.AddComboItem(new CComboItem("", ""));
    many.Store(LIST_BUFFERING);
    const std::string f = File(LIST_BUFFERING);
    EXPECT_EQ(f.substr(0, 6), "\xFF\xFF\x00\x00\x01\x00"s);
    // 6 bytes of count, 16 for the class and 2 for the first item's two empty texts. Each of the
    // other 65535 items takes 4: the class reference and two zero lengths.
    EXPECT_EQ(f.size(), 6 + 16 + 2 + 0xFFFF * 4u);
    EXPECT_EQ(Stored(LIST_BUFFERING).size(), 0x10000u);
}

TEST_F(ComboListTest, DamagedFilesKeepWhatWasReadBeforeTheDamage)
{
    // The cases cut this archive up. substr(2) drops the count so that another can go in front.
    // Taking 10 bytes off the end removes exactly the third item: 2 for its class reference, 6 for
    // three with its length, 2 for c with its length.
    const std::string good = Archive({{"one", "a"}, {"two", "b"}, {"three", "c"}});
    const std::string head = "\xFF\xFF\x01\x00\x0A\x00"s
                             "CComboItem";
    struct Case {
        const char* what;
        std::string bytes;
        Strings names;
    };
    // A count larger than the data does no harm: reading goes on until the bytes run out, and all
    // three items are there. The big object tag is no damage either: FF 7F announces a 32-bit tag,
    // and 80000001 refers to class 1 just as 8001 does, so both items are read.
    const Case cases[] = {
        {"empty file", "", {}},
        {"count cut short", "\x01"s, {}},
        {"absurd 32-bit count", "\xFF\xFF\xFF\xFF\xFF\xFF"s + good.substr(2), {"one", "two", "three"}},
        {"absurd 16-bit count", "\xFE\xFF"s + good.substr(2), {"one", "two", "three"}},
        {"text longer than the file",
         "\x01\x00"s + head +
             "\xFF\xFF\xFF\xF0\xFF\xFF\xFF"
             "abc",
         {}},
        {"16-bit length past the end",
         "\x01\x00"s + head +
             "\xFF\x00\x10"
             "abc",
         {}},
        {"64-bit text length",
         "\x01\x00"s + head +
             "\xFF\xFF\xFF\xFF\xFF\xFF\xFF"
             "abc",
         {}},
        {"wide text marker",
         "\x01\x00"s + head +
             "\xFF\xFE\xFF\x01"
             "a"
             "\x00"s,
         {}},
        {"another class",
         "\x01\x00\xFF\xFF\x01\x00\x0A\x00"s
         "CComboXtem"
         "\x01"
         "a"
         "\x00"s,
         {}},
        {"another schema",
         "\x01\x00\xFF\xFF\x02\x00\x0A\x00"s
         "CComboItem"
         "\x01"
         "a"
         "\x00"s,
         {}},
        {"class name past the end",
         "\x01\x00\xFF\xFF\x01\x00\xFF\x7F"s
         "CComboItem",
         {}},
        {"class reference first",
         "\x01\x00\x01\x80\x01"
         "a"
         "\x00"s,
         {}},
        {"unknown class reference",
         good.substr(0, good.size() - 10) + "\x02\x80"
                                            "\x05"
                                            "three"
                                            "\x01"
                                            "c",
         {"one", "two"}},
        {"shared object", good.substr(0, good.size() - 10) + "\x02\x00"s, {"one", "two"}},
        {"big object tag",
         "\x02\x00"s + head +
             "\x01"
             "a"
             "\x00"
             "\xFF\x7F\x01\x00\x00\x80"
             "\x01"
             "b"
             "\x00"s,
         {"a", "b"}},
        {"null entry",
         "\x02\x00"s + head +
             "\x01"
             "a"
             "\x00"
             "\x00\x00"s,
         {"a"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WriteList(LIST_PIECE_CODE, c.bytes);
        CComboItemList l;
        // An item already in the list, missing from each expected result: a file that can be
        // opened replaces the contents, even when it is empty or damaged.
        l.AddComboItem(new CComboItem("old", "old"));
        l.Load(LIST_PIECE_CODE);
        EXPECT_EQ(Names(l), c.names);
    }
    // Every prefix of a good file: no crash, and only whole items, in order.
    for (size_t n = 0; n <= good.size(); ++n) {
        WriteList(LIST_PIECE_CODE, good.substr(0, n));
        const Strings got = Stored(LIST_PIECE_CODE);
        const Strings all{"one", "two", "three"};
        // Has to stop the test here, because std::equal walks as far as got reaches and would run
        // past the end of all.
        ASSERT_LE(got.size(), 3u);
        EXPECT_TRUE(std::equal(got.begin(), got.end(), all.begin())) << n;
        // Shorter prefixes may give fewer items. The whole file has to give all three.
        if (n == good.size()) {
            EXPECT_EQ(got.size(), 3u);
        }
    }
}

TEST_F(ComboListTest, MissingOrUnwritableFilesAreQuiet)
{
    CComboItemList l;
    l.AddComboItem(new CComboItem("kept", ""));
    // There is no file yet, and the list keeps what it had. This differs from an empty file, which
    // clears it.
    l.Load(LIST_QUALITY);
    EXPECT_EQ(Names(l), Strings{"kept"});

    // A save that cannot happen leaves the good file as it was.
    l.Store(LIST_QUALITY);
    const std::string before = File(LIST_QUALITY);
    // The folder loses its write permission but the file in it keeps its own, so a Store that
    // wrote straight into the existing file would change it and fail the comparison. The
    // permission comes back right after the attempt, as the test writes to the folder again
    // further down.
    ASSERT_EQ(::chmod(m_env.Home().c_str(), 0555), 0);
    CComboItemList other;
    other.AddComboItem(new CComboItem("lost", ""));
    other.Store(LIST_QUALITY);
    ::chmod(m_env.Home().c_str(), 0755);
    // Root is not held back by permission bits, so the save can succeed there and the comparison
    // would mean nothing.
    if (::geteuid() != 0) {
        EXPECT_EQ(File(LIST_QUALITY), before);
    }

    // No settings folder to be had at all.
    const std::string notAFolder = m_env.Path("file");
    // A plain file stands where the settings folder should be, so no list file can be made or
    // opened beneath it. Both calls then return quietly and the list keeps its item.
    m_env.Write("file", "x");
    ::setenv("VELMORA_HOME", notAFolder.c_str(), 1);
    other.Store(LIST_QUALITY);
    other.Load(LIST_QUALITY);
    EXPECT_EQ(Names(other), Strings{"lost"});
    ::setenv("VELMORA_HOME", m_env.Home().c_str(), 1);
}

TEST_F(ComboListTest, ItemsCompareExactlyAndListsOwnThem)
{
    CComboItemList l;
    // AddNewComboItem leaves out an item equal in both name and description, so the second call
    // adds nothing. The list ends as front/a, front/b, Front/a, and the null pointer is ignored.
    l.AddNewComboItem(CComboItem("front", "a"));
    l.AddNewComboItem(CComboItem("front", "a"));
    l.AddNewComboItem(CComboItem("front", "b"));  // same name, other description
    l.AddNewComboItem(CComboItem("Front", "a"));  // case counts
    l.AddComboItem(nullptr);
    EXPECT_EQ(l.GetSize(), 3);
    ASSERT_NE(l.Find(CComboItem("front", "b")), nullptr);
    // Compares addresses: Find hands back the list's own item and not a copy.
    EXPECT_EQ(l.Find(CComboItem("front", "b")), l.GetComboItem(1));
    EXPECT_EQ(l.Find(CComboItem("FRONT", "a")), nullptr);
    const CComboItem copy(*l.GetComboItem(2));
    EXPECT_EQ(copy.m_name, "Front");
    EXPECT_FALSE(copy == CComboItem("Front", "b"));
}

// --- the name combo ---

enum { kCombo = 1000, kOther = 1001 };

// A dialog holding a combo, made modeless.
struct Host : platform::Dialog {
    Host()
    {
        platform::DialogTemplate t;
        t.caption = "Host";
        // These numbers carry the editor's placement test: the dialog at 100, 50 and the combo at
        // 20, 30 inside it put the combo at 120, 80 on the screen, and 20 to 180 makes it 160
        // wide.
        t.rect = {100, 50, 400, 250};
        t.controls = {{kCombo, platform::ControlKind::ComboBox, "", {20, 30, 180, 130}},
                      {kOther, platform::ControlKind::Edit, "", {20, 150, 180, 172}}};
        CreateIndirect(t, nullptr);
    }
    platform::Window& Combo() { return *GetDlgItem(kCombo); }
};

TEST_F(ComboListTest, TheComboShowsTheFileNewestFirstAndStoresWhatIsTyped)
{
    WriteList(LIST_PIECE_NAME, Archive({{"A", "x"}, {"B", "x"}, {"front", "x"}}));
    Host host;
    CLumCombo combo;
    combo.Initialize(kCombo, &host, LIST_PIECE_NAME);
    // The combo shows the entries in the reverse of the file's order.
    EXPECT_EQ(Entries(host.Combo()), (Strings{"front", "B", "A"}));

    // Only the first initialisation counts.
    WriteList(LIST_TOOL_NAME, Archive({{"tool", "x"}}));
    // The id and the dialog are the same and only the list type differs, so the type tells which
    // call was taken.
    combo.Initialize(kCombo, &host, LIST_TOOL_NAME);
    EXPECT_EQ(combo.Combo()->ListType(), LIST_PIECE_NAME);

    // Front is there already (no case): the file takes the entries as they are.
    combo.SetWindowText("  Front ");
    // The text is trimmed and compared without regard to case, so it matches front and no entry is
    // added. The save still happens: the file takes the combo's order, and the list's name
    // replaces the old description x.
    combo.CloseAndAddString();
    EXPECT_EQ(Entries(host.Combo()), (Strings{"front", "B", "A"}));
    EXPECT_EQ(File(LIST_PIECE_NAME),
              Archive({{"front", "SpecialPieceName"}, {"B", "SpecialPieceName"}, {"A", "SpecialPieceName"}}));

    combo.SetWindowText(" N ");
    combo.CloseAndAddString();
    // The new entry is stored trimmed and in front, while the combo's own text keeps its blanks,
    // as the reads below show.
    EXPECT_EQ(Stored(LIST_PIECE_NAME), (Strings{"N", "front", "B", "A"}));

    char buf[4];
    // The size includes the closing zero: 4 has room for all three characters, 2 for one. The
    // result is the number of characters copied, and 0 for a null buffer.
    EXPECT_EQ(combo.GetWindowText(buf, sizeof buf), 3);
    EXPECT_STREQ(buf, " N ");
    EXPECT_EQ(combo.GetWindowText(buf, 2), 1);
    EXPECT_STREQ(buf, " ");
    EXPECT_EQ(combo.GetWindowText(nullptr, 5), 0);
    std::string text;
    combo.GetWindowText(text);
    EXPECT_EQ(text, " N ");

    // Deleting touches the combo only.
    EXPECT_EQ(combo.DeleteString("FRONT"), 1);
    EXPECT_EQ(combo.DeleteString("nothing"), 0);
    EXPECT_EQ(Entries(host.Combo()), (Strings{"N", "B", "A"}));
    EXPECT_EQ(Stored(LIST_PIECE_NAME).size(), 4u);

    // Of the three, only Z arrives, at the top: the empty text is ignored and b counts as the B
    // already there.
    combo.AddString(0, "");
    combo.AddString(0, "b");
    combo.AddString(0, "Z");
    EXPECT_EQ(Entries(host.Combo()), (Strings{"Z", "N", "B", "A"}));

    // The results describe the state before the call, as in the Windows API: EnableWindow gives
    // nonzero when the window was disabled, ShowWindow when it was visible.
    EXPECT_EQ(combo.EnableWindow(0), 0);
    EXPECT_FALSE(host.Combo().IsWindowEnabled());
    EXPECT_EQ(combo.EnableWindow(1), 1);
    combo.Enable(0);
    EXPECT_FALSE(host.Combo().IsWindowEnabled());
    EXPECT_EQ(combo.ShowWindow(platform::SW_HIDE), 1);
    EXPECT_EQ(combo.ShowWindow(platform::SW_SHOW), 0);

    combo.DeleteAll();
    EXPECT_EQ(host.Combo().GetCount(), 0);
    // Unlike DeleteString, DeleteAll reaches the file too. It stays in place with a count of zero.
    EXPECT_EQ(File(LIST_PIECE_NAME), "\x00\x00"s);
}

TEST_F(ComboListTest, OnlyTheFirstFiftyEntriesAreKept)
{
    Host host;
    CLumCombo combo;
    combo.Initialize(kCombo, &host, LIST_EMAIL_ADDRESS);
    // Each name goes in at the top, so name59 ends up first and name0 last. With new in front
    // there are 61 entries; the 50 kept are new and the 49 from name59 down to name11.
    for (int i = 0; i < 60; ++i)
        combo.AddString(0, "name" + std::to_string(i));
    combo.CloseAndAddString("new");
    const Strings stored = Stored(LIST_EMAIL_ADDRESS);
    ASSERT_EQ(stored.size(), 50u);
    EXPECT_EQ(stored.front(), "new");
    EXPECT_EQ(stored.back(), "name11");
    CComboItemList l;
    l.Load(LIST_EMAIL_ADDRESS);
    EXPECT_EQ(l.GetComboItem(0)->m_description, "EmailAddress");
}

TEST_F(ComboListTest, ACombosWithoutWindowDoNothing)
{
    CLumCombo lonely;
    // No Initialize has run, so there is neither a control nor a list type. Each call has to
    // return without effect.
    lonely.CloseAndAddString("x");
    lonely.CloseAndAddString();
    lonely.DeleteAll();
    lonely.AddString(0, "x");
    lonely.SetWindowText("x");
    EXPECT_EQ(lonely.DeleteString("x"), 0);
    EXPECT_EQ(lonely.ShowWindow(platform::SW_SHOW), 0);
    // The file an unknown type would write to, so its absence shows that nothing was saved.
    EXPECT_FALSE(std::filesystem::exists(m_env.Path(".cbi")));

    // A dialog that has gone: the combo no longer reaches for its control.
    auto host = std::make_unique<Host>();
    CLumCombo combo;
    combo.Initialize(kCombo, host.get(), LIST_STYLE_NAME);
    // A second initialisation is ignored, even with an id the dialog does not have.
    combo.Initialize(9999, host.get(), LIST_STYLE_NAME);
    host->DestroyWindow();
    combo.CloseAndAddString("late");
    // A right click normally opens the editor. No dialog handler is queued here, so with its
    // window gone the combo has to do nothing.
    combo.Combo()->OnRButtonDown({1, 1});
    EXPECT_FALSE(std::filesystem::exists(ComboListPath(LIST_STYLE_NAME)));

    CLumCombo wrongId;
    Host other;
    wrongId.Initialize(4242, &other, LIST_STYLE_NAME);
    EXPECT_FALSE(wrongId.Combo()->IsInitialized());
}

// --- the list editor ---

CNameListDlg& Editor(platform::Dialog& d) { return static_cast<CNameListDlg&>(d); }

TEST_F(ComboListTest, TheEditorOpensUnderTheComboAndKeepsFirstSpellings)
{
    // The three spellings part ways: the combo shows beta once, in its first spelling, while the
    // editor lists the file as it stands, BETA included. OK then drops the later duplicate.
    WriteList(LIST_MATERIAL_NAME, Archive({{"beta", "x"}, {"Alpha", "x"}, {"BETA", "x"}}));
    Host host;
    CLumCombo combo;
    combo.Initialize(kCombo, &host, LIST_MATERIAL_NAME);
    EXPECT_EQ(Entries(host.Combo()), (Strings{"Alpha", "beta"}));

    // The handler is queued first because the right click further down runs the dialog modally:
    // the handler does its work inside that call and has to end the dialog itself.
    platform::headless::PushDialogHandler([&](platform::Dialog& d) {
        CNameListDlg& dlg = Editor(d);
        EXPECT_EQ(platform::CurrentResourceModule(), LoadUtilityRes());
        EXPECT_EQ(dlg.GetIcon(true), platform::FindIconResource(IDI_NAME_LIST));
        EXPECT_NE(dlg.GetIcon(false), nullptr);
        EXPECT_EQ(dlg.Editor().GetWindowText(), "Materials");
        EXPECT_EQ(dlg.GetDlgItemText(CNameListEditor::ID_EDITOR_TITLE), "Materials");
        platform::Window* list = dlg.GetDlgItem(IDC_NAME_LIST);
        EXPECT_EQ(Entries(*list), (Strings{"beta", "Alpha", "BETA"}));
        // Under the combo (screen 120,80, one line high), as wide as it.
        const platform::Rect r = dlg.GetWindowRect();
        // 120 is the dialog's 100 plus the combo's 20, and the width of 160 comes from the combo
        // as well.
        EXPECT_EQ(r.left, 120);
        EXPECT_EQ(r.top, 80 + 26);
        EXPECT_EQ(r.Width(), 160);
        EXPECT_EQ(r.Height(), 26 + 135);
        const platform::Rect ok = dlg.GetDlgItem(platform::IDOK)->GetWindowRect();
        const platform::Rect cancel = dlg.GetDlgItem(platform::IDCANCEL)->GetWindowRect();
        // OK covers 10 to 69, and Cancel ends at 150, which leaves 10 pixels free on either side
        // of the 160.
        EXPECT_EQ(ok.left, 10);
        EXPECT_EQ(ok.top, 26 + 105);
        EXPECT_EQ(ok.Width(), 59);  // 160 / 2.7: the template's 80 does not fit twice
        EXPECT_EQ(cancel.right, 150);
        EXPECT_LE(list->GetWindowRect().bottom, ok.top);
        // The entry selected when OK comes becomes the combo's text: index 1 is Alpha.
        list->SetCurSel(1);
        d.SendCommand(platform::IDOK);
    });
    combo.Combo()->OnRButtonDown({5, 5});
    // Proves that the dialog opened. Had it not, the handler would still be queued and none of its
    // checks would have run.
    EXPECT_EQ(platform::headless::PendingDialogHandlers(), 0);
    // The editor stores the list's title, Materials, as the description, where CloseAndAddString
    // stores the list's name.
    EXPECT_EQ(File(LIST_MATERIAL_NAME), Archive({{"beta", "Materials"}, {"Alpha", "Materials"}}));
    EXPECT_EQ(Entries(host.Combo()), (Strings{"Alpha", "beta"}));
    EXPECT_EQ(host.Combo().GetWindowText(), "Alpha");
    EXPECT_EQ(platform::CurrentResourceModule(), nullptr) << "the editor gives the resources back";

    // Cancel changes nothing.
    platform::headless::PushDialogHandler([&](platform::Dialog& d) {
        // Empties the dialog's list before cancelling: the file and the combo stay as they were
        // because changes are taken over on OK.
        d.GetDlgItem(IDC_NAME_LIST)->ResetContent();
        d.SendCommand(platform::IDCANCEL);
    });
    combo.Combo()->OnRButtonDown({5, 5});
    EXPECT_EQ(Stored(LIST_MATERIAL_NAME), (Strings{"beta", "Alpha"}));
    EXPECT_EQ(Entries(host.Combo()), (Strings{"Alpha", "beta"}));
}

TEST_F(ComboListTest, TheEditorAddsEditsMovesDeletesAndSorts)
{
    WriteList(LIST_POINT_NAME, Archive({{"b", ""}, {"C", ""}, {"a", ""}}));
    Host host;
    CLumCombo combo;
    combo.Initialize(kCombo, &host, LIST_POINT_NAME);
    Strings seen;
    platform::headless::PushDialogHandler([&](platform::Dialog& d) {
        CNameListEditor& ed = Editor(d).Editor();
        platform::Window* list = d.GetDlgItem(IDC_NAME_LIST);
        platform::Window* edit = d.GetDlgItem(CNameListEditor::ID_EDITOR_EDIT);
        ASSERT_NE(edit, nullptr);
        EXPECT_FALSE(edit->IsWindowVisible());

        d.SendCommand(CNameListEditor::ID_EDITOR_SORT_UP);
        // The order ignores case. By character codes C would come before a and b.
        EXPECT_EQ(Entries(*list), (Strings{"a", "b", "C"}));
        d.SendCommand(CNameListEditor::ID_EDITOR_SORT_DOWN);
        EXPECT_EQ(Entries(*list), (Strings{"C", "b", "a"}));

        // A new entry after the selection, edited in place.
        list->SetCurSel(0);
        d.SendCommand(CNameListEditor::ID_EDITOR_NEW);
        EXPECT_TRUE(ed.IsEditing());
        EXPECT_TRUE(edit->IsWindowVisible());
        edit->SetWindowText("New one");
        // Losing the focus ends the edit and puts its text into the list.
        d.OnCommand(CNameListEditor::ID_EDITOR_EDIT, platform::EN_KILLFOCUS);
        EXPECT_FALSE(ed.IsEditing());
        EXPECT_EQ(Entries(*list), (Strings{"C", "New one", "b", "a"}));

        // A double click edits the selected entry.
        list->SetCurSel(3);
        d.OnCommand(IDC_NAME_LIST, platform::LBN_DBLCLK);
        EXPECT_EQ(edit->GetWindowText(), "a");
        edit->SetWindowText("A2");
        // The edit first turns entry 3 into A2, then the move takes it to 2. The selection goes
        // along with it.
        d.SendCommand(CNameListEditor::ID_EDITOR_UP);  // the edit ends first
        EXPECT_EQ(Entries(*list), (Strings{"C", "New one", "A2", "b"}));
        EXPECT_EQ(list->GetCurSel(), 2);
        d.SendCommand(CNameListEditor::ID_EDITOR_DOWN);
        // The first press brought A2 back to 3, so this one has nowhere to go and changes nothing.
        d.SendCommand(CNameListEditor::ID_EDITOR_DOWN);  // already last
        EXPECT_EQ(Entries(*list), (Strings{"C", "New one", "b", "A2"}));

        list->SetCurSel(0);
        d.SendCommand(CNameListEditor::ID_EDITOR_DELETE);
        // C is gone and the selection stays at index 0, now on New one.
        EXPECT_EQ(list->GetCurSel(), 0);
        d.SendCommand(CNameListEditor::ID_EDITOR_UP);  // already first
        // An entry left empty is dropped; one being edited when OK comes is kept.
        d.SendCommand(CNameListEditor::ID_EDITOR_NEW);
        list->SetCurSel(2);
        // Moves the edit from the new, still empty entry to b. The empty one stays in the list
        // until OK drops it.
        ed.StartEdit(2);
        edit->SetWindowText("A3");
        // Taken while the edit is still open, so the list shows b. OK ends the edit first, which
        // is why the file has A3.
        seen = Entries(*list);
        d.SendCommand(platform::IDOK);
    });
    combo.Combo()->OnRButtonDown({5, 5});
    EXPECT_EQ(seen, (Strings{"New one", "", "b", "A2"}));
    EXPECT_EQ(Stored(LIST_POINT_NAME), (Strings{"New one", "A3", "A2"}));
    EXPECT_EQ(host.Combo().GetWindowText(), "A3");
    // Again the reverse of what the file holds.
    EXPECT_EQ(Entries(host.Combo()), (Strings{"A2", "A3", "New one"}));

    // Sorting fewer than two entries leaves them.
    WriteList(LIST_POINT_NAME, Archive({{"z", ""}}));
    platform::headless::PushDialogHandler([&](platform::Dialog& d) {
        d.SendCommand(CNameListEditor::ID_EDITOR_SORT_UP);
        d.SendCommand(CNameListEditor::ID_EDITOR_DELETE);  // nothing selected
        seen = Entries(*d.GetDlgItem(IDC_NAME_LIST));
        d.SendCommand(platform::IDOK);
    });
    combo.Combo()->OnRButtonDown({5, 5});
    EXPECT_EQ(seen, Strings{"z"});
    // Nothing was selected when OK came, and the combo's text is the one entry left.
    EXPECT_EQ(host.Combo().GetWindowText(), "z");
}

TEST_F(ComboListTest, TheEditorWithoutItsListBoxRefusesToStart)
{
    // A template 102 without the list box: initialisation answers no.
    auto res = std::make_unique<platform::ResourceModule>("utility_res.dll");
    platform::DialogTemplate t;
    t.rect = {0, 0, 100, 100};
    t.controls = {{platform::IDOK, platform::ControlKind::DefButton, "OK", {0, 0, 50, 20}}};
    res->AddDialog(IDD_NAME_LIST, t);
    // The fixture has already registered the full utility_res. It has to go first, so that the
    // module of the same name registered next is the one that supplies template 102.
    platform::ResetResourcesForTests();
    platform::RegisterResourceModule(std::move(res));
    Host host;
    CNameListCombo combo;
    ASSERT_TRUE(combo.Initialize(kCombo, &host, LIST_PIECE_DESC));
    // Starts as true, so that the false expected below also proves that the handler ran.
    bool initialised = true;
    platform::headless::PushDialogHandler([&](platform::Dialog& d) {
        initialised = Editor(d).Editor().IsAttached();
        d.SendCommand(platform::IDOK);
    });
    combo.OnRButtonDown({0, 0});
    EXPECT_FALSE(initialised);
    // OK from an editor that could not attach to its list saves nothing, not even an empty file.
    EXPECT_FALSE(std::filesystem::exists(ComboListPath(LIST_PIECE_DESC)));
}

// Counts distinct pixel values. A blank picture has one.
size_t Colours(const platform::Bitmap& b)
{
    return std::set<uint32_t>(b.pixels.begin(), b.pixels.end()).size();
}

TEST_F(ComboListTest, TheEditorShowsOnQt)
{
    // Static because QApplication keeps references to argc and argv for as long as it lives, which
    // is longer than this test.
    static int argc = 1;
    static char arg0[] = "misc_tests";
    static char* argv[] = {arg0, nullptr};
    // The last argument 0 keeps a platform already chosen in the environment.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    platform::qt::Install(argc, argv);
    WriteList(LIST_PIECE_NAME, Archive({{"Front", ""}, {"Back", ""}, {"Sleeve", ""}, {"Collar", ""}}));
    const std::string png = m_env.Path("editor.png");
    std::optional<platform::Bitmap> shot;
    {
        // The inner block destroys the dialog, the combo and the host while Qt is still the
        // backend. The remaining events are then handled and the headless backend returns for the
        // tests that follow.
        Host host;
        CLumCombo combo;
        combo.Initialize(kCombo, &host, LIST_PIECE_NAME);
        CNameListDlg dlg(combo.Combo(), LIST_PIECE_NAME);
        int tries = 0;
        // DoModal does not return while the dialog is open, so the picture has to be taken from
        // inside its event loop, which this timer does.
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            ++tries;
            QWidget* top = QApplication::activeModalWidget();
            // Waits for more than three ticks of 10 ms, so that the dialog has had time to paint.
            // After 500 ticks, about five seconds, the test gives up. Both branches end the
            // dialog, as DoModal would otherwise not come back.
            if (top && top->isVisible() && tries > 3) {
                shot = platform::qt::GrabWindow(dlg);
                EXPECT_TRUE(platform::qt::SaveWindowPng(dlg, png));
                dlg.EndDialog(platform::IDCANCEL);
            } else if (tries > 500) {
                ADD_FAILURE() << "the editor did not show";
                dlg.EndDialog(platform::IDCANCEL);
            }
        });
        poll.start(10);
        EXPECT_EQ(dlg.DoModal(), platform::IDCANCEL);
        // The timer's function refers to locals of this block, so it is stopped before they go.
        poll.stop();
        host.DestroyWindow();
    }
    platform::PumpMessages();
    platform::headless::Install();
    ASSERT_TRUE(shot.has_value());
    // The width of the host's combo, the same as in the headless placement test.
    EXPECT_EQ(shot->width, 160);
    EXPECT_GT(Colours(*shot), 8u) << "not blank";
    EXPECT_GT(std::filesystem::file_size(png), 100u);
}

}  // namespace
