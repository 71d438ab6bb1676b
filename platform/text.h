// Code page 1251 <-> UTF-8. Game texts, names in files and glyph codes are
// code page 1251 bytes; the log, message boxes and file names on disk are UTF-8.
#pragma once
#include <string>
#include <string_view>

namespace plat {

std::string Cp1251ToUtf8(std::string_view cp1251);
// Characters with no place in code page 1251 become '?'; invalid UTF-8 bytes too.
std::string Utf8ToCp1251(std::string_view utf8);
// A text for the window system, which takes UTF-8 only: well-formed UTF-8
// sequences are kept, every other byte is read as code page 1251. So game
// texts in code page 1251, UTF-8 texts and texts joined from both all come
// out readable.
std::string DisplayText(std::string_view text);
// The number of characters (code points) of a UTF-8 text.
size_t Utf8Length(std::string_view utf8);
// The first `count` characters of a UTF-8 text.
std::string Utf8Prefix(std::string_view utf8, size_t count);

} // namespace plat
