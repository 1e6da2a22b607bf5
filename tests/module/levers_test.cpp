// Levers by name: Lever=Propeller gives a route the simulator's four events
// of that lever; an event key beside it overrides that one event.
#include "tests/support/module_test.h"

namespace fake {
namespace {

using ::testing::ElementsAreArray;

// The simulator's event numbers: forward slow, forward fast, back slow, back fast.
struct LeverRow {
    const char* name;
    // In the order FourTurns turns the wheel, so each number answers one turn. A lever with one
    // event per direction repeats it: ElevatorTrim expects 65607 for both 120 and 121.
    std::vector<uint32_t> events;
};

const LeverRow LeverRows[] = {
    {"Throttle", {65600, 65598, 66634, 65602}},
    {"Throttle1", {65965, 65964, 66635, 65966}},
    {"Throttle2", {65970, 65969, 66636, 65971}},
    {"Throttle3", {65975, 65974, 66637, 65976}},
    {"Throttle4", {65980, 65979, 66638, 65981}},
    {"Propeller", {65770, 65769, 66639, 65771}},
    {"Mixture", {65776, 65775, 66644, 65777}},
    {"ElevatorTrim", {65607, 65607, 65615, 65615}},
    {"AileronTrim", {66277, 66277, 66276, 66276}},
    {"RudderTrim", {66279, 66279, 66278, 66278}},
    {"Flaps", {65759, 65759, 65758, 65758}},
    {"HeadingBug", {65879, 65879, 65880, 65880}},
    {"Altimeter", {65883, 65883, 65884, 65884}},
    {"Zoom", {65754, 65655, 65755, 65656}},
};

class LeversTest : public ModuleTest {
protected:
    // The events of a slow and a fast turn forward, then back, with the keys held.
    std::vector<uint32_t> FourTurns(const std::string& settings, WORD keys = 0, bool alt = false) {
        StartByName(settings);
        // Drops whatever was recorded up to here, so the result holds the events of the four turns
        // alone.
        TakeEvents();
        // A wheel message's key flags have no bit for Alt, so it is held separately instead of
        // being passed in keys.
        HoldAlt(alt);
        // 120 is one wheel notch and still counts as slow; 121 is the smallest turn past it and
        // already counts as fast.
        for (int16_t delta : {120, 121, -120, -121})
            TurnWheel(delta, keys);
        // Released before returning, or the next case's turns would run with Alt still down.
        HoldAlt(false);
        return TakeEvents();
    }
};

TEST_F(LeversTest, EachLeverSendsItsFourEventsOnAHeldRouteAndTheMainRoute) {
    for (const LeverRow& row : LeverRows) {
        SCOPED_TRACE(row.name);
        std::string name = row.name;
        EXPECT_THAT(FourTurns("[Config]\n[Shift]\nLever=" + name + "\n", MK_SHIFT),
                    ElementsAreArray(row.events));
        // The same lever set in [Config] itself, turned with no key held.
        EXPECT_THAT(FourTurns("[Config]\nLever=" + name + "\n"), ElementsAreArray(row.events));
    }
}

struct LeverCase {
    const char* name;
    const char* settings;
    WORD keys;
    bool alt;
    // Shorter than four where an event is 0, as that turn sends nothing: BackFast=0 leaves {5,
    // 65769, 66639}.
    std::vector<uint32_t> events;  // of FourTurns
};

// Without a known lever, a fast turn falls back on the route's slow event and a direction with no
// number stays silent: Forward=9 alone gives {9, 9}. With a lever, Forward=5 changes the slow turn
// only, and the fast one keeps 65769. Invert swaps the directions, so HeadingBug's 65880 pair
// comes first.
const LeverCase LeverCases[] = {
    {"any case, and the first word", "[Config]\n[Ctrl]\nlever=PROPELLER ; more rpm\n", MK_CONTROL,
     false, {65770, 65769, 66639, 65771}},
    {"a key beside the lever overrides its one event",
     "[Config]\n[Shift]\nLever=Propeller\nForward=5\nBackFast=0\n", MK_SHIFT, false,
     {5, 65769, 66639}},
    {"on the main route too", "[Config]\nLever=Mixture\nBack=7\n", 0, false,
     {65776, 65775, 7, 65777}},
    {"a route exists by its lever alone", "[Config]\n[Alt]\nLever=Flaps\n", 0, true,
     {65759, 65759, 65758, 65758}},
    {"a lever with both slow events 0 is still the route's", "[Config]\n[Shift]\nLever=Zoom\n"
     "Forward=0\nBack=0\n", MK_SHIFT, false, {65655, 65656}},
    {"an unknown lever on the main route leaves the throttle", "[Config]\nLever=Propellor\n", 0,
     false, {65600, 65598, 66634, 65602}},
    {"an unknown lever alone makes no route", "[Config]\n[Shift]\nLever=Bogus\n", MK_SHIFT, false,
     {65600, 65598, 66634, 65602}},
    {"an unknown lever keeps the route's numbers", "[Config]\n[Shift]\nLever=Bogus\nForward=9\n",
     MK_SHIFT, false, {9, 9}},
    {"Invert and the lever", "[Config]\n[Shift]\nLever=HeadingBug\nInvert=1\n", MK_SHIFT, false,
     {65880, 65880, 65879, 65879}},
};

TEST_F(LeversTest, OverridesUnknownNamesAndRoutesByLever) {
    for (const LeverCase& c : LeverCases) {
        SCOPED_TRACE(c.name);
        // Compares count and order too, so a silenced turn has to be absent from the list, not
        // present as 0.
        EXPECT_THAT(FourTurns(c.settings, c.keys, c.alt), ElementsAreArray(c.events));
    }
}

}  // namespace
}  // namespace fake
