// The phases of the real library around the dialog: the parameters and finish
// selectors with the preferences file of the plug-in folder, and a repeated
// run without the dialog, which fills with the pattern chosen last: also after
// a later dialog was cancelled (its start released the pattern array the
// choice pointed into), and never with a choice of an earlier load.
#include <gtest/gtest.h>

#include <cstring>

#include "shell/win32/plugin_blocks.h"
#include "support/memory.h"
#include "support/string_table.h"
#include "tests/e2e/e2e_support.h"
#include "ui/control_ids.h"

namespace {

std::string preferencesPath(const PluginCopy& plugin) {
  return plugin.folder + "\\Patchwerk-Voreinstellungen";
}

void writeText(const std::string& path, const char* text) {
  FILE* file = std::fopen(path.c_str(), "wb");
  ASSERT_TRUE(file);
  std::fputs(text, file);
  std::fclose(file);
}

std::string readText(const std::string& path) {
  const std::vector<uint8_t> bytes = readWholeFile(path);
  return std::string(bytes.begin(), bytes.end());
}

// One selector straight into the library, as a host without images calls it.
struct DirectHost {
  HostRecord record = {};
  uint32_t dataSlot = 0;
  int16_t call(PluginCopy& plugin, int16_t selector) {
    int16_t result = 12345;
    plugin.session.plugin.entry(selector, &record, &dataSlot, &result);
    return result;
  }
  const ParameterBlock* parameters() const {
    if (!record.parameterHandle) return nullptr;
    const auto* handle = reinterpret_cast<const HandleBlock*>(uintptr_t(record.parameterHandle));
    return static_cast<const ParameterBlock*>(handle->data);
  }
  std::string lastCollection() const {
    const ParameterBlock* block = parameters();
    if (!block) return "(no block)";
    return std::string(reinterpret_cast<const char*>(block->lastCollection) + 1,
                       block->lastCollection[0]);
  }
};

TEST(Phases, LibraryStringTableHoldsTheCompiledInTexts) {
  HMODULE library = LoadLibraryExA(builtPlugin.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
  ASSERT_NE(library, nullptr) << builtPlugin;
  for (int id = kFirstStringId - 1; id <= kLastStringId + 1; ++id) {
    char buffer[512];
    const int n = LoadStringA(library, static_cast<UINT>(id), buffer, sizeof buffer);
    const char* text = stringTableText(id);
    EXPECT_EQ(std::string(buffer, n > 0 ? size_t(n) : 0), text ? text : "") << id;
  }
  FreeLibrary(library);
}

TEST(Phases, ParametersReadThePreferencesAndFinishWritesThemBack) {
  PluginCopy plugin;
  ASSERT_TRUE(loadPluginCopy(plugin, "phases"));
  DirectHost host;
  // Finish before any parameters phase: no block, so no file.
  EXPECT_EQ(host.call(plugin, 5), 0);
  EXPECT_FALSE(fileExists(preferencesPath(plugin)));

  // No preferences file: the new block's name stays empty.
  EXPECT_EQ(host.call(plugin, 1), 0);
  ASSERT_NE(host.parameters(), nullptr);
  EXPECT_EQ(host.parameters()->showDialog, 1);
  EXPECT_EQ(host.lastCollection(), "");

  writeText(preferencesPath(plugin), "Other: x\nLastCollection:   Sommer 50%\n");
  EXPECT_EQ(host.call(plugin, 1), 0);
  EXPECT_EQ(host.lastCollection(), "Sommer 50%");

  DeleteFileA(preferencesPath(plugin).c_str());
  EXPECT_EQ(host.call(plugin, 5), 0);
  EXPECT_EQ(readText(preferencesPath(plugin)), "LastCollection: Sommer 50%\r\n");
  unloadPluginCopy(plugin);
}

// Input sent the moment a dialog has opened can land where the pointer rested
// before, on the last dialog's "&Füllen" (seen under Xvfb): wait a little.
void letPointerSettle() { Sleep(500); }

int repeatRun(PluginCopy& plugin, const std::string& in, const std::string& out) {
  HostOptions options;
  std::string error;
  if (!parseOptions({"repeat", in, out}, options, error)) {
    ADD_FAILURE() << error;
    return -1;
  }
  return runPairs(plugin.session, options);
}

TEST(Phases, RepeatFillsWithTheChoiceOfTheLastFillingDialogOfThisLoad) {
  PluginCopy plugin;
  ASSERT_TRUE(loadPluginCopy(plugin, "repeat"));
  makeCollectionsFolder(plugin);
  const FilePattern first = plainPattern("Erstes", 2, 35);
  FilePattern second = plainPattern("Zweites", 3, 180);
  second.color[1][2] = webColor(5);
  second.colorIndex[1][2] = 5;
  ASSERT_TRUE(writeCollectionFile(collectionsFolder(plugin) + "\\Sammlung.col", {first, second}));
  const std::string in = writeInputImage(plugin.folder, 11, 8, 0x804020);
  const std::string out = plugin.folder + "\\out.png";

  // "&Füllen" on the second pattern.
  int status = runDialog(plugin, in, out, [&](HWND dialog) {
    letPointerSettle();
    EXPECT_TRUE(clickListItem(dialog, IDC_PATTERN_LIST, 1));
    EXPECT_TRUE(clickControl(dialog, IDOK));
  });
  ASSERT_EQ(status, 0);
  Image image;
  ASSERT_TRUE(readImage(out, image));
  EXPECT_TRUE(filledWith(image, second));

  // A dialog, cancelled: its start released the array the choice was in.
  const std::string cancelled = plugin.folder + "\\cancelled.png";
  status = runDialog(plugin, in, cancelled, [&](HWND dialog) {
    letPointerSettle();
    EXPECT_TRUE(clickControl(dialog, IDCANCEL));
  });
  EXPECT_EQ(status, kExitResult);
  EXPECT_FALSE(fileExists(cancelled));

  // The repeat still fills with the second pattern.
  const std::string repeated = plugin.folder + "\\repeated.png";
  EXPECT_EQ(repeatRun(plugin, in, repeated), 0);
  ASSERT_TRUE(readImage(repeated, image));
  EXPECT_TRUE(filledWith(image, second));

  // The host keeps its blocks while the library is loaded anew: the choice
  // of the earlier load is not read, nothing is filled.
  FreeLibrary(plugin.session.plugin.module);
  std::string error;
  ASSERT_TRUE(loadPlugin(plugin.folder + "\\Patchwerk.qpf", plugin.session.plugin, error)) << error;
  const std::string reloaded = plugin.folder + "\\reloaded.png";
  EXPECT_EQ(repeatRun(plugin, in, reloaded), kExitResult);
  EXPECT_FALSE(fileExists(reloaded));
  unloadPluginCopy(plugin);
}

}  // namespace
