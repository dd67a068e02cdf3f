/*
 * Writes each output first into a hidden temporary file and gives it its real name only when
 * PutInPlace runs. Add looks at the target: it follows a symbolic link to the file it names, keeps
 * a regular file's rights, and marks anything else (a FIFO, a device, a dangling link) to be
 * written into rather than renamed over. PutInPlace copies those marked files first, then renames
 * the rest. The destructor removes only the temporaries that were not placed.
 */
#include "batch/staged_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "rtl/errors.h"
#include "rtl/textfile.h"

namespace gorva {

namespace {

// A hidden name beside `place`; the process id and a count keep two runs
// and two outputs apart.
std::string TempNameFor(const std::string& place, int attempt) {
    // The counter is shared by every call, so two outputs of one run stay apart; for "out/a.pdf"
    // in process 42, the first name is "out/.a.pdf.42-0-0.tmp".
    static unsigned counter = 0;
    const std::size_t slash = place.rfind('/');
    const std::string folder = slash == std::string::npos ? "" : place.substr(0, slash + 1);
    const std::string base = slash == std::string::npos ? place : place.substr(slash + 1);
    return folder + "." + base + "." + std::to_string(::getpid()) + "-" + std::to_string(counter++) + "-" +
           std::to_string(attempt) + ".tmp";
}

std::string ReadWhole(const std::string& path) {
    TextFile f;
    f.Reset(path);
    std::string bytes;
    while (!f.Eof()) bytes.push_back(f.ReadChar());
    return bytes;
}

}  // namespace

StagedFiles::~StagedFiles() {
    for (const Entry& e : entries_)
        if (!e.temp.empty()) ::unlink(e.temp.c_str());
}

std::string StagedFiles::Add(const std::string& target) {
    Entry e;
    e.target = target;
    e.place = target;
    NamingFileOnIoError(target, [&] {
        struct stat st {};
        // lstat sees the link itself, not what it names; a target that does not exist keeps mode
        // -1 and is made by the rename.
        if (::lstat(target.c_str(), &st) == 0) {
            if (S_ISLNK(st.st_mode)) {
                if (char* real = ::realpath(target.c_str(), nullptr)) {
                    e.place = real;
                    std::free(real);
                } else if (errno == ELOOP) {
                    RaiseCreateErrno(ELOOP);
                } else {
                    e.in_place = true;  // dangling: writing through it makes the file it names
                }
            }
            if (!e.in_place && ::stat(e.place.c_str(), &st) == 0) {
                if (S_ISDIR(st.st_mode)) RaiseCreateErrno(EISDIR);
                if (S_ISREG(st.st_mode))
                    e.mode = static_cast<int>(st.st_mode & 07777);
                else
                    e.in_place = true;
            }
        }
        for (int attempt = 0;; ++attempt) {
            e.temp = TempNameFor(e.in_place ? target : e.place, attempt);
            // O_EXCL never reuses an existing file; EEXIST moves on to the next attempt number,
            // giving up after 101 tries.
            const int fd = ::open(e.temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
            if (fd >= 0) {
                ::close(fd);
                break;
            }
            if (errno != EEXIST || attempt >= 100) {
                const int err = errno;
                e.temp.clear();
                RaiseCreateErrno(err);
            }
        }
    });
    entries_.push_back(e);
    return e.temp;
}

void StagedFiles::PutInPlace() {
    for (Entry& e : entries_) {
        // Targets that are written into go first, before any rename replaces a file.
        if (!e.in_place) continue;
        NamingFileOnIoError(e.target, [&] {
            const std::string bytes = ReadWhole(e.temp);
            TextFile f;
            f.Rewrite(e.target);
            f.WriteRaw(bytes);
            f.Close();
        });
        ::unlink(e.temp.c_str());
        e.temp.clear();
    }
    for (Entry& e : entries_) {
        if (e.temp.empty()) continue;
        NamingFileOnIoError(e.target, [&] {
            // The rights are set before the rename, so the new file carries the old rights from
            // the moment it has its name.
            if (e.mode >= 0 && ::chmod(e.temp.c_str(), static_cast<mode_t>(e.mode)) != 0) RaiseIoErrno(errno);
            if (::rename(e.temp.c_str(), e.place.c_str()) != 0) RaiseIoErrno(errno);
        });
        e.temp.clear();
    }
}

}  // namespace gorva
