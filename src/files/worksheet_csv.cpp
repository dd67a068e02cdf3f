#include "files/worksheet_csv.h"

#include <charconv>

#include "analysis/worksheet.h"
#include "rtl/textfile.h"

namespace gorva {

std::string ExactNumberText(double x) {
    char buf[64];
    const auto res = std::to_chars(buf, buf + sizeof buf, x);
    return std::string(buf, res.ptr);
}

void WriteWorksheetCsv(const TrussData& t, const std::string& path) {
    Worksheet w;
    BuildWorksheet(t, w);
    TextFile f;
    f.Rewrite(path);
    // The names are UTF-8 already: written as they are, not in the reports'
    // code page. None holds a comma or a quote, so none needs quoting.
    auto cell = [&f](const std::string& text) {
        f.WriteRaw(",");
        f.WriteRaw(text);
    };
    f.WriteRaw("bar,L,S,s,SsL");
    f.WriteLn();
    for (int row = 1; row <= w.Count; ++row) {
        const WorksheetRow& r = w.Rows[row];
        f.WriteRaw(RowName(w, row));
        cell(ExactNumberText(r.L.ToDouble()));
        cell(ExactNumberText(r.S.ToDouble()));
        cell(ExactNumberText(r.s.ToDouble()));
        cell(ExactNumberText(static_cast<double>(r.SsL)));
        f.WriteLn();
    }
    f.WriteRaw("sum,,,,");
    f.WriteRaw(ExactNumberText(static_cast<double>(w.Sum)));
    f.WriteLn();
    f.Close();
}

}  // namespace gorva
