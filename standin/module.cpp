/*
 * Loads the wheel DLL, starts and stops it, and keeps the host's own copy of its settings and turn
 * state in step. Load must succeed before Start or the control calls, since it fills in the
 * exports and routines they go through. Dispatched events come back through a file-level pointer
 * to the loaded object, and the reload event replaces the settings that Decide works from. Start,
 * Stop and an accepted reload each reset the turn state, so sums from earlier messages don't leak
 * into later decisions.
 */
#include "standin/module.h"

#include "hostkit/module_files.h"
#include "standin/follower.h"
#include "standin/host_services.h"
#include "standin/settings_check.h"
#include "standin/text.h"

namespace standin {
namespace {

std::string FullPath(const std::string& path) {
    wchar_t full[MAX_PATH * 4];
    DWORD n = GetFullPathNameW(Wide(path).c_str(), MAX_PATH * 4, full, nullptr);
    // On success n is the length without the terminator; for a short buffer it is the size needed,
    // so n at or above the buffer size means nothing usable was written. The path is then kept as
    // given.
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
        // The loader can report a missing file for a dependency too, so a path that does exist
        // shifts the blame to another DLL.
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

// The dispatch callback carries no object, so it finds its module here: null until a Load
// succeeds, then the latest one loaded.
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
    // Event 0 is dropped before the comparison, so a ReloadSettings of 0 matches nothing.
    if (!started_ || !event || event != settings_.values.ReloadSettings)
        return;
    SettingsFile read = ReadSettingsFile(path_, ReadWhenQuiet);
    // Recorded before the outcome is judged, so a rejected file also counts as looked at.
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
    // Counted in UTF-16 units, not UTF-8 bytes: with MAX_PATH at 260, 259 units pass, leaving room
    // for the terminator.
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
    // Keeps Windows from showing its own error boxes during the load, so that a failure comes back
    // as text in error.
    UINT oldMode = SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
    module_ = hostkit::LoadModule(path_);
    // Taken before the error mode is restored, as a later call may overwrite the thread's last
    // error.
    DWORD loadError = GetLastError();
    SetErrorMode(oldMode);
    if (!module_) {
        error = LoadFailure(path_, loadError);
        return false;
    }
    // The settings are read by path_, so it is first replaced with the path Windows reports for
    // the loaded DLL.
    wchar_t loaded[MAX_PATH * 4];
    DWORD n = GetModuleFileNameW(module_, loaded, MAX_PATH * 4);
    if (n && n < MAX_PATH * 4)
        path_ = Utf8(loaded, n);

    exports_ = hostkit::FindExports(module_);
    if (const char* missing = hostkit::MissingExport(exports_, way)) {
        error = path_ + " is not the wheel throttle module: it has no export " + missing;
        FreeLibrary(module_);
        // Cleared so that the destructor does not stop or free the library a second time.
        module_ = nullptr;
        return false;
    }
    hostkit::HandOver(exports_, way, ServiceTable());
    start_ = hostkit::StartRoutine(exports_, way);
    stop_ = hostkit::StopRoutine(exports_, way);
    settings_ = ReadSettingsFile(path_);
    Looked(settings_);
    HearSoundsOf(module_, exports_.isControlActive);
    Watched = this;
    WatchDispatchedEvents(&NoteEvent);
    FollowModule(*this);
    return true;
}

Module::~Module() {
    // Following and event watching end before the DLL is stopped and unloaded, and also when no
    // DLL was loaded.
    StopFollowing();
    WatchDispatchedEvents(nullptr);
    if (!module_)
        return;
    // The stop routine lies inside the DLL, so it must run before FreeLibrary.
    Stop();
    FreeLibrary(module_);
}

void Module::Start() {
    settings_ = ReadSettingsFile(path_);
    Looked(settings_);
    ResetTurnState(settings_.values, turns_);
    start_();
    // Set after the start routine returns, so Dispatched ignores events that arrive while it runs.
    started_ = true;
    FollowModule(*this);  // ahead of the hook the start installed
}

// A stop forgets what the module forgets: sums, last turns, the streak and a
// held message.
void Module::Stop() {
    // Makes a repeated Stop harmless to the module: the destructor's call after an explicit one
    // skips the routine and just resets the turn state.
    if (started_)
        stop_();
    started_ = false;
    ResetTurnState(settings_.values, turns_);
}

bool Module::SettingsChanged() const {
    FILETIME written;
    bool found = StampOf(settings_.path, written);
    // Any difference counts, even an older stamp, as when an earlier copy of the file is put back;
    // so does a file that appeared or vanished.
    return found != lookedFound_ || CompareFileTime(&written, &lookedWritten_) != 0;
}

Turn Module::Decide(WPARAM wParam, DWORD time, bool altHeld, bool removed) {
    auto alt = [altHeld] { return altHeld; };
    if (removed)
        return TranslateTurn(settings_.values, turns_, wParam, time, alt);
    // The rule updates the state it is given, so a peeked message gets a throwaway copy; otherwise
    // one message peeked at and then removed would count twice.
    TurnState unchanged = turns_;
    return TranslateTurn(settings_.values, unchanged, wParam, time, alt);
}

void Module::SetControlActive() { exports_.setControlActive(); }
void Module::SetControlInactive() { exports_.setControlInactive(); }
int32_t Module::ToggleControl() { return exports_.toggleControl(); }
int32_t Module::IsControlActive() { return exports_.isControlActive(); }

bool Module::CallGaugeRoutine(int routine, uint32_t value) {
    return hostkit::CallGaugeRoutine(exports_, routine, value);
}

}  // namespace standin
