#ifndef PATCHWERK_TESTS_SOAK_SOAK_RANDOM_H
#define PATCHWERK_TESTS_SOAK_SOAK_RANDOM_H
// The soak's random choices from one seeded generator, so that a seed
// repeats a run: numbers, and the names a user might type (Windows-1252).
#include <cstdint>
#include <random>
#include <string>
#include <vector>

using SoakRng = std::mt19937;

int pick(SoakRng& rng, int n);  // 0..n-1
bool chance(SoakRng& rng, double p);
uint32_t randomColour(SoakRng& rng);

// A pattern name of `minLength`..`maxLength` characters: letters, umlauts,
// digits, spaces, "_" and "-". Letters a..m are always typed in lower case
// and n..z in upper case, so two names never differ in the case of A..Z
// alone (whose order the list leaves to its sort), while the folding of
// A..Z still decides the order ("N" comes after "a"). Never a default name.
std::string randomPatternName(SoakRng& rng, int minLength, int maxLength);

// A collection name a user might choose: words, umlauts, digits, a point
// now and then, letters in either case.
std::string randomCollectionName(SoakRng& rng);
// A name the collection dialog refuses for its characters: a forbidden
// character somewhere, or the name of a device.
std::string forbiddenCollectionName(SoakRng& rng);
// `name` with the case of some letters changed (at least one when it has any).
std::string changeCase(SoakRng& rng, const std::string& name);

#endif
