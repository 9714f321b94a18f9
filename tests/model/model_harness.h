#ifndef PATCHWERK_TESTS_MODEL_MODEL_HARNESS_H
#define PATCHWERK_TESTS_MODEL_MODEL_HARNESS_H
// The scenario harness on the model: the model is both the port and the
// script, and the folder a fresh temporary one.
#include "tests/model/model_port.h"
#include "tests/scenarios/harness.h"
#include "tests/temp_folder.h"

// ModelType: ModelPort, or a test's own subclass of it.
template <typename ModelType>
struct ModelHarnessOf : scenario::Harness {
  ModelType model;
  TempFolder temp;
  Port& port() override { return model; }
  ModelPort& script() override { return model; }
  std::string folder() override { return temp.path; }
};
using ModelHarness = ModelHarnessOf<ModelPort>;

#endif
