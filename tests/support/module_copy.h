// A fresh copy of the built DLL in a folder of its own under the temp
// folder, loaded and handed the recorded tables through the host kit.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include "hostkit/exports.h"
#include "tests/support/call_recorder.h"

namespace fake {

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
    // Writes a file beside the module (name relative to its folder), saved
    // test_files::SavedBeforeTheTest ago: read at once.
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
    hostkit::Exports exports_;
};

}  // namespace fake
