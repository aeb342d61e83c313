// The headless backend: dialogs answered by queued handlers, message boxes by
// queued answers, drawing recorded per window, timers fired on request.
#include "platform/headless.h"
#include "platform/heldkeys.h"
#include "platform/keys.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>

#include "platform/beep.h"
#include "platform/clipboard.h"
#include "platform/clock.h"
#include "platform/cursor.h"
#include "platform/focus.h"
#include "platform/fontdialog.h"
#include "platform/framelayout.h"
#include "platform/picture.h"
#include "platform/printer.h"
#include "platform/popup.h"
#include "platform/uithread.h"

namespace platform::headless {

namespace {

// Window and id together identify a timer, so two windows may use the same id. Firing goes by list
// order, not by the interval in ms.
struct Timer {
    Window* w;
    int id;
    int ms;
};

// Kept for the whole process: windows still created when statics are destroyed
// detach through it.
struct State {
    std::deque<DialogHandler> handlers;
    StandingDialogHandler standing;
    int beeps = 0;
    std::vector<std::pair<int, int>> tones;
    int escapes = 0;
    std::deque<int> answers;
    std::deque<int> menuAnswers;
    std::vector<std::vector<MenuItem>> menus;
    std::vector<MessageBoxRecord> boxes;
    Size screen{1280, 1024};
    double screenCm[2] = {0.0, 0.0};
    std::vector<Timer> timers;
    // Keyed by window address. Ownership is shared because a WindowDC may outlive its entry here
    // when Reset or Forget erases it.
    std::map<const Window*, std::shared_ptr<RecordingDC>> recordings;
};

State& S()
{
    static auto* s = new State();
    return *s;
}

// The recording is made on first request, at the client size of that moment, and then reused. A
// window first asked at 200 x 100 keeps that recording after growing to 400 x 300, until Forget or
// Reset drops it. An empty client area gets a default-constructed recording.
std::shared_ptr<RecordingDC> RecordingOf(Window& w)
{
    auto& slot = S().recordings[&w];
    if (!slot) {
        Rect r = w.GetClientRect();
        slot = r.IsEmpty() ? std::make_shared<RecordingDC>()
                           : std::make_shared<RecordingDC>(r.Width(), r.Height());
    }
    return slot;
}

// A window's DC: its own settings, drawing into the window's recording.
class WindowDC : public DC {
public:
    explicit WindowDC(std::shared_ptr<RecordingDC> target) : m_target(std::move(target)) {}

    void Line(Point a, Point b) override { Sync().Line(a, b); }
    void Polyline(const std::vector<Point>& pts) override { Sync().Polyline(pts); }
    void Polygon(const std::vector<Point>& pts) override { Sync().Polygon(pts); }
    void PolyBezier(const std::vector<Point>& pts) override { Sync().PolyBezier(pts); }
    void Rectangle(const Rect& r) override { Sync().Rectangle(r); }
    void Ellipse(const Rect& r) override { Sync().Ellipse(r); }
    void Arc(const Rect& box, Point start, Point end) override { Sync().Arc(box, start, end); }
    void FillRect(const Rect& r, Color c) override { Sync().FillRect(r, c); }
    void SetPixel(Point p, Color c) override { Sync().SetPixel(p, c); }
    void TextOut(Point p, const std::string& text) override { Sync().TextOut(p, text); }
    Size GetTextExtent(const std::string& text) override { return Sync().GetTextExtent(text); }
    TextMetrics GetTextMetrics() override { return Sync().GetTextMetrics(); }
    void DrawBitmap(const Bitmap& bmp, const Rect& dst) override { Sync().DrawBitmap(bmp, dst); }
    // A window's DC is a screen DC: with a physical size set, it answers for the screen.
    int GetDeviceCaps(int cap) const override
    {
        const auto& s = headless::S();
        // Both dimensions must be positive before the screen answers. Otherwise, and for any
        // capability not listed here, the recording's own answer is used.
        if (s.screenCm[0] > 0 && s.screenCm[1] > 0) {
            switch (cap) {
            case HORZRES: return s.screen.cx;
            case VERTRES: return s.screen.cy;
            // Centimetres become whole millimetres by rounding, not truncation: 33.87 cm gives
            // 338.7 and is reported as 339.
            case HORZSIZE: return int(std::lround(s.screenCm[0] * 10.0));
            case VERTSIZE: return int(std::lround(s.screenCm[1] * 10.0));
            default: break;
            }
        }
        return m_target->GetDeviceCaps(cap);
    }
    std::unique_ptr<DC> CreateCompatibleDC(int w, int h) override
    {
        return m_target->CreateCompatibleDC(w, h);
    }
    void BitBlt(Point dst, Size size, DC& src, Point srcAt, unsigned rop) override
    {
        Sync().BitBlt(dst, size, src, srcAt, rop);
    }

private:
    // Several WindowDCs can share one recording, each with its own pen, colours, origins and clip.
    // Copying the settings before each drawing or measuring call keeps one DC's state from leaking
    // into another's output. A new drawing override must go through here too.
    RecordingDC& Sync()
    {
        RecordingDC& t = *m_target;
        t.SelectPen(m_pen);
        t.SelectBrush(m_brush);
        t.SelectFont(m_font);
        t.SetROP2(m_rop2);
        t.SetTextColor(m_textColor);
        t.SetBkColor(m_bkColor);
        t.SetBkMode(m_bkMode);
        t.SetTextAlign(m_textAlign);
        t.SetWindowOrg(m_windowOrg);
        t.SetViewportOrg(m_viewportOrg);
        t.MoveTo(m_pos);
        t.SelectClipRect(GetClipRect());
        t.SelectClipPolygon(GetClipPolygon());
        return t;
    }
    std::shared_ptr<RecordingDC> m_target;
};

// A headless peer paints on UpdateWindow what was invalidated, into the recording.
class Peer : public WindowPeer {
public:
    explicit Peer(Window& w) : m_window(w) {}
    void Changed(Window& w, Change what) override;
    // The rectangle is ignored: any invalidation marks the whole window, and several before the
    // next Update lead to a single OnPaint.
    void Invalidate(const Rect*) override { m_invalid = true; }
    void Update() override
    {
        if (!m_invalid)
            return;
        // Cleared before painting, so an Invalidate made inside OnPaint survives and is painted by
        // the next Update instead of being lost.
        m_invalid = false;
        WindowDC dc(RecordingOf(m_window));
        m_window.OnPaint(dc);
    }

private:
    Window& m_window;
    bool m_invalid = false;
};

// Walks the whole subtree and skips windows that already have a peer, so it can be run again after
// each change of children without replacing a peer and losing its pending invalidation.
void GivePeers(Window& w)
{
    if (!w.Peer())
        w.SetPeer(std::make_unique<Peer>(w));
    for (const auto& c : w.Children())
        GivePeers(*c);
}

// New children arrive without peers, so a change in the child list repeats the walk from that
// window. Other changes need no work here.
void Peer::Changed(Window& w, Change what)
{
    if (what == Change::Children)
        GivePeers(w);
}

// Timers and recordings hold raw window addresses. They must go when the window detaches, or
// FireTimers would call a dead window and a later one at the same address would inherit the old
// recording.
void Forget(Window& w)
{
    auto& s = S();
    std::erase_if(s.timers, [&](const Timer& t) { return t.w == &w; });
    s.recordings.erase(&w);
    for (const auto& c : w.Children())
        Forget(*c);
}

class HeadlessBackend final : public UiBackend {
public:
    void Attach(Window& w) override { GivePeers(w); }
    void Detach(Window& w) override { Forget(w); }

    void RunModal(Dialog& d) override { Run(d); }
    void RunFileDialog(FileDialog& d) override { Run(d); }

    int MessageBox(Window* owner, const std::string& text, const std::string& caption, unsigned type) override
    {
        auto& s = S();
        int answer;
        if (!s.answers.empty()) {
            answer = s.answers.front();
            s.answers.pop_front();
        } else {
            // Reached only with nothing queued. A queued answer is returned as it is, without
            // checking that the box type offers that button.
            answer = DefaultAnswer(type);
        }
        s.boxes.push_back({text, caption, type, owner, answer});
        return answer;
    }

    Size ScreenSize() override { return S().screen; }
    bool ScreenSizeCm(double& widthCm, double& heightCm) override
    {
        // With either dimension unset the caller's variables are left untouched.
        if (S().screenCm[0] <= 0 || S().screenCm[1] <= 0)
            return false;
        widthCm = S().screenCm[0];
        heightCm = S().screenCm[1];
        return true;
    }

    std::unique_ptr<DC> GetDC(Window& w) override { return std::make_unique<WindowDC>(RecordingOf(w)); }

    void StartTimer(Window& w, int id, int ms) override
    {
        auto& t = S().timers;
        // Starting a running timer again changes its interval in place and keeps its turn: after
        // starting 1, 2 and then 1 again, the order is still 1, 2.
        auto it = std::find_if(t.begin(), t.end(), [&](const Timer& x) { return x.w == &w && x.id == id; });
        if (it != t.end())
            it->ms = ms;
        else
            t.push_back({&w, id, ms});
    }

    void StopTimer(Window& w, int id) override
    {
        std::erase_if(S().timers, [&](const Timer& x) { return x.w == &w && x.id == id; });
    }

    void PumpMessages() override { RunUiThreadTasks(); }

    int TrackPopupMenu(const std::vector<MenuItem>& items, Window&, Point) override
    {
        auto& s = S();
        // Recorded before the answer is looked up, so a dismissed menu is in the record too. A
        // queued id is not checked against the items.
        s.menus.push_back(items);
        if (s.menuAnswers.empty())
            return 0;
        const int id = s.menuAnswers.front();
        s.menuAnswers.pop_front();
        return id;
    }

private:
    static void Run(Dialog& d)
    {
        auto& s = S();
        // A standing handler that returns true without ending the dialog still leads to IDCANCEL,
        // so RunModal cannot return with the dialog running.
        if (s.standing && s.standing(d)) {
            if (!d.ModalEnded())
                d.EndDialog(IDCANCEL);
            return;
        }
        if (!s.handlers.empty()) {
            // Taken off the queue before it runs, because the handler may open another dialog.
            // With A and B queued, a dialog opened inside A is answered by B.
            DialogHandler h = std::move(s.handlers.front());
            s.handlers.pop_front();
            // An empty handler still uses up its place in the queue, and its dialog is cancelled.
            if (h)
                h(d);
        }
        if (!d.ModalEnded())
            d.EndDialog(IDCANCEL);
    }
};

}  // namespace

void Install()
{
    SetBackend(std::make_unique<HeadlessBackend>());
    // A headless run has the in-process clipboard, empty.
    SetClipboardBackend(nullptr);
    // Empty functions remove whatever source or sink an earlier backend or test installed.
    SetHeldKeyModifiersSource({});
    SetHeldDigitKeySource({});
    SetHeldKeySource({});
    // Each true answer uses up one press: after two PressEscape calls the answers are true, true,
    // then false.
    SetEscapeKeySource([] {
        if (S().escapes == 0)
            return false;
        --S().escapes;
        return true;
    });
    SetCursorSink({});
    SetCursorPictureSink({});
    SetCursorPositionSink({});
    SetBeepSink([] { ++S().beeps; });
    SetToneSink([](int hz, int ms) { S().tones.emplace_back(hz, ms); });
    SetFocusSink({});
    SetFontFaceSource({});
    SetFrameLayoutBackend({});
    SetPictureSurfaces({});
    SetPdfSurfaceFactory({});
    // Time passes at once: a wait fires the running timers.
    SetWaitMessageHandler([](int maxMs) {
        FireTimers();
        return maxMs;
    });
    Reset();
}

// Windows keep their peers, so they can go on painting and get fresh recordings on demand.
// References obtained earlier from WindowRecording must not be used afterwards.
void Reset()
{
    auto& s = S();
    s.handlers.clear();
    s.standing = {};
    s.beeps = 0;
    s.tones.clear();
    s.escapes = 0;
    s.answers.clear();
    s.boxes.clear();
    s.menuAnswers.clear();
    s.menus.clear();
    s.screen = {1280, 1024};
    s.screenCm[0] = s.screenCm[1] = 0.0;
    // Clock and cursor position hooks are cleared here as well as in Install, so one set by a test
    // does not reach the next.
    SetMillisecondsOfDaySource({});
    SetCursorPositionSink({});
    s.timers.clear();
    s.recordings.clear();
}

void PushDialogHandler(DialogHandler h) { S().handlers.push_back(std::move(h)); }
int PendingDialogHandlers() { return int(S().handlers.size()); }
void SetStandingDialogHandler(StandingDialogHandler h) { S().standing = std::move(h); }

void PushMessageBoxAnswer(int answer) { S().answers.push_back(answer); }
// Refers to the live list, which grows with each box and is emptied by Reset. Copy a record to
// keep it.
const std::vector<MessageBoxRecord>& MessageBoxes() { return S().boxes; }

void SetScreenSize(Size s) { S().screen = s; }
void SetScreenSizeCm(double widthCm, double heightCm)
{
    S().screenCm[0] = widthCm;
    S().screenCm[1] = heightCm;
}

void PushPopupMenuAnswer(int commandId) { S().menuAnswers.push_back(commandId); }
const std::vector<std::vector<MenuItem>>& PopupMenus() { return S().menus; }

bool ChooseMenuItem(Window& w, int id)
{
    const std::vector<MenuItem>& bar = w.GetMenu();
    // A std::function so that the lambda can call itself for nested pop-ups. An item that opens a
    // pop-up never matches by its own id; only its contents are searched.
    std::function<bool(const std::vector<MenuItem>&)> holds = [&](const std::vector<MenuItem>& items) {
        for (const MenuItem& m : items)
            if ((m.popup.empty() && m.id == id) || holds(m.popup))
                return true;
        return false;
    };
    for (size_t i = 0; i < bar.size(); ++i)
        if (holds(bar[i].popup)) {
            // The index is that of the top-level entry, even when the command sits in a nested
            // pop-up. Opening comes first because the window may enable or grey items then, which
            // decides the result of choosing.
            w.UserOpenMenuPopup(int(i));
            return w.UserChooseMenuItem(id);
        }
    return false;
}

void FireTimers()
{
    // A timer handler may start, stop or destroy: fire what ran at the start and
    // is still running when its turn comes.
    const std::vector<Timer> now = S().timers;
    for (const Timer& t : now) {
        const auto& live = S().timers;
        // Checked before t.w is used, as the window may be gone. If timer 1 stops timer 2, the
        // copy still lists 2 but it does not fire.
        bool running =
            std::any_of(live.begin(), live.end(), [&](const Timer& x) { return x.w == t.w && x.id == t.id; });
        if (running)
            t.w->OnTimer(t.id);
    }
}

int RunningTimers() { return int(S().timers.size()); }

int Beeps() { return S().beeps; }

const std::vector<std::pair<int, int>>& Tones() { return S().tones; }

void PressEscape() { ++S().escapes; }

// Creates the recording if the window has none yet. The reference holds until the window detaches
// or Reset runs.
RecordingDC& WindowRecording(Window& w) { return *RecordingOf(w); }

}  // namespace platform::headless
