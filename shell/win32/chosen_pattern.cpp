#include "shell/win32/chosen_pattern.h"

#include <windows.h>

#include <cstring>

#include "patterns/pattern_record.h"
#include "shell/gradient_fill.h"
#include "shell/win32/plugin_blocks.h"

namespace {
// One copy for the library: the dialog's state is one for the library too,
// so the pattern chosen last is the one to repeat.
PatternRecord chosenCopy;
GradientChoice chosenGradient;

uint32_t makeToken() {
  // A counter reading, the clock and the process: two loads never meet on all.
  LARGE_INTEGER counter = {};
  QueryPerformanceCounter(&counter);
  uint32_t token = static_cast<uint32_t>(counter.LowPart) * 2654435761u;
  token ^= static_cast<uint32_t>(counter.HighPart);
  token ^= GetTickCount() * 40503u;
  token ^= GetCurrentProcessId() << 16;
  return token ? token : 1;
}
}  // namespace

uint32_t loadToken() {
  static const uint32_t token = makeToken();
  return token;
}

ChosenBefore setChosenPatternAside(ParameterBlock& block) {
  const ChosenBefore before = {block.chosenPattern, block.chosenToken, block.fillGradient};
  block.chosenPattern = nullptr;
  block.fillGradient = 0;
  return before;
}

void keepChosenPattern(ParameterBlock& block, int16_t dialogResult, const ChosenBefore& before) {
  if (dialogResult != 0) {
    block.chosenPattern = before.pattern;
    block.chosenToken = before.token;
    block.fillGradient = before.gradient;
    return;
  }
  // Set by this run's dialog: a record of its live pattern array, or none.
  if (block.chosenPattern && block.chosenPattern != &chosenCopy) {
    std::memcpy(&chosenCopy, block.chosenPattern, sizeof chosenCopy);
    block.chosenPattern = &chosenCopy;
  }
  block.chosenToken = loadToken();
}

const PatternRecord* patternToFill(const ParameterBlock& block) {
  if (block.chosenToken != loadToken() || block.chosenPattern != &chosenCopy) return nullptr;
  return &chosenCopy;
}

GradientChoice& gradientChoice() { return chosenGradient; }

const GradientChoice* gradientToFill(const ParameterBlock& block) {
  if (block.chosenToken != loadToken() || !block.fillGradient) return nullptr;
  return &chosenGradient;
}
