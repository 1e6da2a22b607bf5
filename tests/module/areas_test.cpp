// Areas: [Area1] to [Area4] take the wheel where the pointer is over their
// rectangles of the main window's client area. A real framed window of a
// known client size is made on the hooked thread, and wheel messages carry
// the screen point of given client points, as the system's do.
#include "tests/support/module_test.h"

namespace fake {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

const wchar_t MainClass[] = L"WheelTestMain";
const uint32_t PropellerForward = 65770, MixtureForward = 65776, MixtureBack = 66644;

// Client 200 x 100: one percent of the width is 2 pixels, of the height 1.
const int ClientWidth = 200, ClientHeight = 100;

class AreasTest : public ModuleTest {
protected:
    void SetUp() override {
        ModuleTest::SetUp();
        WNDCLASSW windowClass = {};
        windowClass.lpfnWndProc = DefWindowProcW;
        windowClass.hInstance = GetModuleHandleW(nullptr);
        windowClass.lpszClassName = MainClass;
        RegisterClassW(&windowClass);
        main_ = MakeFramed(120, 80);
    }
    void TearDown() override {
        DestroyWindow(main_);  // its children and owned windows with it
        ModuleTest::TearDown();
    }

    // A framed window (caption and borders, so that its client area is not
    // its window rectangle) whose client area is ClientWidth x ClientHeight
    // at about the given screen place.
    HWND MakeFramed(int left, int top) {
        const DWORD style = WS_OVERLAPPEDWINDOW;
        RECT frame = {0, 0, ClientWidth, ClientHeight};
        AdjustWindowRect(&frame, style, FALSE);
        HWND window = CreateWindowExW(0, MainClass, L"main", style, left, top, frame.right - frame.left,
                                      frame.bottom - frame.top, nullptr, nullptr, GetModuleHandleW(nullptr),
                                      nullptr);
        EXPECT_NE(window, nullptr);
        RECT client;
        GetClientRect(window, &client);
        EXPECT_EQ(client.right, ClientWidth);
        EXPECT_EQ(client.bottom, ClientHeight);
        return window;
    }

    // The screen point of a point of the main window's client area, as a
    // wheel message's lParam carries it.
    LPARAM At(int x, int y, HWND of = nullptr) const {
        POINT point = {x, y};
        ClientToScreen(of ? of : main_, &point);
        return MAKELPARAM(WORD(int16_t(point.x)), WORD(int16_t(point.y)));
    }

    // A wheel message for the window (null: for no window), removed.
    MSG Wheel(HWND window, int16_t delta, LPARAM position, WORD keys = 0) {
        if (window)
            PostMessageW(window, WM_MOUSEWHEEL, WheelWParam(delta, keys), position);
        else
            PostThreadMessageW(GetCurrentThreadId(), WM_MOUSEWHEEL, WheelWParam(delta, keys), position);
        MSG msg = {};
        PeekMessageW(&msg, nullptr, WM_MOUSEWHEEL, WM_MOUSEWHEEL, PM_REMOVE);
        return msg;
    }

    HWND main_ = nullptr;
};

// Area1 the left third, Area2 the top half of the middle third, each with
// its own events; the main route elsewhere.
const char TwoAreas[] =
    "[Config]\n"
    "[Area1]\nWhere=0,0,30,100\nLever=Propeller\n"
    "[area2]\nWhere = 30 , 0,\t60,50 ; the middle, top half\nForward=9\nBack=8\n";

// Client points on and beside every edge: the left and top edges belong to
// an area, the right and bottom ones do not; past the client area, none.
TEST_F(AreasTest, ThePointerPicksTheAreaByItsEdges) {
    struct {
        int x, y;
        uint32_t event;
    } cases[] = {
        {0, 0, PropellerForward},    {59, 99, PropellerForward}, {60, 0, 9},
        {60, 49, 9},                 {119, 49, 9},               {120, 0, ForwardSlow},
        {60, 50, ForwardSlow},       {59, 50, PropellerForward}, {199, 99, ForwardSlow},
        {-1, 10, ForwardSlow},       {10, -1, ForwardSlow},      {200, 10, ForwardSlow},
        {10, 100, ForwardSlow},
    };
    StartByName(TwoAreas);
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "client point " << c.x << ", " << c.y);
        MSG got = Wheel(main_, 120, At(c.x, c.y));
        EXPECT_THAT(TakeEvents(), ElementsAre(c.event));
        // An area's PassOn is 0 unless it says otherwise, as a held route's.
        EXPECT_EQ(got.message, c.event == ForwardSlow ? UINT(WM_MOUSEWHEEL) : UINT(WM_NULL));
    }
}

// A child window of the main one and a window it owns, wherever that one
// is, are measured against the main window's client area; a message for no
// window is over no area.
TEST_F(AreasTest, ChildAndOwnedWindowsAreMeasuredAgainstTheMainWindow) {
    StartByName(TwoAreas);
    HWND child = CreateWindowExW(0, MainClass, L"", WS_CHILD | WS_VISIBLE, 100, 10, 50, 50, main_, nullptr,
                                 GetModuleHandleW(nullptr), nullptr);
    HWND owned = CreateWindowExW(0, MainClass, L"", WS_POPUP, 500, 400, 80, 80, main_, nullptr,
                                 GetModuleHandleW(nullptr), nullptr);
    HWND inOwned = CreateWindowExW(0, MainClass, L"", WS_CHILD, 0, 0, 20, 20, owned, nullptr,
                                   GetModuleHandleW(nullptr), nullptr);
    ASSERT_TRUE(child && owned && inOwned);
    Wheel(child, 120, At(10, 10));
    Wheel(owned, 120, At(70, 10));
    Wheel(inOwned, 120, At(10, 10));
    Wheel(owned, 120, At(10, 10, owned));  // the owned window's own corner: outside the main one
    Wheel(nullptr, 120, At(10, 10));
    EXPECT_THAT(TakeEvents(), ElementsAre(PropellerForward, 9, PropellerForward, ForwardSlow, ForwardSlow));
}

// A main window left of and above the primary monitor's corner: the point's
// coordinates are negative, and read as signed numbers.
TEST_F(AreasTest, AWindowAtNegativeScreenCoordinates) {
    DestroyWindow(main_);
    main_ = MakeFramed(-700, -500);
    POINT corner = {0, 0};
    ClientToScreen(main_, &corner);
    ASSERT_LT(corner.x, -400);
    ASSERT_LT(corner.y, -300);
    StartByName(TwoAreas);
    Wheel(main_, 120, At(59, 99));
    Wheel(main_, -120, At(60, 0));
    Wheel(main_, 120, At(120, 0));
    EXPECT_THAT(TakeEvents(), ElementsAre(PropellerForward, 8, ForwardSlow));
}

// A held route first; then, where the main route's Modifier is held, the
// first area by number that holds the point; then the main route. Areas
// may overlap: the first holds the overlap.
TEST_F(AreasTest, HeldRoutesFirstThenAreasByNumberWithTheModifier) {
    StartByName("[Config]\nModifier=Ctrl\n"
                "[Shift]\nForward=1\nBack=2\n"
                "[Area3]\nWhere=0,0,100,100\nForward=30\n"
                "[Area2]\nWhere=0,0,50,50\nLever=Mixture\n");
    Wheel(main_, 120, At(10, 10), MK_SHIFT);
    Wheel(main_, 120, At(10, 10), MK_SHIFT | MK_CONTROL);
    Wheel(main_, 120, At(10, 10));  // Ctrl not held: nothing
    Wheel(main_, 120, At(10, 10), MK_CONTROL);
    Wheel(main_, -120, At(99, 49), MK_CONTROL);
    Wheel(main_, 120, At(100, 49), MK_CONTROL);
    Wheel(main_, 120, At(100, 100), MK_CONTROL);  // outside the client area: the main route
    EXPECT_THAT(TakeEvents(), ElementsAre(1, 1, MixtureForward, MixtureBack, 30, ForwardSlow));
}

// A Where that is not four numbers from 0 to 100 around a rectangle with
// room in it, or an area that names no lever and has no Forward or Back:
// no area, and the main route takes the wheel there.
TEST_F(AreasTest, AnAreaExistsOnlyWithAValidWhereAndEvents) {
    struct {
        const char* area;
        bool exists;
    } cases[] = {
        {"Where=0,0,50,100\nForward=7", true},
        {"Where=\t0 ,0 , 50, 100\t; the left half\nForward=7", true},
        {"where=000,0,050,100\nforward=7", true},
        {"Where=0,0,50,100\nLever=Propeller", true},
        {"Where=0,0,50\nForward=7", false},
        {"Where=0,0,50,100,10\nForward=7", false},
        {"Where=0,0,101,100\nForward=7", false},
        {"Where=0,0,50,1000000000000\nForward=7", false},
        {"Where=0,0,5O,100\nForward=7", false},
        {"Where=0,-1,50,100\nForward=7", false},
        {"Where=0,0,50,100;left\nForward=7", false},
        {"Where=0,0,50,100 x\nForward=7", false},
        {"Where=0 0,50,100\nForward=7", false},
        {"Where=50,0,50,100\nForward=7", false},
        {"Where=60,0,50,100\nForward=7", false},
        {"Where=0,100,50,0\nForward=7", false},
        {"Forward=7", false},
        {"Where=0,0,50,100", false},
        {"Where=0,0,50,100\nLever=Propellor\nForwardFast=7", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.area);
        StartByName(std::string("[Config]\n[Area1]\n") + c.area + "\n");
        Wheel(main_, 120, At(0, 0));
        Wheel(main_, 120, At(99, 99));
        uint32_t area = std::string(c.area).find("Propeller") != std::string::npos ? PropellerForward : 7;
        if (c.exists)
            EXPECT_THAT(TakeEvents(), ElementsAre(area, area));
        else
            EXPECT_THAT(TakeEvents(), ElementsAre(ForwardSlow, ForwardSlow));
    }
}

// Lever=None names a lever that sends nothing: with it in [Config] and
// areas for the levers, the wheel moves a lever only over an area, and
// elsewhere the simulator gets it, whatever PassOn says; an area with it is
// a place where the wheel only zooms.
TEST_F(AreasTest, LeverNoneSendsNothingAndWithholdsNothing) {
    for (const char* notch : {"", "Notch=120\n"}) {
        SCOPED_TRACE(notch);
        StartByName(std::string("[Config]\nLever=None\nPassOn=0\n") + notch +
                    "[Area1]\nWhere=0,0,50,100\nLever=Propeller\n"
                    "[Area2]\nWhere=50,0,100,100\nLever=none ; zoom only\nPassOn=0\n"
                    "[Shift]\nLever=None\n");
        EXPECT_EQ(Wheel(main_, 120, At(10, 10)).message, UINT(WM_NULL));
        EXPECT_EQ(Wheel(main_, 120, At(150, 10)).message, UINT(WM_MOUSEWHEEL));
        EXPECT_EQ(Wheel(main_, -120, At(150, 10)).message, UINT(WM_MOUSEWHEEL));
        EXPECT_EQ(Wheel(main_, 120, At(10, 10), MK_SHIFT).message, UINT(WM_MOUSEWHEEL));
        EXPECT_EQ(Wheel(nullptr, 120, 0).message, UINT(WM_MOUSEWHEEL));
        EXPECT_THAT(TakeEvents(), ElementsAre(PropellerForward));
    }
}

// Each area is a route of its own: its own last turn for FastWithin, and in
// notch mode the one sum starts again when the pointer moves to another
// area, as when another route takes the wheel. A reload reads the areas
// afresh.
TEST_F(AreasTest, EachAreaKeepsItsOwnTurnState) {
    ModuleCopy& copy = StartByName("[Config]\nNotch=120\nFastWithin=1000000\n"
                                   "[Area1]\nWhere=0,0,50,100\nForward=11\nForwardFast=12\n"
                                   "[Area2]\nWhere=50,0,100,100\nForward=21\nForwardFast=22\n");
    Wheel(main_, 60, At(10, 10));
    Wheel(main_, 60, At(150, 10));  // another area: the sum starts from 0
    Wheel(main_, 60, At(10, 10));
    EXPECT_THAT(TakeEvents(), IsEmpty());
    Wheel(main_, 60, At(20, 10));
    Wheel(main_, 120, At(150, 10));  // Area2's first turn: slow
    Wheel(main_, 120, At(10, 10));   // Area1's second turn the same way: fast
    Wheel(main_, 120, At(199, 99));
    EXPECT_THAT(TakeEvents(), ElementsAre(11, 21, 12, 22));
    copy.WriteFile("WheelThrottle.ini", "[Config]\n[Area2]\nWhere=0,0,100,100\nForward=31\n");
    copy.SavedAgo("WheelThrottle.ini", 60000);
    DispatchHostEvent(DefaultReload);
    Wheel(main_, 120, At(10, 10));
    EXPECT_THAT(TakeEvents(), ElementsAre(31));
}

// A peek decides as the removal will, over the same area, and keeps nothing.
TEST_F(AreasTest, APeekSeesTheAreaAndKeepsNothing) {
    StartByName("[Config]\nNotch=120\n[Area1]\nWhere=0,0,50,100\nForward=11\n");
    PostMessageW(main_, WM_MOUSEWHEEL, WheelWParam(60), At(10, 10));
    MSG peeked = {};
    PeekMessageW(&peeked, nullptr, WM_MOUSEWHEEL, WM_MOUSEWHEEL, PM_NOREMOVE);
    EXPECT_EQ(peeked.message, UINT(WM_NULL));
    MSG removed = {};
    PeekMessageW(&removed, nullptr, WM_MOUSEWHEEL, WM_MOUSEWHEEL, PM_REMOVE);
    EXPECT_EQ(removed.message, UINT(WM_NULL));
    EXPECT_THAT(TakeEvents(), IsEmpty()) << "the peek added to the sum";
    Wheel(main_, 60, At(10, 10));
    EXPECT_THAT(TakeEvents(), ElementsAre(11));
}

}  // namespace
}  // namespace fake
