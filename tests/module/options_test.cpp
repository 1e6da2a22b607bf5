// The optional keys Invert, Modifier and PassOn, alone and together with
// Sensitivity, the control's state and each other.
#include "tests/support/module_test.h"

namespace fake {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Runs the module on one [Config] text after another and checks which event a turn sends and which
// message is handed on. A case's settings go into the file through StartWith, which then starts
// the module; a message is posted, and TakeEvents gives what was sent for it. The first test walks
// a table of single turns and starts again only when the settings text changes. The other two put
// a TestHook behind the module to see what it leaves of the message.
const uint32_t None = 0;  // no event

struct OptionCase {
    const char* settings;  // the [Config] lines
    int16_t delta;
    WORD keys;  // MK_ flags in the message
    // Kept apart from keys because a wheel message carries MK_ flags for Shift and Ctrl but none
    // for Alt.
    bool alt;   // Alt held on the keyboard
    bool active;
    uint32_t event;
};

const WORD Shift = MK_SHIFT;
const WORD Ctrl = MK_CONTROL;

// Rows with the same settings stand together, since they share one start. Without a Sensitivity
// key 120 is still slow and 121 fast. Inverting -32768 gives 32768, one more than an int16_t
// holds: it must come out as a fast forward turn, yet a slow one under Sensitivity=32768, which it
// only equals.
const OptionCase Cases[] = {
    // Invert: the sign flips before the choice; 0 stays 0.
    {"Invert=1", 120, 0, false, true, BackSlow},
    {"Invert=1", 121, 0, false, true, BackFast},
    {"Invert=1", -120, 0, false, true, ForwardSlow},
    {"Invert=1", -121, 0, false, true, ForwardFast},
    {"Invert=1", 0, 0, false, true, ForwardSlow},
    {"Invert=1", 32767, 0, false, true, BackFast},
    {"Invert=1", -32768, 0, false, true, ForwardFast},
    {"Invert=1", 120, 0, false, false, None},
    {"Invert=-1", 120, 0, false, true, BackSlow},
    {"Invert=0", 120, 0, false, true, ForwardSlow},
    {"Invert=1\nSensitivity=0", 1, 0, false, true, BackFast},
    {"Invert=1\nSensitivity=0", 0, 0, false, true, ForwardSlow},
    {"Invert=1\nSensitivity=32768", -32768, 0, false, true, ForwardSlow},
    // Modifier: the event only while the key is held.
    {"Modifier=Shift", 120, Shift, false, true, ForwardSlow},
    {"Modifier=Shift", 120, 0, false, true, None},
    {"Modifier=Shift", 120, Ctrl, true, true, None},
    {"Modifier=shift", -121, Shift | Ctrl, false, true, BackFast},
    {"Modifier=Shift", 120, Shift, false, false, None},
    {"Modifier=Ctrl", 120, Ctrl, false, true, ForwardSlow},
    {"Modifier=CTRL", -120, Ctrl | MK_LBUTTON, false, true, BackSlow},
    {"Modifier=Ctrl", 120, Shift, true, true, None},
    {"Modifier=Alt", 120, 0, true, true, ForwardSlow},
    {"Modifier=aLt", -480, Shift | Ctrl, true, true, BackFast},
    {"Modifier=Alt", 120, Shift | Ctrl, false, true, None},
    {"Modifier=Alt", 120, 0, true, false, None},
    {"Modifier=None", 120, 0, false, true, ForwardSlow},
    {"Modifier=Meta", 120, 0, false, true, ForwardSlow},  // unknown counts as none
    {"Modifier=Shift2", 120, 0, false, true, ForwardSlow},
    {"Modifier=", 120, 0, false, true, ForwardSlow},
    {"Modifier=ShiftShiftShiftShift", 120, 0, false, true, ForwardSlow},
    // Only the first word counts: a comment after the name does no harm.
    {"Modifier=Shift ; hold shift", 120, 0, false, true, None},
    {"Modifier=Shift ; hold shift", 120, Shift, false, true, ForwardSlow},
    {"Modifier=alt\tthe left one", -120, 0, true, true, BackSlow},
    // Together.
    {"Invert=1\nModifier=Ctrl\nSensitivity=60", 61, Ctrl, false, true, BackFast},
    {"Invert=1\nModifier=Ctrl\nSensitivity=60", -60, Ctrl, false, true, ForwardSlow},
    {"Invert=1\nModifier=Ctrl\nSensitivity=60", 61, 0, false, true, None},
    {"Invert=1\nModifier=Alt\nPassOn=0", -121, 0, true, true, ForwardFast},
    {"Invert=1\nModifier=Alt\nPassOn=0", -121, 0, false, true, None},
};

class OptionsTest : public ModuleTest {
protected:
    void TearDown() override {
        // Alt goes up however the test ended, so that the next one does not begin with it held.
        HoldAlt(false);
        ModuleTest::TearDown();
    }

    // The file is written before Start, so the start itself reads these settings. Empty lines
    // still leave a file with a bare [Config] section.
    void StartWith(const std::string& lines) {
        ModuleCopy& copy = Load();
        copy.WriteFile("WheelThrottle.ini", "[Config]\n" + lines + "\n");
        copy.SupplyThroughPanels();
        copy.Start();
    }

    // Turns the wheel as the case says; returns what retrieval handed on.
    MSG Turn(const OptionCase& c) {
        // The state is set both ways because the row before may have run on the same start and
        // left the other one.
        if (c.active)
            module().SetControlActive();
        else
            module().SetControlInactive();
        // Alt has to be down while the message is retrieved, and up again before the next row.
        HoldAlt(c.alt);
        MSG got = TurnWheel(c.delta, c.keys);
        HoldAlt(false);
        return got;
    }
};

TEST_F(OptionsTest, EachOptionAndTheirCombinationsChooseTheEvent) {
    // Empty at first, so the first row needs a settings text that is not empty, or no start would
    // come before its turn.
    std::string current;
    for (const OptionCase& c : Cases) {
        SCOPED_TRACE(::testing::Message() << c.settings << " | delta " << c.delta << " keys "
                                          << c.keys << (c.alt ? " alt" : "")
                                          << (c.active ? "" : " control off"));
        if (current != c.settings)
            StartWith(current = c.settings);
        // Drops whatever was sent before this turn, so that the check below counts this turn
        // alone.
        TakeEvents();
        Turn(c);
        if (c.event == None)
            EXPECT_THAT(TakeEvents(), IsEmpty());
        else
            EXPECT_THAT(TakeEvents(), ElementsAre(c.event));
    }
}

// With PassOn=0 exactly the wheel messages that sent an event reach the next
// hook and the simulator as WM_NULL; everything else goes on untouched.
TEST_F(OptionsTest, PassOnZeroTurnsOnlyWheelMessagesThatSentAnEventIntoNull) {
    struct PassCase {
        const char* settings;
        UINT message;
        WORD keys;
        bool active;
        bool sends;
    };
    // The horizontal wheel and a mouse move send nothing even with the control active, so PassOn=0
    // must leave them alone. PassOn=7 passes on just as 1 does.
    const PassCase cases[] = {
        {"PassOn=0", WM_MOUSEWHEEL, 0, true, true},
        {"PassOn=0", WM_MOUSEWHEEL, 0, false, false},
        {"PassOn=0", WM_MOUSEHWHEEL, 0, true, false},
        {"PassOn=0", WM_MOUSEMOVE, 0, true, false},
        {"PassOn=0\nModifier=Shift", WM_MOUSEWHEEL, Shift, true, true},
        {"PassOn=0\nModifier=Shift", WM_MOUSEWHEEL, 0, true, false},
        {"PassOn=1", WM_MOUSEWHEEL, 0, true, true},
        {"PassOn=7", WM_MOUSEWHEEL, 0, true, true},
    };
    for (const PassCase& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.settings << " | message " << std::hex << c.message
                                          << " keys " << c.keys << (c.active ? "" : " off"));
        // True only if the text begins with PassOn=0, so a row has to put that key first:
        // "PassOn=0\nModifier=Shift" is found at 0, "PassOn=1" not at all.
        bool turnsNull = c.sends && std::string(c.settings).find("PassOn=0") == 0;
        // Made before the module starts, so it comes after the module's hook in the chain and sees
        // the message as handed on. A new one for each case starts with nothing seen.
        TestHook next;
        StartWith(c.settings);
        if (!c.active)
            module().SetControlInactive();
        const WPARAM wParam = WheelWParam(-120, c.keys);
        const LPARAM lParam = MAKELPARAM(10, 20);
        MSG got = PostAndPeek(c.message, wParam, lParam);
        EXPECT_EQ(TakeEvents().size(), c.sends ? 1u : 0u);
        UINT expected = turnsNull ? UINT(WM_NULL) : c.message;
        EXPECT_EQ(got.message, expected);
        // An ASSERT, because the lines below index seen[0]; a failure ends the whole test, not
        // just this case.
        ASSERT_EQ(next.seen.size(), 1u);
        EXPECT_EQ(next.seen[0].message.message, expected);
        // Only the message number may change: both parameters stay as posted even when it became
        // WM_NULL.
        EXPECT_EQ(next.seen[0].message.wParam, wParam);
        EXPECT_EQ(next.seen[0].message.lParam, lParam);
    }
}

// Without the new keys, or without a file, nothing changes.
TEST_F(OptionsTest, AbsentKeysKeepTheWheelAsBefore) {
    for (const char* settings : {"", "Sensitivity=120"}) {
        SCOPED_TRACE(settings);
        TestHook next;
        StartWith(settings);
        // Shift here and Alt on the next turn must make no difference, as no Modifier is set.
        MSG got = TurnWheel(120, Shift);
        HoldAlt(true);
        TurnWheel(-121);
        HoldAlt(false);
        EXPECT_THAT(TakeEvents(), ElementsAre(ForwardSlow, BackFast));
        EXPECT_EQ(got.message, UINT(WM_MOUSEWHEEL));
        ASSERT_EQ(next.seen.size(), 2u);
        EXPECT_EQ(next.seen[1].message.message, UINT(WM_MOUSEWHEEL));
    }
}

}  // namespace
}  // namespace fake
