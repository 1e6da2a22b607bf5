// Tuning in flight: the reload event reads the settings file again, as a
// start does, and SwitchSound makes each switching event heard.
#include <atomic>
#include <thread>

#include "tests/module_test.h"

namespace fake {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

const uint32_t DefaultReload = 71683;

class ReloadTest : public ModuleTest {
protected:
    void Rewrite(const std::string& settings) { module().WriteFile("WheelThrottle.ini", settings); }
};

TEST_F(ReloadTest, TheReloadEventReadsEveryKeyAgainAndKeepsTheSwitch) {
    ModuleCopy& copy = StartByName("[Config]\nSensitivity=60\nToggleControl=9\n");
    ExpectSensitivity(60);
    copy.SetControlInactive();
    Rewrite("[Config]\nSensitivity=200\nToggleControl=10\n[Shift]\nLever=Propeller\n");
    ExpectSensitivity(60);  // an edit alone changes nothing
    copy.SetControlInactive();
    DispatchHostEvent(DefaultReload);
    EXPECT_EQ(copy.IsControlActive(), 0) << "a reload leaves the switch as it was";
    ExpectSensitivity(200);
    ExpectSwitching(DefaultOn, DefaultOff, 10);
    TakeEvents();
    TurnWheel(120, MK_SHIFT);
    EXPECT_THAT(TakeEvents(), ElementsAre(65770u));  // the new route
    // Nothing was installed or registered anew.
    EXPECT_EQ(HookRecords().size(), 1u);
    EXPECT_EQ(RegisteredHandlerCount(), 1u);
}

TEST_F(ReloadTest, AReloadClearsTheNotchSumsAndLastTurns) {
    StartByName("[Config]\nNotch=120\nFastWithin=65535\n");
    TurnWheel(120);
    TurnWheel(100);  // 100 of a notch, and a last turn forward
    DispatchHostEvent(DefaultReload);
    TurnWheel(100);
    EXPECT_THAT(TakeEvents(), ElementsAre(ForwardSlow));  // the 100 before were forgotten
    TurnWheel(20);
    EXPECT_THAT(TakeEvents(), ElementsAre(ForwardSlow)) << "no last turn before the reload counts";
    TurnWheel(120);
    EXPECT_THAT(TakeEvents(), ElementsAre(ForwardFast));
}

TEST_F(ReloadTest, TheReloadEventIsItsOwnKeyAndZeroTurnsItOff) {
    ModuleCopy& copy = StartByName("[Config]\nReloadSettings=5\nSensitivity=60\n");
    Rewrite("[Config]\nReloadSettings=6\nSensitivity=70\n");
    DispatchHostEvent(DefaultReload);
    ExpectSensitivity(60);  // 71683 is no longer the reload event
    DispatchHostEvent(5);
    ExpectSensitivity(70);
    Rewrite("[Config]\nReloadSettings=0\nSensitivity=80\n");
    DispatchHostEvent(5);
    ExpectSensitivity(70);  // the file says 6 now, and the module read that
    DispatchHostEvent(6);
    ExpectSensitivity(80);
    Rewrite("[Config]\nSensitivity=90\n");
    DispatchHostEvent(0);
    DispatchHostEvent(DefaultReload);
    ExpectSensitivity(80);  // 0: no event reloads
    copy.Stop();
    copy.Start();
    ExpectSensitivity(90);
}

// A reload from another thread while wheel messages flow on the hook's: two
// files that differ in every key a turn depends on, so that a turn decided by
// a mix of the two sends an event that neither would.
TEST_F(ReloadTest, AReloadFromAnotherThreadIsNeverSeenHalfWritten) {
    const std::string first = "[Config]\nSensitivity=10\nForward=1\nForwardFast=2\nBack=3\nBackFast=4\n";
    const std::string second =
        "[Config]\nSensitivity=1000\nForward=5\nForwardFast=6\nBack=7\nBackFast=8\n";
    ModuleCopy& copy = StartByName(first);
    std::atomic<bool> done{false};
    std::atomic<int> reloads{0};
    std::thread reloader([&] {
        for (int i = 0; !done; ++i) {
            copy.WriteFile("WheelThrottle.ini", i % 2 ? first : second);
            DispatchHostEvent(DefaultReload);
            ++reloads;
        }
    });
    std::vector<uint32_t> events;
    for (int i = 0; i < 4000 || reloads < 50; ++i) {
        TurnWheel(500);
        if (i % 64 == 0)
            for (uint32_t e : TakeEvents())
                events.push_back(e);
    }
    done = true;
    reloader.join();
    for (uint32_t e : TakeEvents())
        events.push_back(e);
    size_t mixed = 0;
    for (uint32_t e : events)
        mixed += e != 2 && e != 5;
    EXPECT_EQ(mixed, 0u) << "of " << events.size() << " turns, over " << reloads << " reloads";
    EXPECT_GE(reloads.load(), 50);
}

struct SoundCase {
    const char* name;
    const char* settings;
    uint32_t event;
    int32_t before;
    std::vector<UINT> sounds;
};

const SoundCase SoundCases[] = {
    {"on", "SwitchSound=1", DefaultOn, 0, {MB_ICONASTERISK}},
    {"on while on", "SwitchSound=1", DefaultOn, 1, {MB_ICONASTERISK}},
    {"off", "SwitchSound=1", DefaultOff, 1, {MB_ICONEXCLAMATION}},
    {"toggle to off", "SwitchSound=1", DefaultToggle, 1, {MB_ICONEXCLAMATION}},
    {"toggle to on", "SwitchSound=1", DefaultToggle, 0, {MB_ICONASTERISK}},
    {"one event for on and toggle: one sound, for how it ends",
     "SwitchSound=1\nSetControlActive=9\nToggleControl=9", 9, 0, {MB_ICONEXCLAMATION}},
    {"reload", "SwitchSound=1", DefaultReload, 1, {MB_OK}},
    {"another event", "SwitchSound=1", 65600, 1, {}},
    {"SwitchSound off", "", DefaultToggle, 1, {}},
    {"SwitchSound off, reload", "SwitchSound=0", DefaultReload, 1, {}},
};

TEST_F(ReloadTest, SwitchSoundPlaysOneSoundForOnOffAndReload) {
    for (const SoundCase& c : SoundCases) {
        SCOPED_TRACE(c.name);
        ModuleCopy& copy = StartByName(std::string("[Config]\n") + c.settings + "\n");
        c.before ? copy.SetControlActive() : copy.SetControlInactive();
        size_t earlier = SoundsPlayed().size();
        DispatchHostEvent(c.event);
        std::vector<UINT> sounds = SoundsPlayed();
        EXPECT_THAT(std::vector<UINT>(sounds.begin() + long(earlier), sounds.end()),
                    ::testing::ElementsAreArray(c.sounds));
    }
}

TEST_F(ReloadTest, TheExportedSwitchesAndTheWheelPlayNoSound) {
    ModuleCopy& copy = StartByName("[Config]\nSwitchSound=1\n[Shift]\nForward=71682\nBack=2\n");
    copy.SetControlInactive();
    copy.SetControlActive();
    copy.ToggleControl();
    copy.ToggleControl();
    TurnWheel(120);
    TurnWheel(120, MK_SHIFT);  // sends the toggle event; this host does not dispatch it
    EXPECT_THAT(SoundsPlayed(), IsEmpty());
}

}  // namespace
}  // namespace fake
