/*
 * Opens a window, reports what real wheel turns and the keys 1 to 3 make the module do, and writes
 * the same text to the caller's log. RunLive creates the window, starts the module on that thread
 * and pumps messages, while WindowProc paints and takes the keys. They share static variables,
 * because a window procedure is handed no module: Current and Log must be set before the window is
 * created.
 */
#include "standin/live.h"

#include <deque>

#include "standin/host_services.h"

namespace standin {
namespace {

const char WindowClass[] = "WheelThrottleStandInHost";
const char WindowTitle[] = "Wheel throttle check";
const size_t ShownLines = 20;

Module* Current;
const LogLine* Log;
std::deque<std::string> Lines;

std::string Signed(int value) { return (value > 0 ? "+" : "") + std::to_string(value); }

// Logs the text whole but splits it at newlines for the window, so a text of three lines is one
// log call and three entries. With 18 lines held, those three make 21 and the oldest is dropped.
void Show(HWND window, const std::string& text) {
    (*Log)(text);
    size_t start = 0;
    for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
        Lines.push_back(text.substr(start, end - start));
    Lines.push_back(text.substr(start));
    while (Lines.size() > ShownLines)
        Lines.pop_front();
    // Erases as well: once lines move up, a shorter one would leave the tail of a longer one
    // beside it.
    InvalidateRect(window, nullptr, TRUE);
}

void Paint(HWND window) {
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(window, &paint);
    SelectObject(dc, GetStockObject(ANSI_FIXED_FONT));
    const char* help[] = {
        "Turn the mouse wheel over this window.",
        "Keys: 1 raises the on event, 2 the off event, 3 the toggle event; Esc quits.",
        "",
    };
    int y = 8;
    for (const char* line : help) {
        TextOutA(dc, 8, y, line, int(strlen(line)));
        y += 16;
    }
    for (const std::string& line : Lines) {
        TextOutA(dc, 8, y, line.c_str(), int(line.size()));
        y += 16;
    }
    EndPaint(window, &paint);
}

// The event is dispatched before DescribeResult runs, so the result shown is the one after it.
// WindowProc passes '1', '2' or '3', so the last branch means '3'.
void RaiseSwitchingEvent(HWND window, int key) {
    Settings settings = Current->ReadSettings();
    uint32_t event = key == '1' ? settings.setControlActive
                     : key == '2' ? settings.setControlInactive
                                  : settings.toggleControl;
    const char* role = key == '1' ? "on" : key == '2' ? "off" : "toggle";
    DispatchEvent(event);
    Show(window, DescribeResult("key " + std::string(1, char(key)) + ": event " +
                                    std::to_string(event) + " (" + role + ")",
                                *Current));
}

LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_PAINT:
        Paint(window);
        return 0;
    case WM_KEYDOWN:
        // Number-pad codes become digit characters first: VK_NUMPAD2 is 0x62, and taking off 0x60
        // and adding '0' gives '2'. The digit keys, 0x31 to 0x33, lie below VK_NUMPAD0 and pass
        // unchanged.
        if (wParam == VK_ESCAPE)
            DestroyWindow(window);
        else if (wParam == '1' || wParam == '2' || wParam == '3' || wParam == VK_NUMPAD1 ||
                 wParam == VK_NUMPAD2 || wParam == VK_NUMPAD3)
            RaiseSwitchingEvent(window, wParam >= VK_NUMPAD0 ? int(wParam - VK_NUMPAD0 + '0')
                                                             : int(wParam));
        return 0;
    case WM_DESTROY:
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

}  // namespace

int RunLive(Module& module, const std::vector<std::string>& intro, const LogLine& log) {
    Current = &module;
    Log = &log;
    WNDCLASSA windowClass = {};
    windowClass.lpfnWndProc = WindowProc;
    windowClass.hInstance = GetModuleHandleA(nullptr);
    windowClass.hCursor = LoadCursorA(nullptr, MAKEINTRESOURCEA(32512));  // IDC_ARROW
    windowClass.hbrBackground = HBRUSH(GetStockObject(WHITE_BRUSH));
    windowClass.lpszClassName = WindowClass;
    RegisterClassA(&windowClass);
    HWND window = CreateWindowA(WindowClass, WindowTitle, WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                                CW_USEDEFAULT, CW_USEDEFAULT, 720, 400, nullptr, nullptr,
                                windowClass.hInstance, nullptr);
    if (!window) {
        log("cannot open the window (error " + std::to_string(GetLastError()) + ")");
        return 1;
    }
    for (const std::string& line : intro)
        Show(window, line);
    // The window's thread is the one the simulator would start the module on.
    module.Start();
    Show(window, DescribeResult("start", module));
    SetForegroundWindow(window);
    SetFocus(window);

    MSG msg;
    while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
        // The module's hook has already seen this message, during retrieval,
        // and with PassOn off a wheel message that sent an event is WM_NULL now.
        bool withheld = msg.message == WM_NULL && EventsPending();
        // The delta is read from wParam even when the message is now WM_NULL, which relies on that
        // field being left as it was. A WM_NULL with no events pending is not reported.
        if (msg.message == WM_MOUSEWHEEL || withheld)
            Show(window, DescribeResult("wheel " + Signed(GET_WHEEL_DELTA_WPARAM(msg.wParam)),
                                        module, withheld));
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
    // Reached after WM_DESTROY has posted the quit message, or when GetMessageA fails with -1. The
    // window is normally gone by then, so the last result goes to the log and not through Show.
    module.Stop();
    log(DescribeResult("stop", module));
    return 0;
}

}  // namespace standin
