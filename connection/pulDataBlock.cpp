#include "connection/pulDataBlock.h"

#include <cstring>

#include "connection/rotDataInterceptor.h"

std::vector<uint8_t> EncodeDataBlock(const TpulDataBlock& Block) {
  if (Block.Body.size() > pulMaxBlockBody) throw EpulDataBlockError("Неверный пакет данных: превышен допустимый размер");
  std::vector<uint8_t> out(pulBlockHeaderSize + Block.Body.size());
  std::memcpy(out.data(), pulBlockSignature, 4);
  out[4] = pulBlockVersion;
  out[5] = static_cast<uint8_t>(Block.Kind);
  out[6] = Block.Flags;
  out[7] = 0;
  uint32_t n = static_cast<uint32_t>(Block.Body.size());
  for (int i = 0; i < 4; ++i) out[8 + i] = static_cast<uint8_t>(n >> (8 * i));
  if (n) std::memcpy(out.data() + pulBlockHeaderSize, Block.Body.data(), n);
  return out;
}

size_t ParseDataBlockHeader(const uint8_t* Header, TpulDataBlock& Block) {
  if (std::memcmp(Header, pulBlockSignature, 4) != 0) throw EpulDataBlockError("Неверный пакет данных: неверная сигнатура");
  if (Header[4] != pulBlockVersion) throw EpulDataBlockError("Неверный пакет данных: неподдерживаемая версия");
  switch (Header[5]) {
  case 1: case 2: case 3: case 0x81: case 0x82: break;
  default: throw EpulDataBlockError("Неверный пакет данных: неизвестный вид пакета");
  }
  if ((Header[6] & ~pulBlockIntercepted) != 0 || Header[7] != 0) throw EpulDataBlockError("Неверный пакет данных: неверные флаги");
  Block.Kind = static_cast<TpulBlockKind>(Header[5]);
  Block.Flags = Header[6];
  size_t n = Header[8] | (Header[9] << 8) | (Header[10] << 16) | (size_t(Header[11]) << 24);
  if (n > pulMaxBlockBody) throw EpulDataBlockError("Неверный пакет данных: превышен допустимый размер");
  return n;
}

TpulDataBlock DecodeDataBlock(const uint8_t* Data, size_t Size) {
  if (Size < pulBlockHeaderSize) throw EpulDataBlockError("Неверный пакет данных: блок усечен");
  TpulDataBlock b;
  size_t n = ParseDataBlockHeader(Data, b);
  if (Size - pulBlockHeaderSize < n) throw EpulDataBlockError("Неверный пакет данных: блок усечен");
  if (Size - pulBlockHeaderSize > n) throw EpulDataBlockError("Неверный пакет данных: лишние данные после блока");
  b.Body.assign(Data + pulBlockHeaderSize, Data + Size);
  return b;
}

void InterceptBlockOut(TpulDataBlock& Block, IDataIntercept* Interceptor) {
  if (!Interceptor) return;
  Interceptor->DataOut(Block.Body);
  Block.Flags |= pulBlockIntercepted;
}

void InterceptBlockOut(TpulDataBlock& Block, bool UseInterceptor) {
  if (!UseInterceptor) return;
  TrotDataInterceptor own;
  InterceptBlockOut(Block, &own);
}

void InterceptBlockIn(TpulDataBlock& Block, IDataIntercept* Interceptor) {
  if (!(Block.Flags & pulBlockIntercepted)) return;
  // The interceptor leaves an empty body's four zero bytes as they are: here they mean no body.
  static const std::vector<uint8_t> empty(4, 0);
  if (Block.Body == empty) {
    Block.Body.clear();
  } else if (Interceptor) {
    Interceptor->DataIn(Block.Body);
    if (Block.Body.size() > pulMaxBlockBody) throw EpulDataBlockError("Неверный пакет данных: превышен допустимый размер");
  } else {
    TrotDataInterceptor(pulMaxBlockBody).DataIn(Block.Body);
  }
  Block.Flags &= static_cast<uint8_t>(~pulBlockIntercepted);
}
