// How closely the gradient fill follows its ideal ramp, against ImageMagick's
// per-channel ordered dither of the same ramp:
//
//   gradient_bench [--pairs N] [--tiny]
//
// N random pairs of end colours (12 by default, a fixed seed), a 256 x 32
// area, the web palette, an 8x8 matrix. Each block of 8 columns is averaged
// over its rows in linear light and compared with the ideal at its centre
// (CIEDE2000); the lightness steps between neighbouring blocks must not run
// against the ideal's. ImageMagick gets the ideal ramp in 16 bits and
// `-ordered-dither o8x8,6`, whose six levels a channel are the web palette's.
// Lines: "pair ...", then "quality patchwerk mean=X worst=X backward=X",
// the same for imagemagick, and "ratio patchwerk/imagemagick mean=X".
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "colour/colour_science.h"
#include "colour/colour_table.h"
#include "colour/ramp_measure.h"
#include "shell/gradient_fill.h"
#include "support/memory.h"

namespace {

constexpr int kWidth = 256;
constexpr int kHeight = 32;

// The area is the whole image, handed out in the strips asked for.
struct MemoryHost : FillHost {
  std::vector<uint8_t> pixels = std::vector<uint8_t>(kWidth * kHeight * 3);
  Rect16 filterArea() override { return {0, 0, kHeight, kWidth}; }
  int16_t planeCount() override { return 3; }
  void beginFill(int16_t, int16_t) override {}
  bool testAbort() override { return false; }
  void reportProgress(int32_t, int32_t) override {}
  int16_t fetchStrip(int16_t top, int16_t bottom, Rect16& granted, uint8_t*& data,
                     int32_t& stride) override {
    granted = {top, 0, bottom, kWidth};
    stride = kWidth * 3;
    data = pixels.data() + static_cast<size_t>(top) * stride;
    return 0;
  }
  void endFill() override {}
};

bool imageMagickRamp(const uint8_t* from, const uint8_t* to, std::vector<uint8_t>& out) {
  char folder[] = "/tmp/gradient_bench_XXXXXX";
  if (!mkdtemp(folder)) return false;
  const std::string dir = folder;
  const LinearRgb a = decodeColor(from), b = decodeColor(to);
  std::vector<uint8_t> ideal;
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      const double t = static_cast<double>(x) / (kWidth - 1);
      const double linear[3] = {(1 - t) * a.r + t * b.r, (1 - t) * a.g + t * b.g,
                                (1 - t) * a.b + t * b.b};
      for (double c : linear) {
        const long v = std::lround(65535 * linearToSrgb(c));
        ideal.push_back(static_cast<uint8_t>(v >> 8));  // big-endian 16-bit
        ideal.push_back(static_cast<uint8_t>(v & 0xFF));
      }
    }
  }
  FILE* f = std::fopen((dir + "/ideal.rgb").c_str(), "wb");
  bool ok = f && std::fwrite(ideal.data(), 1, ideal.size(), f) == ideal.size();
  if (f) std::fclose(f);
  const std::string command = "/usr/bin/convert -limit thread 1 -size " + std::to_string(kWidth) +
                              "x" + std::to_string(kHeight) + " -depth 16 -endian MSB rgb:" + dir +
                              "/ideal.rgb -ordered-dither o8x8,6 -depth 8 rgb:" + dir + "/out.rgb";
  ok = ok && std::system(command.c_str()) == 0;
  out.assign(static_cast<size_t>(kWidth) * kHeight * 3, 0);
  f = ok ? std::fopen((dir + "/out.rgb").c_str(), "rb") : nullptr;
  ok = f && std::fread(out.data(), 1, out.size(), f) == out.size();
  if (f) std::fclose(f);
  std::system(("rm -rf " + dir).c_str());
  return ok;
}

struct Totals {
  double mean = 0, worst = 0, backward = 0;
  void add(const RampQuality& q, int pairs) {
    mean += q.meanError / pairs;
    if (q.worstError > worst) worst = q.worstError;
    if (q.worstBackward > backward) backward = q.worstBackward;
  }
  void print(const char* who) const {
    std::printf("quality %s mean=%.3f worst=%.3f backward=%.3f\n", who, mean, worst, backward);
  }
};

}  // namespace

int main(int argc, char** argv) {
  int pairs = 12;
  for (int i = 1; i < argc; ++i) {
    if (!std::strcmp(argv[i], "--tiny")) pairs = 1;
    if (!std::strcmp(argv[i], "--pairs") && i + 1 < argc) pairs = std::atoi(argv[++i]);
  }
  if (pairs < 1) pairs = 1;
  ColorTable web{};
  buildWebPalette(&web);
  GradientChoice g{};
  std::memcpy(g.colors, web.colors, 3 * kWebPaletteColors);
  g.colorCount = kWebPaletteColors;
  g.size = 8;
  std::mt19937 random(2027);
  Totals ours, theirs;
  bool withImageMagick = true;
  for (int k = 0; k < pairs; ++k) {
    for (int c = 0; c < 3; ++c) {
      g.from[c] = static_cast<uint8_t>(random() & 0xFF);
      g.to[c] = static_cast<uint8_t>(random() & 0xFF);
    }
    MemoryHost host;
    if (fillGradient(host, g) != 0) {
      std::printf("gradient fill failed\n");
      return 1;
    }
    const RampQuality q = measureRamp(host.pixels.data(), kWidth, kHeight, g.from, g.to);
    ours.add(q, pairs);
    std::vector<uint8_t> im;
    RampQuality p;
    if (withImageMagick && imageMagickRamp(g.from, g.to, im)) {
      p = measureRamp(im.data(), kWidth, kHeight, g.from, g.to);
      theirs.add(p, pairs);
    } else {
      withImageMagick = false;
    }
    std::printf("pair %d,%d,%d/%d,%d,%d patchwerk=%.3f imagemagick=%.3f\n", g.from[0], g.from[1],
                g.from[2], g.to[0], g.to[1], g.to[2], q.meanError, p.meanError);
  }
  ours.print("patchwerk");
  if (withImageMagick) {
    theirs.print("imagemagick");
    std::printf("ratio patchwerk/imagemagick mean=%.3f\n", ours.mean / theirs.mean);
  } else {
    std::printf("imagemagick: convert failed\n");
  }
  freeBlock(web.colors);
  return 0;
}
