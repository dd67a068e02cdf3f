// The truss data file: the input of the model as Windows-1251 text with CR LF
// line ends, written by Save and at exit and read by Open.
//
// Lines: N; Np; title; a(i) 11:4 for each panel; Diag(i) one character per
// line; title; "h(i) y(i)" 11:4 11:4 for each node; title; "LoadNode(k)
// LoadAngle(k) LoadForce(k)" as integer 9, 11:4, 11:4; title; "SupportA
// SupportB SupportAngle" as integer 7, integer 7, 7:2.
#pragma once

#include <string>

#include "model/truss_data.h"

namespace gorva {

// Writes the input fields of `t` to t.DataFileName. The file is written to a
// temporary file in the same folder and renamed over the target only when
// everything was written, so a failed save leaves the old file as it was.
// A symbolic link stays and the file it leads to gets the text. A file with
// other hard links, one whose owner the new file cannot be given, and one in
// a folder that takes no new file are written in place; a FIFO or device is
// written as it is, and one that nobody reads is refused at once, as is a
// file its user may not write. An I/O error names the file on a second line
// after the run time's text.
void SaveTrussFile(const TrussData& t);

// Writes `bytes` made whole in memory (a PDF, an SVG, a table) to `path` as
// SaveTrussFile writes the data file, so that a failure half way (a full
// disk) leaves the old file whole and nothing beside it; a file the user may
// not write is refused. The I/O error does not name the file.
void WriteWholeFile(const std::string& path, const std::string& bytes);

// The bytes SaveTrussFile writes: Windows-1251, CR LF. A field whose text
// fills its width gets one blank in front of it (but the first field of a
// line), so that every file written reads back.
std::string TrussFileText(const TrussData& t);

// Reads `path` into a scratch model; only when the whole file was read is its
// input copied into `t` and t.DataFileName set to `path`. Any failure raises
// a RunError whose text names the file and the line, and leaves `t` as it was.
// A FIFO or device is read without waiting for a writer that is not there.
// Lines may end with CR LF, LF or CR alone.
void OpenTrussFile(TrussData& t, const std::string& path);

// What OpenTrussFile does with the bytes of the file once it has them; `name`
// is the file's name, used in the messages and stored in t.DataFileName.
void ReadTrussText(TrussData& t, const std::string& bytes, const std::string& name);

// Brings a model just read from a file into the state the next drawing of the
// main window gives it: counts clamped to 1..16 and 1..20, supports clamped to
// 1..N+1, a post height of 0 stored as 0.0001, EqCount = 4(N+1).
void NormalizeLikeDrawing(TrussData& t);

}  // namespace gorva
