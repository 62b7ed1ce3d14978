// A portion of the offer search as the server answers it: the summary merges its offers, the dialogs
// read its rows with their places, the places' services and packets, and the count the search
// stopped at. A damaged packet ends in an error; what is read agrees with itself.
// links: availability runtime
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "availability/vkoOfferPackets.h"
#include "runtime/pulExceptions.h"
#include "runtime/pulVariants.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  const Variant Packet = BufferToVarByteArray(Data, Size);
  const TvkoOfferPacketReader Reader = OfferPacketReader();
  TvkoACTSummary Summary;
  TvkoACTLoadedRecords Loaded;
  std::vector<TvkoACTOffer> Offers;
  try {
    Offers = Reader.Offers(Packet);
    MergeOfferPacket(Summary, Reader, Packet, &Loaded);
  } catch (const Exception&) {
    return 0;
  }
  // Every offer is in the summary under its room category, which holds no more rows than offers.
  if (Summary.Rows().size() > Offers.size()) std::abort();
  for (const TvkoACTOffer& O : Offers)
    if (!Loaded.HasOffer(O.Id) || !Summary.Find(O.RoomCategoryId)) std::abort();
  try {
    const int32_t Count = Reader.RecordCount(Packet);
    const std::vector<TvkoOfferRow> Rows = ReadOfferRows(Packet);
    if (Rows.size() != size_t(Count)) std::abort();
    for (const TvkoOfferRow& R : Rows)
      for (const TvkoOfferPlace& P : R.Places)
        for (const TvkoOfferPlacePacket& K : P.Packets)
          if (K.AbodePacketId == 0) std::abort();
    OfferPacketPartialCount(Packet);
  } catch (const Exception&) {
  }
  return 0;
}
