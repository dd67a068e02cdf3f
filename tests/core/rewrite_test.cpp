// Writing a file that already exists: in place (the window's reports) and
// whole or none (the batch command's), on success and on a full disk.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "analysis/solve.h"
#include "file_size_limit.h"
#include "file_test_util.h"
#include "model/truss_data.h"
#include "rtl/errors.h"
#include "rtl/textfile.h"
#include "tex/tex_report.h"
#include "test_models.h"

namespace gorva {
namespace {

namespace fs = std::filesystem;

using testing::FileSizeLimit;
using testing::ReadAll;
using testing::RunErrorText;
using testing::ScratchDir;
using testing::WriteAll;

struct stat StatOf(const std::string& path) {
    struct stat st {};
    EXPECT_EQ(::lstat(path.c_str(), &st), 0) << path;
    return st;
}

void WriteText(const std::string& path, const std::string& text, RewriteMode mode) {
    TextFile f;
    f.Rewrite(path, mode);
    f.Write(text);
    f.Close();
}


// Writes 2000 bytes over a file of 3000 where only 1000 fit; returns the
// error that Close raises.
std::string RewriteOnAFullDisk(const std::string& path, RewriteMode mode) {
    WriteAll(path, std::string(3000, 'o'));
    FileSizeLimit limit(1000);
    TextFile f;
    f.Rewrite(path, mode);
    f.Write(std::string(2000, 'n'));
    const std::string error = RunErrorText([&] { f.Close(); });
    EXPECT_FALSE(f.IsOpen());
    return error;
}

TEST(RewriteInPlace, TheFileKeepsItsInodeRightsAndLinksAndGetsTheNewLength) {
    const std::string text(100, 'n');
    const struct {
        const char* what;
        std::size_t old_length;
    } cases[] = {{"longer before", 250}, {"shorter before", 40}, {"as long before", 100}, {"empty before", 0}};
    for (const auto& c : cases) {
        ScratchDir dir;
        const std::string path = dir / "Gorva.txt";
        WriteAll(path, std::string(c.old_length, 'o'));
        ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
        ASSERT_EQ(::link(path.c_str(), (dir / "hard").c_str()), 0);
        const struct stat before = StatOf(path);

        WriteText(path, text, RewriteMode::kInPlace);
        EXPECT_EQ(ReadAll(path), text) << c.what;
        EXPECT_EQ(ReadAll(dir / "hard"), text) << c.what;
        const struct stat after = StatOf(path);
        EXPECT_EQ(after.st_ino, before.st_ino) << c.what;
        EXPECT_EQ(after.st_mode & 07777, 0640u) << c.what;
    }
}

TEST(RewriteInPlace, ASymbolicLinkIsWrittenThrough) {
    ScratchDir dir;
    fs::create_directories(dir.path() / "reports");
    WriteAll(dir / "reports/Gorva.txt", std::string(500, 'o'));
    fs::create_symlink("reports/Gorva.txt", dir / "Gorva.txt");
    fs::create_symlink("reports/new.txt", dir / "dangling.txt");

    WriteText(dir / "Gorva.txt", "new", RewriteMode::kInPlace);
    WriteText(dir / "dangling.txt", "made", RewriteMode::kInPlace);
    EXPECT_TRUE(fs::is_symlink(dir / "Gorva.txt"));
    EXPECT_EQ(ReadAll(dir / "reports/Gorva.txt"), "new");
    EXPECT_TRUE(fs::is_symlink(dir / "dangling.txt"));
    EXPECT_EQ(ReadAll(dir / "reports/new.txt"), "made");
}

TEST(RewriteInPlace, AFullDiskHalfWaySaysSoAndLeavesOnlyWhatWasWritten) {
    ScratchDir dir;
    const std::string path = dir / "out.txt";
    EXPECT_EQ(RewriteOnAFullDisk(path, RewriteMode::kInPlace), kDiskFullText);
    // The first 1000 bytes of the new text, and nothing of the old behind them.
    EXPECT_EQ(ReadAll(path), std::string(1000, 'n'));
}

TEST(RewriteInPlace, ATexReportCutShortByAFullDiskIsTheStartOfTheNewOne) {
    static TrussData t;
    testing::SetStartUpModel(t);
    SolveTruss(t);
    ScratchDir dir;
    WriteTexReport(t, dir / "whole.tex");
    const std::string whole = ReadAll(dir / "whole.tex");
    ASSERT_GT(whole.size(), 4096u);

    WriteAll(dir / "Gorva.tex", std::string(3 * whole.size(), 'o'));
    {
        FileSizeLimit limit(4096);
        EXPECT_EQ(RunErrorText([&] { WriteTexReport(t, dir / "Gorva.tex"); }), kDiskFullText);
    }
    EXPECT_EQ(ReadAll(dir / "Gorva.tex"), whole.substr(0, 4096));
    // The report's file is free again: the next Solve writes it whole.
    WriteTexReport(t, dir / "Gorva.tex");
    EXPECT_EQ(ReadAll(dir / "Gorva.tex"), whole);
}

// Each whole-or-none test runs twice: with the unnamed new file that most
// file systems allow, and with the named one that the others get.
class RewriteWholeOrNone : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override { AllowUnnamedNewFiles(GetParam()); }
    void TearDown() override { AllowUnnamedNewFiles(true); }
};
INSTANTIATE_TEST_SUITE_P(NewFile, RewriteWholeOrNone, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "Unnamed" : "Named"; });

TEST_P(RewriteWholeOrNone, AReaderSeesTheOldTextOrAWholeNewOneNeverAMix) {
    ScratchDir dir;
    const std::string path = dir / "Gorva.tex";
    WriteAll(path, std::string(300, 'o'));

    // Two writers at once, the second with the shorter text.
    TextFile first, second;
    first.Rewrite(path, RewriteMode::kWholeOrNone);
    second.Rewrite(path, RewriteMode::kWholeOrNone);
    first.Write(std::string(200, 'a'));
    second.Write(std::string(100, 'b'));
    first.Flush();
    second.Flush();
    EXPECT_EQ(ReadAll(path), std::string(300, 'o'));
    EXPECT_EQ(dir.Names().size(), GetParam() ? 1u : 3u);  // named, the new files show while written
    first.Close();
    EXPECT_EQ(ReadAll(path), std::string(200, 'a'));
    second.Close();
    EXPECT_EQ(ReadAll(path), std::string(100, 'b'));
    EXPECT_EQ(dir.Names(), std::vector<std::string>{"Gorva.tex"});  // nothing left beside it
}

TEST_P(RewriteWholeOrNone, TheNewFileTakesTheOldRightsAndLinksStay) {
    ScratchDir dir;
    fs::create_directories(dir.path() / "reports");
    const std::string real = dir / "reports/Gorva.txt";
    WriteAll(real, "old");
    ASSERT_EQ(::chmod(real.c_str(), 0604), 0);
    ASSERT_EQ(::link(real.c_str(), (dir / "hard").c_str()), 0);
    fs::create_symlink("reports/Gorva.txt", dir / "Gorva.txt");
    const struct stat before = StatOf(real);

    WriteText(dir / "Gorva.txt", "new", RewriteMode::kWholeOrNone);
    EXPECT_TRUE(fs::is_symlink(dir / "Gorva.txt"));
    EXPECT_EQ(ReadAll(real), "new");
    const struct stat after = StatOf(real);
    EXPECT_EQ(after.st_mode & 07777, 0604u);
    // A new file under the old name: a hard link keeps the old text.
    EXPECT_NE(after.st_ino, before.st_ino);
    EXPECT_EQ(ReadAll(dir / "hard"), "old");
    EXPECT_EQ(dir.Names(), (std::vector<std::string>{"Gorva.txt", "hard", "reports"}));

    // Where there is no regular file to replace, the text is written in place.
    fs::create_symlink("reports/made.txt", dir / "dangling.txt");
    WriteText(dir / "dangling.txt", "made", RewriteMode::kWholeOrNone);
    EXPECT_EQ(ReadAll(dir / "reports/made.txt"), "made");
    WriteText("/dev/null", "nothing", RewriteMode::kWholeOrNone);
}

TEST_P(RewriteWholeOrNone, AnyFailureLeavesTheOldFileAndNothingBesideIt) {
    ScratchDir dir;
    const std::string path = dir / "Gorva.txt";
    EXPECT_EQ(RewriteOnAFullDisk(path, RewriteMode::kWholeOrNone), kDiskFullText);
    {
        TextFile f;  // a writer that fails before Close
        f.Rewrite(path, RewriteMode::kWholeOrNone);
        f.Write("half");
        f.CloseAfterFailure();
    }
    EXPECT_EQ(ReadAll(path), std::string(3000, 'o'));
    EXPECT_EQ(dir.Names(), std::vector<std::string>{"Gorva.txt"});

    // A folder that is not there: the same error as creating the file.
    EXPECT_EQ(RunErrorText([&] { WriteText(dir / "no/Gorva.txt", "x", RewriteMode::kWholeOrNone); }),
              "I/O error 3");
}

}  // namespace
}  // namespace gorva
