/*
 * Turns one snapshot record into the row text of the necessary services dialog for hotel
 * accommodation orders. The base dialog's Setup calls GetOrderText for each record; it joins the
 * book's number, given at construction, with the record's own values and resolves ids to names
 * through lookups found by name. The packet id decides which of the two row formats is used.
 */
#include "orders/hotel/vkoOrderBookAbodeOrderNecessaryServiceDlg.h"

#include "clientdata/pulDBClient.h"
#include "orders/model/vkoDocumentNumbers.h"
#include "orders/model/vkoNecessaryServicesDiff.h"
#include "runtime/pulSysUtils.h"
#include "runtime/pulVariants.h"
#include "tourism/common/vkcCommonLookups.h"
#include "tourism/common/vkcCommonUtils.h"
#include "tourism/common/vkcDisplayTexts.h"
#include "tourism/common/vkcTextUtils.h"

namespace {

// A reference record's display name in the user's language (empty without the lookup).
std::string DisplayName(const char* Lookup, const Variant& Id, const char* NameField) {
  TpulCustomClientDataSet* L = FindVkcLookup(Lookup);
  // Tested before the lookup is opened, so an empty id opens nothing and leaves the name blank in
  // the row.
  if (!L || VarIsEmptyValue(Id)) return std::string();
  if (!L->Active()) L->Open();
  return GetReferenceRecordDisplayName(*L, Id, VkcCurrentLanguage(), true, NameField);
}

std::string MomentText(const Variant& V) {
  // An empty moment stays blank; VarToFloatOrZero alone would turn it into the date of day zero.
  return VarIsEmptyValue(V) ? std::string() : FormatDateTimeText(false, TDateTime(VarToFloatOrZero(V)));
}

}  // namespace

TvkoOrderBookAbodeOrderNecessaryServiceDialog::TvkoOrderBookAbodeOrderNecessaryServiceDialog(const Variant& BookNumber, QWidget* Parent)
    : TvkoOrderBookNecessaryServiceDialog(Parent), FBookNumber(BookNumber) {
  setObjectName("vkoOrderBookAbodeOrderNecessaryServiceDialog");
}

std::string TvkoOrderBookAbodeOrderNecessaryServiceDialog::GetOrderText(const TvkoCustomOrderBookNecessaryServicesSnapshotRecord& R) const {
  const std::string Number = FormatOrderNumber(FBookNumber, R.GetValue("OrderNumber"), Variant::Null());
  const std::string Room = VarToTextDef(R.GetValue("RoomName"), "");
  const Variant Packet = R.GetValue("AbodePacketId");
  // A record with a packet id takes the packet format and returns here; its ServiceId is not read.
  if (!VarIsEmptyValue(Packet))
    return Format("Заказ %s, номер %s, Пакет: %s, %s - %s",
                  {Variant(Number), Variant(Room), Variant(DisplayName("cdsAbodePacketLookup", Packet, "Name")),
                   Variant(MomentText(R.GetValue("BeginDate"))), Variant(MomentText(R.GetValue("EndDate")))});
  // A service: its quantity in the units of its service method.
  const Variant Service = R.GetValue("ServiceId");
  // Stays Null without the lookup or a service id; VarToIntOrZero then passes 0 as the method to
  // FormatServiceMethodQuantity.
  Variant Method = Variant::Null();
  if (TpulCustomClientDataSet* Services = FindVkcLookup("cdsServiceLookup"); Services && !VarIsEmptyValue(Service)) {
    if (!Services->Active()) Services->Open();
    Method = Services->Lookup("Id", Service, "ServiceMethod");
  }
  return Format("Заказ %s, номер %s, %s: %s, %s - %s, %s",
                {Variant(Number), Variant(Room), Variant(DisplayName("cdsServiceTypeLookup", R.GetValue("ServiceTypeId"), "Name_MultiLanguage")),
                 Variant(DisplayName("cdsServiceLookup", Service, "Name_MultiLanguage")), Variant(MomentText(R.GetValue("BeginDate"))),
                 Variant(MomentText(R.GetValue("EndDate"))),
                 Variant(FormatServiceMethodQuantity(VarToIntOrZero(R.GetValue("OrderAmount")), VarToIntOrZero(Method), true))});
}
