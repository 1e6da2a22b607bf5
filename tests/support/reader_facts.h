// What the system's profile reader makes of settings values past the plain:
// facts of the platform, not of the module. Each row was seen on Wine's
// reader (Wine 8.0); seenOnWindows says whether it has been seen on Windows
// too. The tests that depend on one do not hold the module or the check to
// the value seen on Wine: the module must use, and the check must report,
// what the reader yields on the machine the tests run on (module_tests,
// ReaderFacts; standin_tests, SettingsCheck.ReaderFacts), so that the
// Windows test kit tells where Windows differs.
#pragma once

#include <stdint.h>

#include <string>

namespace reader_facts {

struct ReaderFact {
    const char* name;
    std::string file;       // the settings file's bytes
    const char* key;        // the [Config] key the fact is about: Sensitivity or ToggleControl
    const char* onWine;     // what the reader yields under Wine, in words
    bool seenOnWindows;
    // In the check's report, with {value} for the number the module reads
    // from the key on this machine; empty: the report is refereed alone.
    std::string checkSays;
    // Where the reader here reads the key as Wine's does (wineValue), the
    // report says this too; empty: nothing more.
    uint32_t wineValue;
    const char* checkSaysAsOnWine;
};

inline std::string Utf16LeWithoutMark(const std::string& ascii) {
    std::string out;
    for (char c : ascii) {
        out += c;
        out += '\0';
    }
    return out;
}

inline std::string Utf16WithMark(const std::string& ascii, bool bigEndian) {
    std::string out = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
    for (char c : ascii) {
        out += bigEndian ? '\0' : c;
        out += bigEndian ? c : '\0';
    }
    return out;
}

// Filler lines to past 64 KiB, then the key.
inline std::string Past64KiB(const std::string& before, const std::string& after) {
    std::string filler;
    while (filler.size() < 70000)
        filler += "; filler to past 64 KiB\r\n";
    return before + filler + after;
}

inline const ReaderFact* Facts(int& count) {
    static const char nulInside[] = "[Config]\nToggleControl=9\0 left\nSensitivity=60\n";
    static const char nulInName[] = "[Config]\nToggleControl\0 x=5\nToggleControl=9\n";
    static const ReaderFact facts[] = {
        {"a hexadecimal value", "[Config]\nToggleControl=0x40\n", "ToggleControl",
         "the number, 64: the reader reads 0x as hexadecimal", false,
         "ToggleControl=0x40 is not a decimal number: the module's reader reads it as {value}", 0, ""},
        {"a value longer than the reader reads",
         "[Config]\nSensitivity=000000000000000000000000000200\n", "Sensitivity",
         "20: the reader reads the first 29 characters of a value", false,
         "is 30 characters long: the module's reader reads only the first 29, so the module uses {value}",
         0, ""},
        {"a number past 32 bits", "[Config]\nToggleControl=4294967396\n", "ToggleControl",
         "100: the reader wraps past 32 bits", false,
         "ToggleControl=4294967396 is out of its range, 0 to 4294967295: the module reads it as {value}",
         0, ""},
        {"a negative number", "[Config]\nToggleControl=-5\n", "ToggleControl",
         "4294967291: the reader wraps a negative number round", false,
         "ToggleControl=-5 is out of its range, 0 to 4294967295: the module reads it as {value}", 0, ""},
        // As an old Mac editor saves a file; the check splits its lines as
        // the reader does, so it sees the misspelt key on a line of its own.
        {"line ends of a lone CR", "[Config]\rSensitivty=60\rToggleControl=9\r", "ToggleControl",
         "9: the reader ends a line at a lone CR", false, "", 9,
         "line 2: the module knows no key Sensitivty in [Config] and ignores it (did you mean Sensitivity?)"},
        {"a NUL byte inside a value", std::string(nulInside, sizeof nulInside - 1),
         "ToggleControl", "9: the reader ends a value at a NUL and reads the lines after it", false,
         "the file is not plain text: it holds NUL bytes", 0, ""},
        {"UTF-16 without a byte-order mark", Utf16LeWithoutMark("[Config]\r\nToggleControl=9\r\n"),
         "ToggleControl", "nothing, so the default: the reader takes the file for plain text", false,
         "the file is not plain text: it is saved as UTF-16 without a byte-order mark", 0, ""},
        // The smallest of the generated files the check once misread was
        // [Shift]] over Forward=40138: the check took it for [Shift].
        {"a section line with a second ]", "[Config]]\nToggleControl=9\n", "ToggleControl",
         "the default, 71682: the reader names the section Config], up to the last ] of its line",
         false, "", 71682,
         "line 1: [Config]] names the section Config], as a section's name runs to the last ] of its "
         "line"},
        {"a NUL byte in a key's name", std::string(nulInName, sizeof nulInName - 1), "ToggleControl",
         "5: the reader ends a key's name at a NUL, after trimming it, so the first line names "
         "ToggleControl",
         false, "the file is not plain text: it holds NUL bytes", 5,
         "line 3: ToggleControl appears again in [Config]: the module uses the first one, on line 2"},
        {"a key alone on its line, with no =", "[Config]\nToggleControl\nToggleControl=9\n",
         "ToggleControl",
         "the default, 71682: the reader holds the key with no value, which hides the one below", false,
         "", 71682,
         "line 2: ToggleControl has no = and no value: the reader takes it for the key with no value, "
         "so the module uses the default, 71682, and ignores ToggleControl on any line below"},
        {"white space past spaces and tabs", "[Config]\n\vToggleControl\x1A=\f9\x1A\n", "ToggleControl",
         "9: the reader trims vertical tabs, form feeds and Ctrl-Z (a DOS end-of-file mark) as it "
         "trims spaces",
         false, "", 0, ""},
        {"a UTF-8 byte-order mark", "\xEF\xBB\xBF[Config]\r\nToggleControl=9\r\n", "ToggleControl",
         "9: the reader skips the mark and reads the file as UTF-8", false, "", 0, ""},
        {"UTF-16 big-endian with its byte-order mark",
         Utf16WithMark("[Config]\r\nToggleControl=9\r\n", true), "ToggleControl",
         "9: the reader reads UTF-16 in the mark's byte order", false, "", 0, ""},
        {"a key past 64 KiB into the file", Past64KiB("[Config]\r\n", "ToggleControl=9\r\n"),
         "ToggleControl", "9: the reader reads a file of any length", false, "", 0, ""},
        {"a key after a line of 70,000 characters",
         "[Config]\nIgnoreClass1=" + std::string(70000, 'A') + "\nToggleControl=9\n", "ToggleControl",
         "9: the reader reads a line of any length, and the lines after it", false,
         "IgnoreClass1=" + std::string(57, 'A') + "... is 70000 characters long", 0,
         ""},
    };
    count = int(sizeof facts / sizeof facts[0]);
    return facts;
}

}  // namespace reader_facts
