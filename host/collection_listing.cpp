#include "host/collection_listing.h"

#include <windows.h>

#include "collections/collection_lister.h"
#include "host/win_text.h"
#include "support/string_table.h"

bool describeCollections(const std::string& pluginPath, std::string& text, std::string& error) {
  std::wstring folder = widen(pluginPath);
  const size_t slash = folder.find_last_of(L"\\/");
  folder = slash == std::wstring::npos ? L"." : folder.substr(0, slash);
  // The core's paths are UTF-8 on Windows; the folder's name is Windows-1252.
  const std::string collections =
      narrow(folder) + "\\" + fromWindows1252(stringTableText(STR_COLLECTIONS_FOLDER));
  if (collections.size() > 1000) {
    error = "cannot list the collections of " + narrow(folder) + ": the path is too long";
    return false;
  }
  text = collectionListing(collections.c_str(), true);
  return true;
}
