/*
 * Cuts a connection's byte stream into whole messages, using one buffer and a read offset. Feed
 * appends at the back, Next moves Start past what it takes or skips, and the spent bytes before
 * Start are dropped by a later Feed. When Next returns false, Start rests on an incomplete message
 * or at the end, and more bytes must be fed first.
 */
#include "shell/net_framing.h"

namespace {

bool IsTextByte(uint8_t B) {
    return (B >= '0' && B <= '9') || B == '.';
}

bool IsShortMessage(uint8_t B) {
    return B >= 0x80 || (B >= 0x18 && B <= 0x1F);
}

} // namespace

bool TDNetReassembler::Feed(const uint8_t* Data, size_t Length) {
    // The length is tested first so that the subtraction cannot wrap below zero. With 60000 bytes
    // unread, a block of 6000 is refused, since 65536 - 6000 leaves room for 59536.
    if (Length > kMaxUnread || Unread() > kMaxUnread - Length) return false;
    if (Start > 0 && Start == Bytes.size()) {
        Bytes.clear();
        Start = 0;
    } else if (Start > 4096) {
        Bytes.erase(Bytes.begin(), Bytes.begin() + static_cast<std::ptrdiff_t>(Start));
        Start = 0;
    }
    Bytes.insert(Bytes.end(), Data, Data + Length);
    return true;
}

bool TDNetReassembler::Next(std::vector<uint8_t>& Message) {
    while (Start < Bytes.size()) {
        const uint8_t kind = Bytes[Start];
        const size_t left = Bytes.size() - Start;
        size_t length = 0;
        if (IsShortMessage(kind)) {
            length = 1;
        } else if (kind == 2 || kind == 4) {
            length = kind == 2 ? 9 : 7;
            if (left < length) return false;
        } else if (kind == 3 || kind == 5) {
            size_t text = 0;
            while (text < kMaxText && 1 + text < left && IsTextByte(Bytes[Start + 1 + text]))
                ++text;
            // Only a byte that cannot belong to the text, or a full text,
            // ends it: the next read may still bring more digits.
            if (text < kMaxText && 1 + text == left) return false;
            // The byte that ended the text is left for the next message: after 3, '4', 2 the
            // length is 2 and the 2 starts a state.
            length = 1 + text;
        } else {
            ++Start;
            continue;
        }
        Message.assign(Bytes.begin() + static_cast<std::ptrdiff_t>(Start),
                       Bytes.begin() + static_cast<std::ptrdiff_t>(Start + length));
        Start += length;
        return true;
    }
    return false;
}

void TDNetReassembler::Clear() {
    Bytes.clear();
    Start = 0;
}
