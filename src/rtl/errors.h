// Run-time errors of the program.
//
// Every failure the program can meet at run time (a floating-point fault, an
// index beyond an array, a file that cannot be written, a text that is not a
// number) is thrown as a RunError carrying the text the user is shown. The
// windows catch it in one place and put the text in a message box; the batch
// command prints it. The core never exits or prints.
#pragma once

#include <stdexcept>
#include <string>
#include <utility>

namespace gorva {

class RunError : public std::runtime_error {
public:
    explicit RunError(const std::string& text) : std::runtime_error(text) {}
};

// A file that could not be created, opened, written or closed. Its text is
// the run time's ("I/O error 3", "Disk full"); the system's reason, when there
// is one, travels with it for the caller that names the file.
class IoError : public RunError {
public:
    IoError(const std::string& text, std::string reason) : RunError(text), reason_(std::move(reason)) {}
    const std::string& Reason() const { return reason_; }

private:
    std::string reason_;
};

// The platform's own texts, used exactly as the user knows them.
inline constexpr const char* kInvalidOpText = "Invalid floating point operation";
inline constexpr const char* kDivByZeroText = "Floating point division by zero";
inline constexpr const char* kOverflowText = "Floating point overflow";
inline constexpr const char* kRangeCheckText = "Range check error";
inline constexpr const char* kInvalidNumericInputText = "Invalid numeric input";
inline constexpr const char* kDiskFullText = "Disk full";

// I/O error codes of the run time (the ones the user may see as "I/O error %d").
enum IoCode : int {
    kIoFileNotFound = 2,
    kIoPathNotFound = 3,
    kIoAccessDenied = 5,
    kIoDiskFull = 101,
    kIoFileNotOpen = 103,
    kIoInvalidNumericInput = 106,
};

[[noreturn]] void RaiseInvalidOp();
[[noreturn]] void RaiseDivByZero();
[[noreturn]] void RaiseOverflow();
[[noreturn]] void RaiseRangeCheck();
// "I/O error %d" with the code, or the dedicated text for codes that have one
// ("Disk full", "Invalid numeric input"); `reason` says why, for the caller
// that names the file.
[[noreturn]] void RaiseIoError(int code, const std::string& reason = "");
// Maps an errno value of a failed create/open/write to the run-time I/O code.
int IoCodeFromErrno(int err);
// The I/O error for a failed system call, with the system's reason.
[[noreturn]] void RaiseIoErrno(int err);
// The same for a file that could not be created: a missing folder on the way
// is "path not found" there, as the run time says.
[[noreturn]] void RaiseCreateErrno(int err);

// The system's reason for an errno value, in Russian ("нет доступа",
// "ошибка ввода-вывода"); an uncommon one as its number and the system's text.
std::string SystemErrorText(int err);

// Runs `body`; an I/O error it raises is raised again with `path` named on a
// second line, after the run time's text: «I/O error 3», then «Файл: x.txt —
// нет такого файла или папки». Other errors pass unchanged.
template <class Body>
void NamingFileOnIoError(const std::string& path, Body&& body);
[[noreturn]] void RaiseNamingFile(const IoError& e, const std::string& path);

template <class Body>
void NamingFileOnIoError(const std::string& path, Body&& body) {
    try {
        std::forward<Body>(body)();
    } catch (const IoError& e) {
        RaiseNamingFile(e, path);
    }
}

// The conversion texts of the windows' number boxes.
std::string NotValidIntegerText(const std::string& text);
std::string NotValidFloatText(const std::string& text);

}  // namespace gorva
