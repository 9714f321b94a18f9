#include "host/collection_listing.h"

#include <windows.h>

#include <cstring>

#include "collections/collection_file.h"
#include "collections/collection_list.h"
#include "host/win_text.h"
#include "support/file_io.h"
#include "support/pstring.h"
#include "support/string_table.h"
#include "ui/editor_state.h"
#include "ui/no_window_port.h"

namespace {

// The dialog as far as the reader talks to it: the pattern list takes items,
// a message box is kept as a note instead of shown.
struct ListingPort : NoWindowPort {
  intptr_t items = 0;
  std::string notes;
  intptr_t sendToControl(int, unsigned message, uintptr_t, intptr_t) override {
    if (message == LBM_RESETCONTENT) items = 0;
    return message == LBM_ADDSTRING ? items++ : 0;
  }
  int messageBox(BoxOwner, const char* text, const char*, unsigned style) override {
    notes += std::string(notes.empty() ? "" : "; ") + text;
    return (style & BOX_YESNO) ? ANSWER_NO : ANSWER_OK;
  }
};

std::string fromPString(const uint8_t* name) {
  return fromWindows1252(std::string(reinterpret_cast<const char*>(name + 1), name[0]));
}

// The folder's text for the core's file calls (the active code page).
bool toAnsi(const std::wstring& wide, char* out, int capacity) {
  BOOL lost = FALSE;
  const int n = WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, wide.c_str(), -1, out, capacity,
                                    nullptr, &lost);
  return n > 0 && !lost;
}

// Whether the scan finds a collection, by its own test: a file, not a
// folder, that opens for reading.
struct Probe {
  const EditorState* state;
  bool found;
};
void probeFile(const char* name, void* context) {
  auto& probe = *static_cast<Probe*>(context);
  char path[kCollectionPathCapacity];
  if (probe.found || !collectionPath(*probe.state, name, "", path, sizeof path) || isFolder(path))
    return;
  FileHandle* file = openFile(path, "rb");
  probe.found = file != nullptr;
  closeFile(file);
}

}  // namespace

bool describeCollections(const std::string& pluginPath, std::string& text, std::string& error) {
  std::wstring folder = widen(pluginPath);
  const size_t slash = folder.find_last_of(L"\\/");
  folder = slash == std::wstring::npos ? L"." : folder.substr(0, slash);
  static EditorState state;  // large; the dialog keeps one static instance too
  std::memset(&state, 0, sizeof state);
  char base[sizeof state.collectionsFolder];
  if (!toAnsi(folder, base, static_cast<int>(sizeof base) - 32)) {
    error = "cannot list the collections of " + narrow(folder) +
            ": the folder's name has characters outside the code page";
    return false;
  }
  std::snprintf(state.collectionsFolder, sizeof state.collectionsFolder, "%s\\%s", base,
                loadText(STR_COLLECTIONS_FOLDER));

  // With no collection file at all the dialog would make the default one;
  // listing makes nothing.
  Probe probe = {&state, false};
  listFolder(state.collectionsFolder, loadText(STR_COLLECTION_EXTENSION), probeFile, &probe);
  if (!probe.found) {
    text = "(no collections yet: the dialog makes \"" + fromWindows1252(loadText(STR_COLLECTION)) +
           "\")\n";
    return true;
  }
  ListingPort port;
  scanCollections(port, state);
  text.clear();
  for (CollectionEntry* entry = state.collections; entry; entry = entry->next) {
    uint8_t name[257];
    displayName(*entry, name);
    text += fromPString(name) + "\n";
    state.currentCollection = entry;
    port.notes.clear();
    const int16_t read = readCollection(port, state);
    if (!port.notes.empty()) text += "  (" + fromWindows1252(port.notes) + ")\n";
    if (read != 0) text += "  (the file cannot be read: " + std::to_string(read) + ")\n";
    for (int32_t i = 0; i < state.patternCount; ++i) {
      const PatternRecord& p = state.patterns[i];
      text += "  " + fromPString(p.name) + "\t" + std::to_string(p.size) + "x" +
              std::to_string(p.size) + "\n";
    }
  }
  releaseEditorState(state);
  return true;
}
