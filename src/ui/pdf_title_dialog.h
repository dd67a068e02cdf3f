// The questions «Отчёт PDF…» asks after the file: the title block for
// handing the report in («Выполнил», «Группа», «Вариант», each may stay
// empty) and whether the influence lines go in, with the moving loads q and
// P of their design forces. The answers are remembered for the next report,
// also after the program is closed.
#pragma once

#include <optional>

#include "ui/pdf_report.h"

class QWidget;

namespace gorva {

// Object names of the dialog's widgets, for the tests.
inline constexpr char kPdfTitleDialog[] = "pdfTitleDialog";
inline constexpr char kPdfAuthorBox[] = "pdfAuthorBox";
inline constexpr char kPdfGroupBox[] = "pdfGroupBox";
inline constexpr char kPdfVariantBox[] = "pdfVariantBox";
inline constexpr char kPdfInfluenceBox[] = "pdfInfluenceBox";  // none, riding below, riding above
inline constexpr char kPdfLiveBox[] = "pdfLiveBox";            // q
inline constexpr char kPdfForceBox[] = "pdfForceBox";          // P

// Shows the dialog over `parent`, filled with the last answers; OK remembers
// the new ones and returns them, with the window's decimal separator;
// Cancel returns nullopt. With `ask` false the last answers come back
// without a dialog: for a caller whose file dialog a test stands in for.
std::optional<PdfReportOptions> AskPdfReportOptions(QWidget* parent, bool ask = true);

}  // namespace gorva
