/*
 * Builds the sample settings, player list and profile as bytes in memory and writes them below a
 * given folder. The settings are plain text; the other two are binary records laid out field by
 * field, so the order and width of the Put calls are the file format. WriteConfig stops at the
 * first file that fails.
 */
#include "tools/sampledata/config.h"

#include <string_view>

namespace sampledata {

namespace {
// A length byte and 255 bytes padded with zeros, 256 in all whatever the name. The name must fit
// in 255 bytes for its length to fit the first one.
void PutName(Bytes& b, std::string_view name) {
    PutU8(b, static_cast<uint8_t>(name.size()));
    for (size_t i = 0; i < 255; ++i)
        PutU8(b, i < name.size() ? uint8_t(name[i]) : 0);
}
void PutZeros(Bytes& b, size_t n) {
    b.insert(b.end(), n, 0);
}
} // namespace

Bytes ConfigIni() {
    static constexpr std::string_view kText = "sound=1\r\n"
                                              "esound=1\r\n"
                                              "volume=80\r\n"
                                              "bpp=16\r\n"
                                              "tank=0\r\n"
                                              "map=0\r\n"
                                              "addr=127.0.0.1\r\n"
                                              "badmode=0\r\n"
                                              "superbarrel=0\r\n";
    return Bytes(kText.begin(), kText.end());
}

Bytes PlayerList() {
    Bytes b;
    // Six records of 260 bytes: an empty name, then the slot number from 1.
    for (int32_t slot = 1; slot <= 6; ++slot) {
        PutName(b, "");
        PutI32(b, slot);
    }
    return b;
}

Bytes DefaultProfile() {
    Bytes b;
    PutName(b, "default");
    // The start-up keys: arrows, Ctrl to fire, E for the next weapon, Space
    // for the orders.
    for (uint16_t key : {38, 40, 37, 39, 17})
        PutU16(b, key);
    PutZeros(b, 2);
    PutI32(b, 69);
    PutI32(b, 32);
    PutZeros(b, 24);
    PutU8(b, 1); // sound
    PutU8(b, 1); // engine sound
    PutU8(b, 1); // missions open at Novice
    // These zeros bring the next 32-bit value to offset 312; the whole profile is 376 bytes.
    PutZeros(b, 9);
    PutI32(b, 1); // missions open at Expert
    PutZeros(b, 60);
    return b;
}

bool WriteConfig(const std::filesystem::path& dir, std::string& error) {
    return WriteFile(dir, "CONFIG/config.ini", ConfigIni(), error) &&
           WriteFile(dir, "CONFIG/PLAYER/players.nme", PlayerList(), error) &&
           WriteFile(dir, "CONFIG/PLAYER/default.ppf", DefaultProfile(), error);
}

} // namespace sampledata
