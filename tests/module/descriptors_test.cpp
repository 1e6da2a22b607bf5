// The module as a gauge module: the exported records word by word, the
// placeholder gauge's routines, start and stop through Linkage, the resources
// and the export table.
#include <cstring>
#include <set>

#include "tests/support/module_test.h"

namespace fake {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::UnorderedElementsAre;

// The records hold addresses as 32-bit words, so this cast and the one in Address rely on a 32-bit
// build, where a pointer fits in uint32_t.
const uint32_t* Words(uint32_t address) { return reinterpret_cast<const uint32_t*>(address); }
uint32_t Address(const void* p) { return uint32_t(uintptr_t(p)); }

// The accessors follow the records by address: word 6 of Linkage leads to the gauge header, and
// word 2 of the header to a list whose first entry is the element. Nothing is cached, so a test
// that changes word 6 of Linkage also changes what Header and Element return.
class DescriptorsTest : public ModuleTest {
protected:
    const uint32_t* Linkage() { return reinterpret_cast<uint32_t*>(module().Export("Linkage")); }
    const uint32_t* Header() { return Words(Linkage()[6]); }
    uint32_t Element() { return Words(Header()[2])[0]; }
    // True when the address lies inside the loaded module's image.
    bool InModule(uint32_t address) {
        // A loaded module's handle is its base address, so the PE headers can be read from there.
        // The image covers SizeOfImage bytes from the base, and the address just past the end does
        // not count.
        HMODULE base = module().Handle();
        auto* dos = reinterpret_cast<IMAGE_DOS_HEADER*>(base);
        auto* nt = reinterpret_cast<IMAGE_NT_HEADERS*>(reinterpret_cast<char*>(base) + dos->e_lfanew);
        uint32_t start = Address(base);
        return address >= start && address < start + nt->OptionalHeader.SizeOfImage;
    }
};

TEST_F(DescriptorsTest, RecordsHoldExactlyTheirWords) {
    ModuleCopy& copy = Load();
    // These are read before a host supplies a table, so they show the values the module has on
    // loading.
    const uint32_t* import = copy.ImportTableWords();
    EXPECT_THAT(std::vector<uint32_t>(import, import + 4), ElementsAre(0x0Fu, 0u, 0u, 0u));
    EXPECT_EQ(*copy.Panels(), nullptr);

    const uint32_t* linkage = Linkage();
    EXPECT_EQ(linkage[0], 0x13u);
    // Words 1 and 2 must be the same functions as the named exports, so that start and stop do the
    // same thing whichever way a host reaches them.
    EXPECT_EQ(linkage[1], Address(reinterpret_cast<void*>(copy.Export("DLLStart"))));
    EXPECT_EQ(linkage[2], Address(reinterpret_cast<void*>(copy.Export("DLLStop"))));
    EXPECT_EQ(linkage[3], 0u);
    EXPECT_EQ(linkage[4], 0u);
    EXPECT_EQ(linkage[5], 0x900u);
    EXPECT_TRUE(InModule(linkage[6]));
    EXPECT_EQ(linkage[7], 0u);

    const uint32_t* header = Header();
    EXPECT_EQ(header[0], 800u);
    EXPECT_STREQ(reinterpret_cast<const char*>(header[1]), "throttle");
    // The list holds one element address, and a zero word ends it.
    const uint32_t* elements = Words(header[2]);
    EXPECT_TRUE(InModule(elements[0]));
    EXPECT_EQ(elements[1], 0u);
    // The set drops duplicates, so a size of 7 means that words 3 to 9 hold seven different
    // routines.
    std::set<uint32_t> routines;
    for (int word = 3; word <= 9; ++word) {
        EXPECT_TRUE(InModule(header[word])) << "word " << word;
        routines.insert(header[word]);
    }
    EXPECT_EQ(routines.size(), 7u);
    EXPECT_EQ(header[10], 0u);
    EXPECT_EQ(header[11], 10u);
    for (int word = 12; word < 64; ++word)
        EXPECT_EQ(header[word], 0u) << "header word " << word;

    const uint32_t* element = Words(elements[0]);
    for (int word = 0; word < 64; ++word) {
        // Word 8 points back to the gauge header that led here, so the two records must refer to
        // each other. Word 1 equals the resource number under which the bitmap test finds its
        // bitmap.
        uint32_t expected = word == 1 ? 256 : word == 8 ? linkage[6] : word == 12 ? 0x83 : 0;
        EXPECT_EQ(element[word], expected) << "element word " << word;
    }
}

// One routine of the gauge header: the word that holds its address, the entry of the primary table
// it must call, and whether it takes a value to pass on.
struct RoutineCase {
    int headerWord;
    int entry;
    bool takesValue;
};

// The entries do not simply follow the header words: words 3 to 8 go to entries 24 to 29, but word
// 9 goes to 31, not 30.
const RoutineCase Routines[] = {
    {3, 24, false}, {4, 25, true}, {5, 26, false}, {6, 27, false},
    {7, 28, true},  {8, 29, false}, {9, 31, false},
};

// A __stdcall routine removes its own arguments from the stack, so the cast must match the
// routine's real parameter count; a wrong takesValue would unbalance the stack.
void CallRoutine(const uint32_t* header, const RoutineCase& r, uint32_t value) {
    if (r.takesValue)
        reinterpret_cast<void(__stdcall*)(uint32_t)>(header[r.headerWord])(value);
    else
        reinterpret_cast<void(__stdcall*)()>(header[r.headerWord])();
}

TEST_F(DescriptorsTest, EachGaugeRoutineCallsItsEntryWithTheElementAndNothingElse) {
    ModuleCopy& copy = Load();
    copy.SupplyThroughImportTable();
    // The switch is active after loading, so it is turned off first; a routine that turned it on
    // would then show in the check inside the loop.
    copy.SetControlInactive();
    for (const RoutineCase& r : Routines) {
        SCOPED_TRACE(::testing::Message() << "routine at header word " << r.headerWord);
        // Clears the calls of the previous routine, so that the count below covers this one alone.
        ResetHost();
        // The second value has its highest and lowest bits set, so a routine that narrowed it on
        // the way would be noticed. Routines without a value must hand on 0 both times.
        for (uint32_t value : {0u, 0x80000001u}) {
            CallRoutine(Header(), r, value);
            EXPECT_THAT(HostCalls(), ::testing::Contains(Call{PrimaryTable, r.entry, Element(),
                                                              r.takesValue ? value : 0,
                                                              GetCurrentThreadId()}));
        }
        // Contains alone would accept additional calls; a total of two leaves exactly one for each
        // value.
        EXPECT_EQ(HostCalls().size(), 2u);
        EXPECT_EQ(copy.IsControlActive(), 0);
    }
    TurnWheel(120);
    EXPECT_THAT(TakeEvents(), IsEmpty());  // no routine started anything
}

// The routines find the gauge through Linkage at each call: a host that points
// Linkage at a gauge record of its own gets its own element handed on.
TEST_F(DescriptorsTest, GaugeRoutinesFindTheirElementThroughLinkageAtTheCall) {
    ModuleCopy& copy = Load();
    copy.SupplyThroughImportTable();
    uint32_t* linkage = reinterpret_cast<uint32_t*>(copy.Export("Linkage"));
    // All 64 words are copied and only word 2 is replaced, so the host's record differs from the
    // module's in nothing but its element list.
    std::vector<uint32_t> ownHeader(Header(), Header() + 64);
    uint32_t ownElement[64] = {};
    uint32_t ownElements[2] = {Address(ownElement), 0};
    ownHeader[2] = Address(ownElements);
    // Taken before Linkage is redirected, because Header() would afterwards return the host's
    // record. The routines called are thus found through the module's own header.
    const uint32_t* moduleHeader = Header();
    const uint32_t moduleHeaderAddress = linkage[6];
    linkage[6] = Address(ownHeader.data());
    for (const RoutineCase& r : Routines)
        CallRoutine(moduleHeader, r, 3);
    // Put back before the assertions, since a failed ASSERT leaves the test at once and Linkage
    // would keep pointing at a local vector that is gone.
    linkage[6] = moduleHeaderAddress;
    std::vector<Call> calls = HostCalls();
    ASSERT_EQ(calls.size(), 7u);
    for (const Call& call : calls)
        EXPECT_EQ(call.arg1, Address(ownElement)) << "entry " << call.entry;
}

// With no table supplied the routines must return without a host call, and the switch must keep
// the active state it had on loading.
TEST_F(DescriptorsTest, GaugeRoutinesCallNothingWithoutATable) {
    Load();
    for (const RoutineCase& r : Routines)
        CallRoutine(Header(), r, 5);
    EXPECT_THAT(HostCalls(), IsEmpty());
    EXPECT_EQ(module().IsControlActive(), 1);
}

// Loaded as a gauge module: the table in ImportTable, start and stop through
// Linkage's init and deinit.
TEST_F(DescriptorsTest, LinkageInitAndDeinitStartAndStopTheModule) {
    ModuleCopy& copy = Load();
    // The file has to be in place before init runs, because the settings are expected to apply
    // from the start.
    copy.WriteFile("WheelThrottle.ini", "[Config]\nSensitivity=60\nToggleControl=9\n");
    copy.SupplyThroughImportTable();
    reinterpret_cast<void(__stdcall*)()>(Linkage()[1])();
    // The table came through ImportTable, and starting must not fill in Panels as well.
    EXPECT_EQ(*copy.Panels(), nullptr);
    EXPECT_EQ(RegisteredHandlerCount(), 1u);
    // With Sensitivity=60, a turn of 61 is fast and one of exactly 60 is still slow. Event 9
    // switches off before the second turn, which sends nothing, and on again before the third, so
    // two events remain.
    TurnWheel(61);
    DispatchHostEvent(9);
    TurnWheel(61);
    DispatchHostEvent(9);
    TurnWheel(-60);
    EXPECT_THAT(TakeEvents(), ElementsAre(ForwardFast, BackSlow));

    reinterpret_cast<void(__stdcall*)()>(Linkage()[2])();
    EXPECT_EQ(RegisteredHandlerCount(), 0u);
    TurnWheel(61);
    EXPECT_THAT(TakeEvents(), IsEmpty());
    std::vector<Call> calls = HostCalls();
    ASSERT_FALSE(calls.empty());
    // The first host call of the whole run must be entry 80 and the last entry 81, both with the
    // same first argument; nothing may be called before the one or after the other.
    EXPECT_EQ(calls.front().entry, 80);
    EXPECT_EQ(calls.back().entry, 81);
    EXPECT_EQ(calls.front().arg1, calls.back().arg1);
    EXPECT_EQ(calls.back().arg2, 0u);
}

// The vector travels through the LONG_PTR parameter. Returning TRUE keeps the enumeration going,
// so a second language would be collected too and fail the test.
BOOL CALLBACK CollectLanguage(HMODULE, LPCSTR, LPCSTR, WORD language, LONG_PTR list) {
    reinterpret_cast<std::vector<WORD>*>(list)->push_back(language);
    return TRUE;
}

TEST_F(DescriptorsTest, ThrottleBitmapIsTenByTenBlackWithAGreyPalette) {
    ModuleCopy& copy = Load();
    HMODULE image = copy.Handle();
    std::vector<WORD> languages;
    EnumResourceLanguagesA(image, MAKEINTRESOURCEA(2) /* RT_BITMAP */, MAKEINTRESOURCEA(256),
                           CollectLanguage, LONG_PTR(&languages));
    EXPECT_THAT(languages, ElementsAre(1033));
    HRSRC found = FindResourceExA(image, MAKEINTRESOURCEA(2), MAKEINTRESOURCEA(256), 1033);
    ASSERT_NE(found, nullptr);
    auto* data = static_cast<const uint8_t*>(LockResource(LoadResource(image, found)));
    // The parts are a 40-byte header, 256 palette entries of 4 bytes, and 10 rows of 12 bytes,
    // since each row of 10 one-byte pixels is padded to a multiple of 4.
    ASSERT_EQ(SizeofResource(image, found), 40u + 1024u + 120u);
    BITMAPINFOHEADER info;
    std::memcpy(&info, data, sizeof info);
    EXPECT_EQ(info.biSize, 40u);
    EXPECT_EQ(info.biWidth, 10);
    EXPECT_EQ(info.biHeight, 10);
    EXPECT_EQ(info.biPlanes, 1);
    EXPECT_EQ(info.biBitCount, 8);
    EXPECT_EQ(info.biCompression, DWORD(BI_RGB));
    EXPECT_EQ(info.biXPelsPerMeter, 7874);
    EXPECT_EQ(info.biYPelsPerMeter, 7874);
    // For an 8-bit bitmap, 0 means the full 256 colours, so both values describe the same palette.
    EXPECT_TRUE(info.biClrUsed == 0 || info.biClrUsed == 256);
    // Each entry is stored as blue, green, red and a reserved byte, which is not checked. Equal
    // colour bytes make entry i a grey of brightness i, so index 0 is black.
    const uint8_t* palette = data + 40;
    for (int i = 0; i < 256; ++i) {
        EXPECT_EQ(palette[4 * i + 0], i) << "blue of entry " << i;
        EXPECT_EQ(palette[4 * i + 1], i) << "green of entry " << i;
        EXPECT_EQ(palette[4 * i + 2], i) << "red of entry " << i;
    }
    const uint8_t* pixels = palette + 1024;
    // Rows are 12 bytes apart, but only the 10 pixel bytes are compared; the padding may hold
    // anything.
    for (int row = 0; row < 10; ++row)
        for (int column = 0; column < 10; ++column)
            EXPECT_EQ(pixels[row * 12 + column], 0) << "pixel " << row << "," << column;
}

TEST_F(DescriptorsTest, VersionResourceNamesVersionOne) {
    ModuleCopy& copy = Load();
    DWORD ignored = 0;
    DWORD size = GetFileVersionInfoSizeA(copy.Path().c_str(), &ignored);
    ASSERT_GT(size, 0u);
    std::vector<char> block(size);
    ASSERT_TRUE(GetFileVersionInfoA(copy.Path().c_str(), 0, size, block.data()));

    // VerQueryValueA returns pointers into block, so fixed and text are valid only while the
    // vector lives unchanged.
    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT length = 0;
    ASSERT_TRUE(VerQueryValueA(block.data(), "\\", reinterpret_cast<void**>(&fixed), &length));
    EXPECT_EQ(fixed->dwSignature, 0xFEEF04BDu);
    // The high half holds the major number and the low half the minor, so 0x00010000 is 1.0.
    EXPECT_EQ(fixed->dwFileVersionMS, 0x00010000u);
    EXPECT_EQ(fixed->dwFileVersionLS, 0u);
    EXPECT_EQ(fixed->dwProductVersionMS, 0x00010000u);
    EXPECT_EQ(fixed->dwProductVersionLS, 0u);
    EXPECT_EQ(fixed->dwFileOS, 0x10004u);
    EXPECT_EQ(fixed->dwFileType, 1u);

    char* text = nullptr;
    ASSERT_TRUE(VerQueryValueA(block.data(), "\\StringFileInfo\\040904b0\\FileVersion",
                               reinterpret_cast<void**>(&text), &length));
    EXPECT_STREQ(text, "1.0.0");
    // These strings only have to exist; their text is left free.
    for (const char* name : {"ProductName", "FileDescription", "LegalCopyright"}) {
        std::string query = std::string("\\StringFileInfo\\040904b0\\") + name;
        EXPECT_TRUE(VerQueryValueA(block.data(), query.c_str(), reinterpret_cast<void**>(&text),
                                   &length))
            << name;
    }
}

TEST_F(DescriptorsTest, ExportTableHoldsExactlyTheNineNames) {
    ModuleCopy& copy = Load();
    auto* base = reinterpret_cast<const char*>(copy.Handle());
    auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
    auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
    const IMAGE_DATA_DIRECTORY& dir = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_EXPORT];
    // The image is already mapped, so the relative addresses in its headers can be added straight
    // to the base, without translating them to file offsets.
    auto* exports = reinterpret_cast<const IMAGE_EXPORT_DIRECTORY*>(base + dir.VirtualAddress);
    auto* names = reinterpret_cast<const DWORD*>(base + exports->AddressOfNames);
    std::vector<std::string> found;
    for (DWORD i = 0; i < exports->NumberOfNames; ++i)
        found.push_back(base + names[i]);
    // This count includes functions exported by ordinal alone, which the name list would not show.
    EXPECT_EQ(exports->NumberOfFunctions, 9u);
    // The names must match exactly, so a decorated form such as one with a leading underscore or
    // an @ suffix would fail.
    EXPECT_THAT(found, UnorderedElementsAre("DLLStart", "DLLStop", "SetControlActive",
                                            "SetControlInactive", "ToggleControl",
                                            "IsControlActive", "Panels", "ImportTable",
                                            "Linkage"));
}

}  // namespace
}  // namespace fake
