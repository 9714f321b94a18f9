#ifndef PATCHWERK_SHELL_WIN32_CHOSEN_PATTERN_H
#define PATCHWERK_SHELL_WIN32_CHOSEN_PATTERN_H
// The pattern a start selector fills with. The dialog leaves chosenPattern
// pointing into its pattern array, which goes at the next dialog start, and a
// host may hand back a ParameterBlock from an earlier load of the library.
// So the choice is copied into a record of the library at once, and the block
// is marked with this load's token: only a block so marked, pointing at that
// copy, is ever read from.
#include <cstdint>

struct GradientChoice;
struct ParameterBlock;
struct PatternRecord;

// Nonzero, and different for every load of the library.
uint32_t loadToken();

// Before a dialog run: what the block held, and chosenPattern cleared, so that
// afterwards it holds nothing but what this run's dialog stored.
struct ChosenBefore {
  PatternRecord* pattern;
  uint32_t token;
  uint8_t gradient;
};
ChosenBefore setChosenPatternAside(ParameterBlock& block);

// After a dialog run: on "&Füllen" (result 0) the chosen record, if any, is
// copied and chosenPattern points at the copy; a cancelled dialog leaves the
// block as it was before.
void keepChosenPattern(ParameterBlock& block, int16_t dialogResult, const ChosenBefore& before);

// The record to fill with, or nullptr: none chosen, or not by this load.
const PatternRecord* patternToFill(const ParameterBlock& block);

// The library's one gradient record: the dialog writes the gradient it
// chose here and sets the block's fillGradient.
GradientChoice& gradientChoice();
// The gradient to fill with, or nullptr: none chosen, or not by this load.
const GradientChoice* gradientToFill(const ParameterBlock& block);

#endif
