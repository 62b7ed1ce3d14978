#include "rotDataInterceptor.h"

#include <cstdio>
#include <string>
#include <zlib.h>

namespace {

std::string Fmt(const char* Pattern, int Code) {
  char buf[256];
  std::snprintf(buf, sizeof buf, Pattern, Code);
  return buf;
}

} // namespace

void TrotDataInterceptor::DataOut(std::vector<uint8_t>& Body) const {
  std::vector<uint8_t> out(4, 0);
  if (!Body.empty()) {
    z_stream z{};
    int level = Body.size() < 65 ? 0 : 9;
    int rc = deflateInit(&z, level);
    if (rc != Z_OK) throw ECompressionError(Fmt("Ошибка ZLib при сжатии данных. Код ошибки: %d", rc));
    size_t start = (Body.size() + Body.size() / 10 + 267) / 256 * 256;
    out.resize(4 + start);
    z.next_in = Body.data();
    z.avail_in = static_cast<uInt>(Body.size());
    size_t produced = 0;
    for (;;) {
      z.next_out = out.data() + 4 + produced;
      z.avail_out = static_cast<uInt>(out.size() - 4 - produced);
      rc = deflate(&z, Z_FINISH);
      produced = z.total_out;
      if (rc == Z_STREAM_END) break;
      if (rc != Z_OK && rc != Z_BUF_ERROR) {
        deflateEnd(&z);
        throw ECompressionError(Fmt("Ошибка ZLib при сжатии данных. Код ошибки: %d", rc));
      }
      out.resize(out.size() + 256);
    }
    deflateEnd(&z);
    out.resize(4 + produced);
    for (int i = 0; i < 4; ++i) out[i] = static_cast<uint8_t>(produced >> (8 * i));
  }
  Body.swap(out);
}

void TrotDataInterceptor::DataIn(std::vector<uint8_t>& Body) const {
  if (Body.size() < 4) throw EDecompressionError(Fmt("Ошибка ZLib при распаковке сжатых данных. Код ошибки: %d", Z_DATA_ERROR));
  uint32_t n = Body[0] | (Body[1] << 8) | (Body[2] << 16) | (uint32_t(Body[3]) << 24);
  if (n == 0) return;
  if (n > Body.size() - 4) throw EDecompressionError(Fmt("Ошибка ZLib при распаковке сжатых данных. Код ошибки: %d", Z_BUF_ERROR));
  z_stream z{};
  int rc = inflateInit(&z);
  if (rc != Z_OK) throw EDecompressionError(Fmt("Ошибка ZLib при распаковке сжатых данных. Код ошибки: %d", rc));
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
      inflateEnd(&z);
      if (rc == Z_OK || rc == Z_BUF_ERROR) rc = Z_MEM_ERROR;
      throw EDecompressionError(Fmt("Ошибка ZLib при распаковке сжатых данных. Код ошибки: %d", rc));
    }
    if (z.avail_out == 0) out.resize(std::min(out.size() + step, FMaxExpandedSize + 1));
  }
  out.resize(z.total_out);
  inflateEnd(&z);
  if (out.size() > FMaxExpandedSize)
    throw EDecompressionError(Fmt("Ошибка ZLib при распаковке сжатых данных. Код ошибки: %d", Z_MEM_ERROR));
  Body.swap(out);
}
