#include "files/data_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string_view>
#include <utility>

#include "rtl/codepage.h"
#include "rtl/errors.h"
#include "rtl/numtext.h"
#include "rtl/textfile.h"

namespace gorva {

namespace {

// Titles of the file's sections. The reader skips them unread.
constexpr const char* kLengthsTitle = "Длины панелей и диагонали";
constexpr const char* kHeightsTitle = "Высоты панелей.";
constexpr const char* kLoadsTitle = "Нагрузки.";
constexpr const char* kSupportsTitle = "Опоры";

// Field widths and decimals of the file.
constexpr int kRealWidth = 11;
constexpr int kRealDecimals = 4;
constexpr int kLoadNodeWidth = 9;
constexpr int kSupportNodeWidth = 7;
constexpr int kSupportAngleWidth = 7;
constexpr int kSupportAngleDecimals = 2;

// A truss file is a few kilobytes; anything far larger is not one, and a
// device such as /dev/zero must not keep the reader going for ever.
constexpr std::size_t kMaxFileSize = 4u << 20;

// --- writing ---------------------------------------------------------------

class LineBuilder {
public:
    explicit LineBuilder(std::string& out) : out_(out) {}

    // `digits` is the value's text without padding. Fields are separated by
    // nothing but their padding, so a value that fills its field would run
    // into the one before it and read back as one number: it gets a blank.
    void Field(const std::string& digits, int width) {
        if (!first_ && static_cast<int>(digits.size()) >= width) out_.push_back(' ');
        if (static_cast<int>(digits.size()) < width)
            out_.append(static_cast<std::size_t>(width) - digits.size(), ' ');
        out_ += digits;
        first_ = false;
    }
    void Int(long long v, int width) { Field(FormatInt(v), width); }
    void Real(Float80 x, int width, int decimals) { Field(FormatFixed(x, 0, decimals), width); }
    void Text(const char* utf8) { out_ += Utf8ToCp1251(utf8); }
    void Char(char c) { out_.push_back(c); }
    void End() {
        out_ += "\r\n";
        first_ = true;
    }

private:
    std::string& out_;
    bool first_ = true;
};

// --- files, pipes and devices ----------------------------------------------

// A pipe or device that takes or gives no data for this long ends the command
// with an error, so that neither a save nor Open can hang the window. A pipe
// that is being written into keeps a reader waiting up to this long.
constexpr int kSilenceLimitMs = 5000;

// Closes the descriptor it holds, at the latest when it goes.
class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    // Closes and raises the I/O error of a failed close (a late write error).
    void Close() {
        const int fd = std::exchange(fd_, -1);
        if (::close(fd) != 0) RaiseIoErrno(errno);
    }

private:
    int fd_;
};

// Waits until `fd` is ready for `events`; false when the wait ran out.
bool WaitFor(int fd, short events) {
    pollfd p{fd, events, 0};
    for (;;) {
        const int n = ::poll(&p, 1, kSilenceLimitMs);
        if (n < 0 && errno == EINTR) continue;
        return n > 0;
    }
}

// --- saving ----------------------------------------------------------------

void WriteAllTo(int fd, std::string_view bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            if (errno == EAGAIN) {
                if (WaitFor(fd, POLLOUT)) continue;
                RaiseIoError(kIoAccessDenied, "устройство не принимает данные");
            }
            RaiseIoErrno(errno);
        }
        if (n == 0) RaiseIoError(kIoDiskFull);
        done += static_cast<std::size_t>(n);
    }
}

void SyncToDisk(int fd) {
    // Some file systems and devices cannot be synced; that is no failure.
    if (::fsync(fd) != 0 && errno != EINVAL && errno != EROFS) RaiseIoErrno(errno);
}

// A FIFO, a device: written as it is. Nothing waits for a reader that is not
// there (a FIFO nobody reads is refused at once).
void WriteToSpecialFile(const std::string& target, const struct stat& st, const std::string& bytes) {
    if (S_ISSOCK(st.st_mode)) RaiseIoError(kIoAccessDenied, "это сокет, а не файл");
    const int fd = ::open(target.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENXIO && S_ISFIFO(st.st_mode)) RaiseIoError(kIoAccessDenied, "канал никто не читает");
        RaiseCreateErrno(errno);
    }
    Descriptor file(fd);
    WriteAllTo(fd, bytes);
    file.Close();
}

// Writes the text into the file itself, so that its inode, links and owner
// stay. The old text is overwritten as the new one goes in; only a failure
// half way can leave the file incomplete.
void WriteInPlace(const std::string& target, const std::string& bytes) {
    const int fd = ::open(target.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) RaiseCreateErrno(errno);
    Descriptor file(fd);
    WriteAllTo(fd, bytes);
    if (::ftruncate(fd, static_cast<off_t>(bytes.size())) != 0) RaiseIoErrno(errno);
    SyncToDisk(fd);
    file.Close();
}

// The file a save of `path` writes: through symbolic links, also a dangling
// one, to the file they lead to, so that the links stay links.
std::string FollowLinks(const std::string& path) {
    constexpr int kMaxLinks = 40;  // as many as the system itself follows
    std::filesystem::path p = path;
    for (int hops = 0;; ++hops) {
        struct stat st {};
        if (::lstat(p.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return p.string();
        if (hops == kMaxLinks) RaiseCreateErrno(ELOOP);
        std::string link(PATH_MAX, '\0');
        const ssize_t n = ::readlink(p.c_str(), link.data(), link.size());
        if (n < 0 || static_cast<std::size_t>(n) >= link.size()) return p.string();
        link.resize(static_cast<std::size_t>(n));
        p = p.parent_path() / link;  // an absolute link replaces the whole path
    }
}

// Temporary files of a save are named after the file they replace:
// ".<start of its name>.<hash of its name>.<pid>-<n>.tmp". The name stays
// short whatever the file's name is, and the next save of the same file can
// tell the leftovers of a save that was killed half way.
std::string TempStem(const std::string& file_name) {
    constexpr std::size_t kKept = 48;
    std::size_t cut = std::min(file_name.size(), kKept);
    while (cut > 0 && cut < file_name.size() && (static_cast<unsigned char>(file_name[cut]) & 0xC0) == 0x80)
        --cut;  // whole UTF-8 characters only
    std::uint32_t hash = 2166136261u;  // FNV-1a
    for (unsigned char c : file_name) hash = (hash ^ c) * 16777619u;
    char hex[9];
    std::snprintf(hex, sizeof hex, "%08x", static_cast<unsigned>(hash));
    return "." + file_name.substr(0, cut) + "." + hex + ".";
}

bool IsTempOf(const std::string& name, const std::string& stem) {
    const std::string_view tail = ".tmp";
    if (name.size() <= stem.size() + tail.size() || name.compare(0, stem.size(), stem) != 0 ||
        name.compare(name.size() - tail.size(), tail.size(), tail) != 0)
        return false;
    const std::string_view middle =
        std::string_view(name).substr(stem.size(), name.size() - stem.size() - tail.size());
    const std::size_t dash = middle.find('-');
    auto digits = [](std::string_view d) {
        return !d.empty() && std::all_of(d.begin(), d.end(), [](char c) { return c >= '0' && c <= '9'; });
    };
    return dash != std::string_view::npos && digits(middle.substr(0, dash)) && digits(middle.substr(dash + 1));
}

bool IsSameFile(int fd, const std::string& path) {
    struct stat a {}, b {};
    return ::fstat(fd, &a) == 0 && ::lstat(path.c_str(), &b) == 0 && a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

std::string InFolder(const std::string& dir, const std::string& name) {
    return dir.empty() ? name : (std::filesystem::path(dir) / name).string();
}

// A save holds a lock on its temporary file until the file is renamed and
// closed; the lock goes with the process, so a temporary file whose lock can
// be taken belongs to a save that died. Removing it can fail (a folder we may
// not write into); it then stays for a later save.
void RemoveLeftovers(const std::string& dir, const std::string& stem) {
    DIR* d = ::opendir(dir.empty() ? "." : dir.c_str());
    if (d == nullptr) return;
    while (const dirent* e = ::readdir(d)) {
        const std::string name = e->d_name;
        if (!IsTempOf(name, stem)) continue;
        const std::string path = InFolder(dir, name);
        const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) continue;
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && IsSameFile(fd, path)) ::unlink(path.c_str());
        ::close(fd);
    }
    ::closedir(d);
}

struct TempFile {
    int fd = -1;
    int error = 0;  // errno of the failed create when fd < 0
    std::string path;
};

TempFile CreateTemp(const std::string& dir, const std::string& stem) {
    static std::atomic<unsigned> counter{0};
    TempFile t;
    for (int attempt = 0; attempt < 100; ++attempt) {
        t.path = InFolder(dir, stem + std::to_string(::getpid()) + "-" + std::to_string(counter++) + ".tmp");
        t.fd = ::open(t.path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (t.fd < 0) {
            if (errno == EEXIST) continue;
            t.error = errno;
            return t;
        }
        // Another save cleaning up may take the new file for a leftover in
        // the moment before it is locked, and remove it: then another name.
        if (::flock(t.fd, LOCK_EX | LOCK_NB) == 0 && IsSameFile(t.fd, t.path)) return t;
        ::close(t.fd);
    }
    t.fd = -1;
    t.error = EEXIST;
    return t;
}

// Gives the new file the owner, group and rights of the one it replaces;
// false when the owner or group cannot be given (not ours to give).
bool TakeOverOwnerAndMode(int fd, const struct stat& old) {
    struct stat now {};
    if (::fstat(fd, &now) != 0) return false;
    if ((now.st_uid != old.st_uid || now.st_gid != old.st_gid) && ::fchown(fd, old.st_uid, old.st_gid) != 0)
        return false;
    ::fchmod(fd, old.st_mode & 07777);  // after fchown, which clears the set-id bits
    return true;
}

// Replaces the contents of `path` by `bytes` so that a failure at any point
// leaves the old file whole: the bytes go to a temporary file in the same
// folder, which is flushed to the disk and only then renamed over the target.
// Where a rename would change more than the contents (other hard links, an
// owner we cannot give the new file) or no temporary file can be made (a
// folder we may not write into), the file is written in place instead.
void ReplaceFile(const std::string& path, const std::string& bytes) {
    const std::string target = FollowLinks(path);
    struct stat st {};
    const bool exists = ::stat(target.c_str(), &st) == 0;
    if (exists && S_ISDIR(st.st_mode)) RaiseIoError(kIoAccessDenied, SystemErrorText(EISDIR));
    if (exists && !S_ISREG(st.st_mode)) return WriteToSpecialFile(target, st, bytes);
    // Written in place, a file its user may not write is refused; the
    // rename below would replace it all the same.
    if (exists && ::access(target.c_str(), W_OK) != 0) RaiseCreateErrno(errno);

    const std::filesystem::path where(target);
    const std::string dir = where.parent_path().string();
    const std::string stem = TempStem(where.filename().string());
    RemoveLeftovers(dir, stem);
    if (exists && st.st_nlink > 1) return WriteInPlace(target, bytes);

    const TempFile temp = CreateTemp(dir, stem);
    if (temp.fd < 0) {
        if (exists) return WriteInPlace(target, bytes);
        RaiseCreateErrno(temp.error);
    }
    Descriptor file(temp.fd);  // holds the lock until the file is renamed
    try {
        if (exists && !TakeOverOwnerAndMode(temp.fd, st)) {
            ::unlink(temp.path.c_str());
            return WriteInPlace(target, bytes);
        }
        WriteAllTo(temp.fd, bytes);
        SyncToDisk(temp.fd);
        if (::rename(temp.path.c_str(), target.c_str()) != 0) RaiseIoErrno(errno);
    } catch (...) {
        ::unlink(temp.path.c_str());
        throw;
    }
    file.Close();
}

// --- reading ---------------------------------------------------------------

// The offending text as a message shows it: UTF-8, control characters as
// '?', and not endless.
std::string Shown(const std::string& token) {
    constexpr std::size_t kMaxShown = 40;
    std::string t = token.size() > kMaxShown ? token.substr(0, kMaxShown) : token;
    for (char& c : t)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '?';
    std::string shown = Cp1251ToUtf8(t);
    if (token.size() > kMaxShown) shown += "…";
    return shown;
}

// Reads the records of the file the way Open has always read them (numbers
// the Pascal way, a skip to the next line after each record), and turns each
// failure into one message naming the file and the line.
class TrussReader {
public:
    TrussReader(const std::string& bytes, const std::string& name) : name_(name) { f_.Assign(bytes, name); }

    long long Int() { return Number(&TextFile::ReadInt, "не целое число"); }

    Real48 Real() {
        const Float80 v = Number(&TextFile::ReadReal, "не число");
        try {
            return Real48(v);
        } catch (const RunError&) {
            FailToken("число слишком велико");
        }
    }

    // The first character of the line, then the rest of the line skipped; an
    // empty line gives CR, as one ended by CR LF always gave.
    char Char() {
        const char c = f_.ReadCharLn();
        if (c == kEofMark) FailEnded();
        return c;
    }

    void SkipLine() { f_.ReadLn(); }

    [[noreturn]] void Fail(const std::string& what) const {
        throw RunError("Файл " + name_ + ", строка " + std::to_string(f_.Line()) + ": " + what);
    }

private:
    // The run time's own error for a bad number names neither the file nor
    // the line: the user is told both, and the text that was read.
    template <class T>
    T Number(T (TextFile::*read)(), const char* not_a_number) {
        T v{};
        try {
            v = (f_.*read)();
        } catch (const RunError&) {
            FailToken(not_a_number);
        }
        if (f_.LastToken().empty()) FailEnded();
        return v;
    }

    [[noreturn]] void FailToken(const char* what) const { Fail("\"" + Shown(f_.LastToken()) + "\" — " + what); }
    [[noreturn]] void FailEnded() const { Fail("файл кончается раньше строки опор"); }

    TextFile f_;
    std::string name_;
};

void ReadRecords(TrussReader& r, TrussData& t) {
    const long long n = r.Int();
    if (n < 0 || n > MaxPanels)
        r.Fail("число панелей " + std::to_string(n) + " — допустимо от 0 до " + std::to_string(MaxPanels));
    t.N = static_cast<int>(n);
    r.SkipLine();
    const long long np = r.Int();
    if (np < 0 || np > MaxLoads)
        r.Fail("число нагрузок " + std::to_string(np) + " — допустимо от 0 до " + std::to_string(MaxLoads));
    t.Np = static_cast<int>(np);
    r.SkipLine();
    r.SkipLine();  // title

    for (int i = 1; i <= t.N; ++i) {
        t.a[i] = r.Real();
        r.SkipLine();
    }
    for (int i = 1; i <= t.N; ++i) t.Diag[i] = r.Char();
    r.SkipLine();  // title
    for (int i = 1; i <= t.N + 1; ++i) {
        t.h[i] = r.Real();
        t.y[i] = r.Real();
        r.SkipLine();
    }
    r.SkipLine();  // title
    for (int k = 1; k <= t.Np; ++k) {
        const long long node = r.Int();  // the reader keeps it within int
        t.LoadNode[k] = static_cast<int>(node);
        t.LoadAngle[k] = r.Real();
        t.LoadForce[k] = r.Real();
        r.SkipLine();
    }
    r.SkipLine();  // title
    t.SupportA = static_cast<int>(r.Int());
    t.SupportB = static_cast<int>(r.Int());
    t.SupportAngle = r.Real();
}

// The whole file, or a RunError naming it. A FIFO or device is read without
// waiting for a writer that is not there.
std::string LoadFile(const std::string& path) {
    auto fail = [&](const std::string& why) -> void {
        throw RunError("Файл " + path + ": не удаётся прочитать — " + why);
    };
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0 && S_ISSOCK(st.st_mode)) fail("это сокет, а не файл");
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) fail(SystemErrorText(errno));
    Descriptor file(fd);
    if (::fstat(fd, &st) != 0) fail(SystemErrorText(errno));
    if (S_ISDIR(st.st_mode)) fail("это папка");
    const bool pipe = S_ISFIFO(st.st_mode);
    std::string data;
    char buf[8192];
    for (;;) {
        const ssize_t got = ::read(fd, buf, sizeof buf);
        if (got < 0) {
            if (errno == EINTR) continue;
            // A pipe whose writer is at work is waited for; a device with
            // nothing to give is not.
            if (errno == EAGAIN && pipe && WaitFor(fd, POLLIN)) continue;
            if (errno == EAGAIN) fail(pipe ? "канал не передаёт данных" : "устройство не даёт данных");
            fail(SystemErrorText(errno));
        }
        if (got == 0) break;
        data.append(buf, static_cast<std::size_t>(got));
        if (data.size() > kMaxFileSize) fail("он слишком велик для файла фермы");
    }
    if (data.empty() && pipe) fail("в канале нет данных: в него никто не пишет");
    if (data.empty() && !S_ISREG(st.st_mode)) fail("устройство не дало данных");
    return data;
}

}  // namespace

std::string TrussFileText(const TrussData& t) {
    std::string out;
    LineBuilder line(out);
    line.Int(t.N, 0);
    line.End();
    line.Int(t.Np, 0);
    line.End();
    line.Text(kLengthsTitle);
    line.End();
    for (int i = 1; i <= t.N; ++i) {
        line.Real(t.a[i], kRealWidth, kRealDecimals);
        line.End();
    }
    for (int i = 1; i <= t.N; ++i) {
        line.Char(t.Diag[i]);
        line.End();
    }
    line.Text(kHeightsTitle);
    line.End();
    for (int i = 1; i <= t.N + 1; ++i) {
        line.Real(t.h[i], kRealWidth, kRealDecimals);
        line.Real(t.y[i], kRealWidth, kRealDecimals);
        line.End();
    }
    line.Text(kLoadsTitle);
    line.End();
    for (int k = 1; k <= t.Np; ++k) {
        line.Int(t.LoadNode[k], kLoadNodeWidth);
        line.Real(t.LoadAngle[k], kRealWidth, kRealDecimals);
        line.Real(t.LoadForce[k], kRealWidth, kRealDecimals);
        line.End();
    }
    line.Text(kSupportsTitle);
    line.End();
    line.Int(t.SupportA, kSupportNodeWidth);
    line.Int(t.SupportB, kSupportNodeWidth);
    line.Real(t.SupportAngle, kSupportAngleWidth, kSupportAngleDecimals);
    line.End();
    return out;
}

void WriteWholeFile(const std::string& path, const std::string& bytes) { ReplaceFile(path, bytes); }

void SaveTrussFile(const TrussData& t) {
    // The whole text is made first, so a model that cannot be written (a
    // count beyond the arrays) fails before the file is touched.
    const std::string text = TrussFileText(t);
    NamingFileOnIoError(t.DataFileName, [&] { ReplaceFile(t.DataFileName, text); });
}

void ReadTrussText(TrussData& t, const std::string& bytes, const std::string& name) {
    // The scratch model starts as a copy, so entries the file does not reach
    // (beyond its N and Np) keep their values, as they do in the boxes.
    auto scratch = std::make_unique<TrussData>();
    CopyInput(t, *scratch);
    TrussReader reader(bytes, name);
    ReadRecords(reader, *scratch);
    CopyInput(*scratch, t);
    t.DataFileName = name;
}

void OpenTrussFile(TrussData& t, const std::string& path) { ReadTrussText(t, LoadFile(path), path); }

void NormalizeLikeDrawing(TrussData& t) {
    // The support boxes are set before the count boxes when a model is shown,
    // so they are held to 1..N+1 of the panel count as it was read.
    const int last_node = std::max(t.N + 1, 1);
    auto clamp_support = [last_node](int s) { return s < 1 ? 1 : (s > last_node ? last_node : s); };
    t.SupportA = clamp_support(t.SupportA);
    t.SupportB = clamp_support(t.SupportB);
    t.N = std::clamp(t.N, 1, MaxPanels);
    t.Np = std::clamp(t.Np, 1, MaxLoads);
    UpdateDerived(t);
    // A post of height 0 would be a bar of no length.
    for (int i = 1; i <= t.N + 1; ++i)
        if (t.h[i] == 0) t.h[i] = GORVA_F80(0.0001, 0x3FF1, 0xD1B71758E219652C);
}

}  // namespace gorva
