// Qt keys and mouse state in the original's terms (VK_ codes, MK_ bits); the F1 key as
// a help request; keys played as the window system delivers them.
#include <QApplication>

#include "platform/help.h"
#include "platform/keys.h"
#include "platform/qt/QtBackend.h"
#include "platform/qt/QtPeers.h"

// Qt's own delivery of a key to shortcuts before the widget gets it (what its test
// library calls; exported by Qt Gui).
Q_GUI_EXPORT bool qt_sendShortcutOverrideEvent(QObject* o, ulong timestamp, int k, Qt::KeyboardModifiers mods,
                                               const QString& text, bool autorep, ushort count);

namespace platform::qt {

// Folds Qt's two separate sets into one word of MK_ bits; left button with Shift held gives
// MK_LBUTTON | MK_SHIFT. Alt has no bit here, so SurfaceCore::Key, which passes Qt::NoButton, adds
// MK_ALT itself.
unsigned MouseFlags(Qt::MouseButtons buttons, Qt::KeyboardModifiers mods)
{
    unsigned f = 0;
    if (buttons & Qt::LeftButton)
        f |= MK_LBUTTON;
    if (buttons & Qt::RightButton)
        f |= MK_RBUTTON;
    if (buttons & Qt::MiddleButton)
        f |= MK_MBUTTON;
    if (mods & Qt::ShiftModifier)
        f |= MK_SHIFT;
    if (mods & Qt::ControlModifier)
        f |= MK_CONTROL;
    return f;
}

// The order of the tests matters: keypad keys are settled first, because Qt reports the same key
// value for a keypad key and its twin on the main block and tells them apart by KeypadModifier. A
// key with no code gives 0, and SurfaceCore::Key then passes the event on only if it carries text.
int VirtualKeyOf(const QKeyEvent& e)
{
    const int k = e.key();
    const bool keypad = e.modifiers() & Qt::KeypadModifier;
    if (keypad) {
        // Keypad 7 gives 0x60 + 7 = 0x67, while 7 on the main row falls to the later test and
        // gives '0' + 7 = 0x37.
        if (k >= Qt::Key_0 && k <= Qt::Key_9)
            return 0x60 + (k - Qt::Key_0);  // VK_NUMPAD0..9
        switch (k) {
        case Qt::Key_Asterisk: return 0x6A;  // VK_MULTIPLY
        case Qt::Key_Plus: return 0x6B;      // VK_ADD
        case Qt::Key_Minus: return 0x6D;     // VK_SUBTRACT
        case Qt::Key_Period: return 0x6E;    // VK_DECIMAL
        case Qt::Key_Slash: return 0x6F;     // VK_DIVIDE
        // Other keypad keys go on to the common tests below: keypad Enter comes out as 0x0D, just
        // like Return.
        default: break;
        }
    }
    // Qt reports a letter key by its capital whether or not Shift is down, so 'A' stands for both;
    // the case is found in the event's text.
    if (k >= Qt::Key_A && k <= Qt::Key_Z)
        return 'A' + (k - Qt::Key_A);
    if (k >= Qt::Key_0 && k <= Qt::Key_9)
        return '0' + (k - Qt::Key_0);
    // The function keys run in step in both numberings: F5 gives 0x70 + 4 = 0x74.
    if (k >= Qt::Key_F1 && k <= Qt::Key_F24)
        return 0x70 + (k - Qt::Key_F1);
    switch (k) {
    case Qt::Key_Backspace: return 0x08;
    case Qt::Key_Tab:
    // Qt turns Shift+Tab into a key of its own. It is the same physical key, so it gets the code
    // of Tab, and Shift is still told by the modifier flags.
    case Qt::Key_Backtab: return 0x09;
    case Qt::Key_Clear: return 0x0C;
    case Qt::Key_Return:
    case Qt::Key_Enter: return 0x0D;
    case Qt::Key_Shift: return 0x10;
    case Qt::Key_Control: return 0x11;
    case Qt::Key_Alt: return 0x12;
    case Qt::Key_Pause: return 0x13;
    case Qt::Key_CapsLock: return 0x14;
    case Qt::Key_Escape: return 0x1B;
    case Qt::Key_Space: return 0x20;
    case Qt::Key_PageUp: return 0x21;
    case Qt::Key_PageDown: return 0x22;
    case Qt::Key_End: return 0x23;
    case Qt::Key_Home: return 0x24;
    case Qt::Key_Left: return 0x25;
    case Qt::Key_Up: return 0x26;
    case Qt::Key_Right: return 0x27;
    case Qt::Key_Down: return 0x28;
    case Qt::Key_Print: return 0x2C;
    case Qt::Key_Insert: return 0x2D;
    case Qt::Key_Delete: return 0x2E;
    case Qt::Key_Help: return 0x2F;
    // Shifted digits report their symbol; the key is the digit (US layout).
    case Qt::Key_Exclam: return '1';
    case Qt::Key_At: return '2';
    case Qt::Key_NumberSign: return '3';
    case Qt::Key_Dollar: return '4';
    case Qt::Key_Percent: return '5';
    case Qt::Key_AsciiCircum: return '6';
    case Qt::Key_Ampersand: return '7';
    // Reached for the main row alone, since the asterisk of the keypad has already returned 0x6A
    // above.
    case Qt::Key_Asterisk: return '8';
    case Qt::Key_ParenLeft: return '9';
    case Qt::Key_ParenRight: return '0';
    case Qt::Key_NumLock: return 0x90;
    case Qt::Key_ScrollLock: return 0x91;
    case Qt::Key_Semicolon:
    case Qt::Key_Colon: return 0xBA;
    case Qt::Key_Equal:
    // The shifted and plain symbols of one key share its code; the plus of the keypad has already
    // returned 0x6B.
    case Qt::Key_Plus: return 0xBB;
    case Qt::Key_Comma:
    case Qt::Key_Less: return 0xBC;
    case Qt::Key_Minus:
    case Qt::Key_Underscore: return 0xBD;
    case Qt::Key_Period:
    case Qt::Key_Greater: return 0xBE;
    case Qt::Key_Slash:
    case Qt::Key_Question: return 0xBF;
    case Qt::Key_QuoteLeft:
    case Qt::Key_AsciiTilde: return 0xC0;
    case Qt::Key_BracketLeft:
    case Qt::Key_BraceLeft: return 0xDB;
    case Qt::Key_Backslash:
    case Qt::Key_Bar: return 0xDC;
    case Qt::Key_BracketRight:
    case Qt::Key_BraceRight: return 0xDD;
    case Qt::Key_Apostrophe:
    case Qt::Key_QuoteDbl: return 0xDE;
    default: return 0;
    }
}

namespace {

// F1 without modifiers, in any window: the window whose widget has the key asks for help
// before the widget sees the key (the system sent WM_HELP instead of the key).
class HelpKeyFilter : public QObject {
protected:
    // Returning true ends the delivery, so the widget does not get the key; returning false lets
    // it through unchanged.
    bool eventFilter(QObject* target, QEvent* e) override
    {
        // The filter sits on the application and so sees the events of every kind of object. Qt
        // hands a key to the native window object before the widget, and that first pass must not
        // ask for help.
        if (e->type() != QEvent::KeyPress || !target->isWidgetType())
            return false;
        const auto* key = static_cast<QKeyEvent*>(e);
        // The keypad bit is masked out because it is no modifier the user holds; Shift+F1 or
        // Ctrl+F1 goes on to the widget.
        if (key->key() != Qt::Key_F1 || (key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
            return false;
        // The widget with the key may be an inner part of a control, so the search climbs its
        // parents to the nearest one that belongs to a window.
        Window* from = ModelWindowOf(static_cast<QWidget*>(target));
        if (!from)
            return false;
        // Stays false if RequestHelp throws, as Guarded swallows the exception; the key then
        // reaches the widget as usual.
        bool answered = false;
        Guarded("OnHelp", [&] { answered = RequestHelp(*from); });
        if (answered)
            e->accept();
        return answered;
    }
};

// The Qt key of a virtual-key code (letters, digits, function keys and a few others).
int QtKeyOf(int vk)
{
    // Qt numbers these keys by their ASCII capitals and digits, so the code is the same on both
    // sides.
    if ((vk >= 'A' && vk <= 'Z') || (vk >= '0' && vk <= '9'))
        return vk;
    // The result is the plain digit key; PressKeyOn adds KeypadModifier for it. So 0x65 becomes
    // Key_5 with the keypad bit, which VirtualKeyOf reads back as 0x65 and not as '5'.
    if (vk >= 0x60 && vk <= 0x69)  // VK_NUMPAD0..9
        return Qt::Key_0 + (vk - 0x60);
    if (vk >= 0x70 && vk <= 0x87)
        return Qt::Key_F1 + (vk - 0x70);
    switch (vk) {
    case 0x08: return Qt::Key_Backspace;
    case 0x09: return Qt::Key_Tab;
    case 0x0D: return Qt::Key_Return;
    case 0x1B: return Qt::Key_Escape;
    case 0x20: return Qt::Key_Space;
    case 0x21: return Qt::Key_PageUp;
    case 0x22: return Qt::Key_PageDown;
    case 0x23: return Qt::Key_End;
    case 0x24: return Qt::Key_Home;
    case 0x25: return Qt::Key_Left;
    case 0x26: return Qt::Key_Up;
    case 0x27: return Qt::Key_Right;
    case 0x28: return Qt::Key_Down;
    case 0x2D: return Qt::Key_Insert;
    case 0x2E: return Qt::Key_Delete;
    case 0x6A: return Qt::Key_Asterisk;  // on the keypad
    case 0x6B: return Qt::Key_Plus;
    case 0x6D: return Qt::Key_Minus;
    case 0x6E: return Qt::Key_Period;
    case 0x6F: return Qt::Key_Slash;
    case 0xBB: return Qt::Key_Equal;
    case 0xBC: return Qt::Key_Comma;
    case 0xBD: return Qt::Key_Minus;
    case 0xBE: return Qt::Key_Period;
    case 0xBF: return Qt::Key_Slash;
    // 0 makes PressKey and PressKeyInFocus refuse the key. The table covers less than
    // VirtualKeyOf: Shift (0x10), for one, has no entry and can't be played alone, but is given
    // through the flags.
    default: return 0;
    }
}

}  // namespace

// May be called more than once: a second call finds the filter and leaves. A call made before the
// application exists does nothing and leaves the pointer null, so a later one can still install
// it. The application owns the filter.
void InstallHelpKey()
{
    static HelpKeyFilter* filter = nullptr;
    if (filter || !QApplication::instance())
        return;
    filter = new HelpKeyFilter;
    filter->setParent(QApplication::instance());
    QApplication::instance()->installEventFilter(filter);
}

namespace {

// The key pressed and released on a widget of the active window: shortcuts first.
bool PressKeyOn(QWidget* widget, int vk, unsigned flags)
{
    // Repeats the callers' checks, so that it holds for whatever widget it is given.
    const int key = QtKeyOf(vk);
    if (!widget || key == 0)
        return false;
    Qt::KeyboardModifiers mods;
    if (flags & MK_SHIFT)
        mods |= Qt::ShiftModifier;
    if (flags & MK_CONTROL)
        mods |= Qt::ControlModifier;
    if (flags & MK_ALT)
        mods |= Qt::AltModifier;
    // Without this bit 0x6B would arrive as the plus of the main block, and VirtualKeyOf would
    // report 0xBB.
    if (vk >= 0x60 && vk <= 0x6F && vk != 0x6C)
        mods |= Qt::KeypadModifier;
    QString text;
    // Keys with a value under 0x100 are characters; named keys such as Return or the arrows lie
    // far above and carry no text, nor does anything pressed with Ctrl or Alt. 'A' types "a", and
    // "A" with MK_SHIFT.
    if (key < 0x100 && !(flags & (unsigned(MK_CONTROL) | MK_ALT)))
        text = (flags & MK_SHIFT) ? QString(QChar(key)) : QString(QChar(key)).toLower();
    // The key may close the window and delete the widget; the pointer then turns null and the
    // release below is left out.
    QPointer<QWidget> target = widget;
    // True means that a shortcut took the key, and the press is then not sent. The release follows
    // in either case as long as the widget lives.
    if (!qt_sendShortcutOverrideEvent(target, 0, key, mods, text, false, 1)) {
        QKeyEvent press(QEvent::KeyPress, key, mods, text);
        QApplication::sendEvent(target, &press);
    }
    if (target) {
        QKeyEvent release(QEvent::KeyRelease, key, mods, text);
        QApplication::sendEvent(target, &release);
    }
    // Tells that the key was played, not that a widget or shortcut did anything with it.
    return true;
}

// Keys reach the active window only: its shortcuts, then the widget with the key.
void Activate(QWidget* widget)
{
    // Activation and the focus change it brings arrive as events, so they are let through here
    // before the caller looks at the focus or sends a key. A window that is active already costs
    // nothing.
    if (QWidget* top = widget->window(); top != QApplication::activeWindow()) {
        QApplication::setActiveWindow(top);
        QCoreApplication::processEvents();
    }
}

}  // namespace

// Plays the key on the window's own widget, wherever the focus is. The key is checked before
// Activate, so an unknown code returns false without changing the active window.
bool PressKey(Window& w, int vk, unsigned flags)
{
    QtPeer* peer = QtPeerOf(w);
    QWidget* widget = peer ? peer->Widget() : nullptr;
    if (!widget || QtKeyOf(vk) == 0)
        return false;
    Activate(widget);
    return PressKeyOn(widget, vk, flags);
}

void ActivateWindowOf(Window& w)
{
    if (QtPeer* peer = QtPeerOf(w); peer && peer->Widget())
        Activate(peer->Widget());
}

// Unlike PressKey, this gives the key to whichever widget has the focus in the same top-level
// window as w.
bool PressKeyInFocus(Window& w, int vk, unsigned flags)
{
    QtPeer* peer = QtPeerOf(w);
    QWidget* widget = peer ? peer->Widget() : nullptr;
    if (!widget || QtKeyOf(vk) == 0)
        return false;
    Activate(widget);
    // Read after Activate, since activation can move the focus. If nothing has it, or it lies in
    // another top-level window, the key is not played.
    QWidget* focus = QApplication::focusWidget();
    if (!focus || focus->window() != widget->window())
        return false;
    return PressKeyOn(focus, vk, flags);
}

}  // namespace platform::qt
