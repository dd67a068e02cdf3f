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

namespace gorva {

class RunError : public std::runtime_error {
public:
    explicit RunError(const std::string& text) : std::runtime_error(text) {}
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
// ("Disk full", "Invalid numeric input").
[[noreturn]] void RaiseIoError(int code);
// Maps an errno value of a failed create/open/write to the run-time I/O code.
int IoCodeFromErrno(int err);
[[noreturn]] void RaiseIoErrno(int err);

// The conversion texts of the windows' number boxes.
std::string NotValidIntegerText(const std::string& text);
std::string NotValidFloatText(const std::string& text);

}  // namespace gorva
