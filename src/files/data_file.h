// The truss data file: the input of the model as Windows-1251 text with CR LF
// line ends, written by Save and at exit and read by Open.
#pragma once

#include <string>

#include "model/truss_data.h"

namespace gorva {

// Writes the input fields of `t` to t.DataFileName. The file is written to a
// temporary file in the same folder and renamed over the target only when
// everything was written, so a failed save leaves the old file as it was.
void SaveTrussFile(const TrussData& t);

// Reads `path` into a scratch model; only when the whole file was read is its
// input copied into `t` and t.DataFileName set to `path`. Any failure raises
// a RunError whose text names the file and the line, and leaves `t` as it was.
void OpenTrussFile(TrussData& t, const std::string& path);

// Brings a model just read from a file into the state the next drawing of the
// main window gives it: counts clamped to 1..16 and 1..20, supports clamped to
// 1..N+1, a post height of 0 stored as 0.0001, EqCount = 4(N+1).
void NormalizeLikeDrawing(TrussData& t);

}  // namespace gorva
