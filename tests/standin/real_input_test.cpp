// Real input, the Windows way: wheel turns, clicks and key presses sent with
// SendInput into the stand-in host's live window reach the host thread as a
// pilot's would, and the module turns each notch into one event in the right
// direction. It needs a desktop: where the host cannot open its window, the
// test is skipped. Under Xvfb the shell form with xdotool runs beside it.
#include <gtest/gtest.h>

#include <regex>

#include "hostkit/module_files.h"
#include "tests/support/standin_run.h"

namespace standin_test {
namespace {

using hostkit::Wide;

// The live window's host, its log written to a file the test reads as it grows.
class LiveHost {
public:
    explicit LiveHost(const HostFolder& folder) : folder_(folder) {
        SECURITY_ATTRIBUTES inherit = {sizeof inherit, nullptr, TRUE};
        HANDLE log = CreateFileW(Wide(folder / "log.txt").c_str(), GENERIC_WRITE,
                                 FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit, CREATE_ALWAYS,
                                 FILE_ATTRIBUTE_NORMAL, nullptr);
        STARTUPINFOW startup = {};
        startup.cb = sizeof startup;
        startup.dwFlags = STARTF_USESTDHANDLES;
        startup.hStdOutput = startup.hStdError = log;
        std::wstring line = L"\"" + Wide(folder / "WheelThrottleHost.exe") + L"\" --live";
        started_ = CreateProcessW(nullptr, &line[0], nullptr, nullptr, TRUE, 0, nullptr,
                                  Wide(folder.Path()).c_str(), &startup, &process_);
        CloseHandle(log);
    }
    ~LiveHost() {
        if (!started_)
            return;
        if (WaitForSingleObject(process_.hProcess, 0) != WAIT_OBJECT_0)
            TerminateProcess(process_.hProcess, 1);
        CloseHandle(process_.hProcess);
        CloseHandle(process_.hThread);
    }

    std::string Log() const {
        std::string log;
        ReadFile(folder_ / "log.txt", log);
        return WithoutCRs(log);
    }

    int Count(const std::string& pattern) const {
        std::regex line(pattern);
        std::string log = Log();
        return int(std::distance(std::sregex_iterator(log.begin(), log.end(), line), std::sregex_iterator()));
    }

    // The events the log says the module sent: one a line, or the line's count.
    int Events() const {
        std::regex event("-> Throttle, [a-z ]*?(?: x([0-9]+))? \\(");
        std::string log = Log();
        int events = 0;
        for (auto it = std::sregex_iterator(log.begin(), log.end(), event); it != std::sregex_iterator(); ++it)
            events += (*it)[1].matched ? std::stoi((*it)[1].str()) : 1;
        return events;
    }

    // Until the log holds that many lines matching the pattern, for at most 10 s.
    bool WaitFor(int count, const std::string& pattern) const {
        for (int tries = 0; tries < 200; ++tries) {
            if (Count(pattern) >= count)
                return true;
            Sleep(50);
        }
        return false;
    }

    HWND Window() const {
        for (int tries = 0; tries < 300; ++tries) {
            if (HWND window = FindWindowW(L"WheelThrottleStandInHost", nullptr))
                return window;
            if (WaitForSingleObject(process_.hProcess, 0) == WAIT_OBJECT_0)
                return nullptr;
            Sleep(50);
        }
        return nullptr;
    }

    bool Ended(DWORD ms) const { return WaitForSingleObject(process_.hProcess, ms) == WAIT_OBJECT_0; }

private:
    const HostFolder& folder_;
    PROCESS_INFORMATION process_ = {};
    BOOL started_ = FALSE;
};

void Send(INPUT input) {
    SendInput(1, &input, sizeof input);
    Sleep(30);
}

void MoveTo(HWND window, int x, int y) {
    POINT at = {x, y};
    ClientToScreen(window, &at);
    SetCursorPos(at.x, at.y);
    Sleep(50);
}

void Wheel(int delta) {
    INPUT input = {};
    input.type = INPUT_MOUSE;
    input.mi.dwFlags = MOUSEEVENTF_WHEEL;
    input.mi.mouseData = DWORD(delta);
    Send(input);
}

void Click(HWND window, int x, int y) {
    MoveTo(window, x, y);
    INPUT input = {};
    input.type = INPUT_MOUSE;
    input.mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
    Send(input);
    input.mi.dwFlags = MOUSEEVENTF_LEFTUP;
    Send(input);
}

void Key(WORD key) {
    INPUT input = {};
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = key;
    Send(input);
    input.ki.dwFlags = KEYEVENTF_KEYUP;
    Send(input);
}

// The window looks at the settings file at its timer (standin/modes/live_mode.cpp's
// SettingsTimer, every second); sent the timer's message, it looks now, and
// has looked once the call returns.
void LookAtTheFile(HWND window) {
    const UINT_PTR settingsTimer = 1;
    DWORD_PTR result;
    SendMessageTimeoutW(window, WM_TIMER, settingsTimer, 0, SMTO_NORMAL, 10000, &result);
}

#define EXPECT_LOG(count, pattern) \
    EXPECT_TRUE(host.WaitFor(count, pattern)) << "no " << count << " lines of " << (pattern) << ":\n" << host.Log()

TEST(RealInput, WheelClicksAndKeysIntoTheLiveWindow) {
    HostFolder folder;
    LiveHost host(folder);
    HWND window = host.Window();
    if (!window) {
        if (host.Log().find("cannot open the window") != std::string::npos)
            GTEST_SKIP() << "no desktop here: " << host.Log();
        FAIL() << "the live window never appeared:\n" << host.Log();
    }
    SetForegroundWindow(window);
    EXPECT_LOG(1, "\nstart ");
    Click(window, 200, 150);  // the log's part of the window, which takes the wheel

    for (int i = 0; i < 3; ++i)
        Wheel(120);
    EXPECT_LOG(3, "\nwheel \\+120 .*Throttle, forward slow \\(65600\\), control on");
    Wheel(-120);
    Wheel(-120);
    EXPECT_LOG(2, "\nwheel -120 .*Throttle, back slow \\(66634\\), control on");

    // Key 3 raises the toggle event, as a key bound to it in the simulator would.
    Key('3');
    EXPECT_LOG(1, "\nkey 3: toggle 71682 *-> control off");
    Wheel(120);
    EXPECT_LOG(1, "\nwheel \\+120 .*nothing sent: control off");
    Key('1');
    EXPECT_LOG(1, "\nkey 1: on 71680 *-> control on");
    Wheel(-120);
    EXPECT_LOG(3, "\nwheel -120 .*Throttle, back slow");

    // A wheel that sends part-notches while Notch is off is pointed out, once.
    Wheel(40);
    Wheel(40);
    EXPECT_LOG(2, "\nwheel \\+40 .*Throttle, forward slow \\(65600\\), control on");
    EXPECT_LOG(1, "this wheel sends part-notches \\(delta \\+40\\).*Notch=120");
    EXPECT_EQ(host.Count("this wheel sends part-notches"), 1);

    // A settings file written while the window is open counts from the next
    // start, which key R makes at once; key 4 reads it again as it runs, and
    // shows what it read.
    folder.Write("WheelThrottle.ini", "[Config]\nToggleControl=9000\nNotch=120\n");
    EXPECT_LOG(1, "The settings file has changed.*press R to stop and start it now, or 4 to raise the reload event");
    Key('R');
    EXPECT_LOG(1, "\nkey R: start");
    EXPECT_LOG(1, "ToggleControl 9000, Notch 120");
    Key('3');
    EXPECT_LOG(1, "\nkey 3: toggle 9000 *-> control off");
    Key('3');
    EXPECT_LOG(1, "\nkey 3: toggle 9000 *-> control on");
    Wheel(120);
    EXPECT_LOG(1, "\nwheel \\+120 .*Throttle, forward slow \\(65600\\), control on, sum 0 of 120");
    for (int i = 0; i < 4; ++i)
        Wheel(40);
    EXPECT_LOG(1, "\nwheel \\+40 .*nothing sent: part of a notch, control on, sum 80 of 120");
    EXPECT_LOG(1, "\nwheel \\+40 .*Throttle, forward slow \\(65600\\), control on, sum 0 of 120");
    EXPECT_LOG(2, "\nwheel \\+40 .*sum 40 of 120");
    folder.Write("WheelThrottle.ini", "[Config]\nToggleControl=9000\nNotch=60\n");
    EXPECT_LOG(2, "The settings file has changed");
    Key('4');
    EXPECT_LOG(1, "\nkey 4: reload 71683 ");
    EXPECT_LOG(1, "The module read its settings again:");
    Wheel(40);
    EXPECT_LOG(1, "\nwheel \\+40 .*nothing sent: part of a notch, control on, sum 40 of 60");

    // A reload that finds no file it can read keeps the settings in use and
    // says why; the window does not then call the file changed, as a reload
    // would keep them again.
    folder.Write("WheelThrottle.ini", "");
    EXPECT_LOG(3, "The settings file has changed");
    Key('4');
    EXPECT_LOG(2, "\nkey 4: reload 71683 ");
    EXPECT_LOG(1, "The module kept the settings in use, notch sum and all: the settings file is empty");
    LookAtTheFile(window);
    EXPECT_EQ(host.Count("The settings file has changed"), 3) << host.Log();

    // The windows of every program, with their classes: the live window and
    // the list box inside it are among them, and this program's windows of
    // classes with spaces are named as an IgnoreClass key takes them.
    HWND spaced[2] = {};
    const wchar_t* spacedClasses[2] = {L"Shell Embedding", L"Odd ; Name"};
    for (int n = 0; n < 2; ++n) {
        WNDCLASSW windowClass = {};
        windowClass.lpfnWndProc = DefWindowProcW;
        windowClass.hInstance = GetModuleHandleW(nullptr);
        windowClass.lpszClassName = spacedClasses[n];
        RegisterClassW(&windowClass);
        spaced[n] = CreateWindowExW(0, spacedClasses[n], L"", WS_POPUP | WS_VISIBLE, 0, 0, 10, 10, nullptr,
                                    nullptr, GetModuleHandleW(nullptr), nullptr);
    }
    HostRun listing = RunHost(folder, {"--windows"});
    for (HWND w : spaced)
        DestroyWindow(w);
    EXPECT_NE(listing.out.find("  class \"Shell Embedding\"\n"), std::string::npos) << listing.out;
    EXPECT_NE(listing.out.find("  class \"Odd ; Name\" (no IgnoreClass key can name it)\n"), std::string::npos)
        << listing.out;
    EXPECT_TRUE(std::regex_search(listing.out, std::regex("\nWheelThrottleHost.exe \\(process [0-9]+\\)\n")))
        << listing.out;
    EXPECT_TRUE(std::regex_search(listing.out,
                                  std::regex("class WheelThrottleStandInHost, \"Wheel throttle check\"\n      ListBox\n")))
        << listing.out;

    // With WheelOver=View the wheel over the live window's list box is left
    // alone, and over the window itself it moves the throttle. A click gives
    // each the focus, for a system that sends the wheel to the focus window.
    folder.Write("WheelThrottle.ini", "[Config]\nWheelOver=View\n");
    LookAtTheFile(window);
    EXPECT_EQ(host.Count("The settings file has changed"), 4) << "a look says a change at once:\n" << host.Log();
    Key('R');
    EXPECT_LOG(2, "\nkey R: start");
    HWND list = FindWindowExW(window, nullptr, L"ListBox", nullptr);
    ASSERT_NE(list, nullptr);
    RECT box;
    GetWindowRect(list, &box);
    POINT middle = {(box.left + box.right) / 2, (box.top + box.bottom) / 2};
    ScreenToClient(window, &middle);
    Click(window, middle.x, middle.y);
    Wheel(120);
    EXPECT_LOG(1, "\nwheel \\+120 over ListBox .*nothing sent: left alone \\(WheelOver=View\\): over a list box");
    Click(window, 200, 150);
    Wheel(120);
    EXPECT_LOG(1, "\nwheel \\+120 over WheelThrottleStandInHost .*Throttle, forward slow \\(65600\\)");

    // A quick series of clicks with the step keys set: slow, fast, fast,
    // then three fast a click, and why; a lone click back is kept back,
    // and the next one forward forgets it and goes on with the streak. The
    // limits are wide, for a slow machine: 2 s between clicks, 1 s for the
    // click back.
    folder.Write("WheelThrottle.ini",
                 "[Config]\nFastWithin=2000\nAccelerate=3\nSteps=Each\nReverseGuard=1000\n");
    EXPECT_LOG(4, "The settings file has changed");
    Key('R');
    EXPECT_LOG(3, "\nkey R: start");
    for (int i = 0; i < 5; ++i)
        Wheel(120);
    Wheel(-120);
    Wheel(120);
    EXPECT_LOG(3, "-> Throttle, forward fast x3 \\(65598\\), control on");
    EXPECT_LOG(3, "-> why: quick: [0-9]+ ms after the last; x3: Accelerate");
    EXPECT_LOG(1, "\nwheel -120 .*nothing sent: kept back by ReverseGuard");
    EXPECT_LOG(1, "\nwheel \\+120 .*the turn ReverseGuard kept back is forgotten");

    Key(VK_ESCAPE);
    EXPECT_TRUE(host.Ended(10000)) << host.Log();
    EXPECT_LOG(1, "\nstop .*handler unregistered");
    // Exactly one event a notch, nothing more, before the step keys; then
    // 1, 1, 1, 3, 3 and 3.
    EXPECT_EQ(host.Events(), 11 + 12) << host.Log();
}

}  // namespace
}  // namespace standin_test
