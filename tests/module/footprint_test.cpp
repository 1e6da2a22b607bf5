// Static facts of the built DLL: what it imports and how big it is.
#include <algorithm>
#include <cctype>
#include <map>
#include <set>

#include "tests/support/module_test.h"

namespace fake {
namespace {

using ::testing::ElementsAre;
using ::testing::UnorderedElementsAre;

std::string Upper(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return char(std::toupper(c)); });
    return s;
}

class FootprintTest : public ModuleTest {};

// Only the system's own two DLLs, no runtime; and nothing newer than Windows
// XP SP2, the oldest system the simulator runs on (GetModuleHandleExA came
// with XP, GetGUIThreadInfo with NT 4 SP3, GetAncestor with Windows 2000; the
// others, the wide-character ones included, date back to the first 32-bit
// Windows versions).
TEST_F(FootprintTest, ImportsOnlyKernel32AndUser32FunctionsThatXpSp2Has) {
    ModuleCopy& copy = Load();
    auto* base = reinterpret_cast<const char*>(copy.Handle());
    auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(
        base + reinterpret_cast<const IMAGE_DOS_HEADER*>(base)->e_lfanew);
    const IMAGE_DATA_DIRECTORY& dir = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
    std::map<std::string, std::set<std::string>> imports;
    for (auto* d = reinterpret_cast<const IMAGE_IMPORT_DESCRIPTOR*>(base + dir.VirtualAddress);
         d->Name; ++d) {
        std::set<std::string>& names = imports[Upper(base + d->Name)];
        for (auto* t = reinterpret_cast<const IMAGE_THUNK_DATA32*>(base + d->OriginalFirstThunk);
             t->u1.AddressOfData; ++t) {
            ASSERT_FALSE(t->u1.Ordinal & IMAGE_ORDINAL_FLAG32) << "import by ordinal";
            names.insert(reinterpret_cast<const IMAGE_IMPORT_BY_NAME*>(base + t->u1.AddressOfData)->Name);
        }
    }
    ASSERT_EQ(imports.size(), 2u);
    EXPECT_THAT(imports["KERNEL32.DLL"],
                UnorderedElementsAre("CloseHandle", "CreateFileW", "FreeLibrary",
                                     "GetCurrentThreadId", "GetFileAttributesExW",
                                     "GetModuleFileNameW", "GetModuleHandleExA",
                                     "GetPrivateProfileIntW", "GetPrivateProfileStringW",
                                     "GetSystemTimeAsFileTime", "GetTickCount", "Sleep"));
    EXPECT_THAT(imports["USER32.DLL"],
                UnorderedElementsAre("CallNextHookEx", "GetAncestor", "GetClassNameW", "GetClientRect",
                                     "GetGUIThreadInfo",
                                     "GetKeyState", "GetParent", "GetWindow", "GetWindowLongW", "MapWindowPoints",
                                     "MessageBeep", "SetWindowsHookExA", "UnhookWindowsHookEx"));
    EXPECT_EQ(nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_TLS].Size, 0u)
        << "a TLS directory means runtime start-up code came along";
    EXPECT_EQ(nt->OptionalHeader.Subsystem, IMAGE_SUBSYSTEM_WINDOWS_GUI)
        << "a module of a windowed program, not a console one";
}

// The build's limit; the aim stays 16 KiB (the developer's guide says where the
// DLL stands).
TEST_F(FootprintTest, DllWithItsResourcesIsAtMost24KiB) {
    ModuleCopy& copy = Load();
    WIN32_FILE_ATTRIBUTE_DATA data;
    ASSERT_TRUE(GetFileAttributesExA(copy.Path().c_str(), GetFileExInfoStandard, &data));
    EXPECT_EQ(data.nFileSizeHigh, 0u);
    EXPECT_LE(data.nFileSizeLow, 24u * 1024u);
}

}  // namespace
}  // namespace fake
