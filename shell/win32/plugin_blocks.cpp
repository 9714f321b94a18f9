// The ParameterBlock as the host keeps it: the HandleBlock in parameterHandle.
#include "shell/win32/plugin_blocks.h"

#include <cstdint>

#include "support/memory.h"

ParameterBlock* parameterBlockOf(uint32_t parameterHandle) {
  if (!parameterHandle) return nullptr;
  auto* handle = reinterpret_cast<HandleBlock*>(static_cast<uintptr_t>(parameterHandle));
  // Only a block of the full size is ours to read and write.
  if (handleBlockSize(handle) < static_cast<int32_t>(sizeof(ParameterBlock))) return nullptr;
  return static_cast<ParameterBlock*>(handle->data);
}

ParameterBlock* ensureParameterBlock(uint32_t& parameterHandle) {
  if (ParameterBlock* block = parameterBlockOf(parameterHandle)) return block;
  HandleBlock* handle = newHandleBlock(sizeof(ParameterBlock));
  if (!handle) return nullptr;
  parameterHandle = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(handle));
  return static_cast<ParameterBlock*>(handle->data);
}
