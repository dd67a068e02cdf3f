// Windows-1251, the code page of every text file the program reads or writes.
// The program's own texts are UTF-8 in memory and converted at the file.
#pragma once

#include <string>
#include <string_view>

namespace gorva {

// A character without a Windows-1251 code, and a sequence that is not UTF-8
// (a stray byte, an over-long form, a sequence cut off at the end), become
// one '?' each.
std::string Utf8ToCp1251(std::string_view utf8);
// The same, appended to `out`: the writers of the files convert into their
// buffer without a string of their own for every piece.
void AppendCp1251(std::string& out, std::string_view utf8);
// The one byte that Windows-1251 leaves without a character (0x98) becomes '?'.
std::string Cp1251ToUtf8(std::string_view cp1251);

}  // namespace gorva
