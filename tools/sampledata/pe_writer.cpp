/*
 * Builds in memory a DLL image that carries nothing but resources. ResourceSection first adds up
 * the offset of each piece of the tree, then fills a zeroed buffer at those offsets.
 * WriteResourceModule calls it before writing the headers, because they record the section's size,
 * and appends the section after them. Offsets inside the tree count from the section's start, but
 * data entries hold addresses relative to the image base, so both functions must use the same
 * kRsrcRva.
 */
#include "tools/sampledata/pe_writer.h"

#include <algorithm>
#include <map>

namespace sampledata {

namespace {

constexpr uint32_t kSectionAlign = 0x1000;
constexpr uint32_t kFileAlign = 0x200;
constexpr uint32_t kRsrcRva = 0x1000;

uint32_t AlignUp(uint32_t v, uint32_t a) {
    // Integer division drops the excess: with a = 0x200, 0x201 becomes 0x400, while 0 and 0x200
    // stay as they are.
    return (v + a - 1) / a * a;
}

// Turns UTF-8 sequences of two or three bytes into one UTF-16 unit each: D1 8F gives 0x44F, which
// upper-casing makes 0x42F. A lead byte too near the end of the string for its sequence is kept as
// a unit of its own.
std::u16string Wide(const std::string& s, bool upper) {
    std::u16string out;
    for (size_t i = 0; i < s.size();) {
        uint8_t c = uint8_t(s[i]);
        char16_t cp = c;
        if (c >= 0xC0 && c < 0xE0 && i + 1 < s.size()) {
            cp = char16_t(((c & 0x1F) << 6) | (s[i + 1] & 0x3F));
            i += 2;
        } else if (c >= 0xE0 && i + 2 < s.size()) {
            cp = char16_t(((c & 0x0F) << 12) | ((s[i + 1] & 0x3F) << 6) | (s[i + 2] & 0x3F));
            i += 3;
        } else {
            ++i;
        }
        // Covers ASCII and Cyrillic letters only; 0x450 to 0x45F lie 80 above their capitals, so
        // 0x451 becomes 0x401.
        if (upper) {
            if (cp >= u'a' && cp <= u'z')
                cp = char16_t(cp - 32);
            else if (cp >= 0x430 && cp <= 0x44F)
                cp = char16_t(cp - 32);
            else if (cp >= 0x450 && cp <= 0x45F)
                cp = char16_t(cp - 80);
        }
        out.push_back(cp);
    }
    return out;
}

void Patch32(Bytes& b, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        b[at + i] = uint8_t(v >> (8 * i));
}

// The resource tree: type (by id), then name, then one language (US English),
// with names sorted as the system's binary search expects.
Bytes ResourceSection(const std::vector<ModuleResource>& resources, bool upper) {
    std::map<uint32_t, std::vector<std::pair<std::u16string, const Bytes*>>> byType;
    for (const ModuleResource& r : resources)
        byType[r.Type].emplace_back(Wide(r.Name, upper), &r.Data);
    // Sorting has to follow the upper-casing, which can change the order: '_' sorts before 'b' but
    // after 'B'.
    for (auto& [type, list] : byType)
        std::stable_sort(list.begin(), list.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });

    auto dirSize = [](size_t entries) { return uint32_t(16 + 8 * entries); };
    uint32_t at = dirSize(byType.size());
    std::map<uint32_t, uint32_t> typeDir;
    for (auto& [type, list] : byType) {
        typeDir[type] = at;
        at += dirSize(list.size());
    }
    // These lists hold one element per resource and run in step, because each pass walks byType in
    // the same order; k indexes all four in the fill loop below.
    std::vector<uint32_t> langDir, dataEntry, nameAt, dataAt;
    for (auto& [type, list] : byType)
        for (size_t i = 0; i < list.size(); ++i)
            langDir.push_back(at), at += dirSize(1);
    for (auto& [type, list] : byType)
        for (size_t i = 0; i < list.size(); ++i)
            dataEntry.push_back(at), at += 16;
    for (auto& [type, list] : byType)
        for (auto& item : list)
            nameAt.push_back(at), at += uint32_t(2 + 2 * item.first.size());
    for (auto& [type, list] : byType)
        for (auto& item : list) {
            at = AlignUp(at, 8);
            dataAt.push_back(at);
            at += uint32_t(item.second->size());
        }

    Bytes s(at, 0);
    // The two entry counts are the last four bytes of the 16-byte directory header; the rest stays
    // zero.
    auto dirHeader = [&](uint32_t off, uint16_t named, uint16_t ids) {
        s[off + 12] = uint8_t(named), s[off + 13] = uint8_t(named >> 8);
        s[off + 14] = uint8_t(ids), s[off + 15] = uint8_t(ids >> 8);
    };
    dirHeader(0, 0, uint16_t(byType.size()));
    size_t t = 0, k = 0;
    for (auto& [type, list] : byType) {
        Patch32(s, 16 + 8 * t, type);
        Patch32(s, 16 + 8 * t + 4, 0x80000000u | typeDir[type]);
        ++t;
        dirHeader(typeDir[type], uint16_t(list.size()), 0);
        for (size_t i = 0; i < list.size(); ++i, ++k) {
            uint32_t e = typeDir[type] + 16 + 8 * uint32_t(i);
            // The high bit marks this word as the offset of a name rather than an id, and the next
            // as the offset of a subdirectory rather than of a data entry.
            Patch32(s, e, 0x80000000u | nameAt[k]);
            Patch32(s, e + 4, 0x80000000u | langDir[k]);
            dirHeader(langDir[k], 0, 1);
            Patch32(s, langDir[k] + 16, 0x409);
            Patch32(s, langDir[k] + 20, dataEntry[k]);
            Patch32(s, dataEntry[k], kRsrcRva + dataAt[k]);
            Patch32(s, dataEntry[k] + 4, uint32_t(list[i].second->size()));
            Patch32(s, dataEntry[k] + 8, 1252);
            const std::u16string& n = list[i].first;
            // A name is stored as its count of UTF-16 units, then the units, with no terminator.
            s[nameAt[k]] = uint8_t(n.size()), s[nameAt[k] + 1] = uint8_t(n.size() >> 8);
            for (size_t c = 0; c < n.size(); ++c) {
                s[nameAt[k] + 2 + 2 * c] = uint8_t(n[c]);
                s[nameAt[k] + 3 + 2 * c] = uint8_t(n[c] >> 8);
            }
            std::copy(list[i].second->begin(), list[i].second->end(), s.begin() + dataAt[k]);
        }
    }
    return s;
}

} // namespace

Bytes WriteResourceModule(const std::vector<ModuleResource>& resources,
                          const ModuleOptions& options) {
    const Bytes rsrc = ResourceSection(resources, options.UpperCaseNames);
    const bool plus = options.Pe32Plus;
    const uint32_t rawSize = AlignUp(uint32_t(rsrc.size()), kFileAlign);
    const uint32_t headersSize = kFileAlign;
    // 96 bytes of fields for PE32 or 112 for PE32+, plus 16 data directories of 8 bytes each.
    const uint16_t optSize = plus ? 240 : 224;

    Bytes b;
    // DOS header: only the signature and the offset of the PE header matter.
    PutU8(b, 'M');
    PutU8(b, 'Z');
    while (b.size() < 0x3C)
        PutU8(b, 0);
    PutU32(b, 0x40);
    // PE signature and file header.
    PutU8(b, 'P');
    PutU8(b, 'E');
    PutU16(b, 0);
    PutU16(b, plus ? 0x8664 : 0x014C);
    PutU16(b, 1); // one section
    PutU32(b, 0);
    PutU32(b, 0);
    PutU32(b, 0);
    PutU16(b, optSize);
    PutU16(b, plus ? 0x2022 : 0x2102); // executable image, DLL (and 32-bit or large-address)
    // Optional header.
    PutU16(b, plus ? 0x20B : 0x10B);
    PutU8(b, 6);
    PutU8(b, 0);
    PutU32(b, 0);       // size of code
    PutU32(b, rawSize); // size of initialised data
    PutU32(b, 0);
    PutU32(b, 0);        // entry point: none
    PutU32(b, kRsrcRva); // base of code
    // Both branches write 8 bytes, so the fields after them keep the same offsets up to the stack
    // and heap sizes.
    if (plus) {
        PutU32(b, 0x10000000); // image base, 64 bits
        PutU32(b, 0);
    } else {
        PutU32(b, kRsrcRva); // base of data
        PutU32(b, 0x10000000);
    }
    PutU32(b, kSectionAlign);
    PutU32(b, kFileAlign);
    PutU16(b, 4), PutU16(b, 0); // OS version
    PutU16(b, 0), PutU16(b, 0); // image version
    PutU16(b, 4), PutU16(b, 0); // subsystem version
    PutU32(b, 0);
    // Counted in whole memory pages: a section of 0x1234 bytes gives 0x1000 + 0x2000 = 0x3000,
    // while rawSize is 0x1400.
    PutU32(b, kRsrcRva + AlignUp(uint32_t(rsrc.size()), kSectionAlign)); // size of image
    PutU32(b, headersSize);
    PutU32(b, 0);                 // checksum
    PutU16(b, 2);                 // GUI subsystem
    PutU16(b, 0);                 // DLL characteristics
    for (int i = 0; i < 4; ++i) { // stack and heap reserve and commit
        PutU32(b, 0x100000);
        if (plus) PutU32(b, 0);
    }
    PutU32(b, 0);  // loader flags
    PutU32(b, 16); // data directories
    for (int i = 0; i < 16; ++i) {
        // Directory 2 is the resource table, through which the system finds the tree.
        PutU32(b, i == 2 ? kRsrcRva : 0);
        PutU32(b, i == 2 ? uint32_t(rsrc.size()) : 0);
    }
    // Section table.
    const char name[8] = {'.', 'r', 's', 'r', 'c', 0, 0, 0};
    for (char c : name)
        PutU8(b, uint8_t(c));
    PutU32(b, uint32_t(rsrc.size()));
    PutU32(b, kRsrcRva);
    PutU32(b, rawSize);
    PutU32(b, headersSize);
    PutU32(b, 0);
    PutU32(b, 0);
    PutU16(b, 0);
    PutU16(b, 0);
    PutU32(b, 0x40000040); // initialised data, readable
    // The headers come to 352 or 368 bytes, so this only pads them to 0x200, the file offset given
    // for the section above.
    b.resize(headersSize, 0);
    b.insert(b.end(), rsrc.begin(), rsrc.end());
    b.resize(headersSize + rawSize, 0);
    return b;
}

} // namespace sampledata
