// The Qt 6 Widgets backend of the platform layer: real windows built from the
// window model. Programs call Install once at start; everything else goes through
// platform/ui.h. No Qt type shows here.
#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/dragdrop.h"
#include "platform/glcontext.h"
#include "platform/ui.h"

namespace platform::qt {

// Creates the application object when there is none, installs this backend and the
// Qt image decoders. argc and argv must outlive the application (Qt keeps them).
void Install(int& argc, char** argv);
bool IsInstalled();
// True when the windows show on no screen a person sees (Qt's off-screen or minimal
// platform): such a run is unattended like a picture run.
bool IsOffScreen();

// An unattended run (a picture taken without a display): nobody can answer a window. A
// message box writes its caption and text to stderr and answers its default button; a
// modal dialog is cancelled at once, said on stderr. UnattendedPrompts counts both since
// the switch was set, for the run's exit status.
void SetUnattended(bool on);
int UnattendedPrompts();

// Adds the picture formats Qt's plug-ins read (TIFF, GIF, WebP, ...) to LoadImage*.
void InstallImageCodec();

// GL canvases draw through Qt's OpenGL from now on (the window system's, GLX on an X
// display); where Qt has none (its off-screen platform without a display), through the
// fallback (the core's off-screen context, CreateOffScreenGlContext).
void InstallGlContexts(GlContextFactory fallback);
// A context through Qt's OpenGL alone; null, and why, where Qt has none.
std::unique_ptr<GlContext> CreateQtGlContext(Size size, std::string* why = nullptr);

// Runs the application's event loop until the last window closes; the exit code.
int RunEventLoop();
// Ends the event loop that RunEventLoop runs.
void QuitEventLoop(int status = 0);

// A top-level window as it shows on screen (for screenshots); nullopt when the
// window has no widget.
std::optional<Bitmap> GrabWindow(Window& w);
// A window's own area as it shows: a child window (the board, a bar) without the
// top-level window around it; nullopt when the window has no widget.
std::optional<Bitmap> GrabWidget(Window& w);
// Whether a window's widget has the keyboard focus.
bool HasKeyboardFocus(Window& w);
// The tip a window's widget shows while the pointer rests on it (empty: none).
std::string ShownToolTip(Window& w);
// The icon the desktop is given for a top-level window (null: the program's icon), as a
// picture side pixels square; nothing when there is none.
std::optional<Bitmap> ShownWindowIcon(Window* w, int side = 32);
// A key (VK_ code, MK_SHIFT / MK_CONTROL) pressed and released on a window's widget as
// the window system delivers it: shortcuts first, then the widget and the windows above
// it. For scripted runs; false for a window without a widget or a key it cannot play.
bool PressKey(Window& w, int vk, unsigned flags = 0);
// The same key as a person types it in the window w lies in: that window made the active
// one, the key goes to the widget with the keyboard focus there (an editor a grid opened,
// say), shortcuts first. False when nothing there has the focus or the key cannot be played.
bool PressKeyInFocus(Window& w, int vk, unsigned flags = 0);
// The top-level window w lies in made the active one, as a person's click on it makes it
// (a click on a widget of the active window gives that widget the keyboard focus).
void ActivateWindowOf(Window& w);
// The picture of the window written as PNG at path. False when it could not be drawn or
// written; problem then says why the file could not be written ("its folder F does not
// exist", "the disk is full"), or stays empty when the window gave no picture.
bool SaveWindowPng(Window& w, const std::string& path, std::string* problem = nullptr);
// The same for a program's --screenshot: false after saying on stderr, after the program's
// name, why the picture could not be drawn or written.
bool SaveWindowPngOrSay(Window& w, const std::string& path, const char* program);
// What a shown label, check box, radio button or push button needs to show its whole
// text in the font it shows it in: the width and height its text takes (a label's text
// wrapped at its own width, so a word wider than the label widens it), box, spacing or
// frame and margins included.
// nullopt for other windows, a picture, an empty text or a window without a widget.
std::optional<Size> ShownTextNeeds(Window& control);
// The names on the tabs of a frame's docked bars that a tab shows cut (narrower than its
// name and the style's room around it); empty for a window without a main window.
std::vector<std::string> CutTabNames(Window& frame);

// A person's input for scripted runs (program tests), through the widgets as a user's
// input arrives (QtScript.cpp).
// Chooses a menu bar item by the texts on its way ({"File", "Save"}; the '&' marks and
// the shortcut text are not matched): each menu on the way asks its items' states, as when
// it opens, and the command has run when this returns. False when no item has the texts
// or it is disabled. A dialog's menu bar is chosen from the same way.
bool ChooseMenuItem(Window& frame, const std::vector<std::string>& texts);
// The items of a menu found the same way ({"File"}) as they read on the screen: a single
// '&' marks the next letter and shows not, "&&" shows as '&', the shortcut text is left out.
// Separators give empty texts; nothing when there is no such menu.
std::vector<std::string> ShownMenuItems(Window& frame, const std::vector<std::string>& menuTexts);
// Rests the pointer on a menu item found the same way, enabled or greyed, its menu open,
// and calls whileOver meanwhile; the menu closes afterwards. False when there is no item.
bool HoverMenuItem(Window& frame, const std::vector<std::string>& texts,
                   const std::function<void()>& whileOver);
// Clicks a command's button on a shown tool bar once the buttons asked for their states;
// the command has run when this returns. False when no shown bar has it or it is disabled.
bool ClickToolBarButton(Window& frame, int command);
// The user pulls a tool bar off its row and lets it float as a window of its own with its
// top left corner at a screen point. False when the frame has no such bar.
bool FloatToolBar(Window& frame, int barId, Point screenTopLeft);
// The screen rectangle of a floating tool bar's window; nothing while it docks (or when
// the frame has no such bar).
std::optional<Rect> FloatingToolBarRect(Window& frame, int barId);
// Drags the edge between a docked docking bar and the frame's middle, as a person widens or
// narrows the bar, to make it `width` pixels wide (as far as the frame lets it); false when
// the bar is not docked.
bool DragDockingBarWidth(Window& bar, int width);
// The data dragged from another window or program and dropped at a point of a window's
// widget, each format under its clipboard MIME type, as the window system delivers it: the
// effect (DROPEFFECT_NONE when the window refused it).
int DropOnWidget(Window& w, const MemoryDropData& data, Point pt);
// A frame's document windows as they show: their titles in the order they were added,
// the active one's title (empty: none); the user activates one by its title, or closes
// it through its own window's close button (the frame is asked). False when the frame
// shows no document window of that title.
std::vector<std::string> MdiWindowTitles(Window& frame);
std::string ActiveMdiWindowTitle(Window& frame);
bool ActivateMdiWindow(Window& frame, const std::string& title);
bool CloseMdiWindow(Window& frame, const std::string& title);
// The folder an open file dialog shows in its "Look in" box, as a person reads it; empty
// for a window that is no shown file dialog.
std::string ShownFileDialogFolder(Window& fileDialog);
// What a frame shows of its commands, as a person sees it: every menu item (each menu
// opened in turn, so that it asks for its items' states) and every button of its tool bars.
struct ShownCommand {
    std::string where;  // the menu's path ("File/Recent") or the tool bar's title
    int id = 0;
    std::string text;  // a menu item's label (with its key), a button's tip
    bool onBar = false, barShown = false, enabled = false, checked = false, hasIcon = false;
};
std::vector<ShownCommand> ShownCommands(Window& frame);
// The pointer comes to rest on a command's button of a tool bar (leave: then leaves the
// bar). False when no tool bar has the button.
bool HoverToolBarButton(Window& frame, int command, bool leave);
// A mouse event at a client point of a window, as the window system delivers it: kind
// gives the button that changed, flags the buttons held and MK_SHIFT / MK_CONTROL.
bool SendMouse(Window& w, MouseEvent::Kind kind, Point clientPt, unsigned flags = 0);
// The menu request of a right click at a client point of a window, as the window system
// sends it after the click; it has been handled (any menu chosen from) when this returns.
bool RequestContextMenu(Window& w, Point clientPt);
// The title bar's maximise (maximize true) or restore button of a top-level window, as
// the window system carries it out; the window has taken its new size when this returns.
// False for a window without a widget or one whose title bar offers no maximise.
bool PressMaximizeButton(Window& w, bool maximize);
// Turns the mouse wheel over a client point: delta in eighths of a degree (120 a notch,
// away from the user positive).
bool TurnWheel(Window& w, Point clientPt, int delta, unsigned flags = 0);
// Works a window's own scroll bar as a person does: an SB_ code (a line, a page, an end;
// SB_THUMBPOSITION drags the thumb to pos and lets it go). False when the bar is not shown.
bool WorkScrollBar(Window& w, bool vertical, int code, int pos = 0);
// Types into a cell of a grid control (row and column as it shows them) and ends the edit
// with Enter; the window has taken the edit when this returns. False for a cell the user
// cannot type into (hidden, read-only, out of the grid).
bool TypeInCell(Window& grid, int row, int col, const std::string& text);
// Types into a grid control as a person's keys reach it after a click: the first key
// opens the editor of the control's current cell, Enter ends the edit. False when no
// editor opened.
bool TypeAtCurrentCell(Window& grid, const std::string& text);
// Types into a spin cell (nothing when `typed` is empty), presses its up arrow key `steps`
// times (down for a negative count) and ends the edit with Enter. False for a cell that
// offers no spin buttons.
bool SpinInCell(Window& grid, int row, int col, const std::string& typed, int steps);
// Opens the drop-down list of a cell, chooses the item with the text and ends the edit
// with Enter. False for a cell without a list or a text the list lacks.
bool ChooseInCell(Window& grid, int row, int col, const std::string& item);
// A click on a tab of a row of tabs, as a person clicks it; true when that tab is in front.
bool ClickTab(Window& tabs, int index);
// Clicks a row of a grid control as a person does: with `add` the row joins the rows
// selected (Ctrl held), else it alone is selected. False for a row the grid lacks.
bool ClickGridRow(Window& grid, int row, bool add = false);
// Clicks a cell of a grid control (row and column as it shows them) with the left button,
// as a person does: the row becomes the current one, a check box or radio button is set.
// False for a cell the grid does not show.
bool ClickGridCell(Window& grid, int row, int col);
// Double-clicks a cell of a grid control (row and column as it shows them).
bool DoubleClickGridCell(Window& grid, int row, int col);
// Clicks a column heading of a grid control that shows headings.
bool ClickGridHeading(Window& grid, int col);
// Clicks a drop-down list's box, which opens its list, then clicks where the list's row
// `row` shows when the list drops down below the box (a row's height per row under the
// box's bottom edge), as a person aims at the row they expect there: the row that lies
// there is chosen. False when the window is no drop-down list, its list did not open or
// no row of it lies at that point.
bool ClickDropDownRow(Window& combo, int row);
// The rows of a drop-down list as a person reads them when it drops down: cut short (with
// "…") where the list is too narrow for them; empty when it does not drop down.
std::vector<std::string> ShownDropDownRows(Window& combo);
// A grid's column heading as a person reads it: cut short (with "…") where its column is
// too narrow for it; empty for a hidden column or one the grid does not have.
std::string ShownGridHeading(Window& grid, int col);
// A grid control's cell (row and column as it shows them) as a person reads it: cut short
// (with "…") where its column is too narrow for it; empty for a hidden column or a cell the
// grid does not have.
std::string ShownGridCell(Window& grid, int row, int col);
// How much of a grid's column a person sees: the column's width and the part of it that the
// grid's view shows scrolled to its left edge (less where the view's edge, or a bar or window
// the grid lies in, cuts it); zero for a hidden column or one the grid does not have.
struct ShownColumn {
    int width = 0;
    int seen = 0;
};
ShownColumn ShownGridColumn(Window& grid, int col);
// A grid control's cell (row and column as it shows them) as it is drawn on screen;
// nullopt for a cell the grid does not show.
std::optional<Bitmap> GrabGridCell(Window& grid, int row, int col);
// Drags rows first..last of a grid control (as it shows them) and drops them on row
// `before`'s upper half (past the last row: below it); the window has taken the move when
// this returns. False when the grid does not offer its rows for dragging.
bool DragGridRows(Window& grid, int first, int last, int before);
// Presses on row `row` of a grid control (as it shows them) and moves the pointer away by
// `by` pixels with the button held, as a person drags a row out of the grid; the drag the
// program starts (answered by a drag handler in a scripted run) has ended when this
// returns. False when the grid does not offer its rows to be dragged out.
bool DragGridRowOut(Window& grid, int row, Point by);
// The updates the program makes while it idles (the bars' controls, the buttons' states)
// run now, as they do when a person pauses.
void RunIdleUpdates();
// Answers for the modal windows that open next, in order of opening. A dialog's answer
// runs once the dialog shows, from inside its modal loop (set controls, press a button);
// a dialog still open after it is cancelled. A message box takes the next button id, a
// context menu the next command id (0: dismissed), without showing. Without a queued
// answer a window waits for the user (or, unattended, is cancelled or dismissed).
void PushDialogAnswer(std::function<void(Dialog&)> answer);
void PushMessageBoxAnswer(int id);
// The text of the last message box that took a queued answer (empty after ClearAnswers).
std::string AnsweredMessageBoxText();
// The texts of every message box that took a queued answer, in order (empty after ClearAnswers).
std::vector<std::string> AnsweredMessageBoxTexts();
// Its caption.
std::string AnsweredMessageBoxCaption();
void PushPopupMenuAnswer(int commandId);
// The items of the last context menu that took a queued answer, as its caller prepared them
// (greyed ones disabled); empty after ClearAnswers.
std::vector<MenuItem> AnsweredPopupMenu();
int PendingAnswers();
void ClearAnswers();

}  // namespace platform::qt
