// The Solve command as the user waits for it: SolveTruss, "Gorva.tex" and
// "Gorva.txt", on the largest truss (16 panels, 20 loads).
//
//   tmpfs:   the reports in /dev/shm, so that the figure is the program's
//            own work and not the disk's;
//   rewrite: the reports already exist on the build's file system (ext4 on
//            the development machine), as from the second Solve on;
//   fresh:   the same folder, the reports removed before every command.
//
// Each case is run with the two ways of putting a report in place: in place
// (the window) and whole or none (the batch command).
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "files/solve_pipeline.h"
#include "largest_truss.h"

namespace gorva {
namespace {

// A fresh folder under `base`, removed with its contents.
class Folder {
public:
    explicit Folder(const std::string& base) {
        std::string tmpl = base + "/gorva-bench-XXXXXX";
        if (::mkdtemp(tmpl.data()) == nullptr) std::abort();
        path_ = tmpl;
    }
    ~Folder() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

enum Where { kTmpfs, kRewrite, kFresh };

void BM_SolveCommand(benchmark::State& state) {
    const auto where = static_cast<Where>(state.range(0));
    const auto mode = static_cast<RewriteMode>(state.range(1));
    auto t = LargestTruss(/*mixed_angles=*/true);
    Folder dir(where == kTmpfs ? "/dev/shm" : std::filesystem::current_path().string());
    RunSolveCommand(*t, dir.path(), mode);  // the reports exist from here on
    const std::string tex = dir.path() + "/Gorva.tex";
    const std::string txt = dir.path() + "/Gorva.txt";
    for (auto _ : state) {
        if (where == kFresh) {
            state.PauseTiming();
            ::unlink(tex.c_str());
            ::unlink(txt.c_str());
            state.ResumeTiming();
        }
        RunSolveCommand(*t, dir.path(), mode);
    }
}
BENCHMARK(BM_SolveCommand)
    ->ArgNames({"where", "whole_or_none"})
    ->ArgsProduct({{kTmpfs, kRewrite, kFresh},
                   {static_cast<int>(RewriteMode::kInPlace), static_cast<int>(RewriteMode::kWholeOrNone)}})
    ->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace gorva
