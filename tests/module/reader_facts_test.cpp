// The profile reader's facts (tests/support/reader_facts.h): whatever the reader on
// this machine yields for each, the module uses, as it does for any value.
#include <iostream>

#include "hostkit/module_files.h"
#include "tests/support/module_test.h"
#include "tests/support/reader_facts.h"

namespace fake {
namespace {

class ReaderFacts : public ModuleTest {};

TEST_F(ReaderFacts, TheModuleUsesWhatTheReaderYieldsHere) {
    int count = 0;
    const reader_facts::ReaderFact* facts = reader_facts::Facts(count);
    for (int f = 0; f < count; ++f) {
        const reader_facts::ReaderFact& fact = facts[f];
        SCOPED_TRACE(fact.name);
        ModuleCopy& copy = Load();
        copy.WriteFile("WheelThrottle.ini", fact.file);
        std::string path = copy.Folder() + "\\WheelThrottle.ini";
        std::wstring widePath = hostkit::Wide(path);
        std::wstring key = hostkit::Wide(fact.key);
        bool sensitivity = key == L"Sensitivity";
        UINT read = GetPrivateProfileIntW(L"Config", key.c_str(), sensitivity ? 120 : DefaultToggle,
                                          widePath.c_str());
        std::cout << "reader fact, " << fact.name << ": " << fact.key << " reads as " << read
                  << " here; on Wine, " << fact.onWine << std::endl;
        copy.SupplyThroughPanels();
        copy.Start();
        if (sensitivity)
            ExpectSensitivity(read > 0xFFFF ? 0xFFFF : read);  // past 16 bits it saturates
        else
            ExpectSwitching(DefaultOn, DefaultOff, read);
    }
}

}  // namespace
}  // namespace fake
