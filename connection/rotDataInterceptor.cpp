/*
 * Packs a block body into a four-byte length and a zlib stream, and unpacks it under a size limit.
 * Both directions borrow a zlib stream from a shared pool through a scoped object, which returns
 * it on normal exit and on exceptions alike. The pool is locked just while a stream is taken or
 * given back, so blocks are processed in parallel. The result is built in a separate buffer and
 * swapped in at the end, so a failure leaves the caller's body as it was.
 */
#include "connection/rotDataInterceptor.h"

#include <cstdio>
#include <memory>
#include <mutex>
#include <string>
#include <zlib.h>

namespace {

std::string Fmt(const char* Pattern, int Code) {
  char buf[256];
  std::snprintf(buf, sizeof buf, Pattern, Code);
  return buf;
}

// Setting a zlib stream up (and freeing it) costs far more than packing a small block, so a few
// streams of each kind are kept and reset for each block; a server with many connections keeps
// no more than that.
constexpr size_t KeptStreams = 4;

struct TZStreamPool {
  std::mutex Lock;
  // Held by pointer because zlib's internal state refers back to the address of its z_stream;
  // moving the structure itself would break it. The kinds have separate lists since a reset keeps
  // the level chosen at initialisation.
  std::vector<std::unique_ptr<z_stream>> Free[3]; // deflate stored, deflate level 9, inflate
  ~TZStreamPool() {
    for (int kind = 0; kind < 3; ++kind)
      for (auto& z : Free[kind]) kind < 2 ? deflateEnd(z.get()) : inflateEnd(z.get());
  }
};

TZStreamPool& Pool() {
  static TZStreamPool pool;
  return pool;
}

// A stream of one kind ready for a new block; given back to the pool (or ended) when it goes.
class TZStream {
public:
  explicit TZStream(int Kind) : FKind(Kind) {
    auto& pool = Pool();
    {
      std::lock_guard guard(pool.Lock);
      if (!pool.Free[Kind].empty()) {
        FStream = std::move(pool.Free[Kind].back());
        pool.Free[Kind].pop_back();
      }
    }
    if (FStream) {
      FResult = Kind < 2 ? deflateReset(FStream.get()) : inflateReset(FStream.get());
      // On failure FStream is empty and FResult holds the zlib code, so Result has to be checked
      // before the stream is dereferenced.
      if (FResult != Z_OK) End();
      return;
    }
    FStream = std::make_unique<z_stream>();
    FResult = Kind == 0 ? deflateInit(FStream.get(), 0) : Kind == 1 ? deflateInit(FStream.get(), 9) : inflateInit(FStream.get());
    if (FResult != Z_OK) FStream.reset();
  }
  ~TZStream() {
    if (!FStream) return;
    auto& pool = Pool();
    {
      std::lock_guard guard(pool.Lock);
      // A stream may come back in the middle of a block after an exception; the reset on its next
      // use clears that. If the list is full, the stream is ended below, outside the lock.
      if (pool.Free[FKind].size() < KeptStreams) {
        pool.Free[FKind].push_back(std::move(FStream));
        return;
      }
    }
    End();
  }
  TZStream(const TZStream&) = delete;
  TZStream& operator=(const TZStream&) = delete;
  int Result() const { return FResult; }
  z_stream& operator*() { return *FStream; }

private:
  void End() {
    FKind < 2 ? deflateEnd(FStream.get()) : inflateEnd(FStream.get());
    FStream.reset();
  }
  int FKind;
  int FResult = Z_OK;
  std::unique_ptr<z_stream> FStream;
};

} // namespace

void TrotDataInterceptor::Compress(std::vector<uint8_t>& Body) const {
  std::vector<uint8_t> out(4, 0);
  if (!Body.empty()) {
    TZStream stream(Body.size() < 65 ? 0 : 1);
    int rc = stream.Result();
    if (rc != Z_OK) throw ECompressionError(Fmt("Ошибка ZLib при сжатии данных. Код ошибки: %d", rc));
    z_stream& z = *stream;
    // A first guess with some reserve, rounded to a multiple of 256: a body of 1000 bytes gives
    // 1367 / 256 * 256 = 1280.
    size_t start = (Body.size() + Body.size() / 10 + 267) / 256 * 256;
    out.resize(4 + start);
    z.next_in = Body.data();
    z.avail_in = static_cast<uInt>(Body.size());
    size_t produced = 0;
    for (;;) {
      // Recomputed on each pass, because the resize below can move the buffer. Z_OK or Z_BUF_ERROR
      // here means the output space ran out, and deflate continues where it stopped.
      z.next_out = out.data() + 4 + produced;
      z.avail_out = static_cast<uInt>(out.size() - 4 - produced);
      rc = deflate(&z, Z_FINISH);
      produced = z.total_out;
      if (rc == Z_STREAM_END) break;
      if (rc != Z_OK && rc != Z_BUF_ERROR) throw ECompressionError(Fmt("Ошибка ZLib при сжатии данных. Код ошибки: %d", rc));
      out.resize(out.size() + 256);
    }
    out.resize(4 + produced);
    // Lowest byte first: a length of 300 is stored as 2C 01 00 00. An empty body skips the packing
    // and becomes four zero bytes.
    for (int i = 0; i < 4; ++i) out[i] = static_cast<uint8_t>(produced >> (8 * i));
  }
  Body.swap(out);
}

void TrotDataInterceptor::Expand(std::vector<uint8_t>& Body) const {
  if (Body.size() < 4) throw EDecompressionError(Fmt("Ошибка ZLib при распаковке сжатых данных. Код ошибки: %d", Z_DATA_ERROR));
  uint32_t n = Body[0] | (Body[1] << 8) | (Body[2] << 16) | (uint32_t(Body[3]) << 24);
  if (n == 0) return;
  // The claimed length may not exceed the bytes present. The size check above keeps the
  // subtraction from wrapping round.
  if (n > Body.size() - 4) throw EDecompressionError(Fmt("Ошибка ZLib при распаковке сжатых данных. Код ошибки: %d", Z_BUF_ERROR));
  TZStream stream(2);
  int rc = stream.Result();
  if (rc != Z_OK) throw EDecompressionError(Fmt("Ошибка ZLib при распаковке сжатых данных. Код ошибки: %d", rc));
  z_stream& z = *stream;
  // One byte more than the limit is allowed, so that output that is too long can be told from
  // output that fits exactly. The buffer starts at twice the packed size and grows by the packed
  // size rounded up to 256.
  std::vector<uint8_t> out(std::min<size_t>(size_t(n) * 2, FMaxExpandedSize + 1));
  size_t step = (size_t(n) + 255) / 256 * 256;
  z.next_in = Body.data() + 4;
  z.avail_in = n;
  for (;;) {
    z.next_out = out.data() + z.total_out;
    z.avail_out = static_cast<uInt>(out.size() - z.total_out);
    rc = inflate(&z, Z_NO_FLUSH);
    if (rc == Z_STREAM_END) break;
    if (rc == Z_BUF_ERROR && z.avail_out != 0) rc = Z_DATA_ERROR; // input ended inside the stream
    if ((rc != Z_OK && rc != Z_BUF_ERROR) || z.total_out > FMaxExpandedSize) {
      if (rc == Z_OK || rc == Z_BUF_ERROR) rc = Z_MEM_ERROR;
      throw EDecompressionError(Fmt("Ошибка ZLib при распаковке сжатых данных. Код ошибки: %d", rc));
    }
    if (z.avail_out == 0) out.resize(std::min(out.size() + step, FMaxExpandedSize + 1));
  }
  out.resize(z.total_out);
  // Needed besides the check in the loop, as a stream can end exactly on the extra byte, and
  // Z_STREAM_END leaves the loop before that check.
  if (out.size() > FMaxExpandedSize)
    throw EDecompressionError(Fmt("Ошибка ZLib при распаковке сжатых данных. Код ошибки: %d", Z_MEM_ERROR));
  Body.swap(out);
}
