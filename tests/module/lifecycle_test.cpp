// Load, start and stop, driven the way the host drives them.
#include <thread>

#include "tests/support/module_test.h"

namespace fake {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

class LifecycleTest : public ModuleTest {
protected:
    static Call Registration(Table table, uint32_t handler) {
        return {table, RegisterEventHandlerEntry, handler, 0, GetCurrentThreadId()};
    }
    static Call Unregistration(Table table, uint32_t handler) {
        return {table, UnregisterEventHandlerEntry, handler, 0, GetCurrentThreadId()};
    }
    // The handler the module registered first.
    static uint32_t Handler() {
        std::vector<Call> calls = HostCalls();
        EXPECT_FALSE(calls.empty());
        return calls.empty() ? 0 : calls[0].arg1;
    }
};

TEST_F(LifecycleTest, LoadingAloneWatchesNothingAndCallsNothing) {
    ModuleCopy& copy = Load();
    copy.SupplyThroughPanels();
    TurnWheel(120);
    EXPECT_THAT(HostCalls(), IsEmpty());
    EXPECT_EQ(copy.ImportTableWords()[ImportTableServicesWord], 0u);  // not adopted before start
}

TEST_F(LifecycleTest, TableThroughPanelsIsAdoptedIntoImportTable) {
    ModuleCopy& copy = Load();
    copy.SupplyThroughPanels();
    copy.Start();
    EXPECT_EQ(copy.ImportTableWords()[ImportTableServicesWord], uint32_t(uintptr_t(HostTable(PrimaryTable))));
    EXPECT_EQ(*copy.Panels(), HostTable(PrimaryTable));
    uint32_t handler = Handler();
    EXPECT_NE(handler, 0u);
    TurnWheel(121);
    copy.Stop();
    EXPECT_THAT(HostCalls(),
                ElementsAre(Registration(PrimaryTable, handler),
                            Call{PrimaryTable, SendEventEntry, ForwardFast, 0, GetCurrentThreadId()},
                            Unregistration(PrimaryTable, handler)));
}

TEST_F(LifecycleTest, TableThroughImportTableStaysThereAndPanelsStaysNull) {
    ModuleCopy& copy = Load();
    copy.SupplyThroughImportTable();
    copy.Start();
    EXPECT_EQ(*copy.Panels(), nullptr);
    EXPECT_EQ(copy.ImportTableWords()[ImportTableServicesWord], uint32_t(uintptr_t(HostTable(PrimaryTable))));
    TurnWheel(-121);
    EXPECT_THAT(TakeEvents(), ElementsAre(BackFast));
    EXPECT_EQ(RegisteredHandlerCount(), 1u);
}

TEST_F(LifecycleTest, ImportTablePointerWinsOverADifferentPanels) {
    ModuleCopy& copy = Load();
    copy.SupplyThroughPanels(PrimaryTable);
    copy.SupplyThroughImportTable(OtherTable);
    copy.Start();
    uint32_t handler = Handler();
    TurnWheel(-120);
    DispatchHostEvent(DefaultToggle);
    copy.Stop();
    EXPECT_EQ(copy.ImportTableWords()[ImportTableServicesWord], uint32_t(uintptr_t(HostTable(OtherTable))));
    EXPECT_THAT(HostCalls(),
                ElementsAre(Registration(OtherTable, handler),
                            Call{OtherTable, SendEventEntry, BackSlow, 0, GetCurrentThreadId()},
                            Unregistration(OtherTable, handler)));
    EXPECT_EQ(copy.IsControlActive(), 0);
}

// A host may hand another table at a later start. A copy of Panels that the
// module itself made in ImportTable gives way to the new Panels; a pointer
// the host placed in ImportTable itself stays, whatever Panels says. Each
// registration is undone through the table it was made with.
struct TableChange {
    const char* name;
    void (*first)(ModuleCopy&);   // before the first start
    void (*second)(ModuleCopy&);  // between the two starts
    Table before, after;          // the table each start goes by
};

const TableChange TableChanges[] = {
    {"another table through Panels",
     [](ModuleCopy& copy) { copy.SupplyThroughPanels(PrimaryTable); },
     [](ModuleCopy& copy) { copy.SupplyThroughPanels(OtherTable); }, PrimaryTable, OtherTable},
    {"the host's own ImportTable pointer, and another Panels",
     [](ModuleCopy& copy) { copy.SupplyThroughImportTable(PrimaryTable); },
     [](ModuleCopy& copy) { copy.SupplyThroughPanels(OtherTable); }, PrimaryTable, PrimaryTable},
    {"the host's own ImportTable pointer over the module's copy",
     [](ModuleCopy& copy) { copy.SupplyThroughPanels(PrimaryTable); },
     [](ModuleCopy& copy) { copy.SupplyThroughImportTable(OtherTable); }, PrimaryTable, OtherTable},
};

TEST_F(LifecycleTest, ALaterStartGoesByTheTableTheHostHandsItThen) {
    for (const TableChange& c : TableChanges) {
        SCOPED_TRACE(c.name);
        size_t earlier = HostCalls().size();
        ModuleCopy& copy = Load();
        c.first(copy);
        copy.Start();
        c.second(copy);
        copy.Start();
        EXPECT_EQ(copy.ImportTableWords()[ImportTableServicesWord], uint32_t(uintptr_t(HostTable(c.after))));
        TurnWheel(120);
        copy.Stop();
        std::vector<Call> calls = HostCalls();
        ASSERT_GT(calls.size(), earlier);
        uint32_t handler = calls[earlier].arg1;
        EXPECT_THAT(std::vector<Call>(calls.begin() + long(earlier), calls.end()),
                    ElementsAre(Registration(c.before, handler), Unregistration(c.before, handler),
                                Registration(c.after, handler),
                                Call{c.after, SendEventEntry, ForwardSlow, 0, GetCurrentThreadId()},
                                Unregistration(c.after, handler)));
        ASSERT_THAT(HostFaults(), IsEmpty());
    }
}

TEST_F(LifecycleTest, WithoutAnyTableNothingIsCalledAndMessagesStillPassOn) {
    TestHook next;
    ModuleCopy& copy = Load();
    copy.Start();
    TurnWheel(120);
    EXPECT_EQ(copy.ToggleControl(), 0);
    copy.Stop();
    EXPECT_THAT(HostCalls(), IsEmpty());
    EXPECT_EQ(next.seen.size(), 1u);

    // A table supplied afterwards serves the next start.
    copy.SetControlActive();
    copy.SupplyThroughPanels();
    copy.Start();
    TurnWheel(120);
    EXPECT_THAT(TakeEvents(), ElementsAre(ForwardSlow));
    EXPECT_EQ(RegisteredHandlerCount(), 1u);
}

TEST_F(LifecycleTest, StopUndoesStartAndSwitchFunctionsStillWork) {
    ModuleCopy& copy = StartByName();
    copy.Stop();
    EXPECT_EQ(RegisteredHandlerCount(), 0u);
    TurnWheel(120);
    DispatchHostEvent(DefaultOff);
    EXPECT_THAT(TakeEvents(), IsEmpty());
    EXPECT_EQ(copy.IsControlActive(), 1);
    copy.SetControlInactive();
    EXPECT_EQ(copy.IsControlActive(), 0);
    EXPECT_EQ(copy.ToggleControl(), 1);
}

TEST_F(LifecycleTest, SecondStartReplacesTheFirstInsteadOfDoublingIt) {
    ModuleCopy& copy = StartByName();
    uint32_t handler = Handler();
    copy.Start();
    EXPECT_EQ(RegisteredHandlerCount(), 1u);
    TurnWheel(120);
    EXPECT_THAT(TakeEvents(), ElementsAre(ForwardSlow));  // one hook, one event
    DispatchHostEvent(DefaultToggle);
    EXPECT_EQ(copy.IsControlActive(), 0);  // flipped once
    copy.Stop();
    copy.SetControlActive();
    TurnWheel(120);
    EXPECT_THAT(TakeEvents(), IsEmpty());  // no hook left behind
    EXPECT_THAT(HostCalls(), ElementsAre(Registration(PrimaryTable, handler),
                                         Unregistration(PrimaryTable, handler),
                                         Registration(PrimaryTable, handler),
                                         Call{PrimaryTable, SendEventEntry, ForwardSlow, 0, GetCurrentThreadId()},
                                         Unregistration(PrimaryTable, handler)));
}

TEST_F(LifecycleTest, StopWithoutStartAndSecondStopCallNothing) {
    ModuleCopy& copy = Load();
    copy.SupplyThroughPanels();
    copy.Stop();
    EXPECT_THAT(HostCalls(), IsEmpty());
    copy.Start();
    copy.Stop();
    copy.Stop();
    EXPECT_EQ(HostCalls().size(), 2u);  // one registration, one unregistration
}

// Windows may give the handle of a removed hook to a new one: a later stop or
// start must not remove a hook that is not the module's. The recorders note
// the removal of any handle the module no longer holds.
TEST_F(LifecycleTest, StopForgetsTheHookItRemoved) {
    ModuleCopy& copy = StartByName();
    copy.Stop();
    TestHook other;
    copy.Stop();
    copy.Start();
    copy.Stop();
    PostAndPeek(WM_NULL, 0, 0);
    EXPECT_EQ(other.seen.size(), 1u);
}

// Every start installs one hook after removing the last one, and every stop
// removes exactly the hook that start installed.
TEST_F(LifecycleTest, EachHookInstalledIsRemovedOnceWithItsOwnHandle) {
    ModuleCopy& copy = Load();
    copy.SupplyThroughPanels();
    copy.Stop();
    copy.Start();
    copy.Start();
    copy.Stop();
    copy.Stop();
    copy.Start();
    copy.Stop();
    std::vector<HookRecord> records = HookRecords();
    ASSERT_EQ(records.size(), 6u);
    for (size_t i = 0; i < records.size(); i += 2) {
        EXPECT_TRUE(records[i].installed) << i;
        EXPECT_NE(records[i].handle, nullptr) << i;
        EXPECT_FALSE(records[i + 1].installed) << i + 1;
        EXPECT_EQ(records[i + 1].handle, records[i].handle) << i + 1;
    }
    EXPECT_EQ(LiveHookCount(), 0u);
}

// The host may dispatch an event from inside the registration call: by then
// the switching events of this start's settings are in place.
TEST_F(LifecycleTest, SettingsAreInPlaceWhenTheHandlerIsRegistered) {
    ModuleCopy& copy = Load();
    copy.WriteFile("WheelThrottle.ini", "[Config]\nToggleControl=9\n");
    copy.SupplyThroughPanels();
    RaiseAtRegistration(9);
    copy.Start();
    EXPECT_EQ(copy.IsControlActive(), 0);
    copy.WriteFile("WheelThrottle.ini", "[Config]\nSetControlActive=12\n");
    RaiseAtRegistration(12);
    copy.Stop();
    copy.Start();
    EXPECT_EQ(copy.IsControlActive(), 1);
}

bool Mapped(const std::string& path) { return GetModuleHandleA(path.c_str()) != nullptr; }

// A host that frees the module while it is started leaves it mapped, with its
// hook still working, instead of a hook into unmapped code; once stopped, the
// module unloads as before, however often it was started and stopped.
TEST_F(LifecycleTest, FreedWhileStartedStaysMappedUntilStopped) {
    TestHook next;
    ModuleCopy& copy = StartByName();
    std::string path = copy.Path();
    HMODULE handle = copy.Handle();
    ASSERT_TRUE(FreeLibrary(handle));
    ASSERT_TRUE(Mapped(path));
    TurnWheel(120);
    PostAndPeek(WM_MOUSEMOVE, 0, 0);
    TurnWheel(-121);
    EXPECT_THAT(TakeEvents(), ElementsAre(ForwardSlow, BackFast));
    EXPECT_EQ(next.seen.size(), 3u);
    EXPECT_EQ(ProcessorFaultCount(), 0u);

    // The host loads it again (the same mapping) and stops it before freeing.
    ASSERT_EQ(LoadLibraryA(path.c_str()), handle);
    copy.Stop();
    ASSERT_TRUE(FreeLibrary(handle));
    copy.Forget();
    EXPECT_FALSE(Mapped(path));
    TurnWheel(120);
    EXPECT_EQ(next.seen.size(), 4u);
    EXPECT_THAT(TakeEvents(), IsEmpty());
}

TEST_F(LifecycleTest, StartsAndStopsInAnyNumberLeaveTheModuleFreeToUnload) {
    for (const char* sequence : {"", "sp", "ssp", "spp", "pspsp", "p"}) {
        SCOPED_TRACE(sequence);
        ModuleCopy copy;
        HMODULE handle = copy.Load();
        copy.SupplyThroughPanels();
        for (const char* c = sequence; *c; ++c)
            *c == 's' ? copy.Start() : copy.Stop();
        std::string path = copy.Path();
        ASSERT_TRUE(FreeLibrary(handle));
        EXPECT_FALSE(Mapped(path));
        copy.Forget();
    }
}

// A host that answers one of the module's calls into it by stopping the
// module and freeing it before the call returns: the module stays mapped
// (pinned until the process ends), so its code returns safely, and it is
// stopped for good.
TEST_F(LifecycleTest, StopAndFreeFromInsideTheModulesOwnCallDoNotCrash) {
    struct Case {
        const char* name;
        int entry;  // the service the host stops and frees the module from
    };
    const Case cases[] = {
        {"sending an event", SendEventEntry},
        {"registering the handler at start", RegisterEventHandlerEntry},
        {"unregistering it at stop", UnregisterEventHandlerEntry},
        {"a gauge routine's service", GaugeRoutine1Entry},
        {"a gauge routine's service with a value", GaugeRoutine2Entry},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ModuleCopy copy;
        HMODULE handle = copy.Load();
        std::string path = copy.Path();
        copy.SupplyThroughPanels();
        auto* stop = reinterpret_cast<void(__stdcall*)()>(copy.Export("DLLStop"));
        bool done = false;
        DuringService(c.entry, [&] {
            if (done)
                return;
            done = true;
            stop();
            FreeLibrary(handle);
        });
        const uint32_t* linkage = reinterpret_cast<const uint32_t*>(copy.Export("Linkage"));
        const uint32_t* header = reinterpret_cast<const uint32_t*>(uintptr_t(linkage[LinkageGaugesWord]));
        copy.Start();
        if (c.entry == SendEventEntry)
            TurnWheel(120);
        else if (c.entry == UnregisterEventHandlerEntry)
            copy.Stop();
        else if (c.entry == GaugeRoutine1Entry)
            reinterpret_cast<void(__stdcall*)()>(uintptr_t(header[GaugeFirstRoutineWord]))();
        else if (c.entry == GaugeRoutine2Entry)
            reinterpret_cast<void(__stdcall*)(uint32_t)>(uintptr_t(header[GaugeFirstRoutineWord + 1]))(7);
        copy.Forget();
        ASSERT_TRUE(done);
        EXPECT_EQ(ProcessorFaultCount(), 0u);
        EXPECT_TRUE(Mapped(path)) << "freed from inside its own call, yet unmapped";
        EXPECT_EQ(LiveHookCount(), 0u);
        EXPECT_EQ(RegisteredHandlerCount(), 0u);
        TakeEvents();
        TurnWheel(-120);
        EXPECT_THAT(TakeEvents(), IsEmpty());
        DuringService(c.entry, nullptr);
    }
}

TEST_F(LifecycleTest, OnlyTheStartingThreadIsWatched) {
    StartByName();
    std::thread other([] {
        MSG msg;
        PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE);  // gives the thread its queue
        for (int16_t delta : {120, -120, 480})
            TurnWheel(delta);
    });
    other.join();
    EXPECT_THAT(TakeEvents(), IsEmpty());
    TurnWheel(120);
    EXPECT_THAT(TakeEvents(), ElementsAre(ForwardSlow));
}

TEST_F(LifecycleTest, StartOnAnotherThreadWatchesThatThreadOnly) {
    ModuleCopy& copy = Load();
    copy.SupplyThroughPanels();
    HANDLE started = CreateEventA(nullptr, FALSE, FALSE, nullptr);
    HANDLE turned = CreateEventA(nullptr, FALSE, FALSE, nullptr);
    std::thread host([&] {
        copy.Start();
        SetEvent(started);
        WaitForSingleObject(turned, INFINITE);
        TurnWheel(-120);
        copy.Stop();
    });
    WaitForSingleObject(started, INFINITE);
    TurnWheel(120);  // on this thread, while the module runs on the other
    SetEvent(turned);
    host.join();
    CloseHandle(started);
    CloseHandle(turned);
    EXPECT_THAT(TakeEvents(), ElementsAre(BackSlow));
}

TEST_F(LifecycleTest, StartAndStopLeaveTheControlStateAlone) {
    ModuleCopy& copy = StartByName();
    copy.SetControlInactive();
    copy.Stop();
    copy.Start();
    EXPECT_EQ(copy.IsControlActive(), 0);
    TurnWheel(120);
    EXPECT_THAT(TakeEvents(), IsEmpty());
    copy.ToggleControl();
    copy.Stop();
    EXPECT_EQ(copy.IsControlActive(), 1);
    copy.Start();
    EXPECT_EQ(copy.IsControlActive(), 1);
}

}  // namespace
}  // namespace fake
