#include "support/string_table.h"

#include <cstring>

// Windows-1252: \xE4 ä, \xF6 ö, \xFC ü, \xC4 Ä, \xDF ß.
namespace {
const char* const kTexts[kLastStringId + 1] = {
    nullptr,
    "Neue Sammlung...",
    "Sammlung l\xF6schen...",
    "-----------------------",
    "Unbenannt",
    "F\xFCllen mit ",
    "Sammlung konnte nicht gel\xF6scht werden",
    "FEHLER",
    "Sammlung",
    "Standardsammlung konnte nicht erstellt werden",
    ".col",
    "Neue Sammlung",
    "Falsche Versionsnummer in der Sammlungsdatei",
    "Soll die Sammlung '%s' gel\xF6scht werden?",
    "BEST\xC4TIGUNG",
    "Web-Palette",
    "Farbtabelle laden...",
    "Patchwerk -Sammlungen",
    nullptr,
    "Farbtabelle-Datei",
    "*.act",
    "'%s' ersetzen?",
    "Patchwerk-Voreinstellungen",
    "HINWEIS:",
    "Hinweis: Sie l\xF6schen gerade die letzte Sammlungsdatei; jetzt wird eine "
    "Standardsammlung f\xFCr Sie erstellt.",
    "Sollen die \xC4nderungen an \"%s\" gespeichert werden?",
    "Der Sammlungsname darf keine Schr\xE4gstriche, Sterne, Doppelpunkte, "
    "Anf\xFChrungszeichen u. \xE4. enthalten.",
    "Der Name mu\xDF aus mindestens einem Zeichen bestehen, wenn m\xF6glich aus meheren.",
    "Sie k\xF6nnen h\xF6"
    "chstens %d Sammlungen haben.",
    "Sammlung neu benennen...",
    "'%s' kann nicht '%s' umbenannt werden",
    "Es gibt bereits eine Sammlung mit diesem Namen.",
    "Die Sammlung '%s' konnte nicht gespeichert werden.",
    "Die Sammlung '%s' konnte nicht gespeichert werden. Trotzdem f\xFCllen? Die \xC4nderungen an "
    "der Sammlung gehen dann verloren.",
    "Die Sammlung '%s' konnte nicht gespeichert werden. Trotzdem schlie\xDF"
    "en? Die \xC4nderungen an der Sammlung gehen dann verloren.",
    "Die Sammlung '%s' wurde seit dem Lesen von einem anderen Programm ge\xE4ndert. Durch Ihre "
    "Fassung ersetzen? Bei Nein wird Ihre Fassung als neue Sammlung '%s' gespeichert.",
    "Die Sammlung '%s' konnte nicht ganz gelesen werden und wird nicht \xFC"
    "berschrieben.",
    "In der Datei '%s' konnten keine Farben gelesen werden.",
    "Alle Farbtabellen|*.act;*.gpl;*.pal;*.hex;*.txt;*.png;*.bmp",
    "GIMP-Palette|*.gpl",
    "JASC- oder RIFF-Palette|*.pal",
    "Hex-Farbliste|*.hex",
    "paint.net-Palette|*.txt",
    "Palettenbild|*.png;*.bmp",
    "Das Bild in der Zwischenablage ist %d x %d Pixel gro\xDF; ein Muster ist quadratisch, "
    "2 x 2 bis 8 x 8 Pixel.",
    "Muster am &Bildursprung ansetzen",
};

StringLoader installedLoader = nullptr;
char textBuffer[256];
char textBuffer2[256];

int compiledInLoader(int id, char* buffer, int capacity) {
  const char* text = stringTableText(id);
  if (!text || capacity <= 0) {
    if (capacity > 0) buffer[0] = 0;
    return 0;
  }
  size_t n = std::strlen(text);
  if (n > static_cast<size_t>(capacity - 1)) n = static_cast<size_t>(capacity - 1);
  std::memcpy(buffer, text, n);
  buffer[n] = 0;
  return static_cast<int>(n);
}

const char* load(int id, char* buffer) {
  buffer[0] = 0;
  // The loader gets 255 bytes, so at most 254 characters arrive.
  (installedLoader ? installedLoader : compiledInLoader)(id, buffer, 255);
  return buffer;
}
}  // namespace

const char* stringTableText(int id) {
  if (id < kFirstStringId || id > kLastStringId) return nullptr;
  return kTexts[id];
}

void setStringLoader(StringLoader loader) { installedLoader = loader; }

const char* loadText(int id) { return load(id, textBuffer); }
const char* loadText2(int id) { return load(id, textBuffer2); }
