#ifndef PATCHWERK_FUZZ_PALETTE_FUZZ_H
#define PATCHWERK_FUZZ_PALETTE_FUZZ_H
// What the colour-table reader targets share. One input is a file of one
// format. The reader runs on the bytes directly, into a colour buffer between
// guard regions, and must agree with the target's own reading of the format
// (a second implementation over std::string); then the same bytes are loaded
// the way the user loads a file, through "Farbtabelle laden..." on the model
// port, as a file with the format's extension: the table holds exactly the
// colours read, or, when nothing could be read, one message box says so and
// no table is added. No memory block is left behind.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "colour/colour_table.h"
#include "colour/colour_table_combo.h"
#include "colour/colour_table_file.h"
#include "colour/palette_format.h"
#include "colour/palette_readers.h"
#include "fuzz/fuzz_input.h"
#include "support/memory.h"
#include "tests/model/model_port.h"
#include "ui/editor_state.h"

// The colours the target expects, 3 bytes each.
using ExpectedColours = std::string;

// extension "" skips the load through the drop-down (for bytes that a file
// of the format's extension would send to another reader).
inline void fuzzPaletteReader(PaletteReader reader, const char* extension, const uint8_t* data,
                              size_t size, const ExpectedColours* expected) {
  const long liveBefore = liveBlockCount();
  const int32_t n = static_cast<int32_t>(size);
  constexpr size_t kGuard = 64;
  std::vector<uint8_t> buffer(kGuard + kPaletteBytes + kGuard, 0xA5);
  uint8_t* colors = buffer.data() + kGuard;
  const int32_t found = reader(data, n, colors);
  FUZZ_CHECK(found >= 0);
  const int32_t count = found < kMaxLoadedColors ? found : kMaxLoadedColors;
  for (size_t i = 0; i < buffer.size(); ++i) {
    const bool written = i >= kGuard && i < kGuard + 3 * static_cast<size_t>(count);
    if (!written) FUZZ_CHECK(buffer[i] == 0xA5);
  }
  if (expected) {
    FUZZ_CHECK(expected->size() == 3 * static_cast<size_t>(count));
    FUZZ_CHECK(count == 0 ||
               std::memcmp(expected->data(), colors, 3 * static_cast<size_t>(count)) == 0);
  }
  // The same again must give the same.
  std::vector<uint8_t> again(kPaletteBytes, 0);
  FUZZ_CHECK(reader(data, n, again.data()) == found);
  FUZZ_CHECK(count == 0 || std::memcmp(again.data(), colors, 3 * static_cast<size_t>(count)) == 0);

  if (!*extension) {
    FUZZ_CHECK(liveBlockCount() == liveBefore);
    return;
  }
  const std::string path = fuzzScratchFolder() + "/Fuzz" + extension;
  fuzzWriteFile(path, data, size);
  // The file goes to the reader of the row the format table chooses, which
  // may be another one (or none) for bytes of another format.
  const PaletteFormatRow* row = choosePaletteFormat(path.c_str(), data, n);
  std::vector<uint8_t> viaRow(kPaletteBytes, 0);
  const int32_t rowFound = row ? row->read(data, n, viaRow.data()) : 0;
  if (row && row->read == reader) FUZZ_CHECK(rowFound == found);
  const int32_t rowCount = rowFound < kMaxLoadedColors ? rowFound : kMaxLoadedColors;
  const bool added = row && (rowFound > 0 || row->format == PaletteFormat::act);
  ModelPort port;
  EditorState state{};
  initEditorState(state);
  fillColorTableCombo(port);
  port.colorTableFiles.push_back(path);
  port.boxAnswers.push_back(ANSWER_OK);  // nothing could be read, or only the first 255
  port.colorTableCombo.selected = 2;
  onColorTableComboChange(port, state);
  FUZZ_CHECK(port.unscripted == 0);
  if (added) {
    FUZZ_CHECK(port.boxes.size() == (rowFound > kMaxLoadedColors ? 1u : 0u));
    FUZZ_CHECK(state.colorTables->next && state.currentTable == state.colorTables);
    FUZZ_CHECK(state.colorTables->count == rowCount);
    FUZZ_CHECK(rowCount == 0 || std::memcmp(state.colorTables->colors, viaRow.data(),
                                            3 * static_cast<size_t>(rowCount)) == 0);
    FUZZ_CHECK(port.colorTableCombo.items.size() == 4 && port.colorTableCombo.items[0] == "Fuzz");
  } else {
    FUZZ_CHECK(port.boxes.size() == 1);
    FUZZ_CHECK(state.colorTables->next == nullptr && state.currentTable == state.colorTables);
    FUZZ_CHECK(port.colorTableCombo.items.size() == 3);
  }
  releaseEditorState(state);
  FUZZ_CHECK(liveBlockCount() == liveBefore);
}

//--- helpers of the targets' own readings ------------------------------------

// The lines of a text: LF, CR LF or CR end a line; a UTF-8 mark in front is
// skipped; spaces and tabs around a line are cut off.
inline std::vector<std::string> fuzzTextLines(const uint8_t* data, size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  if (text.compare(0, 3, "\xEF\xBB\xBF") == 0) text.erase(0, 3);
  std::vector<std::string> lines;
  size_t at = 0;
  while (at < text.size()) {
    size_t stop = text.find_first_of("\r\n", at);
    if (stop == std::string::npos) stop = text.size();
    std::string line = text.substr(at, stop - at);
    at = stop;
    if (at < text.size() && text[at] == '\r') ++at;
    if (at < text.size() && text[at] == '\n') ++at;
    const size_t first = line.find_first_not_of(" \t");
    const size_t last = line.find_last_not_of(" \t");
    lines.push_back(first == std::string::npos ? "" : line.substr(first, last - first + 1));
  }
  return lines;
}

// "R G B" and optionally a blank and anything: the three bytes, or false.
inline bool fuzzDecimalRow(const std::string& line, std::string& rgb) {
  size_t at = 0;
  std::string out;
  for (int c = 0; c < 3; ++c) {
    while (at < line.size() && (line[at] == ' ' || line[at] == '\t')) ++at;
    size_t digits = 0;
    long value = 0;
    while (at < line.size() && line[at] >= '0' && line[at] <= '9') {
      value = std::min(value * 10 + (line[at] - '0'), 100000L);
      ++at;
      ++digits;
    }
    if (digits == 0 || value > 255) return false;
    if (at < line.size() && line[at] != ' ' && line[at] != '\t') return false;
    out += static_cast<char>(value);
  }
  rgb += out;
  return true;
}

inline bool fuzzHexRow(const std::string& line, bool alphaFirst, std::string& rgb) {
  if (line.size() != 6 && !(alphaFirst && line.size() == 8)) return false;
  if (line.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos) return false;
  const std::string digits = line.substr(line.size() - 6);
  for (int c = 0; c < 3; ++c)
    rgb += static_cast<char>(std::stoi(digits.substr(2 * static_cast<size_t>(c), 2), nullptr, 16));
  return true;
}

#endif
