/*
 * Parses a portable-executable image held in memory and finds the bytes of resources in it.
 * LoadImage checks the headers, copies the section table and locates the resource table; Walk then
 * goes down the type, name and language directories with ReadDirectory, and MapRange turns the
 * address it ends at into a file offset. Lookups need a successful load first and change nothing
 * in the module. The spans they give point into image_, so they hold only until the module is
 * freed, loaded again or destroyed.
 */
#include "platform/modules.h"

#include "platform/files.h"
#include "platform/little_endian.h"

#include <set>

namespace plat {

namespace {

// Takes the lowest digit first and puts each next one in front: 0x1F gives F, then 1F. The loop
// tests at its end so that zero still yields one digit.
std::string Hex(uint64_t v) {
    static const char* digits = "0123456789ABCDEF";
    std::string s;
    do {
        s.insert(s.begin(), digits[v & 15]);
        v >>= 4;
    } while (v);
    return "0x" + s;
}

// A byte that starts no sequence, or a sequence cut off by the end of the text, becomes U+FFFD and
// uses up one byte, so the loop always moves on. The 0x3F masks also strip the sign bits that a
// negative char brings along.
std::u16string Utf8ToUtf16(std::string_view s) {
    std::u16string out;
    for (size_t i = 0; i < s.size();) {
        uint8_t c = static_cast<uint8_t>(s[i]);
        uint32_t cp = 0xFFFD;
        size_t n = 1;
        if (c < 0x80)
            cp = c;
        else if ((c >> 5) == 6 && i + 1 < s.size())
            cp = ((c & 0x1F) << 6) | (s[i + 1] & 0x3F), n = 2;
        else if ((c >> 4) == 14 && i + 2 < s.size())
            cp = ((c & 0x0F) << 12) | ((s[i + 1] & 0x3F) << 6) | (s[i + 2] & 0x3F), n = 3;
        else if ((c >> 3) == 30 && i + 3 < s.size())
            cp = ((c & 0x07) << 18) | ((s[i + 1] & 0x3F) << 12) | ((s[i + 2] & 0x3F) << 6) |
                 (s[i + 3] & 0x3F),
            n = 4;
        i += n;
        if (cp >= 0x10000 && cp <= 0x10FFFF) {
            // Splits the code point into a surrogate pair: U+1F600 leaves 0xF600, whose upper bits
            // give 0xD83D and whose low ten bits give 0xDE00.
            cp -= 0x10000;
            out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
        } else {
            // Four bytes can spell values above 0x10FFFF, which UTF-16 cannot hold; these become
            // U+FFFD too.
            out.push_back(static_cast<char16_t>(cp > 0xFFFF ? 0xFFFD : cp));
        }
    }
    return out;
}

std::string Utf16ToUtf8(const std::u16string& s) {
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        uint32_t cp = s[i];
        // Joins a high surrogate with the low one after it, testing the length before looking
        // ahead. 0xD83D 0xDE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600; the extra increment skips
        // the second half.
        if (cp >= 0xD800 && cp < 0xDC00 && i + 1 < s.size() && s[i + 1] >= 0xDC00 &&
            s[i + 1] < 0xE000) {
            cp = 0x10000 + ((cp - 0xD800) << 10) + (s[i + 1] - 0xDC00);
            ++i;
        }
        if (cp < 0x80) {
            out.push_back(static_cast<char>(cp));
        } else if (cp < 0x800) {
            // U+00E9 becomes the bytes C3 A9: the upper bits go into the lead byte, the low six
            // into the next.
            out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        } else if (cp < 0x10000) {
            out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        }
    }
    return out;
}

// Upper case for the letters resource names are written in: Latin, Latin-1
// and Cyrillic.
char16_t Fold(char16_t c) {
    if (c >= u'a' && c <= u'z') return static_cast<char16_t>(c - 32);
    // 0xF7 is the division sign and has no capital. 0xFF stays out of the range because its
    // capital lies outside Latin-1.
    if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return static_cast<char16_t>(c - 32);
    if (c >= 0x430 && c <= 0x44F) return static_cast<char16_t>(c - 32);
    // This Cyrillic row has its capitals 0x50 lower, not 0x20: 0x451 becomes 0x401.
    if (c >= 0x450 && c <= 0x45F) return static_cast<char16_t>(c - 80);
    return c;
}

// Comparing lengths first is sound because Fold turns one unit into exactly one unit.
bool SameName(const std::u16string& a, const std::u16string& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (Fold(a[i]) != Fold(b[i])) return false;
    return true;
}

// In a directory entry's first field this bit marks an offset to a name instead of a number; in
// the second it marks a subdirectory instead of a data entry. The other 31 bits are the value.
constexpr uint32_t kHighBit = 0x80000000u;
constexpr size_t kDirHeader = 16;
constexpr size_t kDirEntry = 8;
constexpr size_t kDataEntry = 16;

} // namespace

std::string ResourceModule::Fail(const std::string& what) const {
    return file_ + ": " + what;
}

void ResourceModule::Free() {
    *this = ResourceModule{};
}

// The old module goes before the file is read, so a failed read leaves nothing loaded and an empty
// file name.
bool ResourceModule::Load(const std::string& file, std::string& error) {
    Free();
    std::vector<uint8_t> bytes;
    if (!ReadWholeFile(file, bytes, error)) return false;
    return LoadImage(std::move(bytes), file, error);
}

bool ResourceModule::LoadImage(std::vector<uint8_t> image, const std::string& file,
                               std::string& error) {
    Free();
    image_ = std::move(image);
    file_ = file;
    const uint8_t* b = image_.data();
    const uint64_t size = image_.size();
    // The message is built before Free, since Fail reads file_. The name is then put back, so
    // FileName still tells which module was refused although the rest is reset.
    auto fail = [&](const std::string& what) {
        error = Fail(what);
        std::string keep = file_;
        Free();
        file_ = keep;
        return false;
    };
    // The MZ header takes 64 bytes and its last field, at 0x3C, holds the PE header's offset, so
    // this check covers that read.
    if (size < 64)
        return fail("too short for a module header (" + std::to_string(size) + " bytes)");
    if (b[0] != 'M' || b[1] != 'Z') return fail("not a module (no MZ signature)");
    // Held in 64 bits so that adding to a huge offset cannot wrap round and pass the check. The 24
    // bytes are the signature (4) and the COFF header (20).
    const uint64_t pe = ReadLE32(b + 0x3C);
    if (pe + 24 > size) return fail("PE header offset " + Hex(pe) + " past the end of the file");
    if (b[pe] != 'P' || b[pe + 1] != 'E' || b[pe + 2] != 0 || b[pe + 3] != 0)
        return fail("no PE signature at " + Hex(pe));
    const uint64_t coff = pe + 4;
    const uint32_t sectionCount = ReadLE16(b + coff + 2);
    const uint32_t optSize = ReadLE16(b + coff + 16);
    const uint64_t opt = coff + 20;
    if (opt + optSize > size) return fail("optional header past the end of the file");
    if (optSize < 2) return fail("optional header too short (" + std::to_string(optSize) + ")");
    const uint16_t magic = ReadLE16(b + opt);
    // PE32+ has wider fields ahead of the directory count, which moves both the count and the
    // directories 16 bytes on.
    uint64_t countAt, dirsAt;
    if (magic == 0x10B) {
        pe32plus_ = false, countAt = 92, dirsAt = 96;
    } else if (magic == 0x20B) {
        pe32plus_ = true, countAt = 108, dirsAt = 112;
    } else {
        return fail("unknown optional header magic " + Hex(magic));
    }
    rsrcRva_ = rsrcSize_ = 0;
    // A module with no resource directory still loads; rsrcRva_ stays 0 and Walk reports it when a
    // lookup comes.
    if (optSize >= countAt + 4) {
        const uint32_t dirCount = ReadLE32(b + opt + countAt);
        // The resource table is data directory 2.
        if (dirCount > 2 && optSize >= dirsAt + 3 * 8) {
            rsrcRva_ = ReadLE32(b + opt + dirsAt + 16);
            rsrcSize_ = ReadLE32(b + opt + dirsAt + 20);
        }
    }
    // The section table starts where the stated header size ends, whichever format the magic
    // names.
    const uint64_t table = opt + optSize;
    if (table + uint64_t(sectionCount) * 40 > size)
        return fail("section table of " + std::to_string(sectionCount) +
                    " sections past the end of the file");
    for (uint32_t i = 0; i < sectionCount; ++i) {
        const uint8_t* s = b + table + 40 * i;
        // The fields are read in the order of Section's members, which differs from their order in
        // the file.
        Section sec{ReadLE32(s + 12), ReadLE32(s + 8), ReadLE32(s + 16), ReadLE32(s + 20)};
        // A section without file bytes may carry a meaningless offset, so it is not checked. For
        // the others this check lets MapRange compare against RawSize alone.
        if (sec.RawSize != 0 && uint64_t(sec.RawOffset) + sec.RawSize > size)
            return fail("section " + std::to_string(i + 1) + " data at " + Hex(sec.RawOffset) +
                        " (" + std::to_string(sec.RawSize) + " bytes) past the end of the file");
        sections_.push_back(sec);
    }
    if (rsrcRva_ != 0) {
        if (!MapRange(rsrcRva_, kDirHeader, rsrcFile_))
            return fail("resource table at RVA " + Hex(rsrcRva_) + " lies in no section");
        // Directory reads are bounded by the bytes the section really has from the table on, not
        // by the size the header claims. A table at 0x4010 in a section at 0x4000 with 0x200 raw
        // bytes leaves 0x1F0.
        for (const Section& sec : sections_) {
            if (rsrcRva_ >= sec.VirtualAddress &&
                uint64_t(rsrcRva_) - sec.VirtualAddress < sec.RawSize) {
                rsrcLength_ = sec.RawSize - (rsrcRva_ - sec.VirtualAddress);
                break;
            }
        }
    }
    // Set last, so no failure above can leave a module that Walk accepts.
    loaded_ = true;
    return true;
}

// The range must fit within one section's file bytes. With a section at RVA 0x1000 stored at
// 0x200, RVA 0x1010 maps to 0x210. Sections are tried in table order and the first that fits is
// taken.
bool ResourceModule::MapRange(uint32_t rva, uint32_t length, size_t& offset) const {
    for (const Section& sec : sections_) {
        if (rva < sec.VirtualAddress) continue;
        uint64_t within = uint64_t(rva) - sec.VirtualAddress;
        if (within + length > sec.RawSize) continue;
        offset = static_cast<size_t>(sec.RawOffset + within);
        return true;
    }
    return false;
}

// Offsets count from the start of the resource table. On failure `entries` may hold the part read
// so far.
bool ResourceModule::ReadDirectory(uint32_t offset, std::vector<DirEntry>& entries,
                                   std::string& what) const {
    entries.clear();
    const uint8_t* base = image_.data() + rsrcFile_;
    if (uint64_t(offset) + kDirHeader > rsrcLength_) {
        what = "resource directory at " + Hex(offset) + " past the end of the resource section";
        return false;
    }
    // Named and numbered entries are counted separately but stored in one run. The sum is 32-bit,
    // as two 16-bit counts can exceed 65535.
    const uint32_t count = uint32_t(ReadLE16(base + offset + 12)) + ReadLE16(base + offset + 14);
    if (uint64_t(offset) + kDirHeader + uint64_t(count) * kDirEntry > rsrcLength_) {
        what = "resource directory at " + Hex(offset) + " with " + std::to_string(count) +
               " entries past the end of the resource section";
        return false;
    }
    for (uint32_t i = 0; i < count; ++i) {
        const uint8_t* e = base + offset + kDirHeader + kDirEntry * i;
        DirEntry d;
        const uint32_t nameField = ReadLE32(e), dataField = ReadLE32(e + 4);
        if (nameField & kHighBit) {
            uint64_t at = nameField & ~kHighBit;
            // The first test must come first: it covers the two length bytes that the second one
            // reads.
            if (at + 2 > rsrcLength_ || at + 2 + 2 * uint64_t(ReadLE16(base + at)) > rsrcLength_) {
                what = "resource name at " + Hex(at) + " past the end of the resource section";
                return false;
            }
            d.Named = true;
            const uint16_t len = ReadLE16(base + at);
            for (uint16_t k = 0; k < len; ++k)
                d.Name.push_back(static_cast<char16_t>(ReadLE16(base + at + 2 + 2 * k)));
        } else {
            d.Id = nameField;
        }
        d.IsDirectory = (dataField & kHighBit) != 0;
        // Not checked here: ReadDirectory checks it when it leads to a directory, Walk when it
        // leads to a data entry.
        d.Offset = dataField & ~kHighBit;
        entries.push_back(std::move(d));
    }
    return true;
}

// Works in two modes. With `names` it lists the names under the type and stops at the second
// level; without it, `name` and `data` must both be given, and `data` is set only on success.
bool ResourceModule::Walk(uint32_t type, const std::u16string* name, std::span<const uint8_t>* data,
                          std::vector<std::string>* names, std::string& error) const {
    const std::string what = name ? "resource \"" + Utf16ToUtf8(*name) + "\"" : "resources";
    if (!loaded_) {
        error = Fail("module not loaded");
        return false;
    }
    if (rsrcRva_ == 0) {
        error = Fail("no resource table, so no " + what);
        return false;
    }
    // Directories may only nest downwards: an offset seen before is a loop.
    std::set<uint32_t> seen{0};
    // Guards each step down. The size of `seen` doubles as the level in the message: 1 at the
    // root, 2 once the type's directory is entered.
    auto enter = [&](const DirEntry& e, std::string& why) {
        if (!e.IsDirectory) {
            why = "resource directory entry at level " + std::to_string(seen.size()) +
                  " is data where a directory belongs";
            return false;
        }
        if (!seen.insert(e.Offset).second) {
            why = "resource directory loops back to " + Hex(e.Offset);
            return false;
        }
        return true;
    };
    std::string why;
    // One vector per level, because typeEntry and nameEntry point into the earlier ones while the
    // next is being filled.
    std::vector<DirEntry> root, byName, byLang;
    if (!ReadDirectory(0, root, why)) {
        error = Fail(why);
        return false;
    }
    const DirEntry* typeEntry = nullptr;
    for (const DirEntry& e : root)
        if (!e.Named && e.Id == type) typeEntry = &e;
    if (!typeEntry) {
        // When listing, a type that is absent is an empty list, not an error.
        if (names) return true;
        error = Fail("no resources of type " + std::to_string(type) + ", so no " + what);
        return false;
    }
    if (!enter(*typeEntry, why) || !ReadDirectory(typeEntry->Offset, byName, why)) {
        error = Fail(why);
        return false;
    }
    if (names) {
        for (const DirEntry& e : byName)
            if (e.Named) names->push_back(Utf16ToUtf8(e.Name));
        return true;
    }
    const DirEntry* nameEntry = nullptr;
    for (const DirEntry& e : byName)
        if (e.Named && SameName(e.Name, *name)) {
            nameEntry = &e;
            break;
        }
    if (!nameEntry) {
        error = Fail("no " + what + " of type " + std::to_string(type));
        return false;
    }
    if (!enter(*nameEntry, why) || !ReadDirectory(nameEntry->Offset, byLang, why)) {
        error = Fail(what + ": " + why);
        return false;
    }
    if (byLang.empty()) {
        error = Fail(what + " has no language entry");
        return false;
    }
    const DirEntry& lang = byLang.front();
    if (lang.IsDirectory) {
        error = Fail(what + ": resource directory nests deeper than three levels");
        return false;
    }
    if (uint64_t(lang.Offset) + kDataEntry > rsrcLength_) {
        error = Fail(what + ": data entry at " + Hex(lang.Offset) +
                     " past the end of the resource section");
        return false;
    }
    // The data entry begins with an RVA and a size. Unlike the directory offsets, the RVA counts
    // from the image's base, so it goes through MapRange.
    const uint8_t* d = image_.data() + rsrcFile_ + lang.Offset;
    const uint32_t rva = ReadLE32(d), size = ReadLE32(d + 4);
    size_t at = 0;
    if (!MapRange(rva, size, at)) {
        error = Fail(what + ": data at RVA " + Hex(rva) + " (" + std::to_string(size) +
                     " bytes) lies outside the file's sections");
        return false;
    }
    *data = std::span<const uint8_t>(image_.data() + at, size);
    return true;
}

bool ResourceModule::FindResource(uint32_t type, std::string_view name,
                                  std::span<const uint8_t>& data, std::string& error) const {
    std::u16string wide = Utf8ToUtf16(name);
    return Walk(type, &wide, &data, nullptr, error);
}

// Walk adds names only after its last check in this mode, so a failure leaves the list empty.
bool ResourceModule::ResourceNames(uint32_t type, std::vector<std::string>& names,
                                   std::string& error) const {
    names.clear();
    return Walk(type, nullptr, nullptr, &names, error);
}

} // namespace plat
