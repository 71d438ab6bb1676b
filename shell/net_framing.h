// TCP keeps no message bounds: it merges the game's messages and splits
// them where it likes. Each connection feeds what it reads into one of these,
// which cuts the byte stream back into messages by their first byte:
//   2           a state, 9 bytes
//   4           the welcome, 7 bytes
//   3, 5        a number or an address: the kind byte and the decimal digits
//               and dots after it, at most kMaxText of them
//   0x80..0xFF  a one-byte turret message
//   0x18..0x1B  a one-byte move, 0x1C..0x1F a one-byte turn
// Any other byte is noise and skipped. A message whose bytes have not all
// arrived waits for them; a number or an address ends at the first byte that
// cannot belong to it.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

class TDNetReassembler {
public:
    static constexpr size_t kMaxUnread = 64 * 1024;
    static constexpr size_t kMaxText = 255;

    // Appends what a read brought. False when the bytes not yet taken pass
    // kMaxUnread: the peer sends faster than it is served and its connection
    // is to be closed. Nothing is kept from a refused block.
    bool Feed(const uint8_t* Data, size_t Length);
    // Takes the next whole message into Message; false while none is whole.
    bool Next(std::vector<uint8_t>& Message);
    // The bytes fed and not yet taken as messages or skipped.
    size_t Unread() const { return Bytes.size() - Start; }
    void Clear();

private:
    std::vector<uint8_t> Bytes;
    size_t Start = 0;
};
