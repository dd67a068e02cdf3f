#include "rtl/codepage.h"

#include <iconv.h>

#include <cerrno>
#include <stdexcept>

namespace gorva {

namespace {

// One converter per direction for the whole run; the program has one thread.
class Converter {
public:
    Converter(const char* to, const char* from) : cd_(iconv_open(to, from)) {
        if (cd_ == reinterpret_cast<iconv_t>(-1))
            throw std::runtime_error(std::string("iconv cannot convert ") + from + " to " + to);
    }
    ~Converter() { iconv_close(cd_); }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    std::string Convert(std::string_view in) {
        std::string out;
        out.reserve(in.size() * 2);
        iconv(cd_, nullptr, nullptr, nullptr, nullptr);  // reset the shift state
        char* src = const_cast<char*>(in.data());
        std::size_t src_left = in.size();
        char buf[256];
        while (src_left > 0) {
            char* dst = buf;
            std::size_t dst_left = sizeof buf;
            std::size_t r = iconv(cd_, &src, &src_left, &dst, &dst_left);
            out.append(buf, static_cast<std::size_t>(dst - buf));
            if (r == static_cast<std::size_t>(-1)) {
                if (errno == E2BIG) continue;
                // An invalid or unconvertible sequence: one '?' for it, then on.
                out.push_back('?');
                SkipSequence(src, src_left);
            }
        }
        return out;
    }

private:
    static void SkipSequence(char*& src, std::size_t& left) {
        // Skip one UTF-8 sequence (or one byte when the lead byte is invalid).
        auto lead = static_cast<unsigned char>(*src);
        std::size_t n = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
        std::size_t i = 1;
        while (i < n && i < left && (static_cast<unsigned char>(src[i]) & 0xC0) == 0x80) ++i;
        src += i;
        left -= i;
    }
    iconv_t cd_;
};

}  // namespace

std::string Utf8ToCp1251(std::string_view utf8) {
    static Converter conv("CP1251", "UTF-8");
    return conv.Convert(utf8);
}

std::string Cp1251ToUtf8(std::string_view cp1251) {
    static Converter conv("UTF-8", "CP1251");
    return conv.Convert(cp1251);
}

}  // namespace gorva
