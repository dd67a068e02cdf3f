#include "rtl/textfile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "rtl/codepage.h"
#include "rtl/errors.h"
#include "rtl/numtext.h"

namespace gorva {

namespace {
constexpr std::size_t kBufferSize = 8192;
// Writing gathers this much before it goes to the system: more than the
// largest report, so that each is one write.
constexpr std::size_t kWriteGather = 64 * 1024;

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

bool unnamed_new_files = true;

std::string FolderOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// A hidden name beside `target` for the new text while it is being written;
// the process id and a count keep two writers apart.
std::string TempNameFor(const std::string& target, int attempt) {
    static unsigned counter = 0;
    const std::size_t slash = target.rfind('/');
    const std::string folder = slash == std::string::npos ? "" : target.substr(0, slash + 1);
    const std::string base = slash == std::string::npos ? target : target.substr(slash + 1);
    return folder + "." + base + "." + std::to_string(::getpid()) + "-" + std::to_string(counter++) + "-" +
           std::to_string(attempt) + ".tmp";
}
}  // namespace

void AllowUnnamedNewFiles(bool allowed) { unnamed_new_files = allowed; }

TextFile::~TextFile() { Abandon(); }

void TextFile::Abandon() noexcept {
    if (fd_ >= 0) {
        if (mode_ == RewriteMode::kInPlace) {
            // Nothing of the old text may stay behind what was written.
            if (old_size_ > written_) (void)::ftruncate(fd_, written_);
        } else if (!temp_name_.empty()) {
            ::unlink(temp_name_.c_str());
        }
        ::close(fd_);
    }
    fd_ = -1;
    wbuf_.clear();
    temp_name_.clear();
    reading_ = false;
    data_.clear();
    pos_ = 0;
}

void TextFile::CloseAfterFailure() noexcept {
    if (fd_ >= 0 && mode_ == RewriteMode::kInPlace) {
        try {
            Flush();
        } catch (...) {
        }
    }
    Abandon();
}

void TextFile::Rewrite(const std::string& path, RewriteMode mode) {
    Abandon();
    mode_ = mode;
    written_ = 0;
    old_size_ = -1;
    path_ = path;
    if (mode == RewriteMode::kWholeOrNone) {
        if (OpenReplacement(path)) return;
        mode_ = RewriteMode::kInPlace;
    }
    // A FIFO that nobody reads would hold a blocking open for ever, and the
    // window with it; once open, writes wait as they always did.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_NONBLOCK | O_CLOEXEC, 0666);
    if (fd < 0) {
        if (errno == ENXIO) RaiseIoError(kIoAccessDenied, "канал никто не читает");
        RaiseCreateErrno(errno);
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    struct stat st {};
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) old_size_ = st.st_size;
    fd_ = fd;
}

// The new file of a whole-or-none rewrite, in the folder of the file it is
// to replace. An unnamed file (O_TMPFILE) where the file system has them:
// a process killed at any moment leaves nothing behind. Returns false where
// the name is not a regular file, which is then written in place.
bool TextFile::OpenReplacement(const std::string& path) {
    target_ = path;
    target_mode_ = -1;
    struct stat st {};
    if (::lstat(path.c_str(), &st) == 0) {
        if (S_ISLNK(st.st_mode)) {
            char* real = ::realpath(path.c_str(), nullptr);
            if (real == nullptr) return false;  // dangling, or a loop: open says which
            target_ = real;
            std::free(real);
            if (::stat(target_.c_str(), &st) != 0) return false;
        }
        if (!S_ISREG(st.st_mode)) return false;
        target_mode_ = static_cast<int>(st.st_mode & 07777);
    }
    // An unnamed file gets its name through /proc; without /proc it could be
    // written but never named, so the hidden temporary name serves instead.
    static const bool can_name_unnamed = ::access("/proc/self/fd", X_OK) == 0;
    const bool unnamed = unnamed_new_files && can_name_unnamed;
    int fd = unnamed ? ::open(FolderOf(target_).c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666) : -1;
    if (fd < 0 && unnamed && errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL)
        RaiseCreateErrno(errno);
    for (int attempt = 0; fd < 0; ++attempt) {
        temp_name_ = TempNameFor(target_, attempt);
        fd = ::open(temp_name_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && (errno != EEXIST || attempt >= 100)) {
            const int err = errno;
            temp_name_.clear();
            RaiseCreateErrno(err);
        }
    }
    fd_ = fd;
    return true;
}

// Gives the new file of a whole-or-none rewrite its name. The old file goes
// first and the new one takes the free name: renaming over a file that
// exists makes ext4 write the new one out at once, a millisecond and more,
// and a new name does not. In between a reader finds no file, never a part
// of one; where another writer takes the name in between, its file goes too.
void TextFile::Publish() {
    if (target_mode_ >= 0 && ::fchmod(fd_, static_cast<mode_t>(target_mode_)) != 0) RaiseIoErrno(errno);
    char proc_path[64];
    std::snprintf(proc_path, sizeof proc_path, "/proc/self/fd/%d", fd_);
    for (int attempt = 0;; ++attempt) {
        if (::unlink(target_.c_str()) != 0 && errno != ENOENT) RaiseIoErrno(errno);
        const int named = temp_name_.empty()
                              ? ::linkat(AT_FDCWD, proc_path, AT_FDCWD, target_.c_str(), AT_SYMLINK_FOLLOW)
                              : ::rename(temp_name_.c_str(), target_.c_str());
        if (named == 0) break;
        if (errno != EEXIST || attempt >= 100) RaiseIoErrno(errno);
    }
    temp_name_.clear();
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
        if (mode_ == RewriteMode::kWholeOrNone) {
            Publish();
        } else if (old_size_ > written_ && ::ftruncate(fd_, written_) != 0) {
            RaiseIoErrno(errno);
        }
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
    AfterAppend();
}

void TextFile::AfterAppend() {
    if (wbuf_.size() >= kWriteGather) Flush();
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
        written_ += n;
    }
    wbuf_.clear();
}

void TextFile::Write(std::string_view utf8) {
    if (fd_ < 0) RaiseIoError(kIoFileNotOpen);
    AppendCp1251(wbuf_, utf8);
    AfterAppend();
}
void TextFile::WriteChar(char c) { WriteBytes(std::string_view(&c, 1)); }
void TextFile::WriteInt(long long v, int w) { WriteBytes(FormatInt(v, w)); }
void TextFile::WriteReal(Float80 x, int w, int d) {
    if (fd_ < 0) RaiseIoError(kIoFileNotOpen);
    AppendFixed(wbuf_, x, w, d);
    AfterAppend();
}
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
bool ParsePascalReal(const std::string& t, Float80& out) {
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

Float80 TextFile::ReadReal() {
    const std::string t = TakeToken();
    if (t.empty()) return 0;
    Float80 v = 0;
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
