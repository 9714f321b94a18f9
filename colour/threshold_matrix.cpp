#include "colour/threshold_matrix.h"

#include <cmath>
#include <cstdint>

namespace {

bool isPowerOfTwo(int n) { return (n & (n - 1)) == 0; }

// M(2n) = [[4 M(n), 4 M(n) + 2], [4 M(n) + 3, 4 M(n) + 1]]: the lowest bits
// of the coordinates choose the highest base-4 digit of the rank.
void bayer(int n, uint8_t* ranks) {
  static const int base[2][2] = {{0, 2}, {3, 1}};  // [row][column]
  for (int x = 0; x < n; ++x) {
    for (int y = 0; y < n; ++y) {
      int rank = 0;
      for (int bit = 1; bit < n; bit <<= 1)
        rank = 4 * rank + base[(y & bit) ? 1 : 0][(x & bit) ? 1 : 0];
      ranks[n * x + y] = static_cast<uint8_t>(rank);
    }
  }
}

// The weight of two cells of a tiled n x n pattern on each other: a Gaussian
// (sigma 1.5) of their distance, summed over the neighbouring tiles' copies,
// as integers so that every build ranks alike.
int64_t weight(int n, int first, int second) {
  const int dx = first / n - second / n;
  const int dy = first % n - second % n;
  double sum = 0;
  for (int i = -2; i <= 2; ++i) {
    for (int j = -2; j <= 2; ++j) {
      const int x = dx + i * n;
      const int y = dy + j * n;
      sum += std::exp(-(x * x + y * y) / 4.5);
    }
  }
  return std::llround(1e9 * sum);
}

// Energy at `cell` from every cell whose membership equals `of`.
int64_t energy(int n, const bool* filled, int cell, bool of) {
  int64_t sum = 0;
  for (int k = 0; k < n * n; ++k)
    if (filled[k] == of && k != cell) sum += weight(n, cell, k);
  return sum;
}

void voidAndCluster(int n, uint8_t* ranks) {
  bool filled[kMaxMatrixSize * kMaxMatrixSize] = {};
  const int cells = n * n;
  for (int rank = 0; rank < cells; ++rank) {
    // Below half: the empty cell farthest from the filled ones. From half on
    // the empty cells are the fewer: fill the one most crowded by the others,
    // so that the cells left for the high ranks stay spread.
    const bool fromEmpty = 2 * rank >= cells;
    int best = -1;
    int64_t bestEnergy = 0;
    for (int k = 0; k < cells; ++k) {
      if (filled[k]) continue;
      const int64_t e = energy(n, filled, k, !fromEmpty);
      if (best < 0 || (fromEmpty ? e > bestEnergy : e < bestEnergy)) {
        best = k;
        bestEnergy = e;
      }
    }
    filled[best] = true;
    ranks[best] = static_cast<uint8_t>(rank);
  }
}

}  // namespace

void thresholdMatrix(int n, uint8_t* ranks) {
  if (isPowerOfTwo(n))
    bayer(n, ranks);
  else
    voidAndCluster(n, ranks);
}
