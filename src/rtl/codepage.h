// Windows-1251, the code page of every text file the program reads or writes.
// The program's own texts are UTF-8 in memory and converted at the file.
#pragma once

#include <string>
#include <string_view>

namespace gorva {

// Characters without a Windows-1251 code become '?'.
std::string Utf8ToCp1251(std::string_view utf8);
std::string Cp1251ToUtf8(std::string_view cp1251);

}  // namespace gorva
