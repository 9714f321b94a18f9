#include "tests/model/model_port.h"

#include <cstdio>
#include <cstring>

#include "ui/control_ids.h"
#include "ui/window_utils.h"

uint8_t modelFoldCase(uint8_t c) {
  if (c >= 'A' && c <= 'Z') return static_cast<uint8_t>(c + 32);
  if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return static_cast<uint8_t>(c + 32);
  switch (c) {
    case 0x8A:
      return 0x9A;  // Š
    case 0x8C:
      return 0x9C;  // Œ
    case 0x8E:
      return 0x9E;  // Ž
    case 0x9F:
      return 0xFF;  // Ÿ
    default:
      return c;
  }
}

namespace {

const char* textOf(intptr_t lParam) {
  const char* text = reinterpret_cast<const char*>(lParam);
  return text ? text : "";
}

intptr_t copyOut(const std::string& text, intptr_t lParam) {
  char* buffer = reinterpret_cast<char*>(lParam);
  if (buffer) std::memcpy(buffer, text.c_str(), text.size() + 1);
  return static_cast<intptr_t>(text.size());
}

bool inRange(int index, size_t count) { return index >= 0 && static_cast<size_t>(index) < count; }

// Text positions count from 0; -1 means "the end" for the insert messages.
int insertPosition(uintptr_t wParam, size_t count) {
  const int index = static_cast<int>(wParam);
  if (index == -1) return static_cast<int>(count);
  if (index < 0 || static_cast<size_t>(index) > count) return -1;
  return index;
}

uint8_t foldAscii(uint8_t c) { return c >= 'A' && c <= 'Z' ? static_cast<uint8_t>(c + 32) : c; }

bool sameFolded(const char* a, const char* b, size_t n, uint8_t (*fold)(uint8_t)) {
  for (size_t i = 0; i < n; ++i) {
    if (fold(static_cast<uint8_t>(a[i])) != fold(static_cast<uint8_t>(b[i]))) return false;
  }
  return true;
}

}  // namespace

//--- pattern list -----------------------------------------------------------------

intptr_t ModelList::send(unsigned message, uintptr_t wParam, intptr_t lParam) {
  const int index = static_cast<int>(wParam);
  const size_t count = items.size();
  switch (message) {
    case LBM_ADDSTRING:
    case LBM_INSERTSTRING: {
      const int at =
          message == LBM_ADDSTRING ? static_cast<int>(count) : insertPosition(wParam, count);
      if (at < 0) return kListError;
      items.insert(items.begin() + at, ModelListItem{textOf(lParam), 0, false});
      if (items.size() == 1) caret = 0;
      return at;
    }
    case LBM_DELETESTRING:
      if (!inRange(index, count)) return kListError;
      items.erase(items.begin() + index);
      if (caret >= static_cast<int>(items.size()))
        caret = items.empty() ? 0 : static_cast<int>(items.size()) - 1;
      return static_cast<intptr_t>(items.size());
    case LBM_RESETCONTENT:
      items.clear();
      caret = 0;
      return 0;
    case LBM_SETSEL: {
      const int target = static_cast<int>(lParam);
      if (target < -1 || target >= static_cast<int>(count)) return kListError;
      if (target == -1) {
        for (ModelListItem& item : items) item.selected = wParam != 0;
      } else {
        items[target].selected = wParam != 0;
        if (wParam) caret = target;
      }
      return 0;
    }
    case LBM_GETSEL:
      if (!inRange(index, count)) return kListError;
      return items[index].selected ? 1 : 0;
    case LBM_GETCURSEL:
      return count == 0 ? kListError : caret;
    case LBM_GETTEXT:
      if (!inRange(index, count)) return kListError;
      return copyOut(items[index].text, lParam);
    case LBM_GETTEXTLEN:
      if (!inRange(index, count)) return kListError;
      return static_cast<intptr_t>(items[index].text.size());
    case LBM_GETCOUNT:
      return static_cast<intptr_t>(count);
    case LBM_GETSELCOUNT: {
      intptr_t n = 0;
      for (const ModelListItem& item : items) n += item.selected ? 1 : 0;
      return n;
    }
    case LBM_GETSELITEMS: {
      // The selected positions in ascending order, as many as there is room for.
      int* out = reinterpret_cast<int*>(lParam);
      intptr_t n = 0;
      for (size_t i = 0; i < count && n < static_cast<intptr_t>(wParam); ++i)
        if (items[i].selected) out[n++] = static_cast<int>(i);
      return n;
    }
    case LBM_GETITEMDATA:
      if (!inRange(index, count)) return kListError;
      return items[index].data;
    case LBM_SETITEMDATA:
      if (!inRange(index, count)) return kListError;
      items[index].data = lParam;
      return 1;
    case LBM_SETCARETINDEX:
      if (!inRange(index, count)) return kListError;
      caret = index;
      return 0;
    default:
      return kListError;
  }
}

//--- drop-down lists --------------------------------------------------------------

int ModelCombo::find(int start, const char* text, bool exact) const {
  const size_t count = items.size();
  const size_t length = std::strlen(text);
  if (count == 0 || length == 0) return -1;  // an empty text matches nothing
  size_t first =
      (start < -1 || start + 1 >= static_cast<int>(count)) ? 0 : static_cast<size_t>(start + 1);
  for (size_t n = 0; n < count; ++n) {
    const size_t i = (first + n) % count;
    const std::string& item = items[i];
    if (exact ? item.size() == length && sameFolded(item.c_str(), text, length, modelFoldCase)
              : item.size() >= length && sameFolded(item.c_str(), text, length, foldAscii))
      return static_cast<int>(i);
  }
  return -1;
}

intptr_t ModelCombo::send(unsigned message, uintptr_t wParam, intptr_t lParam) {
  const int index = static_cast<int>(wParam);
  const size_t count = items.size();
  switch (message) {
    case CBM_ADDSTRING:
    case CBM_INSERTSTRING: {
      const int at =
          message == CBM_ADDSTRING ? static_cast<int>(count) : insertPosition(wParam, count);
      if (at < 0) return kListError;
      items.insert(items.begin() + at, textOf(lParam));
      if (selected >= at) ++selected;
      return at;
    }
    case CBM_DELETESTRING:
      if (!inRange(index, count)) return kListError;
      items.erase(items.begin() + index);
      if (index == selected)
        selected = -1;
      else if (index < selected)
        --selected;
      return static_cast<intptr_t>(items.size());
    case CBM_RESETCONTENT:
      items.clear();
      selected = -1;
      return 1;
    case CBM_GETCOUNT:
      return static_cast<intptr_t>(count);
    case CBM_GETCURSEL:
      return selected;
    case CBM_SETCURSEL:
      if (index == -1) {
        selected = -1;
        return kListError;
      }
      if (!inRange(index, count)) return kListError;
      selected = index;
      return index;
    case CBM_GETLBTEXT:
      if (!inRange(index, count)) return kListError;
      return copyOut(items[index], lParam);
    case CBM_GETLBTEXTLEN:
      if (!inRange(index, count)) return kListError;
      return static_cast<intptr_t>(items[index].size());
    case CBM_SELECTSTRING: {
      const int found = find(index, textOf(lParam), false);
      if (found < 0) return kListError;
      selected = found;
      return found;
    }
    case CBM_FINDSTRINGEXACT:
      return find(index, textOf(lParam), true);
    default:
      return kListError;
  }
}

//--- the port ---------------------------------------------------------------------

intptr_t ModelPort::sendToControl(int controlId, unsigned message, uintptr_t wParam,
                                  intptr_t lParam) {
  switch (controlId) {
    case IDC_PATTERN_LIST:
      return patternList.send(message, wParam, lParam);
    case IDC_COLLECTION_COMBO:
      return collectionCombo.send(message, wParam, lParam);
    case IDC_COLORTABLE_COMBO:
      return colorTableCombo.send(message, wParam, lParam);
    default:
      sentToUnknownControl.push_back(controlId);
      return 0;
  }
}

void ModelPort::addPatternItems(const PatternRecord* records, int32_t count) {
  addPatternItemsThrough(
      [](void* list, unsigned message, uintptr_t wParam, intptr_t lParam) {
        return static_cast<ModelList*>(list)->send(message, wParam, lParam);
      },
      &patternList, records, count);
}

int ModelPort::messageBox(BoxOwner owner, const char* text, const char* caption, unsigned style) {
  int answer;
  if (!boxAnswers.empty()) {
    answer = boxAnswers.front();
    boxAnswers.pop_front();
  } else {
    ++unscripted;
    answer = (style & 0x0F) == BOX_YESNO ? ANSWER_NO : ANSWER_OK;
  }
  boxes.push_back({owner, text ? text : "", caption ? caption : "", style, answer});
  return answer;
}

namespace {

std::string fromPString(const uint8_t* name) {
  return std::string(reinterpret_cast<const char*>(name + 1), name[0]);
}

bool answerName(std::deque<ModelNameAnswer>& script, std::vector<std::string>& shown,
                int& unscripted, uint8_t* name) {
  shown.push_back(fromPString(name));
  if (script.empty()) {
    ++unscripted;
    return false;
  }
  const ModelNameAnswer answer = script.front();
  script.pop_front();
  if (!answer.confirmed) return false;
  const size_t n = answer.name.size() > 255 ? 255 : answer.name.size();
  name[0] = static_cast<uint8_t>(n);
  std::memcpy(name + 1, answer.name.data(), n);
  return true;
}

}  // namespace

bool ModelPort::askCollectionName(EditorState&, uint8_t* name) {
  return answerName(collectionNames, collectionNamesShown, unscripted, name);
}

bool ModelPort::askPatternName(EditorState&, uint8_t* name) {
  return answerName(patternNames, patternNamesShown, unscripted, name);
}

bool ModelPort::chooseColorTableFile(char* path, int capacity) {
  ++fileDialogs;
  if (duringFileDialog) {
    std::function<void()> action;
    action.swap(duringFileDialog);
    action();
  }
  if (capacity > 0) path[0] = 0;
  if (colorTableFiles.empty()) {
    ++unscripted;
    return false;
  }
  const std::string file = colorTableFiles.front();
  colorTableFiles.pop_front();
  if (file.empty() || capacity <= 0) return false;
  const size_t n = file.size() < static_cast<size_t>(capacity) ? file.size() : capacity - 1;
  std::memcpy(path, file.data(), n);
  path[n] = 0;
  return true;
}

Rect32 ModelPort::controlRect(int controlId) {
  const auto found = controlRects.find(controlId);
  if (found != controlRects.end()) return found->second;
  return {0, 4 * controlId, 100, 4 * controlId + 3};
}

void ModelPort::invalidateRect(const Rect32& rect, bool erase) {
  int id = 0;
  for (const auto& entry : controlRects) {
    const Rect32& r = entry.second;
    if (r.left == rect.left && r.top == rect.top && r.right == rect.right &&
        r.bottom == rect.bottom) {
      id = entry.first;
      break;
    }
  }
  if (id == 0 && rect.left == 0 && rect.right == 100 && rect.top % 4 == 0 &&
      rect.bottom == rect.top + 3 && controlRects.count(rect.top / 4) == 0)
    id = rect.top / 4;
  invalidations.push_back({id, rect, erase});
}

void ModelPort::postMessage(unsigned message, uintptr_t wParam, intptr_t lParam) {
  posted.push_back({message, wParam, lParam});
}

std::vector<ModelPosted> ModelPort::takePosted() {
  std::vector<ModelPosted> taken;
  taken.swap(posted);
  return taken;
}

int ModelPort::invalidationCount(int controlId) const {
  int n = 0;
  for (const ModelInvalidation& inv : invalidations) n += inv.controlId == controlId ? 1 : 0;
  return n;
}

std::vector<int> ModelPort::selectedItems() const {
  std::vector<int> selected;
  for (size_t i = 0; i < patternList.items.size(); ++i) {
    if (patternList.items[i].selected) selected.push_back(static_cast<int>(i));
  }
  return selected;
}

void ModelPort::checkRadioButton(int first, int last, int id) {
  radioChecks.push_back({first, last, id});
}

//--- the system clipboard ---------------------------------------------------------

uint32_t nextModelClipboardSequence() {
  static uint32_t sequence = 0;
  return ++sequence;
}

void ModelClipboard::putFromAnotherProgram(const std::vector<uint8_t>& pixels, int32_t w, int32_t h,
                                           const std::string& t) {
  hasImage = true;
  width = w;
  height = h;
  rgb = pixels;
  text = t;
  sequence = nextModelClipboardSequence();
}

bool ModelPort::putClipboardImage(const uint8_t* rgb, int32_t width, int32_t height,
                                  const char* text) {
  if (systemClipboard.refuses) return false;
  systemClipboard.putFromAnotherProgram(
      std::vector<uint8_t>(rgb, rgb + 3 * static_cast<size_t>(width) * static_cast<size_t>(height)),
      width, height, text ? text : "");
  return true;
}

bool ModelPort::clipboardImage(int32_t& width, int32_t& height, uint8_t* rgb, int32_t capacity,
                               char* text, int textCapacity) {
  if (textCapacity > 0) text[0] = 0;
  if (systemClipboard.refuses || !systemClipboard.hasImage) return false;
  width = systemClipboard.width;
  height = systemClipboard.height;
  if (systemClipboard.rgb.size() <= static_cast<size_t>(capacity))
    std::memcpy(rgb, systemClipboard.rgb.data(), systemClipboard.rgb.size());
  if (textCapacity > 0)
    std::snprintf(text, static_cast<size_t>(textCapacity), "%s", systemClipboard.text.c_str());
  return true;
}
