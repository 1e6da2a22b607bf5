/*
 * Gives each test its own DLL file in a fresh temp folder and manages it from copying to deletion.
 * The constructor only builds the path and copies the file; Load maps it, finds its exports and
 * redirects its hook imports, and the calls into the module work only after that. Unload stops and
 * frees the module but keeps the files, so the same copy can be loaded again.
 */
#include "tests/support/module_copy.h"

#include <stdexcept>

#include "hostkit/exports.h"
#include "hostkit/import_slot.h"
#include "hostkit/module_files.h"
#include "tests/support/hook_recorder.h"
#include "tests/support/test_files.h"

namespace fake {
namespace {

using hostkit::LongPath;

}  // namespace

ModuleCopy::ModuleCopy(const std::string& fileName, const std::string& folder,
                       size_t pathLength) {
    root_ = test_files::FreshFolder("wheel-tests");
    folder_ = root_ + "\\" + folder;
    if (pathLength) {
        size_t fixed = folder_.size() + 1 + fileName.size();
        // Padding needs at least a separator and one character, so even a length equal to the
        // unpadded path is refused.
        if (pathLength < fixed + 2)
            throw std::runtime_error("path length too short for " + fileName);
        // Each round adds a separator and up to 100 letters. With 102 missing, a level of 100
        // would leave 1, too little for another level, so it takes 99 and the last round adds one
        // separator and one letter.
        for (size_t missing = pathLength - fixed; missing > 0;) {
            size_t level = missing - 1 > 100 ? 100 : missing - 1;  // one "\\" each
            if (missing - 1 - level == 1)  // never leave a one-character gap
                --level;
            folder_ += "\\" + std::string(level, 'p');
            missing -= level + 1;
        }
    }
    path_ = folder_ + "\\" + fileName;
    std::string source = hostkit::ProgramFolder() + "\\WheelThrottle.dll";
    if (!hostkit::CopyModule(source, path_))
        throw std::runtime_error("cannot copy " + source + " to " + path_);
}

// The module is unloaded first, since Windows will not delete the file of a loaded DLL.
ModuleCopy::~ModuleCopy() {
    Unload();
    test_files::RemoveFreshFolder(root_);
}

void ModuleCopy::WriteFile(const std::string& name, const std::string& content) const {
    if (!hostkit::WriteWholeFile(folder_ + "\\" + name, content))
        throw std::runtime_error("cannot write " + folder_ + "\\" + name);
    SavedAgo(name, test_files::SavedBeforeTheTest);
}

void ModuleCopy::SetWriteTime(const std::string& name, const FILETIME& written) const {
    test_files::SetWriteTime(folder_ + "\\" + name, written);
}

void ModuleCopy::SavedAgo(const std::string& name, DWORD milliseconds) const {
    test_files::SavedAgo(folder_ + "\\" + name, milliseconds);
}

void ModuleCopy::RemoveFile(const std::string& name) const {
    DeleteFileW(LongPath(folder_ + "\\" + name).c_str());
}

HMODULE ModuleCopy::Load() {
    module_ = hostkit::LoadModule(path_);
    if (!module_)
        throw std::runtime_error("cannot load " + path_ + ", error " +
                                 std::to_string(GetLastError()));
    exports_ = hostkit::FindExports(module_);
    // The redirection belongs to this loaded image, so it is repeated at every load, before any
    // export is called, and the first hook is already recorded.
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
    // With the handle cleared, a second Unload, such as the destructor's, does nothing.
    module_ = nullptr;
}

FARPROC ModuleCopy::Export(const char* name) const {
    FARPROC proc = hostkit::FindExport(module_, name);
    if (!proc)
        throw std::runtime_error(std::string("no export ") + name);
    return proc;
}

// An unloaded copy fails with the same error as a missing import. The returned pointer can be
// passed back in to undo the replacement.
void* ModuleCopy::ReplaceImport(const char* dll, const char* function, void* with) const {
    void** slot = module_ ? FindImportSlot(module_, dll, function) : nullptr;
    if (!slot)
        throw std::runtime_error(std::string("the module does not import ") + function);
    void* was = *slot;
    if (!RedirectImport(slot, with))
        throw std::runtime_error("cannot unprotect an import slot");
    return was;
}

// For exported data the looked-up address is that of the variable itself, so the result is where
// the host writes, not what it wrote.
void** ModuleCopy::Panels() const { return reinterpret_cast<void**>(Export("Panels")); }

uint32_t* ModuleCopy::ImportTableWords() const {
    return reinterpret_cast<uint32_t*>(Export("ImportTable"));
}

void ModuleCopy::SupplyThroughPanels(Table table) const {
    Panels();  // throws when there is none
    hostkit::HandOver(exports_, hostkit::StartWay::ByName, HostTable(table));
}

void ModuleCopy::SupplyThroughImportTable(Table table) const {
    // Called only for its throw when the export is missing.
    ImportTableWords();
    hostkit::HandOver(exports_, hostkit::StartWay::AsGauge, HostTable(table));
}

void ModuleCopy::call(const char* name) const {
    reinterpret_cast<void(__stdcall*)()>(Export(name))();
}

int32_t ModuleCopy::result(const char* name) const {
    return reinterpret_cast<int32_t(__stdcall*)()>(Export(name))();
}

}  // namespace fake
