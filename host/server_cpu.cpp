#include "host/server_cpu.h"

#include <windows.h>

#include <cstdlib>

bool runOnProcessor(const char* text) {
  if (!text || !*text) return false;
  char* end = nullptr;
  const long cpu = std::strtol(text, &end, 10);
  DWORD_PTR process = 0, system = 0;
  if (*end || cpu < 0 || cpu >= static_cast<long>(sizeof(DWORD_PTR) * 8) ||
      !GetProcessAffinityMask(GetCurrentProcess(), &process, &system))
    return false;
  const DWORD_PTR mask = DWORD_PTR{1} << cpu;
  return (process & mask) && SetThreadAffinityMask(GetCurrentThread(), mask) != 0;
}

void followTheServer() {
  char text[8];
  const DWORD n = GetEnvironmentVariableA("PATCHWERK_SERVER_CPU", text, sizeof text);
  if (n > 0 && n < sizeof text) runOnProcessor(text);
}
