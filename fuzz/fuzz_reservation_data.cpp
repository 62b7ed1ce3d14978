// A reservation-data document pasted from the clipboard: the namespace is taken off, the kind read,
// the tourists read (or asked for), the orders pruned and the first hotel reservation placed.
// links: availability runtime
#include <cstddef>
#include <cstdint>
#include <string>

#include "availability/vkoReservationDocument.h"
#include "runtime/pulXmlValues.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  const std::string Text(reinterpret_cast<const char*>(Data), Size);
  try {
    const std::string Stripped = StripReservationNamespace(Text);
    if (GetReservationKind(Stripped) < 0) return 0;
    TpulXMLDocument Doc = ParseReservationText(Stripped);
    bool Generated = false;
    ReadDocumentTourists(
        Doc, [](const std::string&) { return std::string("<TouristList><Tourist TouristID=\"t1\"/></TouristList>"); },
        Generated);
    RemoveUnselectedOrders(Doc, Size % 2 == 0, Size % 3 == 0, Size % 5 == 0);
    const std::vector<TvkoReservationPlace> Placing = {{1, Variant(false), 1, Variant(int32_t(1))},
                                                       {1, Variant::Null(), 2, Variant::Null()}};
    bool Incomplete = false;
    PlaceTouristsInFirstReservation(Doc, &Placing, 1, Incomplete);
    ReservationDocumentText(Doc);
  } catch (const EvkoReservationDataError&) {
  } catch (const EpulXMLReadError&) {
  } catch (const EpulXMLParseError&) {
  }
  return 0;
}
