#ifndef PATCHWERK_SUPPORT_STRING_TABLE_H
#define PATCHWERK_SUPPORT_STRING_TABLE_H
// The plug-in's texts, by id, in Windows-1252. The library's string table
// resource holds the same texts; loadText and loadText2 fetch through the
// installed loader (LoadStringA in the DLL) or, without one, from the
// compiled-in table. Each has one static buffer of 256 bytes: a second call of
// the same function overwrites the first one's text, so a caller that needs a
// text and a caption at once takes one from each.
enum StringId : int {
  STR_NEW_COLLECTION_ITEM = 1,     // "Neue Sammlung..."
  STR_DELETE_COLLECTION_ITEM = 2,  // "Sammlung löschen..."
  STR_SEPARATOR = 3,               // 23 hyphens
  STR_UNTITLED = 4,                // "Unbenannt"
  STR_FILL_WITH = 5,               // "Füllen mit "
  STR_CANNOT_DELETE = 6,
  STR_ERROR_CAPTION = 7,  // "FEHLER"
  STR_COLLECTION = 8,     // "Sammlung"
  STR_CANNOT_CREATE_DEFAULT = 9,
  STR_COLLECTION_EXTENSION = 10,  // ".col"
  STR_NEW_COLLECTION_NAME = 11,   // "Neue Sammlung"
  STR_BAD_VERSION = 12,
  STR_CONFIRM_DELETE = 13,
  STR_CONFIRM_CAPTION = 14,  // "BESTÄTIGUNG"
  STR_WEB_PALETTE = 15,
  STR_LOAD_COLOR_TABLE = 16,
  STR_COLLECTIONS_FOLDER = 17,  // "Patchwerk -Sammlungen"
  STR_COLOR_TABLE_FILE = 19,
  STR_COLOR_TABLE_PATTERN = 20,  // "*.act"
  STR_CONFIRM_REPLACE = 21,
  STR_PREFERENCES_FILE = 22,  // "Patchwerk-Voreinstellungen"
  STR_NOTE_CAPTION = 23,      // "HINWEIS:"
  STR_LAST_COLLECTION_DELETED = 24,
  STR_SAVE_CHANGES = 25,
  STR_FORBIDDEN_CHARACTERS = 26,
  STR_EMPTY_NAME = 27,
  STR_TOO_MANY_COLLECTIONS = 28,
  STR_RENAME_COLLECTION_ITEM = 29,
  STR_CANNOT_RENAME = 30,
  STR_COLLECTION_EXISTS = 31,
  STR_CANNOT_SAVE = 32,  // "Die Sammlung '%s' konnte nicht gespeichert werden."
  STR_FILL_ANYWAY = 33,
  STR_CLOSE_ANYWAY = 34,
  STR_CHANGED_ON_DISK = 35,  // %s the file name, %s the new collection's name
  STR_CANNOT_READ = 36,
  STR_NO_COLOURS_READ = 37,  // a colour-table file that gave no colour
  // Entries of the colour-table file filter after 19/20, "description|pattern".
  STR_FILTER_ALL = 38,
  STR_FILTER_GPL = 39,
  STR_FILTER_PAL = 40,
  STR_FILTER_HEX = 41,
  STR_FILTER_TXT = 42,
  STR_FILTER_IMAGE = 43,
  STR_CLIPBOARD_IMAGE_SIZE = 44,    // a clipboard image that is no pattern size
  STR_ANCHOR_AT_IMAGE_ORIGIN = 45,  // the pattern swatch's context menu
};
constexpr int kFirstStringId = 1;
constexpr int kLastStringId = 45;

// The compiled-in text of id, or nullptr for an id without text.
const char* stringTableText(int id);

// Copies string `id` into buffer (at most capacity - 1 characters and a NUL)
// and returns its length, 0 when there is none; the contract of LoadStringA.
using StringLoader = int (*)(int id, char* buffer, int capacity);
void setStringLoader(StringLoader loader);  // nullptr: the compiled-in table

const char* loadText(int id);
const char* loadText2(int id);

#endif
