// The model of the list controls (tests/model/model_port.h) against the real ones:
// long pseudo-random runs of list-box and combo-box messages go to both, and
// every answer and the whole visible state after each message must agree.
// Among them the ports' addPatternItems, the model's and the real one.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "model/records.h"
#include "tests/win32/real_list_window.h"

namespace {

// A linear congruential generator modulo 2^32. The same seed gives the same run, so the seed and
// step in a failure message are enough to replay it. Adding, removing or reordering a draw in a
// test changes all that follows for that seed.
struct Random {
  uint32_t state;
  int below(int n) {
    state = state * 1664525u + 1013904223u;
    // The lowest bits of such a generator repeat after very few steps (the last one merely
    // alternates), so eight are dropped before the remainder. The result lies in 0 .. n-1, and n
    // must be above zero.
    return static_cast<int>((state >> 8) % static_cast<uint32_t>(n));
  }
  // With an empty list, between(-1, count) is -1 + below(2), so -1 or 0. high must not be less
  // than low.
  int between(int low, int high) { return low + below(high - low + 1); }  // both included
};

// A text is printed in place of l, because l then holds only its address, which says nothing to a
// reader.
std::string describe(unsigned message, intptr_t w, intptr_t l, const char* text) {
  std::ostringstream out;
  out << "message 0x" << std::hex << message << std::dec << " w=" << w;
  if (text)
    out << " text=\"" << text << "\"";
  else
    out << " l=" << l;
  return out.str();
}

//--- list box ---------------------------------------------------------------------

std::string listSnapshot(HWND list) {
  // Reads the state through messages alone. The overload for the model must keep the same fields,
  // order and separators, since the two strings are compared as they are.
  std::ostringstream out;
  const LRESULT count = SendMessageA(list, LB_GETCOUNT, 0, 0);
  out << "count " << count << " cur " << SendMessageA(list, LB_GETCURSEL, 0, 0) << " selcount "
      << SendMessageA(list, LB_GETSELCOUNT, 0, 0) << " first selected";
  // Room for three indices, the same number that is passed as the limit. An error answer of -1
  // makes the loop below print none.
  int selected[3] = {-1, -1, -1};
  const LRESULT got = SendMessageA(list, LB_GETSELITEMS, 3, reinterpret_cast<LPARAM>(selected));
  for (LRESULT k = 0; k < got; ++k) out << " " << selected[k];
  out << " |";
  for (LRESULT i = 0; i < count; ++i) {
    // LB_GETTEXT is given no buffer size. 64 bytes suffice because the longest name used here has
    // seven characters.
    char text[64] = "";
    SendMessageA(list, LB_GETTEXT, i, reinterpret_cast<LPARAM>(text));
    out << " " << text << "/" << SendMessageA(list, LB_GETITEMDATA, i, 0) << "/"
        << SendMessageA(list, LB_GETSEL, i, 0);
  }
  return out.str();
}

// Asks the model by the same messages instead of looking into its items, so its answers to queries
// are tested after each step as well.
std::string listSnapshot(ModelList& model) {
  std::ostringstream out;
  const intptr_t count = model.send(LB_GETCOUNT, 0, 0);
  out << "count " << count << " cur " << model.send(LB_GETCURSEL, 0, 0) << " selcount "
      << model.send(LB_GETSELCOUNT, 0, 0) << " first selected";
  int selected[3] = {-1, -1, -1};
  const intptr_t got = model.send(LB_GETSELITEMS, 3, reinterpret_cast<intptr_t>(selected));
  for (intptr_t k = 0; k < got; ++k) out << " " << selected[k];
  out << " |";
  for (intptr_t i = 0; i < count; ++i) {
    char text[64] = "";
    model.send(LB_GETTEXT, static_cast<uintptr_t>(i), reinterpret_cast<intptr_t>(text));
    out << " " << text << "/" << model.send(LB_GETITEMDATA, static_cast<uintptr_t>(i), 0) << "/"
        << model.send(LB_GETSEL, static_cast<uintptr_t>(i), 0);
  }
  return out.str();
}

// Each seed starts with a fresh window and a fresh model and sends both the same messages. The
// first disagreement ends that seed's run, as later ones could be mere consequences of it; the
// next seed still runs.
TEST(ListControlModel, ListBoxAgreesWithTheRealOne) {
  const char* names[] = {"Muster", "apfel", "Apfel", "Zebra", "\xE4hnlich", "B_1"};
  for (uint32_t seed = 1; seed <= 6; ++seed) {
    RealListWindow window;
    ASSERT_NE(window.list, nullptr);
    Win32Port realPort(window.owner, window.list, window.collectionCombo, window.colorTableCombo);
    ModelPort modelPort;
    ModelList& model = modelPort.patternList;
    Random random{seed};
    std::vector<std::string> history;
    for (int step = 0; step < 600; ++step) {
      // The model's count serves for both sides: a step that left them different would have ended
      // the run.
      const int count = static_cast<int>(model.items.size());
      // Up to eight items, three of eleven operations add and one deletes, so the list grows.
      // Above eight, 11 and 12 delete too and 13 adds a batch, which keeps the list short but
      // seldom empty.
      const int op = random.below(count > 8 ? 14 : 11);
      unsigned message = 0;
      intptr_t w = 0, l = 0;
      const char* text = nullptr;
      char buffer[64] = "";
      if (op == 13) {  // up to three records at once, their ids as item data
        PatternRecord records[3] = {};
        // Zero is included, so an empty batch must leave both lists as they were.
        const int n = random.between(0, 3);
        std::string what = "addPatternItems";
        for (int k = 0; k < n; ++k) {
          const char* name = names[random.below(6)];
          // The first byte holds the length and the characters follow it.
          records[k].name[0] = static_cast<uint8_t>(std::strlen(name));
          std::memcpy(records[k].name + 1, name, records[k].name[0]);
          records[k].id = random.between(1, 999);
          what += std::string(" ") + name + "/" + std::to_string(records[k].id);
        }
        history.push_back(what);
        realPort.addPatternItems(records, n);
        modelPort.addPatternItems(records, n);
        // No answer is compared for a batch, only the state it leaves. The continue then skips the
        // part for single messages.
        const std::string realState = listSnapshot(window.list);
        const std::string modelState = listSnapshot(model);
        if (realState != modelState) {
          ADD_FAILURE() << "seed " << seed << " step " << step << ": " << what
                        << "\n  real:  " << realState << "\n  model: " << modelState;
          break;
        }
        continue;
      }
      switch (op) {
        case 0:
        case 1:
          message = LB_ADDSTRING;
          text = names[random.below(6)];
          break;
        case 2:
          message = LB_INSERTSTRING;
          // -1 means append, as count does; -2 and count + 1 lie outside the list, and both sides
          // must treat them alike.
          w = random.between(-2, count + 1);
          text = names[random.below(6)];
          break;
        case 3:
        case 11:
        case 12:
          message = LB_DELETESTRING;
          // Both ends of the range miss on purpose: with five items, -1 and 5 name none and 0 to 4
          // do.
          w = random.between(-1, count);
          break;
        case 4:
        case 5:
          message = LB_SETSEL;
          // Here w is the flag, select or deselect, and l the index. An index of -1 addresses all
          // items at once.
          w = random.below(2);
          l = random.between(-2, count);
          break;
        case 6:
          message = LB_SETCARETINDEX;
          w = random.between(-1, count);
          break;
        case 7:
          message = LB_SETITEMDATA;
          w = random.between(-1, count);
          l = random.between(1, 999);
          break;
        case 8:
          // A reset comes once in twenty draws of this operation, so that runs are not forever
          // starting over.
          message = random.below(20) == 0 ? LB_RESETCONTENT : LB_GETSEL;
          w = random.between(-1, count);
          break;
        case 9:
          message = LB_GETTEXT;
          w = random.between(-1, count);
          // Both sides write into this one buffer in turn. Only the returned values are compared
          // here; the texts themselves are compared in the snapshots.
          l = reinterpret_cast<intptr_t>(buffer);
          break;
        default:
          message = random.below(2) ? LB_GETITEMDATA : LB_GETTEXTLEN;
          w = random.between(-1, count);
          break;
      }
      if (text) l = reinterpret_cast<intptr_t>(text);
      // Recorded before it is sent, so the message that fails is the last one in the trail.
      history.push_back(describe(message, w, l, text));
      // A negative w wraps to a large unsigned value, by the same conversion on both sides.
      const LRESULT real = SendMessageA(window.list, message, static_cast<WPARAM>(w), l);
      const intptr_t modelled = model.send(message, static_cast<uintptr_t>(w), l);
      const std::string realState = listSnapshot(window.list);
      const std::string modelState = listSnapshot(model);
      if (real != modelled || realState != modelState) {
        std::string trail;
        // The size is unsigned, so subtracting 8 from a shorter history would wrap. With 12
        // entries the trail starts at index 4.
        for (size_t h = history.size() > 8 ? history.size() - 8 : 0; h < history.size(); ++h)
          trail += "\n  " + history[h];
        ADD_FAILURE() << "seed " << seed << " step " << step << ": answer real " << real
                      << " model " << modelled << "\n  real:  " << realState
                      << "\n  model: " << modelState << "\nlast messages:" << trail;
        break;
      }
    }
  }
}

//--- drop-down lists --------------------------------------------------------------

std::string comboSnapshot(HWND combo) {
  // The length is asked for separately from the text, so CB_GETLBTEXTLEN is checked for every item
  // too.
  std::ostringstream out;
  const LRESULT count = SendMessageA(combo, CB_GETCOUNT, 0, 0);
  out << "count " << count << " cur " << SendMessageA(combo, CB_GETCURSEL, 0, 0) << " |";
  for (LRESULT i = 0; i < count; ++i) {
    char text[64] = "";
    SendMessageA(combo, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(text));
    out << " " << text << "/" << SendMessageA(combo, CB_GETLBTEXTLEN, i, 0);
  }
  return out.str();
}

// Must match the format of the overload above character for character.
std::string comboSnapshot(ModelCombo& model) {
  std::ostringstream out;
  const intptr_t count = model.send(CB_GETCOUNT, 0, 0);
  out << "count " << count << " cur " << model.send(CB_GETCURSEL, 0, 0) << " |";
  for (intptr_t i = 0; i < count; ++i) {
    char text[64] = "";
    model.send(CB_GETLBTEXT, static_cast<uintptr_t>(i), reinterpret_cast<intptr_t>(text));
    out << " " << text << "/" << model.send(CB_GETLBTEXTLEN, static_cast<uintptr_t>(i), 0);
  }
  return out.str();
}

// The same scheme as for the list box, but the model combo stands alone without a port, and the
// real one is the window's collection combo.
TEST(ListControlModel, DropDownListAgreesWithTheRealOne) {
  // Several items differ only in letter case, umlauts included, and one begins with another, so
  // that sorting and prefix searches have close calls to decide.
  const char* items[] = {"Apfel",    "apfel",    "APFELMUS",    "Birne",
                         "\xC4pfel", "\xE4pfel", "Web-Palette", "Sammlung"};
  // Whole items in other letter case, beginnings of items, a word that is in none, and one that
  // runs past the end of an item.
  const char* searches[] = {"apfel",   "APF", "\xE4",        "\xC4PFEL", "b",         "birne",
                            "Kirsche", "",    "web-palette", "apfelmus", "Sammlung l"};
  for (uint32_t seed = 1; seed <= 6; ++seed) {
    RealListWindow window;
    ASSERT_NE(window.collectionCombo, nullptr);
    ModelCombo model;
    Random random{seed};
    std::vector<std::string> history;
    for (int step = 0; step < 600; ++step) {
      const int count = static_cast<int>(model.items.size());
      const int op = random.below(count > 8 ? 12 : 10);
      unsigned message = 0;
      intptr_t w = 0, l = 0;
      const char* text = nullptr;
      switch (op) {
        case 0:
        case 1:
          message = CB_ADDSTRING;
          text = items[random.below(8)];
          break;
        case 2:
          message = CB_INSERTSTRING;
          w = random.between(-2, count + 1);
          text = items[random.below(8)];
          break;
        case 3:
        case 10:
        case 11:
          message = CB_DELETESTRING;
          w = random.between(-1, count);
          break;
        case 4:
        case 5:
          message = CB_SETCURSEL;
          // -1 clears the selection, yet the control answers CB_ERR as it does for a bad index.
          // Only the snapshot tells the two apart.
          w = random.between(-2, count);
          break;
        // Wine reads outside its items for a start below -1; nothing sends one.
        case 6:
        case 7:
          message = CB_SELECTSTRING;
          // The search begins after item w and wraps round; -1 begins at the top. It matches
          // beginnings regardless of case and selects what it finds.
          w = random.between(-1, count);
          text = searches[random.below(11)];
          break;
        case 8:
          // Needs the whole text to match, again regardless of case, and leaves the selection
          // alone: "APF" finds nothing here, though CB_SELECTSTRING can find "Apfel" by it.
          message = CB_FINDSTRINGEXACT;
          w = random.between(-1, count);
          text = searches[random.below(11)];
          break;
        default:
          message = random.below(20) == 0 ? CB_RESETCONTENT : CB_GETLBTEXTLEN;
          w = random.between(-1, count);
          break;
      }
      if (text) l = reinterpret_cast<intptr_t>(text);
      history.push_back(describe(message, w, l, text));
      const LRESULT real = SendMessageA(window.collectionCombo, message, static_cast<WPARAM>(w), l);
      const intptr_t modelled = model.send(message, static_cast<uintptr_t>(w), l);
      const std::string realState = comboSnapshot(window.collectionCombo);
      const std::string modelState = comboSnapshot(model);
      // Both halves are needed: an answer can be wrong while the state agrees, and the other way
      // round.
      if (real != modelled || realState != modelState) {
        std::string trail;
        for (size_t h = history.size() > 8 ? history.size() - 8 : 0; h < history.size(); ++h)
          trail += "\n  " + history[h];
        ADD_FAILURE() << "seed " << seed << " step " << step << ": answer real " << real
                      << " model " << modelled << "\n  real:  " << realState
                      << "\n  model: " << modelState << "\nlast messages:" << trail;
        break;
      }
    }
  }
}

}  // namespace
