/*
 * Turns run-time failures into exceptions that carry the text the user sees. System-call failures
 * go from errno to a run-time I/O code, and from that code to the run time's text. The system's
 * Russian reason travels beside the text in the IoError instead of inside it. RaiseNamingFile
 * rethrows a caught IoError with the file named under the original text.
 */
#include "rtl/errors.h"

#include <cerrno>
#include <system_error>

namespace gorva {

void RaiseInvalidOp() { throw RunError(kInvalidOpText); }
void RaiseDivByZero() { throw RunError(kDivByZeroText); }
void RaiseOverflow() { throw RunError(kOverflowText); }
void RaiseRangeCheck() { throw RunError(kRangeCheckText); }

namespace {

// Only codes 101 and 106 have their own text; any other code, for example 3, gives "I/O error 3".
std::string IoErrorText(int code) {
    if (code == kIoDiskFull) return kDiskFullText;
    if (code == kIoInvalidNumericInput) return kInvalidNumericInputText;
    return "I/O error " + std::to_string(code);
}

}  // namespace

void RaiseIoError(int code, const std::string& reason) { throw IoError(IoErrorText(code), reason); }

// Any errno not listed here, such as EACCES, EROFS or EIO, becomes 5 (access denied).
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

void RaiseIoErrno(int err) { throw IoError(IoErrorText(IoCodeFromErrno(err)), SystemErrorText(err)); }

void RaiseCreateErrno(int err) {
    // Only ENOENT is treated differently from IoCodeFromErrno: it gives 3 when creating a file but
    // 2 when opening one. Every other errno maps the same way in both.
    const int code = err == ENOENT ? kIoPathNotFound : IoCodeFromErrno(err);
    throw IoError(IoErrorText(code), SystemErrorText(err));
}

std::string SystemErrorText(int err) {
    switch (err) {
        case EPERM: return "операция не позволена";
        case ENOENT: return "нет такого файла или папки";
        case EIO: return "ошибка ввода-вывода";
        case ENXIO: return "нет такого устройства или адреса";
        case EBADF: return "неверный дескриптор файла";
        case EAGAIN: return "ресурс временно недоступен";
        case ENOMEM: return "недостаточно памяти";
        case EACCES: return "нет доступа";
        case EBUSY: return "устройство или ресурс занято";
        case EEXIST: return "файл уже существует";
        case ENODEV: return "нет такого устройства";
        case ENOTDIR: return "часть пути не является папкой";
        case EISDIR: return "это папка";
        case EINVAL: return "недопустимый аргумент";
        case ENFILE:
        case EMFILE: return "слишком много открытых файлов";
        case ETXTBSY: return "файл занят";
        case EFBIG: return "файл слишком велик";
        case ENOSPC: return "на устройстве не осталось места";
        case EROFS: return "файловая система только для чтения";
        case EMLINK: return "слишком много ссылок";
        case EPIPE: return "канал закрыт читающей стороной";
        case ENAMETOOLONG: return "слишком длинное имя файла";
        case ELOOP: return "символические ссылки зациклены или их слишком много";
        case EDQUOT: return "превышена дисковая квота";
        case ETIMEDOUT: return "время ожидания истекло";
        default:
            // Uncommon values keep their number next to the library's generic message, so the
            // cause can still be identified.
            return "системная ошибка " + std::to_string(err) + " (" + std::generic_category().message(err) + ")";
    }
}

void RaiseNamingFile(const IoError& e, const std::string& path) {
    // The reason is added only when it is non-empty, so an IoError raised through RaiseIoError
    // with no reason gets just the "Файл: path" line.
    std::string text = std::string(e.what()) + "\nФайл: " + path;
    if (!e.Reason().empty()) text += " — " + e.Reason();
    // The reason is passed on unchanged. An enclosing NamingFileOnIoError would catch this IoError
    // too and append a second file line.
    throw IoError(text, e.Reason());
}

std::string NotValidIntegerText(const std::string& text) {
    return "'" + text + "' is not a valid integer value";
}

std::string NotValidFloatText(const std::string& text) {
    return "'" + text + "' is not a valid floating point value";
}

}  // namespace gorva
