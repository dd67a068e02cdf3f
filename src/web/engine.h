// The engine of the web page (engine.cpp): the C functions JavaScript calls,
// and the batch run they share with the native build of the same source.
#pragma once

#include <string>
#include <vector>

#include "model/truss_data.h"

namespace gorva::web {

// One command of the Shape menu, or Symmetric: "symmetric", "linear",
// "parabola[:F]", "circle", "mizes[:F]" (F the rise, read as the window's
// prompt reads it, with `sep` as the decimal separator; 1 when not given).
void ApplyShape(TrussData& t, const std::string& op, char sep);

// What is wrong with a --shape KIND[:F] of the batch command, as gorva-batch
// words it; empty when nothing is.
std::string ShapeProblem(const std::string& op, char sep);

// The batch command on one file (none: the start-up truss): read it, bring it
// into the drawing's state, apply `ops` in order, solve, write Gorva.tex and
// Gorva.txt into `out_dir`, then save the model to `save` if one is given.
void RunBatchFile(TrussData& t, const std::string& in, const std::string& out_dir, const std::string& save,
                  const std::vector<std::string>& ops);

}  // namespace gorva::web

extern "C" {
const char* gorva_error();
int gorva_reset();
int gorva_open(const char* path);
int gorva_save(const char* path);
const char* gorva_model_json(char sep);
const char* gorva_controls_to_model(const char* texts, char sep);
const char* gorva_shape_problem(const char* op, char sep);
int gorva_shape(const char* op, char sep);
const char* gorva_picture_svg(int width, int height, int box1_height);
int gorva_click(int x, int y);
int gorva_solve(const char* dir);
const char* gorva_results_json(char sep);
const char* gorva_forces_svg(int width, int height, char sep);
const char* gorva_live_forces_svg(int width, int height, char sep);
int gorva_batch(const char* in, const char* out_dir, const char* save, const char* ops);
}
