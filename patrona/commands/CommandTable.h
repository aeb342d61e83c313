#pragma once
// The main window's command table: every menu, tool-bar and accelerator id the pattern
// program handles, bound to its handler and to the update entry that enables, checks and
// names its menu item. The main window routes an id through Run and asks UpdateState
// each time a menu opens or the tool bars refresh; an id the table does not know is left
// to the window's other handlers. Handlers built later add their rows with AddRow.

#include <functional>
#include <string>
#include <vector>

// What an update entry sets on a menu item or tool-bar button.
struct CCommandUi {
    int enabled = 1;
    int checked = 0;
    // The menu text where the entry writes one (Undo, Redo...); empty leaves it alone.
    std::string text;
};

class CCommandTable {
public:
    // A handler bound to an id; false when it did not handle the id (the routing goes on).
    using Handler = std::function<bool(int id)>;
    // An update entry: reads live state only and changes nothing.
    using Updater = std::function<void(int id, CCommandUi& ui)>;

    // Adds a row (a later row for the same id replaces the earlier one). Either part may
    // be empty: a command without an update entry is always enabled; an update entry
    // without a command belongs to a handler elsewhere.
    void AddRow(int id, Handler run, Updater update);
    // Runs the command: false when no row has a handler for the id or the handler passed.
    bool Run(int id) const;
    // The update entry: false when the table has no row for the id; otherwise the ui
    // holds the state (enabled with a command and no update entry).
    bool UpdateState(int id, CCommandUi& ui) const;
    bool Has(int id) const;
    std::vector<int> Ids() const;
    void Clear() { rows.clear(); }

private:
    struct CRow {
        int id = 0;
        Handler run;
        Updater update;
    };
    const CRow* Find(int id) const;
    std::vector<CRow> rows;
};

// The program's table, filled by InstallCommandTable.
CCommandTable& CommandTable();
// The rows of the commands built so far: the Edit menu, precise input, zoom steps, the
// piece lock, the coordinate window, plot's enabling and the tool commands.
void InstallCommandTable();
void ResetCommandTable();
