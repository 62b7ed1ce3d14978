/*
 * Turns a TpulPatch into bytes and back, and makes the per-file deltas it carries. WritePatch
 * appends the fields through PutInt and closes with a digest; ReadPatch checks that digest over
 * the whole body first and then walks the fields with TReader, which throws rather than read past
 * the end. EncodeDelta and DecodeDelta must be given the same old contents, as the frame refers
 * back into them.
 */
#include "updater/patch/pulPatchFormat.h"

#include <cstring>
#include <memory>
#include <openssl/evp.h>
#include <zstd.h>

namespace {

constexpr char Magic[8] = {'V', 'O', 'Y', 'A', 'P', 'T', 'C', 'H'};
constexpr uint32_t FormatVersion = 1;

// Lowest byte first, whatever the machine's own order: 513 in 2 bytes gives 01 02. Bytes above the
// given width are dropped, so the caller keeps Value in range.
void PutInt(std::string& Out, uint64_t Value, int Bytes) {
  for (int i = 0; i < Bytes; ++i) Out.push_back(static_cast<char>(Value >> (8 * i)));
}

// A cursor over bytes owned by the caller, which must outlive the reader and the views from Take.
// FPos never passes the end, so the remainder cannot wrap; lengths are compared with it instead of
// being added to FPos, where a huge 64-bit value could overflow.
class TReader {
public:
  explicit TReader(std::string_view Bytes) : FBytes(Bytes) {}
  uint64_t Int(int Bytes) {
    Need(static_cast<size_t>(Bytes));
    uint64_t v = 0;
    // From the highest byte down: 01 02 gives 2, then 2 << 8 | 1 = 513. The cast keeps bytes from
    // 0x80 up from being sign-extended.
    for (int i = Bytes - 1; i >= 0; --i) v = v << 8 | static_cast<uint8_t>(FBytes[FPos + static_cast<size_t>(i)]);
    FPos += static_cast<size_t>(Bytes);
    return v;
  }
  std::string_view Take(uint64_t Count) {
    if (Count > FBytes.size() - FPos) Fail();
    std::string_view v = FBytes.substr(FPos, static_cast<size_t>(Count));
    FPos += static_cast<size_t>(Count);
    return v;
  }
  TpulSha256 Hash() {
    TpulSha256 h;
    std::string_view v = Take(h.size());
    std::memcpy(h.data(), v.data(), h.size());
    return h;
  }
  size_t Left() const { return FBytes.size() - FPos; }

private:
  void Need(size_t Count) {
    if (Count > FBytes.size() - FPos) Fail();
  }
  [[noreturn]] static void Fail() { throw EpulPatchError("Файл обновления обрезан"); }
  std::string_view FBytes;
  size_t FPos = 0;
};

bool OperationHasOld(TpulPatchOperation Op) { return Op == TpulPatchOperation::poReplace || Op == TpulPatchOperation::poDelete; }
bool OperationHasNew(TpulPatchOperation Op) { return Op == TpulPatchOperation::poAdd || Op == TpulPatchOperation::poReplace; }

struct TCCtxFree {
  void operator()(ZSTD_CCtx* C) const { ZSTD_freeCCtx(C); }
};
struct TDCtxFree {
  void operator()(ZSTD_DCtx* D) const { ZSTD_freeDCtx(D); }
};

} // namespace

TpulSha256 Sha256(std::string_view Data) {
  TpulSha256 h{};
  unsigned int n = 0;
  if (!EVP_Digest(Data.data(), Data.size(), h.data(), &n, EVP_sha256(), nullptr) || n != h.size())
    throw EpulPatchError("Не удалось вычислить контрольную сумму");
  return h;
}

bool IsSafePatchName(std::string_view Name) {
  if (Name.empty() || Name.front() == '/' || Name.size() > 4096) return false;
  size_t start = 0;
  // The <= lets a final slash produce one more, empty part: for a/ start becomes 2, equal to the
  // size, and the name is refused. Parts are compared whole, so x..y passes.
  while (start <= Name.size()) {
    size_t end = Name.find('/', start);
    if (end == std::string_view::npos) end = Name.size();
    std::string_view part = Name.substr(start, end - start);
    if (part.empty() || part == "." || part == "..") return false;
    start = end + 1;
  }
  // A NUL would cut the name short wherever it is passed on as a C string.
  for (char c : Name)
    if (c == '\0' || c == '\\') return false;
  return true;
}

std::string WritePatch(const TpulPatch& Patch) {
  std::string out(Magic, sizeof Magic);
  PutInt(out, FormatVersion, 4);
  PutInt(out, Patch.Entries.size(), 4);
  for (const auto& e : Patch.Entries) {
    if (!IsSafePatchName(e.Name) || e.Name.size() > 0xFFFF) throw EpulPatchError("Недопустимое имя файла: " + e.Name);
    PutInt(out, static_cast<uint8_t>(e.Operation), 1);
    PutInt(out, e.Name.size(), 2);
    out += e.Name;
    PutInt(out, e.Mode, 4);
    if (OperationHasOld(e.Operation)) {
      PutInt(out, e.OldSize, 8);
      out.append(reinterpret_cast<const char*>(e.OldHash.data()), e.OldHash.size());
    }
    if (OperationHasNew(e.Operation)) {
      PutInt(out, e.NewSize, 8);
      out.append(reinterpret_cast<const char*>(e.NewHash.data()), e.NewHash.size());
      PutInt(out, e.Data.size(), 8);
      out += e.Data;
    }
  }
  const TpulSha256 digest = Sha256(out);
  out.append(reinterpret_cast<const char*>(digest.data()), digest.size());
  return out;
}

TpulPatch ReadPatch(std::string_view Bytes) {
  // 8 bytes of magic, 8 of version and count and 32 of digest make 48, the size of a patch without
  // entries. This also keeps the subtraction below from wrapping.
  if (Bytes.size() < sizeof Magic + 8 + 32 || std::memcmp(Bytes.data(), Magic, sizeof Magic) != 0)
    throw EpulPatchError("Файл не является файлом обновления");
  std::string_view body = Bytes.substr(0, Bytes.size() - 32);
  const TpulSha256 digest = Sha256(body);
  if (std::memcmp(digest.data(), Bytes.data() + body.size(), digest.size()) != 0)
    throw EpulPatchError("Файл обновления повреждён: контрольная сумма не совпадает");
  TReader r(body.substr(sizeof Magic));
  if (r.Int(4) != FormatVersion) throw EpulPatchError("Неподдерживаемая версия файла обновления");
  const uint64_t count = r.Int(4);
  TpulPatch patch;
  for (uint64_t i = 0; i < count; ++i) {
    TpulPatchEntry e;
    const auto op = r.Int(1);
    // Checked before the cast, since a matching digest shows that the bytes are undamaged, not
    // that their values are allowed.
    if (op < 1 || op > 3) throw EpulPatchError("Неизвестная операция в файле обновления: " + std::to_string(op));
    e.Operation = static_cast<TpulPatchOperation>(op);
    e.Name = std::string(r.Take(r.Int(2)));
    if (!IsSafePatchName(e.Name)) throw EpulPatchError("Недопустимое имя файла в файле обновления: " + e.Name);
    e.Mode = static_cast<uint32_t>(r.Int(4)) & 07777;
    if (OperationHasOld(e.Operation)) {
      e.OldSize = r.Int(8);
      e.OldHash = r.Hash();
    }
    if (OperationHasNew(e.Operation)) {
      e.NewSize = r.Int(8);
      e.NewHash = r.Hash();
      e.Data = std::string(r.Take(r.Int(8)));
    }
    patch.Entries.push_back(std::move(e));
  }
  if (r.Left() != 0) throw EpulPatchError("Лишние данные в конце файла обновления");
  return patch;
}

std::string EncodeDelta(std::string_view Old, std::string_view New, int Level) {
  std::unique_ptr<ZSTD_CCtx, TCCtxFree> c(ZSTD_createCCtx());
  if (!c) throw EpulPatchError("Недостаточно памяти для сжатия");
  ZSTD_CCtx_setParameter(c.get(), ZSTD_c_compressionLevel, Level);
  // DecodeDelta compares the size in the frame header with NewSize, so it has to be written.
  ZSTD_CCtx_setParameter(c.get(), ZSTD_c_contentSizeFlag, 1);
  if (!Old.empty()) {
    // The window must reach back over the whole old file for its unchanged parts to be found.
    int windowLog = 10;
    while (windowLog < 31 && (uint64_t(1) << windowLog) < Old.size() + New.size()) ++windowLog;
    // Old of 200000 and New of 200013 bytes sum to 400013: 2^18 is too small, 2^19 = 524288
    // suffices, so windowLog is 19.
    ZSTD_CCtx_setParameter(c.get(), ZSTD_c_windowLog, windowLog);
    ZSTD_CCtx_setParameter(c.get(), ZSTD_c_enableLongDistanceMatching, 1);
    // The prefix is referenced, not copied, and holds for the next frame only; Old must stay alive
    // until ZSTD_compress2 returns.
    ZSTD_CCtx_refPrefix(c.get(), Old.data(), Old.size());
  }
  std::string out(ZSTD_compressBound(New.size()), '\0');
  const size_t n = ZSTD_compress2(c.get(), out.data(), out.size(), New.data(), New.size());
  if (ZSTD_isError(n)) throw EpulPatchError(std::string("Ошибка сжатия: ") + ZSTD_getErrorName(n));
  out.resize(n);
  return out;
}

std::string DecodeDelta(std::string_view Old, std::string_view Data, uint64_t NewSize, uint64_t MaxSize) {
  if (NewSize > MaxSize) throw EpulPatchError("Файл в обновлении слишком велик");
  const unsigned long long declared = ZSTD_getFrameContentSize(Data.data(), Data.size());
  // The frame must fill Data entirely, which also rejects stray bytes or a second frame after it.
  if (declared != NewSize || ZSTD_findFrameCompressedSize(Data.data(), Data.size()) != Data.size())
    throw EpulPatchError("Повреждённые данные файла в обновлении");
  std::unique_ptr<ZSTD_DCtx, TDCtxFree> d(ZSTD_createDCtx());
  if (!d) throw EpulPatchError("Недостаточно памяти для распаковки");
  // The decoder's default limit is a window of 2^27 bytes; EncodeDelta goes up to 2^31 for large
  // files.
  ZSTD_DCtx_setParameter(d.get(), ZSTD_d_windowLogMax, 31);
  if (!Old.empty()) ZSTD_DCtx_refPrefix(d.get(), Old.data(), Old.size());
  std::string out(static_cast<size_t>(NewSize), '\0');
  const size_t n = ZSTD_decompressDCtx(d.get(), out.data(), out.size(), Data.data(), Data.size());
  if (ZSTD_isError(n) || n != NewSize) throw EpulPatchError("Повреждённые данные файла в обновлении");
  return out;
}
