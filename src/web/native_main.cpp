// gorva-web-native: the web engine built for this machine, with the options
// of build-web/gorva-batch.mjs, so that the tests can hold the WebAssembly
// build against the very source it was made from, and that source against
// gorva-batch.
//
//   gorva-web-native [--out DIR] [--save FILE] [--shape KIND[:F]]... [--symmetric]... FILE...
#include <filesystem>
#include <iostream>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "rtl/errors.h"
#include "web/engine.h"

namespace {

constexpr const char* kProgram = "gorva-web-native";

int Usage(const std::string& what) {
    std::cerr << kProgram << ": " << what
              << "\nusage: " << kProgram
              << " [--out DIR] [--save FILE] [--shape linear|parabola|circle|mizes[:F]] [--symmetric] FILE...\n";
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    std::string out, save;
    std::vector<std::string> ops, files, args;
    // --name=value stands for --name value, as gorva-batch takes it.
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        const std::size_t eq = a.find('=');
        if (a.rfind("--", 0) == 0 && eq != std::string::npos) {
            args.push_back(a.substr(0, eq));
            args.push_back(a.substr(eq + 1));
        } else {
            args.push_back(a);
        }
    }
    const std::size_t count = args.size();
    for (std::size_t i = 0; i < count; ++i) {
        const std::string a = args[i];
        auto value = [&](std::string& to) {
            if (i + 1 >= count) return false;
            to = args[++i];
            return true;
        };
        if (a == "--out") {
            if (!value(out)) return Usage("--out: нужна папка");
        } else if (a == "--save") {
            if (!value(save)) return Usage("--save: нужен файл");
        } else if (a == "--shape") {
            std::string s;
            if (!value(s)) return Usage("--shape: нужна форма");
            ops.push_back(s);
        } else if (a == "--symmetric") {
            ops.push_back("symmetric");
        } else if (a.size() > 1 && a[0] == '-') {
            return Usage("неизвестный параметр " + a);
        } else {
            files.push_back(a);
        }
    }
    if (files.empty()) return Usage("нужен хотя бы один FILE");
    if (!save.empty() && files.size() > 1) return Usage("--save: только при одном файле");
    // The shape commands are read after the files are counted, as gorva-batch reads them.
    for (const std::string& op : ops) {
        const std::string problem = op == "symmetric" ? "" : gorva::web::ShapeProblem(op, '.');
        if (!problem.empty()) return Usage("--shape: " + problem);
    }

    // Output folders as gorva-batch plans them.
    std::vector<std::string> dirs;
    if (files.size() == 1) {
        dirs.push_back(out);
    } else {
        const std::filesystem::path base = out.empty() ? "." : out;
        std::set<std::string> used;
        for (const std::string& f : files) {
            std::string stem = std::filesystem::path(f).stem().string();
            if (stem.empty()) stem = "truss";
            std::string name = stem;
            for (int n = 2; used.count(name) != 0; ++n) name = stem + "-" + std::to_string(n);
            used.insert(name);
            dirs.push_back((base / name).string());
        }
    }
    auto t = std::make_unique<gorva::TrussData>();
    bool failed = false;
    for (std::size_t k = 0; k < files.size(); ++k) {
        // The folders made for a file that fails are taken away again.
        std::vector<std::filesystem::path> made;
        std::error_code ec;
        for (std::filesystem::path p = dirs[k]; !p.empty() && !std::filesystem::exists(p, ec); p = p.parent_path())
            made.push_back(p);
        try {
            if (!dirs[k].empty()) std::filesystem::create_directories(dirs[k]);
            gorva::web::RunBatchFile(*t, files[k], dirs[k], save, ops);
            std::cout << files[k] << ": Gorva.tex, Gorva.txt -> " << (dirs[k].empty() ? "." : dirs[k]) << '\n';
        } catch (const std::exception& e) {
            failed = true;
            for (const std::filesystem::path& p : made) std::filesystem::remove(p, ec);  // only when empty
            std::string text = e.what();
            for (std::size_t at; (at = text.find('\n')) != std::string::npos;) text.replace(at, 1, "; ");
            std::cerr << kProgram << ": " << files[k] << ": " << text << '\n';
        }
    }
    return failed ? 1 : 0;
}
