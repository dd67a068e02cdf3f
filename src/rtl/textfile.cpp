#include "rtl/textfile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "rtl/codepage.h"
#include "rtl/errors.h"
#include "rtl/numtext.h"

namespace gorva {

namespace {
constexpr std::size_t kBufferSize = 8192;

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
}  // namespace

TextFile::~TextFile() { Abandon(); }

void TextFile::Abandon() noexcept {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    wbuf_.clear();
    reading_ = false;
    data_.clear();
    pos_ = 0;
}

void TextFile::Rewrite(const std::string& path) {
    Abandon();
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) RaiseCreateErrno(errno);
    fd_ = fd;
    path_ = path;
}

void TextFile::Reset(const std::string& path) {
    Abandon();
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) RaiseIoErrno(errno);
    struct stat st {};
    if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
        ::close(fd);
        RaiseIoError(kIoAccessDenied);
    }
    std::string data;
    char buf[kBufferSize];
    for (;;) {
        ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0) {
            if (errno == EINTR) continue;
            const int err = errno;
            ::close(fd);
            RaiseIoErrno(err);
        }
        if (n == 0) break;
        data.append(buf, static_cast<std::size_t>(n));
    }
    ::close(fd);
    Assign(std::move(data), path);
}

void TextFile::Assign(std::string bytes, const std::string& name) {
    Abandon();
    data_ = std::move(bytes);
    pos_ = 0;
    line_ = 1;
    reading_ = true;
    path_ = name;
}

void TextFile::Close() {
    if (reading_) {
        Abandon();
        return;
    }
    if (fd_ < 0) return;
    try {
        Flush();
    } catch (...) {
        Abandon();
        throw;
    }
    const int fd = fd_;
    fd_ = -1;
    if (::close(fd) != 0) RaiseIoErrno(errno);
}

void TextFile::WriteBytes(std::string_view bytes) {
    if (fd_ < 0) RaiseIoError(kIoFileNotOpen);
    wbuf_.append(bytes);
    if (wbuf_.size() >= kBufferSize) Flush();
}

void TextFile::Flush() {
    if (fd_ < 0) {
        if (!reading_) RaiseIoError(kIoFileNotOpen);
        return;
    }
    std::size_t done = 0;
    while (done < wbuf_.size()) {
        ssize_t n = ::write(fd_, wbuf_.data() + done, wbuf_.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            const int err = errno;
            wbuf_.clear();
            RaiseIoErrno(err);
        }
        if (n == 0) {
            wbuf_.clear();
            RaiseIoError(kIoDiskFull);
        }
        done += static_cast<std::size_t>(n);
    }
    wbuf_.clear();
}

void TextFile::Write(std::string_view utf8) { WriteBytes(Utf8ToCp1251(utf8)); }
void TextFile::WriteChar(char c) { WriteBytes(std::string_view(&c, 1)); }
void TextFile::WriteInt(long long v, int w) { WriteBytes(FormatInt(v, w)); }
void TextFile::WriteReal(long double x, int w, int d) { WriteBytes(FormatFixed(x, w, d)); }
void TextFile::WriteLn() { WriteBytes("\r\n"); }

bool TextFile::Eof() const { return pos_ >= data_.size() || data_[pos_] == kEofMark; }

std::string TextFile::TakeToken() {
    if (!reading_) RaiseIoError(kIoFileNotOpen);
    while (!Eof() && IsBlank(data_[pos_])) {
        if (data_[pos_] == '\n' || (data_[pos_] == '\r' && !(pos_ + 1 < data_.size() && data_[pos_ + 1] == '\n')))
            ++line_;
        ++pos_;
    }
    std::string t;
    while (!Eof() && !IsBlank(data_[pos_])) t.push_back(data_[pos_++]);
    token_ = t;
    return t;
}

namespace {

// The run time's conversion of a real: [sign] digits [. digits] [e [sign] digits].
bool ParsePascalReal(const std::string& t, long double& out) {
    std::size_t i = 0;
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
    std::size_t digits = 0;
    while (i < t.size() && t[i] >= '0' && t[i] <= '9') ++i, ++digits;
    if (i < t.size() && t[i] == '.') {
        ++i;
        while (i < t.size() && t[i] >= '0' && t[i] <= '9') ++i, ++digits;
    }
    if (digits == 0) return false;
    if (i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
        ++i;
        if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
        std::size_t exp_digits = 0;
        while (i < t.size() && t[i] >= '0' && t[i] <= '9') ++i, ++exp_digits;
        if (exp_digits == 0) return false;
    }
    if (i != t.size()) return false;
    out = StrToRealC(t);
    return true;
}

}  // namespace

long long TextFile::ReadInt() {
    const std::string t = TakeToken();
    if (t.empty()) return 0;
    auto v = ParseInt(t);
    if (!v) RaiseIoError(kIoInvalidNumericInput);
    return *v;
}

long double TextFile::ReadReal() {
    const std::string t = TakeToken();
    if (t.empty()) return 0;
    long double v = 0;
    if (!ParsePascalReal(t, v)) RaiseIoError(kIoInvalidNumericInput);
    return v;
}

char TextFile::ReadChar() {
    if (!reading_) RaiseIoError(kIoFileNotOpen);
    if (Eof()) return kEofMark;
    const char c = data_[pos_++];
    // Keeps Line() right when a character read passes a line end: LF, or a
    // CR that no LF follows.
    if (c == '\n' || (c == '\r' && !(pos_ < data_.size() && data_[pos_] == '\n'))) ++line_;
    return c;
}

char TextFile::ReadCharLn() {
    if (!reading_) RaiseIoError(kIoFileNotOpen);
    if (Eof()) return kEofMark;
    char c = data_[pos_];
    auto crlf_at = [this](std::size_t p) { return p + 1 < data_.size() && data_[p] == '\r' && data_[p + 1] == '\n'; };
    if (c == '\n')
        c = '\r';  // an empty line: ReadLn passes its end
    else if (c != '\r' || crlf_at(pos_ + 1))
        ++pos_;  // the character itself, unless it is the line's own end
    ReadLn();
    return c;
}

void TextFile::ReadLn() {
    if (!reading_) RaiseIoError(kIoFileNotOpen);
    while (!Eof() && data_[pos_] != '\r' && data_[pos_] != '\n') ++pos_;
    if (Eof()) return;
    if (data_[pos_] == '\r') {
        ++pos_;
        if (pos_ < data_.size() && data_[pos_] == '\n') ++pos_;
    } else {
        ++pos_;
    }
    ++line_;
}

void WriteFileBytes(const std::string& path, std::string_view bytes) {
    TextFile f;
    f.Rewrite(path);
    f.WriteRaw(bytes);
    f.Close();
}

}  // namespace gorva
