#include "colour/mix.h"

#include <cstring>

#include "colour/colour_science.h"
#include "colour/threshold_matrix.h"

namespace {

constexpr int kMaxCells = kMaxMatrixSize * kMaxMatrixSize;

struct Candidate {
  int32_t index;  // the lowest palette index of this colour
  LinearRgb linear;
  Lab lab;
  double distance;  // CIEDE2000 to the target
};

struct Mix {
  const Candidate* candidates;
  int count;  // candidates in use
  int cells;  // n * n
  Lab target;
  LinearRgb targetLinear;
  double apart[kMixCandidates][kMixCandidates];  // CIEDE2000 between two candidates
};

// How many cells each candidate gets; the counts add up to mix.cells.
struct Plan {
  int counts[kMixCandidates];
  double cost;
};

bool sameRgb(const uint8_t* a, const uint8_t* b) {
  return a[0] == b[0] && a[1] == b[1] && a[2] == b[2];
}

// The distinct table colours nearest the target, nearest first; a colour
// that the table holds twice counts once, under its lowest index. With a
// pool, only the table colours it names (ascending indexes) are looked at.
int nearestCandidates(const uint8_t* colors, int32_t count, const Lab& target, Candidate* out,
                      const int32_t* pool = nullptr, int poolCount = 0) {
  int kept = 0;
  const int32_t looked = pool ? poolCount : count;
  for (int32_t k = 0; k < looked; ++k) {
    const int32_t i = pool ? pool[k] : k;
    if (i < 0 || i >= count) continue;
    const uint8_t* rgb = colors + 3 * i;
    bool seen = false;
    for (int32_t j = 0; j < i && !seen; ++j) seen = sameRgb(rgb, colors + 3 * j);
    if (seen) continue;
    Candidate c{i, decodeColor(rgb), labFromSrgb(rgb), 0};
    c.distance = ciede2000(target, c.lab);
    if (kept == kMixCandidates && c.distance >= out[kept - 1].distance) continue;
    int at = kept < kMixCandidates ? kept++ : kept - 1;
    while (at > 0 && out[at - 1].distance > c.distance) {
      out[at] = out[at - 1];
      --at;
    }
    out[at] = c;
  }
  return kept;
}

double planError(const Mix& mix, const int* counts) {
  LinearRgb sum{0, 0, 0};
  for (int k = 0; k < mix.count; ++k) {
    sum.r += counts[k] * mix.candidates[k].linear.r;
    sum.g += counts[k] * mix.candidates[k].linear.g;
    sum.b += counts[k] * mix.candidates[k].linear.b;
  }
  const double n = mix.cells;
  return ciede2000(mix.target, labFromLinear({sum.r / n, sum.g / n, sum.b / n}));
}

//--- mixes by weights ----------------------------------------------------------

struct Vec {
  double x, y, z;
};
Vec minus(const LinearRgb& a, const LinearRgb& b) { return {a.r - b.r, a.g - b.g, a.b - b.b}; }
double dot(const Vec& a, const Vec& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

// Weights of up to four candidates whose mix is the point of their hull
// nearest the target in linear light (the target itself when it lies inside
// a tetrahedron), from the least-squares solution on their affine span. False
// when a weight would be negative: a smaller set then covers that point.
bool affineWeights(const Mix& mix, const int* set, int m, double* w) {
  const LinearRgb& origin = mix.candidates[set[0]].linear;
  Vec e[3];
  for (int i = 1; i < m; ++i) e[i - 1] = minus(mix.candidates[set[i]].linear, origin);
  const Vec t = minus(mix.targetLinear, origin);
  // Normal equations G u = h of the m - 1 edge vectors, by Cramer's rule.
  const int d = m - 1;
  double g[3][3], h[3], u[3] = {0, 0, 0};
  for (int i = 0; i < d; ++i) {
    h[i] = dot(e[i], t);
    for (int j = 0; j < d; ++j) g[i][j] = dot(e[i], e[j]);
  }
  if (d == 1) {
    if (g[0][0] <= 1e-12) return false;
    u[0] = h[0] / g[0][0];
  } else if (d == 2) {
    const double det = g[0][0] * g[1][1] - g[0][1] * g[1][0];
    if (det <= 1e-15) return false;
    u[0] = (h[0] * g[1][1] - g[0][1] * h[1]) / det;
    u[1] = (g[0][0] * h[1] - h[0] * g[1][0]) / det;
  } else if (d == 3) {
    auto det3 = [](double a[3][3]) {
      return a[0][0] * (a[1][1] * a[2][2] - a[1][2] * a[2][1]) -
             a[0][1] * (a[1][0] * a[2][2] - a[1][2] * a[2][0]) +
             a[0][2] * (a[1][0] * a[2][1] - a[1][1] * a[2][0]);
    };
    const double det = det3(g);
    if (det <= 1e-18) return false;
    for (int col = 0; col < 3; ++col) {
      double a[3][3];
      std::memcpy(a, g, sizeof a);
      for (int row = 0; row < 3; ++row) a[row][col] = h[row];
      u[col] = det3(a) / det;
    }
  }
  w[0] = 1;
  for (int i = 0; i < d; ++i) {
    if (u[i] < 0) return false;
    w[i + 1] = u[i];
    w[0] -= u[i];
  }
  return w[0] >= 0;
}

// Counts of mix.cells in the proportion of the weights, by largest remainder.
void roundWeights(const Mix& mix, const int* set, int m, const double* w, int* counts) {
  double remainder[4];
  int given = 0;
  for (int i = 0; i < m; ++i) {
    const double exact = w[i] * mix.cells;
    const int whole = static_cast<int>(exact);
    counts[set[i]] += whole;
    remainder[i] = exact - whole;
    given += whole;
  }
  for (; given < mix.cells; ++given) {
    int best = 0;
    for (int i = 1; i < m; ++i)
      if (remainder[i] > remainder[best]) best = i;
    counts[set[best]] += 1;
    remainder[best] = -1;
  }
}

// The largest difference between two colours that the plan uses.
double planGrain(const Mix& mix, const int* counts) {
  double grain = 0;
  for (int i = 0; i < mix.count; ++i) {
    if (counts[i] == 0) continue;
    for (int j = i + 1; j < mix.count; ++j)
      if (counts[j] != 0 && mix.apart[i][j] > grain) grain = mix.apart[i][j];
  }
  return grain;
}

// A plan's error, and a little for its grain: of two plans that match about
// equally well, the one of closer colours looks smoother.
double planCost(const Mix& mix, const int* counts) {
  constexpr double kGrainWeight = 0.01;  // a grain of 100 weighs as an error of 1
  return planError(mix, counts) + kGrainWeight * planGrain(mix, counts);
}

void consider(const Mix& mix, const int* counts, Plan& best) {
  const double cost = planCost(mix, counts);
  if (cost < best.cost) {
    std::memcpy(best.counts, counts, sizeof best.counts);
    best.cost = cost;
  }
}

// Every set of one to four candidates whose hull holds the point nearest the
// target: the rounded mix of each.
void bestWeightedPlan(const Mix& mix, Plan& best) {
  int set[4];
  const int n = mix.count;
  for (int m = 1; m <= 4 && m <= n; ++m) {
    for (int k = 0; k < m; ++k) set[k] = k;
    while (true) {
      double w[4];
      if (affineWeights(mix, set, m, w)) {
        int counts[kMixCandidates] = {};
        roundWeights(mix, set, m, w, counts);
        consider(mix, counts, best);
      }
      int k = m - 1;
      while (k >= 0 && set[k] == n - m + k) --k;
      if (k < 0) break;
      ++set[k];
      for (int j = k + 1; j < m; ++j) set[j] = set[j - 1] + 1;
    }
  }
}

// Moves one cell at a time from one candidate to another while that brings
// the mix nearer the target.
void refine(const Mix& mix, Plan& plan) {
  while (true) {
    Plan step = plan;
    for (int from = 0; from < mix.count; ++from) {
      if (plan.counts[from] == 0) continue;
      for (int to = 0; to < mix.count; ++to) {
        if (to == from) continue;
        int counts[kMixCandidates];
        std::memcpy(counts, plan.counts, sizeof counts);
        --counts[from];
        ++counts[to];
        consider(mix, counts, step);
      }
    }
    if (step.cost >= plan.cost) return;
    plan = step;
  }
}

}  // namespace

bool mixRanks(const uint8_t* colors, int32_t count, const uint8_t* target, int size,
              int32_t* byRank, const int32_t* pool, int poolCount) {
  if (!colors || count <= 0 || size < 2 || size > kMaxMatrixSize) return false;
  const int cells = size * size;
  for (int32_t i = 0; i < count; ++i) {
    if (sameRgb(colors + 3 * i, target)) {
      for (int k = 0; k < cells; ++k) byRank[k] = i;
      return true;
    }
  }
  Candidate candidates[kMixCandidates];
  Mix mix{candidates, 0, cells, labFromSrgb(target), decodeColor(target), {}};
  mix.count = nearestCandidates(colors, count, mix.target, candidates, pool, poolCount);
  if (mix.count == 0) mix.count = nearestCandidates(colors, count, mix.target, candidates);
  for (int i = 0; i < mix.count; ++i)
    for (int j = 0; j < mix.count; ++j)
      mix.apart[i][j] = ciede2000(candidates[i].lab, candidates[j].lab);

  Plan plan{};
  plan.counts[0] = mix.cells;  // the nearest colour alone
  plan.cost = planCost(mix, plan.counts);
  bestWeightedPlan(mix, plan);
  refine(mix, plan);

  // Lightness order, then each colour its run of ranks.
  int order[kMixCandidates];
  for (int k = 0; k < mix.count; ++k) {
    int at = k;
    while (at > 0 && candidates[order[at - 1]].lab.l > candidates[k].lab.l) {
      order[at] = order[at - 1];
      --at;
    }
    order[at] = k;
  }
  int rank = 0;
  for (int k = 0; k < mix.count; ++k) {
    for (int c = 0; c < plan.counts[order[k]]; ++c) byRank[rank++] = candidates[order[k]].index;
  }
  return true;
}

bool mixPattern(const uint8_t* colors, int32_t count, const uint8_t* target, int size,
                int32_t* cells) {
  int32_t byRank[kMaxCells];
  if (!mixRanks(colors, count, target, size, byRank)) return false;
  uint8_t ranks[kMaxCells];
  thresholdMatrix(size, ranks);
  for (int x = 0; x < 8; ++x) {
    for (int y = 0; y < 8; ++y) cells[8 * x + y] = byRank[ranks[size * (x % size) + y % size]];
  }
  return true;
}
