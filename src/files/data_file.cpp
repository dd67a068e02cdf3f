#include "files/data_file.h"

#include "rtl/errors.h"

namespace gorva {

void SaveTrussFile(const TrussData&) { throw RunError("data file: not built yet"); }
void OpenTrussFile(TrussData&, const std::string&) { throw RunError("data file: not built yet"); }
void NormalizeLikeDrawing(TrussData&) { throw RunError("data file: not built yet"); }

}  // namespace gorva
