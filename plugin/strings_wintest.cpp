// The STRINGTABLE of the library's resources against the compiled-in texts,
// byte for byte, and the load hook's loader reading it. win_tests links the
// same resource script as the DLL.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstring>
#include <string>

#include "plugin/module_instance.h"
#include "support/string_table.h"

namespace {
std::string resourceText(HINSTANCE module, int id) {
  char buffer[512];
  const int n = LoadStringA(module, static_cast<UINT>(id), buffer, sizeof buffer);
  return std::string(buffer, n > 0 ? static_cast<size_t>(n) : 0);
}
}  // namespace

TEST(StringResources, EveryIdHoldsTheCompiledInText) {
  HINSTANCE module = GetModuleHandleA(nullptr);
  int withText = 0;
  for (int id = kFirstStringId - 1; id <= kLastStringId + 1; ++id) {
    SCOPED_TRACE(id);
    const char* text = stringTableText(id);
    EXPECT_EQ(resourceText(module, id), text ? text : "");
    if (text) ++withText;
  }
  EXPECT_EQ(withText, kLastStringId - kFirstStringId);  // every id but 18
  EXPECT_EQ(resourceText(module, STR_CONFIRM_CAPTION), "BEST\xC4TIGUNG");
}

TEST(StringResources, LoadHookLoaderServesLoadText) {
  const HINSTANCE before = moduleInstance;
  installStringResources(GetModuleHandleA(nullptr));
  EXPECT_EQ(moduleInstance, GetModuleHandleA(nullptr));
  for (int id = kFirstStringId; id <= kLastStringId; ++id) {
    const char* text = stringTableText(id);
    EXPECT_STREQ(loadText(id), text ? text : "") << id;
  }
  setStringLoader(nullptr);
  moduleInstance = before;
}
