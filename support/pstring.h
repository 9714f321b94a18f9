#ifndef PATCHWERK_SUPPORT_PSTRING_H
#define PATCHWERK_SUPPORT_PSTRING_H
// Length-prefixed strings: byte 0 holds the length L (0..255), bytes 1..L the
// characters (Windows-1252), no terminator. A PString and the terminated text
// of the same characters share the same L + 1 bytes, so names are turned into
// terminated texts in place right before a platform call and back after it.
// Nothing here allocates; the caller owns all storage.
#include <cstdint>

void toTerminated(uint8_t* s);
void fromTerminated(uint8_t* s);  // at most 255 characters
void copyPString(uint8_t* destination, const uint8_t* source);
int comparePString(const uint8_t* a, const uint8_t* b);  // -1, 0, 1; bytewise, case kept
// Appends; a result that would pass 255 characters is cut at 255.
void appendPString(uint8_t* destination, const uint8_t* source);
void copyPStringMax(uint8_t* destination, const uint8_t* source, int max);
void numberToPString(int32_t value, uint8_t* destination);
// Appends the first `count` characters of `text` and stores a NUL behind the
// result, so the destination needs one byte beyond the PString.
void appendChars(uint8_t* destination, const char* text, int count);
// Cuts, in place, the extension and then the folder part off a terminated path.
void baseName(char* path);

// Convenience for callers that hold a terminated text: dest = text (cut at 255).
void setPString(uint8_t* destination, const char* text);

#endif
