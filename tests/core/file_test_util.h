// Helpers of the core tests: a scratch folder, whole-file reads and writes,
// an independent Windows-1251 encoder for the expected texts, CR LF lines,
// and the text of a raised run-time error.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "rtl/errors.h"

namespace gorva::testing {

// A fresh folder under the system's temp folder, removed with its contents.
class ScratchDir {
public:
    ScratchDir() {
        std::string tmpl = (std::filesystem::temp_directory_path() / "gorva-test-XXXXXX").string();
        std::vector<char> buf(tmpl.begin(), tmpl.end());
        buf.push_back('\0');
        if (::mkdtemp(buf.data()) == nullptr) ADD_FAILURE() << "mkdtemp failed";
        path_ = buf.data();
    }
    ~ScratchDir() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;

    std::string operator/(const std::string& name) const { return (path_ / name).string(); }
    const std::filesystem::path& path() const { return path_; }

    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        for (const auto& e : std::filesystem::directory_iterator(path_)) names.push_back(e.path().filename());
        std::sort(names.begin(), names.end());
        return names;
    }

private:
    std::filesystem::path path_;
};

inline std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void WriteAll(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// UTF-8 to Windows-1251 for ASCII and the Russian letters only, by the code
// page's table: А..я are 0xC0..0xFF, Ё 0xA8, ё 0xB8.
inline std::string Cp(const std::string& utf8) {
    std::string out;
    for (std::size_t i = 0; i < utf8.size();) {
        const auto b = static_cast<unsigned char>(utf8[i]);
        if (b < 0x80) {
            out.push_back(static_cast<char>(b));
            ++i;
            continue;
        }
        const unsigned cp = ((b & 0x1Fu) << 6) | (static_cast<unsigned char>(utf8[i + 1]) & 0x3Fu);
        i += 2;
        if (cp >= 0x410 && cp <= 0x44F)
            out.push_back(static_cast<char>(0xC0 + (cp - 0x410)));
        else if (cp == 0x401)
            out.push_back(static_cast<char>(0xA8));
        else if (cp == 0x451)
            out.push_back(static_cast<char>(0xB8));
        else
            ADD_FAILURE() << "no Windows-1251 code in the test table for U+" << std::hex << cp;
    }
    return out;
}

// Lines joined with CR LF after each, as the program's files are.
inline std::string CrLfLines(const std::vector<std::string>& lines) {
    std::string s;
    for (const auto& l : lines) s += l + "\r\n";
    return s;
}

// Expected lines in Windows-1251, as lines split from a file are.
inline std::vector<std::string> CpEach(std::vector<std::string> lines) {
    for (auto& l : lines) l = Cp(l);
    return lines;
}

// The bytes of a file of the program holding `lines` (UTF-8 here).
inline std::string FileBytes(const std::vector<std::string>& lines) { return CrLfLines(CpEach(lines)); }

// Splits at CR LF; the last element is what follows the last line end (empty
// when the text ends with one).
inline std::vector<std::string> SplitLines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2)
        lines.push_back(text.substr(start, end - start));
    lines.push_back(text.substr(start));
    return lines;
}

// Runs `f` and returns the text of the RunError it raises. A call that
// raises nothing gives a text no error has, so that a comparison with the
// expected error fails and says why.
inline constexpr const char* kNothingRaised = "(nothing raised)";

inline std::string RunErrorText(const std::function<void()>& f) {
    try {
        f();
    } catch (const RunError& e) {
        return e.what();
    }
    return kNothingRaised;
}

}  // namespace gorva::testing
