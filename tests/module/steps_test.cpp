// The optional keys Steps, Accelerate, MaxSteps and ReverseGuard: one event a
// notch, more events for a long fast spin, a cap on the events of one
// message, and a lone tick the other way held until a second confirms it.
#include <functional>
#include <memory>

#include "tests/support/module_test.h"

namespace fake {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

// WORD matches the type of Move::keys, so table rows can name the flag without a narrowing
// conversion.
const WORD Shift = MK_SHIFT;
// The tables expect either WM_MOUSEWHEEL or WM_NULL, so this value cannot be mistaken for a real
// expectation.
const UINT AnyMessage = 0xFFFFFFFF;  // what the simulator gets is not checked

// A count of 0 gives an empty list, meaning nothing sent. The count must not be negative: the cast
// would turn -1 into the largest size_t.
std::vector<uint32_t> Times(int count, uint32_t event) { return std::vector<uint32_t>(size_t(count), event); }

// One wheel message, stamped with its time, and what it sends.
struct Move {
    // The sign is the direction and 120 is one notch of a standard wheel. A delta of 0 counts as
    // forward.
    int16_t delta;
    // Milliseconds, set by hand on the message, so the tests place turns exactly without waiting.
    // Rows where time plays no part leave it at 0.
    DWORD time;
    // The events in the order they must be sent; an empty list means that the message sends
    // nothing.
    std::vector<uint32_t> events;
    // The defaults here and below let a row stop after its events. Brace initialisation of a
    // struct with such defaults needs C++14 or later.
    WORD keys = 0;
    UINT handedOn = AnyMessage;
};

struct MovesCase {
    const char* name;
    const char* settings;  // the file after its [Config] line
    // The moves of one case run on one start of the module, so sums, streaks and held messages
    // carry over from row to row. The order of the rows and the gaps between their times are part
    // of the case.
    std::vector<Move> moves;
};

class StepsTest : public ModuleTest {
protected:
    // The callback may refer to locals of a test body that has already returned, so it goes first.
    // The stamper is then let go while the fixture under it still stands.
    void TearDown() override {
        DuringService(SendEventEntry, nullptr);
        stamper_.reset();
        ModuleTest::TearDown();
    }

    void StartWith(const std::string& lines) {
        // The last case's stamper is gone before the module starts, so it cannot take part while
        // the new start sets itself up.
        stamper_.reset();
        // The lines land in [Config] until they open a section of their own, so text beginning
        // with [Shift] leaves the main route at its defaults. The closing newline lets the tables
        // leave out the last one.
        StartByName("[Config]\n" + lines + "\n");
        Stamp();
    }

    // A hook installed after the module's comes first in the chain: it gives
    // each message its time stamp. Put back after every start.
    void Stamp() {
        // The assignment below builds the new hook before it destroys the old one; without this
        // reset two stampers would exist for a moment.
        stamper_.reset();
        stamper_ = std::make_unique<TestHook>();
        stamper_->stampTime = true;
    }

    // Needs StartWith first, as there is no stamper before it. The time stays in force until the
    // next call, so repeated looks at one message carry the same stamp.
    void StampNext(DWORD time) { stamper_->time = time; }

    // The stamp is set before the turn because the hook puts it on while the message is being
    // fetched. The result is the message as the simulator would get it.
    MSG TurnAt(int16_t delta, DWORD time, WORD keys = 0) {
        StampNext(time);
        return TurnWheel(delta, keys);
    }

    // Events are taken after each move, so a wrong count is reported at the move that caused it
    // and does not spill into the next. The expectations do not stop the walk, so one early
    // mistake can make later moves fail too.
    void Walk(const MovesCase& c) {
        SCOPED_TRACE(c.name);
        StartWith(c.settings);
        for (const Move& m : c.moves) {
            SCOPED_TRACE(::testing::Message() << "delta " << m.delta << " at " << m.time << " keys " << m.keys);
            MSG got = TurnAt(m.delta, m.time, m.keys);
            EXPECT_THAT(TakeEvents(), ElementsAreArray(m.events));
            if (m.handedOn != AnyMessage) {
                EXPECT_EQ(got.message, m.handedOn);
            }
        }
    }

private:
    // Null until the first StartWith. Replaced with each start, since its place in the hook chain
    // depends on being newer than the module's hook.
    std::unique_ptr<TestHook> stamper_;
};

// The count is the whole notches in the turn, at least one unless Notch is set, then cut to
// MaxSteps. The kind depends on the whole delta against Sensitivity, 120 by default: 239 holds one
// whole notch but is over 120, so it sends one ForwardFast. With Notch=40 the rest is carried: 100
// gives two events and leaves 20, and the next 20 completes a third.
const MovesCase StepsCases[] = {
    {"Each: one event a notch, every one of the kind the turn's size chooses", "Steps=Each",
     {{120, 0, {ForwardSlow}}, {360, 0, Times(3, ForwardFast)}, {-240, 0, Times(2, BackFast)},
      {-600, 0, Times(5, BackFast)}}},
    {"Each: a turn smaller than one notch sends one", "Steps=Each",
     {{60, 0, {ForwardSlow}}, {-1, 0, {BackSlow}}, {0, 0, {ForwardSlow}}, {239, 0, {ForwardFast}}}},
    {"Each: Sensitivity chooses the kind of every event", "Steps=Each\nSensitivity=400",
     {{360, 0, Times(3, ForwardSlow)}, {480, 0, Times(4, ForwardFast)}, {-401, 0, Times(3, BackFast)}}},
    {"Each counts notches of Notch where it is set", "Steps=Each\nNotch=40",
     {{120, 0, Times(3, ForwardSlow)}, {40, 0, {ForwardSlow}}, {100, 0, Times(2, ForwardSlow)},
      {20, 0, {ForwardSlow}}, {-200, 0, Times(5, BackFast)}}},
    {"Each with Notch=120: part-notches add up first", "Steps=Each\nNotch=120",
     {{60, 0, {}}, {300, 0, Times(3, ForwardFast)}, {-15, 0, {}}}},
    {"Steps: its first word, any case", "Steps=each ; one a notch", {{240, 0, Times(2, ForwardFast)}}},
    {"Steps: another word counts as One", "Steps=Every", {{240, 0, {ForwardFast}}}},
    {"Each with Invert", "Steps=Each\nInvert=1", {{360, 0, Times(3, BackFast)}}},
    {"MaxSteps is 8 by default", "Steps=Each", {{32767, 0, Times(8, ForwardFast)}, {-1200, 0, Times(8, BackFast)}}},
    {"MaxSteps caps a turn, and drops the rest", "Steps=Each\nMaxSteps=3",
     {{600, 0, Times(3, ForwardFast)}, {240, 0, Times(2, ForwardFast)}}},
    {"MaxSteps 0 counts as 1", "Steps=Each\nMaxSteps=0", {{600, 0, {ForwardFast}}}},
    {"MaxSteps past 64 counts as 64", "Steps=Each\nMaxSteps=1000\nNotch=1", {{32767, 0, Times(64, ForwardFast)}}},
    {"a held route's own Steps", "[Shift]\nLever=Propeller\nSteps=Each",
     {{360, 0, Times(3, 65769u), Shift}, {360, 0, {ForwardFast}}}},
    {"a held route without the line sends one", "Steps=Each\n[Shift]\nLever=Propeller",
     {{360, 0, {65769u}, Shift}, {360, 0, Times(3, ForwardFast)}}},
};

TEST_F(StepsTest, StepsEachSendsOneEventPerWholeNotchUpToMaxSteps) {
    // Each case starts the module afresh, so no sum or setting passes from one case to the next.
    for (const MovesCase& c : StepsCases)
        Walk(c);
}

// One-notch turns; a quick one is within FastWithin of the route's last turn
// the same way.
const MovesCase AccelerateCases[] = {
    {"slow, fast, fast, then three fast a turn; after a pause, slow again", "FastWithin=100\nAccelerate=3",
     {{120, 1000, {ForwardSlow}}, {120, 1040, {ForwardFast}}, {120, 1080, {ForwardFast}},
      {120, 1120, Times(3, ForwardFast)}, {120, 1160, Times(3, ForwardFast)}, {120, 1261, {ForwardSlow}},
      {120, 1301, {ForwardFast}}}},
    {"a turn the other way ends the streak", "FastWithin=100\nAccelerate=3",
     {{120, 0, {ForwardSlow}}, {120, 40, {ForwardFast}}, {120, 80, {ForwardFast}}, {120, 120, Times(3, ForwardFast)},
      {-120, 130, {BackSlow}}, {120, 140, {ForwardSlow}}, {120, 150, {ForwardFast}}, {120, 160, {ForwardFast}},
      {120, 170, Times(3, ForwardFast)}}},
    {"even one that sends nothing", "FastWithin=100\nAccelerate=3\nBack=0",
     {{120, 0, {ForwardSlow}}, {120, 40, {ForwardFast}}, {120, 80, {ForwardFast}}, {120, 120, Times(3, ForwardFast)},
      {-120, 130, {}}, {120, 140, {ForwardFast}}, {120, 150, {ForwardFast}}, {120, 160, Times(3, ForwardFast)}}},
    {"in notch mode too, where a turn back with no event adds nothing",
     "FastWithin=100\nAccelerate=3\nNotch=120\nBack=0\nBackFast=0",
     {{120, 0, {ForwardSlow}}, {120, 40, {ForwardFast}}, {120, 80, {ForwardFast}}, {120, 120, Times(3, ForwardFast)},
      {-120, 130, {}}, {120, 140, {ForwardFast}}, {120, 150, {ForwardFast}}, {120, 160, Times(3, ForwardFast)}}},
    {"a quick turn on another route ends it", "FastWithin=100\nAccelerate=2\n[Shift]\nForward=7",
     {{120, 0, {7u}, Shift}, {120, 10, {ForwardSlow}}, {120, 20, {ForwardFast}}, {120, 30, {ForwardFast}},
      {120, 40, {7u}, Shift}, {120, 50, {ForwardFast}}, {120, 60, {ForwardFast}}, {120, 70, Times(2, ForwardFast)}}},
    {"and one on a route with Steps=Each", "FastWithin=100\nAccelerate=2\n[Shift]\nForward=7\nSteps=Each",
     {{120, 0, {7u}, Shift}, {120, 10, {ForwardSlow}}, {120, 20, {ForwardFast}}, {120, 30, {ForwardFast}},
      {120, 40, {7u}, Shift}, {120, 50, {ForwardFast}}, {120, 60, {ForwardFast}}, {120, 70, Times(2, ForwardFast)}}},
    {"a turn that is not quick ends it, even one fast by its size", "FastWithin=100\nAccelerate=2",
     {{120, 0, {ForwardSlow}}, {120, 50, {ForwardFast}}, {120, 100, {ForwardFast}}, {120, 150, Times(2, ForwardFast)},
      {240, 400, {ForwardFast}}, {120, 450, {ForwardFast}}, {120, 500, {ForwardFast}},
      {120, 550, Times(2, ForwardFast)}}},
    {"without FastWithin nothing is quick", "Accelerate=4",
     {{120, 0, {ForwardSlow}}, {120, 0, {ForwardSlow}}, {120, 0, {ForwardSlow}}, {240, 0, {ForwardFast}}}},
    {"Accelerate 1 is off", "FastWithin=100\nAccelerate=1",
     {{120, 0, {ForwardSlow}}, {120, 1, {ForwardFast}}, {120, 2, {ForwardFast}}, {120, 3, {ForwardFast}}}},
    {"Accelerate past 16 counts as 16", "FastWithin=100\nAccelerate=99\nMaxSteps=64",
     {{120, 0, {ForwardSlow}}, {120, 1, {ForwardFast}}, {120, 2, {ForwardFast}}, {120, 3, Times(16, ForwardFast)}}},
    {"MaxSteps caps a streak's turns with Steps=One too", "FastWithin=100\nAccelerate=16",
     {{120, 0, {ForwardSlow}}, {120, 1, {ForwardFast}}, {120, 2, {ForwardFast}}, {120, 3, Times(8, ForwardFast)}}},
    {"with Steps=Each each notch is multiplied, up to MaxSteps", "FastWithin=100\nAccelerate=3\nSteps=Each",
     {{240, 0, Times(2, ForwardFast)}, {240, 10, Times(2, ForwardFast)}, {240, 20, Times(2, ForwardFast)},
      {240, 30, Times(6, ForwardFast)}, {360, 40, Times(8, ForwardFast)}}},
    {"each route has its own Accelerate", "FastWithin=100\n[Shift]\nForward=7\nAccelerate=2",
     {{120, 0, {ForwardSlow}}, {120, 1, {ForwardFast}}, {120, 2, {ForwardFast}}, {120, 3, {ForwardFast}},
      {120, 10, {7u}, Shift}, {120, 11, {7u}, Shift}, {120, 12, {7u}, Shift}, {120, 13, {7u, 7u}, Shift}}},
    {"part-notches are no turns: the streak goes on", "FastWithin=100\nAccelerate=2\nNotch=120",
     {{120, 0, {ForwardSlow}}, {60, 10, {}}, {60, 20, {ForwardFast}}, {120, 30, {ForwardFast}},
      {120, 40, Times(2, ForwardFast)}}},
};

// The third quick turn in a row is the first to be multiplied. With FastWithin=100, turns at 1000,
// 1040, 1080 and 1120 send one, one, one and three events; 1261 is 101 ms after 1160, so it is
// slow and the count begins again. The multiplied number is still cut to MaxSteps: three notches
// times three is nine, and eight are sent.
TEST_F(StepsTest, AccelerateMultipliesAStreakOfQuickTurns) {
    for (const MovesCase& c : AccelerateCases)
        Walk(c);
}

// A tick is held when it turns against the route's last counted message and comes within
// ReverseGuard of it. The next counted message decides: the same way on the same route and in
// time, both are sent, otherwise the held one is dropped. With ReverseGuard=80 and FastWithin=100,
// ticks back at 30 and 60 send BackSlow for the first, then BackFast, as the second follows by 30
// ms.
const MovesCase GuardCases[] = {
    {"a lone tick back is held, and forgotten at the next turn forward", "ReverseGuard=80",
     {{120, 0, {ForwardSlow}}, {120, 40, {ForwardSlow}}, {-120, 60, {}}, {120, 100, {ForwardSlow}},
      {120, 140, {ForwardSlow}}}},
    {"a second tick back confirms it: the held one counts first", "ReverseGuard=80",
     {{120, 0, {ForwardSlow}}, {-120, 30, {}}, {-120, 60, {BackSlow, BackSlow}}, {-120, 90, {BackSlow}}}},
    {"the held one counts as of the time it came", "ReverseGuard=80\nFastWithin=100",
     {{120, 0, {ForwardSlow}}, {-120, 30, {}}, {-120, 60, {BackSlow, BackFast}}}},
    {"so the turn that confirms it comes 30 ms after it, not quick", "ReverseGuard=80\nFastWithin=20",
     {{120, 0, {ForwardSlow}}, {-120, 30, {}}, {-120, 60, {BackSlow, BackSlow}}}},
    {"within is at most ReverseGuard", "ReverseGuard=80",
     {{120, 0, {ForwardSlow}}, {-120, 80, {}}, {-120, 160, {BackSlow, BackSlow}}, {120, 241, {ForwardSlow}}}},
    {"a second tick too late forgets the held one", "ReverseGuard=80",
     {{120, 0, {ForwardSlow}}, {-120, 30, {}}, {-120, 111, {BackSlow}}}},
    {"a tick on another route forgets it; each route has its own last message",
     "ReverseGuard=80\n[Shift]\nForward=7\nBack=8",
     {{120, 0, {ForwardSlow}}, {-120, 30, {}}, {-120, 40, {8u}, Shift}, {-120, 50, {}},
      {-120, 60, {BackSlow, BackSlow}}}},
    {"a message the module does not count decides nothing", "ReverseGuard=80\nModifier=Shift",
     {{120, 0, {ForwardSlow}, Shift}, {-120, 10, {}, Shift}, {-120, 20, {}}, {-120, 30, {BackSlow, BackSlow}, Shift}}},
    {"ReverseGuard past 1000 counts as 1000", "ReverseGuard=5000",
     {{120, 0, {ForwardSlow}}, {-120, 1000, {}}, {120, 1500, {ForwardSlow}}, {-120, 2501, {BackSlow}}}},
    {"a held message goes on to the simulator with PassOn=1", "ReverseGuard=80",
     {{120, 0, {ForwardSlow}, 0, WM_MOUSEWHEEL}, {-120, 10, {}, 0, WM_MOUSEWHEEL}}},
    {"and not with PassOn=0", "ReverseGuard=80\nPassOn=0",
     {{120, 0, {ForwardSlow}, 0, WM_NULL}, {-120, 10, {}, 0, WM_NULL}, {-120, 20, {BackSlow, BackSlow}, 0, WM_NULL}}},
    {"a held route's own PassOn", "ReverseGuard=80\n[Shift]\nForward=7\nBack=8",
     {{120, 0, {7u}, Shift, WM_NULL}, {-120, 10, {}, Shift, WM_NULL}, {120, 20, {ForwardSlow}, 0, WM_MOUSEWHEEL},
      {-120, 30, {}, 0, WM_MOUSEWHEEL}}},
    {"a direction that sends nothing is not held: it goes on", "ReverseGuard=80\nPassOn=0\nBack=0\nBackFast=0",
     {{120, 0, {ForwardSlow}, 0, WM_NULL}, {-120, 10, {}, 0, WM_MOUSEWHEEL}}},
    {"a held part-notch changes no sum", "ReverseGuard=80\nNotch=120",
     {{100, 0, {}}, {-30, 10, {}}, {20, 20, {ForwardSlow}}}},
    {"confirmed part-notches add up the new way", "ReverseGuard=80\nNotch=120",
     {{120, 0, {ForwardSlow}}, {-60, 10, {}}, {-60, 20, {BackSlow}}}},
    {"a held message changes no last turn and no streak", "ReverseGuard=80\nFastWithin=100\nAccelerate=2",
     {{120, 0, {ForwardSlow}}, {120, 10, {ForwardFast}}, {-120, 20, {}}, {120, 30, {ForwardFast}},
      {120, 40, Times(2, ForwardFast)}}},
    {"MaxSteps caps each of the two", "ReverseGuard=80\nSteps=Each\nMaxSteps=2",
     {{120, 0, {ForwardSlow}}, {-360, 10, {}}, {-360, 20, Times(4, BackFast)}}},
};

// The limit itself is still within: with 80, a tick 80 ms after the last is held and one 81 ms
// after is not. In the case that comes too late, the tick at 111 is 81 ms after the held one and
// 111 ms after the last counted turn, so it is neither a confirmation nor held, and sends its own
// single event.
TEST_F(StepsTest, ReverseGuardHoldsALoneTickTheOtherWay) {
    for (const MovesCase& c : GuardCases)
        Walk(c);
}

// A start, a stop and a reload end the streak and forget the held message
// and the last message counted. Each makes a fresh record of the two the
// module switches between, so the second one comes back to the record that
// held a message before.
TEST_F(StepsTest, StartsStopsAndReloadsEndTheStreakAndForgetWhatWasHeld) {
    struct Way {
        const char* name;
        // Taken twice for each way, so it must work again on a module it has already restarted or
        // reloaded.
        std::function<void()> take;
    };
    // The two ways that start the module put the stamper back in front of the new hook. The reload
    // row does not, and the turns after it rely on the old stamper still working.
    const Way ways[] = {
        {"stop and start", [this] { module().Stop(); module().Start(); Stamp(); }},
        {"start again", [this] { module().Start(); Stamp(); }},
        {"reload", [] { DispatchHostEvent(DefaultReload); }},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        // The turns below leave all three kinds of state behind: a last turn at 20, a streak of
        // two quick turns and a tick back held at 30.
        StartWith("FastWithin=100\nAccelerate=2\nReverseGuard=80");
        TurnAt(120, 0);
        TurnAt(120, 10);
        TurnAt(120, 20);
        TurnAt(-120, 30);
        // Three events for four turns: the tick back at 30 is missing because it is held.
        EXPECT_THAT(TakeEvents(), ElementsAre(ForwardSlow, ForwardFast, ForwardFast));
        way.take();
        // Had the state survived, this turn would be the third quick one, 20 ms after the last,
        // and would send two ForwardFast. A single ForwardSlow shows that both the streak and the
        // last turn are gone.
        TurnAt(120, 40);
        EXPECT_THAT(TakeEvents(), ElementsAre(ForwardSlow)) << "the streak and the last turn went on";
        // Held against the turn at 40, which the fresh record has counted; this sets up the second
        // pass.
        TurnAt(-120, 50);
        EXPECT_THAT(TakeEvents(), IsEmpty()) << "not held";
        way.take();
        // One event rules out both leftovers. A held tick kept from 50 would be confirmed here and
        // send two events; a last message kept from 40 would make this tick held and send none.
        TurnAt(-120, 60);
        EXPECT_THAT(TakeEvents(), ElementsAre(BackSlow)) << "a held message was kept, or the last one counted";
    }
}

// The events of one message are sent one by one into the host's send
// service: a stop made there ends the message, a start after it too, and a
// reload there changes nothing of it.
TEST_F(StepsTest, AStopInsideTheSendEndsTheMessageAndAReloadChangesNothingOfIt) {
    struct Case {
        const char* name;
        const char* settings;
        std::vector<Move> before;  // sent before the host acts
        // Its events are what gets out in total, although the host acts during the first of them.
        Move inside;               // the host acts inside its first send
        std::function<void()> act;
        // Shows the state the act left behind: a stopped module sends nothing, a restarted or
        // reloaded one follows the settings it has now.
        Move after;
    };
    // A turn of 360 is due three events, so a single one shows that the rest were dropped. In the
    // confirmed case four are due, two for each message, and the stop leaves one. The row with a
    // start needs no new stamper, as its settings have neither FastWithin nor ReverseGuard and the
    // times decide nothing.
    const Case cases[] = {
        {"a stop", "Steps=Each", {}, {360, 0, {ForwardFast}},
         [this] { module().Stop(); }, {360, 10, {}}},
        {"a stop and a start", "Steps=Each", {}, {360, 0, {ForwardFast}},
         [this] { module().Stop(); module().Start(); }, {360, 10, Times(3, ForwardFast)}},
        {"a stop while a confirmed held message is sent", "Steps=Each\nReverseGuard=80",
         {{120, 0, {ForwardSlow}}, {-240, 10, {}}}, {-240, 20, {BackFast}},
         [this] { module().Stop(); }, {-240, 30, {}}},
        {"a reload of Steps=One", "Steps=Each", {}, {360, 0, Times(3, ForwardFast)},
         [this] {
             // The new file must be in place before the reload event, which reads it. The message
             // under way still sends its three events, and the next turn sends one.
             module().WriteFile("WheelThrottle.ini", "[Config]\nSteps=One\n");
             DispatchHostEvent(DefaultReload);
         },
         {360, 10, {ForwardFast}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts anew even where the last case left the module stopped.
        StartWith(c.settings);
        for (const Move& m : c.before) {
            TurnAt(m.delta, m.time);
            EXPECT_THAT(TakeEvents(), ElementsAreArray(m.events));
        }
        // The service is entered once for each event, three times in the reload case; the flag
        // makes the host act in the first only.
        bool armed = true;
        // The callback holds references to the flag and to this case, so it must be taken away
        // before this round of the loop ends.
        DuringService(SendEventEntry, [&] {
            if (armed) {
                // Cleared before acting, so that an event sent from within the act could not start
                // it again.
                armed = false;
                c.act();
            }
        });
        TurnAt(c.inside.delta, c.inside.time);
        EXPECT_THAT(TakeEvents(), ElementsAreArray(c.inside.events));
        DuringService(SendEventEntry, nullptr);
        // If the service was never entered, the act did not run and the case proved nothing.
        ASSERT_FALSE(armed);
        TurnAt(c.after.delta, c.after.time);
        EXPECT_THAT(TakeEvents(), ElementsAreArray(c.after.events));
    }
}

// A host may peek at each message twice before it removes it: the peeks
// change no streak and hold nothing, and show what the removal hands on.
TEST_F(StepsTest, PeeksChangeNothing) {
    struct Step {
        int16_t delta;
        DWORD time;
        // Expected of both peeks and of the removal alike.
        UINT handedOn;
        // Expected at the removal; the peeks before it must send nothing.
        std::vector<uint32_t> events;
    };
    // A peek that changed state would show here. If the first peek at the tick of time 20 held it,
    // the next look at that same message would pass for the confirming tick and send two events
    // back. If peeks counted as turns, the streak would reach its third quick turn well before
    // time 40.
    const Step steps[] = {
        {120, 0, WM_NULL, {ForwardSlow}},
        {120, 10, WM_NULL, {ForwardFast}},
        {-120, 20, WM_NULL, {}},  // held
        {120, 30, WM_NULL, {ForwardFast}},
        {120, 40, WM_NULL, Times(2, ForwardFast)},
        {-120, 50, WM_NULL, {}},  // held
        {-120, 60, WM_NULL, {BackSlow, BackFast}},
        {240, 500, WM_NULL, {ForwardFast}},
    };
    // PassOn=0 makes the expected message WM_NULL in each row, held ticks included, so a peek that
    // let the wheel message through would be seen.
    StartWith("FastWithin=100\nAccelerate=2\nReverseGuard=80\nPassOn=0");
    for (const Step& s : steps) {
        SCOPED_TRACE(::testing::Message() << "delta " << s.delta << " at " << s.time);
        StampNext(s.time);
        // Posted to the test's own queue rather than turned with TurnWheel, so that the test
        // itself decides when the message is peeked at and when it is removed.
        PostThreadMessageA(GetCurrentThreadId(), WM_MOUSEWHEEL, WheelWParam(s.delta), 0);
        MSG msg;
        for (int peek = 0; peek < 2; ++peek) {
            // PM_NOREMOVE leaves the message queued, so the same one passes through the hooks
            // again at the next call.
            ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE));
            EXPECT_EQ(msg.message, s.handedOn);
        }
        // Checked before the removal, as afterwards an event sent by a peek could not be told from
        // one sent by the removal.
        EXPECT_THAT(TakeEvents(), IsEmpty());
        // The removal is the one look that counts: here the events go out and the streak, last
        // turn and held message move on.
        ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
        EXPECT_EQ(msg.message, s.handedOn);
        EXPECT_THAT(TakeEvents(), ElementsAreArray(s.events));
    }
}

}  // namespace
}  // namespace fake
