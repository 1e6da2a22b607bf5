/*
 * Unpacks a zip held in memory by way of its central directory. ReadZip finds the end record from
 * the back, walks the directory it points to, and for each entry follows the offset to the local
 * header and the data behind it. Inflate handles the deflated entries. The first failure stops the
 * walk, and entries read before it stay in the map.
 */
#include "tests/support/zip_reader.h"

#include <zlib.h>

#include <cstdint>
#include <cstring>

namespace standin_test {
namespace {

uint32_t Read32(const std::string& b, size_t at) {
    // Copied because zip fields need not be aligned; the caller makes sure the bytes are there.
    uint32_t v;
    std::memcpy(&v, b.data() + at, 4);
    return v;
}

uint16_t Read16(const std::string& b, size_t at) {
    uint16_t v;
    std::memcpy(&v, b.data() + at, 2);
    return v;
}

bool Inflate(const std::string& packed, size_t size, std::string& out) {
    out.assign(size, '\0');
    z_stream stream = {};
    // Negative window bits mean raw deflate data, with no zlib header or checksum, as a zip holds
    // it.
    if (inflateInit2(&stream, -MAX_WBITS) != Z_OK)
        return false;
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(packed.data()));
    stream.avail_in = uInt(packed.size());
    stream.next_out = reinterpret_cast<Bytef*>(&out[0]);
    stream.avail_out = uInt(size);
    int result = inflate(&stream, Z_FINISH);
    inflateEnd(&stream);
    // Data that ends short of the stated size, or runs past it, fails.
    return result == Z_STREAM_END && stream.total_out == size;
}

}  // namespace

bool ReadZip(const std::string& zip, std::map<std::string, std::string>& entries, std::string& error) {
    // The end record, within the last 64 KiB and 22 bytes.
    size_t end = std::string::npos;
    // Starts where a record without a comment would lie and steps back over a comment of up to
    // 65535 bytes. Under 22 bytes the loop never runs.
    for (size_t at = zip.size() >= 22 ? zip.size() - 22 : std::string::npos;
         at != std::string::npos && zip.size() - at < 65536 + 22; --at) {
        if (Read32(zip, at) == 0x06054b50) {
            end = at;
            break;
        }
        if (at == 0)
            break;
    }
    if (end == std::string::npos) {
        error = "no end of central directory";
        return false;
    }
    uint16_t count = Read16(zip, end + 10);
    size_t at = Read32(zip, end + 16);
    for (uint16_t i = 0; i < count; ++i) {
        if (at + 46 > zip.size() || Read32(zip, at) != 0x02014b50) {
            error = "a broken central directory entry";
            return false;
        }
        uint16_t method = Read16(zip, at + 10);
        uint32_t packedSize = Read32(zip, at + 20), size = Read32(zip, at + 24);
        uint16_t nameLength = Read16(zip, at + 28), extra = Read16(zip, at + 30), comment = Read16(zip, at + 32);
        uint32_t local = Read32(zip, at + 42);
        std::string name = zip.substr(at + 46, nameLength);
        at += 46 + nameLength + extra + comment;
        if (local + 30 > zip.size() || Read32(zip, local) != 0x04034b50) {
            error = "a broken local header for " + name;
            return false;
        }
        // The name and extra lengths are read again, as the local extra field may differ from the
        // directory's. A 5-byte name and no extra put the data at local + 35.
        size_t data = local + 30 + Read16(zip, local + 26) + Read16(zip, local + 28);
        std::string packed = zip.substr(data, packedSize);
        std::string bytes;
        if (method == 0)
            bytes = packed;
        else if (method != 8 || !Inflate(packed, size, bytes)) {
            error = "cannot unpack " + name;
            return false;
        }
        entries[name] = bytes;
    }
    return true;
}

}  // namespace standin_test
