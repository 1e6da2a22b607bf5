// WheelOver: the wheel over the simulator's own windows moves a lever; over
// its dialogs, lists and menus (View), and over its floating panels too
// (Main), it is left alone, as if the control were off for it. Windows of
// each kind are made on the hooked thread, and wheel messages posted to them.
#include <memory>

#include "tests/support/module_clock.h"
#include "tests/support/module_test.h"

namespace fake {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

// Windows of a class of the test's own: the view, and a panel class a pilot
// may name in IgnoreClassN.
const wchar_t ViewClass[] = L"WheelTestView";
const wchar_t PanelClass[] = L"WheelTestPanel";

void RegisterOwnClass(const wchar_t* name) {
    WNDCLASSW windowClass = {};
    windowClass.lpfnWndProc = DefWindowProcW;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.lpszClassName = name;
    RegisterClassW(&windowClass);  // fails harmlessly when it is there already
}

// A window of the class; a class the system does not have (the common
// controls' and rich edit's, which are not loaded here) is made of the
// test's own under that name: the module goes by the name alone.
HWND MakeWindow(const wchar_t* className, HWND parent, bool child) {
    DWORD style = child ? WS_CHILD : WS_POPUP;
    HWND window = CreateWindowExW(0, className, L"", style, 0, 0, 100, 100, parent, nullptr,
                                  GetModuleHandleW(nullptr), nullptr);
    if (!window) {
        RegisterOwnClass(className);
        window = CreateWindowExW(0, className, L"", style, 0, 0, 100, 100, parent, nullptr,
                                 GetModuleHandleW(nullptr), nullptr);
    }
    EXPECT_NE(window, nullptr) << "cannot make a window of class " << className;
    return window;
}

// The wheel message, posted to the window and removed (or peeked at first).
MSG TurnWheelOver(HWND window, int16_t delta, UINT flags = PM_REMOVE) {
    PostMessageW(window, WM_MOUSEWHEEL, WheelWParam(delta), 0);
    MSG msg = {};
    PeekMessageW(&msg, nullptr, WM_MOUSEWHEEL, WM_MOUSEWHEEL, flags);
    return msg;
}

// A hook of the test's own, ahead of the module's, that ends a loop of the
// system's (a menu's, a window's move) once that loop has retrieved two
// wheel messages.
class EndLoopAfterTwoWheels {
public:
    explicit EndLoopAfterTwoWheels(void (*end)(HWND window)) {
        End = end;
        WheelsSeen = 0;
        hook_ = SetWindowsHookExW(WH_GETMESSAGE, Proc, nullptr, GetCurrentThreadId());
    }
    ~EndLoopAfterTwoWheels() { UnhookWindowsHookEx(hook_); }
    int Seen() const { return WheelsSeen; }

private:
    static LRESULT CALLBACK Proc(int code, WPARAM removal, LPARAM message) {
        MSG* msg = reinterpret_cast<MSG*>(message);
        if (code >= 0 && (removal & PM_REMOVE) && msg->message == WM_MOUSEWHEEL && ++WheelsSeen == 2)
            End(msg->hwnd);
        return CallNextHookEx(nullptr, code, removal, message);
    }
    static inline int WheelsSeen = 0;
    static inline void (*End)(HWND) = nullptr;
    HHOOK hook_;
};

class WheelOverTest : public ModuleTest {
protected:
    void SetUp() override {
        ModuleTest::SetUp();
        RegisterOwnClass(ViewClass);
        RegisterOwnClass(PanelClass);
        view_ = MakeWindow(ViewClass, nullptr, false);
    }
    void TearDown() override {
        DestroyWindow(view_);  // its children and owned windows with it
        ModuleTest::TearDown();
    }
    HWND view_ = nullptr;
};

// The classes of the system's dialogs and controls that a pilot expects the
// wheel to scroll rather than move a lever, written out here apart from the
// module's table (the menu's own class is the menu test's, below).
const wchar_t* const ControlClasses[] = {
    L"#32770", L"ListBox", L"ComboLBox", L"ComboBox", L"Edit", L"ScrollBar", L"SysListView32",
    L"SysTreeView32", L"msctls_trackbar32", L"msctls_updown32", L"RichEdit20A", L"RichEdit20W",
    L"RICHEDIT50W",
};

// Every such class, as the message's own window, left alone under View (the
// message handed on as it came, PassOn=0 or not) and taken under Any, the
// default.
TEST_F(WheelOverTest, EachControlClassIsLeftAloneUnderViewAndTakenUnderAny) {
    for (const char* settings : {"WheelOver=View\nPassOn=0", "WheelOver=view ; the view only", ""}) {
        SCOPED_TRACE(settings);
        bool view = settings[0] != 0;
        StartByName(std::string("[Config]\n") + settings + "\n");
        for (const wchar_t* name : ControlClasses) {
            SCOPED_TRACE(::testing::Message() << name);
            HWND control = MakeWindow(name, view_, true);
            MSG got = TurnWheelOver(control, 120);
            EXPECT_EQ(got.hwnd, control);
            if (view) {
                EXPECT_THAT(TakeEvents(), IsEmpty());
                EXPECT_EQ(got.message, UINT(WM_MOUSEWHEEL)) << "withheld though left alone";
            } else {
                EXPECT_THAT(TakeEvents(), ElementsAre(ForwardSlow));
            }
            DestroyWindow(control);
        }
        TurnWheelOver(view_, -120);
        EXPECT_THAT(TakeEvents(), ElementsAre(BackSlow)) << "the view itself";
        TurnWheel(121);  // for no window at all: over the view
        EXPECT_THAT(TakeEvents(), ElementsAre(ForwardFast));
    }
}

// The message's window, its parents up to its top-level window, and that
// window's owner, as View and Main see them.
enum Target { TheView, InADialog, InAList, InAnOwnedPanel, TheOwnedPanel, APanelOfANamedClass,
              InsideANamedClass };

struct WindowCase {
    const char* name;
    const char* settings;
    Target target;
    bool leftAlone;
};

const WindowCase WindowCases[] = {
    {"the view under Main", "WheelOver=Main", TheView, false},
    {"a window inside a dialog", "WheelOver=View", InADialog, true},
    {"a window inside a list box", "WheelOver=View", InAList, true},
    {"an owned panel under View", "WheelOver=View", TheOwnedPanel, false},
    {"an owned panel under Main", "WheelOver=MAIN", TheOwnedPanel, true},
    {"a window inside an owned panel under Main", "WheelOver=Main", InAnOwnedPanel, true},
    {"a class named in IgnoreClass2, in another case", "WheelOver=View\nIgnoreClass2=wheeltestPANEL",
     APanelOfANamedClass, true},
    {"a window inside a named class", "WheelOver=View\nIgnoreClass4=WheelTestPanel ; the map",
     InsideANamedClass, true},
    {"a named class under Any", "IgnoreClass1=WheelTestPanel", APanelOfANamedClass, false},
    {"an unknown WheelOver is Any", "WheelOver=Lists\nIgnoreClass1=WheelTestPanel",
     APanelOfANamedClass, false},
    {"another class's name", "WheelOver=View\nIgnoreClass1=WheelTestPane", APanelOfANamedClass,
     false},
};

TEST_F(WheelOverTest, ParentsOwnersAndNamedClassesDecide) {
    for (const WindowCase& c : WindowCases) {
        SCOPED_TRACE(c.name);
        StartByName(std::string("[Config]\n") + c.settings + "\n");
        HWND dialog = MakeWindow(L"#32770", view_, true);
        HWND list = MakeWindow(L"ListBox", view_, true);
        HWND owned = MakeWindow(ViewClass, view_, false);  // a popup: view_ is its owner
        HWND panel = MakeWindow(PanelClass, view_, true);
        HWND target = nullptr;
        switch (c.target) {
        case TheView: target = view_; break;
        case InADialog: target = MakeWindow(ViewClass, dialog, true); break;
        case InAList: target = MakeWindow(ViewClass, list, true); break;
        case TheOwnedPanel: target = owned; break;
        case InAnOwnedPanel: target = MakeWindow(ViewClass, owned, true); break;
        case APanelOfANamedClass: target = panel; break;
        case InsideANamedClass: target = MakeWindow(ViewClass, panel, true); break;
        }
        TurnWheelOver(target, -121);
        if (c.leftAlone)
            EXPECT_THAT(TakeEvents(), IsEmpty());
        else
            EXPECT_THAT(TakeEvents(), ElementsAre(BackFast));
        for (HWND window : {dialog, list, owned, panel})
            DestroyWindow(window);
    }
}

// A class key takes its whole value up to a comment (a ';' at its start or
// after white space), trimmed at both ends: embedded browser and shell
// windows have class names with spaces.
TEST_F(WheelOverTest, AClassNameMayHoldSpaces) {
    struct {
        const char* key;
        const wchar_t* windowClass;
        bool leftAlone;
    } cases[] = {
        {"IgnoreClass1=Shell Embedding", L"Shell Embedding", true},
        {"IgnoreClass2=  Internet Explorer_Server   ; the help pages", L"Internet Explorer_Server", true},
        {"IgnoreClass3=Shell DocObject View;2", L"Shell DocObject View;2", true},
        {"IgnoreClass4=Shell Embedding", L"Shell", false},
        {"IgnoreClass1=Shell ; Embedding", L"Shell", true},
        {"IgnoreClass1=Shell ; Embedding", L"Shell Embedding", false},
        {"IgnoreClass2=; Shell", L"Shell", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        StartByName(std::string("[Config]\nWheelOver=View\n") + c.key + "\n");
        HWND panel = MakeWindow(c.windowClass, view_, true);
        TurnWheelOver(panel, 120);
        if (c.leftAlone)
            EXPECT_THAT(TakeEvents(), IsEmpty());
        else
            EXPECT_THAT(TakeEvents(), ElementsAre(ForwardSlow));
        DestroyWindow(panel);
    }
}

// A message left alone adds to no notch sum, is no last turn for FastWithin
// and is handed on unchanged, its peeked copy too.
TEST_F(WheelOverTest, WhatIsLeftAloneTouchesNoSumAndNoLastTurn) {
    StartByName("[Config]\nWheelOver=View\nNotch=120\nFastWithin=100\nPassOn=0\n");
    TestHook stamper;
    stamper.stampTime = true;
    HWND list = MakeWindow(L"ListBox", view_, true);
    auto at = [&](DWORD time) { stamper.time = time; };
    at(1000);
    EXPECT_EQ(TurnWheelOver(view_, 60).message, UINT(WM_NULL));  // half a notch, withheld
    at(1010);
    EXPECT_EQ(TurnWheelOver(list, 60, PM_NOREMOVE).message, UINT(WM_MOUSEWHEEL));
    MSG removed = {};
    PeekMessageW(&removed, nullptr, WM_MOUSEWHEEL, WM_MOUSEWHEEL, PM_REMOVE);  // the same one
    EXPECT_EQ(removed.message, UINT(WM_MOUSEWHEEL));
    EXPECT_THAT(TakeEvents(), IsEmpty());
    at(1020);
    TurnWheelOver(view_, 60);  // the notch: the list's 60 did not count
    EXPECT_THAT(TakeEvents(), ElementsAre(ForwardSlow));
    at(1080);
    TurnWheelOver(list, 120);  // left alone: no last turn at 1080
    at(1150);
    TurnWheelOver(view_, 120);  // 130 ms after the last turn: slow
    EXPECT_THAT(TakeEvents(), ElementsAre(ForwardSlow));
    DestroyWindow(list);
}

// A menu open on the thread, a popup menu or the window's menu bar entered
// from the keyboard: the wheel messages its own loop retrieves are left
// alone, even over the view; once it is closed they count again.
TEST_F(WheelOverTest, WhileAMenuIsOpenTheWheelIsLeftAlone) {
    HWND framed = CreateWindowExW(0, ViewClass, L"framed", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 50, 50, 200,
                                  200, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    HMENU bar = CreateMenu();
    HMENU file = CreatePopupMenu();
    AppendMenuW(file, MF_STRING, 1, L"Item");
    AppendMenuW(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(file), L"File");
    SetMenu(framed, bar);
    for (bool menuBar : {false, true}) {
        for (const char* settings : {"WheelOver=View", "WheelOver=Main", ""}) {
            SCOPED_TRACE(::testing::Message() << settings << (menuBar ? ", the menu bar" : ", a popup menu"));
            bool any = settings[0] == 0;
            StartByName(std::string("[Config]\n") + settings + "\n");
            HWND over = menuBar ? framed : view_;
            PostMessageW(over, WM_MOUSEWHEEL, WheelWParam(120), 0);
            PostMessageW(over, WM_MOUSEWHEEL, WheelWParam(-120), 0);
            if (menuBar) {
                EndLoopAfterTwoWheels ender([](HWND window) { PostMessageW(window, WM_KEYDOWN, VK_ESCAPE, 0); });
                SendMessageW(framed, WM_SYSCOMMAND, SC_KEYMENU, 0);
                EXPECT_EQ(ender.Seen(), 2) << "the menu bar's loop did not retrieve the wheel messages";
            } else {
                HMENU menu = CreatePopupMenu();
                AppendMenuW(menu, MF_STRING, 1, L"Item");
                EndLoopAfterTwoWheels ender([](HWND) { EndMenu(); });
                TrackPopupMenu(menu, TPM_RETURNCMD | TPM_NONOTIFY, 10, 10, 0, view_, nullptr);
                EXPECT_EQ(ender.Seen(), 2) << "the menu's loop did not retrieve the wheel messages";
                DestroyMenu(menu);
            }
            if (any)
                EXPECT_THAT(TakeEvents(), ElementsAre(ForwardSlow, BackSlow));
            else
                EXPECT_THAT(TakeEvents(), IsEmpty());
            TurnWheelOver(over, 120);
            EXPECT_THAT(TakeEvents(), ElementsAre(ForwardSlow)) << "the menu is closed";
        }
    }
    DestroyWindow(framed);  // and its menu with it
}

// A window being moved, in the thread's own move loop (here the keyboard's,
// ended with Escape once the loop has retrieved the wheel messages): the
// wheel is left alone, even over the view.
TEST_F(WheelOverTest, WhileAWindowIsMovedTheWheelIsLeftAlone) {
    HWND moved = CreateWindowExW(0, ViewClass, L"moved", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 50, 50, 200,
                                 200, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    for (const char* settings : {"WheelOver=View", ""}) {
        SCOPED_TRACE(settings);
        bool any = settings[0] == 0;
        StartByName(std::string("[Config]\n") + settings + "\n");
        PostMessageW(moved, WM_MOUSEWHEEL, WheelWParam(120), 0);
        PostMessageW(moved, WM_MOUSEWHEEL, WheelWParam(-120), 0);
        {
            EndLoopAfterTwoWheels ender([](HWND window) { PostMessageW(window, WM_KEYDOWN, VK_ESCAPE, 0); });
            SendMessageW(moved, WM_SYSCOMMAND, SC_MOVE, 0);
            EXPECT_EQ(ender.Seen(), 2) << "the move loop did not retrieve the wheel messages";
        }
        if (any)
            EXPECT_THAT(TakeEvents(), ElementsAre(ForwardSlow, BackSlow));
        else
            EXPECT_THAT(TakeEvents(), IsEmpty());
    }
    DestroyWindow(moved);
}

// A message left alone lets go of the settings it was decided on: the
// readings after it do not wait for its decision to end.
TEST_F(WheelOverTest, AMessageLeftAloneLetsGoOfTheSettings) {
    ModuleCopy& copy = StartByName("[Config]\nWheelOver=View\n");
    HWND list = MakeWindow(L"ListBox", view_, true);
    ModuleClock clock(copy);
    TurnWheelOver(list, 120);
    copy.SavedAgo("WheelThrottle.ini", 60000);
    DispatchHostEvent(DefaultReload);
    DispatchHostEvent(DefaultReload);
    EXPECT_EQ(clock.Sleeps(), 0u) << "a reading waited for a decision long over";
    TurnWheelOver(list, 120);
    TurnWheelOver(view_, 120);
    EXPECT_THAT(TakeEvents(), ElementsAre(ForwardSlow));
    DestroyWindow(list);
}

// WheelOver and the IgnoreClass keys are read again at a reload.
TEST_F(WheelOverTest, AReloadReadsWheelOverAgain) {
    ModuleCopy& copy = StartByName("[Config]\nWheelOver=View\n");
    HWND list = MakeWindow(L"ListBox", view_, true);
    HWND panel = MakeWindow(PanelClass, view_, true);
    TurnWheelOver(list, 120);
    TurnWheelOver(panel, 120);
    EXPECT_THAT(TakeEvents(), ElementsAre(ForwardSlow));
    copy.WriteFile("WheelThrottle.ini", "[Config]\nWheelOver=Any\nIgnoreClass1=WheelTestPanel\n");
    DispatchHostEvent(DefaultReload);
    TurnWheelOver(list, 120);
    TurnWheelOver(panel, 120);
    EXPECT_THAT(TakeEvents(), ElementsAre(ForwardSlow, ForwardSlow));
    copy.WriteFile("WheelThrottle.ini", "[Config]\nWheelOver=View\nIgnoreClass1=WheelTestPanel\n");
    DispatchHostEvent(DefaultReload);
    TurnWheelOver(list, 120);
    TurnWheelOver(panel, 120);
    TurnWheelOver(view_, 120);
    EXPECT_THAT(TakeEvents(), ElementsAre(ForwardSlow));
}

}  // namespace
}  // namespace fake

