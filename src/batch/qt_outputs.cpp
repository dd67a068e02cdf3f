#include "batch/qt_outputs.h"

#include <dlfcn.h>
#include <unistd.h>

#include <filesystem>
#include <system_error>
#include <vector>

#include "rtl/errors.h"

namespace gorva {

namespace {

// The folder of the running program, symbolic links resolved, so that a
// link to the program in another folder still finds its module.
std::filesystem::path ProgramDir() {
    std::error_code ec;
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::filesystem::path() : exe.parent_path();
}

std::vector<std::filesystem::path> Candidates() {
    const std::filesystem::path dir = ProgramDir();
    return {dir / GORVA_QT_OUTPUTS_FILE, (dir / GORVA_QT_OUTPUTS_INSTALLED_DIR / GORVA_QT_OUTPUTS_FILE).lexically_normal()};
}

}  // namespace

QtOutputs QtOutputs::Load() {
    const std::vector<std::filesystem::path> candidates = Candidates();
    for (const std::filesystem::path& path : candidates) {
        if (::access(path.c_str(), F_OK) != 0) continue;
        // Every symbol resolved now: a module that cannot work fails here,
        // before any report is written, not in the middle of the run.
        void* module = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (module == nullptr) throw RunError("модуль " + path.string() + " не загружается: " + ::dlerror());
        void* entry = ::dlsym(module, kQtOutputsEntry);
        if (entry == nullptr)
            throw RunError("модуль " + path.string() + " не подходит: в нём нет " + kQtOutputsEntry);
        return QtOutputs(reinterpret_cast<GorvaWriteOutput*>(entry));
    }
    std::string searched;
    for (const std::filesystem::path& path : candidates) searched += (searched.empty() ? "" : ", ") + path.string();
    throw RunError(std::string("нет модуля ") + GORVA_QT_OUTPUTS_FILE + " (искали: " + searched + ")");
}

void QtOutputs::Write(const char* kind, TrussData& t, const std::string& path,
                      const GorvaOutputOptions& options) const {
    if (const char* error = write_(kind, &t, path.c_str(), &options)) throw RunError(error);
}

}  // namespace gorva
