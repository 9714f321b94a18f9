#include "shell/preferences.h"

#include <cstdio>
#include <cstring>

#include "support/file_io.h"
#include "support/memory.h"
#include "support/paths.h"
#include "support/pstring.h"
#include "support/results.h"
#include "support/string_table.h"

// The file is text: one "Key: value" a line. Lines are taken whole, however
// long; a line ends at its newline (a CR before it goes too), at a zero byte,
// or at the end of the file.

namespace {
constexpr const char* kLastCollectionKey = "LastCollection:";
constexpr const char* kFillAnchorKey = "FillAnchor:";
constexpr const char* kImageAnchor = "image";
constexpr const char* kAreaAnchor = "area";
constexpr int kPathCapacity = 1300;
constexpr int kPreferencesLockWait = 2000;  // milliseconds

bool preferencesPath(const char* folder, char* path) {
  const int n = std::snprintf(path, kPathCapacity, "%s" PATH_SEP_STR "%s", folder ? folder : ".",
                              loadText(STR_PREFERENCES_FILE));
  return n >= 0 && n < kPathCapacity;
}

bool isKey(const char* line, int32_t keyLength, const char* key) {
  return keyLength == static_cast<int32_t>(std::strlen(key)) &&
         std::memcmp(line, key, static_cast<size_t>(keyLength)) == 0;
}

bool isWord(const char* value, int32_t length, const char* word) {
  return length == static_cast<int32_t>(std::strlen(word)) &&
         std::memcmp(value, word, static_cast<size_t>(length)) == 0;
}

// One line, without its end: the value of "LastCollection:" when it has one,
// and the anchor of "FillAnchor:" (another word leaves it as it was).
void parseLine(const char* line, int32_t length, uint8_t* result, FillAnchor& anchor) {
  const void* colon = std::memchr(line, ':', static_cast<size_t>(length));
  if (!colon) return;  // no key
  const int32_t keyLength = static_cast<int32_t>(static_cast<const char*>(colon) - line) + 1;
  int32_t at = keyLength;
  while (at < length && line[at] == ' ') ++at;
  const int32_t valueLength = length - at;
  if (valueLength <= 0) return;  // an earlier value stays
  if (isKey(line, keyLength, kFillAnchorKey)) {
    if (isWord(line + at, valueLength, kImageAnchor)) anchor = FillAnchor::image;
    if (isWord(line + at, valueLength, kAreaAnchor)) anchor = FillAnchor::area;
    return;
  }
  if (!isKey(line, keyLength, kLastCollectionKey)) return;
  const int32_t n = valueLength > 255 ? 255 : valueLength;  // what a PString holds
  std::memcpy(result + 1, line + at, static_cast<size_t>(n));
  result[0] = static_cast<uint8_t>(n);
}
}  // namespace

void parsePreferences(const char* text, int32_t length, uint8_t* lastCollection,
                      FillAnchor* anchor) {
  uint8_t result[256] = {0};
  FillAnchor foundAnchor = FillAnchor::area;
  int32_t at = 0;
  while (text && at < length && text[at] != 0) {  // a line that begins with a zero byte ends it all
    const void* newline = std::memchr(text + at, '\n', static_cast<size_t>(length - at));
    const int32_t end =
        newline ? static_cast<int32_t>(static_cast<const char*>(newline) - text) : length;
    // A zero byte inside the line ends its text.
    const void* zero = std::memchr(text + at, 0, static_cast<size_t>(end - at));
    int32_t lineEnd = zero ? static_cast<int32_t>(static_cast<const char*>(zero) - text) : end;
    if (!zero && newline && lineEnd > at && text[lineEnd - 1] == '\r') --lineEnd;
    parseLine(text + at, lineEnd - at, result, foundAnchor);
    at = newline ? end + 1 : length;
  }
  copyPString(lastCollection, result);
  if (anchor) *anchor = foundAnchor;
}

ResultCode readPreferences(const char* folder, uint8_t* lastCollection, FillAnchor* anchor) {
  char path[kPathCapacity];
  if (!preferencesPath(folder, path)) return RESULT_FILE_ERROR;
  // A run starts here: what a write that ended with its process left behind goes.
  const char* name = loadText2(STR_PREFERENCES_FILE);
  removeStaleTemporaryFiles(folder ? folder : ".", name, name);
  FileHandle* file = openFile(path, "r");
  if (!file) return RESULT_FILE_ERROR;  // lastCollection stays as it was
  int32_t size = 0;
  fileSize(file, size);
  char* text = size > 0 ? static_cast<char*>(allocBlock(size)) : nullptr;
  if (size > 0 && !text) {
    closeFile(file);
    return RESULT_OUT_OF_MEMORY;
  }
  // In text mode fewer characters may come than the file has bytes.
  const int32_t got = text ? readSome(file, size, text) : 0;
  closeFile(file);
  parsePreferences(text, got, lastCollection, anchor);
  freeBlock(text);
  return RESULT_OK;
}

namespace {
// "Key: value" and its newline at text[n], the value a PString; the name goes
// in literally, it is never a format.
void addPreferenceLine(char* text, int32_t& n, const char* key, const uint8_t* value) {
  const size_t keyLength = std::strlen(key);
  std::memcpy(text + n, key, keyLength);
  n += static_cast<int32_t>(keyLength);
  text[n++] = ' ';
  std::memcpy(text + n, value + 1, value[0]);
  n += value[0];
  text[n++] = '\n';
}
}  // namespace

ResultCode writePreferences(const char* folder, const uint8_t* lastCollection, FillAnchor anchor) {
  // Written beside the old file, which is replaced only by a complete one.
  // Each write has a file of its own, and the lock keeps the removal of
  // leftovers away from it.
  char path[kPathCapacity];
  char temporary[kPathCapacity + 40];
  if (!preferencesPath(folder, path)) return RESULT_FILE_ERROR;
  const char* where = folder ? folder : ".";
  const char* name = loadText2(STR_PREFERENCES_FILE);
  static const uint8_t kNone[1] = {0};
  char text[64 + 256];
  int32_t n = 0;
  addPreferenceLine(text, n, kLastCollectionKey, lastCollection ? lastCollection : kNone);
  if (anchor == FillAnchor::image) {
    static const uint8_t kImage[6] = {5, 'i', 'm', 'a', 'g', 'e'};
    addPreferenceLine(text, n, kFillAnchorKey, kImage);
  }
  FolderLock* lock = lockFolder(where, name, kPreferencesLockWait);
  if (!lock) return RESULT_FILE_ERROR;
  // A file that says all this already stays as it is: closing the dialog
  // without a change writes nothing.
  if (fileHoldsText(path, text, n)) {
    unlockFolder(lock);
    return RESULT_OK;
  }
  FileHandle* file = createTemporaryFile(where, name, true, temporary, sizeof temporary);
  if (!file) {
    unlockFolder(lock);
    return RESULT_FILE_ERROR;
  }
  ResultCode result = writeBytes(file, n, text);
  if (closeFile(file) != 0) result = RESULT_FILE_ERROR;
  if (result == 0 && !replaceFile(temporary, path)) result = RESULT_FILE_ERROR;
  if (result != 0) removeFile(temporary);
  unlockFolder(lock);
  return result;
}

void cutLastPathComponent(char* path) {
  // From the last character back to the second: the first backslash found
  // ends the folder. A path whose only backslash is its first character
  // stays whole.
  for (int i = static_cast<int>(std::strlen(path)) - 1; i >= 1; --i) {
    if (path[i] == '\\') {
      path[i] = 0;
      return;
    }
  }
}
