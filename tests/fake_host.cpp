/*
 * Plays the host for a copy of the module under test. The module is handed one of two service
 * tables, whose entries record each call with its table and thread, run the action a test has
 * queued for that entry, and note misuse as faults. ModuleCopy copies the DLL into a folder of its
 * own, loads it, supplies the table, calls its exports, and stops it before unloading. The record
 * is shared by all copies and lasts until ResetHost empties it.
 */
#include "tests/fake_host.h"

#include "host/host_interface.h"
#include "standin/import_slot.h"
#include "tests/hook_recorder.h"
#include "tests/test_files.h"

#include <atomic>
#include <functional>
#include <map>
#include <mutex>
#include <ostream>
#include <stdexcept>
#include <string>
#include <utility>

namespace fake {
namespace {

const int TableSize = 128;
const int Tables = 2;

// Guards the lists and action maps below. It is not recursive, so actions and event handlers run
// only after it is released; they may call back into functions here that take it.
std::mutex Lock;
std::vector<Call> Calls;
std::vector<std::string> Faults;
struct Registration {
    int table;
    void* handler;
};
std::vector<Registration> Handlers;
// Atomic instead of guarded: CountFault runs on the faulting thread, which could be holding Lock
// at that moment.
std::atomic<unsigned> ProcessorFaults{0};
std::atomic<uint32_t> EventAtRegistration{0};
// Keyed by entry number alone, so an action runs whichever table the call came through.
std::map<int, std::function<void()>> ServiceActions, ServiceActionsFirst;

typedef void(__stdcall* Handler)(uint32_t, uint32_t, void*);

void Record(int table, int entry, uint32_t a, uint32_t b) {
    std::lock_guard<std::mutex> guard(Lock);
    Calls.push_back({table, entry, a, b, GetCurrentThreadId()});
}

// What the test asked the host to do inside the entry, once its own work is
// done (or, from the actions first, before the registrations do theirs).
void Act(int entry, const std::map<int, std::function<void()>>& actions = ServiceActions) {
    // Copied out under the lock and run after it, so the action can read the calls, or even
    // replace itself, without a deadlock.
    std::function<void()> action;
    {
        std::lock_guard<std::mutex> guard(Lock);
        auto found = actions.find(entry);
        if (found != actions.end())
            action = found->second;
    }
    if (action)
        action();
}


// A table holds bare function pointers with no room for context, so the table and entry numbers
// are built into each function as template arguments.
template <int T, int E>
void __stdcall ElementEntry(void* element) {
    Record(T, E, uint32_t(uintptr_t(element)), 0);
    Act(E);
}

template <int T, int E>
void __stdcall ElementValueEntry(void* element, uint32_t value) {
    Record(T, E, uint32_t(uintptr_t(element)), value);
    Act(E);
}

template <int T>
void __stdcall SendEvent(uint32_t event, uint32_t value) {
    Record(T, SendEventEntry, event, value);
    Act(SendEventEntry);
}

template <int T>
void __stdcall RegisterHandler(void* handler, void* user) {
    // At this point the handler is not yet listed: an event dispatched from this action misses it,
    // while one dispatched from the last action below reaches it.
    Act(RegisterEventHandlerEntry, ServiceActionsFirst);
    Record(T, RegisterEventHandlerEntry, uint32_t(uintptr_t(handler)), uint32_t(uintptr_t(user)));
    {
        std::lock_guard<std::mutex> guard(Lock);
        // The search covers both tables. A duplicate is noted but still added, so it counts twice
        // and gets each dispatched event twice.
        for (const Registration& r : Handlers)
            if (r.handler == handler)
                Faults.push_back("handler registered twice");
        Handlers.push_back({T, handler});
    }
    // Raises the event before the module's registration call has returned, with Lock released
    // because the handler may call the services again. Zero means no event.
    if (uint32_t event = EventAtRegistration)
        reinterpret_cast<Handler>(handler)(event, 0, nullptr);
    Act(RegisterEventHandlerEntry);
}

template <int T>
void __stdcall UnregisterHandler(void* handler, void* user) {
    // The handler is still listed here, so an event dispatched from this action still reaches it.
    Act(UnregisterEventHandlerEntry, ServiceActionsFirst);
    Record(T, UnregisterEventHandlerEntry, uint32_t(uintptr_t(handler)), uint32_t(uintptr_t(user)));
    {
        std::lock_guard<std::mutex> guard(Lock);
        auto it = Handlers.begin();
        // Handler and table must both match. A handler registered through table 0 and unregistered
        // through table 1 is a fault, and stays listed.
        while (it != Handlers.end() && !(it->handler == handler && it->table == T))
            ++it;
        if (it != Handlers.end())
            Handlers.erase(it);
        else
            Faults.push_back("handler unregistered that this table never registered");
    }
    Act(UnregisterEventHandlerEntry);
}

// Every entry the module has no business calling records a fault.
template <int T, int E>
void __stdcall Forbidden(uint32_t, uint32_t) {
    NoteFault("entry " + std::to_string(E) + " called");
}

struct ServiceTable {
    void* entries[TableSize];
};

// Fills all the entries with Forbidden first, each instance knowing its own number for the fault
// text, then overwrites those the module may call. The order matters: a later fill would wipe them
// out.
template <int T, int... E>
ServiceTable MakeTable(std::integer_sequence<int, E...>) {
    ServiceTable table = {{reinterpret_cast<void*>(&Forbidden<T, E>)...}};
    table.entries[GaugeRoutine1Entry] = reinterpret_cast<void*>(&ElementEntry<T, GaugeRoutine1Entry>);
    table.entries[GaugeRoutine2Entry] = reinterpret_cast<void*>(&ElementValueEntry<T, GaugeRoutine2Entry>);
    table.entries[GaugeRoutine3Entry] = reinterpret_cast<void*>(&ElementEntry<T, GaugeRoutine3Entry>);
    table.entries[GaugeRoutine4Entry] = reinterpret_cast<void*>(&ElementEntry<T, GaugeRoutine4Entry>);
    table.entries[GaugeRoutine5Entry] = reinterpret_cast<void*>(&ElementValueEntry<T, GaugeRoutine5Entry>);
    table.entries[GaugeRoutine6Entry] = reinterpret_cast<void*>(&ElementEntry<T, GaugeRoutine6Entry>);
    table.entries[GaugeRoutine7Entry] = reinterpret_cast<void*>(&ElementEntry<T, GaugeRoutine7Entry>);
    table.entries[SendEventEntry] = reinterpret_cast<void*>(&SendEvent<T>);
    table.entries[RegisterEventHandlerEntry] = reinterpret_cast<void*>(&RegisterHandler<T>);
    table.entries[UnregisterEventHandlerEntry] = reinterpret_cast<void*>(&UnregisterHandler<T>);
    return table;
}

ServiceTable ServiceTables[Tables] = {
    MakeTable<0>(std::make_integer_sequence<int, TableSize>()),
    MakeTable<1>(std::make_integer_sequence<int, TableSize>()),
};

// Sees an exception before the frame handlers do, so a fault the module goes on to catch itself is
// counted too. Continuing the search leaves its handling unchanged.
LONG CALLBACK CountFault(EXCEPTION_POINTERS* info) {
    DWORD code = info->ExceptionRecord->ExceptionCode;
    // Debug output and C++ exceptions pass through here too; count only the
    // processor's own faults.
    if (code == EXCEPTION_ACCESS_VIOLATION || code == EXCEPTION_ILLEGAL_INSTRUCTION ||
        code == EXCEPTION_INT_DIVIDE_BY_ZERO || code == EXCEPTION_STACK_OVERFLOW ||
        code == EXCEPTION_PRIV_INSTRUCTION || code == EXCEPTION_DATATYPE_MISALIGNMENT ||
        code == EXCEPTION_ARRAY_BOUNDS_EXCEEDED || code == EXCEPTION_INT_OVERFLOW)
        ++ProcessorFaults;
    return EXCEPTION_CONTINUE_SEARCH;
}

// Keeps the trailing backslash, so a file name can be appended directly: "C:\t\run.exe" gives
// "C:\t\".
std::string ExeFolder() {
    char path[MAX_PATH];
    DWORD n = GetModuleFileNameA(nullptr, path, MAX_PATH);
    std::string s(path, n);
    return s.substr(0, s.find_last_of("\\/") + 1);
}

using test_files::RemoveTree;
using test_files::Utf8;

std::wstring Long(const std::string& path) { return test_files::LongPath(path); }

void MakeFolders(const std::string& path) {
    // Starts past the drive's root and creates one level at a time, since CreateDirectoryW makes
    // no parents: "C:\a\b" creates "C:\a" at i = 4, then "C:\a\b" at i = 6. Levels that exist
    // already just fail and are passed over.
    for (size_t i = 3; i <= path.size(); ++i)
        if (i == path.size() || path[i] == '\\')
            CreateDirectoryW(Long(path.substr(0, i)).c_str(), nullptr);
}

}  // namespace

bool operator==(const Call& a, const Call& b) {
    return a.table == b.table && a.entry == b.entry && a.arg1 == b.arg1 && a.arg2 == b.arg2 &&
           a.thread == b.thread;
}

std::ostream& operator<<(std::ostream& out, const Call& call) {
    return out << "{table " << call.table << ", entry " << call.entry << ", " << call.arg1 << ", "
               << call.arg2 << ", thread " << call.thread << "}";
}

void* HostTable(Table table) { return ServiceTables[table].entries; }

void ResetHost() {
    ResetHooks();
    std::lock_guard<std::mutex> guard(Lock);
    Calls.clear();
    Faults.clear();
    // Registrations are forgotten, not undone: a module still loaded that unregisters afterwards
    // gets a fault noted.
    Handlers.clear();
    ProcessorFaults = 0;
    EventAtRegistration = 0;
    ServiceActions.clear();
    ServiceActionsFirst.clear();
}

void DuringService(int entry, std::function<void()> action) {
    std::lock_guard<std::mutex> guard(Lock);
    // An entry holds one action: a new one replaces the old, and it runs at each call until
    // ResetHost.
    ServiceActions[entry] = std::move(action);
}

void BeforeRegistrationService(int entry, std::function<void()> action) {
    std::lock_guard<std::mutex> guard(Lock);
    // Only the register and unregister entries look in this map; an action set for another entry
    // does not run.
    ServiceActionsFirst[entry] = std::move(action);
}

void NoteFault(const std::string& what) {
    std::lock_guard<std::mutex> guard(Lock);
    Faults.push_back(what);
}

void RaiseAtRegistration(uint32_t event) { EventAtRegistration = event; }

std::vector<Call> HostCalls() {
    std::lock_guard<std::mutex> guard(Lock);
    return Calls;
}

std::vector<uint32_t> SentEvents() {
    std::lock_guard<std::mutex> guard(Lock);
    std::vector<uint32_t> events;
    for (const Call& call : Calls) {
        if (call.entry != SendEventEntry)
            continue;
        // The check happens while reading, so call this before HostFaults for such a fault to show
        // there. Each further call notes it again.
        if (call.arg2 != 0)
            Faults.push_back("event sent with a value other than 0");
        events.push_back(call.arg1);
    }
    return events;
}

std::vector<std::string> HostFaults() {
    std::lock_guard<std::mutex> guard(Lock);
    std::vector<std::string> faults = Faults;
    // Added to the copy, not to the shared list, so asking repeatedly does not pile up entries.
    if (ProcessorFaults)
        faults.push_back(std::to_string(ProcessorFaults) + " processor faults");
    return faults;
}

size_t RegisteredHandlerCount() {
    std::lock_guard<std::mutex> guard(Lock);
    return Handlers.size();
}

void DispatchHostEvent(uint32_t event, uint32_t value) {
    std::vector<Registration> handlers;
    {
        std::lock_guard<std::mutex> guard(Lock);
        // Works on a copy, so a handler may register or unregister during the dispatch. One
        // removed by an earlier handler is still called this time.
        handlers = Handlers;
    }
    for (const Registration& r : handlers)
        reinterpret_cast<Handler>(r.handler)(event, value, nullptr);
}

unsigned ProcessorFaultCount() { return ProcessorFaults; }

void InstallFaultCounter() {
    // The static makes the installation happen once, however often tests call this; a second
    // handler would count each fault twice.
    static PVOID installed = AddVectoredExceptionHandler(1, CountFault);
    (void)installed;
}

std::string TestRoot() {
    char temp[MAX_PATH];
    GetTempPathA(MAX_PATH, temp);
    // The process id keeps test runs going on side by side out of each other's folders.
    return std::string(temp) + "wheel-tests-" + std::to_string(GetCurrentProcessId());
}

ModuleCopy::ModuleCopy(const std::string& fileName, const std::string& folder,
                       size_t pathLength) {
    // Each copy gets its own root, so several can be loaded at once as separate modules; loading
    // the same path again would return the module already loaded.
    static std::atomic<int> serial{0};
    root_ = TestRoot() + "\\" + std::to_string(++serial);
    folder_ = root_ + "\\" + folder;
    if (pathLength) {
        // The length counts the whole path, file name included. Padding needs at least two
        // characters, a backslash and one letter, so a length equal to the unpadded path is
        // refused too.
        size_t fixed = folder_.size() + 1 + fileName.size();
        if (pathLength < fixed + 2)
            throw std::runtime_error("path length too short for " + fileName);
        // Adds folders of at most 100 letters until the gap is filled exactly. With 102 missing, a
        // level of 100 would leave room for a lone backslash, so it becomes 99; that uses 100
        // characters, and "\p" fills the last two.
        for (size_t missing = pathLength - fixed; missing > 0;) {
            size_t level = missing - 1 > 100 ? 100 : missing - 1;  // one "\\" each
            if (missing - 1 - level == 1)  // never leave a one-character gap
                --level;
            folder_ += "\\" + std::string(level, 'p');
            missing -= level + 1;
        }
    }
    path_ = folder_ + "\\" + fileName;
    MakeFolders(folder_);
    std::string source = ExeFolder() + "WheelThrottle.dll";
    if (!CopyFileW(Long(source).c_str(), Long(path_).c_str(), FALSE))
        throw std::runtime_error("cannot copy " + source + " to " + path_);
}

ModuleCopy::~ModuleCopy() {
    // The DLL must be unloaded first, as Windows does not delete the file of a loaded module.
    Unload();
    RemoveTree(root_);
    RemoveDirectoryA(TestRoot().c_str());  // only goes once it is empty
}

void ModuleCopy::WriteFile(const std::string& name, const std::string& content) const {
    std::string path = folder_ + "\\" + name;
    HANDLE file = CreateFileW(Long(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        throw std::runtime_error("cannot write " + path);
    // The call below needs its "::" to reach the Windows function instead of this method of the
    // same name.
    DWORD written = 0;
    ::WriteFile(file, content.data(), DWORD(content.size()), &written, nullptr);
    CloseHandle(file);
}

void ModuleCopy::SetWriteTime(const std::string& name, const FILETIME& written) const {
    HANDLE file = CreateFileW(Long(folder_ + "\\" + name).c_str(), FILE_WRITE_ATTRIBUTES,
                              FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE || !SetFileTime(file, nullptr, nullptr, &written))
        throw std::runtime_error("cannot set the write time of " + name);
    CloseHandle(file);
}

void ModuleCopy::SavedAgo(const std::string& name, DWORD milliseconds) const {
    FILETIME now;
    GetSystemTimeAsFileTime(&now);
    // Joins the two halves into one 64-bit number, so the subtraction borrows across them.
    ULARGE_INTEGER time = {{now.dwLowDateTime, now.dwHighDateTime}};
    // File times count units of 100 ns, 10000 to the millisecond: 1500 ms takes off 15000000.
    // Without the cast the product would overflow 32 bits from 429497 ms, about seven minutes.
    time.QuadPart -= uint64_t(milliseconds) * 10000;
    SetWriteTime(name, {time.LowPart, time.HighPart});
}

void ModuleCopy::RemoveFile(const std::string& name) const {
    DeleteFileW(Long(folder_ + "\\" + name).c_str());
}

HMODULE ModuleCopy::Load() {
    // A trailing dot keeps the loader from adding ".dll" to a name without one.
    std::string name = path_;
    // The search starts at the last backslash, so a dot in a folder's name does not count as the
    // file's.
    if (name.find('.', name.find_last_of('\\')) == std::string::npos)
        name += '.';
    module_ = LoadLibraryW(Long(name).c_str());
    if (!module_)
        throw std::runtime_error("cannot load " + path_ + ", error " +
                                 std::to_string(GetLastError()));
    RecordHooksOf(module_);
    return module_;
}

// As the host does: stop before unloading, so no hook is left pointing into
// a module that is gone.
void ModuleCopy::Unload() {
    if (module_) {
        Stop();
        FreeLibrary(module_);
    }
    // Makes a second Unload do nothing, as when the destructor follows a test's own, and makes
    // Export throw instead of searching a freed module.
    module_ = nullptr;
}

FARPROC ModuleCopy::Export(const char* name) const {
    FARPROC proc = module_ ? GetProcAddress(module_, name) : nullptr;
    if (!proc)
        throw std::runtime_error(std::string("no export ") + name);
    return proc;
}

void* ModuleCopy::ReplaceImport(const char* dll, const char* function, void* with) const {
    void** slot = module_ ? FindImportSlot(module_, dll, function) : nullptr;
    if (!slot)
        throw std::runtime_error(std::string("the module does not import ") + function);
    // Read before the slot is redirected, so the caller can put the old function back or call on
    // to it.
    void* was = *slot;
    if (!RedirectImport(slot, with))
        throw std::runtime_error("cannot unprotect an import slot");
    return was;
}

// This export is a variable, not a function: its address is the module's own pointer, and writing
// through it changes what the module sees.
void** ModuleCopy::Panels() const { return reinterpret_cast<void**>(Export("Panels")); }

uint32_t* ModuleCopy::ImportTableWords() const {
    return reinterpret_cast<uint32_t*>(Export("ImportTable"));
}

void ModuleCopy::SupplyThroughPanels(Table table) const { *Panels() = HostTable(table); }

void ModuleCopy::SupplyThroughImportTable(Table table) const {
    // The slot is a 32-bit word, so the table's address has to fit in 32 bits.
    ImportTableWords()[ImportTableServicesWord] = uint32_t(uintptr_t(HostTable(table)));
}

void ModuleCopy::call(const char* name) const {
    // Export throws for an unknown name, so no null pointer is called. The named function must be
    // __stdcall without arguments, or the stack is left unbalanced.
    reinterpret_cast<void(__stdcall*)()>(Export(name))();
}

int32_t ModuleCopy::result(const char* name) const {
    return reinterpret_cast<int32_t(__stdcall*)()>(Export(name))();
}

}  // namespace fake
