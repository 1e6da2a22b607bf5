// A stand-in for the host, as the module sees it: recording panel-services
// tables, an event dispatcher for the handlers registered with them, and
// fresh copies of the real DLL loaded from folders of the test's choosing.
#pragma once

#include <windows.h>

#include "host/host_interface.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace fake {

// Two tables, so a test can hand different ones through Panels and ImportTable.
enum Table { PrimaryTable = 0, OtherTable = 1 };

struct Call {
    int table;
    int entry;
    uint32_t arg1;
    uint32_t arg2;  // 0 for one-argument entries
    DWORD thread;
};

bool operator==(const Call& a, const Call& b);
std::ostream& operator<<(std::ostream& out, const Call& call);

void* HostTable(Table table);

// Clears the record of calls, faults, registrations and hooks.
void ResetHost();
std::vector<Call> HostCalls();
// The events sent through entry 79, in order, from any table.
std::vector<uint32_t> SentEvents();
// Calls the module must never make: entries outside the ten it uses, a handler
// registered twice or unregistered without registration, processor faults.
std::vector<std::string> HostFaults();
size_t RegisteredHandlerCount();
// Notes a call the module must never make.
void NoteFault(const std::string& what);
// A host whose registration service dispatches this event to the handler at
// once, before returning; 0 for none. Cleared by ResetHost.
void RaiseAtRegistration(uint32_t event);
// A host that does this inside every call of the entry (SendEventEntry,
// the registrations, the gauge services), after recording it;
// an empty action does nothing. Cleared by ResetHost.
void DuringService(int entry, std::function<void()> action);
// A host whose registration or unregistration service (the entry) does this
// first, before the registration takes effect or is undone. Cleared by
// ResetHost.
void BeforeRegistrationService(int entry, std::function<void()> action);
// As the host does for each event it dispatches: every registered handler once.
void DispatchHostEvent(uint32_t event, uint32_t value = 0);

// Processor faults seen by a vectored handler since the last ResetHost, even
// ones the system would swallow inside a hook.
unsigned ProcessorFaultCount();
void InstallFaultCounter();

// A fresh copy of the built DLL in a folder of its own under the temp folder;
// a new copy loads as a new module with fresh state.
class ModuleCopy {
public:
    // fileName may carry no extension; folder is made below a fresh temp folder.
    // With a pathLength, the folder gets more levels of padding until the
    // module's full path has exactly that many characters.
    explicit ModuleCopy(const std::string& fileName = "WheelThrottle.dll",
                        const std::string& folder = "Modules", size_t pathLength = 0);
    ~ModuleCopy();
    ModuleCopy(const ModuleCopy&) = delete;
    ModuleCopy& operator=(const ModuleCopy&) = delete;

    const std::string& Path() const { return path_; }
    const std::string& Folder() const { return folder_; }
    // Writes a file beside the module (name relative to its folder).
    void WriteFile(const std::string& name, const std::string& content) const;
    void RemoveFile(const std::string& name) const;
    // Gives a file beside the module another last write time: as a file
    // saved that long ago, or one stamped by a clock ahead of this one.
    void SetWriteTime(const std::string& name, const FILETIME& written) const;
    void SavedAgo(const std::string& name, DWORD milliseconds) const;

    HMODULE Load();
    void Unload();
    // For a test that freed the module itself: the copy no longer holds it.
    void Forget() { module_ = nullptr; }
    HMODULE Handle() const { return module_; }
    FARPROC Export(const char* name) const;
    // Points the loaded copy's import of dll!function at a stand-in, the way
    // a test widens a race window; returns what the slot held.
    void* ReplaceImport(const char* dll, const char* function, void* with) const;

    void Start() const { call("DLLStart"); }
    void Stop() const { call("DLLStop"); }
    void SetControlActive() const { call("SetControlActive"); }
    void SetControlInactive() const { call("SetControlInactive"); }
    int32_t ToggleControl() const { return result("ToggleControl"); }
    int32_t IsControlActive() const { return result("IsControlActive"); }

    // The exported data the host fills in.
    void** Panels() const;
    uint32_t* ImportTableWords() const;
    void SupplyThroughPanels(Table table = PrimaryTable) const;
    void SupplyThroughImportTable(Table table = PrimaryTable) const;

private:
    void call(const char* name) const;
    int32_t result(const char* name) const;

    std::string root_, folder_, path_;
    std::vector<std::string> files_;
    HMODULE module_ = nullptr;
};

// The folder for test files of this process, below the system temp folder.
std::string TestRoot();

}  // namespace fake
