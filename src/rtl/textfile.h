// Text files with the run time's semantics: Windows-1251 bytes, CR LF line
// ends, numbers written as w:d and read the Pascal way.
//
// Writing: the program's texts (UTF-8) are converted to Windows-1251; a
// character is written as the byte it is. What is written is kept in memory
// and handed to the system at Close (or when 64 KiB have gathered), so that a
// report costs one write. Every failure raises the run time's error: "I/O
// error %d" when the file cannot be created, "Disk full" when a write finds
// no room.
//
// Reading: blanks, tabs and line ends are skipped before a number, then the
// characters up to the next blank, tab or line end are the number; anything
// that is not a number raises "Invalid numeric input". At the end of the file
// a number reads as 0 and a character as the end-of-file mark (code 26).
// A skip to the next line passes CR LF, a lone CR or a lone LF.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "rtl/float80.h"

namespace gorva {

inline constexpr char kEofMark = 26;

// How Rewrite puts a new text in the place of a file that already exists.
enum class RewriteMode {
    // The file itself is overwritten from its start and cut to the new
    // length at Close: the same inode, rights, owner and links, and a
    // symbolic link is written through. Cheap where creating a file anew is
    // not (ext4 writes a truncated file's blocks out at close). A failure
    // part-way leaves in it what had been written, and nothing of the old.
    kInPlace,
    // The text goes to a new file in the same folder; at Close the old file
    // is removed and the new one takes its name. A reader finds the old
    // file, for a moment none, or the whole new one, never a part, also when
    // two programs write it at once; a failure before Close leaves the old
    // file as it was. The new file gets the old one's rights, but it is a
    // new inode: hard links keep the old text, and the owner is the writer.
    // A symbolic link stays, and the file it names is replaced. Where the
    // name is not a regular file (a device, a pipe, a dangling link) the
    // text is written in place.
    kWholeOrNone,
};

// Whole-or-none rewrites make their new file without a name (O_TMPFILE)
// where the file system can, and named beside the old one where it cannot.
// The tests switch the first way off to try the second.
void AllowUnnamedNewFiles(bool allowed);

class TextFile {
public:
    TextFile() = default;
    ~TextFile();  // closes without reporting; call Close() to see errors
    TextFile(const TextFile&) = delete;
    TextFile& operator=(const TextFile&) = delete;

    // Opens the file for writing a new text, creating it when it does not
    // exist; what it held before is gone at Close (see RewriteMode).
    void Rewrite(const std::string& path, RewriteMode mode = RewriteMode::kInPlace);
    // Opens an existing file for reading (the whole file is read at once).
    void Reset(const std::string& path);
    // Reads from bytes already in memory as Reset would from a file holding
    // them; `name` stands for the file in nothing but the object's state.
    void Assign(std::string bytes, const std::string& name);
    // Writes what is buffered and closes; raises the I/O error of a failed
    // write or close. The file is closed even when it raises.
    void Close();
    // Closes without writing what is buffered and without raising: a file
    // rewritten in place keeps what had reached it, a whole-or-none rewrite
    // leaves the old file.
    void Abandon() noexcept;
    // After a failure of the writer: as Abandon, but a file rewritten in
    // place first gets what is buffered, as far as it goes.
    void CloseAfterFailure() noexcept;
    bool IsOpen() const { return fd_ >= 0 || reading_; }

    // --- writing ---
    void Write(std::string_view utf8);
    void WriteChar(char c);
    void WriteRaw(std::string_view bytes) { WriteBytes(bytes); }  // already Windows-1251
    void WriteInt(long long v, int w = 0);
    void WriteReal(Float80 x, int w, int d);
    void WriteLn();
    void WriteLn(std::string_view utf8) { Write(utf8); WriteLn(); }
    void Flush();  // hands the buffered bytes to the system

    // --- reading ---
    long long ReadInt();
    Float80 ReadReal();
    char ReadChar();
    void ReadLn();
    // The first character of the line, then a skip to the next line. An
    // empty line gives CR whichever its line end (CR LF, LF or CR alone), and
    // so does a line that holds a CR before its CR LF. At the end of the file
    // it gives the end-of-file mark.
    char ReadCharLn();
    bool Eof() const;
    // Line (1-based) of the read position, and the text of the last number
    // read, for messages that point at the offending input.
    int Line() const { return line_; }
    const std::string& LastToken() const { return token_; }

private:
    std::string TakeToken();
    void WriteBytes(std::string_view bytes);
    void AfterAppend();
    bool OpenReplacement(const std::string& path);
    void Publish();

    int fd_ = -1;
    std::string path_;
    std::string wbuf_;
    // Writing: what the system has taken so far, and what the file held.
    RewriteMode mode_ = RewriteMode::kInPlace;
    long long written_ = 0;
    long long old_size_ = -1;  // -1: not a regular file, never cut
    // A whole-or-none rewrite: the file that takes the name at Close, the
    // rights it gets (-1: those of a new file), and the temporary name it
    // has (empty while it has none).
    std::string target_;
    int target_mode_ = -1;
    std::string temp_name_;
    bool reading_ = false;
    std::string data_;
    std::size_t pos_ = 0;
    int line_ = 1;
    std::string token_;
};

// Writes `bytes` as they are to a file created anew, with the same errors
// as a text file: for the files made whole in memory (a PDF, an SVG).
void WriteFileBytes(const std::string& path, std::string_view bytes);

}  // namespace gorva
