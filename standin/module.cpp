#include "standin/module.h"

#include "standin/host_services.h"

namespace standin {
namespace {

std::string FullPath(const std::string& path) {
    char full[MAX_PATH * 4];
    DWORD n = GetFullPathNameA(path.c_str(), sizeof full, full, nullptr);
    return n && n < sizeof full ? std::string(full, n) : path;
}

}  // namespace

const char* StateName(int32_t state) { return state ? "on" : "off"; }

bool Module::Load(const std::string& path, LoadWay way, std::string& error) {
    path_ = FullPath(path);
    way_ = way;
    // A trailing dot keeps the loader from adding ".dll" to a name without one.
    std::string name = path_;
    if (name.find('.', name.find_last_of("\\/") + 1) == std::string::npos)
        name += '.';
    module_ = LoadLibraryA(name.c_str());
    if (!module_) {
        error = "cannot load " + path_ + " (error " + std::to_string(GetLastError()) + ")";
        return false;
    }
    char loaded[MAX_PATH * 4];
    DWORD n = GetModuleFileNameA(module_, loaded, sizeof loaded);
    if (n && n < sizeof loaded)
        path_.assign(loaded, n);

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
            import[1] = ServiceTable();
            start_ = reinterpret_cast<Routine>(linkage[1]);
            stop_ = reinterpret_cast<Routine>(linkage[2]);
        }
    }
    if (missing) {
        error = path_ + " is not the wheel throttle module: it has no export " + missing;
        FreeLibrary(module_);
        module_ = nullptr;
        return false;
    }
    return true;
}

Module::~Module() {
    if (!module_)
        return;
    Stop();
    FreeLibrary(module_);
}

void Module::Start() {
    start_();
    started_ = true;
}

void Module::Stop() {
    if (started_)
        stop_();
    started_ = false;
}

void Module::SetControlActive() { setControlActive_(); }
void Module::SetControlInactive() { setControlInactive_(); }
int32_t Module::ToggleControl() { return toggleControl_(); }
int32_t Module::IsControlActive() { return isControlActive_(); }

bool Module::CallGaugeRoutine(int routine, uint32_t value) {
    void** linkage = reinterpret_cast<void**>(Find("Linkage"));
    if (!linkage || routine < 1 || routine > 7)
        return false;
    void** header = static_cast<void**>(linkage[6]);
    void* proc = header[2 + routine];
    if (routine == 2 || routine == 5)
        reinterpret_cast<void(__stdcall*)(uint32_t)>(proc)(value);
    else
        reinterpret_cast<Routine>(proc)();
    return true;
}

// The module's own rule: the file name's extension becomes ".ini" (one is
// appended when there is none), in a path of at most 259 characters.
Settings Module::ReadSettings() const {
    Settings settings;
    size_t name = path_.find_last_of("\\/") + 1;
    size_t dot = path_.find_last_of('.');
    std::string stem = dot != std::string::npos && dot >= name ? path_.substr(0, dot) : path_;
    if (path_.size() >= MAX_PATH || stem.size() + 4 >= MAX_PATH)
        return settings;
    settings.path = stem + ".ini";
    DWORD attributes = GetFileAttributesA(settings.path.c_str());
    settings.found = attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
    const char* file = settings.path.c_str();
    UINT sensitivity = GetPrivateProfileIntA("Config", "Sensitivity", 120, file);
    settings.sensitivity = sensitivity > 0xFFFF ? 0xFFFF : sensitivity;
    settings.setControlActive = GetPrivateProfileIntA("Config", "SetControlActive", 71680, file);
    settings.setControlInactive = GetPrivateProfileIntA("Config", "SetControlInactive", 71681, file);
    settings.toggleControl = GetPrivateProfileIntA("Config", "ToggleControl", 71682, file);
    settings.invert = GetPrivateProfileIntA("Config", "Invert", 0, file);
    char modifier[16];
    GetPrivateProfileStringA("Config", "Modifier", "None", modifier, sizeof modifier, file);
    for (const char* known : {"Shift", "Ctrl", "Alt"})
        if (lstrcmpiA(modifier, known) == 0)
            settings.modifier = known;
    settings.passOn = GetPrivateProfileIntA("Config", "PassOn", 1, file);
    return settings;
}

}  // namespace standin
