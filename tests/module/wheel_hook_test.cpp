// The hook's translation of retrieved messages into host events.
#include "tests/support/module_test.h"

namespace fake {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

class WheelHookTest : public ModuleTest {};

struct WheelCase {
    int16_t delta;
    WORD keys;       // the low word of wParam: must not matter
    LPARAM position;  // must not matter
    uint32_t event;
};

// With the default sensitivity of 120: strictly greater is fast, and one
// message gives one event whatever its size.
const WheelCase DefaultSensitivityCases[] = {
    {0, 0, 0, ForwardSlow},
    {1, 0, 0, ForwardSlow},
    {120, 0, 0, ForwardSlow},
    {121, 0, 0, ForwardFast},
    {480, 0, 0, ForwardFast},
    {32767, 0, 0, ForwardFast},
    {-1, 0, 0, BackSlow},
    {-120, 0, 0, BackSlow},
    {-121, 0, 0, BackFast},
    {-480, 0, 0, BackFast},
    {-32768, 0, 0, BackFast},
    {120, MK_SHIFT | MK_CONTROL, MAKELPARAM(640, 480), ForwardSlow},
    {121, 0xFFFF, MAKELPARAM(-1, -1), ForwardFast},
    {-120, MK_LBUTTON | MK_MBUTTON, MAKELPARAM(0x7FFF, 0x8000), BackSlow},
    {-121, 0xFFFF, -1, BackFast},
};

TEST_F(WheelHookTest, EachWheelMessageSendsOneEventByDirectionAndSize) {
    StartByName();
    for (const WheelCase& c : DefaultSensitivityCases) {
        SCOPED_TRACE(::testing::Message() << "delta " << c.delta << " keys " << c.keys);
        TurnWheel(c.delta, c.keys, c.position);
        EXPECT_THAT(TakeEvents(), ElementsAre(c.event));
    }
}

TEST_F(WheelHookTest, EveryEventCarriesValueZeroThroughEntry79) {
    StartByName();
    TurnWheel(120);
    std::vector<Call> calls = HostCalls();
    ASSERT_EQ(calls.size(), 2u);  // the registration at start, then the event
    EXPECT_EQ(calls[1], (Call{PrimaryTable, SendEventEntry, ForwardSlow, 0, GetCurrentThreadId()}));
}

TEST_F(WheelHookTest, OtherMessagesSendNothingWhateverTheControlState) {
    const UINT others[] = {WM_MOUSEHWHEEL, WM_NULL,        WM_MOUSEMOVE, WM_LBUTTONDOWN,
                           WM_MBUTTONUP,   WM_XBUTTONDOWN, WM_KEYDOWN,   WM_TIMER,
                           WM_USER,        WM_APP};
    StartByName();
    for (int active = 1; active >= 0; --active) {
        if (!active)
            module().SetControlInactive();
        for (UINT message : others) {
            SCOPED_TRACE(::testing::Message() << "message " << std::hex << message);
            PostAndPeek(message, WheelWParam(240), 0);
        }
    }
    EXPECT_THAT(TakeEvents(), IsEmpty());
}

TEST_F(WheelHookTest, ControlOffSendsNothingButHandsTheMessageOn) {
    TestHook next;
    StartByName();
    module().SetControlInactive();
    TurnWheel(120);
    TurnWheel(-480);
    EXPECT_THAT(TakeEvents(), IsEmpty());
    ASSERT_EQ(next.seen.size(), 2u);
    EXPECT_EQ(GET_WHEEL_DELTA_WPARAM(next.seen[1].message.wParam), -480);

    module().SetControlActive();
    TurnWheel(-480);
    EXPECT_THAT(TakeEvents(), ElementsAre(BackFast));
}

TEST_F(WheelHookTest, MessageAndResultPassThroughUnchanged) {
    const LRESULT nextResult = 0x5EED;
    TestHook next(nextResult);  // after the module in the chain
    StartByName();
    TestHook previous;  // before the module: sees what the module returns

    const WPARAM wParam = WheelWParam(-240, MK_SHIFT);
    const LPARAM lParam = MAKELPARAM(321, 654);
    MSG got = PostAndPeek(WM_MOUSEWHEEL, wParam, lParam);
    MSG other = PostAndPeek(WM_MOUSEHWHEEL, wParam, lParam);

    EXPECT_THAT(TakeEvents(), ElementsAre(BackFast));
    EXPECT_EQ(got.message, UINT(WM_MOUSEWHEEL));
    EXPECT_EQ(got.wParam, wParam);
    EXPECT_EQ(got.lParam, lParam);
    EXPECT_EQ(other.message, UINT(WM_MOUSEHWHEEL));
    ASSERT_EQ(next.seen.size(), 2u);
    ASSERT_EQ(previous.seen.size(), 2u);
    for (int i = 0; i < 2; ++i) {
        const MSG& sent = i == 0 ? got : other;
        EXPECT_EQ(next.seen[i].message.message, sent.message);
        EXPECT_EQ(next.seen[i].message.wParam, wParam);
        EXPECT_EQ(next.seen[i].message.lParam, lParam);
        EXPECT_EQ(next.seen[i].message.hwnd, sent.hwnd);
        EXPECT_EQ(next.seen[i].message.time, sent.time);
        EXPECT_EQ(next.seen[i].code, previous.seen[i].code);
        EXPECT_EQ(next.seen[i].removal, previous.seen[i].removal);
        EXPECT_EQ(previous.seen[i].nextResult, nextResult);
    }
}

// A message counts once, when it is removed, however often it was peeked at
// before. A hook code of 0 or more is not looked at; a negative one is handed
// on at once, the message unread and untouched, as the hook contract asks,
// even when there is no message record at all.
TEST_F(WheelHookTest, NegativeHookCodesAreHandedOnUnreadAndAMessageCountsWhenRemoved) {
    TestHook next;
    StartByName("[Config]\nPassOn=0\n");
    TestHook previous;
    previous.overrideCode = true;
    previous.codeToHandOn = 7;  // not HC_ACTION, but not negative either

    MSG msg;
    PostThreadMessageA(GetCurrentThreadId(), WM_MOUSEWHEEL, WheelWParam(120), 0);
    ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE));  // only peeked at
    ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE | PM_NOYIELD));
    EXPECT_THAT(TakeEvents(), IsEmpty());
    ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE | PM_NOYIELD));
    PostThreadMessageA(GetCurrentThreadId(), WM_MOUSEWHEEL, WheelWParam(-120), 0);
    ASSERT_TRUE(GetMessageA(&msg, nullptr, 0, 0));

    EXPECT_THAT(TakeEvents(), ElementsAre(ForwardSlow, BackSlow));
    ASSERT_EQ(next.seen.size(), 4u);
    EXPECT_EQ(next.seen[0].removal, WPARAM(PM_NOREMOVE));
    EXPECT_EQ(next.seen[2].removal, WPARAM(PM_REMOVE));
    for (const TestHook::Seen& seen : next.seen)
        EXPECT_EQ(seen.code, 7);

    for (int code : {-1, -2147483647 - 1}) {
        SCOPED_TRACE(code);
        previous.codeToHandOn = code;
        next.seen.clear();
        EXPECT_EQ(TurnWheel(120).message, UINT(WM_MOUSEWHEEL)) << "PassOn=0 withheld it";
        previous.overrideMessage = true;  // no record: the hook must not read one
        TurnWheel(-120);
        previous.overrideMessage = false;
        EXPECT_THAT(TakeEvents(), IsEmpty());
        ASSERT_EQ(next.seen.size(), 2u);
        EXPECT_EQ(next.seen[0].code, code);
        EXPECT_EQ(next.seen[0].message.message, UINT(WM_MOUSEWHEEL));
        EXPECT_EQ(next.seen[1].message.message, 0u) << "no record was handed on";
    }
    EXPECT_EQ(ProcessorFaultCount(), 0u);
}

// A host loop that peeks at each message before it removes it: the peek
// changes no sum and no last turn, and shows WM_NULL where the removal will.
struct PeekStep {
    int16_t delta;
    WORD keys;
    DWORD time;     // the message's time stamp
    UINT peeked;    // what the peek hands back
    UINT removed;   // what the removal hands back
};

struct PeekCase {
    const char* name;
    const char* settings;  // the [Config] lines
    std::vector<PeekStep> steps;
    std::vector<uint32_t> events;
};

const UINT Wheel = WM_MOUSEWHEEL, Null = WM_NULL;

const PeekCase PeekCases[] = {
    {"one event a notch", "", {{120, 0, 0, Wheel, Wheel}, {-121, 0, 10, Wheel, Wheel}},
     {ForwardSlow, BackFast}},
    {"FastWithin: a peek is no last turn", "FastWithin=60",
     {{120, 0, 1000, Wheel, Wheel}, {120, 0, 2000, Wheel, Wheel}, {120, 0, 2050, Wheel, Wheel}},
     {ForwardSlow, ForwardSlow, ForwardFast}},
    {"Notch: a peek adds nothing", "Notch=120",
     {{60, 0, 0, Wheel, Wheel}, {59, 0, 0, Wheel, Wheel}, {1, 0, 0, Wheel, Wheel}},
     {ForwardSlow}},
    {"PassOn=0: the peeked copy is withheld too", "PassOn=0",
     {{120, 0, 0, Null, Null}, {-120, 0, 0, Null, Null}}, {ForwardSlow, BackSlow}},
    {"PassOn=0: a message the module leaves alone is not", "PassOn=0\nModifier=Shift",
     {{120, 0, 0, Wheel, Wheel}, {120, MK_SHIFT, 0, Null, Null}}, {ForwardSlow}},
    {"PassOn=0 in notch mode: part-notches withheld", "PassOn=0\nNotch=120",
     {{60, 0, 0, Null, Null}, {60, 0, 0, Null, Null}}, {ForwardSlow}},
    {"a held route's peek", "[Shift]\nForward=5\nBack=6",
     {{120, MK_SHIFT, 0, Null, Null}, {120, 0, 0, Wheel, Wheel}}, {5, ForwardSlow}},
};

TEST_F(WheelHookTest, PeekedMessagesChangeNothingAndShowWhatTheRemovalHandsOn) {
    for (const PeekCase& c : PeekCases) {
        SCOPED_TRACE(c.name);
        StartByName(std::string("[Config]\n") + c.settings + "\n");
        TestHook stamper;  // after the module's hook, so it comes first
        stamper.stampTime = true;
        for (const PeekStep& step : c.steps) {
            SCOPED_TRACE(::testing::Message() << "delta " << step.delta << " at " << step.time);
            stamper.time = step.time;
            PostThreadMessageA(GetCurrentThreadId(), WM_MOUSEWHEEL,
                               WheelWParam(step.delta, step.keys), 0);
            MSG msg;
            ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE));
            EXPECT_EQ(msg.message, step.peeked);
            ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
            EXPECT_EQ(msg.message, step.removed);
        }
        EXPECT_THAT(TakeEvents(), ElementsAreArray(c.events));
    }
}

// A host whose send-event service retrieves messages itself enters the hook
// again from inside the module's send: each message still counts once, in
// the order removed.
struct ReentryCase {
    const char* name;
    const char* settings;
    UINT serviceRetrieval;  // what the service's PeekMessage does
    std::vector<int16_t> deltas;
    std::vector<uint32_t> events;
};

const ReentryCase ReentryCases[] = {
    {"the service peeks", "", PM_NOREMOVE, {120, 121, -120}, {ForwardSlow, ForwardFast, BackSlow}},
    {"the service removes", "", PM_REMOVE, {120, 121, -120}, {ForwardSlow, ForwardFast, BackSlow}},
    {"the service removes, in notch mode", "Notch=120", PM_REMOVE, {60, 60, 60, 60, 60},
     {ForwardSlow, ForwardSlow}},
    {"the service peeks, in notch mode", "Notch=120", PM_NOREMOVE, {60, 60, 60, 60, 60},
     {ForwardSlow, ForwardSlow}},
    {"the service removes, FastWithin", "FastWithin=65535", PM_REMOVE, {120, 120, -120, -120},
     {ForwardSlow, ForwardFast, BackSlow, BackFast}},
};

TEST_F(WheelHookTest, HostThatRetrievesInsideTheSendCountsEachMessageOnce) {
    for (const ReentryCase& c : ReentryCases) {
        SCOPED_TRACE(c.name);
        StartByName(std::string("[Config]\n") + c.settings + "\n");
        UINT retrieval = c.serviceRetrieval;
        DuringService(SendEventEntry, [retrieval] {
            MSG inner;
            PeekMessageA(&inner, nullptr, 0, 0, retrieval);
        });
        for (int16_t delta : c.deltas)
            PostThreadMessageA(GetCurrentThreadId(), WM_MOUSEWHEEL, WheelWParam(delta), 0);
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        }
        DuringService(SendEventEntry, nullptr);
        EXPECT_THAT(TakeEvents(), ElementsAreArray(c.events));
    }
}

}  // namespace
}  // namespace fake
