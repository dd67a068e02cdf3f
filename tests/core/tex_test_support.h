// Helpers shared by the TeX report tests: capturing what the writers put
// into TexFile, and the two support symbols' lines as the document must
// carry them.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "file_test_util.h"
#include "rtl/codepage.h"
#include "tex/tex_geom.h"

namespace gorva::textest {

// Runs `write` with TexFile open on a scratch file; returns the bytes
// converted back to UTF-8 (line ends untouched).
inline std::string Captured(const std::function<void()>& write) {
    const testing::ScratchDir dir;  // the tests of one program run side by side
    const std::string path = dir / "tex_capture.tex";
    TexFile.Rewrite(path);
    try {
        write();
    } catch (...) {
        TexFile.Abandon();
        throw;
    }
    TexFile.Close();
    return Cp1251ToUtf8(testing::ReadAll(path));
}

inline const std::vector<std::string> kHingeLines = {
    R"(%hing!%)",
    R"(\newsavebox{\hing}\sbox{\hing}{%)",
    R"(\noindent\begin{picture}(   2,   2)(   0,   0))",
    R"(\put(0.0,0.0){\circle{  3}})",
    R"(\special{em:linewidth   0.5pt}%)",
    R"(\Blue{\mt{ -3.0}{ -5.0}\pp{ -1.0}{ -1.0}\mt{  3.0}{ -5.0}\pp{  1.0}{ -1.0}}\special{em:linewidth   0.1pt}%)",
    R"(\put(0,0){\special{em:linewidth 0.4pt}})",
    R"(\mt{ -5.0}{ -5.0}\pp{  4.6}{ -5.0}\put(0,0){\special{em:linewidth 0.1pt}})",
    R"(\multiput(-1.8,-5.0)(1.6,0){5}{\mt{-3.2}{-3.2}\pp{0}{0}}%)",
    R"(\mt{-3.4}{-5.0}\pp{-5.0}{-6.6}%)",
    R"(\mt{4.6}{-6.60}\pp{3.0}{-8.2}%)",
    R"(\mt{4.6}{-8.04}\pp{4.4}{-8.2}%)",
    R"(\end{picture}})",
    R"(%hing!%)",
};

inline const std::vector<std::string> kRollerLines = {
    R"(\newsavebox{\hingmobil}\sbox{\hingmobil}{%)",
    R"(\noindent\begin{picture}(   2,   2)(   0,   0))",
    R"(\put(0.0,0.5){\circle{  3}})",
    R"(\special{em:linewidth   0.4pt}%)",
    R"(\Blue{\mt{-1}{-0.5}\pp{-4}{-3}\pp{4}{-3}\pp{1}{-0.5}}\special{em:linewidth   0.1pt}%)",
    R"(\Red{\put(-2.5,-4.4){\circle{  2}})",
    R"(\put(2.5,-4.4){\circle{  2}})",
    R"(}\put(0,0){\special{em:linewidth 0.4pt}})",
    R"(\mt{ -5.0}{ -6.0}\pp{  4.6}{ -6.0}\put(0,0){\special{em:linewidth 0.1pt}})",
    R"(\multiput(-1.8,-6.0)(1.6,0){5}{\mt{-3.2}{-3.2}\pp{0}{0}}%)",
    R"(\mt{-3.4}{-6.0}\pp{-5.0}{-7.6}%)",
    R"(\mt{4.6}{-7.60}\pp{3.0}{-9.2}%)",
    R"(\mt{4.6}{-9.04}\pp{4.4}{-9.2}%)",
    R"(\end{picture}})",
};

}  // namespace gorva::textest
