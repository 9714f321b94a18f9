#ifndef PATCHWERK_HOST_PNG_ENCODE_H
#define PATCHWERK_HOST_PNG_ENCODE_H
// The host's PNG encoder: the rows go through the Up filter, are cut into
// pieces, compressed on several threads and joined into one zlib stream (each
// piece but the last ends on a sync flush, so it ends on a byte; each starts
// with the end of the one before as its dictionary; the Adler-32 values are
// combined). 1 plane is written as 8-bit grey, 3 as RGB, 2 as RGBA with the
// grey in red, green and blue, 4 or more as RGBA (the rest are dropped).
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

struct PngPixels {
  int32_t width = 0;
  int32_t height = 0;
  int32_t planes = 0;
  const uint8_t* data = nullptr;  // row y at data + y * stride, planes interleaved
  size_t stride = 0;
};

struct PngEncodeSettings {
  size_t pieceBytes = size_t{4} << 20;  // filtered bytes a piece holds (it may split rows)
  int threads = 0;                      // 0: one per processor
  uint32_t pixelsPerMetre = 0;          // the resolution chunk's; 0: none
  // Rows that repeat (a fill's tile) are cut into pieces of whole periods:
  // two of about a 32nd of pieceBytes, then pieces of about half. A piece
  // that repeats the one before is written with that one's output, once for
  // each stretch of the bytes that output stands for.
  bool repeatedPieces = true;
  size_t* piecesRepeated = nullptr;  // when set, counts the pieces so written
  // After each piece written: rows done of all. False stops the encoding.
  std::function<bool(int64_t done, int64_t total)> progress;
  // When set, the rows [0, rows) are read no more once it is called, so that
  // their memory can be given back; the threads then start as it is.
  std::function<void(int32_t rows)> rowsDone;
};

enum class PngEncodeOutcome { done, stopped, outOfMemory, writeFailed };

// write gets the file's bytes in order and says whether they were written.
PngEncodeOutcome encodePng(const PngPixels& pixels, const PngEncodeSettings& settings,
                           const std::function<bool(const uint8_t*, size_t)>& write);

// The threads a run uses when settings.threads is 0.
int pngEncodeThreads();

#endif
