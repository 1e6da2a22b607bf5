// Live mode: a window over which real wheel turns reach the module, started
// on the window's thread as the simulator would start it on its own.
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <deque>
#include <map>
#include <string>
#include <vector>

#include "module/wheel/wheel_turn.h"
#include "standin/modes/modes.h"
#include "standin/parts/follower.h"
#include "standin/parts/host_actions.h"
#include "standin/parts/host_services.h"
#include "standin/parts/report.h"
#include "standin/parts/settings_check.h"
#include "standin/parts/text.h"

namespace standin {
namespace {

const char WindowTitle[] = "Wheel throttle check";
const size_t KeptLines = 200;  // of the log, for a window made taller
const UINT_PTR SettingsTimer = 1;
const UINT_PTR FollowTimer = 2;
const int LeverSteps = 100;  // the illustration's travel, from idle to full
const int LeverWidth = 240;  // the lever, the counts and the list, at the window's right
const int ListHeight = 120;  // the list box at the bottom of that column
const int ListItems = 30;
// The settings' areas: outlined in a colour of their own, the one that took
// the last turn with a thicker outline, and labelled in black.
const COLORREF AreaColour = RGB(0, 96, 192);
const int MarkedOutline = 3;  // pixels, inward
const int LabelMargin = 4;    // pixels, left and right of a label's words

ModuleUnderTest* Current;
HWND List;  // a list box, as a simulator's dialogs and panels hold them
std::deque<std::string> Lines;
bool PartNotchNoted;  // said once
bool ChangeNoted;
// The illustration: the main route's events move it, a slow one a step and a
// fast one four. Counts of every event sent.
int LeverPosition;
size_t EventsSeen;
std::map<uint32_t, unsigned> EventCounts;
// The area that took the last turn a route took, or -1 when none did or a
// route that is no area took it; with its Where then, so that a reading
// that moves the area, or leaves it out, drops the mark.
int MarkedArea = -1;
uint8_t MarkedWhere[4];

// The log's width in characters: the window left of the lever.
size_t LogColumns(HWND window) {
    RECT client;
    GetClientRect(window, &client);
    HDC dc = GetDC(window);
    SelectObject(dc, GetStockObject(ANSI_FIXED_FONT));
    TEXTMETRICA metrics;
    int charWidth = GetTextMetricsA(dc, &metrics) && metrics.tmAveCharWidth > 0
                        ? metrics.tmAveCharWidth
                        : 8;
    ReleaseDC(window, dc);
    int columns = (client.right - LeverWidth - 16) / charWidth;
    return columns < 40 ? 40 : size_t(columns);
}

// A long line wraps at a space, its continuation indented under its text.
void Wrap(const std::string& line, size_t columns, std::deque<std::string>& out) {
    size_t indent = line.find("-> ") != std::string::npos ? line.find("-> ") + 3
                                                           : line.find_first_not_of(' ') + 2;
    if (indent >= columns / 2)
        indent = 4;
    std::string rest = line;
    while (rest.size() > columns) {
        size_t cut = rest.rfind(' ', columns);
        if (cut == std::string::npos || cut <= indent)
            cut = columns;
        size_t next = rest.find_first_not_of(' ', cut);
        out.push_back(rest.substr(0, cut));
        if (next == std::string::npos)
            return;
        rest = std::string(indent, ' ') + rest.substr(next);
    }
    out.push_back(rest);
}

void Show(HWND window, const std::string& text) {
    PrintLine(text);
    size_t columns = LogColumns(window), start = 0;
    for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
        Wrap(text.substr(start, end - start), columns, Lines);
    Wrap(text.substr(start), columns, Lines);
    while (Lines.size() > KeptLines)
        Lines.pop_front();
    InvalidateRect(window, nullptr, TRUE);
}

// Moves the lever and counts for the events sent since the last look.
void TakeNewEvents() {
    const std::vector<uint32_t>& history = SentEventHistory();
    const RouteSettings& main = SettingsInEffect().values.Routes[MainRoute];
    const int moves[TurnKinds] = {1, 4, -1, -4};
    for (; EventsSeen < history.size(); ++EventsSeen) {
        uint32_t event = history[EventsSeen];
        ++EventCounts[event];
        for (int kind = 0; kind < TurnKinds; ++kind) {
            if (main.Events[kind] == event) {
                LeverPosition += moves[kind];
                break;
            }
        }
        LeverPosition = LeverPosition < 0 ? 0 : LeverPosition > LeverSteps ? LeverSteps : LeverPosition;
    }
}

// Where the paint under way has written text, for the areas' labels to keep
// clear of.
std::vector<RECT> Written;

void Text(HDC dc, int x, int y, const std::string& text) {
    TextOutA(dc, x, y, text.c_str(), int(text.size()));
    SIZE size;
    if (!text.empty() && GetTextExtentPoint32A(dc, text.c_str(), int(text.size()), &size))
        Written.push_back(RECT{x, y, x + size.cx, y + size.cy});
}

void PaintLever(HDC dc, RECT client) {
    int left = client.right - LeverWidth + 10, top = 16, height = 200;
    Text(dc, left, top, "Throttle (illustration)");
    RECT slot = {left + 20, top + 24, left + 44, top + 24 + height};
    FrameRect(dc, &slot, HBRUSH(GetStockObject(BLACK_BRUSH)));
    int filled = (height - 2) * LeverPosition / LeverSteps;
    RECT bar = {slot.left + 1, slot.bottom - 1 - filled, slot.right - 1, slot.bottom - 1};
    FillRect(dc, &bar, HBRUSH(GetStockObject(GRAY_BRUSH)));
    Text(dc, left + 56, top + 24, "full");
    Text(dc, left + 56, top + 24 + height - 16, "idle");
    Text(dc, left + 56, top + 24 + height / 2 - 8, std::to_string(LeverPosition) + " %");
    Text(dc, left, top + height + 32, "slow event: 1 step, fast: 4;");
    Text(dc, left, top + height + 48, "the simulator's own steps differ");
    int y = top + height + 76;
    Text(dc, left, y, "Events sent:");
    // As many as fit above the list box; the rest are counted in one line.
    int room = (client.bottom - ListHeight - 16 - y) / 16 - 1;
    int shown = 0, more = 0;
    for (const auto& count : EventCounts) {
        if (shown++ >= room) {
            ++more;
            continue;
        }
        y += 16;
        Text(dc, left, y, "  " + EventName(count.first) + ": " + std::to_string(count.second));
    }
    if (more)
        Text(dc, left, y + 16, "  and " + std::to_string(more) + (more == 1 ? " other event" : " other events"));
}

void PlaceList(HWND window) {
    RECT client;
    GetClientRect(window, &client);
    MoveWindow(List, client.right - LeverWidth + 10, client.bottom - ListHeight - 8, LeverWidth - 20,
               ListHeight, TRUE);
}

void FillList(HWND list) {
    for (int item = 1; item <= ListItems; ++item)
        SendMessageA(list, LB_ADDSTRING, 0,
                     reinterpret_cast<LPARAM>(("Waypoint " + std::to_string(item)).c_str()));
}

// A small dialog of the simulator's, built in memory: a list box and a
// button. Its own loop retrieves the wheel while it is open.
INT_PTR CALLBACK DialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    if (message == WM_INITDIALOG) {
        FillList(GetDlgItem(dialog, 100));
        return TRUE;
    }
    if (message == WM_COMMAND && (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL)) {
        EndDialog(dialog, 0);
        return TRUE;
    }
    return FALSE;
}

// The template's words, each part on a DWORD boundary where the format asks.
struct DialogTemplate {
    WORD words[256];
    int n = 0;
    void Word(WORD w) { words[n++] = w; }
    void Dword(DWORD d) {
        Word(LOWORD(d));
        Word(HIWORD(d));
    }
    void Text(const wchar_t* text) {
        do
            Word(WORD(*text));
        while (*text++);
    }
    void Align() {
        if (n % 2)
            Word(0);
    }
    void Item(DWORD style, short x, short y, short cx, short cy, WORD id, WORD kind,
              const wchar_t* text) {
        Align();
        Dword(style | WS_CHILD | WS_VISIBLE);
        Dword(0);
        for (short v : {x, y, cx, cy})
            Word(WORD(v));
        Word(id);
        Word(0xFFFF);
        Word(kind);  // a predefined class: 0x0080 button, 0x0083 list box
        Text(text);
        Word(0);
    }
};

void OpenDialog(HWND window) {
    DialogTemplate t;
    t.Dword(DS_MODALFRAME | DS_SETFONT | WS_POPUP | WS_CAPTION | WS_SYSMENU);
    t.Dword(0);
    t.Word(2);  // items
    for (short v : {40, 40, 160, 120})
        t.Word(WORD(v));
    t.Word(0);  // no menu
    t.Word(0);  // the dialog class
    t.Text(L"A dialog of the simulator's");
    t.Word(8);
    t.Text(L"MS Shell Dlg");
    t.Item(LBS_NOTIFY | WS_VSCROLL | WS_BORDER | WS_TABSTOP, 8, 8, 144, 84, 100, 0x0083, L"");
    t.Item(BS_DEFPUSHBUTTON | WS_TABSTOP, 56, 98, 48, 14, IDOK, 0x0080, L"Close");
    Show(window, "key D: a dialog with a list box opens; turn the wheel over its list, then close it");
    DialogBoxIndirectParamW(GetModuleHandleW(nullptr), reinterpret_cast<LPCDLGTEMPLATEW>(t.words),
                            window, DialogProc, 0);
    Show(window, "key D: the dialog is closed");
}

// An area's rectangle in the client area, as the module's rule decides it
// (AreaHolding): left and top are the first column and row the rule puts in
// the area, right and bottom the first after those, so that an outline
// drawn inside it lies on the area's own outermost pixels. The rule is
// asked of each axis alone, the area made to span the other in full. Empty
// where the rule puts no pixel in the area.
RECT AreaPixels(const WheelSettings& settings, int route, LONG width, LONG height) {
    WheelSettings alone = settings;
    uint8_t* where = alone.Routes[route].Where;
    const uint8_t* asSet = settings.Routes[route].Where;
    unsigned bit = 1u << (route - Area1Route);
    auto span = [&](bool columns, LONG extent, LONG& first, LONG& end) {
        auto in = [&](LONG at) {
            return (columns ? AreaHolding(alone, bit, at, 0, extent, 1) : AreaHolding(alone, bit, 0, at, 1, extent)) ==
                   route;
        };
        LONG at = 0;
        while (at < extent && !in(at))
            ++at;
        first = at;
        while (at < extent && in(at))
            ++at;
        end = at;
    };
    RECT area;
    where[1] = 0;
    where[3] = 100;
    span(true, width, area.left, area.right);
    where[0] = 0;
    where[1] = asSet[1];
    where[2] = 100;
    where[3] = asSet[3];
    span(false, height, area.top, area.bottom);
    return area;
}

// What an area does, for its label: the wheel only zooms the view where it
// sends nothing (Lever=None); else its lever's name, with its own events
// where its keys set some in place of the lever's, or its own events alone
// where it has no lever that sends any.
std::string AreaWords(int route, const RouteSettings& area) {
    int lever = RouteLever(route, area);
    int own = 0;
    uint32_t sends = 0, leverSends = 0;
    for (int turn = 0; turn < TurnKinds; ++turn) {
        sends |= area.Events[turn];
        leverSends |= lever == NoLever ? 0 : Levers[lever].events[turn];
        own += lever == NoLever || area.Events[turn] != KeyDefaultValue(EventKeyOf(turn), route, area);
    }
    std::string words = std::string(SectionOf(route)) + ": ";
    if (!sends)
        return words + "the wheel only zooms the view";
    if (!leverSends || own == TurnKinds)
        return words + "its own events";
    return words + Levers[lever].name + (own ? ", own events" : "");
}

// How much of the text a label there would hide, in pixels.
LONG Hidden(const RECT& label, const std::vector<RECT>& text) {
    LONG hidden = 0;
    for (const RECT& box : text) {
        RECT both;
        if (IntersectRect(&both, &label, &box))
            hidden += (both.right - both.left) * (both.bottom - both.top);
    }
    return hidden;
}

// The outlines, drawn before the text, so that the text lies over them.
void PaintAreas(HDC dc, const WheelSettings& s, RECT client, RECT areas[AreaCount]) {
    HBRUSH brush = CreateSolidBrush(AreaColour);
    for (int route = Area1Route; route < EveryRouteCount; ++route) {
        RECT& area = areas[route - Area1Route];
        area = RECT{};
        if (!s.Routes[route].Exists)
            continue;
        area = AreaPixels(s, route, client.right, client.bottom);
        if (IsRectEmpty(&area))
            continue;
        bool marked = route == MarkedArea && !memcmp(MarkedWhere, s.Routes[route].Where, sizeof MarkedWhere);
        RECT outline = area;
        for (int n = 0; n < (marked ? MarkedOutline : 1) && !IsRectEmpty(&outline); ++n) {
            FrameRect(dc, &outline, brush);
            InflateRect(&outline, -1, -1);
        }
    }
    DeleteObject(brush);
}

// Each area's label, drawn over the text, inside the area at its right,
// left of the lever's column where it reaches into the log: at the highest
// place there that hides the least of the text and of the labels before
// it (the ends of the log's lines are mostly blank). A label wider than its
// area is cut at the area's edges.
void PaintAreaLabels(HDC dc, const WheelSettings& s, RECT client, const RECT areas[AreaCount]) {
    std::vector<RECT> text = Written;
    SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
    SetBkMode(dc, OPAQUE);
    LONG logRight = client.right - LeverWidth;
    for (int route = Area1Route; route < EveryRouteCount; ++route) {
        RECT inside = areas[route - Area1Route];
        InflateRect(&inside, -(MarkedOutline + 1), -(MarkedOutline + 1));
        if (IsRectEmpty(&inside))
            continue;
        std::string words = AreaWords(route, s.Routes[route]);
        SIZE size;
        GetTextExtentPoint32A(dc, words.c_str(), int(words.size()), &size);
        size.cx += 2 * LabelMargin;  // kept clear of the text beside it
        LONG right = inside.right > logRight && inside.left < logRight - size.cx ? logRight : inside.right;
        LONG left = right - size.cx < inside.left ? inside.left : right - size.cx;
        RECT label = {left, inside.top, left + size.cx, inside.top + size.cy};
        LONG least = Hidden(label, text);
        for (LONG y = inside.top + 1; least && y + size.cy <= inside.bottom; ++y) {
            RECT place = {left, y, left + size.cx, y + size.cy};
            LONG hidden = Hidden(place, text);
            if (hidden < least) {
                least = hidden;
                label = place;
            }
        }
        RECT shown;
        IntersectRect(&shown, &label, &inside);
        ExtTextOutA(dc, label.left + LabelMargin, label.top, ETO_CLIPPED | ETO_OPAQUE, &shown, words.c_str(),
                    UINT(words.size()), nullptr);
        text.push_back(shown);
    }
}

void Paint(HWND window) {
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(window, &paint);
    RECT client;
    GetClientRect(window, &client);
    // The areas of the settings in effect now: every action, any of which
    // may change them, paints the window again (ShowAction).
    const WheelSettings& settings = SettingsInEffect().values;
    RECT areas[AreaCount];
    PaintAreas(dc, settings, client, areas);
    SelectObject(dc, GetStockObject(ANSI_FIXED_FONT));
    SetBkMode(dc, TRANSPARENT);
    const char* help[] = {
        "Turn the mouse wheel over this window.",
        "Keys: 1 raises the on event, 2 the off event, 3 the toggle event, 4 the reload event;",
        "R stops and starts the module (reads the settings again); D opens a dialog; Esc quits.",
        "The list at the right and the dialog's hold list boxes: with WheelOver=View they keep the wheel.",
        "Outlined: the settings' areas, [Area1] to [Area4]; the one drawn thick took the last turn.",
        "",
    };
    Written.clear();
    int y = 8;
    for (const char* line : help) {
        Text(dc, 8, y, line);
        y += 16;
    }
    // The latest lines, as many as the window's height holds.
    size_t fit = client.bottom > y ? size_t((client.bottom - y) / 16) : 0;
    for (size_t i = Lines.size() > fit ? Lines.size() - fit : 0; i < Lines.size(); ++i) {
        Text(dc, 8, y, Lines[i]);
        y += 16;
    }
    PaintLever(dc, client);
    PaintAreaLabels(dc, settings, client, areas);
    EndPaint(window, &paint);
}

// The area that took the action's last turn a route took is marked; a turn
// another route took clears the mark.
void MarkTakenArea(const ActionResult& action) {
    const WheelSettings& s = SettingsInEffect().values;
    for (const FollowedWheel& wheel : action.wheels) {
        int route = wheel.turn.route;
        if (!wheel.removed || route < 0)
            continue;
        MarkedArea = IsArea(route) ? route : -1;
        if (IsArea(route))
            memcpy(MarkedWhere, s.Routes[route].Where, sizeof MarkedWhere);
    }
}

void ShowAction(HWND window, const ActionResult& action) {
    MarkTakenArea(action);
    // The file read again, by the reload event or a save the module found
    // itself: a later edit is said anew.
    bool read = !action.reloads.empty();
    for (const FollowedWheel& wheel : action.wheels)
        read = read || !wheel.reloads.empty();
    if (read)
        ChangeNoted = false;
    for (const std::string& line : DescribeAction(action, SettingsInEffect().values))
        Show(window, line);
    InvalidateRect(window, nullptr, TRUE);  // the areas and the mark, as the action left them
}

// What the check finds in the settings in effect, first, so that a pilot
// with a mistake in the file sees it at once; then what they hold.
void ShowSettings(HWND window) {
    const SettingsFile& file = SettingsInEffect();
    for (const std::string& line : CheckReport(file, CheckSettings(Current->Path(), file)))
        Show(window, line);
    for (const std::string& line : SettingsReport(Current->Path(), Current->Way(), file))
        Show(window, line);
}

// Keys 1 to 4 raise the switching roles' events, as keys bound to them in
// the simulator would.
void RaiseRoleEvent(HWND window, int role) {
    uint32_t event = RoleEvent(SettingsInEffect().values, role);
    std::string what = std::string("key ") + SwitchRoles[role].liveKey + ": " + SwitchRoles[role].word;
    if (role == ReloadRole && !event) {
        ShowAction(window, RefusedAction(*Current, what, "there is no reload event, as the settings say "
                                       "ReloadSettings=0: press R to stop and start the module"));
        return;
    }
    ShowAction(window, RaiseEvent(*Current, event, what + " " + std::to_string(event)));
}

void Restart(HWND window) {
    ShowAction(window, StopModule(*Current, "key R: stop"));
    ShowAction(window, StartModule(*Current, "key R: start"));
    ShowSettings(window);
    ChangeNoted = false;
}

void NoteSettingsChange(HWND window) {
    if (ChangeNoted || !SettingsChanged())
        return;
    ChangeNoted = true;
    uint32_t reload = RoleEvent(SettingsInEffect().values, ReloadRole);
    std::string key(1, SwitchRoles[ReloadRole].liveKey);
    if (SettingsInEffect().values.ReloadOnSave) {
        Show(window, "The settings file has changed. With ReloadOnSave=1 the module reads it at the "
                     "first wheel turn half a second after the save, once the file is whole; the log "
                     "says so when it does.");
        return;
    }
    Show(window, "The settings file has changed. The module reads it when it starts" +
                     (reload ? " and at the reload event, " + std::to_string(reload) +
                                   ": press R to stop and start it now, or " + key +
                                   " to raise the reload event; in the simulator, a key bound to "
                                   "the reload event does the same."
                             : std::string(" (ReloadSettings=0: there is no reload event): press R "
                                           "to stop and start it now.")));
}

// What the module did with each wheel message retrieved since the last look,
// in the main loop or in a modal one (while the window is moved or sized);
// peeks change nothing and are not shown.
void ShowFollowed(HWND window) {
    for (const ActionResult& action : RetrievedWheels(*Current)) {
        int delta = GET_WHEEL_DELTA_WPARAM(action.wheels[0].wParam);
        ShowAction(window, action);
        TakeNewEvents();
        std::string note = PartNotchNote(SettingsInEffect().values, delta, PartNotchNoted);
        if (!note.empty())
            Show(window, note);
    }
}

LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_PAINT:
        Paint(window);
        return 0;
    case WM_KEYDOWN:
        if (wParam == VK_ESCAPE)
            DestroyWindow(window);
        else if (wParam == 'R')
            Restart(window);
        else if (wParam == 'D')
            OpenDialog(window);
        else
            for (int role = OnRole; role < RoleCount; ++role)
                if (wParam == WPARAM(SwitchRoles[role].liveKey) ||
                    wParam == WPARAM(VK_NUMPAD0 + SwitchRoles[role].liveKey - '0'))
                    RaiseRoleEvent(window, role);
        TakeNewEvents();
        return 0;
    case WM_SIZE:
        if (List)
            PlaceList(window);
        InvalidateRect(window, nullptr, TRUE);
        return 0;
    case WM_TIMER:
        if (wParam == SettingsTimer)
            NoteSettingsChange(window);
        ShowFollowed(window);
        return 0;
    case WM_DESTROY:
        KillTimer(window, SettingsTimer);
        KillTimer(window, FollowTimer);
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

}  // namespace

int LiveMode(const ModeOptions& options) {
    ModuleUnderTest module;
    std::string loadError;
    if (!OpenModule(module, options.modulePath, options.way, loadError)) {
        std::fprintf(stderr, "%s\n", loadError.c_str());
        return CannotLoad;
    }
    Current = &module;
    WNDCLASSA windowClass = {};
    windowClass.lpfnWndProc = WindowProc;
    windowClass.hInstance = GetModuleHandleA(nullptr);
    windowClass.hCursor = LoadCursorA(nullptr, MAKEINTRESOURCEA(32512));  // IDC_ARROW
    windowClass.hbrBackground = HBRUSH(GetStockObject(WHITE_BRUSH));
    windowClass.lpszClassName = StandInWindowClass;
    RegisterClassA(&windowClass);
    HWND window = CreateWindowA(StandInWindowClass, WindowTitle, WS_OVERLAPPEDWINDOW | WS_VISIBLE | WS_CLIPCHILDREN,
                                CW_USEDEFAULT, CW_USEDEFAULT, 1000, 640, nullptr, nullptr,
                                windowClass.hInstance, nullptr);
    if (!window) {
        PrintLine("cannot open the window: there is no desktop to show it on (a service, or a "
                  "remote shell without one); --check and --script need none");
        return Warnings;
    }
    List = CreateWindowExA(WS_EX_CLIENTEDGE, "LISTBOX", nullptr,
                           WS_CHILD | WS_VISIBLE | WS_VSCROLL | LBS_NOTIFY, 0, 0, 10, 10, window,
                           nullptr, windowClass.hInstance, nullptr);
    SendMessageA(List, WM_SETFONT, WPARAM(GetStockObject(DEFAULT_GUI_FONT)), FALSE);
    FillList(List);
    PlaceList(window);
    ShowSettings(window);
    // The window's thread is the one the simulator would start the module on.
    ShowAction(window, StartModule(module, "start"));
    SetTimer(window, SettingsTimer, 1000, nullptr);
    SetTimer(window, FollowTimer, 200, nullptr);
    SetForegroundWindow(window);
    SetFocus(window);

    MSG msg;
    while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
        // The host's own hook has followed the module through the retrieval.
        ShowFollowed(window);
        // The keys stay the window's, whichever of its windows has the focus.
        if (msg.message == WM_KEYDOWN && msg.hwnd == List)
            msg.hwnd = window;
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
    PrintLines(DescribeAction(StopModule(module, "stop"), SettingsInEffect().values));
    return Done;
}

}  // namespace standin
