// Properties names what it will open, by the order of precedence of the selection, and
// stays disabled where no editor exists.

#include <functional>
#include <string>
#include <vector>

#include "patrona/commands/PropertiesCommand.h"
#include "patrona/commands/tests/PieceCommandTestEnv.h"
#include "patrona/internals/SpecialTransfer.h"
#include "patrona/notches/Dart.h"
#include "patrona/notches/Notch.h"
#include "patrona/piece/Axis.h"
#include "patrona/testing/StubSpecial.h"

namespace {

// Every row is played against its own fresh 10 x 10 box: select marks something on it, then the
// loop asks the command table for the menu state and compares it with text and enabled. The two
// are checked apart because a selection can have a name of its own and still leave the command
// disabled.
struct PropertiesCase {
    std::string name;
    std::function<void(Celement&)> select;
    std::string text;
    bool enabled;
};

// An internal element of a kind no editor knows.
class PlainSpecial : public StubSpecial {
public:
    PlainSpecial() : StubSpecial(nullptr, 0, 0) {}
    // The copy has the same class, so it stays a kind without an editor; the int argument is
    // ignored.
    Cspecial_list* Clone(int) const override { return new PlainSpecial(*this); }
};

// Puts a new selected element at the head of the piece's list. The old head is read and linked
// behind the stub before SetFirstSpecial replaces it, otherwise the rest of the list would be
// lost. Calling it twice gives two selected elements.
Cspecial_list* AddStub(Celement& piece)
{
    auto* stub = new PlainSpecial();
    if (Cspecial_list* first = piece.GetFirstSpecial())
        stub->InsertBefore(first);
    piece.SetFirstSpecial(stub);
    stub->SetSelection(1);
    return stub;
}

void AddDart(Celement& piece, bool selected)
{
    CDartRecord r;
    r.x.SetAt(0, 2);
    r.y.SetAt(0, 2);
    r.pointOffset = 1;
    auto* dart = new Cmatper(r);
    // The dart hangs on point 1, so the cases that select point 2 mark a different object.
    piece.GetPointAt(1)->SetFirstAttached(dart);
    dart->SetSelected(nullptr, nullptr, selected ? 1 : 0, 1);
}

using PropertiesCommand = PieceCommandTest;

TEST_F(PropertiesCommand, TheMenuTextNamesWhatItOpens)
{
    const std::vector<PropertiesCase> cases = {
        {"nothing", [](Celement&) {}, "Properties ...\tEnter", false},
        {"the base line only",
         [](Celement& p) {
             RebuildBaseLine(p);
             // A failed ASSERT leaves only this lambda; the loop then goes on to its own checks.
             ASSERT_NE(p.GetFirstSpecial(), nullptr);
             // A selected base line counts as no selection: text and state equal those of the
             // first case.
             p.GetFirstSpecial()->SetSelection(1);
         },
         "Properties ...\tEnter", false},
        {"a point", [](Celement& p) { p.GetPointAt(2)->SetSelected(1); }, "Point properties ...\tEnter",
         true},
        {"a point before a dart",
         [](Celement& p) {
             AddDart(p, true);
             // Point and dart are both selected here, and the point's text has to win.
             p.GetPointAt(2)->SetSelected(1);
         },
         "Point properties ...\tEnter", true},
        {"a notch",
         [](Celement& p) {
             auto* notch = new Cnotch();
             p.GetPointAt(0)->GetNotches().Add(notch);
             // Only the notch is flagged, its point is not, so the text must come from the notch.
             notch->Selected = 1;
         },
         "Notch properties ...\tEnter", true},
        {"a dart", [](Celement& p) { AddDart(p, true); }, "Dart properties ...\tEnter", true},
        {"an axis: its kind dialog",
         [](Celement& p) {
             Caxe* axis = CreateAxisBetween(p.GetPointAt(0), p.GetPointAt(2), p);
             axis->SetSelected(p.GetPointAt(0), &p, 1, 1);
         },
         "Axis properties ...\tEnter", true},
        {"an element without an editor", [](Celement& p) { AddStub(p); }, "Element properties ...\tEnter",
         false},
        {"two elements",
         [](Celement& p) {
             AddStub(p);
             AddStub(p);
         },
         "Properties ...\tEnter", false},
    };
    for (const PropertiesCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Drops the piece of the previous case, so no earlier selection can add to this one.
        Design().PieceArray->DeleteAll();
        Celement* piece = Box(0, 0, 10, 10);
        c.select(*piece);
        platform::CommandUI ui;
        ASSERT_TRUE(CommandTable().UpdateState(PropertiesCommandId, ui));
        EXPECT_EQ(ui.text, c.text);
        EXPECT_EQ(ui.enabled != 0, c.enabled);
    }
}

}  // namespace
