/*
 * Loads the module's DLL, makes sure it has the exports its way of starting needs, gives it the
 * service table and passes the host's calls on to it. Load fills in the exports and the start and
 * stop routines, so Start and the control calls need a Load that returned true. When loading
 * fails, the system's error is turned into advice for the pilot. Load begins by freeing what was
 * loaded before, so one object can serve for several modules in turn.
 */
#include "standin/parts/module_under_test.h"

#include "hostkit/module_files.h"
#include "standin/parts/host_services.h"
#include "standin/parts/text.h"

namespace standin {
namespace {

std::string FullPath(const std::string& path) {
    wchar_t full[MAX_PATH * 4];
    DWORD n = GetFullPathNameW(Wide(path).c_str(), MAX_PATH * 4, full, nullptr);
    // The call returns 0 on failure and the size it needs when the buffer is too small. In both
    // cases the path is kept as given.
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
        // The file itself is there, so what Windows could not find is something the file depends
        // on.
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

bool ModuleUnderTest::Load(const std::string& path, hostkit::StartWay way, std::string& error) {
    Free();  // a module loaded before
    path_ = FullPath(path);
    way_ = way;
    // MAX_PATH is 260 with the closing null, so 259 characters is the longest path accepted. It is
    // counted in wide characters, since the UTF-8 form can be longer.
    if (Wide(path_).size() >= MAX_PATH) {
        error = LoadFailure(path_, ERROR_FILENAME_EXCED_RANGE);
        return false;
    }
    // A folder is told apart before loading, as LoadFailure has no words for it.
    DWORD attributes = GetFileAttributesW(Wide(path_).c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)) {
        error = "cannot load " + path_ + ": it is a folder, not the module. Name the DLL itself "
                "with --module PATH";
        return false;
    }
    // Keeps Windows from stopping the program with a message box, so that a failure comes back as
    // an error code. The mode belongs to the whole process and is put back right after.
    UINT oldMode = SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
    module_ = hostkit::LoadModule(path_);
    // Read before the error mode is restored, as another call into Windows may overwrite it.
    DWORD loadError = GetLastError();
    SetErrorMode(oldMode);
    if (!module_) {
        error = LoadFailure(path_, loadError);
        return false;
    }
    wchar_t loaded[MAX_PATH * 4];
    // The follower looks for the settings file beside this path, so the loader's own answer
    // replaces the one worked out above when it fits the buffer.
    DWORD n = GetModuleFileNameW(module_, loaded, MAX_PATH * 4);
    if (n && n < MAX_PATH * 4)
        path_ = Utf8(loaded, n);

    exports_ = hostkit::FindExports(module_);
    if (const char* missing = hostkit::MissingExport(exports_, way)) {
        error = path_ + " is not the wheel throttle module: it has no export " + missing;
        FreeLibrary(module_);
        // Cleared so that a later Free, the destructor's included, does not release the library a
        // second time.
        module_ = nullptr;
        return false;
    }
    hostkit::HandOver(exports_, way, ServiceTable());
    start_ = hostkit::StartRoutine(exports_, way);
    stop_ = hostkit::StopRoutine(exports_, way);
    HearSoundsOf(module_, exports_.isControlActive);
    return true;
}

// The order matters: the callback runs first, while the module's functions can still be called,
// then the stop routine, which is code inside the DLL, and the library goes last. A second call
// finds no module and does nothing.
void ModuleUnderTest::Free() {
    if (!module_)
        return;
    if (beforeFree_)
        beforeFree_();
    beforeFree_ = nullptr;
    Stop();
    FreeLibrary(module_);
    module_ = nullptr;
}

void ModuleUnderTest::Start() {
    start_();
    started_ = true;
}

void ModuleUnderTest::Stop() {
    // Guarded so that freeing a module the host has already stopped does not run its stop routine
    // again.
    if (started_)
        stop_();
    started_ = false;
}

void ModuleUnderTest::SetControlActive() { exports_.setControlActive(); }
void ModuleUnderTest::SetControlInactive() { exports_.setControlInactive(); }
int32_t ModuleUnderTest::ToggleControl() { return exports_.toggleControl(); }
int32_t ModuleUnderTest::IsControlActive() { return exports_.isControlActive(); }

bool ModuleUnderTest::CallGaugeRoutine(int routine, uint32_t value) {
    return hostkit::CallGaugeRoutine(exports_, routine, value);
}

}  // namespace standin
