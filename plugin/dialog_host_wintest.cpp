// What the dialog gets of the host: read from the record, and the colour
// picker translated to the host's request and back.
#include <gtest/gtest.h>

#include <cstring>

#include "abi/host_record.h"
#include "plugin/dialog_host.h"
#include "plugin/module_instance.h"
#include "shell/win32/plugin_blocks.h"

namespace {
// The picker of the host: keeps the request it got and answers as told.
struct Picker {
  ColorRequest seen;
  int calls;
  int16_t answer;
  int16_t picked[3];
};
Picker picker;

int16_t PATCHWERK_CALL pickColor(ColorRequest* request) {
  ++picker.calls;
  picker.seen = *request;
  // A cancelling host may leave its own numbers in the request too.
  request->red = picker.picked[0];
  request->green = picker.picked[1];
  request->blue = picker.picked[2];
  return picker.answer;
}

HostRecord hostRecord() {
  HostRecord record;
  std::memset(&record, 0, sizeof record);
  return record;
}
}  // namespace

TEST(DialogHost, ReadsOwnerColourParametersAndModuleFromTheRecord) {
  HostRecord record = hostRecord();
  HWND ownerWindow = reinterpret_cast<HWND>(0x1234);
  struct {
    HWND owner;
    uint32_t more;
  } windowInfo = {ownerWindow, 7};
  record.windowInfo = &windowInfo;
  record.hostColor[0] = 200;
  record.hostColor[1] = 0;
  record.hostColor[2] = 17;
  ParameterBlock block = {};

  const DialogHost host = dialogHostOf(record, &block);
  EXPECT_EQ(host.module, moduleInstance);
  EXPECT_EQ(host.owner, ownerWindow);
  EXPECT_EQ(host.parameters, &block);
  EXPECT_EQ(host.color[0], 200);
  EXPECT_EQ(host.color[1], 0);
  EXPECT_EQ(host.color[2], 17);
  EXPECT_EQ(host.pickColor, nullptr) << "a host without the service offers no picker";

  record.windowInfo = nullptr;
  EXPECT_EQ(dialogHostOf(record, nullptr).owner, nullptr);
  EXPECT_EQ(dialogHostOf(record, nullptr).parameters, nullptr);
}

TEST(DialogHost, ColourPickerStartsAtTheColourAndTakesOnlyAPickedOne) {
  HostRecord record = hostRecord();
  record.pickColor = pickColor;
  const DialogHost host = dialogHostOf(record, nullptr);
  ASSERT_NE(host.pickColor, nullptr);

  struct Case {
    int16_t answer;
    bool picked;
  };
  for (const Case& c : {Case{0, true}, Case{-128, false}}) {
    SCOPED_TRACE(c.answer);
    picker = Picker{};
    picker.answer = c.answer;
    picker.picked[0] = 1;
    picker.picked[1] = 2;
    picker.picked[2] = 255;
    int16_t rgb[3] = {10, 20, 30};
    EXPECT_EQ(host.pickColor(rgb), c.picked);
    EXPECT_EQ(picker.calls, 1);
    EXPECT_EQ(picker.seen.size, 36);
    EXPECT_EQ(picker.seen.zero4 | picker.seen.zero6 | picker.seen.zero8, 0);
    EXPECT_EQ(picker.seen.red, 10);
    EXPECT_EQ(picker.seen.green, 20);
    EXPECT_EQ(picker.seen.blue, 30);
    const int16_t expected[3] = {static_cast<int16_t>(c.picked ? 1 : 10),
                                 static_cast<int16_t>(c.picked ? 2 : 20),
                                 static_cast<int16_t>(c.picked ? 255 : 30)};
    EXPECT_EQ(rgb[0], expected[0]);
    EXPECT_EQ(rgb[1], expected[1]);
    EXPECT_EQ(rgb[2], expected[2]);
  }
}
