#include "rtl/errors.h"

#include <cerrno>

namespace gorva {

void RaiseInvalidOp() { throw RunError(kInvalidOpText); }
void RaiseDivByZero() { throw RunError(kDivByZeroText); }
void RaiseOverflow() { throw RunError(kOverflowText); }
void RaiseRangeCheck() { throw RunError(kRangeCheckText); }

void RaiseIoError(int code) {
    if (code == kIoDiskFull) throw RunError(kDiskFullText);
    if (code == kIoInvalidNumericInput) throw RunError(kInvalidNumericInputText);
    throw RunError("I/O error " + std::to_string(code));
}

int IoCodeFromErrno(int err) {
    switch (err) {
        case ENOENT: return kIoFileNotFound;
        case ENOTDIR:
        case ENAMETOOLONG:
        case ELOOP: return kIoPathNotFound;
        case ENOSPC:
        case EDQUOT:
        case EFBIG: return kIoDiskFull;
        default: return kIoAccessDenied;
    }
}

void RaiseIoErrno(int err) { RaiseIoError(IoCodeFromErrno(err)); }

std::string NotValidIntegerText(const std::string& text) {
    return "'" + text + "' is not a valid integer value";
}

std::string NotValidFloatText(const std::string& text) {
    return "'" + text + "' is not a valid floating point value";
}

}  // namespace gorva
