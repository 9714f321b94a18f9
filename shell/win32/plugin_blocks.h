#ifndef PATCHWERK_SHELL_WIN32_PLUGIN_BLOCKS_H
#define PATCHWERK_SHELL_WIN32_PLUGIN_BLOCKS_H
// The two blocks the plug-in keeps with the host between calls: the
// InstanceBlock in the host's data slot and the ParameterBlock in its
// parameterHandle, both inside HandleBlocks. 32-bit layouts.
#include <windows.h>

#include <cstddef>
#include <cstdint>

struct HostRecord;
struct PatternRecord;

struct InstanceBlock {
  int16_t result;  // of the current call; 0 at the start of every call
  HostRecord* host;
  HBITMAP toggleExpandedImage;          // bitmap 110
  HBITMAP toggleExpandedPressedImage;   // 111
  HBITMAP toggleCollapsedImage;         // 108
  HBITMAP toggleCollapsedPressedImage;  // 109
  HBITMAP generateImage;                // 114
  HBITMAP generatePressedImage;         // 115
  HBITMAP pencilImage;                  // 116
  HBITMAP pencilActiveImage;            // 117
  HBITMAP dropperImage;                 // 112
  HBITMAP dropperActiveImage;           // 119
  HBITMAP eraserImage;                  // 113
  HBITMAP eraserActiveImage;            // 118
  HCURSOR pencilCursor;                 // cursor 120
  HCURSOR dropperCursor;                // 101
  HCURSOR eraserCursor;                 // 121
};

#pragma pack(push, 1)
struct ParameterBlock {
  int16_t reserved0;
  int16_t showDialog;
  PatternRecord* chosenPattern;
  uint8_t lastCollection[256];  // PString
  // The load of the library that last stored chosenPattern; the host may keep
  // a block across loads, when chosenPattern points at nothing of this one.
  uint32_t chosenToken;
  // 1: fills start their tile at the image's origin (from the preferences
  // file, changed in the dialog); 0 at the area's corner.
  uint8_t fillAnchor;
  // 1: the dialog chose a gradient (chosen_pattern.h), which is filled in
  // place of chosenPattern.
  uint8_t fillGradient;
  uint8_t reserved270[258];
};
#pragma pack(pop)
static_assert(sizeof(ParameterBlock) == 528, "ParameterBlock is 528 bytes");
static_assert(offsetof(ParameterBlock, showDialog) == 2 &&
                  offsetof(ParameterBlock, chosenPattern) == 4 &&
                  offsetof(ParameterBlock, lastCollection) == 8 &&
                  offsetof(ParameterBlock, chosenToken) == 264 &&
                  offsetof(ParameterBlock, fillAnchor) == 268,
              "ParameterBlock layout");

// The ParameterBlock of the host's parameterHandle (a HandleBlock*), or nullptr.
ParameterBlock* parameterBlockOf(uint32_t parameterHandle);
// The same, made (all zero) when the host holds none; nullptr when no memory.
ParameterBlock* ensureParameterBlock(uint32_t& parameterHandle);

#endif
