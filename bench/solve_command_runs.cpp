// Runs the Solve command COUNT times on the largest truss, for counting its
// system calls from outside (bench/solve_command_syscalls.sh):
//
//   gorva_solve_command_runs COUNT DIR [whole-or-none]
//
// The first command creates the reports in DIR, the others rewrite them.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "files/solve_pipeline.h"
#include "largest_truss.h"
#include "rtl/errors.h"

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: gorva_solve_command_runs COUNT DIR [whole-or-none]\n");
        return 2;
    }
    const int count = std::atoi(argv[1]);
    const auto mode = argc > 3 && std::strcmp(argv[3], "whole-or-none") == 0 ? gorva::RewriteMode::kWholeOrNone
                                                                             : gorva::RewriteMode::kInPlace;
    auto t = gorva::LargestTruss(/*mixed_angles=*/true);
    try {
        for (int i = 0; i < count; ++i) gorva::RunSolveCommand(*t, argv[2], mode);
    } catch (const gorva::RunError& e) {
        std::fprintf(stderr, "gorva_solve_command_runs: %s\n", e.what());
        return 1;
    }
    return 0;
}
