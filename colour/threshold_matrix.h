#ifndef PATCHWERK_COLOUR_THRESHOLD_MATRIX_H
#define PATCHWERK_COLOUR_THRESHOLD_MATRIX_H
// Ordered-dither threshold matrices: a rank 0..n*n-1 for each cell of an n x n
// tile such that every run of consecutive ranks lies spread evenly over the
// tile, also across its edges when it is tiled. Bayer's matrices for 2, 4 and
// 8; for the other sizes a matrix of their own, made by filling the largest
// void first (ranks below half) and then the tightest cluster of the cells
// still empty (ranks above half), under a Gaussian weight on the torus.
#include <cstdint>

constexpr int kMaxMatrixSize = 8;

// ranks[n * x + y] is the rank of the cell in column x and row y; n 2..8.
void thresholdMatrix(int n, uint8_t* ranks);

#endif
