// Routes: the main route's events renamed, and held routes that send the
// wheel to another control while a key or mouse button is held.
#include "tests/support/module_test.h"

namespace fake {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

const uint32_t None = 0;  // no event
const WORD Shift = MK_SHIFT, Ctrl = MK_CONTROL, Right = MK_RBUTTON, Middle = MK_MBUTTON,
           X1 = MK_XBUTTON1, X2 = MK_XBUTTON2;

// Every held route, each with its own events; Ctrl with all four.
const char EveryRoute[] =
    "[Shift]\nForward=1001\nBack=1002\n"
    "[Ctrl]\nForward=2001\nForwardFast=2011\nBack=2002\nBackFast=2012\n"
    "[Alt]\nForward=3001\nBack=3002\n"
    "[RightButton]\nForward=4001\nBack=4002\n"
    "[MiddleButton]\nForward=5001\nBack=5002\n"
    "[XButton1]\nForward=6001\nBack=6002\n"
    "[XButton2]\nForward=7001\nBack=7002\n";

struct RouteCase {
    const char* settings;  // the whole file after its [Config] line
    int16_t delta;
    WORD keys;  // MK_ flags in the message
    bool alt;   // Alt held on the keyboard
    uint32_t event;
    UINT handedOn;  // what the simulator gets
};

const UINT Wheel = WM_MOUSEWHEEL, Null = WM_NULL;

const RouteCase Cases[] = {
    // Each held route by its flag, Alt by the keyboard; none held: the main route.
    {EveryRoute, 120, 0, false, ForwardSlow, Wheel},
    {EveryRoute, 120, MK_LBUTTON, false, ForwardSlow, Wheel},
    {EveryRoute, 120, Shift, false, 1001, Null},
    {EveryRoute, -120, Shift, false, 1002, Null},
    {EveryRoute, 121, Shift, false, 1001, Null},  // fast defaults to slow
    {EveryRoute, -480, Shift, false, 1002, Null},
    {EveryRoute, 120, Ctrl, false, 2001, Null},
    {EveryRoute, 121, Ctrl, false, 2011, Null},
    {EveryRoute, -120, Ctrl, false, 2002, Null},
    {EveryRoute, -121, Ctrl, false, 2012, Null},
    {EveryRoute, 120, 0, true, 3001, Null},
    {EveryRoute, -120, 0, true, 3002, Null},
    {EveryRoute, 120, Right, false, 4001, Null},
    {EveryRoute, 120, Middle, false, 5001, Null},
    {EveryRoute, 120, X1, false, 6001, Null},
    {EveryRoute, -120, X2, false, 7002, Null},
    // Several held: Ctrl, Shift, Alt, RightButton, MiddleButton, XButton1, XButton2.
    {EveryRoute, 120, Ctrl | Shift | Right | Middle | X1 | X2, true, 2001, Null},
    {EveryRoute, 120, Shift | Right | Middle | X1 | X2, true, 1001, Null},
    {EveryRoute, 120, Right | Middle | X1 | X2, true, 3001, Null},
    {EveryRoute, 120, Right | Middle | X1 | X2, false, 4001, Null},
    {EveryRoute, 120, Middle | X1 | X2, false, 5001, Null},
    {EveryRoute, 120, X1 | X2, false, 6001, Null},
    // A route only for the keys it has; section names in any case.
    {"[shift]\nforward=9\nback=8\n", 120, Shift, false, 9, Null},
    {"[Shift]\nForward=9\nBack=8\n", 120, Ctrl | Right, true, ForwardSlow, Wheel},
    // Only Forward or only Back: the other way sends nothing, is still the
    // route's, and goes on to the simulator as the route did not act on it.
    {"[Shift]\nForward=9\n", 120, Shift, false, 9, Null},
    {"[Shift]\nForward=9\n", -120, Shift, false, None, Wheel},
    {"[Shift]\nBack=8\n", 120, Shift, false, None, Wheel},
    {"[Shift]\nBack=8\n", -121, Shift, false, 8, Null},
    // No Forward and no Back: no route, whatever else the section holds.
    {"[Shift]\nForwardFast=7\nBackFast=6\nForward=0\n", 121, Shift, false, ForwardFast, Wheel},
    {"[Alt]\nPassOn=1\n", 120, 0, true, ForwardSlow, Wheel},
    // Per-route Invert and PassOn; the main route's do not apply to held routes.
    {"[Shift]\nForward=1\nBack=2\nInvert=1\n", 120, Shift, false, 2, Null},
    {"[Shift]\nForward=1\nBack=2\nInvert=-3\n", -120, Shift, false, 1, Null},
    {"Invert=1\nPassOn=0\n[Shift]\nForward=1\nBack=2\n", 120, Shift, false, 1, Null},
    {"Invert=1\nPassOn=0\n[Shift]\nForward=1\nBack=2\n", 120, 0, false, BackSlow, Null},
    {"[Shift]\nForward=1\nBack=2\nPassOn=1\n", 120, Shift, false, 1, Wheel},
    {"[Shift]\nForward=1\nBack=2\nPassOn=0\n", 120, Shift, false, 1, Null},
    {"PassOn=0\n[Shift]\nForward=1\nBack=2\nPassOn=1\n", 120, Shift, false, 1, Wheel},
    // The main route's events renamed; 0 sends nothing.
    {"Forward=11\nForwardFast=12\nBack=13\nBackFast=14\n", 120, 0, false, 11, Wheel},
    {"Forward=11\nForwardFast=12\nBack=13\nBackFast=14\n", 121, 0, false, 12, Wheel},
    {"Forward=11\nForwardFast=12\nBack=13\nBackFast=14\n", -120, 0, false, 13, Wheel},
    {"Forward=11\nForwardFast=12\nBack=13\nBackFast=14\n", -121, 0, false, 14, Wheel},
    {"Forward=11\n", 121, 0, false, ForwardFast, Wheel},
    {"Forward=0\nBack=0\n", 120, 0, false, None, Wheel},
    {"Forward=0\nBack=0\nPassOn=0\n", -120, 0, false, None, Wheel},
    {"ForwardFast=0\nPassOn=0\n", 121, 0, false, None, Wheel},
    {"ForwardFast=0\nPassOn=0\n", 120, 0, false, ForwardSlow, Null},
    // Modifier gates the main route only.
    {"Modifier=Ctrl\n[Shift]\nForward=1\nBack=2\n", 120, Shift, false, 1, Null},
    {"Modifier=Ctrl\n[Shift]\nForward=1\nBack=2\n", 120, 0, false, None, Wheel},
    {"Modifier=Ctrl\n[Shift]\nForward=1\nBack=2\n", 120, Ctrl, false, ForwardSlow, Wheel},
    {"Modifier=Shift\n[Shift]\nForward=1\nBack=2\n", 120, 0, false, None, Wheel},
    {"Modifier=Alt\n[Alt]\nForward=1\nBack=2\n", 120, 0, true, 1, Null},
    {"Modifier=Alt\n[Ctrl]\nForward=1\nBack=2\n", -120, 0, true, BackSlow, Wheel},
    {"Modifier=Alt\n[Ctrl]\nForward=1\nBack=2\n", -120, Ctrl, true, 2, Null},
    // A switching event number is sent like any other (the pilot's guide warns).
    {"[Shift]\nForward=71682\nBack=2\n", 120, Shift, false, DefaultToggle, Null},
    // Sensitivity applies to every route.
    {"Sensitivity=10\n[Ctrl]\nForward=1\nForwardFast=3\nBack=2\n", 11, Ctrl, false, 3, Null},
    {"Sensitivity=10\n[Ctrl]\nForward=1\nForwardFast=3\nBack=2\n", 10, Ctrl, false, 1, Null},
};

class RoutesTest : public ModuleTest {
protected:
    void StartWith(const std::string& settings) { StartByName("[Config]\n" + settings); }
};

TEST_F(RoutesTest, HeldKeysAndButtonsPickTheRouteAndItsEvents) {
    std::string current;
    for (const RouteCase& c : Cases) {
        SCOPED_TRACE(::testing::Message() << c.settings << "| delta " << c.delta << " keys 0x"
                                          << std::hex << c.keys << (c.alt ? " alt" : ""));
        if (current != c.settings)
            StartWith(current = c.settings);
        TakeEvents();
        HoldAlt(c.alt);
        MSG got = TurnWheel(c.delta, c.keys);
        HoldAlt(false);
        if (c.event == None)
            EXPECT_THAT(TakeEvents(), IsEmpty());
        else
            EXPECT_THAT(TakeEvents(), ElementsAre(c.event));
        EXPECT_EQ(got.message, c.handedOn);
    }
}

TEST_F(RoutesTest, ControlOffSendsNothingOnAnyRoute) {
    StartWith(EveryRoute);
    module().SetControlInactive();
    for (WORD keys : {WORD(0), Shift, Ctrl, Right, Middle, X1, X2}) {
        EXPECT_EQ(TurnWheel(120, keys).message, UINT(WM_MOUSEWHEEL)) << keys;
    }
    HoldAlt(true);
    TurnWheel(-120);
    HoldAlt(false);
    EXPECT_THAT(TakeEvents(), IsEmpty());
    DispatchHostEvent(DefaultOn);
    TurnWheel(120, Shift);
    EXPECT_THAT(TakeEvents(), ElementsAre(1001u));
}

// Each route has its own sum: a message that takes another route starts that
// route's sum from 0.
TEST_F(RoutesTest, NotchSumsStartAfreshWhenTheRouteChanges) {
    StartWith("Notch=120\n[Shift]\nForward=1\nBack=2\n[RightButton]\nForward=3\nBack=4\n");
    TurnWheel(60);
    TurnWheel(60, Shift);
    TurnWheel(60);
    EXPECT_THAT(TakeEvents(), IsEmpty());
    TurnWheel(60);
    EXPECT_THAT(TakeEvents(), ElementsAre(ForwardSlow));
    TurnWheel(100, Shift);
    TurnWheel(100, Right);
    TurnWheel(20, Shift);
    EXPECT_THAT(TakeEvents(), IsEmpty());
    TurnWheel(-240, Right);
    TurnWheel(119, Shift);
    TurnWheel(1, Shift);
    EXPECT_THAT(TakeEvents(), ElementsAre(4u, 1u));
}

// FastWithin compares a turn with the last turn of the same route.
TEST_F(RoutesTest, FastWithinIsPerRoute) {
    StartWith("FastWithin=100\n[Shift]\nForward=1\nForwardFast=11\nBack=2\n");
    TestHook stamper;  // ahead of the module: gives each message its time stamp
    stamper.stampTime = true;
    struct Turn {
        WORD keys;
        DWORD time;
        uint32_t event;
    };
    const Turn turns[] = {
        {0, 1000, ForwardSlow}, {Shift, 1010, 1},  {0, 1020, ForwardFast},
        {Shift, 1030, 11},      {Shift, 1200, 1}, {0, 1210, ForwardSlow},
    };
    for (const Turn& t : turns) {
        stamper.time = t.time;
        TurnWheel(120, t.keys);
        EXPECT_THAT(TakeEvents(), ElementsAre(t.event)) << "at " << t.time;
    }
}

// A turn that sends nothing is no last turn for FastWithin.
TEST_F(RoutesTest, ATurnThatSendsNothingIsNotRemembered) {
    StartWith("FastWithin=100\n[Shift]\nForward=1\nForwardFast=11\nBackFast=5\n");
    TestHook stamper;
    stamper.stampTime = true;
    stamper.time = 1000;
    TurnWheel(-120, Shift);  // Back is 0: nothing
    stamper.time = 1050;
    TurnWheel(-120, Shift);
    EXPECT_THAT(TakeEvents(), IsEmpty());
    TurnWheel(-121, Shift);
    EXPECT_THAT(TakeEvents(), ElementsAre(5u));
}

// Asking the keyboard about Alt takes a round trip to the system's server
// under Wine, tens of microseconds a message: it is asked only where Alt
// can decide, and once a message, even where both an Alt route and
// Modifier=Alt want the answer.
unsigned KeyStateAsks;
SHORT WINAPI CountedKeyState(int key) {
    ++KeyStateAsks;
    return GetKeyState(key);
}

TEST_F(RoutesTest, TheKeyboardIsAskedAboutAltOnceAMessageAtMost) {
    const struct {
        const char* settings;
        bool alt;
        unsigned asks;
        uint32_t event;
    } cases[] = {
        {"", false, 0, ForwardSlow},
        {"[Alt]\nForward=1\nBack=2\n", false, 1, ForwardSlow},
        {"Modifier=Alt\n", true, 1, ForwardSlow},
        {"Modifier=Alt\n[Alt]\nForward=1\nBack=2\n", false, 1, None},
        {"Modifier=Alt\n[Alt]\nForward=1\nBack=2\n", true, 1, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.settings << (c.alt ? "| alt" : "| no alt"));
        StartWith(c.settings);
        module().ReplaceImport("USER32.dll", "GetKeyState", reinterpret_cast<void*>(&CountedKeyState));
        TakeEvents();
        KeyStateAsks = 0;
        HoldAlt(c.alt);
        TurnWheel(120);
        HoldAlt(false);
        EXPECT_EQ(KeyStateAsks, c.asks);
        if (c.event == None)
            EXPECT_THAT(TakeEvents(), IsEmpty());
        else
            EXPECT_THAT(TakeEvents(), ElementsAre(c.event));
    }
}

}  // namespace
}  // namespace fake
