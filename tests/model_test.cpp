// A seeded random walk through everything the host, the user and other code
// can do, checked after every step against a small reference model of the
// module written here, apart from the module's code.
//
// The seed is fixed, so a failure comes back on every run; WHEEL_MODEL_SEED=N
// walks other paths (each of the four walks uses N plus its index), and a
// failure names the seed, step and action.
#include <cstdlib>
#include <random>
#include <sstream>

#include "tests/module_test.h"

namespace fake {
namespace {

const int StepsPerWalk = 25000;  // four walks: 100,000 steps

// What the settings file holds; an absent key is not written.
struct FileSettings {
    bool exists = false;
    // Indexed in the order Write puts the keys out: 0 sensitivity, 1 on, 2 off, 3 toggle, 4
    // invert, 5 modifier, 6 passOn. Model::Start uses the same numbers, so both must change
    // together.
    bool has[7] = {};
    uint32_t sensitivity = 0, on = 0, off = 0, toggle = 0;
    int32_t invert = 0, passOn = 0;
    std::string modifier;
};

// The module as the rules describe it.
struct Model {
    bool started = false;
    // Neither starting nor stopping touches this: the state carries over from one start to the
    // next.
    int32_t active = 1;
    uint32_t sensitivity = 120, on = DefaultOn, off = DefaultOff, toggle = DefaultToggle;
    bool invert = false, passOn = true;
    int modifier = 0;  // 0 none, 1 shift, 2 ctrl, 3 alt

    void Start(const FileSettings& f) {
        started = true;
        // A missing file or key gives the default, not the value of an earlier start, so each
        // start forgets the settings before it.
        auto value = [&](int key, uint32_t read, uint32_t fallback) {
            return f.exists && f.has[key] ? read : fallback;
        };
        uint32_t s = value(0, f.sensitivity, 120);
        // Too large a value is capped, not cut to 16 bits: 65656 becomes 65535, where cutting
        // would give 120 and look like the default.
        sensitivity = s > 65535 ? 65535 : s;
        on = value(1, f.on, DefaultOn);
        off = value(2, f.off, DefaultOff);
        toggle = value(3, f.toggle, DefaultToggle);
        invert = value(4, uint32_t(f.invert), 0) != 0;
        passOn = value(6, uint32_t(f.passOn), 1) != 0;
        modifier = 0;
        if (f.exists && f.has[5]) {
            std::string m;
            for (char c : f.modifier)
                m += char(std::tolower(static_cast<unsigned char>(c)));
            // Letter case does not matter, and an unknown word such as "bogus" counts as no
            // modifier.
            modifier = m == "shift" ? 1 : m == "ctrl" ? 2 : m == "alt" ? 3 : 0;
        }
    }

    void HostEvent(uint32_t event) {
        if (started)  // otherwise no handler is registered
            active = SwitchedState(active, event, on, off, toggle);
    }

    // The event a wheel message sends, or 0.
    uint32_t Wheel(int16_t rawDelta, WORD keys, bool alt) const {
        if (!started || !active)
            return 0;
        // Only the chosen key has to be down; others held with it change nothing. Shift and Ctrl
        // are read from the message's key flags, which have none for Alt, so that comes
        // separately.
        if ((modifier == 1 && !(keys & MK_SHIFT)) || (modifier == 2 && !(keys & MK_CONTROL)) ||
            (modifier == 3 && !alt))
            return 0;
        // Widened before negating, because -32768 turned round is 32768, which 16 bits cannot
        // hold.
        int64_t delta = invert ? -int64_t(rawDelta) : int64_t(rawDelta);
        // Zero counts as forward, inverted or not. Fast needs strictly more than the sensitivity:
        // with 120, a delta of 120 is slow and 121 is fast.
        if (delta >= 0)
            return delta > int64_t(sensitivity) ? ForwardFast : ForwardSlow;
        return -delta > int64_t(sensitivity) ? BackFast : BackSlow;
    }
};

const unsigned DefaultSeed = 20261218;

unsigned BaseSeed() {
    // Read from the environment once, so all walks of a run share one base; text that is not a
    // number gives 0.
    static unsigned seed = [] {
        const char* given = std::getenv("WHEEL_MODEL_SEED");
        return given ? unsigned(std::strtoul(given, nullptr, 10)) : DefaultSeed;
    }();
    return seed;
}

class ModelTest : public ModuleTest, public ::testing::WithParamInterface<int> {
protected:
    // Every random choice of a walk comes from this engine, so a draw added, removed or moved
    // changes all later steps for the same seed.
    std::mt19937 random_;

    uint32_t Pick(std::initializer_list<uint32_t> values) {
        return values.begin()[random_() % values.size()];
    }
    bool Chance(int percent) { return int(random_() % 100) < percent; }

    // Leans towards the edges of the rules. 0xFFFF is -1 as a signed delta, 0xFF88 is -120 with
    // its neighbours -121 and -119, and 0x8000 is -32768. Case 3 gives whole notches from -480 to
    // 480, and the last two of the eight rolls take any value.
    int16_t RandomDelta() {
        switch (random_() % 8) {
        case 0: return int16_t(Pick({0, 1, 0xFFFF}));
        case 1: return int16_t(int(random_() % 119) + 1);  // smooth wheels, touchpads
        case 2: return int16_t(-int(random_() % 119) - 1);
        case 3: return int16_t(120 * (int(random_() % 9) - 4));
        case 4: return int16_t(Pick({119, 120, 121, 0xFF88, 0xFF87, 0xFF89}));
        case 5: return int16_t(Pick({32767, 0x8000, 32766, 0x8001}));
        default: return int16_t(random_());
        }
    }

    // The short list makes it likely that two switches share an identifier, or that one equals an
    // event the wheel sends, so such clashes get walked too.
    uint32_t RandomIdentifier() {
        return Pick({DefaultOn, DefaultOff, DefaultToggle, 100, 101, 102, ForwardSlow, BackSlow, 0,
                     0xFFFFFFFF, uint32_t(random_())});
    }

    FileSettings RandomSettings() {
        FileSettings f;
        f.exists = Chance(85);
        // Values are drawn below even for keys left out; Write and the model both skip those.
        for (bool& has : f.has)
            has = Chance(60);
        f.sensitivity = Pick({0, 1, 60, 119, 120, 121, 240, 32767, 32768, 65535, 65536, 65656,
                              4294967295u, uint32_t(random_() % 70000)});
        f.on = RandomIdentifier();
        f.off = RandomIdentifier();
        f.toggle = RandomIdentifier();
        f.invert = int32_t(Pick({0, 1, uint32_t(-1), 2}));
        // The chances apply one after another: "None" gets a sixth, then 25% of the rest, 33% of
        // what remains and half of that, which leaves about a fifth for each of the other four
        // words.
        f.modifier = Pick({0, 1, 2, 3, 4, 5}) == 0 ? "None"
                     : Chance(25)                  ? "sHiFt"
                     : Chance(33)                  ? "CTRL"
                     : Chance(50)                  ? "alt"
                                                   : "bogus";
        f.passOn = int32_t(Pick({0, 1, 5}));
        return f;
    }

    void Write(const FileSettings& f) {
        // Removing the file matters, since one left from an earlier step would still supply
        // settings the model takes as absent.
        if (!f.exists) {
            module().RemoveFile("WheelThrottle.ini");
            return;
        }
        std::ostringstream text;
        text << "[Config]\n";
        if (f.has[0]) text << "Sensitivity=" << f.sensitivity << "\n";
        if (f.has[1]) text << "SetControlActive=" << f.on << "\n";
        if (f.has[2]) text << "SetControlInactive=" << f.off << "\n";
        if (f.has[3]) text << "ToggleControl=" << f.toggle << "\n";
        if (f.has[4]) text << "Invert=" << f.invert << "\n";
        if (f.has[5]) text << "Modifier=" << f.modifier << "\n";
        if (f.has[6]) text << "PassOn=" << f.passOn << "\n";
        module().WriteFile("WheelThrottle.ini", text.str());
    }
};

TEST_P(ModelTest, RandomStepsMatchTheReferenceModel) {
    const unsigned seed = BaseSeed() + unsigned(GetParam());
    std::cout << "model walk seed " << seed << " (replay: WHEEL_MODEL_SEED=" << BaseSeed()
              << ")" << std::endl;
    random_.seed(seed);

    Model model;
    FileSettings file = RandomSettings();
    ModuleCopy& copy = Load();
    // The file has to be in place before the start, because the model takes its settings at that
    // moment.
    Write(file);
    copy.SupplyThroughPanels();
    copy.Start();
    model.Start(file);

    // Includes the horizontal wheel and the message numbers on either side of WM_MOUSEWHEEL, to
    // catch a test that is too wide.
    const UINT others[] = {WM_NULL, WM_MOUSEHWHEEL, WM_MOUSEMOVE, WM_LBUTTONDOWN, WM_KEYDOWN,
                           WM_TIMER, WM_USER, WM_MOUSEWHEEL - 1, WM_MOUSEWHEEL + 1};
    for (int step = 0; step < StepsPerWalk; ++step) {
        std::ostringstream action;
        std::vector<uint32_t> expected;
        // Steps that return nothing or hand on no message leave both sides at these equal values,
        // so one comparison serves every action.
        int32_t returned = -1, expectedReturn = -1;
        UINT handedOn = 0, expectedHandedOn = 0;
        // Rolls are out of 1000: 450 turn the wheel, 230 dispatch host events and only 20 restart
        // or stop, so long stretches run under one set of settings.
        unsigned roll = random_() % 1000;
        if (roll < 450) {
            int16_t delta = RandomDelta();
            WORD keys = WORD(random_() & (MK_SHIFT | MK_CONTROL | MK_LBUTTON | MK_RBUTTON));
            bool alt = Chance(30);
            bool peekFirst = Chance(10);
            LPARAM position = LPARAM(random_());
            action << "wheel " << delta << " keys " << keys << (alt ? " alt" : "")
                   << (peekFirst ? " peeked first" : "");
            uint32_t event = model.Wheel(delta, keys, alt);
            HoldAlt(alt);
            if (peekFirst) {  // seen once without removal, then again when removed
                PostThreadMessageA(GetCurrentThreadId(), WM_MOUSEWHEEL, WheelWParam(delta, keys),
                                   position);
                MSG msg;
                PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE);
                PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE);
                handedOn = msg.message;
                // The hook sees a peeked message twice, so the event is expected here for the peek
                // and again below for the removal.
                if (event)
                    expected.push_back(event);
            } else {
                handedOn = TurnWheel(delta, keys, position).message;
            }
            // Released at once, so that no later step finds Alt still held.
            HoldAlt(false);
            if (event)
                expected.push_back(event);
            // A message is withheld only when it sent an event and PassOn is off; one that sent
            // nothing goes on unchanged.
            expectedHandedOn = event && !model.passOn ? WM_NULL : WM_MOUSEWHEEL;
        } else if (roll < 550) {
            UINT message = others[random_() % (sizeof others / sizeof others[0])];
            action << "message " << message;
            // Carries a wheel-like wParam, yet must pass unchanged and send nothing, so expected
            // stays empty.
            handedOn = PostAndPeek(message, WheelWParam(RandomDelta()), 0).message;
            expectedHandedOn = message;
        } else if (roll < 600) {
            action << "SetControlActive";
            copy.SetControlActive();
            // The exported functions set the state even while the module is stopped, unlike host
            // events.
            model.active = 1;
        } else if (roll < 650) {
            action << "SetControlInactive";
            copy.SetControlInactive();
            model.active = 0;
        } else if (roll < 720) {
            action << "ToggleControl";
            returned = copy.ToggleControl();
            model.active = !model.active;
            expectedReturn = model.active;
        } else if (roll < 750) {
            action << "IsControlActive";
            returned = copy.IsControlActive();
            expectedReturn = model.active;
        } else if (roll < 980) {
            // Mostly the identifiers now in force, since random ones would seldom switch anything.
            uint32_t event = Chance(70) ? Pick({model.on, model.off, model.toggle})
                                        : RandomIdentifier();
            action << "host event " << event;
            DispatchHostEvent(event, uint32_t(random_()));
            model.HostEvent(event);
        } else if (roll < 988) {
            file = RandomSettings();
            action << "settings rewritten, stop, start";
            Write(file);
            copy.Stop();
            copy.Start();
            model.Start(file);
        } else if (roll < 994) {
            action << "start";
            copy.Start();
            // The file is unchanged since the last start, so the settings stay as they were and
            // only a stopped module changes, becoming started.
            model.Start(file);
        } else {
            action << "stop";
            copy.Stop();
            model.started = false;
        }

        std::vector<uint32_t> sent = TakeEvents();
        // Asked after every step, so a wrong switch shows at the step that caused it.
        int32_t state = copy.IsControlActive();
        if (sent != expected || state != model.active || returned != expectedReturn ||
            handedOn != expectedHandedOn || !HostFaults().empty()) {
            ADD_FAILURE() << "seed " << seed << " (WHEEL_MODEL_SEED=" << BaseSeed() << "), step "
                          << step << ": " << action.str() << "\n  events " << ::testing::PrintToString(sent)
                          << ", expected " << ::testing::PrintToString(expected) << "\n  state "
                          << state << ", expected " << model.active << "\n  returned " << returned
                          << ", expected " << expectedReturn << "\n  handed on " << handedOn
                          << ", expected " << expectedHandedOn << "\n  faults "
                          << ::testing::PrintToString(HostFaults());
            // The first mismatch ends the walk, as model and module have parted and later failures
            // would only echo it.
            return;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Walks, ModelTest, ::testing::Range(0, 4));

}  // namespace
}  // namespace fake
