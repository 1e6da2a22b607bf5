/*
 * Builds damaged settings files out of random draws. MakeBadFile first settles the shapes of
 * damage, then Maker writes the text as a list of lines, into which long lines and filler are
 * worked; the list is then joined, given its NULs and encoded last. The draws come one after
 * another from a single generator, so adding, removing or moving one changes what is made after
 * it. FileNumber starts a generator of its own, which keeps numbered files independent of one
 * another.
 */
#include "tests/support/bad_settings_files.h"

#include <vector>

#include "module/settings/wheel_settings.h"

namespace bad_files {
namespace {

// Indexed by Shape, so the names stand in the enum's order. Leaving one out would put a null
// pointer at the end, which Shapes would then turn into a string.
const char* const ShapeNames[ShapeCount] = {
    "64 KiB", "long line", "NUL bytes", "lone CR", "byte-order mark", "no byte-order mark",
    "repeated section",
};

struct Maker {
    std::mt19937& random;

    // Gives 0 to n - 1. n must be at least 1: with 0 the upper bound wraps round to the largest
    // size_t and the result is no index.
    size_t Pick(size_t n) { return std::uniform_int_distribution<size_t>(0, n - 1)(random); }
    bool Chance(int percent) { return int(Pick(100)) < percent; }
    template <typename T, size_t N>
    const T& OneOf(const T (&items)[N]) {
        return items[Pick(N)];
    }

    std::string InSomeCase(std::string name) {
        switch (Pick(5)) {
        case 0:
            for (char& c : name)
                c = char(std::tolower(static_cast<unsigned char>(c)));
            break;
        case 1:
            for (char& c : name)
                c = char(std::toupper(static_cast<unsigned char>(c)));
            break;
        default: break;
        }
        return name;
    }

    std::string Space() {
        static const char* const spaces[] = {"", "", "", " ", "  ", "\t", " \t "};
        return OneOf(spaces);
    }

    std::string Section() {
        static const char* const unknown[] = {"Konfig", "Configuration", "Shift Key", "RButton",
                                              "", "Ctrl+Shift", "Config.ini", "X Button 1"};
        return Chance(80) ? InSomeCase(RouteTable[Pick(RouteCount)].section) : OneOf(unknown);
    }

    // Seven of the twelve draws spoil the brackets or put text after them; the other five are well
    // formed. For Config without spaces, case 3 gives [Config]x], where the first and the last
    // closing bracket mark off different names.
    std::string SectionLine(const std::string& name) {
        std::string in = Space() + name + Space();
        switch (Pick(12)) {
        case 0: return "[" + in + "]]";
        case 1: return "[[" + in + "]";
        case 2: return "[" + in + "] ; " + name;
        case 3: return "[" + in + "]x]";
        case 4: return "[" + in;
        case 5: return in + "]";
        case 6: return "[" + in + "]" + Space() + "junk";
        default: return Space() + "[" + in + "]" + Space();
        }
    }

    std::string Key() {
        static const char* const junk[] = {"Sensitivty", "Forwards", "Throttle", "IgnoreClass5",
                                           "#Sensitivity", ";Forward", "Fast Within", "Key",
                                           "Invert Invert", "PassOn2", "", "Lever Lever"};
        return Chance(75) ? InSomeCase(SettingsKeys[Pick(SettingsKeyCount)].name) : OneOf(junk);
    }

    // Half the draws are plain: 0 to 299, 0 to 99999, or 65000 to 71999, which lies on both sides
    // of the largest 16-bit value, 65535. The other half are odd: 4294967396, for one, would pass
    // for 100 if it were cut to 32 bits.
    std::string Number() {
        static const char* const odd[] = {
            "4294967295", "4294967296", "4294967396", "18446744073709551616",
            "99999999999999999999999999999999", "-1", "-5", "-65536", "-4294967296", "0x40", "0X1f",
            "0o17", "0b101", "+60", "--3", "- 4", "60abc", "60 ; slow", "60;slow", "\"60\"", "'60'",
            "\"60", "000000000000000000000000000200", "0000000000000000000000000000060",
            "65535", "65536", "70000", "1e3", "6 0", "0", "00"};
        switch (Pick(6)) {
        case 0: return std::to_string(Pick(300));
        case 1: return std::to_string(Pick(100000));
        case 2: return std::to_string(65000 + Pick(7000));
        default: return OneOf(odd);
        }
    }

    std::string Word() {
        static const char* const words[] = {"Shift", "ctrl", "ALT", "None", "View", "main", "Any",
                                            "Propeller", "throttle1", "Throttle 1", "Flaps ; down",
                                            "Zoom", "ListBox", "SysTreeView32", "\"View\"", "on",
                                            "yes", "Shift Ctrl", "#32770", "none;x"};
        return OneOf(words);
    }

    std::string Value() {
        if (Chance(5))
            return "";
        return Chance(60) ? Number() : Word();
    }

    std::string EntryLine() {
        std::string key = Key();
        switch (Pick(14)) {
        case 0: return key;
        case 1: return key + Space() + "==" + Value();
        case 2: return key + Space() + "=" + Space() + Value() + Space() + "=" + Value();
        default: return Space() + key + Space() + "=" + Space() + Value() + Space();
        }
    }

    std::string OtherLine() {
        static const char* const lines[] = {"; a comment", "# a comment", "", "   ", "\t",
                                            ";[Config]", "rem Sensitivity=60", "=60", "[]"};
        return OneOf(lines);
    }

    // Lines in the file's own text, UTF-8 throughout.
    std::vector<std::string> Lines(bool repeated) {
        std::vector<std::string> lines;
        std::vector<std::string> sections;
        if (Chance(20))
            lines.push_back(EntryLine());  // before any section
        int count = 3 + int(Pick(30));
        for (int n = 0; n < count; ++n) {
            size_t what = Pick(10);
            // The first pass makes a section whatever was drawn, so sections is not empty when the
            // repeats below pick from it. After that, 0 is a section, 1 to 7 an entry, 8 and 9
            // another line.
            if (n == 0 || what == 0) {
                std::string name = n == 0 && Chance(80) ? InSomeCase("Config") : Section();
                sections.push_back(name);
                lines.push_back(SectionLine(name));
            } else if (what < 8) {
                lines.push_back(EntryLine());
            } else {
                lines.push_back(OtherLine());
            }
        }
        if (repeated) {
            // One or two sections come again, under a well-formed header and with one to six
            // entries drawn anew, so a key already given may return with another value.
            for (int again = 1 + int(Pick(2)); again > 0; --again) {
                lines.push_back(Space() + "[" + InSomeCase(sections[Pick(sections.size())]) + "]");
                for (int n = 1 + int(Pick(6)); n > 0; --n)
                    lines.push_back(EntryLine());
            }
        }
        return lines;
    }

    std::string LongLine() {
        static const size_t lengths[] = {255,   256,   1023,  1024,  1025,  4095,  4096,
                                         32766, 32767, 32768, 65535, 65536, 100000};
        // Adds 0 to 2, so 32767 gives 32767 to 32769, on both sides of 32768. The key or brackets
        // come on top of that.
        size_t length = lengths[Pick(sizeof lengths / sizeof lengths[0])] + Pick(3);
        std::string key = InSomeCase(SettingsKeys[Pick(SettingsKeyCount)].name);
        switch (Pick(7)) {
        case 0: return key + "=" + std::string(length, '0') + "60";
        case 1: return key + "=" + Word() + std::string(length, ' ') + "x";
        case 2: return key + "=" + std::string(length, 'W');
        case 3: return std::string(length, 'K') + "=1";
        case 4: return "[" + std::string(length, 'S') + "]";
        case 5: return "; " + std::string(length, 'c');
        default: return key + std::string(length, ' ') + "=" + Value();
        }
    }

    // Filler lines up to near 64 KiB of encoded text, keys on either side.
    void FillTo64KiB(std::vector<std::string>& lines, size_t bytesPerChar, size_t lineEnd) {
        // Counts bytes as they will be once encoded: "; filler 0" has 10 characters, so with a
        // two-character line end it costs (10 + 2) * 2 = 24 bytes in UTF-16. This is an estimate,
        // as mixed line ends have one to three characters and count as one.
        size_t size = 0;
        for (const std::string& line : lines)
            size += (line.size() + lineEnd) * bytesPerChar;
        size_t target = 65536 - 64 + Pick(128);
        std::vector<std::string> tail;
        // Up to three lines are taken off the end and put back after the filler, so that they lie
        // past the target. Inserting at the front of tail keeps their order, and their bytes leave
        // size so that filler takes their place.
        for (int n = int(Pick(4)); n > 0 && !lines.empty(); --n) {
            tail.insert(tail.begin(), lines.back());
            size -= (lines.back().size() + lineEnd) * bytesPerChar;
            lines.pop_back();
        }
        for (int n = 0; size < target; ++n) {
            std::string line = Chance(50) ? "; filler " + std::to_string(n)
                                          : "Filler" + std::to_string(n) + "=" + Number();
            size_t cost = (line.size() + lineEnd) * bytesPerChar;
            // Half the time the line that would cross the target becomes an entry. That entry may
            // be short enough to stay below it, so the cost is worked out again and the loop goes
            // on if needed.
            if (size + cost > target && Chance(50)) {
                line = EntryLine();  // straddles the mark
                cost = (line.size() + lineEnd) * bytesPerChar;
            }
            lines.push_back(line);
            size += cost;
        }
        lines.insert(lines.end(), tail.begin(), tail.end());
    }

    std::string LineEnd(bool loneCr) {
        static const char* const mixed[] = {"\r", "\r", "\n", "\r\n", "\n\r", "\r\r\n"};
        return loneCr ? OneOf(mixed) : "\r\n";
    }

    std::string WithNuls(std::string text) {
        for (int n = 1 + int(Pick(4)); n > 0; --n) {
            size_t at = Pick(text.size() + 1);
            // Made from a count and a character, because a literal of NULs would be read as an
            // empty string.
            text.insert(at, Chance(70) ? std::string(1, '\0') : std::string(1 + Pick(3), '\0'));
        }
        return text;
    }
};

// Writes one 16-bit unit for each character, so the accented lines in MakeBadFile keep to letters
// up to FFFF. The euro sign, E2 82 AC, builds up as 2, 82 and 20AC in hexadecimal, and is written
// AC 20 in little-endian order.
std::string Utf16(const std::string& utf8, bool bigEndian, bool mark) {
    std::string out = mark ? (bigEndian ? "\xFE\xFF" : "\xFF\xFE") : "";
    for (size_t i = 0; i < utf8.size();) {
        unsigned char c = static_cast<unsigned char>(utf8[i]);
        uint32_t code = c;
        size_t length = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
        if (length > 1 && i + length <= utf8.size()) {
            code = c & (0x7F >> length);
            for (size_t k = 1; k < length; ++k)
                code = code << 6 | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
        } else {
            // ASCII comes here, and so does a lead byte too near the end for its whole sequence:
            // it is written with its own value, and nothing is read past the end.
            length = 1;
        }
        i += length;
        char high = char(code >> 8), low = char(code & 0xFF);
        out += bigEndian ? std::string{high, low} : std::string{low, high};
    }
    return out;
}

}  // namespace

const char* ShapeName(int shape) { return shape >= 0 && shape < ShapeCount ? ShapeNames[shape] : "?"; }

// With bits 1 and 3 set, shapes is 10 and the result is "long line, lone CR".
std::string BadFile::Shapes() const {
    std::string names;
    for (int shape = 0; shape < ShapeCount; ++shape)
        if (Has(shape))
            names += std::string(names.empty() ? "" : ", ") + ShapeNames[shape];
    return names.empty() ? "plain" : names;
}

BadFile MakeBadFile(std::mt19937& random) {
    Maker make{random};
    BadFile file;
    // The seven shapes are drawn separately, at 22 in 100. No shape at all comes up about 18 times
    // in 100 (0.78 to the seventh power), and then the round is drawn again.
    do
        for (int shape = 0; shape < ShapeCount; ++shape)
            if (make.Chance(22))
                file.shapes |= 1u << shape;
    while (!file.shapes);
    // The two contradict each other, so one is dropped at even odds. The other stays, so the file
    // still has a shape.
    if (file.Has(ByteOrderMark) && file.Has(NoMark))
        file.shapes &= ~(1u << (make.Chance(50) ? ByteOrderMark : NoMark));

    std::vector<std::string> lines = make.Lines(file.Has(RepeatedSections));
    // The encoding: UTF-16 in either order, UTF-8 with letters past ASCII,
    // with or without the mark; otherwise plain ASCII.
    enum { Plain, Utf8, Utf16Le, Utf16Be } encoding = Plain;
    bool mark = file.Has(ByteOrderMark);
    if (mark || file.Has(NoMark)) {
        size_t pick = make.Pick(4);
        encoding = pick < 2 ? Utf8 : pick == 2 ? Utf16Le : Utf16Be;
        static const char* const accented[] = {"; Übersicht", "IgnoreClass1=Fenster\xC3\xA9", "[Ж]",
                                               "Lever=Флапс", "; \xE2\x82\xAC 5"};
        for (int n = 1 + int(make.Pick(3)); n > 0; --n)
            lines.insert(lines.begin() + make.Pick(lines.size() + 1), make.OneOf(accented));
    }
    if (file.Has(LongLines))
        for (int n = 1 + int(make.Pick(2)); n > 0; --n)
            lines.insert(lines.begin() + make.Pick(lines.size() + 1), make.LongLine());
    bool loneCr = file.Has(LoneCr);
    // Comes after the other lines are in, because it counts them, and after the encoding and line
    // ends are chosen, because they set the cost of a line.
    if (file.Has(BigFile))
        make.FillTo64KiB(lines, encoding == Utf16Le || encoding == Utf16Be ? 2 : 1, loneCr ? 1 : 2);

    std::string text;
    for (const std::string& line : lines)
        text += line + make.LineEnd(loneCr);
    // One file in ten ends without its last line end. CR LF goes as a pair; of any other end just
    // the last character goes, so LF CR leaves its LF behind.
    if (make.Chance(10))
        text.erase(text.size() - (text.back() == '\n' && text.size() > 1 && text[text.size() - 2] == '\r' ? 2 : 1));
    // Done on the joined text, so a NUL may also fall between a CR and its LF. It precedes the
    // encoding, so in UTF-16 a NUL takes two bytes, and the byte-order mark, added last, stays
    // whole at the front.
    if (file.Has(NulBytes))
        text = make.WithNuls(text);
    switch (encoding) {
    case Plain: file.bytes = text; break;
    case Utf8: file.bytes = (mark ? "\xEF\xBB\xBF" : "") + text; break;
    case Utf16Le: file.bytes = Utf16(text, false, mark); break;
    case Utf16Be: file.bytes = Utf16(text, true, mark); break;
    }
    return file;
}

// File 7 comes out the same whether or not files 1 to 6 were made before it.
BadFile FileNumber(int n) {
    std::seed_seq seeds{Seed, unsigned(n)};
    std::mt19937 random(seeds);
    return MakeBadFile(random);
}

}  // namespace bad_files
