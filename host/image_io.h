#ifndef PATCHWERK_HOST_IMAGE_IO_H
#define PATCHWERK_HOST_IMAGE_IO_H
// PNG and BMP files as the interleaved image buffer the host hands to the
// plug-in: `planes` bytes per pixel, rows of width * planes bytes (and
// padding), top row first. PNGs are written by the host's own encoder, and
// read by its own decoder when they are grey, RGB or RGBA of 8 or 16 bits
// without palette or transparency chunk; the rest goes through GDI+.
//
// Planes of a buffer: 1 grey; 2 grey, alpha; 3 red, green, blue; 4 red, green,
// blue, alpha; planes beyond the fourth start at 0 and are not saved.
// A file gives 1 plane when it is greyscale and opaque, 4 when its pixel
// format carries alpha, otherwise 3. Saving writes 1 plane as an 8-bit grey
// image, 3 planes as 24-bit RGB, 2 and 4 or more as 32-bit RGBA (a BMP keeps
// no alpha: GDI+ writes 24 bits there).
//
// Every function returns true on success and false with a one-line message
// in error; on failure nothing is written and an output file that was there
// stays as it was. Call startImageIo once first.
//
// A loaded image keeps its pixels in a block of the loader's (borrowed): a
// block of the host's own, rows padded to 4 bytes, or, for a 24- or 32-bit
// file that GDI+ decoded, GDI+'s own bitmap, so that no second copy is made.
// Only an image that GDI+ converts goes into `pixels`. Address the pixels
// through data(), row() and stride().
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "support/rect16.h"

struct DecodedBitmap;  // a decoded file, locked while an image borrows its pixels

struct Image {
  int32_t width = 0;
  int32_t height = 0;
  int32_t planes = 0;
  std::vector<uint8_t> pixels;  // height * stride(), unless borrowed
  std::shared_ptr<DecodedBitmap> decoded;
  uint8_t* borrowed = nullptr;
  int32_t borrowedStride = 0;

  int32_t stride() const { return borrowed ? borrowedStride : width * planes; }
  uint8_t* data() { return borrowed ? borrowed : pixels.data(); }
  const uint8_t* data() const { return borrowed ? borrowed : pixels.data(); }
  uint8_t* row(int32_t y) { return data() + static_cast<size_t>(y) * stride(); }
  const uint8_t* row(int32_t y) const { return data() + static_cast<size_t>(y) * stride(); }
};

// The largest edge the filter interface can address (16-bit areas).
constexpr int32_t kMaxImageEdge = 32767;

bool startImageIo(std::string& error);

// planes: 0 for the count the file gives, or 1..kMaxPlanes to convert.
// overwritten: the area whose every plane the caller writes before anything
// reads the pixels or saves them; nullptr when they are read. When it covers
// the image and the file's header alone tells the planes a decode would give,
// no pixel is decoded and the image's bytes start undefined.
bool loadImage(const std::string& path, int32_t planes, Image& image, std::string& error,
               const Rect16* overwritten = nullptr);

// After each part of a PNG written: rows done of all. False stops the save.
using SaveProgress = std::function<bool(int64_t done, int64_t total)>;

// The encoder is chosen by the extension of path: ".png" (the host's own,
// on every processor) or ".bmp" (GDI+'s). The file is written beside path
// under a name of its own and then takes path's place. A borrowed image is
// spent: it is empty afterwards.
bool saveImage(const std::string& path, Image& image, std::string& error,
               const SaveProgress& progress = SaveProgress());

#endif
