// The host's parts under Wine, in one process: the command line, the record,
// the services, and images through GDI+.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "host/host_services.h"
#include "host/image_io.h"
#include "host/options.h"
#include "host/win_text.h"

namespace {

std::vector<std::string> split(const std::string& line) {
  std::vector<std::string> words;
  size_t start = 0;
  while (start < line.size()) {
    size_t end = line.find(' ', start);
    if (end == std::string::npos) end = line.size();
    if (end > start) words.push_back(line.substr(start, end - start));
    start = end + 1;
  }
  return words;
}

std::string tempPath(const std::string& name) {
  wchar_t folder[MAX_PATH];
  GetTempPathW(MAX_PATH, folder);
  return narrow(folder) + "patchwerk_host_" + std::to_string(GetCurrentProcessId()) + "_" + name;
}

//--- Command line ----------------------------------------------------------

TEST(HostOptions, ParsesEveryOptionAnywhere) {
  HostOptions o;
  std::string error;
  ASSERT_TRUE(parseOptions(split("--plugin p.qpf run a.png b.bmp --area -1,2,30,40 --planes 4 "
                                 "--color 1,2,255 c.PNG d.Png --trace t.txt --stop-after 0 "
                                 "--fail-fetch 3,-5 --time --size 8 --mix --generate"),
                           o, error))
      << error;
  EXPECT_EQ(o.command, HostCommand::Run);
  EXPECT_EQ(o.pluginPath, "p.qpf");
  ASSERT_EQ(o.pairs.size(), 2u);
  EXPECT_EQ(o.pairs[0].input, "a.png");
  EXPECT_EQ(o.pairs[0].output, "b.bmp");
  EXPECT_EQ(o.pairs[1].input, "c.PNG");
  EXPECT_EQ(o.pairs[1].output, "d.Png");
  EXPECT_TRUE(o.hasArea);
  EXPECT_EQ(o.area.top, -1);
  EXPECT_EQ(o.area.left, 2);
  EXPECT_EQ(o.area.bottom, 30);
  EXPECT_EQ(o.area.right, 40);
  EXPECT_EQ(o.planes, 4);
  EXPECT_EQ(o.color[0], 1);
  EXPECT_EQ(o.color[1], 2);
  EXPECT_EQ(o.color[2], 255);
  EXPECT_EQ(o.tracePath, "t.txt");
  EXPECT_EQ(o.stopAfter, 0);
  EXPECT_EQ(o.failFetchCall, 3);
  EXPECT_EQ(o.failFetchCode, -5);
  EXPECT_TRUE(o.time);
  EXPECT_EQ(o.dialog.size, 8);
  EXPECT_TRUE(o.dialog.mix);
  EXPECT_TRUE(o.dialog.generate);
  EXPECT_FALSE(o.dialog.accept);
}

TEST(HostOptions, DefaultsAndCommands) {
  struct Case {
    const char* line;
    HostCommand command;
    size_t pairs;
  } cases[] = {
      {"about", HostCommand::About, 0},
      {"list", HostCommand::List, 0},
      {"repeat in.bmp out.png", HostCommand::Repeat, 1},
      {"run a.png b.png", HostCommand::Run, 1},
      {"--help", HostCommand::Help, 0},
      {"run -- -a.png -b.png", HostCommand::Run, 1},
  };
  for (const Case& c : cases) {
    HostOptions o;
    std::string error;
    ASSERT_TRUE(parseOptions(split(c.line), o, error)) << c.line << ": " << error;
    EXPECT_EQ(o.command, c.command) << c.line;
    EXPECT_EQ(o.pairs.size(), c.pairs) << c.line;
    EXPECT_FALSE(o.hasArea);
    EXPECT_EQ(o.planes, 0);
    EXPECT_EQ(o.stopAfter, -1);
    EXPECT_EQ(o.failFetchCall, 0);
    EXPECT_EQ(o.color[0] | o.color[1] | o.color[2], 0);
    EXPECT_EQ(o.dialog.size, 0);
    EXPECT_FALSE(o.dialog.mix || o.dialog.generate);
  }
}

TEST(HostOptions, RefusesBadCommandLines) {
  struct Case {
    const char* line;
    const char* mentions;
  } cases[] = {
      {"", "no command"},
      {"paint a.png b.png", "unknown command"},
      {"run a.png", "pairs"},
      {"run a.png b.png c.png", "pairs"},
      {"repeat a.png b.png c.png d.png", "one pair"},
      {"about x.png", "takes no file"},
      {"run a.png b.jpg", ".png or .bmp"},
      {"run a.png b.png --bogus", "unknown option --bogus"},
      {"run a.png b.png --area", "needs a value"},
      {"run a.png b.png --area 1,2,3", "--area"},
      {"run a.png b.png --area 1,2,3,4,5", "--area"},
      {"run a.png b.png --area 0,0,40000,1", "--area"},
      {"run a.png b.png --area 0,0,x,1", "--area"},
      {"run a.png b.png --planes 0", "--planes"},
      {"run a.png b.png --planes 17", "--planes"},
      {"run a.png b.png --planes -3", "--planes"},
      {"run a.png b.png --color 0,0,256", "--color"},
      {"run a.png b.png --color 0,0", "--color"},
      {"run a.png b.png --stop-after -1", "--stop-after"},
      {"run a.png b.png --fail-fetch 1,0", "--fail-fetch"},
      {"run a.png b.png --fail-fetch 0,5", "--fail-fetch"},
      {"run a.png b.png --fail-fetch 1,40000", "--fail-fetch"},
      {"run a.png b.png --size", "--size wants"},
      {"run a.png b.png --size 1", "--size wants"},
      {"run a.png b.png --size 9", "--size wants"},
      {"run a.png b.png --size 88", "--size wants"},
      {"run a.png b.png --size x", "--size wants"},
      {"run a.png b.png --area 4,0,4,5", "--area 4,0,4,5 is empty"},
      {"run a.png b.png --area 0,5,4,2", "--area 0,5,4,2 is empty"},
      {"run a.png b.png --area 9,0,3,5", "is empty"},
      {"run a.png b.png --display-path Z:\\a.png", "--display-path"},
      {"run a.png b.png --display-path |a.png", "--display-path"},
      {"list --resource", "--resource goes with about"},
  };
  for (const Case& c : cases) {
    HostOptions o;
    std::string error;
    EXPECT_FALSE(parseOptions(split(c.line), o, error)) << c.line;
    EXPECT_NE(error.find(c.mentions), std::string::npos) << c.line << ": " << error;
  }
}

TEST(HostOptions, AnOptionAndItsValueJoinedByEquals) {
  HostOptions spaced, joined;
  std::string error;
  ASSERT_TRUE(parseOptions(split("--plugin p.qpf --area 1,2,3,4 --color 9,8,7 --planes 3 "
                                 "--collection Haus --select Muster run a.png b.png"),
                           spaced, error))
      << error;
  ASSERT_TRUE(parseOptions(split("--plugin=p.qpf --area=1,2,3,4 --color=9,8,7 --planes=3 "
                                 "--collection=Haus --select=Muster run a.png b.png"),
                           joined, error))
      << error;
  EXPECT_EQ(joined.pluginPath, spaced.pluginPath);
  EXPECT_EQ(joined.area.bottom, spaced.area.bottom);
  EXPECT_EQ(joined.color[2], spaced.color[2]);
  EXPECT_EQ(joined.planes, spaced.planes);
  EXPECT_EQ(joined.dialog.collection, "Haus");
  EXPECT_EQ(joined.dialog.select, "Muster");
  // A value is taken whole, also when it holds "=" itself; after "--" nothing is split.
  HostOptions o;
  ASSERT_TRUE(parseOptions(split("--select a=b --collection=c=d run -- --x=1.png b.png"), o, error))
      << error;
  EXPECT_EQ(o.dialog.select, "a=b");
  EXPECT_EQ(o.dialog.collection, "c=d");
  ASSERT_EQ(o.pairs.size(), 1u);
  EXPECT_EQ(o.pairs[0].input, "--x=1.png");
  struct Case {
    const char* line;
    const char* mentions;
  } bad[] = {{"--time=1 about", "--time takes no value"},
             {"--bogus=1 about", "unknown option --bogus"},
             {"--color= about", "--color"}};
  for (const Case& c : bad) {
    EXPECT_FALSE(parseOptions(split(c.line), o, error)) << c.line;
    EXPECT_NE(error.find(c.mentions), std::string::npos) << c.line << ": " << error;
  }
}

// The launcher learns the options from host/option_list.inc: each one listed
// there must be one that the host's parsers know, with a value where listed.
TEST(HostOptions, EveryListedOptionIsParsed) {
  struct Listed {
    const char* name;
    bool takesValue;
  } listed[] = {
#define PATCHWERK_OPTION(name, takes, placeholder, group, text) {name, #takes[0] != 'f'},
#include "host/option_list.inc"
#undef PATCHWERK_OPTION
  };
  for (const Listed& l : listed) {
    std::vector<std::string> args = {l.name};
    if (l.takesValue) args.push_back("1");
    args.push_back("about");
    HostOptions o;
    std::string error;
    parseOptions(args, o, error);
    EXPECT_EQ(error.find("unknown option"), std::string::npos) << l.name << ": " << error;
    EXPECT_EQ(error.find("option_list"), std::string::npos) << l.name << ": " << error;
    if (l.takesValue) {
      EXPECT_FALSE(parseOptions({"about", l.name}, o, error)) << l.name;
      EXPECT_EQ(error.find(l.name), 0u) << l.name << ": " << error;
    }
  }
}

//--- The record and the services ---------------------------------------------

struct ServiceFixture : ::testing::Test {
  Image image;
  HostOptions options;
  HostServiceState state;
  HostRecord record;
  WindowInfo windowInfo = {reinterpret_cast<HWND>(0x1234)};
  void SetUp() override {
    image.width = 37;
    image.height = 17;
    image.planes = 3;
    image.pixels.assign(static_cast<size_t>(image.stride()) * image.height, 0);
    fillHostRecord(record, state, options, &image, 0, &windowInfo);
  }
  int16_t fetch(Rect16 area) {
    record.outputArea = area;
    return record.fetchAreas();
  }
};

TEST_F(ServiceFixture, RecordComesFromImageAndOptions) {
  EXPECT_EQ(record.planeCount, 3);
  EXPECT_EQ(record.filterArea.top, 0);
  EXPECT_EQ(record.filterArea.left, 0);
  EXPECT_EQ(record.filterArea.bottom, 17);
  EXPECT_EQ(record.filterArea.right, 37);
  EXPECT_EQ(*static_cast<HWND*>(record.windowInfo), reinterpret_cast<HWND>(0x1234));
  EXPECT_EQ(record.auxFlagA, 0);
  EXPECT_EQ(record.auxFlagB, 0);
  EXPECT_EQ(record.parameterHandle, 0u);
  EXPECT_NE(record.testAbort, nullptr);
  EXPECT_NE(record.reportProgress, nullptr);
  EXPECT_NE(record.fetchAreas, nullptr);
  EXPECT_NE(record.pickColor, nullptr);

  options.hasArea = true;
  options.area = {2, 3, 9, 30};
  options.color[0] = 10;
  options.color[1] = 20;
  options.color[2] = 30;
  fillHostRecord(record, state, options, &image, 0xabcd, &windowInfo);
  EXPECT_EQ(record.filterArea.top, 2);
  EXPECT_EQ(record.filterArea.left, 3);
  EXPECT_EQ(record.filterArea.bottom, 9);
  EXPECT_EQ(record.filterArea.right, 30);
  EXPECT_EQ(record.hostColor[0], 10);
  EXPECT_EQ(record.hostColor[1], 20);
  EXPECT_EQ(record.hostColor[2], 30);
  EXPECT_EQ(record.parameterHandle, 0xabcdu);
}

TEST(HostAreas, CheckOutputArea) {
  struct Case {
    Rect16 area;
    int16_t code;
  } cases[] = {
      {{0, 0, 17, 37}, 0},
      {{16, 36, 17, 37}, 0},
      {{4, 5, 8, 9}, 0},
      {{0, 0, 18, 37}, kAreaOutside},
      {{0, 0, 17, 38}, kAreaOutside},
      {{-1, 0, 4, 37}, kAreaOutside},
      {{0, -1, 4, 37}, kAreaOutside},
      {{20, 0, 24, 37}, kAreaOutside},
      {{4, 0, 4, 37}, kAreaEmpty},
      {{4, 5, 8, 5}, kAreaEmpty},
      {{8, 0, 4, 37}, kAreaEmpty},
      {{0, 9, 4, 2}, kAreaEmpty},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(checkOutputArea(c.area, 37, 17), c.code)
        << c.area.top << "," << c.area.left << "," << c.area.bottom << "," << c.area.right;
  }
}

TEST_F(ServiceFixture, FetchHandsOutTheAreaOfTheImageBuffer) {
  ASSERT_EQ(fetch({4, 5, 8, 9}), 0);
  EXPECT_EQ(record.outputData, image.pixels.data() + 4 * 111 + 5 * 3);
  EXPECT_EQ(record.outputStride, 111);
  ASSERT_EQ(fetch({16, 0, 17, 37}), 0);
  EXPECT_EQ(record.outputData, image.pixels.data() + 16 * 111);
}

TEST_F(ServiceFixture, RefusedFetchHandsOutNoBuffer) {
  ASSERT_EQ(fetch({0, 0, 4, 38}), kAreaOutside);
  EXPECT_EQ(record.outputData, nullptr);
  EXPECT_NE(state.refusal.find("outside the image of 37 x 17"), std::string::npos) << state.refusal;
  ASSERT_EQ(fetch({4, 0, 4, 37}), kAreaEmpty);
  EXPECT_EQ(record.outputData, nullptr);
  fillHostRecord(record, state, options, nullptr, 0, &windowInfo);
  EXPECT_EQ(fetch({0, 0, 1, 1}), kAreaOutside);  // no image at all
}

TEST_F(ServiceFixture, FailFetchHitsOnlyTheNthCall) {
  state.failFetchCall = 2;
  state.failFetchCode = -77;
  EXPECT_EQ(fetch({0, 0, 4, 37}), 0);
  EXPECT_EQ(fetch({4, 0, 8, 37}), -77);
  EXPECT_EQ(record.outputData, nullptr);
  EXPECT_EQ(fetch({8, 0, 12, 37}), 0);
}

TEST_F(ServiceFixture, StopAfterAsksToStopFromCallNPlusOne) {
  state.stopAfter = 2;
  EXPECT_EQ(record.testAbort(), 0);
  EXPECT_EQ(record.testAbort(), 0);
  EXPECT_NE(record.testAbort(), 0);
  EXPECT_NE(record.testAbort(), 0);
  HostServiceState never;
  bindHostServices(record, never);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(record.testAbort(), 0);
}

TEST_F(ServiceFixture, TraceHasOneLinePerServiceCall) {
  std::string path = tempPath("trace.txt");
  state.trace = _wfopen(widen(path).c_str(), L"wb");
  ASSERT_NE(state.trace, nullptr);
  state.stopAfter = 1;
  record.testAbort();
  record.testAbort();
  record.reportProgress(4, 17);
  fetch({0, 0, 4, 37});
  fetch({0, 0, 4, 40});
  ColorRequest bad = {};
  EXPECT_EQ(record.pickColor(&bad), kBadRequest);
  std::fclose(state.trace);
  state.trace = nullptr;
  FILE* f = _wfopen(widen(path).c_str(), L"rb");
  ASSERT_NE(f, nullptr);
  char text[512] = {};
  size_t n = std::fread(text, 1, sizeof(text) - 1, f);
  std::fclose(f);
  DeleteFileW(widen(path).c_str());
  EXPECT_EQ(std::string(text, n),
            "testAbort -> 0\n"
            "testAbort -> 1\n"
            "reportProgress 4 17\n"
            "fetchAreas outputArea=0,0,4,37 -> 0\n"
            "fetchAreas outputArea=0,0,4,40 -> -30901\n"
            "pickColor -> -30903\n");
}

// The colour picker needs a display; a helper thread answers its dialog.
BOOL CALLBACK takeVisibleDialog(HWND window, LPARAM out) {
  char name[16];
  if (IsWindowVisible(window) && GetClassNameA(window, name, sizeof(name)) &&
      std::strcmp(name, "#32770") == 0) {
    *reinterpret_cast<HWND*>(out) = window;
    return FALSE;
  }
  return TRUE;
}

HWND findDialogOf(DWORD thread) {
  HWND found = nullptr;
  for (int tries = 0; tries < 500 && !found; ++tries) {
    EnumThreadWindows(thread, takeVisibleDialog, reinterpret_cast<LPARAM>(&found));
    if (!found) Sleep(20);
  }
  return found;
}

TEST_F(ServiceFixture, PickColorWritesThePickBackAndKeepsItOnCancel) {
  HWND owner = createOwnerWindow();
  if (!owner) GTEST_SKIP() << "no display";
  state.owner = owner;
  DWORD self = GetCurrentThreadId();
  ColorRequest request = {};
  request.size = sizeof(ColorRequest);
  request.red = 10;
  request.green = 20;
  request.blue = 30;

  bool answered = false;
  std::thread answer([&] {
    HWND dialog = findDialogOf(self);
    if (!dialog) return;
    // The full dialog's edit boxes for red, green and blue.
    SetDlgItemInt(dialog, 706, 200, FALSE);
    SetDlgItemInt(dialog, 707, 100, FALSE);
    SetDlgItemInt(dialog, 708, 50, FALSE);
    PostMessageA(dialog, WM_COMMAND, IDOK, 0);
    answered = true;
  });
  int16_t result = record.pickColor(&request);
  answer.join();
  ASSERT_TRUE(answered);
  EXPECT_EQ(result, 0);
  EXPECT_EQ(request.red, 200);
  EXPECT_EQ(request.green, 100);
  EXPECT_EQ(request.blue, 50);

  std::thread cancel([&] {
    HWND dialog = findDialogOf(self);
    if (dialog) PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
  });
  result = record.pickColor(&request);
  cancel.join();
  EXPECT_EQ(result, kPickCancelled);
  EXPECT_EQ(request.red, 200);
  EXPECT_EQ(request.green, 100);
  EXPECT_EQ(request.blue, 50);
  DestroyWindow(owner);
}

//--- Images --------------------------------------------------------------------

Image patternImage(int32_t planes) {
  Image image;
  image.width = 5;
  image.height = 3;
  image.planes = planes;
  for (int32_t i = 0; i < image.width * image.height * planes; ++i)
    image.pixels.push_back(static_cast<uint8_t>(37 * i + 11));
  return image;
}

TEST(HostImages, SaveAndLoadKeepPlanesAndBytes) {
  std::string error;
  ASSERT_TRUE(startImageIo(error)) << error;
  struct Case {
    const char* name;
    int32_t planes;
    int32_t planesRead;  // what the file gives back
  } cases[] = {
      {"g.png", 1, 1}, {"ga.png", 2, 4}, {"c.png", 3, 3}, {"a.png", 4, 4},
      {"m.png", 6, 4}, {"g.bmp", 1, 1},  {"c.bmp", 3, 3}, {"a.bmp", 4, 3},
  };
  for (const Case& c : cases) {
    Image saved = patternImage(c.planes);
    if (c.planes >= 4) {  // a BMP keeps no alpha; keep it opaque there
      for (size_t i = 3; i < saved.pixels.size(); i += c.planes)
        if (std::string(c.name).find(".bmp") != std::string::npos) saved.pixels[i] = 255;
    }
    std::string path = tempPath(c.name);
    ASSERT_TRUE(saveImage(path, saved, error)) << c.name << ": " << error;
    Image read;
    ASSERT_TRUE(loadImage(path, 0, read, error)) << c.name << ": " << error;
    DeleteFileW(widen(path).c_str());
    ASSERT_EQ(read.width, 5) << c.name;
    ASSERT_EQ(read.height, 3) << c.name;
    ASSERT_EQ(read.planes, c.planesRead) << c.name;
    for (int32_t p = 0; p < saved.width * saved.height; ++p) {
      const uint8_t* s = &saved.pixels[p * c.planes];
      const uint8_t* r = read.row(p / saved.width) + (p % saved.width) * c.planesRead;
      uint8_t expected[4];
      if (c.planes <= 2) {
        expected[0] = expected[1] = expected[2] = s[0];
        expected[3] = c.planes == 2 ? s[1] : 255;
      } else {
        std::memcpy(expected, s, 3);
        expected[3] = c.planes >= 4 ? s[3] : 255;
      }
      if (c.planesRead == 1) {
        ASSERT_EQ(r[0], expected[0]) << c.name << " pixel " << p;
      } else {
        for (int k = 0; k < c.planesRead; ++k)
          ASSERT_EQ(r[k], expected[k]) << c.name << " pixel " << p << " plane " << k;
      }
    }
  }
}

// An area that covers the image skips the decoding where the header tells
// the planes (an 8-bit BMP's palette it does not); either way the image has
// the decoded one's size and planes, and saves what was written into it. An
// area short of the image gives the decoded pixels.
TEST(HostImages, CoveredImageLoadsWithoutItsPixels) {
  std::string error;
  ASSERT_TRUE(startImageIo(error)) << error;
  const struct {
    const char* name;
    int32_t planes;  // saved, and read back
  } cases[] = {{"cg.png", 1}, {"cc.png", 3}, {"ca.png", 4}, {"cc.bmp", 3}, {"cg.bmp", 1}};
  const Rect16 covering = {-1, 0, 3, 7}, partArea = {0, 0, 3, 4};
  for (const auto& c : cases) {
    const Image expected = patternImage(c.planes);
    Image saved = expected;
    std::string path = tempPath(c.name);
    ASSERT_TRUE(saveImage(path, saved, error)) << c.name << ": " << error;
    Image fresh, part;
    ASSERT_TRUE(loadImage(path, 0, fresh, error, &covering)) << c.name << ": " << error;
    ASSERT_TRUE(loadImage(path, 0, part, error, &partArea)) << c.name << ": " << error;
    EXPECT_EQ(fresh.width, 5) << c.name;
    EXPECT_EQ(fresh.height, 3) << c.name;
    ASSERT_EQ(fresh.planes, c.planes) << c.name;
    ASSERT_EQ(part.planes, c.planes) << c.name;
    const size_t rowBytes = 5 * static_cast<size_t>(c.planes);
    ASSERT_GE(static_cast<size_t>(fresh.stride()), rowBytes) << c.name;
    for (int32_t y = 0; y < 3; ++y) {
      EXPECT_EQ(std::memcmp(part.row(y), expected.row(y), rowBytes), 0) << c.name << " row " << y;
      std::memcpy(fresh.row(y), expected.row(y), rowBytes);
    }
    part = Image();  // closes the file, which is written again
    ASSERT_TRUE(saveImage(path, fresh, error)) << c.name << ": " << error;
    Image read;
    ASSERT_TRUE(loadImage(path, 0, read, error)) << c.name << ": " << error;
    for (int32_t y = 0; y < 3; ++y)
      EXPECT_EQ(std::memcmp(read.row(y), expected.row(y), rowBytes), 0) << c.name << " row " << y;
    read = Image();
    DeleteFileW(widen(path).c_str());
  }
}

TEST(HostImages, PlaneOverrideConverts) {
  std::string error;
  ASSERT_TRUE(startImageIo(error)) << error;
  Image colour;
  colour.width = 2;
  colour.height = 1;
  colour.planes = 3;
  colour.pixels = {255, 0, 0, 10, 20, 30};
  std::string path = tempPath("override.png");
  ASSERT_TRUE(saveImage(path, colour, error)) << error;
  Image read;
  const auto bytes = [&] {
    return std::vector<uint8_t>(read.data(), read.data() + 2 * read.planes);
  };
  ASSERT_TRUE(loadImage(path, 1, read, error)) << error;
  EXPECT_EQ(read.planes, 1);
  EXPECT_EQ(bytes(), (std::vector<uint8_t>{76, 18}));  // luminance, 0.299 R + 0.587 G + 0.114 B
  ASSERT_TRUE(loadImage(path, 5, read, error)) << error;
  EXPECT_EQ(bytes(), (std::vector<uint8_t>{255, 0, 0, 255, 0, 10, 20, 30, 255, 0}));
  DeleteFileW(widen(path).c_str());
}

// Every image file is opened by its absolute long-path form, so that no call
// stops at 260 characters.
TEST(HostPaths, LongPathFormIsAbsolute) {
  EXPECT_EQ(longPath("C:\\Bilder\\..\\bild.png"), L"\\\\?\\C:\\bild.png");
  EXPECT_EQ(longPath("\\\\server\\share\\bild.png"), L"\\\\?\\UNC\\server\\share\\bild.png");
  EXPECT_EQ(longPath("\\\\?\\C:\\bild.png"), L"\\\\?\\C:\\bild.png");
  wchar_t current[MAX_PATH];
  ASSERT_GT(GetCurrentDirectoryW(MAX_PATH, current), 0u);
  std::wstring expected = L"\\\\?\\" + std::wstring(current);
  if (expected.back() != L'\\') expected += L'\\';
  EXPECT_EQ(longPath("bild.png"), expected + L"bild.png");
  EXPECT_EQ(longPath(narrow(L"\u0411\u0438\u043b\u0434.png")),
            expected + L"\u0411\u0438\u043b\u0434.png");
}

TEST(HostImages, RefusesWhatItCannotReadOrWrite) {
  std::string error;
  ASSERT_TRUE(startImageIo(error)) << error;
  Image image;
  EXPECT_FALSE(loadImage(tempPath("missing.png"), 0, image, error));
  EXPECT_NE(error.find("no such file"), std::string::npos) << error;

  std::string junk = tempPath("junk.png");
  FILE* f = _wfopen(widen(junk).c_str(), L"wb");
  ASSERT_NE(f, nullptr);
  std::fputs("not an image at all", f);
  std::fclose(f);
  EXPECT_FALSE(loadImage(junk, 0, image, error));
  EXPECT_NE(error.find("cannot decode"), std::string::npos) << error;
  DeleteFileW(widen(junk).c_str());

  // A PNG of more ancillary chunks than any image needs is refused before
  // GDI+ goes through them; under the limit it decodes.
  const std::string png = tempPath("chunks.png");
  Image source = patternImage(3);
  ASSERT_TRUE(saveImage(png, source, error)) << error;
  std::string bytes;
  {
    FILE* in = _wfopen(widen(png).c_str(), L"rb");
    ASSERT_NE(in, nullptr);
    char chunk[4096];
    size_t n;
    while ((n = std::fread(chunk, 1, sizeof chunk, in)) > 0) bytes.append(chunk, n);
    std::fclose(in);
  }
  for (int count : {1001, 990}) {
    std::string text;
    for (int i = 0; i < count; ++i) text += std::string("\0\0\0\0tEXt\0\0\0\0", 12);
    FILE* out = _wfopen(widen(png).c_str(), L"wb");
    ASSERT_NE(out, nullptr);
    const std::string chunked = bytes.substr(0, 33) + text + bytes.substr(33);
    std::fwrite(chunked.data(), 1, chunked.size(), out);
    std::fclose(out);
    EXPECT_EQ(loadImage(png, 0, image, error), count == 990) << count << ": " << error;
    if (count > 1000) {
      EXPECT_NE(error.find("ancillary chunks"), std::string::npos) << error;
    }
    image = Image();
  }
  DeleteFileW(widen(png).c_str());

  Image saved = patternImage(3);
  std::string unwritable = tempPath("no_such_folder\\out.png");
  EXPECT_FALSE(saveImage(unwritable, saved, error));
  EXPECT_EQ(error, "cannot write " + unwritable + ": its folder does not exist");
  EXPECT_FALSE(saveImage(tempPath("out.gif"), saved, error));
}

}  // namespace
