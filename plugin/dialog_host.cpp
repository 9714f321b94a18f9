#include "plugin/dialog_host.h"

#include "abi/host_record.h"
#include "plugin/module_instance.h"

namespace {
HostRecord* pickingHost;
ColorRequest colorRequest;  // reused for every call of the colour picker

bool pickHostColor(int16_t rgb[3]) {
  if (!pickingHost || !pickingHost->pickColor) return false;
  colorRequest = ColorRequest{};
  colorRequest.size = sizeof colorRequest;
  colorRequest.red = rgb[0];
  colorRequest.green = rgb[1];
  colorRequest.blue = rgb[2];
  if (pickingHost->pickColor(&colorRequest) != 0) return false;
  rgb[0] = colorRequest.red;
  rgb[1] = colorRequest.green;
  rgb[2] = colorRequest.blue;
  return true;
}
}  // namespace

DialogHost dialogHostOf(HostRecord& host, ParameterBlock* parameters) {
  DialogHost dialogHost = {};
  dialogHost.module = moduleInstance;
  if (host.windowInfo) dialogHost.owner = *static_cast<HWND*>(host.windowInfo);
  dialogHost.parameters = parameters;
  for (int i = 0; i < 3; ++i) dialogHost.color[i] = host.hostColor[i];
  if (host.pickColor) dialogHost.pickColor = pickHostColor;
  pickingHost = &host;
  return dialogHost;
}
