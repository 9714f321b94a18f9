// ENTRYPOINT: the host calls it once per phase of a filter run. The
// InstanceBlock lives in the host's data slot; every call works on a copy of
// it (the dialog too) that goes back into the slot at the end.
#include "plugin/entry_point.h"

#include <windows.h>

#include <initializer_list>

#include "abi/host_record.h"
#include "dialog/about_box.h"
#include "dialog/main_dialog.h"
#include "plugin/dialog_host.h"
#include "plugin/host_fill.h"
#include "plugin/module_instance.h"
#include "shell/preferences.h"
#include "shell/win32/chosen_pattern.h"
#include "shell/win32/plugin_blocks.h"
#include "support/memory.h"
#include "support/results.h"

namespace {
constexpr Rect16 kNoArea = {0, 0, 0, 0};
constexpr int kFolderCapacity = 1024;

// The InstanceBlock of the slot, made when the slot is empty; nullptr when it
// cannot be made.
InstanceBlock* instanceBlockOf(uint32_t* dataSlot) {
  if (!*dataSlot) {
    HandleBlock* handle = newHandleBlock(sizeof(InstanceBlock));
    if (!handle) return nullptr;
    *dataSlot = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(handle));
  }
  auto* handle = reinterpret_cast<HandleBlock*>(static_cast<uintptr_t>(*dataSlot));
  if (handleBlockSize(handle) < static_cast<int32_t>(sizeof(InstanceBlock))) return nullptr;
  return static_cast<InstanceBlock*>(handle->data);
}

void doParameters(InstanceBlock& instance) {
  ParameterBlock* block = ensureParameterBlock(instance.host->parameterHandle);
  if (!block) {
    instance.result = RESULT_OUT_OF_MEMORY;
    return;
  }
  block->showDialog = 1;
  char folder[kFolderCapacity];
  pluginFolder(folder, sizeof folder);
  FillAnchor anchor = block->fillAnchor ? FillAnchor::image : FillAnchor::area;
  readPreferences(folder, block->lastCollection, &anchor);  // a missing file keeps both
  block->fillAnchor = anchor == FillAnchor::image ? 1 : 0;
}

void doStart(InstanceBlock& instance) {
  HostRecord& host = *instance.host;
  ParameterBlock* block = ensureParameterBlock(host.parameterHandle);
  if (!block) {
    instance.result = RESULT_OUT_OF_MEMORY;
    return;
  }
  if (block->showDialog) {
    const ChosenBefore before = setChosenPatternAside(*block);
    runMainDialog(&instance, dialogHostOf(host, block));
    block->showDialog = 0;
    keepChosenPattern(*block, instance.result, before);
  }
  if (instance.result == RESULT_OK) {
    const FillAnchor anchor = block->fillAnchor ? FillAnchor::image : FillAnchor::area;
    const GradientChoice* gradient = gradientToFill(*block);
    instance.result = gradient ? gradientFromHost(host, *gradient, anchor)
                               : fillFromHost(host, patternToFill(*block), anchor);
  }
  host.inputArea = kNoArea;
  host.outputArea = kNoArea;
}

void doFinish(InstanceBlock& instance) {
  // A block without a name was made by a start without the parameters phase
  // (a repeat in a new process): it has nothing to say over the file's name.
  ParameterBlock* block = parameterBlockOf(instance.host->parameterHandle);
  if (block && block->lastCollection[0] > 0) {
    char folder[kFolderCapacity];
    pluginFolder(folder, sizeof folder);
    writePreferences(folder, block->lastCollection,
                     block->fillAnchor ? FillAnchor::image : FillAnchor::area);
  }
  for (HBITMAP* image : {&instance.generateImage, &instance.generatePressedImage}) {
    if (*image) DeleteObject(*image);
    *image = nullptr;
  }
}

void dispatch(int16_t selector, InstanceBlock& instance) {
  // Every phase but the about box works on the host's record.
  if (!instance.host && selector != FILTER_ABOUT) {
    instance.result = RESULT_BAD_SELECTOR;
    return;
  }
  switch (selector) {
    case FILTER_ABOUT:
      showAboutBox(moduleInstance);
      break;
    case FILTER_PARAMETERS:
      doParameters(instance);
      break;
    case FILTER_PREPARE:
      instance.host->prepareRequest = 0;
      break;
    case FILTER_START:
      doStart(instance);
      break;
    case FILTER_CONTINUE:
      instance.host->inputArea = kNoArea;
      instance.host->outputArea = kNoArea;
      instance.host->auxArea = kNoArea;
      break;
    case FILTER_FINISH:
      doFinish(instance);
      break;
    default:
      instance.result = RESULT_BAD_SELECTOR;
      break;
  }
}
}  // namespace

extern "C" void PATCHWERK_CALL ENTRYPOINT(int16_t selector, HostRecord* hostRecord,
                                          uint32_t* dataSlot, int16_t* resultOut) {
  if (!resultOut) return;
  InstanceBlock* stored = dataSlot ? instanceBlockOf(dataSlot) : nullptr;
  if (!stored) {
    *resultOut = RESULT_OUT_OF_MEMORY;
    return;
  }
  InstanceBlock instance = *stored;
  instance.result = RESULT_OK;
  instance.host = hostRecord;
  try {
    dispatch(selector, instance);
  } catch (...) {
    // Nothing that the plug-in throws (only allocation can) leaves the library.
    instance.result = RESULT_OUT_OF_MEMORY;
  }
  *resultOut = instance.result;
  *stored = instance;
}
