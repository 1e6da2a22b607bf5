// Settings files as they come from the field at their worst, made from a
// seed: real keys in any case beside junk ones, huge, negative, hexadecimal
// and wordy values, sections repeated or bracketed oddly, and on top of that
// one or more shapes of damage. The same seed makes the same files on every
// machine, so a file that fails is named by its seed and number.
#pragma once

#include <cstdint>
#include <random>
#include <string>

namespace bad_files {

enum Shape {
    BigFile,          // filled to about 64 KiB, keys just before and past the mark
    LongLines,        // a line of a thousand to a hundred thousand characters
    NulBytes,         // NUL bytes in keys, values, section names, between lines
    LoneCr,           // line ends of a lone CR, LF CR, CR CR LF, mixed
    ByteOrderMark,    // UTF-8 or UTF-16 (either order) with its byte-order mark
    NoMark,           // UTF-16 or UTF-8 (with letters past ASCII) without one
    RepeatedSections, // a section given again, its keys again with other values
    ShapeCount
};

const char* ShapeName(int shape);

struct BadFile {
    std::string bytes;
    unsigned shapes = 0;  // a bit for each Shape
    bool Has(int shape) const { return (shapes >> shape) & 1; }
    std::string Shapes() const;  // the shapes' names, "plain" for none
};

// The next file of the walk; every file has one or more shapes.
BadFile MakeBadFile(std::mt19937& random);

// File n (from 1) of the tests' fixed walk: each file has a seed of its own,
// so any file can be made again alone.
const unsigned Seed = 20261219;
BadFile FileNumber(int n);

}  // namespace bad_files
