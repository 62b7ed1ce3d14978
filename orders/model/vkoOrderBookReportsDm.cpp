/*
 * Copies orders of a book into client datasets that stored print forms read, and offers those
 * datasets to the print manager. The constructor builds them from PrintDefs. A Prepare call for an
 * order kind empties its datasets, walks the orders on a cloned cursor, fills rows for those that
 * pass the tests and returns the number of main rows; the matching Release call empties and
 * withdraws them. PreparePaymentScheme sums invoice items instead. PrintAvoided and DocNumber are
 * read during this work, so they must be set before preparing.
 */
#include "orders/model/vkoOrderBookReportsDm.h"

#include "protocol/protOrderBook.h"

#include <cmath>
#include <functional>
#include <map>

#include "clientdata/pulDBClient.h"
#include "framework/garPrint.h"
#include "framework/garReferenceLookup.h"
#include "orders/model/vkoDocumentNumbers.h"
#include "orders/model/vkoOrderBookDataSets.h"
#include "orders/model/vkoOrderBookFrameTree.h"
#include "orders/model/vkoOrderInvoiceFilters.h"
#include "orders/model/vkoOrderTimeZone.h"
#include "runtime/pulCodePage.h"
#include "runtime/pulSysUtils.h"
#include "runtime/pulVariants.h"
#include "tourism/common/vkcCommonLookups.h"
#include "tourism/common/vkcCommonUtils.h"
#include "tourism/common/vkcDisplayTexts.h"
#include "protocol/protOrderBookData.h"
#include "protocol/protVkcCommon.h"

namespace BookField = protOrderBook::Field;
namespace LookupField = protVkcCommon::Field;

namespace {

// ---- the layout the stored forms read --------------------------------------------------------------
// "Name:kind" with kind i integer, sN text of N, d date, m money, b Boolean, g GUID text, B blob,
// w24 wide text of 24; a nested dataset is its own entry naming its master.
struct TPrintDef {
  // Serves as the dataset's own name and, for a nested dataset, also as the name of the dataset
  // field in its master.
  const char* Name;
  const char* Master;  // nullptr for a main dataset
  const char* Fields;
};

// A master must stand before its details: the constructor looks it up among the datasets already
// made and throws if it is absent, and destruction runs in the reverse order. Put writes by these
// field names, so a renamed field needs the same change in the code that fills it.
const TPrintDef PrintDefs[] = {
    {"cdsAbodeOrder", nullptr,
     "Id:i;OrderNumber:i;OrgId:i;Phone:s255;eMail:s255;www:s255;PartnerId:i;TownId:i;RegionId:i;AreaId:i;CountryId:i;"
     "BeginDate:d;EndDate:d;AbodeBeginDate:d;AbodeEndDate:d;RoomTypeId:i;RoomCategoryId:i;RoomDescription:s255;HotelId:i;"
     "HotelTypeId:i;DaysCount:i;RoomCountText:s255;SupplierOrderNumber:s20;JuridicalPersonId:i;HideSupplier:b;SupplierId:i;"
     "AvoidanceDateTime:d"},
    {"cdsAbodeOrderRoom", "cdsAbodeOrder", "RoomId:i;DesiredRoomNumber:s10;AvoidanceDateTime:d"},
    {"cdsAbodeOrderTourist", "cdsAbodeOrderRoom",
     "Id:i;TouristId:i;TouristTypeId:i;IsAdditionalName:s255;FirstServiceId:i;LastServiceId:i;PasportName:s255;BirthDate:d;"
     "FirstServiceDate:d;LastServiceDate:d"},
    {"cdsAbodeOrderTouristPacket", "cdsAbodeOrderTourist", "AbodePacketId:i;BeginDate:d;EndDate:d;AvoidanceDateTime:d"},
    {"cdsAbodeOrderTouristService", "cdsAbodeOrder",
     "ServiceTypeId:i;ServiceId:i;NonStandardServiceId:i;BeginDate:d;EndDate:d;OrderAmount:i;ServiceMethod:i;"
     "AvoidanceDateTime:d"},
    {"cdsTourists", "cdsAbodeOrderTouristService", "TouristId:i"},
    {"cdsAbodeOrderService", "cdsAbodeOrder",
     "ServiceTypeId:i;ServiceMethod:i;ServiceId:s255;BeginDate:d;EndDate:d;OrderAmount:i;NonStandardServiceId:i;"
     "AvoidanceDateTime:d"},
    {"cdsRooms", "cdsAbodeOrderService", "Id:i;DesiredRoomNumber:s10"},
    {"cdsAbodeOrderExtraService", "cdsAbodeOrder", "ServiceId:i"},
    {"cdsAbodePackets", "cdsAbodeOrder", "AbodePacketId:i"},
    {"cdsTranspOrder", nullptr,
     "Id:i;OrderNumber:i;OrgId:i;Phone:s255;eMail:s255;www:s255;PartnerId:i;CountryId:i;TripId:i;CarrierId:i;"
     "DepartureDateTime:d;ArrivalDateTime:d;DeparturePointId:i;DepartureTownId:i;ArrivalPointId:i;ArrivalTownId:i;"
     "TripIdBack:i;CarrierIdBack:i;DepartureDateTimeBack:d;ArrivalDateTimeBack:d;DeparturePointIdBack:i;"
     "DepartureTownIdBack:i;ArrivalPointIdBack:i;ArrivalTownIdBack:i;SeatQuantity:i;SupplierOrderNumber:s20;"
     "HideSupplier:b;SupplierId:i;JuridicalPersonId:i;AvoidanceDateTime:d"},
    {"cdsTranspOrderTourist", "cdsTranspOrder",
     "Id:i;TouristId:i;PasportName:s255;BirthDate:d;TransportClassId:i;TouristTypeId:i;TicketNumber:s20;"
     "BackTicketNumber:s20;TranspOrderSeatId:i;AvoidanceDateTime:d;Refundable:b;WithBaggage:b"},
    {"cdsTranspOrderService", "cdsTranspOrder", "ServiceTypeId:i;ServiceId:i;OrderAmount:i;AvoidanceDateTime:d"},
    {"cdsTranspOrderServiceTourists", "cdsTranspOrderService", "TouristId:i"},
    {"cdsTransferOrder", nullptr,
     "Id:i;OrderNumber:i;OrgId:i;Phone:s255;eMail:s255;www:s255;PartnerId:i;TransferId:i;TransferClassId:i;"
     "IsIndevidual:b;DepartureDateTime:d;DepartureHotelId:i;DepartureHotelTownId:i;ArrivalHotelId:i;ArrivalHotelTownId:i;"
     "DeparturePortId:i;DeparturePortTownId:i;ArrivalPortId:i;ArrivalPortTownId:i;DepartureTripInfo:s255;"
     "ArrivalTripInfo:s255;ForConnect:s255;NameBoard:s255;TransferTypeText:s255;SupplierOrderNumber:s20;"
     "DepartHotelNameId:i;ArrivalHotelNameId:i;DeparturePointId:i;ArrivalPointId:i;HideSupplier:b;SupplierId:i;"
     "HotelId:i;JuridicalPersonId:i;AvoidanceDateTime:d"},
    {"cdsTransferOrderTourist", "cdsTransferOrder",
     "Id:i;TouristId:i;PasportName:s255;BirthDate:d;TouristTypeId:i;AvoidanceDateTime:d"},
    {"cdsServiceOrder", nullptr,
     "Id:i;OrderNumber:i;OrgId:i;Phone:s255;eMail:s255;www:s255;PartnerId:i;VoucherNumberPrefix:s20;VoucherNumber:i;"
     "SupplierOrderNumber:s20;ServiceTypeId:i;CountryId:i;LinkedAbodeOrderId:i;DisplayVoucherNumber:s50;HideSupplier:b;"
     "SupplierId:i;HotelId:i;JuridicalPersonId:i;AvoidanceDateTime:d"},
    {"cdsServiceOrderService", "cdsServiceOrder",
     "Id:i;ServiceTypeId:i;ServiceId:i;NonstandardServiceId:i;BeginDate:d;EndDate:d;IsIndividual:b;AmountAtRiskStr:s20;"
     "NominalCostStr:s25;OrderAmount:i;ServiceMethod:i;AmountAtRisk:m;AmountAtRiskCurrencyId:i;NominalCost:m;"
     "NominalCostCurrencyId:i;IncludeToVoucher:b;AvoidanceDateTime:d"},
    {"cdsServiceOrderTourist", "cdsServiceOrder",
     "Id:i;TouristId:i;PasportName:s255;BirthDate:d;TouristTypeId:i;AvoidanceDateTime:d"},
    {"cdsCustomOrder", nullptr,
     "Id:i;OrderNumber:i;OrgId:i;Phone:s255;eMail:s255;www:s255;VoucherNumberPrefix:s20;VoucherNumber:i;"
     "SupplierOrderNumber:s20;ServiceTypeId:i;CountryId:i;DisplayVoucherNumber:s50;HideSupplier:b;SupplierId:i;"
     "PartnerId:i;JuridicalPersonId:i;BeginDate:d;EndDate:d;OrderAmount:i;OrderClsid:g;OrderData:B;AvoidanceDateTime:d"},
    {"cdsCustomOrderTourist", "cdsCustomOrder", "Id:i;TouristId:i;OrderTouristRef:w24"},
    {"cdsOrdersPaymentSchemeResult", nullptr,
     "OrderNumber:i;BaseDocumentId:i;PaymentSumType:i;Summ:m;CurrencyId:i"},
};

// The datasets of one order kind, offered and withdrawn together. Each name must also stand in
// PrintDefs, because DataSet answers nullptr for an unknown name and Offer passes that answer
// straight on.
const std::vector<const char*> AbodeSets = {"cdsAbodeOrder",         "cdsAbodeOrderRoom",           "cdsAbodeOrderTourist",
                                            "cdsAbodeOrderTouristPacket", "cdsAbodeOrderTouristService", "cdsAbodeOrderService",
                                            "cdsAbodeOrderExtraService",  "cdsTourists",                 "cdsRooms",
                                            "cdsAbodePackets"};
const std::vector<const char*> TranspSets = {"cdsTranspOrder", "cdsTranspOrderTourist", "cdsTranspOrderService",
                                             "cdsTranspOrderServiceTourists"};
const std::vector<const char*> TransferSets = {"cdsTransferOrder", "cdsTransferOrderTourist"};
const std::vector<const char*> ServiceSets = {"cdsServiceOrder", "cdsServiceOrderTourist", "cdsServiceOrderService"};
const std::vector<const char*> CustomSets = {"cdsCustomOrder", "cdsCustomOrderTourist"};
const std::vector<const char*> SchemeSets = {"cdsOrdersPaymentSchemeResult"};

// Splits the layout text at semicolons and each item at its colon. "DesiredRoomNumber:s10" becomes
// a string field of size 10, and "Id:i" an integer field of size 0.
void AddFields(TFieldDefs& Defs, const char* Fields) {
  std::string Text = Fields;
  size_t From = 0;
  while (From < Text.size()) {
    size_t End = Text.find(';', From);
    if (End == std::string::npos) End = Text.size();
    const std::string Item = Text.substr(From, End - From);
    // Moved past the separator at once. For the last item End is the text's length, so From ends
    // up beyond it and the loop stops without needing a closing semicolon.
    From = End + 1;
    const size_t Colon = Item.find(':');
    const std::string Name = Item.substr(0, Colon), Kind = Item.substr(Colon + 1);
    TFieldType Type = ftInteger;
    int32_t Size = 0;
    // The letter's case matters: b is Boolean and B is a blob. The kinds s and w must be followed
    // by digits, since std::stoi throws when it finds none.
    switch (Kind[0]) {
      case 's': Type = ftString; Size = std::stoi(Kind.substr(1)); break;
      case 'w': Type = ftWideString; Size = std::stoi(Kind.substr(1)); break;
      case 'd': Type = ftDateTime; break;
      case 'm': Type = ftCurrency; break;
      case 'b': Type = ftBoolean; break;
      // A GUID in braces takes 38 characters: 32 digits, 4 hyphens and 2 braces.
      case 'g': Type = ftString; Size = 38; break;
      case 'B': Type = ftBlob; break;
      default: break;
    }
    Defs.Add(Name, Type, Size);
  }
}

// The field definitions of a dataset with its nested datasets as dataset fields.
void DefineTree(TFieldDefs& Defs, const char* Name) {
  // Adds the dataset's own fields first, then a dataset field for each detail, whose child
  // definitions are filled by the same function. From cdsAbodeOrder this goes down through
  // cdsAbodeOrderRoom and cdsAbodeOrderTourist to cdsAbodeOrderTouristPacket. The recursion ends
  // at a dataset that no entry names as its master.
  for (const TPrintDef& D : PrintDefs)
    if (std::string(D.Name) == Name) AddFields(Defs, D.Fields);
  for (const TPrintDef& D : PrintDefs)
    if (D.Master && std::string(D.Master) == Name) DefineTree(Defs.Add(D.Name, ftDataSet, 0).ChildDefs(), D.Name);
}

// ---- reading the book ------------------------------------------------------------------------------------

Variant Get(const TDataSet& D, const char* Field) { return FieldValueOrNull(D, Field); }
// Writes a print row's field; a row that a nested insert posted is put back into edit.
void Put(TDataSet& D, const char* Field, const Variant& V) {
  if (D.State() == dsBrowse) D.Edit();
  D.FieldByName(Field)->SetValue(V);
}
bool Flag(const TDataSet& D, const char* Field) { return VarToBoolDef(Get(D, Field), false); }
bool Blank(const Variant& V) { return VarIsEmptyValue(V); }

// A value of a tourism lookup by its key (Null without the lookup, an empty key or no record).
Variant LookupOf(const char* Lookup, const Variant& Key, const char* Field) {
  if (Blank(Key)) return Variant::Null();
  TpulCustomClientDataSet* L = FindVkcLookup(Lookup);
  if (!L || !L->FindField(Field)) return Variant::Null();
  Variant V;
  LookupReferenceValues(L, Key, Field, V);
  return V;
}

// Null without the town lookup or a town key; Tz then leaves the moments unconverted.
Variant TownZone(const Variant& TownId) {
  TpulCustomClientDataSet* Towns = FindVkcLookup("cdsTownLookup");
  return Towns && !Blank(TownId) ? GetTownTimeZoneFrom(*Towns, TownId) : Variant::Null();
}

// A stored moment (UTC) in the local time of the order's zone; Null stays Null, a moment of an
// order without a zone stays as it is.
Variant Tz(const Variant& Zone, const Variant& Moment) {
  if (Blank(Moment)) return Variant::Null();
  TGUID G;
  // A zone text that does not parse as a GUID is treated like a missing zone, so the moment keeps
  // its stored value.
  if (Blank(Zone) || !TryTextToGUID(VarToStr(Zone), G)) return Moment;
  return Variant(UTCToZoneTime(G, VarToDateOrNoDate(Moment)));
}

// Drops the time by rounding the day number down: 45000.75, which is 18:00, becomes 45000.0,
// midnight of the same day.
Variant DateOnly(const Variant& V) {
  if (Blank(V)) return Variant::Null();
  return Variant(TDateTime(std::floor(static_cast<double>(VarToDateOrNoDate(V)))));
}

// The row of a detail dataset with that key (the cursor moves to it); false when absent.
bool Has(TpulCustomClientDataSet& D, const char* KeyFields, const Variant& Key) {
  // A nested print dataset shows the details of its master's current row, so a key found there
  // means "already listed for this order, room or service", not listed anywhere in the print data.
  return D.Locate(KeyFields, Key, 0);
}

// Dereferences the result at once, so the named frame must exist in the book's tree and have a
// client dataset. The dataset itself may be closed; the code that uses it tests Active first.
TpulCustomClientDataSet& DataSetOfFrame(TvkoOrderBookFrameTree& Book, const char* Name) {
  return *FrameClientDataSet(Book.Frame(Name));
}

struct TTouristData {
  Variant Passport = Variant::Null(), BirthDate = Variant::Null();
};
TTouristData TouristData(TpulCustomClientDataSet& Tourists, const Variant& TouristId) {
  TTouristData T;
  if (Blank(TouristId) || !Tourists.Active()) return T;
  Variant V;
  // Two fields requested together come back as an array in the order of the list. Without such an
  // array both values stay Null, and the tourist is still printed, with blank personal data.
  if (Tourists.LookupValues(BookField::Id, TouristId, "PassportData;BirthDate", 0, V) && V.IsArray()) {
    T.Passport = V.GetElement(0);
    T.BirthDate = V.GetElement(1);
  }
  return T;
}

// Without a prefix the number is made of the document and the order: DocNumber 125 and order 3
// give "125/3". With a prefix, the prefix is the template that the voucher number is put into.
// GetPrintedVoucherNumbers follows the same rule, so the two must change together.
Variant DisplayVoucherNumber(const Variant& Prefix, int32_t DocNumber, const Variant& OrderNumber, const Variant& Number) {
  if (Blank(Prefix)) return Variant(std::to_string(DocNumber) + "/" + VarToStr(OrderNumber));
  return ApplyDocumentNumberTemplate(Prefix, Number);
}

}  // namespace

// ---- the module ---------------------------------------------------------------------------------------

TvkoOrderBookReportsData::TvkoOrderBookReportsData() {
  // Raw pointers to the datasets made so far, by name, so that a detail can find its master. They
  // stay valid after the move into FDataSets, because the objects themselves stay where they are
  // on the heap.
  std::map<std::string, TpulClientDataSet*> Made;
  for (const TPrintDef& D : PrintDefs) {
    auto DS = std::make_unique<TpulClientDataSet>();
    DS->SetName(D.Name);
    // A root receives the field definitions of its whole tree. A detail receives none: it is tied
    // to the dataset field of its own name in the master and takes its structure from there.
    if (!D.Master) {
      DefineTree(DS->FieldDefs(), D.Name);
    } else {
      DS->SetDataSetDataSet(Made.at(D.Master));
      DS->SetDataSetFieldName(D.Name);
    }
    // The index is declared here but selected in EmptyPrintDataSet, after the dataset has been
    // created. It puts the sums in order of payment type and then currency.
    if (std::string(D.Name) == "cdsOrdersPaymentSchemeResult") {
      DS->IndexDefs().push_back({"indxPaymentSumType", "PaymentSumType;CurrencyId", "", "", 0});
    }
    Made[D.Name] = DS.get();
    FDataSets.push_back(std::move(DS));
  }
}

TvkoOrderBookReportsData::~TvkoOrderBookReportsData() {
  // The datasets are taken off the print manager before they are destroyed, so that it is not left
  // holding pointers to them. The check avoids asking for a manager that does not exist.
  if (PrintManagerExists())
    for (auto& D : FDataSets) PrintManager().RemovePrintDataSet(D.get());
  // Nested datasets before their masters.
  while (!FDataSets.empty()) FDataSets.pop_back();
}

TpulClientDataSet* TvkoOrderBookReportsData::DataSet(const std::string& Name) const {
  // The comparison is exact, including case, and an unknown name gives nullptr. Several callers
  // dereference the answer directly, so they depend on names that stand in PrintDefs.
  for (const auto& D : FDataSets)
    if (D->Name() == Name) return D.get();
  return nullptr;
}

void TvkoOrderBookReportsData::EmptyPrintDataSet(TpulClientDataSet& DataSet) {
  // Creates the dataset on first use and just empties it later. Callers can therefore use it both
  // to get ready for filling and to clear up afterwards, whether or not the dataset existed
  // before.
  if (!DataSet.Active()) {
    DataSet.CreateDataSet();
    if (DataSet.Name() == "cdsOrdersPaymentSchemeResult") DataSet.SetIndexName("indxPaymentSumType");
    // Its nested datasets follow it.
    for (const TPrintDef& D : PrintDefs)
      if (D.Master) {
        // One pass is enough because PrintDefs lists masters first: cdsAbodeOrderRoom is opened
        // before the loop reaches cdsAbodeOrderTourist. Details of a root that has not been
        // created yet are passed over, since their master is not active.
        TpulClientDataSet* N = this->DataSet(D.Name);
        if (N && !N->Active() && N->DataSetDataSet() && N->DataSetDataSet()->Active()) N->Open();
      }
  } else if (!DataSet.IsEmpty()) {
    DataSet.EmptyDataSet();
  }
}

void TvkoOrderBookReportsData::Offer(const std::vector<const char*>& Names) {
  for (const char* N : Names) PrintManager().AddPrintDataSet(DataSet(N), true);
}

void TvkoOrderBookReportsData::Withdraw(const std::vector<const char*>& Names) {
  // Withdrawing must also work when no print manager exists, for example when data is released
  // late; there is then nothing to remove.
  if (!PrintManagerExists()) return;
  for (const char* N : Names) PrintManager().RemovePrintDataSet(DataSet(N));
}

// Emptying the main dataset is enough for the whole kind, because the nested rows live inside its
// records. The datasets stay allocated and can be filled again by the next preparation.
void TvkoOrderBookReportsData::Release(const char* Main, const std::vector<const char*>& Names) {
  EmptyPrintDataSet(*DataSet(Main));
  Withdraw(Names);
}

void TvkoOrderBookReportsData::ReleasePaymentScheme() { Release("cdsOrdersPaymentSchemeResult", SchemeSets); }
void TvkoOrderBookReportsData::ReleaseAbodeOrders() { Release("cdsAbodeOrder", AbodeSets); }
void TvkoOrderBookReportsData::ReleaseTranspOrders() { Release("cdsTranspOrder", TranspSets); }
void TvkoOrderBookReportsData::ReleaseTransferOrders() { Release("cdsTransferOrder", TransferSets); }
void TvkoOrderBookReportsData::ReleaseServiceOrders() { Release("cdsServiceOrder", ServiceSets); }
void TvkoOrderBookReportsData::ReleaseCustomOrders() { Release("cdsCustomOrder", CustomSets); }
void TvkoOrderBookReportsData::ReleaseAll() {
  ReleasePaymentScheme();
  ReleaseAbodeOrders();
  ReleaseTranspOrders();
  ReleaseTransferOrders();
  ReleaseServiceOrders();
  ReleaseCustomOrders();
}

// Decides whether an order belongs in this print run, before the kind's own test. A selection of
// all orders passes everything here, including annulled orders and those without print permission.
// Otherwise the order number must match if one is given, and the order's annulled flag must equal
// PrintAvoided.
bool TvkoOrderBookReportsData::IsOrderToPrint(const TvkoPrintSelection& S, TpulCustomClientDataSet& AllOrders,
                                              TDataSet& Order) const {
  if (S.AllOrders) return true;
  const Variant Number = Get(Order, BookField::OrderNumber);
  if (!Blank(S.CurrentOrderNumber) && !VarSameValues(S.CurrentOrderNumber, Number)) return false;
  if (Flag(Order, BookField::IsAvoided) != PrintAvoided) return false;
  // The permission is read from the summary row with the same order number. If that row or the
  // field is absent, Allow stays Null and counts as a refusal. A print of annulled orders does not
  // depend on the permission.
  Variant Allow = Variant::Null();
  if (AllOrders.Active() && AllOrders.FindField(BookField::AllowPrintVoucher))
    AllOrders.LookupValues(BookField::OrderNumber, Number, "AllowPrintVoucher", 0, Allow);
  return VarToBoolDef(Allow, false) || PrintAvoided;
}

// Finds the phone, e-mail and site to print on an order. The first document that has an item with
// this order number decides: its hotel or partner owner for document type 3, otherwise its
// organisation. The later documents are not looked at, and a contact that cannot be found gives
// empty values.
TvkoOrderBookReportsData::TContact TvkoOrderBookReportsData::GetOrderContact(TDataSet& Documents,
                                                                            TpulCustomClientDataSet* HotelContacts,
                                                                            const Variant& OrderNumber, bool HideSupplier,
                                                                            const Variant& BookOrgId) {
  auto FromRecord = [](TDataSet& D) {
    TContact C;
    C.Phone = Get(D, BookField::Phone);
    C.EMail = Get(D, BookField::EMail);
    C.WebSite = Get(D, "WebSite");
    return C;
  };
  auto OrgContact = [&](const Variant& OrgId) -> TContact {
    TpulCustomClientDataSet* Orgs = FindVkcLookup("cdsOrgLookup");
    // Moving the lookup to the organisation's record is what makes the nested contact dataset show
    // that organisation's contacts; the first check of the contacts therefore has to come after
    // it.
    if (!Orgs || Blank(OrgId) || !Orgs->Active() || !Orgs->LocateByKey(OrgId, 0)) return {};
    if (!Orgs->FindField("vkc_CompanyContact")) return {};
    TpulCustomClientDataSet* Contacts = GetNestedDataSet(*Orgs, "vkc_CompanyContact");
    return Contacts && Contacts->Active() && !Contacts->IsEmpty() ? FromRecord(*Contacts) : TContact{};
  };
  auto* Source = dynamic_cast<TpulCustomClientDataSet*>(&Documents);
  if (Source && Source->Active()) {
    // Walks a clone, so the editor's documents dataset keeps its current row while the items of
    // each document are searched.
    TvkoClone Docs(*Source);
    for (Docs->First(); !Docs->Eof(); Docs->Next()) {
      TpulCustomClientDataSet* Items = GetNestedDataSet(*Docs, dfnBaseDocumentItem);
      if (!Items || !Items->Active() || !Items->Locate(BookField::OrderNumber, OrderNumber, 0)) continue;
      const Variant OwnerHotel = Get(*Docs, "OwnerHotelId"), OwnerPartner = Get(*Docs, "OwnerPartnerId");
      if (VarToIntDef(Get(*Docs, BookField::DocumentType), 0) == 3 && (!Blank(OwnerHotel) || !Blank(OwnerPartner))) {
        // The hotel's contact is used when the supplier must stay hidden or no partner owns the
        // document. If the hotel is not found, the answer is an empty contact, not the
        // organisation's.
        if (HideSupplier || Blank(OwnerPartner)) {
          if (HotelContacts && HotelContacts->Active() && HotelContacts->Locate(BookField::Id, OwnerHotel, 0))
            return FromRecord(*HotelContacts);
          return {};
        }
        TpulCustomClientDataSet* Partners = FindVkcLookup("cdsPartnerLookup");
        if (!Partners || !Partners->Active() || !Partners->LocateByKey(OwnerPartner, 0) ||
            !Partners->FindField("vkc_CompanyContact"))
          return {};
        TpulCustomClientDataSet* Contacts = GetNestedDataSet(*Partners, "vkc_CompanyContact");
        return Contacts && Contacts->Active() && !Contacts->IsEmpty() ? FromRecord(*Contacts) : TContact{};
      }
      // Reached for a document of another type or one without an owner. The return ends the
      // search, so the book's organisation is used only when no document lists the order.
      return OrgContact(Get(*Docs, BookField::OrgId));
    }
  }
  // No document lists the order (a book not yet invoiced): the book's own organisation, rather
  // than whichever record the organisation lookup happened to stand on.
  return OrgContact(BookOrgId);
}

// ---- one preparation ------------------------------------------------------------------------------------

struct TvkoOrderBookReportsData::TKind {
  // TKind holds references to the module, the book and the selection, and owns none of them. It is
  // created on the stack of a Prepare call and must not outlive that call's arguments. The
  // references to the book's datasets are taken once, in the constructor.
  TvkoOrderBookReportsData& R;
  TvkoOrderBookFrameTree& Book;
  const TvkoPrintSelection& S;
  TpulCustomClientDataSet& Root;
  TpulCustomClientDataSet& AllOrders;
  TpulCustomClientDataSet& Tourists;
  TpulCustomClientDataSet& Documents;

  TKind(TvkoOrderBookReportsData& Owner, TvkoOrderBookFrameTree& B, const TvkoPrintSelection& Sel)
      : R(Owner), Book(B), S(Sel), Root(*FrameClientDataSet(B.GetOrderBookDataFrame())),
        AllOrders(DataSetOfFrame(B, dfnAllOrder)), Tourists(DataSetOfFrame(B, dfnTourist)),
        Documents(DataSetOfFrame(B, dfnBaseDocument)) {}

  TpulClientDataSet& P(const char* Name) { return *R.DataSet(Name); }

  // The common head of every kind's main row.
  void Head(TDataSet& Row, TDataSet& Order, TpulCustomClientDataSet* HotelContacts, bool HideSupplier) {
    Put(Row, "Id", Get(Order, BookField::Id));
    Put(Row, "OrderNumber", Get(Order, BookField::OrderNumber));
    // The organisation is read from the book's root row, not from the order, so it is the same for
    // all orders of one preparation.
    Put(Row, "OrgId", Get(Root, BookField::OrgId));
    const TContact C = GetOrderContact(Documents, HotelContacts, Get(Order, BookField::OrderNumber), HideSupplier, Get(Root, BookField::OrgId));
    Put(Row, "Phone", C.Phone);
    Put(Row, "eMail", C.EMail);
    Put(Row, "www", C.WebSite);
    // PartnerId is filled from the order's OrgJuridicalPersonId. The order's JuridicalPersonId is
    // a separate column, which the kinds copy themselves.
    Put(Row, "PartnerId", Get(Order, BookField::OrgJuridicalPersonId));
  }
  void Same(TDataSet& Row, TDataSet& Order, std::initializer_list<const char*> Fields) {
    // Suits fields spelled the same in the book and in the print layout. Fields with differing
    // names, such as a transport order's DeparturePortId that is printed as DeparturePointId, are
    // written one by one.
    for (const char* F : Fields) Put(Row, F, Get(Order, F));
  }
  void Personal(TDataSet& Row, const Variant& TouristId) {
    const TTouristData T = TouristData(Tourists, TouristId);
    Put(Row, "PasportName", T.Passport);
    Put(Row, "BirthDate", T.BirthDate);
  }
  // The voucher form test of abode, service and custom orders.
  bool FormChosen(const Variant& OrderFormId) {
    // An order without a form of its own uses the default form. With default 12 and chosen forms
    // 12 and 15, an order without a form is printed and an order with form 9 is not. If neither
    // the order nor the selection names a form, the order is left out.
    if (S.AllOrders) return true;
    const Variant Id = Blank(OrderFormId) ? S.DefaultFormId : OrderFormId;
    if (Blank(Id)) return false;
    const int32_t Key = VarToIntDef(Id, 0);
    for (int32_t F : S.ChosenFormIds)
      if (F == Key) return true;
    return false;
  }
  static void AddTourist(TpulCustomClientDataSet& List, const Variant& TouristId) {
    // Keeps the list free of duplicates, so callers can add a tourist once per matching service
    // without checking first. The list must be nested under the right service row at the time of
    // the call.
    if (Has(List, BookField::TouristId, TouristId)) return;
    List.Append();
    Put(List, "TouristId", TouristId);
    List.Post();
  }

  // ---- abode ----
  void AddAbodeOrder(TDataSet& Order) {
    // Builds one main row with its rooms, the tourists in them, packets and services. The main row
    // is opened first and posted at the very end. A nested insert may post it in between, and Put
    // then returns it to edit.
    auto& O = P("cdsAbodeOrder");
    auto& Rooms = P("cdsAbodeOrderRoom");
    auto& Ts = P("cdsAbodeOrderTourist");
    auto& Packets = P("cdsAbodeOrderTouristPacket");
    auto& TServices = P("cdsAbodeOrderTouristService");
    auto& TServiceTourists = P("cdsTourists");
    auto& RServices = P("cdsAbodeOrderService");
    auto& RServiceRooms = P("cdsRooms");
    auto& AllPackets = P("cdsAbodePackets");
    O.Append();
    Head(O, Order, S.HotelContacts, Flag(Order, "HideSupplier"));
    // The order names just a room category. The hotel comes from the category, the town from the
    // hotel, and region, area and country from the town. A miss at any step gives an empty key for
    // the next one, so the remaining columns become Null instead of failing.
    const Variant HotelId = LookupOf("cdsHotelRoomCategoryLookup", Get(Order, BookField::RoomCategoryId), LookupField::HotelId);
    Put(O, "HotelId", HotelId);
    Put(O, "RoomTypeId", LookupOf("cdsHotelRoomCategoryLookup", Get(Order, BookField::RoomCategoryId), LookupField::RoomTypeId));
    Put(O, "HotelTypeId", LookupOf("cdsHotelLookup", HotelId, LookupField::TypeId));
    const Variant TownId = LookupOf("cdsHotelLookup", HotelId, LookupField::TownId);
    Put(O, "TownId", TownId);
    Put(O, "RegionId", LookupOf("cdsTownLookup", TownId, "RegionId"));
    Put(O, "AreaId", LookupOf("cdsTownLookup", TownId, "AreaId"));
    Put(O, "CountryId", LookupOf("cdsTownLookup", TownId, "CountryId"));
    // The dates are printed twice: cut to the day here, and with their time in AbodeBeginDate and
    // AbodeEndDate below. A stay starting on day 45000 at 14:00 gives 45000 in the first pair.
    Put(O, "BeginDate", DateOnly(Get(Order, BookField::BeginDate)));
    Put(O, "EndDate", DateOnly(Get(Order, BookField::EndDate)));
    Put(O, "AbodeBeginDate", Get(Order, BookField::BeginDate));
    Put(O, "AbodeEndDate", Get(Order, BookField::EndDate));
    Put(O, "RoomCategoryId", Get(Order, BookField::RoomCategoryId));
    Put(O, "DaysCount", Get(Order, BookField::OrderAmount));
    const Variant RoomCount = Get(Order, BookField::RoomCount);
    Put(O, "RoomCountText", Blank(RoomCount) ? Variant::Null() : Variant(VarToStr(RoomCount)));
    Same(O, Order, {"SupplierOrderNumber", "JuridicalPersonId", "HideSupplier", "SupplierId"});
    // Annulment moments are stored in UTC and printed in the time of the hotel's town. The same
    // zone serves the order, its rooms, packets and services.
    const Variant Zone = TownZone(TownId);
    if (Flag(Order, BookField::IsAvoided)) Put(O, "AvoidanceDateTime", Tz(Zone, Get(Order, BookField::AvoidanceDateTime)));
    // Runs on through all rooms of the order, so tourist rows in different rooms get different
    // ids.
    int32_t Counter = 0;
    TpulCustomClientDataSet* BookRooms = GetNestedDataSet(Order, dfnAbodeOrderRoom);
    for (BookRooms->First(); !BookRooms->Eof(); BookRooms->Next()) {
      // The flag must equal the print mode: an ordinary print leaves out annulled rooms, and a
      // print of annulled orders leaves out the rooms that still stand. A skipped room takes its
      // places and services with it.
      if (Flag(*BookRooms, BookField::IsAvoided) != R.PrintAvoided) continue;
      Rooms.Append();
      Put(Rooms, "DesiredRoomNumber", Get(*BookRooms, BookField::DesiredRoomNumber));
      if (!Blank(Get(*BookRooms, BookField::AvoidanceDateTime))) Put(Rooms, "AvoidanceDateTime", Tz(Zone, Get(*BookRooms, BookField::AvoidanceDateTime)));
      Put(Rooms, "RoomId", Get(*BookRooms, BookField::Id));
      Rooms.Post();
      TpulCustomClientDataSet* Places = GetNestedDataSet(*BookRooms, dfnAbodeOrderPlace);
      for (Places->First(); !Places->Eof(); Places->Next()) {
        const Variant TouristId = Get(*Places, BookField::TouristId);
        // The test covers the current room, as the tourists are nested under it. Skipping a
        // repeated place also leaves out that place's packets and services.
        if (Has(Ts, BookField::TouristId, TouristId)) continue;  // a tourist placed twice: the first place only
        TpulCustomClientDataSet* Services = GetNestedDataSet(*Places, dfnAbodeOrderTouristService);
        Ts.Append();
        Put(Ts, "Id", Variant(++Counter));
        Put(Ts, "TouristId", TouristId);
        Put(Ts, "TouristTypeId", Get(*Places, BookField::TouristTypeId));
        // The additional place is tested first, so an additional place of a tourist with type 2 is
        // still named as additional.
        const char* PlaceName = Flag(*Places, BookField::IsAdditional)                       ? "Дополнительное место"
                                : VarToIntDef(Get(*Places, BookField::TouristTypeId), 0) == 2 ? "(Без места)"
                                                                                    : "Основное место";
        Put(Ts, "IsAdditionalName", Variant(std::string(PlaceName)));
        // A service with FirstLast 3 counts as both the first and the last one, 1 as the first and
        // 2 as the last. A tourist with a single service marked 3 therefore gets the same service
        // in both columns. If the dataset lacks the field, the four columns stay Null.
        if (Services->FindField("FirstLast")) {
          Variant V;
          if (Services->LookupExpression("FirstLast = ? or FirstLast = ?", {Variant(3), Variant(1)}, "BeginDate;ServiceId", 0, V)) {
            Put(Ts, "FirstServiceDate", V.GetElement(0));
            Put(Ts, "FirstServiceId", V.GetElement(1));
          }
          if (Services->LookupExpression("FirstLast = ? or FirstLast = ?", {Variant(3), Variant(2)}, "EndDate;ServiceId", 0, V)) {
            Put(Ts, "LastServiceDate", V.GetElement(0));
            Put(Ts, "LastServiceId", V.GetElement(1));
          }
        }
        Personal(Ts, TouristId);
        Ts.Post();
        TpulCustomClientDataSet* BookPackets = GetNestedDataSet(*Places, dfnAbodeOrderPacket);
        for (BookPackets->First(); !BookPackets->Eof(); BookPackets->Next()) {
          // An ordinary print leaves out annulled packets. In a print of annulled orders no packet
          // is dropped by this test, unlike the rooms and tourist services, whose flag must equal
          // the mode.
          if (Flag(*BookPackets, BookField::IsAvoided) && !R.PrintAvoided) continue;
          Packets.Append();
          Put(Packets, "AbodePacketId", Get(*BookPackets, BookField::AbodePacketId));
          Put(Packets, "BeginDate", Get(*BookPackets, BookField::BeginDate));
          Put(Packets, "EndDate", Get(*BookPackets, BookField::EndDate));
          if (!Blank(Get(*BookPackets, BookField::AvoidanceDateTime)))
            Put(Packets, "AvoidanceDateTime", Tz(Zone, Get(*BookPackets, BookField::AvoidanceDateTime)));
          Packets.Post();
          // Also gathers the packets on the level of the order, where one shared by several
          // tourists is listed once.
          AddPacket(AllPackets, Get(*BookPackets, BookField::AbodePacketId));
        }
        for (Services->First(); !Services->Eof(); Services->Next()) {
          // A service is printed on its own if it is meant for the voucher, matches the print mode
          // and does not belong to a packet. Services of a packet are represented by the packet's
          // row.
          if (!Flag(*Services, BookField::IncludeToVoucher) || Flag(*Services, BookField::IsAvoided) != R.PrintAvoided ||
              !Blank(Get(*Services, BookField::AbodeOrderPacketId)))
            continue;
          // Leaves TServices on the matching line, and the next call adds the tourist beneath it,
          // so the order of the two calls matters. Two tourists with the same service, dates and
          // amount give one line with two tourists.
          LocateOrInsertService(TServices, *Services, Zone, false);
          AddTourist(TServiceTourists, TouristId);
        }
      }
      TpulCustomClientDataSet* RoomServices = GetNestedDataSet(*BookRooms, dfnAbodeOrderRoomService);
      for (RoomServices->First(); !RoomServices->Eof(); RoomServices->Next()) {
        if (!Flag(*RoomServices, BookField::IncludeToVoucher) || (Flag(*RoomServices, BookField::IsAvoided) && !R.PrintAvoided)) continue;
        // Room services are grouped the same way, but the rows beneath the line are rooms instead
        // of tourists. The text form of the id is requested because cdsAbodeOrderService declares
        // ServiceId as a string.
        LocateOrInsertService(RServices, *RoomServices, Zone, true);
        if (!Has(RServiceRooms, BookField::Id, Get(*BookRooms, BookField::Id))) {
          RServiceRooms.Append();
          Put(RServiceRooms, "Id", Get(*BookRooms, BookField::Id));
          Put(RServiceRooms, "DesiredRoomNumber", Get(*BookRooms, BookField::DesiredRoomNumber));
          RServiceRooms.Post();
        }
      }
    }
    O.Post();
  }
  static void AddPacket(TpulCustomClientDataSet& List, const Variant& PacketId) {
    if (Has(List, BookField::AbodePacketId, PacketId)) return;
    List.Append();
    Put(List, "AbodePacketId", PacketId);
    List.Post();
  }
  void LocateOrInsertService(TpulCustomClientDataSet& Target, TDataSet& Service, const Variant& Zone, bool IdAsText) {
    // The id is converted before the search, so that the key and the stored value have the same
    // type. A blank id is left as it is, so it does not turn into an empty text.
    const Variant ServiceId = IdAsText && !Blank(Get(Service, BookField::ServiceId)) ? Variant(VarToStr(Get(Service, BookField::ServiceId)))
                                                                          : Get(Service, BookField::ServiceId);
    const Variant Key = VarArrayOf({ServiceId, Get(Service, BookField::NonStandardServiceId), Get(Service, BookField::BeginDate),
                                    Get(Service, BookField::EndDate), Get(Service, BookField::OrderAmount)});
    // The line is identified by service, nonstandard service, both dates and amount. Whether it is
    // found or appended below, the target ends on that line, which callers rely on. A found line
    // keeps the service type, method and annulment moment of the row that created it.
    if (Target.Locate("ServiceId;NonStandardServiceId;BeginDate;EndDate;OrderAmount", Key, 0)) return;
    Target.Append();
    Put(Target, "ServiceTypeId", Get(Service, BookField::ServiceTypeId));
    Put(Target, "ServiceMethod", Get(Service, BookField::ServiceMethod));
    Put(Target, "NonStandardServiceId", Get(Service, BookField::NonStandardServiceId));
    Put(Target, "ServiceId", ServiceId);
    Put(Target, "BeginDate", Get(Service, BookField::BeginDate));
    Put(Target, "EndDate", Get(Service, BookField::EndDate));
    Put(Target, "OrderAmount", Get(Service, BookField::OrderAmount));
    if (!Blank(Get(Service, BookField::AvoidanceDateTime))) Put(Target, "AvoidanceDateTime", Tz(Zone, Get(Service, BookField::AvoidanceDateTime)));
    Target.Post();
  }

  // ---- transport ----
  void AddTranspOrderSeats(TDataSet& Order, bool Avoided, const Variant& Zone, int32_t& Counter) {
    // Called for the outbound order and again for its return leg, with the same main row and
    // counter. The print row of a tourist is thus shared by both legs.
    auto& Ts = P("cdsTranspOrderTourist");
    auto& Services = P("cdsTranspOrderService");
    auto& ServiceTourists = P("cdsTranspOrderServiceTourists");
    TpulCustomClientDataSet* Seats = GetNestedDataSet(Order, dfnTranspOrderSeat);
    for (Seats->First(); !Seats->Eof(); Seats->Next()) {
      if (Flag(*Seats, BookField::IsAvoided) != R.PrintAvoided) continue;
      const Variant TouristId = Get(*Seats, BookField::TouristId);
      if (Has(Ts, BookField::TouristId, TouristId)) {
        // The tourist is already listed, so the row is kept and this seat's ticket goes into
        // BackTicketNumber. The other columns, such as the transport class and seat id, keep the
        // values of the first seat.
        Ts.Edit();
        Put(Ts, "BackTicketNumber", Get(*Seats, BookField::TicketNumber));
      } else {
        Ts.Append();
        Put(Ts, "Id", Variant(++Counter));
        Put(Ts, "TouristId", TouristId);
        Put(Ts, "TouristTypeId", Get(*Seats, BookField::TouristTypeId));
        Put(Ts, "TicketNumber", Get(*Seats, BookField::TicketNumber));
        Put(Ts, "Refundable", Get(*Seats, BookField::Refundable));
        Put(Ts, "WithBaggage", Get(*Seats, "WithBaggage"));
        Put(Ts, "TranspOrderSeatId", Get(*Seats, BookField::Id));
        Put(Ts, "TransportClassId", Get(Order, BookField::TransportClassId));
        Personal(Ts, TouristId);
        if (Avoided) Put(Ts, "AvoidanceDateTime", Tz(Zone, Get(*Seats, BookField::AvoidanceDateTime)));
      }
      TpulCustomClientDataSet* SeatServices = GetNestedDataSet(*Seats, dfnTranspOrderService);
      for (SeatServices->First(); !SeatServices->Eof(); SeatServices->Next()) {
        if (!Flag(*SeatServices, BookField::IncludeToVoucher)) continue;
        // Service lines are shared by tourists with the same service and amount. Three tourists
        // with one piece each give one line of amount 1 with three tourists; a tourist with two
        // pieces opens another line.
        const Variant Key = VarArrayOf({Get(*SeatServices, BookField::ServiceId), Get(*SeatServices, BookField::OrderAmount)});
        if (!Services.Locate("ServiceId;OrderAmount", Key, 0)) {
          Services.Append();
          // The type is taken from the service lookup by the service's id, not from the seat's
          // service row.
          Put(Services, "ServiceTypeId", LookupOf("cdsServiceLookup", Get(*SeatServices, BookField::ServiceId), LookupField::ServiceTypeId));
          Put(Services, "ServiceId", Get(*SeatServices, BookField::ServiceId));
          Put(Services, "OrderAmount", Get(*SeatServices, BookField::OrderAmount));
          if (Avoided) Put(Services, "AvoidanceDateTime", Tz(Zone, Get(*SeatServices, BookField::AvoidanceDateTime)));
          Services.Post();
        }
        // Works on the line just found or appended, so it has to follow the search above.
        AddTourist(ServiceTourists, TouristId);
      }
      Ts.Post();
    }
  }
  void AddTranspOrder(TpulCustomClientDataSet& Orders) {
    auto& O = P("cdsTranspOrder");
    // Prints a return leg as extra columns of its outbound order. Orders is the cursor that Walk
    // is moving along, and it is shifted to the return leg for a while below.
    O.Append();
    Head(O, Orders, nullptr, false);
    Same(O, Orders, {"TripId", "CarrierId", "DepartureDateTime", "ArrivalDateTime", "SeatQuantity", "SupplierOrderNumber",
                     "HideSupplier", "SupplierId", "JuridicalPersonId"});
    // The print columns are named differently from the book's: PointId columns take the port ids,
    // and TownId columns take the point ids. The return leg further down follows the same pairing.
    Put(O, "DeparturePointId", Get(Orders, BookField::DeparturePortId));
    Put(O, "ArrivalPointId", Get(Orders, BookField::ArrivalPortId));
    Put(O, "DepartureTownId", Get(Orders, BookField::DeparturePointId));
    Put(O, "ArrivalTownId", Get(Orders, BookField::ArrivalPointId));
    Put(O, "CountryId", LookupOf("cdsTownLookup", Get(Orders, BookField::DeparturePointId), "CountryId"));
    // The zone of the departure town is used for the annulment moments of the order and its seats,
    // and it is handed on to the return leg's seats as well.
    const Variant Zone = TownZone(Get(Orders, BookField::DeparturePointId));
    const bool Avoided = Flag(Orders, BookField::IsAvoided);
    if (Avoided) Put(O, "AvoidanceDateTime", Tz(Zone, Get(Orders, BookField::AvoidanceDateTime)));
    int32_t Counter = 0;
    AddTranspOrderSeats(Orders, Avoided, Zone, Counter);
    const Variant BackId = Get(Orders, BookField::BackTranspOrderId);
    if (!Blank(BackId)) {
      // Walk goes on from wherever this cursor stands, so the place must be restored after reading
      // the return leg. Without that, orders between the two legs could be skipped or visited
      // again.
      const TBookmark Mark = Orders.GetBookmark();
      // From here on, reads from Orders give the return leg's values. If the leg is not in the
      // dataset, the columns ending in Back stay Null and the outbound part is printed alone.
      if (Orders.Locate(BookField::Id, BackId, 0)) {
        Put(O, "TripIdBack", Get(Orders, BookField::TripId));
        Put(O, "CarrierIdBack", Get(Orders, BookField::CarrierId));
        Put(O, "DepartureDateTimeBack", Get(Orders, BookField::DepartureDateTime));
        Put(O, "ArrivalDateTimeBack", Get(Orders, BookField::ArrivalDateTime));
        Put(O, "DeparturePointIdBack", Get(Orders, BookField::DeparturePortId));
        Put(O, "DepartureTownIdBack", Get(Orders, BookField::DeparturePointId));
        Put(O, "ArrivalPointIdBack", Get(Orders, BookField::ArrivalPortId));
        Put(O, "ArrivalTownIdBack", Get(Orders, BookField::ArrivalPointId));
        // The counter continues from the outbound seats, so a tourist who travels just on the
        // return leg gets a fresh id.
        AddTranspOrderSeats(Orders, Avoided, Zone, Counter);
      }
      Orders.GotoBookmark(Mark);
    }
    O.Post();
  }

  // ---- transfer ----
  void AddTransferOrder(TDataSet& Order) {
    auto& O = P("cdsTransferOrder");
    auto& Ts = P("cdsTransferOrderTourist");
    O.Append();
    Head(O, Order, S.HotelContacts, false);
    const Variant TransferId = Get(Order, BookField::TransferId);
    Put(O, "TransferId", TransferId);
    Put(O, "TransferClassId", LookupOf("cdsTransferLookup", TransferId, LookupField::TransferClassId));
    // A transfer that cannot be looked up counts as not individual, so both the flag and the text
    // describe a group transfer.
    const bool Individual = VarToBoolDef(LookupOf("cdsTransferLookup", TransferId, LookupField::Individual), false);
    Put(O, "IsIndevidual", Variant(Individual));
    Put(O, "TransferTypeText", Variant(std::string(Individual ? "Индивидуальный" : "Групповой")));
    Same(O, Order, {"DepartureHotelId", "ArrivalHotelId", "DeparturePortId", "ArrivalPortId"});
    // The order holds hotels and ports but not their towns, so the four town columns are derived
    // through the lookups. A transfer from a port to a hotel leaves the unused columns Null.
    Put(O, "DepartureHotelTownId", LookupOf("cdsHotelLookup", Get(Order, BookField::DepartureHotelId), LookupField::TownId));
    Put(O, "ArrivalHotelTownId", LookupOf("cdsHotelLookup", Get(Order, BookField::ArrivalHotelId), LookupField::TownId));
    Put(O, "DeparturePortTownId", LookupOf("cdsPortLookup", Get(Order, BookField::DeparturePortId), LookupField::TownId));
    Put(O, "ArrivalPortTownId", LookupOf("cdsPortLookup", Get(Order, BookField::ArrivalPortId), LookupField::TownId));
    Same(O, Order, {"DepartureDateTime", "ForConnect", "NameBoard", "SupplierOrderNumber", "DepartHotelNameId",
                    "ArrivalHotelNameId", "DeparturePointId", "ArrivalPointId", "HideSupplier", "SupplierId", "HotelId",
                    "JuridicalPersonId"});
    const Variant Zone = GetOrderRowTimeZone(103, Order);
    const bool Avoided = Flag(Order, BookField::IsAvoided);
    if (Avoided) Put(O, "AvoidanceDateTime", Tz(Zone, Get(Order, BookField::AvoidanceDateTime)));
    int32_t Counter = 0;
    TpulCustomClientDataSet* BookTourists = GetNestedDataSet(Order, dfnTransferOrderTourist);
    for (BookTourists->First(); !BookTourists->Eof(); BookTourists->Next()) {
      const Variant TouristId = Get(*BookTourists, BookField::TouristId);
      // A tourist is printed once per transfer, with the type of the first matching row. Rows
      // whose annulled flag differs from the print mode are passed over before they can claim that
      // place.
      if (Flag(*BookTourists, BookField::IsAvoided) != R.PrintAvoided || Has(Ts, BookField::TouristId, TouristId)) continue;
      Ts.Append();
      Put(Ts, "Id", Variant(++Counter));
      Put(Ts, "TouristId", TouristId);
      Put(Ts, "TouristTypeId", Get(*BookTourists, BookField::TouristTypeId));
      Personal(Ts, TouristId);
      if (Avoided) Put(Ts, "AvoidanceDateTime", Tz(Zone, Get(*BookTourists, BookField::AvoidanceDateTime)));
      Ts.Post();
    }
    O.Post();
  }

  // ---- service ----
  void ServiceDetails(TDataSet& Row, TDataSet& Order, TDataSet& Line) {
    // Fills what depends on the kind of service. A standard service gets its individual flag from
    // the reference data, its risk amount from the order's service set and its nominal cost from
    // the supplier invoice. A nonstandard service gets just the individual flag, from the book's
    // own table.
    const Variant NonStandard = Get(Line, BookField::NonStandardServiceId);
    if (Blank(NonStandard)) {
      Put(Row, "IsIndividual", LookupOf("cdsServiceLookup", Get(Line, BookField::ServiceId), LookupField::IsIndividual));
      Put(Row, "OrderAmount", Get(Line, BookField::OrderAmount));
      TpulCustomClientDataSet* Sets = FindVkcLookup("cdsServiceSetLookup");
      // The set's record must be current before its nested service list is read. Where the set,
      // the service or the amount is missing, the risk columns stay Null and the line is still
      // printed.
      if (Sets && Sets->Active() && Sets->FindField("vkc_SSServiceList") && Sets->LocateByKey(Get(Order, BookField::ServiceSetId), 0)) {
        TpulCustomClientDataSet* List = GetNestedDataSet(*Sets, "vkc_SSServiceList");
        Variant V;
        if (List && List->Active() && List->FindField("AmountAtRisk") &&
            List->LookupValues(BookField::ServiceId, Get(Line, BookField::ServiceId), "AmountAtRisk;AmountAtRiskCurrencyId", 0, V) &&
            V.IsArray() && !Blank(V.GetElement(0))) {
          // The amount is kept both as ready text and as a number with its currency, so a form can
          // show it or calculate with it.
          Put(Row, "AmountAtRiskStr", Variant(FormatMoneyText(V.GetElement(0), V.GetElement(1), true, false)));
          Put(Row, "AmountAtRisk", V.GetElement(0));
          Put(Row, "AmountAtRiskCurrencyId", V.GetElement(1));
        }
      }
      TpulCustomClientDataSet& Invoices = DataSetOfFrame(Book, dfnSupplierInvoice);
      if (Invoices.Active() && Invoices.FindField(BookField::ServiceOrderId)) {
        // The invoice search runs on a clone, so the editor's invoice dataset stays on its row.
        // The cost is then read from the item that the nested dataset stands on, without adding up
        // several items.
        TvkoClone C(Invoices);
        if (C->Locate(BookField::ServiceOrderId, Get(Order, BookField::Id), 0) && C->FindField(dfnSupplierInvoiceItem)) {
          TpulCustomClientDataSet* Items = GetNestedDataSet(*C, dfnSupplierInvoiceItem);
          if (Items && Items->Active() && !Items->IsEmpty() && Items->FindField(BookField::Accrued)) {
            Put(Row, "NominalCostStr", Variant(FormatMoneyText(Get(*Items, BookField::Accrued), Get(*Items, BookField::CurrencyId), true, false)));
            Put(Row, "NominalCost", Get(*Items, BookField::Accrued));
            Put(Row, "NominalCostCurrencyId", Get(*Items, BookField::CurrencyId));
          }
        }
      }
    } else {
      TpulCustomClientDataSet& NS = DataSetOfFrame(Book, dfnNonstandardService);
      Variant V = Variant::Null();
      // V stays Null if the table is closed, and the column is then written as Null.
      if (NS.Active()) NS.LookupValues(BookField::Id, NonStandard, "IsIndividual", 0, V);
      Put(Row, "IsIndividual", V);
    }
  }
  void ServiceLine(TDataSet& Row, TDataSet& Line, int32_t Id) {
    // Copies the columns that an ordinary line and a voided service have in common. The caller
    // appends the row before and posts it afterwards, once ServiceDetails has added the rest.
    Put(Row, "Id", Variant(Id));
    Put(Row, "ServiceTypeId", Get(Line, BookField::ServiceTypeId));
    Put(Row, "ServiceId", Get(Line, BookField::ServiceId));
    Put(Row, "BeginDate", Get(Line, BookField::BeginDate));
    Put(Row, "EndDate", Get(Line, BookField::EndDate));
    Put(Row, "NonstandardServiceId", Get(Line, BookField::NonStandardServiceId));
    Put(Row, "OrderAmount", Get(Line, BookField::OrderAmount));
    Put(Row, "ServiceMethod", Get(Line, BookField::ServiceMethod));
  }
  void AddServiceOrder(TDataSet& Order, TpulCustomClientDataSet& Lines) {
    // The service rows have two possible sources: in a print of annulled orders they are the
    // tourists' voided services, otherwise the order's own lines. PrepareServiceOrders checks
    // afterwards whether any service row was made.
    auto& O = P("cdsServiceOrder");
    auto& Ts = P("cdsServiceOrderTourist");
    auto& Ss = P("cdsServiceOrderService");
    O.Append();
    Head(O, Order, S.HotelContacts, false);
    Same(O, Order, {"LinkedAbodeOrderId", "VoucherNumberPrefix", "VoucherNumber", "SupplierOrderNumber", "HideSupplier",
                    "SupplierId", "HotelId", "JuridicalPersonId"});
    Put(O, "DisplayVoucherNumber", DisplayVoucherNumber(Get(Order, BookField::VoucherNumberPrefix), R.DocNumber,
                                                        Get(Order, BookField::OrderNumber), Get(Order, BookField::VoucherNumber)));
    Lines.First();
    // The order's service type is that of its first line, hence the call to First before it. An
    // order without lines gets Null.
    Put(O, "ServiceTypeId", Lines.IsEmpty() ? Variant::Null() : Get(Lines, BookField::ServiceTypeId));
    Put(O, "CountryId", S.TourCountryId);
    const Variant Zone = GetOrderRowTimeZone(104, Order);
    if (Flag(Order, BookField::IsAvoided)) Put(O, "AvoidanceDateTime", Tz(Zone, Get(Order, BookField::AvoidanceDateTime)));
    O.Post();
    int32_t Counter = 0;
    TpulCustomClientDataSet* BookTourists = GetNestedDataSet(Order, dfnServiceOrderTourist);
    for (BookTourists->First(); !BookTourists->Eof(); BookTourists->Next()) {
      const Variant TouristId = Get(*BookTourists, BookField::TouristId);
      // The tourist row the voided services belong to: this tourist's own row (found again when
      // another row listed the tourist first), not whichever row was inserted last.
      const bool Listed = Has(Ts, BookField::TouristId, TouristId);
      bool OwnRow = Listed;
      if (!Listed && Flag(*BookTourists, BookField::IsAvoided) == R.PrintAvoided) {
        Ts.Append();
        Put(Ts, "Id", Variant(++Counter));
        Put(Ts, "TouristId", TouristId);
        Put(Ts, "TouristTypeId", Get(*BookTourists, BookField::TouristTypeId));
        Personal(Ts, TouristId);
        Ts.Post();
        OwnRow = true;
      }
      // In an ordinary print the work for a tourist ends here, as voided services belong to the
      // print of annulled orders.
      if (!R.PrintAvoided) continue;
      TpulCustomClientDataSet* Voided = GetNestedDataSet(*BookTourists, dfnServiceOrderVoidedService);
      for (Voided->First(); !Voided->Eof(); Voided->Next()) {
        const Variant Moment = Get(*Voided, BookField::AvoidanceDateTime);
        // A voided service without an annulment moment is left out. The voucher flag is honoured
        // where the dataset has that field; where the field is missing, the service counts as
        // included.
        if (Blank(Moment) || !(Flag(*Voided, BookField::IncludeToVoucher) || !Voided->FindField(BookField::IncludeToVoucher))) continue;
        const Variant Local = Tz(Zone, Moment);
        Ss.Append();
        ServiceLine(Ss, *Voided, ++Counter);
        Put(Ss, "AvoidanceDateTime", Local);
        ServiceDetails(Ss, Order, *Voided);
        Ss.Post();
        if (OwnRow && Ts.Locate(BookField::TouristId, TouristId, 0)) {
          // The tourist's row keeps the latest moment of the voided services. Moments of 10:00 and
          // 12:00 on one day leave 12:00, whichever of them comes first.
          const Variant Was = Get(Ts, BookField::AvoidanceDateTime);
          if (Blank(Was) || VarToDateOrNoDate(Local) > VarToDateOrNoDate(Was)) {
            Ts.Edit();
            Put(Ts, "AvoidanceDateTime", Local);
            Ts.Post();
          }
        }
      }
    }
    // The service rows of an annulled order have been added above, so the order's own lines must
    // not be added again.
    if (R.PrintAvoided) return;
    Counter = 0;
    // In a book with a personal card, lines not marked for the voucher are printed too. Elsewhere
    // the mark is required.
    const bool PersonalCard = !Blank(Get(Root, BookField::PersonalCardId));
    for (Lines.First(); !Lines.Eof(); Lines.Next()) {
      if (!Flag(Lines, BookField::IncludeToVoucher) && !PersonalCard) continue;
      Ss.Append();
      ServiceLine(Ss, Lines, ++Counter);
      ServiceDetails(Ss, Order, Lines);
      Ss.Post();
    }
  }

  // ---- custom ----
  void AddCustomOrder(TDataSet& Order) {
    // Copies a custom order with its identifier and data blob unchanged, so a form can read the
    // order's own details from them.
    auto& O = P("cdsCustomOrder");
    auto& Ts = P("cdsCustomOrderTourist");
    O.Append();
    Head(O, Order, nullptr, false);
    Same(O, Order, {"VoucherNumberPrefix", "VoucherNumber", "SupplierOrderNumber", "ServiceTypeId", "HideSupplier",
                    "SupplierId", "JuridicalPersonId", "BeginDate", "EndDate", "OrderAmount", "OrderClsid", "OrderData"});
    Put(O, "DisplayVoucherNumber", DisplayVoucherNumber(Get(Order, BookField::VoucherNumberPrefix), R.DocNumber,
                                                        Get(Order, BookField::OrderNumber), Get(Order, BookField::VoucherNumber)));
    Put(O, "CountryId", S.TourCountryId);
    if (Flag(Order, BookField::IsAvoided)) Put(O, "AvoidanceDateTime", Get(Order, BookField::AvoidanceDateTime));
    int32_t Counter = 0;
    TpulCustomClientDataSet* BookTourists = GetNestedDataSet(Order, dfnCustomOrderTourist);
    for (BookTourists->First(); !BookTourists->Eof(); BookTourists->Next()) {
      // A tourist listed twice gives one row, which keeps the OrderTouristRef of the first.
      if (Has(Ts, BookField::TouristId, Get(*BookTourists, BookField::TouristId))) continue;
      Ts.Append();
      Put(Ts, "Id", Variant(++Counter));
      Put(Ts, "TouristId", Get(*BookTourists, BookField::TouristId));
      Put(Ts, "OrderTouristRef", Get(*BookTourists, BookField::OrderTouristRef));
      Ts.Post();
    }
    O.Post();
  }

  // Walks the kind's orders on a cursor of its own.
  int32_t Walk(const char* Orders, const char* Main, const std::vector<const char*>& Sets,
               const std::function<bool(TpulCustomClientDataSet&)>& Take,
               const std::function<void(TpulCustomClientDataSet&)>& Fill) {
    // The previous rows go first, so each preparation starts from an empty dataset even if nobody
    // released the last one.
    R.EmptyPrintDataSet(P(Main));
    TpulCustomClientDataSet& Source = DataSetOfFrame(Book, Orders);
    if (Source.Active()) {
      // The clone lets the callbacks move the cursor, as the transport kind does, without
      // disturbing the editor's current order.
      TvkoClone C(Source);
      for (C->First(); !C->Eof(); C->Next())
        if (R.IsOrderToPrint(S, AllOrders, *C) && Take(*C)) Fill(*C);
    }
    // Counts the main rows that are left after filling, so a service order that was removed again
    // is not included. The datasets are offered even when the count is zero.
    const int32_t Count = P(Main).RecordCount();
    R.Offer(Sets);
    return Count;
  }
};

// Keeps the orders whose voucher form is among the chosen ones and fills a main row for each. The
// result tells the caller whether there is anything to print.
int32_t TvkoOrderBookReportsData::PrepareAbodeOrders(TvkoOrderBookFrameTree& Book, const TvkoPrintSelection& S) {
  TKind K(*this, Book, S);
  return K.Walk(dfnAbodeOrder, "cdsAbodeOrder", AbodeSets,
                [&](TpulCustomClientDataSet& O) { return K.FormChosen(Get(O, "VoucherPrintFormId")); },
                [&](TpulCustomClientDataSet& O) { K.AddAbodeOrder(O); });
}

int32_t TvkoOrderBookReportsData::PrepareTranspOrders(TvkoOrderBookFrameTree& Book, const TvkoPrintSelection& S) {
  TKind K(*this, Book, S);
  // A return leg is printed with its outbound order.
  return K.Walk(dfnTranspOrder, "cdsTranspOrder", TranspSets,
                [](TpulCustomClientDataSet& O) { return !Flag(O, BookField::IsBackTranspOrder); },
                [&](TpulCustomClientDataSet& O) { K.AddTranspOrder(O); });
}

// Transfers have no voucher form test, so the common test in IsOrderToPrint alone decides.
int32_t TvkoOrderBookReportsData::PrepareTransferOrders(TvkoOrderBookFrameTree& Book, const TvkoPrintSelection& S) {
  TKind K(*this, Book, S);
  return K.Walk(dfnTransferOrder, "cdsTransferOrder", TransferSets, [](TpulCustomClientDataSet&) { return true; },
                [&](TpulCustomClientDataSet& O) { K.AddTransferOrder(O); });
}

int32_t TvkoOrderBookReportsData::PrepareServiceOrders(TvkoOrderBookFrameTree& Book, const TvkoPrintSelection& S) {
  TKind K(*this, Book, S);
  // These are the same datasets that the callbacks fill through TKind, taken here so that the
  // order just added can be checked.
  auto& Main = *DataSet("cdsServiceOrder");
  auto& Lines = *DataSet("cdsServiceOrderService");
  return K.Walk(
      dfnServiceOrder, "cdsServiceOrder", ServiceSets,
      [&](TpulCustomClientDataSet& O) {
        TpulCustomClientDataSet* L = GetNestedDataSet(O, dfnServiceOrderService);
        // The voucher form of a service order is stored on its lines, and the first line speaks
        // for the whole order. An order without lines falls back to the default form.
        L->First();
        return K.FormChosen(L->IsEmpty() ? Variant::Null() : Get(*L, "VoucherPrintFormId"));
      },
      [&](TpulCustomClientDataSet& O) {
        K.AddServiceOrder(O, *GetNestedDataSet(O, dfnServiceOrderService));
        // An order none of whose services is on the voucher is not printed.
        if (Lines.IsEmpty()) Main.Delete();
      });
}

int32_t TvkoOrderBookReportsData::PrepareCustomOrders(TvkoOrderBookFrameTree& Book, const TvkoPrintSelection& S) {
  TKind K(*this, Book, S);
  return K.Walk(dfnCustomOrder, "cdsCustomOrder", CustomSets,
                [&](TpulCustomClientDataSet& O) { return K.FormChosen(Get(O, "VoucherPrintFormId")); },
                [&](TpulCustomClientDataSet& O) { K.AddCustomOrder(O); });
}

// Adds up the items of the book's documents by payment type, order and currency. Type 1 comes from
// documents with payment scheme 1 and type 2 from the others; type 3 holds the part of scheme 2
// that has an on-arrival currency.
void TvkoOrderBookReportsData::PreparePaymentScheme(uint8_t InvoiceTypes, TvkoOrderBookFrameTree& Book) {
  auto& Result = *DataSet("cdsOrdersPaymentSchemeResult");
  EmptyPrintDataSet(Result);
  TpulCustomClientDataSet& Root = *FrameClientDataSet(Book.GetOrderBookDataFrame());
  TpulCustomClientDataSet& Documents = DataSetOfFrame(Book, dfnBaseDocument);
  const bool Contract = !Blank(Get(Root, BookField::TouragencyContractId));
  auto Money = [](const Variant& V) { return VarToCurrOrZero(V); };
  auto Add = [&](int32_t SumType, const Variant& Document, const Variant& OrderNumber, const Variant& CurrencyId,
                 Currency Amount) {
    // A repeated combination is added to its existing row, so two items of 100 and 50 for one
    // order and currency give a single row of 150. BaseDocumentId is overwritten and ends as the
    // document of the last item.
    if (Result.Locate("PaymentSumType;OrderNumber;CurrencyId", VarArrayOf({Variant(SumType), OrderNumber, CurrencyId}), 0))
      Result.Edit();
    else
      Result.Append();
    Put(Result, "BaseDocumentId", Document);
    Put(Result, "OrderNumber", OrderNumber);
    Put(Result, "PaymentSumType", Variant(SumType));
    // On a new row Summ is still Null and counts as zero, so the same line serves both the first
    // amount and later ones.
    Put(Result, "Summ", Variant(Money(Get(Result, "Summ")) + Amount));
    Put(Result, "CurrencyId", CurrencyId);
    Result.Post();
  };
  if (Documents.Active()) {
    TvkoClone Docs(Documents);
    // Bit 4 of InvoiceTypes selects documents of type 2; without it types 1 and 3 are taken. The
    // filter is set on the clone and does not reach the editor's dataset.
    Docs->SetFilter((InvoiceTypes & 4) ? FormatDocType2Filter() : FormatDocType1Or3Filter());
    Docs->SetFiltered(true);
    for (Docs->First(); !Docs->Eof(); Docs->Next()) {
      TpulCustomClientDataSet* Items = GetNestedDataSet(*Docs, dfnBaseDocumentItem);
      const int32_t Scheme = VarToIntDef(Get(*Docs, BookField::PaymentScheme), 0);
      const int32_t SumType = Scheme == 1 ? 1 : 2;
      for (Items->First(); !Items->Eof(); Items->Next()) {
        // An item that refers to another document item is left out of the sums.
        if (!Blank(Get(*Items, BookField::BaseDocumentItemId))) continue;
        Currency Amount = Money(Get(*Items, BookField::Total));
        // In a book with an agency contract, commission and discount are added back to the total:
        // 1000 with a commission of 100 and a discount of 50 counts as 1150. In other books it
        // stays 1000.
        if (Contract) Amount = Amount + Money(Get(*Items, "Commission")) + Money(Get(*Items, BookField::Discount));
        Add(SumType, Get(*Docs, BookField::Id), Get(*Items, BookField::OrderNumber), Get(*Docs, BookField::CurrencyId), Amount);
        // The on-arrival amount goes into a row of its own, since its currency may differ from the
        // document's. Penalties and items without an on-arrival currency add nothing here.
        if (Scheme == 2 && !Flag(*Items, BookField::IsPenalty) && !Blank(Get(*Items, "OnArrivalCurrencyId")))
          Add(3, Get(*Docs, BookField::Id), Get(*Items, BookField::OrderNumber), Get(*Items, "OnArrivalCurrencyId"),
              Money(Get(*Items, "OnArrivalTotal")));
      }
    }
  }
  Offer(SchemeSets);
}

// Collects the voucher numbers from whatever the main datasets hold now, so it has to run after
// preparing and before releasing. It moves the cursors of those datasets to the end.
void TvkoOrderBookReportsData::GetPrintedVoucherNumbers(std::vector<std::u16string>& Numbers) const {
  for (const char* Name : {"cdsAbodeOrder", "cdsTranspOrder", "cdsTransferOrder", "cdsServiceOrder", "cdsCustomOrder"}) {
    TpulClientDataSet* D = DataSet(Name);
    if (!D->Active() || D->IsEmpty()) continue;
    // Of these main datasets, the service and custom orders have a prefix column. The other kinds
    // take the form of document and order number, such as "125/3".
    const bool Prefixed = D->FindField(BookField::VoucherNumberPrefix) != nullptr;
    for (D->First(); !D->Eof(); D->Next()) {
      const Variant Prefix = Prefixed ? Get(*D, BookField::VoucherNumberPrefix) : Variant::Null();
      if (!Blank(Prefix))
        Numbers.push_back(VarToWideStr(ApplyDocumentNumberTemplate(Prefix, Get(*D, BookField::VoucherNumber))));
      else
        Numbers.push_back(Utf8ToWide(std::to_string(DocNumber) + "/" + VarToStr(Get(*D, BookField::OrderNumber))));
    }
  }
}

// Empty numbers are left out together with their comma: "125/3", "" and "125/4" give
// "125/3,125/4". An empty list gives an empty text.
std::string JoinVoucherNumbers(const std::vector<std::u16string>& Numbers) {
  std::string Out;
  for (const std::u16string& N : Numbers) {
    if (N.empty()) continue;
    if (!Out.empty()) Out += ",";
    Out += WideToUtf8(N);
  }
  return Out;
}

// The list is built from the protocol's table on the first call and kept for the rest of the run,
// so references to it stay valid.
const std::vector<TvkoOrderBookPrintCategory>& OrderBookPrintCategories() {
  static const std::vector<TvkoOrderBookPrintCategory> Items = [] {
    std::vector<TvkoOrderBookPrintCategory> List;
    for (const TprotSecurityObject& C : protOrderBook::PrintCategories) List.push_back({C.Name, C.Caption, C.GUID});
    return List;
  }();
  return Items;
}

// The name must match exactly, including case; an unknown name gives an empty text.
std::string OrderBookPrintCategoryGUID(const std::string& Name) {
  for (const TvkoOrderBookPrintCategory& C : OrderBookPrintCategories())
    if (Name == C.Name) return C.GUID;
  return {};
}

namespace {
std::unique_ptr<TvkoOrderBookReportsData>& Instance() {
  static std::unique_ptr<TvkoOrderBookReportsData> I;
  return I;
}
}  // namespace

// Creates the module on first use and then hands out the same object, so all callers share its
// print datasets, PrintAvoided and DocNumber.
TvkoOrderBookReportsData& GetOrderBookReportsData() {
  if (!Instance()) Instance() = std::make_unique<TvkoOrderBookReportsData>();
  return *Instance();
}

// Destroys the module, which also takes its datasets off the print manager. References obtained
// earlier become invalid, and a later request would build a new, empty module.
void FinalizeOrderBookReportsData() { Instance().reset(); }
