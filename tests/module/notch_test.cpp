// The optional keys Notch and FastWithin: whole notches from wheels that send
// part-notches, and fast turns by turning speed.
#include <memory>

#include "tests/support/module_test.h"

namespace fake {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

// A stream of wheel deltas, as a smooth wheel or a touchpad sends them.
std::vector<int16_t> Repeat(int16_t delta, int times) { return std::vector<int16_t>(times, delta); }

struct StreamCase {
    const char* name;
    const char* settings;  // the [Config] lines
    std::vector<int16_t> deltas;
    std::vector<uint32_t> events;  // in order, from the whole stream
};

const StreamCase StreamCases[] = {
    {"deltas of 1: one event per 120", "Notch=120", Repeat(1, 240), {ForwardSlow, ForwardSlow}},
    {"119 of 1 are not a notch", "Notch=120", Repeat(1, 119), {}},
    {"deltas of 15: one event every eight", "Notch=120", Repeat(15, 24),
     {ForwardSlow, ForwardSlow, ForwardSlow}},
    {"deltas of 40 back", "Notch=120", Repeat(-40, 7), {BackSlow, BackSlow}},
    {"119 then 1", "Notch=120", {119, 1}, {ForwardSlow}},
    {"121 keeps 1 for the next", "Notch=120", {121, 118, 1}, {ForwardSlow, ForwardSlow}},
    {"remainder carried over messages", "Notch=120", {130, 50, 60}, {ForwardSlow, ForwardSlow}},
    {"two notches at once are one fast event", "Notch=120", {240}, {ForwardFast}},
    {"the extremes send one fast event each", "Notch=120", {32767, -32768}, {ForwardFast, BackFast}},
    {"a turn back forgets the part-notch", "Notch=120", {100, -100, -20, 119, 1},
     {BackSlow, ForwardSlow}},
    {"0 adds and sends nothing", "Notch=120", {0, 60, 0, 0, 60}, {ForwardSlow}},
    {"the size is whole notches against Sensitivity", "Notch=60\nSensitivity=60", {60, 120, 179, 59},
     {ForwardSlow, ForwardFast, ForwardFast, ForwardSlow}},
    {"Notch 40, one common notch", "Notch=40", {120, 121, 39}, {ForwardSlow, ForwardSlow, ForwardSlow}},
    {"Notch 1 is every delta", "Notch=1", {1, -32768, 0}, {ForwardSlow, BackFast}},
    {"Notch 1, -32768 slow past 32767", "Notch=1\nSensitivity=32768", {-32768}, {BackSlow}},
    {"Invert in notch mode", "Notch=120\nInvert=1", {60, 60, -120, -119}, {BackSlow, ForwardSlow}},
    {"Invert of -32768 is a forward turn", "Notch=120\nInvert=1", {-32768}, {ForwardFast}},
    {"Notch saturates at 65535", "Notch=65536", {32767, 32767, 1}, {ForwardFast}},
    {"Notch past 32 bits saturates too", "Notch=99999999999", {32767, 32767, 1}, {ForwardFast}},
    {"Notch 0 is every message, as without it", "Notch=0", {15, 15, -1}, {ForwardSlow, ForwardSlow, BackSlow}},
};

class NotchTest : public ModuleTest {
protected:
    void TearDown() override {
        stamper_.reset();
        ModuleTest::TearDown();
    }

    void StartWith(const std::string& lines) {
        stamper_.reset();
        StartByName("[Config]\n" + lines + "\n");
    }

    void Restart() {
        stamper_.reset();
        module().Stop();
        module().Start();
    }

    // A turn with the given time stamp: a hook installed after the module's
    // comes before it in the chain and stamps the message first.
    MSG TurnAt(int16_t delta, DWORD time, WORD keys = 0) {
        if (!stamper_) {
            stamper_ = std::make_unique<TestHook>();
            stamper_->stampTime = true;
        }
        stamper_->time = time;
        return TurnWheel(delta, keys);
    }

private:
    std::unique_ptr<TestHook> stamper_;
};

TEST_F(NotchTest, StreamsOfDeltasSendOneEventPerWholeNotchTurn) {
    for (const StreamCase& c : StreamCases) {
        SCOPED_TRACE(c.name);
        StartWith(c.settings);
        for (int16_t delta : c.deltas)
            TurnWheel(delta);
        EXPECT_THAT(TakeEvents(), ElementsAreArray(c.events));
    }
}

// Only messages that would act add to the sum, and every start begins at 0.
TEST_F(NotchTest, NothingAddsWhileTheControlIsOffTheModifierIsUpOrAcrossAStart) {
    StartWith("Notch=120");
    TurnWheel(60);
    module().SetControlInactive();
    TurnWheel(60);
    module().SetControlActive();
    TurnWheel(59);
    EXPECT_THAT(TakeEvents(), IsEmpty());
    TurnWheel(1);
    EXPECT_THAT(TakeEvents(), ElementsAre(ForwardSlow));

    StartWith("Notch=120\nModifier=Shift");
    TurnWheel(60, MK_SHIFT);
    TurnWheel(60);
    TurnWheel(59, MK_SHIFT);
    EXPECT_THAT(TakeEvents(), IsEmpty());
    TurnWheel(1, MK_SHIFT);
    EXPECT_THAT(TakeEvents(), ElementsAre(ForwardSlow));

    StartWith("Notch=120");
    TurnWheel(100);
    module().Stop();
    module().Start();
    TurnWheel(100);
    EXPECT_THAT(TakeEvents(), IsEmpty());
    TurnWheel(20);
    EXPECT_THAT(TakeEvents(), ElementsAre(ForwardSlow));
}

// With PassOn=0 every message that added to the sum is kept from the
// simulator, not only those that sent an event; the others go on.
TEST_F(NotchTest, PassOnZeroWithholdsEveryMessageThatAddedToTheSum) {
    struct Step {
        int16_t delta;
        WORD keys;
        UINT handedOn;
    };
    const Step steps[] = {
        {60, MK_SHIFT, WM_NULL},
        {60, 0, WM_MOUSEWHEEL},  // Shift up: adds nothing
        {0, MK_SHIFT, WM_MOUSEWHEEL},
        {60, MK_SHIFT, WM_NULL},  // the notch
        {-30, MK_SHIFT, WM_NULL},
    };
    TestHook next;  // installed first, it comes after the module and sees what it hands on
    StartWith("Notch=120\nPassOn=0\nModifier=Shift");
    for (const Step& s : steps) {
        SCOPED_TRACE(::testing::Message() << "delta " << s.delta << " keys " << s.keys);
        MSG got = TurnWheel(s.delta, s.keys);
        EXPECT_EQ(got.message, s.handedOn);
        EXPECT_EQ(next.seen.back().message.message, s.handedOn);
    }
    EXPECT_THAT(TakeEvents(), ElementsAre(ForwardSlow));
}

// A direction whose two events are both 0 adds nothing: its messages go on
// to the simulator, and neither forget a part-notch nor take the sum from
// the route that holds it.
TEST_F(NotchTest, ADirectionThatSendsNothingAddsNothingAndGoesOn) {
    struct Step {
        int16_t delta;
        WORD keys;
        UINT handedOn;
    };
    const Step steps[] = {
        {60, 0, WM_NULL},
        {-60, 0, WM_MOUSEWHEEL},  // Back and BackFast are 0
        {-60, MK_SHIFT, WM_MOUSEWHEEL},  // the Shift route sends nothing back
        {60, 0, WM_NULL},  // the notch: the sum held its 60
        {60, MK_SHIFT, WM_NULL},
        {60, MK_SHIFT, WM_NULL},
    };
    StartWith("Notch=120\nPassOn=0\nBack=0\nBackFast=0\n[Shift]\nForward=7\n");
    for (const Step& s : steps) {
        SCOPED_TRACE(::testing::Message() << "delta " << s.delta << " keys " << s.keys);
        EXPECT_EQ(TurnWheel(s.delta, s.keys).message, s.handedOn);
    }
    EXPECT_THAT(TakeEvents(), ElementsAre(ForwardSlow, 7u));
}

struct TimedTurn {
    int16_t delta;
    DWORD time;  // the message's time stamp, milliseconds
    uint32_t event;  // 0: none
};

struct TimedCase {
    const char* name;
    const char* settings;
    std::vector<TimedTurn> turns;
};

const TimedCase TimedCases[] = {
    {"within T of the last turn that way is fast",
     "FastWithin=100",
     {{120, 1000, ForwardSlow},
      {120, 1100, ForwardFast},
      {120, 1201, ForwardSlow},
      {-120, 1210, BackSlow},  // the other way: by size alone
      {-120, 1310, BackFast},
      {120, 1320, ForwardSlow},
      {121, 5000, ForwardFast}}},  // still fast by size
    {"the last turn is the last that sent, whichever way it went", "FastWithin=100",
     {{120, 0, ForwardSlow}, {120, 30, ForwardFast}, {-120, 60, BackSlow}, {120, 110, ForwardSlow}}},
    {"the millisecond counter's wrap does no harm",
     "FastWithin=100",
     {{-120, 0xFFFFFFC0u, BackSlow}, {-120, 0x00000010u, BackFast}, {-120, 0x00000080u, BackSlow}}},
    {"an earlier stamp is a long time ago", "FastWithin=100",
     {{120, 5000, ForwardSlow}, {120, 4990, ForwardSlow}}},
    {"FastWithin saturates at 65535", "FastWithin=99999999",
     {{120, 0, ForwardSlow}, {120, 65535, ForwardFast}, {120, 131071, ForwardSlow}}},
    {"FastWithin 0 is off", "FastWithin=0", {{120, 0, ForwardSlow}, {120, 0, ForwardSlow}}},
    {"part-notches are no turns",
     "Notch=120\nFastWithin=100",
     {{40, 0, 0}, {40, 10, 0}, {40, 20, ForwardSlow},
      {40, 30, 0}, {40, 40, 0}, {40, 50, ForwardFast},
      {40, 200, 0}, {40, 210, 0}, {40, 220, ForwardSlow}}},
    {"Invert turns the direction before the comparison", "FastWithin=100\nInvert=1",
     {{120, 0, BackSlow}, {120, 50, BackFast}, {-120, 60, ForwardSlow}}},
};

TEST_F(NotchTest, FastWithinMakesAQuickTurnTheSameWayFast) {
    for (const TimedCase& c : TimedCases) {
        SCOPED_TRACE(c.name);
        StartWith(c.settings);
        for (const TimedTurn& t : c.turns) {
            SCOPED_TRACE(::testing::Message() << "delta " << t.delta << " at " << t.time);
            TurnAt(t.delta, t.time);
            if (t.event)
                EXPECT_THAT(TakeEvents(), ElementsAre(t.event));
            else
                EXPECT_THAT(TakeEvents(), IsEmpty());
        }
    }
}

TEST_F(NotchTest, FirstTurnAfterAStartGoesBySizeAlone) {
    StartWith("FastWithin=100\nNotch=120");
    TurnAt(120, 1000);
    TurnAt(120, 1010);
    Restart();
    TurnAt(120, 1020);
    EXPECT_THAT(TakeEvents(), ElementsAre(ForwardSlow, ForwardFast, ForwardSlow));
}

// Real time stamps, with margins a busy machine keeps: messages posted back
// to back are fast after the first, the same after a pause are slow. The
// pause lasts until a message posted at its end bears a time stamp past
// FastWithin from the last turn's: the system's own clock of messages, not a
// guess at how long that takes.
TEST_F(NotchTest, FastWithinByRealTimeStamps) {
    StartWith("FastWithin=2000");
    TurnWheel(120);
    TurnWheel(120);
    TurnWheel(120);
    TurnWheel(-120);
    TurnWheel(-120);
    EXPECT_THAT(TakeEvents(), ElementsAre(ForwardSlow, ForwardFast, ForwardFast, BackSlow, BackFast));

    StartWith("FastWithin=20");
    auto pausePast = [](const MSG& last, DWORD within) {
        while (DWORD(PostAndPeek(WM_USER, 0, 0).time - last.time) <= within)
            Sleep(1);
    };
    MSG last = TurnWheel(120);
    pausePast(last, 20);
    last = TurnWheel(120);
    pausePast(last, 20);
    TurnWheel(120);
    EXPECT_THAT(TakeEvents(), ElementsAre(ForwardSlow, ForwardSlow, ForwardSlow));
}

}  // namespace
}  // namespace fake
