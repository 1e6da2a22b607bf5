// The control's switch: the four exported functions and the host's switching
// events.
#include "tests/support/module_test.h"

namespace fake {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

class ControlSwitchingTest : public ModuleTest {
protected:
    // Sets the switch through the module's own exports rather than through a host event, so a test
    // can choose the starting state without relying on the events it checks. Any non-zero state
    // counts as active.
    void SetState(int32_t state) {
        if (state)
            module().SetControlActive();
        else
            module().SetControlInactive();
    }
};

TEST_F(ControlSwitchingTest, ExportedSwitchesWorkFromLoadWithoutAHost) {
    ModuleCopy& copy = Load();  // neither a table nor a start
    EXPECT_EQ(copy.IsControlActive(), 1);
    EXPECT_EQ(copy.ToggleControl(), 0);
    EXPECT_EQ(copy.IsControlActive(), 0);
    EXPECT_EQ(copy.ToggleControl(), 1);
    EXPECT_EQ(copy.IsControlActive(), 1);
    copy.SetControlActive();
    copy.SetControlActive();
    EXPECT_EQ(copy.IsControlActive(), 1);
    // Two calls in a row must end at 0; a version that merely toggled would go from 1 to 0 and
    // back to 1.
    copy.SetControlInactive();
    copy.SetControlInactive();
    EXPECT_EQ(copy.IsControlActive(), 0);
    copy.SetControlActive();
    EXPECT_EQ(copy.IsControlActive(), 1);
    EXPECT_THAT(HostCalls(), IsEmpty());
}

struct EventCase {
    uint32_t event;
    int32_t before;
    int32_t after;
};

TEST_F(ControlSwitchingTest, DefaultSwitchingEventsAndNoOthers) {
    // Each default switching event is tried from both states. The other identifiers must leave the
    // state alone, and DefaultOn - 1 and DefaultToggle + 1 would show a range test used in place
    // of an exact comparison.
    const EventCase cases[] = {
        {DefaultOn, 0, 1},     {DefaultOn, 1, 1},     {DefaultOff, 1, 0},
        {DefaultOff, 0, 0},    {DefaultToggle, 1, 0}, {DefaultToggle, 0, 1},
        {ForwardFast, 1, 1},   {ForwardSlow, 0, 0},   {BackFast, 1, 1},
        {BackSlow, 0, 0},      {0, 1, 1},             {DefaultOn - 1, 0, 0},
        {DefaultToggle + 1, 1, 1}, {0xFFFFFFFF, 0, 0},
    };
    StartByName();
    for (const EventCase& c : cases) {
        SCOPED_TRACE(::testing::Message() << "event " << c.event << " from " << c.before);
        SetState(c.before);
        DispatchHostEvent(c.event, 0xDEADBEEF);  // the value does not matter
        EXPECT_EQ(module().IsControlActive(), c.after);
    }
    // The wheel was not turned, so a switching event must not itself send a throttle event.
    EXPECT_THAT(TakeEvents(), IsEmpty());
}

// Starting active, the first toggle switches off and the first turn is lost; the second toggle
// lets the next turn through as ForwardSlow. DefaultOff then swallows one backward turn and
// DefaultOn lets the last one through as BackSlow.
TEST_F(ControlSwitchingTest, SwitchingEventsTakeEffectOnTheWheel) {
    StartByName();
    DispatchHostEvent(DefaultToggle);
    TurnWheel(120);
    DispatchHostEvent(DefaultToggle);
    TurnWheel(120);
    DispatchHostEvent(DefaultOff);
    TurnWheel(-120);
    DispatchHostEvent(DefaultOn);
    TurnWheel(-120);
    EXPECT_THAT(TakeEvents(), ElementsAre(ForwardSlow, BackSlow));
}

struct OverlapCase {
    const char* settings;
    uint32_t event;
    int32_t after;  // from either starting state
};

// Each of the three tests applies in turn when an identifier serves several.
TEST_F(ControlSwitchingTest, IdentifierConfiguredForSeveralSwitchesAppliesEachInOrder) {
    // The order is on, off, toggle. With all three on 500 the state goes to 1, then 0, then 1,
    // whatever it was before; with only on and toggle it goes to 1, then 0.
    const OverlapCase cases[] = {
        {"SetControlActive=500\nSetControlInactive=500\n", 500, 0},
        {"SetControlActive=500\nToggleControl=500\n", 500, 0},
        {"SetControlInactive=500\nToggleControl=500\n", 500, 1},
        {"SetControlActive=500\nSetControlInactive=500\nToggleControl=500\n", 500, 1},
    };
    for (const OverlapCase& c : cases) {
        SCOPED_TRACE(c.settings);
        StartByName(std::string("[Config]\n") + c.settings);
        for (int32_t before : {0, 1}) {
            SetState(before);
            DispatchHostEvent(c.event);
            EXPECT_EQ(module().IsControlActive(), c.after) << "from " << before;
        }
    }
}

}  // namespace
}  // namespace fake
