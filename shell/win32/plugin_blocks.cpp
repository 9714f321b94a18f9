// The ParameterBlock as the host keeps it: the HandleBlock in parameterHandle.
#include "shell/win32/plugin_blocks.h"

#include <cstdint>

#include "support/memory.h"

ParameterBlock* parameterBlockOf(HostRecord* host) {
  if (!host || !host->parameterHandle) return nullptr;
  auto* handle = reinterpret_cast<HandleBlock*>(static_cast<uintptr_t>(host->parameterHandle));
  // Only a block of the full size is ours to read and write.
  if (handleBlockSize(handle) < static_cast<int32_t>(sizeof(ParameterBlock))) return nullptr;
  return static_cast<ParameterBlock*>(handle->data);
}

ParameterBlock* ensureParameterBlock(HostRecord* host) {
  if (!host) return nullptr;
  if (ParameterBlock* block = parameterBlockOf(host)) return block;
  HandleBlock* handle = newHandleBlock(sizeof(ParameterBlock));
  if (!handle) return nullptr;
  host->parameterHandle = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(handle));
  return static_cast<ParameterBlock*>(handle->data);
}
