#ifndef PATCHWERK_BENCH_FILL_CASES_H
#define PATCHWERK_BENCH_FILL_CASES_H
// What the two fill benchmarks share: the cases, the host that hands out
// strips of one image buffer, the yardsticks, the options and the ratio
// lines. fill_bench.cpp times them natively with Google Benchmark,
// fill_bench_plain.cpp with a plain clock in the 32-bit build under Wine.
//
// Yardsticks, each writing the same number of bytes into the same kind of
// buffer: the write limit (16-byte non-temporal stores of one value, the
// fastest way to write memory), memset and memcpy (which reads a source too).
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "patterns/pattern_record.h"
#include "shell/fill.h"

#if defined(__i386__) || defined(__x86_64__)
#include <emmintrin.h>
#endif

namespace fillbench {

struct Area {
  int width;
  int height;
};

inline std::string areaText(Area a) {
  return std::to_string(a.width) + "x" + std::to_string(a.height);
}

// Keeps the compiler from dropping stores into memory nobody reads.
inline void touched(void* p) { asm volatile("" : : "r"(p) : "memory"); }

// A host that hands out strips of one image buffer, like patchwerk-host does.
struct BufferHost : FillHost {
  std::vector<uint8_t>& image;
  int width, height;
  int16_t planes;
  BufferHost(std::vector<uint8_t>& image, int width, int height, int16_t planes)
      : image(image), width(width), height(height), planes(planes) {}
  Rect16 filterArea() override {
    return {0, 0, static_cast<int16_t>(height), static_cast<int16_t>(width)};
  }
  int16_t planeCount() override { return planes; }
  void beginFill(int16_t, int16_t) override {}
  bool testAbort() override { return false; }
  void reportProgress(int32_t, int32_t) override {}
  int16_t fetchStrip(int16_t top, int16_t bottom, Rect16& granted, uint8_t*& data,
                     int32_t& stride) override {
    granted = {top, 0, bottom, static_cast<int16_t>(width)};
    stride = width * planes;
    data = image.data() + static_cast<size_t>(top) * stride;
    return 0;
  }
  void endFill() override {}
};

inline PatternRecord makePattern(int size) {
  PatternRecord pattern{};
  pattern.size = size;
  for (int x = 0; x < 8; ++x)
    for (int y = 0; y < 8; ++y) {
      PatternCell& cell = cellAt(pattern.cells, x, y);
      cell.colorIndex = x * 8 + y;
      cell.cellColor[0] = static_cast<uint16_t>(x * 31);
      cell.cellColor[1] = static_cast<uint16_t>(y * 29);
      cell.cellColor[2] = static_cast<uint16_t>((x + y) * 13);
    }
  return pattern;
}

#if defined(__i386__) || defined(__x86_64__)
__attribute__((target("sse2"))) inline void streamBytes(uint8_t* data, size_t bytes) {
  size_t head = (16 - reinterpret_cast<uintptr_t>(data) % 16) % 16;
  if (head > bytes) head = bytes;
  std::memset(data, 0x5A, head);
  const __m128i value = _mm_set1_epi8(0x5A);
  size_t i = head;
  for (; i + 16 <= bytes; i += 16) _mm_stream_si128(reinterpret_cast<__m128i*>(data + i), value);
  _mm_sfence();
  std::memset(data + i, 0x5A, bytes - i);
}
#else
inline void streamBytes(uint8_t* data, size_t bytes) { std::memset(data, 0x5A, bytes); }
#endif

// One timed case: `run` does the work once, into its group's buffers.
struct Timed {
  std::string name;
  std::function<void()> run;
};

// The image buffers of one area and plane count, shared by its cases.
struct Buffers {
  std::vector<uint8_t> image, source;
  Buffers(Area area, int planes)
      : image(static_cast<size_t>(area.width) * area.height * planes), source(image.size(), 0x5A) {}
};

// The cases of one area and plane count. Its buffers exist between open()
// and close(), so that the 32-bit build need hold only one group's.
struct Group {
  Area area;
  int planes;
  std::unique_ptr<Buffers> buffers;
  std::vector<Timed> timed;
  void open() { buffers = std::make_unique<Buffers>(area, planes); }
  void close() { buffers.reset(); }
};

struct Options {
  bool tiny = false;
  Area area{0, 0};
  int planes = 0, size = 0;
};

// "--name VALUE" at argv[i]: the value as an integer within [low, high].
inline bool intOption(int argc, char** argv, int& i, const char* name, int low, int high,
                      int& value) {
  if (std::strcmp(argv[i], name) != 0) return false;
  char* end = nullptr;
  const long v = i + 1 < argc ? std::strtol(argv[i + 1], &end, 10) : 0;
  if (!end || *end || v < low || v > high) {
    std::fprintf(stderr, "fill_bench: %s needs a number %d..%d\n", name, low, high);
    std::exit(2);
  }
  value = static_cast<int>(v);
  ++i;
  return true;
}

// Takes the fill benchmark's own options out of argv; the rest goes to `rest`.
inline Options parseOptions(int argc, char** argv, std::vector<char*>& rest) {
  Options o;
  for (int i = 0; i < argc; ++i) {
    if (std::strcmp(argv[i], "--tiny") == 0) {
      o.tiny = true;
    } else if (std::strcmp(argv[i], "--area") == 0) {
      if (i + 1 >= argc || std::sscanf(argv[i + 1], "%dx%d", &o.area.width, &o.area.height) != 2 ||
          o.area.width < 1 || o.area.height < 1 || o.area.width > 32767 || o.area.height > 32767) {
        std::fprintf(stderr, "fill_bench: --area needs WxH, each 1..32767\n");
        std::exit(2);
      }
      ++i;
    } else if (!intOption(argc, argv, i, "--planes", 1, 16, o.planes) &&
               !intOption(argc, argv, i, "--size", 2, 8, o.size)) {
      rest.push_back(argv[i]);
    }
  }
  return o;
}

struct Case {
  std::string label;  // "planes=3 size=5 area=4096x4096"
  std::string fill, ordinary, writeLimit, memsetName, memcpyName;
  int planes;
};

// Every case of the options: fill (with the stores fillPattern chooses), fill
// with ordinary stores, and the three yardsticks, grouped by area and plane
// count. The groups must not move once made (the cases point at them).
inline std::vector<Case> makeCases(const Options& o, std::vector<std::unique_ptr<Group>>& groups) {
  std::vector<Area> areas =
      o.tiny ? std::vector<Area>{{64, 48}} : std::vector<Area>{{4096, 4096}, {16384, 1024}};
  std::vector<int> planeCounts = o.tiny ? std::vector<int>{3} : std::vector<int>{1, 3, 4};
  std::vector<int> sizes = o.tiny ? std::vector<int>{5} : std::vector<int>{2, 3, 5, 8};
  if (o.area.width > 0) areas = {o.area};
  if (o.planes > 0) planeCounts = {o.planes};
  if (o.size > 0) sizes = {o.size};
  std::vector<Case> cases;
  for (Area area : areas)
    for (int planes : planeCounts) {
      groups.push_back(std::make_unique<Group>(Group{area, planes, nullptr, {}}));
      Group* g = groups.back().get();
      const std::string suffix = "/planes=" + std::to_string(planes) + "/" + areaText(area);
      auto add = [g](const std::string& name, std::function<void(Buffers&)> work) {
        g->timed.push_back({name, [g, work] {
                              work(*g->buffers);
                              touched(g->buffers->image.data());
                            }});
      };
      add("write-limit" + suffix, [](Buffers& b) { streamBytes(b.image.data(), b.image.size()); });
      add("memset" + suffix, [](Buffers& b) { std::memset(b.image.data(), 0x5A, b.image.size()); });
      add("memcpy" + suffix,
          [](Buffers& b) { std::memcpy(b.image.data(), b.source.data(), b.image.size()); });
      for (int size : sizes) {
        const std::string sizeText = "/size=" + std::to_string(size);
        Case c{"planes=" + std::to_string(planes) + " size=" + std::to_string(size) +
                   " area=" + areaText(area),
               "fill" + sizeText + suffix,
               "fill-ordinary" + sizeText + suffix,
               "write-limit" + suffix,
               "memset" + suffix,
               "memcpy" + suffix,
               planes};
        const PatternRecord pattern = makePattern(size);
        auto fill = [area, planes, pattern](Buffers& b, bool choose) {
          BufferHost host(b.image, area.width, area.height, static_cast<int16_t>(planes));
          if (choose)
            fillPattern(host, &pattern);
          else
            fillPattern(host, &pattern, FillStores::ordinary);
        };
        add(c.fill, [fill](Buffers& b) { fill(b, true); });
        add(c.ordinary, [fill](Buffers& b) { fill(b, false); });
        cases.push_back(c);
      }
    }
  return cases;
}

// The ratio lines from each timed case's time by name; returns the worst
// fill/write-limit, 0 when nothing was timed.
inline double printRatios(const Options& o, const std::vector<Case>& cases,
                          const std::map<std::string, double>& seconds) {
  auto ratio = [&](const std::string& a, const std::string& b) {
    const auto x = seconds.find(a), y = seconds.find(b);
    return x == seconds.end() || y == seconds.end() || y->second <= 0 ? 0.0 : x->second / y->second;
  };
  double worst = 0;
  std::map<int, double> worstByPlanes;
  for (const Case& c : cases) {
    const double limit = ratio(c.fill, c.writeLimit);
    if (limit <= 0) continue;
    if (limit > worst) worst = limit;
    if (limit > worstByPlanes[c.planes]) worstByPlanes[c.planes] = limit;
    std::printf(
        "ratio %s fill/write-limit=%.2f fill/memset=%.2f fill/memcpy=%.2f "
        "ordinary/write-limit=%.2f\n",
        c.label.c_str(), limit, ratio(c.fill, c.memsetName), ratio(c.fill, c.memcpyName),
        ratio(c.ordinary, c.writeLimit));
  }
  if (o.area.width > 0) {
    // The times of one memcpy and of the write limit for the area's bytes,
    // for comparing with other programs that fill the same image.
    for (size_t i = 0; i < cases.size(); ++i) {
      const Case& c = cases[i];
      if (i > 0 && c.planes == cases[i - 1].planes) continue;
      for (const std::string& name : {c.memcpyName, c.writeLimit}) {
        const auto found = seconds.find(name);
        if (found == seconds.end()) continue;
        std::printf("%s-seconds planes=%d area=%s %.9f\n", name.substr(0, name.find('/')).c_str(),
                    c.planes, areaText(o.area).c_str(), found->second);
      }
    }
  }
  for (const auto& [planes, r] : worstByPlanes)
    std::printf("worst planes=%d fill/write-limit=%.2f\n", planes, r);
  std::printf("worst fill/write-limit=%.2f\n", worst);
  return worst;
}

}  // namespace fillbench

#endif
