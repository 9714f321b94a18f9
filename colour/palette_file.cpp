#include "colour/palette_file.h"

#include "colour/colour_table.h"
#include "colour/palette_format.h"
#include "colour/palette_readers.h"
#include "support/file_io.h"
#include "support/memory.h"

namespace {
// A colour table is small; of a larger file only this much is looked at.
constexpr int32_t kMaxFileBytes = 64 << 20;
}  // namespace

void freeLoadedTable(ColorTable* table) {
  if (!table) return;
  freeBlock(table->colors);
  freeBlock(table);
}

PaletteFile loadPaletteFile(const char* path, ColorTable* node) {
  PaletteFile loaded{RESULT_OK, false, 0, nullptr, nullptr};
  auto* table = node ? node : static_cast<ColorTable*>(allocBlock(sizeof(ColorTable)));
  if (!table) {
    loaded.result = RESULT_OUT_OF_MEMORY;
    return loaded;
  }
  FileHandle* file = path && *path ? openFile(path, "rb") : nullptr;
  if (!file) {
    freeBlock(table);
    loaded.result = RESULT_FILE_ERROR;
    return loaded;
  }
  table->colors = static_cast<uint8_t*>(allocBlock(kPaletteBytes));
  int32_t size = 0;
  fileSize(file, size);
  if (size > kMaxFileBytes) size = kMaxFileBytes;
  uint8_t* bytes = size > 0 ? static_cast<uint8_t*>(allocBlock(size)) : nullptr;
  if (!table->colors || (size > 0 && !bytes)) {
    freeBlock(bytes);
    freeLoadedTable(table);
    closeFile(file);
    loaded.result = RESULT_OUT_OF_MEMORY;
    return loaded;
  }
  const int32_t got = bytes ? readSome(file, size, bytes) : 0;
  closeFile(file);

  loaded.format = choosePaletteFormat(path, bytes, got);
  loaded.found = loaded.format ? loaded.format->read(bytes, got, table->colors) : 0;
  freeBlock(bytes);
  // A raw .act holds what it holds, no colour too; every other format that
  // gave none was not of its format after all.
  if (!loaded.format || (loaded.found == 0 && loaded.format->format != PaletteFormat::act)) {
    freeLoadedTable(table);
    loaded = PaletteFile{RESULT_FILE_ERROR, true, 0, nullptr, nullptr};
    return loaded;
  }
  table->count = loaded.found < kMaxLoadedColors ? loaded.found : kMaxLoadedColors;
  loaded.table = table;
  return loaded;
}
