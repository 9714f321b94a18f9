#include "host/png_encode.h"

#include <windows.h>
#include <zlib.h>

#include <algorithm>
#include <condition_variable>
#include <cstring>
#include <memory>
#include <mutex>
#include <new>
#include <vector>

#include "host/kept_threads.h"
#include "host/png_chunks.h"

namespace {

// Level 1 with the Up filter gives smaller files than level 6 without
// filters, at a fraction of the time. Where a piece shrinks to less than an
// eighth (a fill, flat colour), level 6 finds the long matches as fast and
// packs them much tighter. Samples of the piece at level 1 tell which it is,
// so that each piece is deflated once. A small image gets the best there is.
constexpr int kLevel = 1;
constexpr int kDenseLevel = 6;
constexpr size_t kDenseRatio = 8;
constexpr size_t kSamples = 4;
constexpr size_t kSampleBytes = 65536;
constexpr int kSmallLevel = 9;
constexpr uint64_t kSmallImage = uint64_t{1} << 20;
constexpr size_t kWindow = 32768;
constexpr uint64_t kLeastPiece = 32768;
constexpr int kMaxThreads = 16;
// A fill repeats its tile: rows that repeat at a period of up to this many
// make pieces of whole periods, and a piece whose bytes and dictionary are
// those of the piece before gets that piece's output again, as often as it
// holds the bytes that output stands for. The first two pieces, which are
// deflated, are of a 32nd of the piece size (the run waits for them), and
// the others of half.
constexpr int32_t kMaxPeriod = 64;
constexpr size_t kUnitShare = 32;

struct Layout {
  const PngPixels& pixels;
  int32_t fileBytes;  // bytes per pixel in the file: 1, 3 or 4
  size_t rowBytes;    // a file row without its filter byte
  uint64_t lineBytes() const { return rowBytes + 1; }
  uint64_t total() const { return lineBytes() * static_cast<uint64_t>(pixels.height); }
};

// The smallest period, up to kMaxPeriod rows, at which the first row comes
// again; 0 when it does not. Only a guess: each piece checks its own rows.
int32_t periodGuess(const PngPixels& p) {
  const size_t bytes = static_cast<size_t>(p.width) * p.planes;
  for (int32_t period = 1; period <= kMaxPeriod && period < p.height; ++period)
    if (std::memcmp(p.data + static_cast<size_t>(period) * p.stride, p.data, bytes) == 0)
      return period;
  return 0;
}

// Row y in the file's form: the buffer's own row, or one converted into tmp.
const uint8_t* fileRow(const Layout& l, int32_t y, uint8_t* tmp) {
  const PngPixels& p = l.pixels;
  const uint8_t* in = p.data + static_cast<size_t>(y) * p.stride;
  if (p.planes == l.fileBytes) return in;
  uint8_t* out = tmp;
  for (int32_t x = 0; x < p.width; ++x, in += p.planes, out += 4) {
    const bool grey = p.planes == 2;
    out[0] = in[0];
    out[1] = grey ? in[0] : in[1];
    out[2] = grey ? in[0] : in[2];
    out[3] = grey ? in[1] : in[3];
  }
  return tmp;
}

// Filter byte and row y, through None or Up, whichever leaves the smaller
// sum of magnitudes (ties: None, as a run of one value stays one run). The
// choice depends on the pixels alone, so that a piece's dictionary, the end
// of the piece before, is what that piece holds.
struct RowFilter {
  const Layout& l;
  std::vector<uint8_t> line, cur, prev;
  explicit RowFilter(const Layout& layout)
      : l(layout), line(layout.lineBytes()), cur(layout.rowBytes), prev(layout.rowBytes) {}
  static uint32_t magnitude(uint8_t b) { return b < 128 ? b : 256u - b; }
  const uint8_t* filtered(int32_t y) {
    const uint8_t* row = fileRow(l, y, cur.data());
    uint8_t* out = line.data();
    out[0] = 0;
    if (y == 0) {
      std::memcpy(out + 1, row, l.rowBytes);
      return out;
    }
    const uint8_t* above = fileRow(l, y - 1, prev.data());
    uint32_t none = 0, up = 0;
    for (size_t i = 0; i < l.rowBytes; ++i) {
      const uint8_t d = static_cast<uint8_t>(row[i] - above[i]);
      out[1 + i] = d;
      none += magnitude(row[i]);
      up += magnitude(d);
    }
    if (none <= up)
      std::memcpy(out + 1, row, l.rowBytes);
    else
      out[0] = 2;
    return out;
  }
  // Calls take(bytes, count) for the filtered bytes [from, to) in order.
  template <class Take>
  void bytes(uint64_t from, uint64_t to, Take take) {
    const uint64_t line = l.lineBytes();
    for (uint64_t at = from; at < to;) {
      const int32_t y = static_cast<int32_t>(at / line);
      const uint64_t begin = at - static_cast<uint64_t>(y) * line;
      const uint64_t end = std::min<uint64_t>(line, to - static_cast<uint64_t>(y) * line);
      take(filtered(y) + begin, static_cast<size_t>(end - begin));
      at += end - begin;
    }
  }
};

struct Piece {
  uint64_t from = 0, to = 0;
  std::unique_ptr<uint8_t[]> out;
  size_t capacity = 0, size = 0;
  uLong adler = 1;
  bool ready = false;
  bool failed = false;
  bool copy = false;  // the output of the piece before, again
  uint64_t bytes() const { return to - from; }
};

// One deflate state of a worker, at the level asked last: a state per level
// would double each worker's memory.
struct Deflater {
  z_stream z = {};
  int level = -1;
  bool at(int wanted) {
    if (level == wanted) return true;
    if (level >= 0) deflateEnd(&z);
    z = z_stream();
    level = deflateInit2(&z, wanted, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) == Z_OK ? wanted : -1;
    return level >= 0;
  }
  ~Deflater() {
    if (level >= 0) deflateEnd(&z);
  }
};

// Deflates the filtered bytes [from, to) into out (raw, `room` bytes), ending
// on a sync flush or, with last, on the final block; adds them to adler.
// False when zlib fails or the bytes do not fit.
bool deflateBytes(z_stream& z, RowFilter& filter, uint64_t from, uint64_t to, bool last,
                  uint8_t* out, size_t room, size_t& size, uLong& adler) {
  size = 0;
  auto run = [&](const uint8_t* b, size_t n, int flush) {
    z.next_in = const_cast<Bytef*>(b);
    z.avail_in = static_cast<uInt>(n);
    z.next_out = out + size;
    z.avail_out = static_cast<uInt>(room - size);
    const int status = deflate(&z, flush);
    size = room - z.avail_out;
    // The bound holds all there is; a full buffer would mean it did not.
    return (status == Z_OK || status == Z_STREAM_END || status == Z_BUF_ERROR) && z.avail_in == 0 &&
           z.avail_out > 0;
  };
  bool ok = true;
  filter.bytes(from, to, [&](const uint8_t* b, size_t n) {
    adler = adler32(adler, b, static_cast<uInt>(n));
    if (ok) ok = run(b, n, Z_NO_FLUSH);
  });
  return ok && run(nullptr, 0, last ? Z_FINISH : Z_SYNC_FLUSH);
}

// Whether samples spread over the piece shrink below an eighth at level 1,
// deflated into the piece's buffer (which the piece's own bytes overwrite).
bool densePiece(Deflater& d, RowFilter& filter, Piece& piece, bool& dense) {
  const uint64_t length = piece.to - piece.from;
  const uint64_t sample = std::min<uint64_t>(kSampleBytes, length / kSamples + 1);
  uint64_t in = 0, out = 0;
  for (size_t k = 0; k < kSamples; ++k) {
    const uint64_t from = piece.from + (length - sample) * k / (kSamples - 1);
    uLong adler = 1;
    size_t size = 0;
    if (!d.at(kLevel) || deflateReset(&d.z) != Z_OK ||
        !deflateBytes(d.z, filter, from, from + sample, false, piece.out.get(), piece.capacity,
                      size, adler))
      return false;
    in += sample;
    out += size;
  }
  dense = out * kDenseRatio < in;
  return true;
}

// Deflates the filtered bytes of a piece into its buffer, raw, ending on a
// sync flush or, for the last piece, on the final block: at `level`, or for
// level 1 at the level its samples ask for; sampled(dense) is told at once.
template <class Sampled>
bool compressPiece(Deflater& d, RowFilter& filter, Piece& piece, bool last, int level,
                   Sampled sampled) {
  if (!d.at(level)) return false;
  const size_t bound =
      deflateBound(&d.z, static_cast<uLong>(piece.to - piece.from)) + 16;  // and the sync flush
  if (piece.capacity < bound) {
    piece.out.reset(new (std::nothrow) uint8_t[bound]);
    piece.capacity = piece.out ? bound : 0;
    if (!piece.out) return false;
  }
  bool dense = false;
  if (level == kLevel) {
    if (!densePiece(d, filter, piece, dense)) return false;
    sampled(dense);
  }
  if (!d.at(dense ? kDenseLevel : level) || deflateReset(&d.z) != Z_OK) return false;
  const uint64_t dictFrom = piece.from > kWindow ? piece.from - kWindow : 0;
  if (dictFrom < piece.from) {
    std::vector<uint8_t> dict;
    dict.reserve(static_cast<size_t>(piece.from - dictFrom));
    filter.bytes(dictFrom, piece.from,
                 [&](const uint8_t* b, size_t n) { dict.insert(dict.end(), b, b + n); });
    if (deflateSetDictionary(&d.z, dict.data(), static_cast<uInt>(dict.size())) != Z_OK)
      return false;
  }
  piece.adler = adler32(0, nullptr, 0);
  return deflateBytes(d.z, filter, piece.from, piece.to, last, piece.out.get(), piece.capacity,
                      piece.size, piece.adler);
}

// The pieces of one encoding, handed out in order and written in order; at
// most `slots` of them are compressed and not yet written.
struct Work {
  std::mutex lock;
  std::condition_variable changed;
  std::vector<Piece> slots;
  size_t pieces = 0, next = 0, written = 0;
  bool stop = false;
  bool loose = false;  // a piece that packs loosely: its output outweighs a thread
  const Layout* layout = nullptr;
  int level = kLevel;
  // With a period: two pieces of unitRows rows, then pieces of groupUnits
  // units, and a last piece of one unit and what is left over (the one that
  // ends the stream is deflated, so it is kept short). For each piece,
  // whether its rows, from those its dictionary starts in and the row above,
  // repeat at the period (1), do not (0), or are not looked at yet (-1); and
  // the bytes that its output stands for, once it is known whether it
  // copies (0 before).
  int32_t period = 0, unitRows = 0, groupUnits = 1, lastRow = 0, dictionaryRows = 0;
  std::vector<signed char> repeats;
  std::vector<uint64_t> source;

  Piece& slot(size_t k) { return slots[k % slots.size()]; }
  // Where piece k starts, in rows.
  int64_t rowOf(size_t k) const {
    if (k >= pieces) return layout->pixels.height;
    if (k + 1 == pieces) return lastRow;
    if (k < 2) return static_cast<int64_t>(k) * unitRows;
    return std::min<int64_t>(lastRow,
                             (2 + static_cast<int64_t>(k - 2) * groupUnits) * int64_t{unitRows});
  }
  // Lays out the pieces of a period (unitRows and groupUnits set).
  void layPeriodPieces() {
    const int32_t h = layout->pixels.height;
    if (h <= unitRows) {
      pieces = 1;
      lastRow = 0;
    } else if (h < 3 * unitRows) {
      pieces = 2;
      lastRow = unitRows;
    } else {
      const int64_t middle = (h - 2 * int64_t{unitRows}) / unitRows - 1;  // units
      pieces = static_cast<size_t>(3 + (middle + groupUnits - 1) / groupUnits);
      lastRow = static_cast<int32_t>((2 + middle) * unitRows);
    }
  }
  // The first row that piece k reads, as the row above its dictionary's first.
  int64_t firstRowRead(size_t k) const { return rowOf(k) - dictionaryRows - 1; }
  // Whether piece k's rows repeat at the period: each equals the one a
  // period before. Never the first piece (row 0 is filtered alone) or the
  // last (it ends the stream).
  bool pieceRepeats(size_t k) const {
    if (period == 0 || k == 0 || k + 1 >= pieces) return false;
    const int64_t from = firstRowRead(k) - period;
    if (from < 0) return false;
    const int64_t to = rowOf(k + 1);
    const PngPixels& p = layout->pixels;
    const size_t bytes = static_cast<size_t>(p.width) * p.planes;
    for (int64_t y = from + period; y < to; ++y)
      if (std::memcmp(p.data + static_cast<size_t>(y) * p.stride,
                      p.data + static_cast<size_t>(y - period) * p.stride, bytes) != 0)
        return false;
    return true;
  }
  void pieceBounds(size_t k, Piece& p, size_t pieceBytes) const {
    if (period > 0) {
      p.from = layout->lineBytes() * static_cast<uint64_t>(rowOf(k));
      p.to = layout->lineBytes() * static_cast<uint64_t>(rowOf(k + 1));
      return;
    }
    p.from = static_cast<uint64_t>(k) * pieceBytes;
    p.to = std::min<uint64_t>(layout->total(), p.from + pieceBytes);
  }
};

void worker(Work& w, size_t pieceBytes) {
  Deflater deflater;
  std::unique_ptr<RowFilter> filter;
  try {
    filter.reset(new RowFilter(*w.layout));
  } catch (const std::bad_alloc&) {
  }
  for (;;) {
    size_t k;
    {
      std::unique_lock<std::mutex> hold(w.lock);
      w.changed.wait(hold, [&] {
        return w.stop || w.next >= w.pieces || w.next < w.written + w.slots.size();
      });
      if (w.stop || w.next >= w.pieces) break;
      k = w.next++;
    }
    Piece& piece = w.slot(k);
    w.pieceBounds(k, piece, pieceBytes);
    piece.copy = false;
    if (w.period > 0) {
      // Both this piece's rows and the piece before's repeat: each stretch of
      // this piece as long as what the piece before's output stands for has
      // the bytes and dictionary of that, and so the same output.
      const bool repeats = w.pieceRepeats(k);
      std::unique_lock<std::mutex> hold(w.lock);
      w.repeats[k] = repeats ? 1 : 0;
      if (repeats) {
        w.changed.wait(hold, [&] { return w.stop || w.source[k - 1] > 0; });
        if (w.stop) break;
        piece.copy = w.repeats[k - 1] == 1 && piece.bytes() % w.source[k - 1] == 0;
      }
      w.source[k] = piece.copy ? w.source[k - 1] : piece.bytes();
      w.changed.notify_all();
      if (piece.copy) {
        piece.failed = false;
        piece.ready = true;
        continue;
      }
    }
    const bool last = k + 1 == w.pieces;
    const bool ok =
        filter && compressPiece(deflater, *filter, piece, last, w.level, [&](bool dense) {
          if (dense) return;
          {
            std::lock_guard<std::mutex> hold(w.lock);
            w.loose = true;
          }
          w.changed.notify_all();
        });
    {
      std::lock_guard<std::mutex> hold(w.lock);
      piece.failed = !ok;
      piece.ready = true;
    }
    w.changed.notify_all();
  }
}

void putChunkHead(uint8_t* p, uint32_t length, const char* type) {
  putPngNumber(p, length);
  std::memcpy(p + 4, type, 4);
}

bool writeChunk(const std::function<bool(const uint8_t*, size_t)>& write, const char* type,
                const uint8_t* data, uint32_t length) {
  uint8_t head[8], tail[4];
  putChunkHead(head, length, type);
  uLong crc = crc32(0, head + 4, 4);
  if (length) crc = crc32(crc, data, length);  // a null buffer would restart it
  putPngNumber(tail, static_cast<uint32_t>(crc));
  return write(head, 8) && (length == 0 || write(data, length)) && write(tail, 4);
}

}  // namespace

int pngEncodeThreads() {
  SYSTEM_INFO info;
  GetSystemInfo(&info);
  const int n = static_cast<int>(info.dwNumberOfProcessors);
  return n < 1 ? 1 : n > kMaxThreads ? kMaxThreads : n;
}

PngEncodeOutcome encodePng(const PngPixels& pixels, const PngEncodeSettings& settings,
                           const std::function<bool(const uint8_t*, size_t)>& write) {
  const int32_t fileBytes = pixels.planes == 1 ? 1 : pixels.planes == 3 ? 3 : 4;
  const Layout layout = {pixels, fileBytes, static_cast<size_t>(pixels.width) * fileBytes};
  const uint8_t type = fileBytes == 1   ? PNG_COLOUR_GREY
                       : fileBytes == 3 ? PNG_COLOUR_RGB
                                        : PNG_COLOUR_RGBA;

  uint8_t header[13];
  putPngNumber(header, static_cast<uint32_t>(pixels.width));
  putPngNumber(header + 4, static_cast<uint32_t>(pixels.height));
  const uint8_t rest[5] = {8, type, 0, 0, 0};
  std::memcpy(header + 8, rest, 5);
  if (!write(kPngSignature, 8) || !writeChunk(write, "IHDR", header, 13))
    return PngEncodeOutcome::writeFailed;
  if (settings.pixelsPerMetre) {
    uint8_t phys[9];
    putPngNumber(phys, settings.pixelsPerMetre);
    putPngNumber(phys + 4, settings.pixelsPerMetre);
    phys[8] = 1;  // metres
    if (!writeChunk(write, "pHYs", phys, 9)) return PngEncodeOutcome::writeFailed;
  }

  size_t pieceBytes = settings.pieceBytes ? settings.pieceBytes : 1;
  const int wanted = settings.threads > 0 ? settings.threads : pngEncodeThreads();
  Work w;
  w.layout = &layout;
  if (settings.repeatedPieces && pixels.height > 1) w.period = periodGuess(pixels);
  if (w.period == 0 && layout.total() <= pieceBytes && wanted > 1) {
    // An image of one piece is shared out among the threads all the same, in
    // pieces of at least kLeastPiece: its one thread would be most of a
    // small run, and each piece's dictionary keeps the file as small. Not
    // rows that repeat: they pack at once, and a piece's own block header
    // would outweigh what it holds.
    const uint64_t share = (layout.total() + static_cast<uint64_t>(wanted) - 1) / wanted;
    pieceBytes = static_cast<size_t>(std::min<uint64_t>(pieceBytes, std::max(share, kLeastPiece)));
  }
  w.pieces = static_cast<size_t>((layout.total() + pieceBytes - 1) / pieceBytes);
  if (w.period > 0) {
    // A unit holds the rows that a piece's check reads before it (its
    // dictionary's, the row above and a period), so that the second piece
    // can repeat.
    const uint64_t line = layout.lineBytes(), period = static_cast<uint64_t>(w.period);
    const uint64_t periodBytes = line * period;
    w.dictionaryRows = static_cast<int32_t>((kWindow + line - 1) / line);
    const uint64_t least = (static_cast<uint64_t>(w.dictionaryRows) + 2 * period) / period;
    const uint64_t periods =
        std::max(least, (pieceBytes / kUnitShare + periodBytes / 2) / periodBytes);
    w.unitRows = static_cast<int32_t>(std::min<uint64_t>(periods * period, pixels.height));
    const uint64_t unitBytes = line * static_cast<uint64_t>(w.unitRows);
    w.groupUnits = static_cast<int32_t>(
        std::min<uint64_t>(pixels.height, std::max<uint64_t>(1, (pieceBytes / 2) / unitBytes)));
    w.layPeriodPieces();
  }
  w.level = layout.total() <= kSmallImage ? kSmallLevel : kLevel;
  const size_t threads = std::min<size_t>(static_cast<size_t>(wanted), w.pieces);
  std::vector<KeptJob*> team;
  // The team has room for every thread: a worker, once started, is joined.
  const auto startWorker = [&] {
    KeptJob* job = startKeptJob([&w, pieceBytes] { worker(w, pieceBytes); });
    if (!job) throw std::bad_alloc();
    team.push_back(job);
  };
  const size_t first =
      settings.rowsDone && w.level != kSmallLevel ? std::max<size_t>(1, threads / 3) : threads;
  PngEncodeOutcome outcome = PngEncodeOutcome::done;
  try {
    w.slots.resize(threads + 2);
    team.reserve(threads);
    if (w.period > 0) {
      w.repeats.assign(w.pieces, -1);
      w.source.assign(w.pieces, 0);
    }
    // Each thread costs memory of its own (about 1 MiB under Wine): with rows
    // to give back, a third of them start, and one more for each MiB given
    // back while the writer waits for them, so that the threads' memory
    // comes out of the rows; all of them once a piece packs loosely, as its
    // output then outweighs them, and from the start for a small image (its
    // pieces are not sampled).
    for (size_t t = 0; t < first; ++t) startWorker();
  } catch (const std::exception&) {
    outcome = PngEncodeOutcome::outOfMemory;
  }

  // The zlib header: deflate with a 32 KiB window, the level's hint.
  const uint8_t zlibHead[2] = {0x78, static_cast<uint8_t>(w.level == kSmallLevel ? 0xda : 0x01)};
  uLong adler = adler32(0, nullptr, 0);
  const uint64_t line = layout.lineBytes();
  // The output of the last piece written whose rows repeat, for the pieces
  // that copy it, and that output as often as the last copy held it.
  Piece kept;
  std::vector<uint8_t> copies;
  size_t copiesOf = 0;
  for (size_t k = 0; k < w.pieces && outcome == PngEncodeOutcome::done && !team.empty(); ++k) {
    Piece* piece;
    bool waited;  // for this piece: the threads there are do not keep up
    {
      std::unique_lock<std::mutex> hold(w.lock);
      waited = !w.slot(k).ready;
      for (bool all = false;;) {
        w.changed.wait(hold, [&] { return w.slot(k).ready || (w.loose && !all); });
        if (w.slot(k).ready) break;
        all = true;  // the rest of the threads, at once (this thread alone adds any)
        hold.unlock();
        try {
          while (team.size() < threads) startWorker();
        } catch (const std::exception&) {
        }
        hold.lock();
      }
      piece = &w.slot(k);
    }
    if (piece->failed) {
      outcome = PngEncodeOutcome::outOfMemory;
      break;
    }
    if (piece->copy && settings.piecesRepeated) ++*settings.piecesRepeated;
    // The output of a copy's source is kept for the copies; its buffer goes
    // with it, so `out` stays where it points.
    const uint8_t* out = piece->out.get();
    size_t size = piece->size;
    if (!piece->copy && w.period > 0 && w.repeats[k] == 1) {
      std::swap(kept.out, piece->out);
      std::swap(kept.capacity, piece->capacity);
      kept.size = piece->size;
      kept.adler = piece->adler;
      kept.from = piece->from;
      kept.to = piece->to;
      copiesOf = 0;
    }
    if (piece->copy) {
      const size_t times = static_cast<size_t>(piece->bytes() / kept.bytes());
      try {
        if (copiesOf != times) {
          copies.clear();
          for (size_t t = 0; t < times; ++t)
            copies.insert(copies.end(), kept.out.get(), kept.out.get() + kept.size);
          copiesOf = times;
        }
      } catch (const std::bad_alloc&) {
        outcome = PngEncodeOutcome::outOfMemory;
        break;
      }
      for (size_t t = 0; t < times; ++t)
        adler = adler32_combine(adler, kept.adler, static_cast<z_off_t>(kept.bytes()));
      out = copies.data();
      size = copies.size();
    } else {
      adler = adler32_combine(adler, piece->adler, static_cast<z_off_t>(piece->bytes()));
    }
    const bool first = k == 0, last = k + 1 == w.pieces;
    uint8_t trailer[4];
    putPngNumber(trailer, static_cast<uint32_t>(adler));
    const uint32_t length = static_cast<uint32_t>(size + (first ? 2 : 0) + (last ? 4 : 0));
    uint8_t head[8], tail[4];
    putChunkHead(head, length, "IDAT");
    uLong crc = crc32(0, head + 4, 4);
    if (first) crc = crc32(crc, zlibHead, 2);
    crc = crc32(crc, out, static_cast<uInt>(size));
    if (last) crc = crc32(crc, trailer, 4);
    putPngNumber(tail, static_cast<uint32_t>(crc));
    const bool ok = write(head, 8) && (!first || write(zlibHead, 2)) && write(out, size) &&
                    (!last || write(trailer, 4)) && write(tail, 4);
    const int64_t rows = static_cast<int64_t>(piece->to / line);  // rows whole in the file
    {  // the slot is a worker's again from here on
      std::lock_guard<std::mutex> hold(w.lock);
      piece->ready = false;
      w.written = k + 1;
    }
    w.changed.notify_all();
    if (!ok) {
      outcome = PngEncodeOutcome::writeFailed;
      break;
    }
    if (settings.rowsDone && !last) {
      // The next pieces read from the end of this one on: their dictionary
      // and, for the Up filter, the row above.
      Piece next;
      w.pieceBounds(k + 1, next, pieceBytes);
      // A period's rows more for the next piece's look at its rows.
      const uint64_t dictionary = next.from > kWindow ? next.from - kWindow : 0;
      const int32_t row = static_cast<int32_t>(dictionary / line) - w.period;
      if (row > 1) settings.rowsDone(row - 1);
      const uint64_t given = row > 1 ? uint64_t{pixels.stride} * static_cast<uint64_t>(row - 1) : 0;
      try {
        while (waited && team.size() < std::min<uint64_t>(threads, first + (given >> 20)))
          startWorker();
      } catch (const std::exception&) {
      }
    }
    if (settings.progress && !settings.progress(rows, pixels.height))
      outcome = last ? outcome : PngEncodeOutcome::stopped;
  }
  {
    std::lock_guard<std::mutex> hold(w.lock);
    w.stop = true;
  }
  w.changed.notify_all();
  for (KeptJob* job : team) joinKeptJob(job);
  if (outcome != PngEncodeOutcome::done) return outcome;
  return writeChunk(write, "IEND", nullptr, 0) ? outcome : PngEncodeOutcome::writeFailed;
}
