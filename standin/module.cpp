#include "standin/module.h"

#include "module/binding/host_interface.h"
#include "standin/follower.h"
#include "standin/host_services.h"
#include "standin/settings_check.h"
#include "standin/text.h"

namespace standin {
namespace {

std::string FullPath(const std::string& path) {
    wchar_t full[MAX_PATH * 4];
    DWORD n = GetFullPathNameW(Wide(path).c_str(), MAX_PATH * 4, full, nullptr);
    return n && n < MAX_PATH * 4 ? Utf8(full, n) : path;
}

// The loader's reasons, in the pilot's words, with what to do about them.
std::string LoadFailure(const std::string& path, DWORD error) {
    std::string cause;
    switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_NAME:
        cause = "there is no such file. Put WheelThrottle.dll beside this program, or name it "
                "with --module PATH";
        if (GetFileAttributesW(Wide(path).c_str()) != INVALID_FILE_ATTRIBUTES)
            cause = "a DLL it needs is missing";
        break;
    case ERROR_MOD_NOT_FOUND:
        cause = GetFileAttributesW(Wide(path).c_str()) == INVALID_FILE_ATTRIBUTES
                    ? "there is no such file. Put WheelThrottle.dll beside this program, or name "
                      "it with --module PATH"
                    : "a DLL it needs is missing";
        break;
    case ERROR_BAD_EXE_FORMAT:
    case ERROR_BAD_FORMAT:
    case ERROR_INVALID_EXE_SIGNATURE:
    case ERROR_EXE_MACHINE_TYPE_MISMATCH:
        cause = "it is not a 32-bit Windows module (the module is built for 32-bit simulators "
                "only, and this file is something else or a damaged copy)";
        break;
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
        cause = "this program may not read it: check the file's permissions, or whether "
                "another program holds it";
        break;
    case ERROR_FILENAME_EXCED_RANGE:
    case ERROR_BUFFER_OVERFLOW:
        cause = "its path is too long: move it to a folder with a shorter path";
        break;
    case ERROR_DLL_INIT_FAILED:
        cause = "it refused to load";
        break;
    default:
        cause = "Windows gave error " + std::to_string(error);
        break;
    }
    return "cannot load " + path + ": " + cause;
}

}  // namespace

const char* StateName(int32_t state) { return state ? "on" : "off"; }

namespace {

Module* Watched;

// The module reads its settings again at the reload event; the host follows
// it with its own reading, by the same rule: a reading that finds no file it
// can read keeps the settings in use.
void NoteEvent(uint32_t event) {
    if (Watched)
        Watched->Dispatched(event);
}

}  // namespace

void Module::Dispatched(uint32_t event) {
    if (!started_ || !event || event != settings_.values.ReloadSettings)
        return;
    SettingsFile read = ReadSettingsFile(path_, ReadWhenQuiet);
    Looked(read);
    bool kept = read.reading != SettingsRead;
    if (!kept) {
        settings_ = read;
        ResetTurnState(settings_.values, turns_);
    }
    NoteReload({read.reading, kept, read, CheckSettings(path_, read)});
}

bool Module::Load(const std::string& path, LoadWay way, std::string& error) {
    path_ = FullPath(path);
    way_ = way;
    if (Wide(path_).size() >= MAX_PATH) {
        error = LoadFailure(path_, ERROR_FILENAME_EXCED_RANGE);
        return false;
    }
    DWORD attributes = GetFileAttributesW(Wide(path_).c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)) {
        error = "cannot load " + path_ + ": it is a folder, not the module. Name the DLL itself "
                "with --module PATH";
        return false;
    }
    // A trailing dot keeps the loader from adding ".dll" to a name without one.
    std::string name = path_;
    if (name.find('.', name.find_last_of("\\/") + 1) == std::string::npos)
        name += '.';
    UINT oldMode = SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
    module_ = LoadLibraryW(Wide(name).c_str());
    DWORD loadError = GetLastError();
    SetErrorMode(oldMode);
    if (!module_) {
        error = LoadFailure(path_, loadError);
        return false;
    }
    wchar_t loaded[MAX_PATH * 4];
    DWORD n = GetModuleFileNameW(module_, loaded, MAX_PATH * 4);
    if (n && n < MAX_PATH * 4)
        path_ = Utf8(loaded, n);

    // Looked up once: the exports a module has do not change while it is loaded.
    const char* missing = nullptr;
    setControlActive_ = reinterpret_cast<Routine>(Find("SetControlActive"));
    setControlInactive_ = reinterpret_cast<Routine>(Find("SetControlInactive"));
    toggleControl_ = reinterpret_cast<Query>(Find("ToggleControl"));
    isControlActive_ = reinterpret_cast<Query>(Find("IsControlActive"));
    if (!setControlActive_ || !setControlInactive_ || !toggleControl_ || !isControlActive_)
        missing = !setControlActive_     ? "SetControlActive"
                  : !setControlInactive_ ? "SetControlInactive"
                  : !toggleControl_      ? "ToggleControl"
                                         : "IsControlActive";
    if (way == LoadWay::ByName) {
        void** panels = reinterpret_cast<void**>(Find("Panels"));
        start_ = reinterpret_cast<Routine>(Find("DLLStart"));
        stop_ = reinterpret_cast<Routine>(Find("DLLStop"));
        if (!panels || !start_ || !stop_)
            missing = !panels ? "Panels" : !start_ ? "DLLStart" : "DLLStop";
        else
            *panels = ServiceTable();
    } else {
        void** import = reinterpret_cast<void**>(Find("ImportTable"));
        void** linkage = reinterpret_cast<void**>(Find("Linkage"));
        if (!import || !linkage) {
            missing = !import ? "ImportTable" : "Linkage";
        } else {
            import[ImportTableServicesWord] = ServiceTable();
            start_ = reinterpret_cast<Routine>(linkage[LinkageInitWord]);
            stop_ = reinterpret_cast<Routine>(linkage[LinkageDeinitWord]);
        }
    }
    if (missing) {
        error = path_ + " is not the wheel throttle module: it has no export " + missing;
        FreeLibrary(module_);
        module_ = nullptr;
        return false;
    }
    settings_ = ReadSettingsFile(path_);
    Looked(settings_);
    HearSoundsOf(module_, isControlActive_);
    Watched = this;
    WatchDispatchedEvents(&NoteEvent);
    FollowModule(*this);
    return true;
}

Module::~Module() {
    StopFollowing();
    WatchDispatchedEvents(nullptr);
    if (!module_)
        return;
    Stop();
    FreeLibrary(module_);
}

void Module::Start() {
    settings_ = ReadSettingsFile(path_);
    Looked(settings_);
    ResetTurnState(settings_.values, turns_);
    start_();
    started_ = true;
    FollowModule(*this);  // ahead of the hook the start installed
}

// A stop forgets what the module forgets: sums, last turns, the streak and a
// held message.
void Module::Stop() {
    if (started_)
        stop_();
    started_ = false;
    ResetTurnState(settings_.values, turns_);
}

bool Module::SettingsChanged() const {
    FILETIME written;
    bool found = StampOf(settings_.path, written);
    return found != lookedFound_ || CompareFileTime(&written, &lookedWritten_) != 0;
}

Turn Module::Decide(WPARAM wParam, DWORD time, bool altHeld, bool removed) {
    auto alt = [altHeld] { return altHeld; };
    if (removed)
        return TranslateTurn(settings_.values, turns_, wParam, time, alt);
    TurnState unchanged = turns_;
    return TranslateTurn(settings_.values, unchanged, wParam, time, alt);
}

void Module::SetControlActive() { setControlActive_(); }
void Module::SetControlInactive() { setControlInactive_(); }
int32_t Module::ToggleControl() { return toggleControl_(); }
int32_t Module::IsControlActive() { return isControlActive_(); }

bool Module::CallGaugeRoutine(int routine, uint32_t value) {
    void** linkage = reinterpret_cast<void**>(Find("Linkage"));
    if (!linkage || routine < 1 || routine > GaugeRoutineCount)
        return false;
    void** header = static_cast<void**>(linkage[LinkageGaugesWord]);
    void* proc = header[GaugeFirstRoutineWord + routine - 1];
    if (GaugeRoutineTakesValue(routine))
        reinterpret_cast<void(__stdcall*)(uint32_t)>(proc)(value);
    else
        reinterpret_cast<Routine>(proc)();
    return true;
}

}  // namespace standin
