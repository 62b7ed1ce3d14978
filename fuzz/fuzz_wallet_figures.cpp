// A wallet's figures as call 302 answers them, a variant as the wire carries it. An answer that is
// no array of six values reads as no figures; a figure that is no amount raises the variant's own
// error; what is read is the answer's.
// links: protocol connection runtime
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "connection/rotWireVariant.h"
#include "protocol/protWalletFigures.h"
#include "runtime/pulExceptions.h"
#include "runtime/pulVariants.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  Variant Answer;
  try {
    TrotWireReader Reader(Data, Size);
    Reader.SetMaxValues(1u << 16);
    Answer = Reader.ReadVariant();
  } catch (const Exception&) {
    return 0;  // the wire reader has its own target
  }
  TvkoWalletFigures F;
  try {
    F = ReadWalletFiguresAnswer(Answer);
  } catch (const Exception&) {
    return 0;
  }
  const bool Figures = VarIsArray(Answer) && VarArrayElementCount(Answer) >= 6;
  if (!Figures && (F.Debt != Currency() || F.WalletBalance != Currency() || !F.CurrencyId.IsEmpty())) std::abort();
  if (Figures && F.WalletBalance != VarToCurrOrZero(VarArrayGet(Answer, {VarArrayLowBound(Answer, 1) + 3}))) std::abort();
  return 0;
}
