// The files of one input of the batch command, made in full before any of
// them takes its name: a run that fails leaves every file as it was, and
// one that succeeds leaves each whole, also on a full disk.
#pragma once

#include <string>
#include <vector>

namespace gorva {

class StagedFiles {
public:
    StagedFiles() = default;
    ~StagedFiles();  // removes what was not put in place
    StagedFiles(const StagedFiles&) = delete;
    StagedFiles& operator=(const StagedFiles&) = delete;

    // Makes an empty hidden file beside `target` (beside the file a symbolic
    // link names) and returns its name, for a writer that writes its file
    // anew. Raises the I/O error of a name that cannot be replaced (a
    // folder) or of a folder where no file can be made, naming `target`.
    std::string Add(const std::string& target);

    // Gives every file its name, those that are not regular files (a FIFO,
    // a device, a dangling link) first, by writing into them; a regular file
    // is replaced by a rename and the new one gets the old one's rights.
    // Raises the I/O error naming the target that failed.
    void PutInPlace();

private:
    struct Entry {
        std::string target;    // as given, for messages
        std::string place;     // the file renamed over (links resolved)
        std::string temp;
        int mode = -1;         // the rights of the old file; -1: none
        bool in_place = false; // written into, not renamed over
    };
    std::vector<Entry> entries_;
};

}  // namespace gorva
