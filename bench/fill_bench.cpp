// Fills large areas through the plug-in's own fill code, strip by strip as a
// host drives it, and times memcpy of the same number of output bytes into
// the same kind of buffer in the same run. Prints one ratio line per case and
// the worst ratio; absolute times on shared machines are noise.
//
//   fill_bench            the full set (4096x4096 and 16384x1024; planes 1, 3, 4; sizes 2, 3, 5, 8)
//   fill_bench --tiny     one small area, to prove that it runs
//   fill_bench --area WxH --planes N --size N
//                         one case (bench/compare.sh: the host's image); also
//                         prints "memcpy-seconds planes=N area=WxH X"
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "bench/collector.h"
#include "patterns/pattern_record.h"
#include "shell/fill.h"

namespace {

struct Area {
  int width;
  int height;
};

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
  int16_t fetchStrip(int16_t top, int16_t, uint8_t*& data, int32_t& stride) override {
    stride = width * planes;
    data = image.data() + static_cast<size_t>(top) * stride;
    return 0;
  }
  void endFill() override {}
};

PatternRecord makePattern(int size) {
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

void fillCase(benchmark::State& state, Area area, int planes, int size) {
  std::vector<uint8_t> image(static_cast<size_t>(area.width) * area.height * planes);
  const PatternRecord pattern = makePattern(size);
  BufferHost host(image, area.width, area.height, static_cast<int16_t>(planes));
  for (auto _ : state) {
    benchmark::DoNotOptimize(fillPattern(host, &pattern));
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * image.size());
}

void memcpyCase(benchmark::State& state, Area area, int planes) {
  std::vector<uint8_t> image(static_cast<size_t>(area.width) * area.height * planes);
  std::vector<uint8_t> source(image.size(), 0x5A);
  for (auto _ : state) {
    std::memcpy(image.data(), source.data(), image.size());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * image.size());
}

std::string areaText(Area a) { return std::to_string(a.width) + "x" + std::to_string(a.height); }

// "--name VALUE" at argv[i]: the value as an integer within [low, high].
bool intOption(int argc, char** argv, int& i, const char* name, int low, int high, int& value) {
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

}  // namespace

int main(int argc, char** argv) {
  bool tiny = false;
  Area oneArea{0, 0};
  int onePlanes = 0, oneSize = 0;
  std::vector<char*> args;
  for (int i = 0; i < argc; ++i) {
    if (std::strcmp(argv[i], "--tiny") == 0) {
      tiny = true;
    } else if (std::strcmp(argv[i], "--area") == 0) {
      if (i + 1 >= argc || std::sscanf(argv[i + 1], "%dx%d", &oneArea.width, &oneArea.height) != 2 ||
          oneArea.width < 1 || oneArea.height < 1 || oneArea.width > 32767 || oneArea.height > 32767) {
        std::fprintf(stderr, "fill_bench: --area needs WxH, each 1..32767\n");
        return 2;
      }
      ++i;
    } else if (!intOption(argc, argv, i, "--planes", 1, 16, onePlanes) &&
               !intOption(argc, argv, i, "--size", 2, 8, oneSize)) {
      args.push_back(argv[i]);
    }
  }
  std::string minTime = "--benchmark_min_time=0.001";
  if (tiny) args.push_back(minTime.data());
  int count = static_cast<int>(args.size());
  benchmark::Initialize(&count, args.data());

  std::vector<Area> areas =
      tiny ? std::vector<Area>{{64, 48}} : std::vector<Area>{{4096, 4096}, {16384, 1024}};
  std::vector<int> planeCounts = tiny ? std::vector<int>{3} : std::vector<int>{1, 3, 4};
  std::vector<int> sizes = tiny ? std::vector<int>{5} : std::vector<int>{2, 3, 5, 8};
  if (oneArea.width > 0) areas = {oneArea};
  if (onePlanes > 0) planeCounts = {onePlanes};
  if (oneSize > 0) sizes = {oneSize};

  struct Case {
    std::string fill, copy, label;
    int planes;
  };
  std::vector<Case> cases;
  for (Area area : areas)
    for (int planes : planeCounts) {
      const std::string copy = "memcpy/planes=" + std::to_string(planes) + "/" + areaText(area);
      benchmark::RegisterBenchmark(copy.c_str(), memcpyCase, area, planes)->Unit(benchmark::kMillisecond);
      for (int size : sizes) {
        const std::string label = "planes=" + std::to_string(planes) + " size=" + std::to_string(size) +
                                  " area=" + areaText(area);
        const std::string fill = "fill/planes=" + std::to_string(planes) + "/size=" +
                                 std::to_string(size) + "/" + areaText(area);
        benchmark::RegisterBenchmark(fill.c_str(), fillCase, area, planes, size)
            ->Unit(benchmark::kMillisecond);
        cases.push_back({fill, copy, label, planes});
      }
    }

  Collector collector;
  benchmark::RunSpecifiedBenchmarks(&collector);

  double worst = 0;
  std::map<int, double> worstByPlanes;
  for (const Case& c : cases) {
    const auto fill = collector.milliseconds.find(c.fill);
    const auto copy = collector.milliseconds.find(c.copy);
    if (fill == collector.milliseconds.end() || copy == collector.milliseconds.end() || copy->second <= 0) continue;
    const double ratio = fill->second / copy->second;
    if (ratio > worst) worst = ratio;
    if (ratio > worstByPlanes[c.planes]) worstByPlanes[c.planes] = ratio;
    std::printf("ratio %s fill/memcpy=%.2f\n", c.label.c_str(), ratio);
  }
  if (oneArea.width > 0) {
    // The time of one memcpy of the area's bytes, for comparing with other
    // programs that fill the same image (every case runs in milliseconds).
    for (int planes : planeCounts) {
      const auto copy = collector.milliseconds.find("memcpy/planes=" + std::to_string(planes) + "/" +
                                               areaText(oneArea));
      if (copy != collector.milliseconds.end())
        std::printf("memcpy-seconds planes=%d area=%s %.9f\n", planes, areaText(oneArea).c_str(),
                    copy->second / 1e3);
    }
  }
  for (const auto& [planes, ratio] : worstByPlanes)
    std::printf("worst planes=%d fill/memcpy=%.2f\n", planes, ratio);
  std::printf("worst fill/memcpy=%.2f\n", worst);
  benchmark::Shutdown();
  return cases.empty() || worst <= 0 ? 1 : 0;
}
