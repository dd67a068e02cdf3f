// The batch command as a whole process, each figure beside its yardstick,
// run alternately in the same benchmark so that the load of the machine
// falls on both alike:
//
//   Help         `gorva-batch --help` against a minimal C++ program
//                (bench/minimal_program.cpp: the C++ run time started and
//                one line written);
//   OneFile      one truss file, the largest truss, against CalculiX (ccx,
//                Debian package calculix-ccx) solving the same truss from
//                the input written here, one thread, its results printed;
//   ManyFiles    500 files in one process, per file, to fresh folders;
//   Picture      --picture: the first file pays for starting Qt, every
//                further one only for its drawing.
//
// CPU time is what the child used, user and system (wait4), wall time runs
// from the spawn to the exit. The benchmark's own time is the child's CPU
// time; the counters give the rest. Files go under TMPDIR (default /tmp).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iomanip>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "analysis/solve.h"
#include "files/data_file.h"
#include "largest_truss.h"
#include "model/truss_data.h"

extern char** environ;

namespace gorva {
namespace {

namespace fs = std::filesystem;

struct ChildTimes {
    double cpu = 0;   // seconds
    double wall = 0;  // seconds
    bool ok = false;  // ran and exited with 0
};

// Runs args[0] (looked up on PATH) in `dir` with its output thrown away.
ChildTimes Run(const std::vector<std::string>& args, const fs::path& dir, const std::vector<std::string>& env_extra = {}) {
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    std::vector<std::string> env_strings(env_extra);
    std::vector<char*> envp;
    for (std::string& e : env_strings) envp.push_back(e.data());
    for (char** e = environ; *e != nullptr; ++e) envp.push_back(*e);
    envp.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addchdir_np(&actions, dir.c_str());
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);

    ChildTimes t;
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    const int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) return t;
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) != pid) return t;
    t.wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    auto seconds = [](const timeval& v) { return static_cast<double>(v.tv_sec) + v.tv_usec * 1e-6; };
    t.cpu = seconds(usage.ru_utime) + seconds(usage.ru_stime);
    t.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return t;
}

// A fresh folder under TMPDIR, removed with its contents.
class Scratch {
public:
    Scratch() {
        const char* tmp = std::getenv("TMPDIR");
        std::string pattern = (fs::path(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") / "gorva-bench-XXXXXX").string();
        if (mkdtemp(pattern.data()) != nullptr) path_ = pattern;
    }
    ~Scratch() {
        std::error_code ec;
        if (!path_.empty()) fs::remove_all(path_, ec);
    }
    Scratch(const Scratch&) = delete;
    Scratch& operator=(const Scratch&) = delete;
    const fs::path& path() const { return path_; }

private:
    fs::path path_;
};

void WriteFile(const fs::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary);
    out << bytes;
}

// The subject's and the yardstick's times summed over the iterations, shown
// per iteration (or per file) and as ratios.
struct Pair {
    double cpu = 0, wall = 0, yard_cpu = 0, yard_wall = 0;

    void Report(benchmark::State& state, double per = 1) const {
        const double n = static_cast<double>(state.iterations()) * per;
        state.counters["cpu_ms"] = 1e3 * cpu / n;
        state.counters["wall_ms"] = 1e3 * wall / n;
        if (yard_cpu > 0) {
            state.counters["yardstick_cpu_ms"] = 1e3 * yard_cpu / static_cast<double>(state.iterations());
            state.counters["yardstick_wall_ms"] = 1e3 * yard_wall / static_cast<double>(state.iterations());
            state.counters["cpu_ratio"] = cpu / yard_cpu;
            state.counters["wall_ratio"] = wall / yard_wall;
        }
    }
};

void BM_Help(benchmark::State& state) {
    Scratch dir;
    Pair sum;
    for (auto _ : state) {
        const ChildTimes yard = Run({GORVA_MINIMAL_PATH}, dir.path());
        const ChildTimes batch = Run({GORVA_BATCH_PATH, "--help"}, dir.path());
        if (!yard.ok || !batch.ok) return state.SkipWithError("a run failed");
        sum.cpu += batch.cpu, sum.wall += batch.wall, sum.yard_cpu += yard.cpu, sum.yard_wall += yard.wall;
        state.SetIterationTime(batch.cpu);
    }
    sum.Report(state);
}
BENCHMARK(BM_Help)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(200);

// ------------------------------------------------------------ CalculiX

// The truss of `t` as a CalculiX input: its nodes in the solver's numbering
// (lower chord 1..N+1, upper chord N+2..2N+2) at their coordinates, its bars
// as two-node truss elements in the solver's order of unknowns, support A
// pinned, the rod of support B vertical, every node held in the plane, the
// loads as forces. Its reactions and bar forces are the solver's, as the
// truss is statically determinate: the stiffness only has to be some.
std::string CalculixInput(const TrussData& t) {
    const int n = t.N;
    std::ostringstream in;
    in << std::setprecision(12);  // CalculiX reads at most 20 characters a number
    in << "*HEADING\nGorva benchmark truss\n*NODE, NSET=NALL\n";
    long double x = 0;
    for (int j = 1; j <= n + 1; ++j) {
        in << j << ", " << static_cast<double>(x) << ", " << t.y[j].ToDouble() << ", 0\n";
        in << n + 1 + j << ", " << static_cast<double>(x) << ", "
           << static_cast<double>(static_cast<long double>(t.y[j]) + t.h[j]) << ", 0\n";
        if (j <= n) x += t.a[j];
    }
    in << "*ELEMENT, TYPE=T3D2, ELSET=EALL\n";
    int e = 0;
    for (int i = 1; i <= n; ++i) in << ++e << ", " << i << ", " << i + 1 << "\n";
    for (int j = 1; j <= n + 1; ++j) in << ++e << ", " << j << ", " << n + 1 + j << "\n";
    for (int i = 1; i <= n; ++i) in << ++e << ", " << n + 1 + i << ", " << n + 2 + i << "\n";
    for (int i = 1; i <= n; ++i) {
        if (t.Diag[i] == kBackslash)
            in << ++e << ", " << n + 1 + i << ", " << i + 1 << "\n";
        else
            in << ++e << ", " << n + 2 + i << ", " << i << "\n";
    }
    in << "*MATERIAL, NAME=STEEL\n*ELASTIC\n2.1E11, 0.3\n"
       << "*SOLID SECTION, ELSET=EALL, MATERIAL=STEEL\n0.01\n"
       << "*NSET, NSET=NA\n" << t.SupportA << "\n"
       << "*BOUNDARY\nNALL, 3\n" << t.SupportA << ", 1, 2\n" << t.SupportB << ", 2\n"
       << "*STEP\n*STATIC\n*CLOAD\n";
    for (int k = 1; k <= t.Np; ++k) {
        const long double phi = t.LoadAngle[k] * kPi / 180;
        in << t.LoadNode[k] << ", 1, " << static_cast<double>(t.LoadForce[k] * std::cos(phi)) << "\n"
           << t.LoadNode[k] << ", 2, " << static_cast<double>(t.LoadForce[k] * std::sin(phi)) << "\n";
    }
    in << "*NODE PRINT, NSET=NA\nRF\n*EL PRINT, ELSET=EALL\nS\n*END STEP\n";
    return in.str();
}

// The vertical reaction at support A in CalculiX's printed results.
double CalculixYa(const fs::path& dat, int support_a) {
    std::ifstream in(dat);
    bool in_forces = false;
    for (std::string line; std::getline(in, line);) {
        if (line.find("forces (fx,fy,fz)") != std::string::npos) in_forces = true;
        std::istringstream fields(line);
        int node = 0;
        double fx = 0, fy = 0;
        if (in_forces && fields >> node >> fx >> fy && node == support_a) return fy;
    }
    return NAN;
}

void BM_OneFile(benchmark::State& state) {
    Scratch dir;
    auto t = LargestTruss(false);
    WriteFile(dir.path() / "truss.txt", TrussFileText(*t));
    WriteFile(dir.path() / "truss.inp", CalculixInput(*t));
    // The same truss: CalculiX's reaction at A is the solver's.
    SolveTruss(*t);
    const ChildTimes first = Run({"ccx", "-i", "truss"}, dir.path(), {"OMP_NUM_THREADS=1"});
    if (!first.ok) return state.SkipWithError("ccx failed or is not installed (calculix-ccx)");
    const double ya = t->Solution[t->EqCount - 1][1].ToDouble();
    if (!(std::fabs(CalculixYa(dir.path() / "truss.dat", t->SupportA) - ya) <= 1e-5 * std::fabs(ya)))  // printed to 7 digits
        return state.SkipWithError("CalculiX solved another truss");

    Pair sum;
    for (auto _ : state) {
        const ChildTimes yard = Run({"ccx", "-i", "truss"}, dir.path(), {"OMP_NUM_THREADS=1"});
        const ChildTimes batch = Run({GORVA_BATCH_PATH, "--out", "out", "truss.txt"}, dir.path());
        if (!yard.ok || !batch.ok) return state.SkipWithError("a run failed");
        sum.cpu += batch.cpu, sum.wall += batch.wall, sum.yard_cpu += yard.cpu, sum.yard_wall += yard.wall;
        state.SetIterationTime(batch.cpu);
    }
    sum.Report(state);
}
BENCHMARK(BM_OneFile)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(50);

// ------------------------------------------------------------ many files

// `files` copies of the largest truss, each in its own file, in one run with
// `options`; every run writes its reports into fresh folders. Times per file.
void RunFiles(benchmark::State& state, int files, const std::vector<std::string>& options) {
    Scratch dir;
    const std::string text = TrussFileText(*LargestTruss(false));
    std::vector<std::string> args = {GORVA_BATCH_PATH, "--out", "out"};
    args.insert(args.end(), options.begin(), options.end());
    for (int f = 0; f < files; ++f) {
        const std::string name = "truss" + std::to_string(f) + ".txt";
        WriteFile(dir.path() / name, text);
        args.push_back(name);
    }
    Pair sum;
    for (auto _ : state) {
        fs::remove_all(dir.path() / "out");
        const ChildTimes batch = Run(args, dir.path());
        if (!batch.ok) return state.SkipWithError("the run failed (a build without the windows has no --picture)");
        sum.cpu += batch.cpu, sum.wall += batch.wall;
        state.SetIterationTime(batch.cpu);
    }
    sum.Report(state, files);
}

// 500 files; arg 1 is 1 for --json.
void BM_ManyFiles(benchmark::State& state) {
    RunFiles(state, static_cast<int>(state.range(0)), state.range(1) != 0 ? std::vector<std::string>{"--json"}
                                                                        : std::vector<std::string>{});
}
BENCHMARK(BM_ManyFiles)
    ->ArgNames({"files", "json"})
    ->Args({500, 0})
    ->Args({500, 1})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

// --picture for 1 and for 20 files, and the same files without it: what
// the module costs once, and per file.
void BM_Picture(benchmark::State& state) {
    RunFiles(state, static_cast<int>(state.range(0)), state.range(1) != 0 ? std::vector<std::string>{"--picture"}
                                                                        : std::vector<std::string>{});
}
BENCHMARK(BM_Picture)
    ->ArgNames({"files", "picture"})
    ->Args({1, 0})
    ->Args({1, 1})
    ->Args({20, 0})
    ->Args({20, 1})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(20);

}  // namespace
}  // namespace gorva

BENCHMARK_MAIN();
