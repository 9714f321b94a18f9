#include "tests/soak/soak_random.h"

#include <cstring>

namespace {

const char kUmlauts[] = "\xE4\xF6\xFC\xC4\xD6\xDC\xDF";
const char kOthers[] = "0123456789 _-";

char letterByRule(char lower) { return lower <= 'm' ? lower : static_cast<char>(lower - 32); }

std::string lowerAscii(std::string s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
  return s;
}

bool isLetter(unsigned char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
         (c >= 0xC0 && c <= 0xDE && c != 0xD7) || (c >= 0xE0 && c <= 0xFE && c != 0xF7);
}

char otherCase(unsigned char c) {
  if ((c >= 'a' && c <= 'z') || (c >= 0xE0 && c <= 0xFE && c != 0xF7 && c != 0xDF))
    return static_cast<char>(c - 32);
  if ((c >= 'A' && c <= 'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7))
    return static_cast<char>(c + 32);
  return static_cast<char>(c);
}

}  // namespace

int pick(SoakRng& rng, int n) {
  return n <= 1 ? 0 : static_cast<int>(rng() % static_cast<uint32_t>(n));
}

bool chance(SoakRng& rng, double p) { return (rng() % 100000) < p * 100000; }

uint32_t randomColour(SoakRng& rng) { return rng() & 0xFFFFFF; }

std::string randomPatternName(SoakRng& rng, int minLength, int maxLength) {
  for (;;) {
    const int length = minLength + pick(rng, maxLength - minLength + 1);
    std::string name;
    for (int i = 0; i < length; ++i) {
      const int kind = i == 0 ? pick(rng, 8) : pick(rng, 10);
      if (kind < 7)
        name += letterByRule(static_cast<char>('a' + pick(rng, 26)));
      else if (kind == 7)
        name += kUmlauts[pick(rng, sizeof kUmlauts - 1)];
      else
        name += kOthers[pick(rng, sizeof kOthers - 1)];
    }
    const std::string folded = lowerAscii(name);
    if (folded.rfind("f\xFCllen mit", 0) == 0 || folded == "unbenannt") continue;
    return name;
  }
}

std::string randomCollectionName(SoakRng& rng) {
  static const char* const words[] = {"Sammlung",
                                      "Muster",
                                      "Kacheln",
                                      "\xC4pfel",
                                      "\xD6l",
                                      "gr\xFCn",
                                      "Blau",
                                      "test",
                                      "Z",
                                      "\xDC"
                                      "bung",
                                      "Karo",
                                      "rauten",
                                      "Neue Sammlung"};
  std::string name = words[pick(rng, sizeof words / sizeof *words)];
  if (chance(rng, 0.5)) name += " " + std::to_string(pick(rng, 40));
  if (chance(rng, 0.15)) name += std::string(".") + words[pick(rng, 4)];
  if (chance(rng, 0.1)) name += "-" + std::to_string(pick(rng, 9));
  return chance(rng, 0.3) ? changeCase(rng, name) : name;
}

std::string forbiddenCollectionName(SoakRng& rng) {
  static const char* const devices[] = {"NUL", "con", "Com1", "lpt9", "aux.txt", "Prn "};
  if (chance(rng, 0.3)) return devices[pick(rng, sizeof devices / sizeof *devices)];
  static const char forbidden[] = "!\"&'*,/:<>?[\\]^{|}~";
  std::string name = randomCollectionName(rng);
  name.insert(name.begin() + pick(rng, static_cast<int>(name.size()) + 1),
              forbidden[pick(rng, sizeof forbidden - 1)]);
  return name;
}

std::string changeCase(SoakRng& rng, const std::string& name) {
  std::vector<size_t> letters;
  for (size_t i = 0; i < name.size(); ++i)
    if (isLetter(static_cast<unsigned char>(name[i])) && otherCase(name[i]) != name[i])
      letters.push_back(i);
  if (letters.empty()) return name;
  std::string changed = name;
  const size_t first = letters[pick(rng, static_cast<int>(letters.size()))];
  changed[first] = otherCase(changed[first]);
  for (size_t i : letters)
    if (i != first && chance(rng, 0.3)) changed[i] = otherCase(changed[i]);
  return changed;
}
