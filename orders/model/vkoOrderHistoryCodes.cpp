/*
 * Turns a change in an order document's field into a numeric history code, and turns such codes
 * into Russian texts. A document is first resolved to its reference book name; the name, the field
 * and the field's old and new values then select a code from constant tables, with separate rules
 * for annulment dates, room placing and invoices. The change is judged on the dataset's current
 * row, so the caller must position the dataset first. A result of -1 means that no code applies.
 * The tables and the texts share one set of numbers and have to be extended together.
 */
#include "orders/model/vkoOrderHistoryCodes.h"

#include <map>
#include <vector>

#include "clientdata/DB.h"
#include "framework/garAppFramework.h"
#include "clientdata/pulDBClient.h"
#include "runtime/pulStrUtils.h"
#include "runtime/pulVariants.h"
#include "tourism/common/vkcDataSetUtils.h"
#include "orders/model/vkoOrderBookDataSets.h"
#include "orders/model/vkoReferenceBookItems.h"
#include "protocol/protOrderBookData.h"

namespace BookField = protOrderBook::Field;

namespace {

// Pairs a document name with a code. The object table and the per-field lists both use it, so the
// same document has one code as an object and others for its fields.
struct TDocCode {
  const char* Document;
  int32_t Code;
};

// Codes of the documents themselves, as opposed to codes of their fields. The numbering has gaps:
// 12 is absent, and 18 to 25 have texts further down but belong to no document in this table.
const TDocCode ObjectCodes[] = {
    {"adOrderBook", 1},
    {"asdAbodeOrder", 2},
    {"asdTransferOrder", 3},
    {"asdTranspOrder", 4},
    {"asdServiceOrder", 5},
    {"asdCustomOrder", 6},
    {"asdAbodeOrderRoom", 7},
    {"asdAbodeOrderPacket", 8},
    {"asdAbodeOrderPlace", 9},
    {"asdAbodeOrderTouristService", 10},
    {"asdAbodeOrderRoomService", 11},
    {"asdTranspOrderSeat", 13},
    {"asdTranspOrderService", 14},
    {"asdTransferOrderSeat", 15},
    {"asdServiceOrderService", 16},
    {"asdServiceOrderTourists", 17},
    {"asdServiceOrderVoidedService", 26},
    {"asdServiceOrderNonstandardService", 28},
    {"asdCustomOrderTourists", 32},
};

// How a field's change is judged before its code is looked up.
enum TCondition : uint8_t { cChanged, cChangedOrAnnulled, cAlways };

// One field name with the codes it has in different documents. cChanged requires the field's own
// value to differ; cChangedOrAnnulled also accepts a change of the row's annulment mark, which
// lets a penalty be reported when its amount stayed the same.
struct TFieldCodes {
  const char* Field;
  TCondition Condition;
  std::vector<TDocCode> Codes;
};

// The nine documents that carry prices, in the order the cost tables list them.
std::vector<TDocCode> PriceCodes(int32_t A, int32_t B, int32_t C, int32_t D, int32_t E, int32_t F, int32_t G, int32_t H,
                                 int32_t I) {
  // The arguments are positional, and the transport service (D) comes before the transport seat
  // (E). For CostValue the call passes 204 and 205 there, so a seat gets 205, whose text speaks of
  // the tourist's place. Swapping the two would still compile and would attach the wrong text to
  // both. The nonstandard service (H) and the custom order (I) have numbers outside the
  // consecutive run, here 327 and 410.
  return {{"asdAbodeOrderRoom", A},           {"asdAbodeOrderRoomService", B},          {"asdAbodeOrderTouristService", C},
          {"asdTranspOrderService", D},       {"asdTranspOrderSeat", E},                {"asdTransferOrder", F},
          {"asdServiceOrderService", G},      {"asdServiceOrderNonstandardService", H}, {"asdCustomOrder", I}};
}

// Transport comes before transfer here, while in ObjectCodes transfer has the lower number.
// SentToSupplier therefore gives 235 for a transport order and 236 for a transfer order.
std::vector<TDocCode> OrderCodes(int32_t Abode, int32_t Transp, int32_t Transfer, int32_t Service, int32_t Custom) {
  return {{"asdAbodeOrder", Abode}, {"asdTranspOrder", Transp}, {"asdTransferOrder", Transfer},
          {"asdServiceOrder", Service}, {"asdCustomOrder", Custom}};
}

// The table is built once, on the first call, and the returned reference stays valid for the rest
// of the run. A field listed here is decided here: if its condition fails or the document is not
// in its list, the result is -1 and the later rules are not tried. A field must therefore not be
// added both here and to InvoiceCodes. Each code in the table needs a text in
// GetOrderHistoryObjectText.
const std::vector<TFieldCodes>& FieldCodes() {
  static const std::vector<TFieldCodes> Table = {
      {"InitialCostValue", cChanged, PriceCodes(334, 335, 336, 337, 338, 339, 340, 341, 408)},
      {"NominalCostValue", cChanged, PriceCodes(208, 209, 210, 211, 212, 213, 214, 328, 409)},
      {"CostValue", cChanged, PriceCodes(201, 202, 203, 204, 205, 206, 207, 327, 410)},
      {"CommissionValue", cChanged, PriceCodes(215, 216, 217, 218, 219, 220, 221, 329, 411)},
      {"SupplierPenaltyValue", cChangedOrAnnulled,
       {{"asdAbodeOrderRoom", 222}, {"asdAbodeOrderPacket", 223}, {"asdAbodeOrderRoomService", 224},
        {"asdAbodeOrderTouristService", 225}, {"asdTranspOrderSeat", 404}, {"asdTranspOrderService", 405},
        {"asdTransferOrderSeat", 406}, {"asdServiceOrderVoidedService", 407}, {"asdCustomOrder", 412}}},
      {"CustomerPenaltyValue", cChangedOrAnnulled,
       {{"asdAbodeOrderRoom", 226}, {"asdAbodeOrderPacket", 227}, {"asdAbodeOrderRoomService", 228},
        {"asdAbodeOrderTouristService", 229}, {"asdTranspOrderService", 230}, {"asdTranspOrderSeat", 231},
        {"asdTransferOrderSeat", 232}, {"asdServiceOrderVoidedService", 233}, {"asdCustomOrder", 413}}},
      {BookField::SentToSupplier, cChanged, OrderCodes(234, 235, 236, 237, 414)},
      {BookField::IsConfirmed, cChanged,
       {{"asdAbodeOrderRoom", 310}, {"asdAbodeOrderPacket", 312}, {"asdAbodeOrderRoomService", 313},
        {"asdAbodeOrderTouristService", 314}, {"asdTranspOrderSeat", 315}, {"asdTranspOrderService", 316},
        {"asdTransferOrderSeat", 317}, {"asdServiceOrderTourists", 318}, {"asdAbodeOrder", 323},
        {"asdTranspOrder", 324}, {"asdTransferOrder", 325}, {"asdServiceOrder", 326}, {"asdCustomOrder", 415}}},
      {BookField::VerifiedWithSupplier, cChanged, OrderCodes(342, 343, 344, 345, 417)},
      {BookField::SupplierOrderNumber, cChanged, OrderCodes(361, 362, 363, 364, 418)},
      {BookField::SupplierInvoiceNumber, cChanged, OrderCodes(365, 366, 367, 368, 419)},
      {"SpecConditions_multilanguage", cChanged, {{"asdAbodeOrder", 391}, {"asdTranspOrder", 392}, {"asdCustomOrder", 424}}},
      {BookField::OrderWishes_multilanguage, cChanged, OrderCodes(383, 384, 385, 386, 423)},
      {BookField::TouristId, cChanged,
       {{"asdAbodeOrderPlace", 387}, {"asdTranspOrderSeat", 388}, {"asdTransferOrderSeat", 389},
        {"asdServiceOrderTourists", 390}}},
      {"Locked", cChanged, {{"asdPayment", 350}, {"asdBaseDocumentPaymentWallet", 350}, {"asdBaseDocumentPaymetOB", 350}}},
  };
  return Table;
}

// Customer and subagency invoices share these two document names; the row's DocumentType tells
// them apart later. AnsiSameText ignores case, unlike the comparison of field names.
bool IsInvoice(const std::string& Doc) { return AnsiSameText(Doc, "asdBaseDocumentOB") || AnsiSameText(Doc, "adBaseDocument"); }
bool IsSupplierInvoice(const std::string& Doc) { return AnsiSameText(Doc, "asdSupplierInvoiceOB"); }

// Invoice fields: the code of a customer invoice (plus 10 for a subagency invoice when it has a k
// form), the code of a supplier invoice; 0 where the kind has none.
struct TInvoiceCodes {
  const char* Field;
  int32_t Invoice;
  // False for PrepayValue and PayDocument, so a subagency invoice reports 238 and 240 just as a
  // customer invoice does. The shifted numbers 248 and 250 have no text.
  bool WithK;
  int32_t Supplier;
};
// One row serves three kinds of invoice. OrgId, for example, gives 242 for a customer invoice, 252
// for a subagency invoice and 282 for a supplier invoice. Setting WithK on a row requires a text
// for its number plus 10.
const TInvoiceCodes InvoiceCodes[] = {
    {BookField::PrepayValue, 238, false, 0},         {BookField::PayDate, 239, true, 287},
    {BookField::PayDocument, 240, false, 288},       {BookField::OrgId, 242, true, 282},
    {"JuridicalPersonId", 243, true, 0},    {"BankAccountId", 244, true, 0},
    {"PartnerJuridicalPersonId", 245, true, 0}, {"PartnerBankAccountId", 246, true, 0},
    {BookField::TransactionScheme, 247, true, 284},  {BookField::SupplierPaymentScheme, 0, false, 289},
    {"Comment_multilanguage", 241, true, 0}, {"OrgJuridicalPersonId", 0, false, 283},
    {BookField::SupplierJuridicalPersonId, 0, false, 280}, {BookField::SupplierBankAccountId, 0, false, 281},
};

// Decides whether the current row holds a change worth a code. A field that does not exist counts
// as unchanged.
bool IsChanged(TpulCustomClientDataSet& DataSet, TField* Field) {
  if (!Field) return false;
  // An inserted row has no earlier value to compare with, so a filled field counts as changed and
  // an empty one does not. Without this, a new row would be judged against an old value it never
  // had.
  if (GetRecordUpdateStatus(DataSet) == usInserted) return !VarIsEmptyValue(Field->Value());
  return !VarSameValues(Field->Value(), Field->OldValue());
}

// Tells whether the current row was annulled or had its annulment withdrawn; both directions count
// as a change.
bool AnnulmentChanged(TpulCustomClientDataSet& DataSet) {
  TField* Field = DataSet.FindField(BookField::IsAvoided);
  // An internally calculated IsAvoided is computed in the client dataset and is not a stored edit,
  // so a difference in it does not count as an annulment.
  return Field && Field->FieldKind() != fkInternalCalc && IsChanged(DataSet, Field);
}

// The first entry with the document's name wins, ignoring case. A document that is not listed
// gives -1, which the callers pass on as the answer.
int32_t CodeOf(const std::vector<TDocCode>& Codes, const std::string& Doc) {
  for (const auto& C : Codes)
    if (AnsiSameText(C.Document, Doc)) return C.Code;
  return -1;
}

// Chooses the code for the automatic annulment date from the row's present state, without looking
// at old values. With neither AutoAvoidDate nor CancelAvoid set, a transfer order gives 430 and a
// service order 431; with a date, 433 and 435; with CancelAvoid, 434 and 436. Other documents give
// -1.
int32_t AvoidDateCode(TpulCustomClientDataSet& DataSet, const std::string& Doc) {
  const bool Transfer = AnsiSameText(Doc, "asdTransferOrder"), Service = AnsiSameText(Doc, "asdServiceOrder");
  if (!Transfer && !Service) return -1;
  int32_t Code = -1;
  const bool HasAutoDate = !VarIsEmptyValue(FieldValueOrNull(DataSet, BookField::AutoAvoidDate));
  const bool Cancelled = VarToBoolOrFalse(FieldValueOrNull(DataSet, BookField::CancelAvoid));
  if (HasAutoDate) Code = Transfer ? 433 : 435;
  // Comes after the date check on purpose: when both are set, cancellation wins. A transfer order
  // with a date and CancelAvoid first gets 433 and is then overwritten with 434.
  if (Cancelled) Code = Transfer ? 434 : 436;
  if (!HasAutoDate && !Cancelled) return Transfer ? 430 : 431;
  return Code;
}

}  // namespace

// Returns the code of the document itself, whichever field changed. A null document or one that
// matches no table entry gives -1.
int32_t GetHistoryObjectCode(const TgarApplicationItem* Document) {
  if (!Document) return -1;
  for (const auto& C : ObjectCodes)
    if (IsVkoReferenceBookItem(Document, C.Document)) return C.Code;
  return -1;
}

// Resolves the item to a name and leaves the decision to GetOrderHistoryEventCodeByName. The
// separate function lets a caller that already knows the name skip the search.
int32_t GetOrderHistoryEventCode(const TgarApplicationItem* Document, TpulCustomClientDataSet& DataSet,
                                 const std::string& FieldName) {
  if (!Document) return -1;
  // The document's name in the reference book: the module's item it is, else its own name.
  std::string Doc = Document->Name();
  // Items are compared by pointer, so an item registered under a different name of its own is
  // still recognised. The list has to cover the documents used in the field and invoice tables;
  // one left out is matched just by its own Name(). The loop does not stop at a match, so if two
  // names led to the same item, the later one would win.
  for (const char* Name : {"adOrderBook", "asdAbodeOrder", "asdTransferOrder", "asdTranspOrder", "asdServiceOrder",
                           "asdCustomOrder", "asdAbodeOrderRoom", "asdAbodeOrderPacket", "asdAbodeOrderPlace",
                           "asdAbodeOrderTouristService", "asdAbodeOrderRoomService", "asdTranspOrderSeat",
                           "asdTranspOrderService", "asdTransferOrderSeat", "asdServiceOrderService",
                           "asdServiceOrderTourists", "asdServiceOrderVoidedService", "asdServiceOrderNonstandardService",
                           "asdCustomOrderTourists", "asdBaseDocumentOB", "adBaseDocument", "asdSupplierInvoiceOB",
                           "asdPayment", "asdBaseDocumentPaymentWallet", "asdBaseDocumentPaymetOB"})
    if (FindVkoReferenceBookItem(Name) == Document) Doc = Name;
  return GetOrderHistoryEventCodeByName(Doc, DataSet, FieldName);
}

// The order of the checks matters: the override date first, then the field table, then a general
// test for change, and after it the rules that have no table condition of their own.
int32_t GetOrderHistoryEventCodeByName(const std::string& Doc, TpulCustomClientDataSet& DataSet,
                                       const std::string& FieldName) {
  TField* Field = nullptr;
  for (const auto& F : DataSet.Fields())
    if (F->FieldName() == FieldName) Field = F.get();  // names compare exactly, case included
  // Handled before the change test, so this field gives a code even when its value is the same as
  // before; it is enough that the dataset has the field. CancelAvoid uses the same codes but has
  // to pass the change test below.
  if (FieldName == BookField::OverrideAvoidDate) return Field ? AvoidDateCode(DataSet, Doc) : -1;
  if (!Field) return -1;
  const bool Changed = IsChanged(DataSet, Field);
  for (const auto& F : FieldCodes())
    if (FieldName == F.Field) {
      // For the two penalty fields a change of annulment is enough. If a room's IsAvoided goes
      // from false to true and SupplierPenaltyValue stays as it was, the result is still 222. For
      // a cChanged field the annulment mark is not consulted.
      const bool Holds = Changed || (F.Condition == cChangedOrAnnulled && AnnulmentChanged(DataSet));
      return Holds ? CodeOf(F.Codes, Doc) : -1;
    }
  // The rules below do not test for a change themselves and rely on this exit.
  if (!Changed) return -1;
  if (FieldName == BookField::CancelAvoid) return AvoidDateCode(DataSet, Doc);
  if (FieldName == BookField::RoomPlacingId || FieldName == BookField::RoomPlacingName_multilanguage) {
    if (!AnsiSameText(Doc, "asdAbodeOrderRoom")) return -1;
    // Separates setting or clearing a placing from replacing one with another. RoomPlacingId going
    // from empty to 5, or from 5 to empty, gives 319; from 5 to 7 gives 320. The free-text placing
    // name follows the same rule with 321 and 322.
    const bool AnyEmpty = VarIsEmptyValue(Field->Value()) || VarIsEmptyValue(FieldOldValue(DataSet, FieldName));
    if (FieldName == BookField::RoomPlacingId) return AnyEmpty ? 319 : 320;
    return AnyEmpty ? 321 : 322;
  }
  for (const auto& C : InvoiceCodes)
    if (FieldName == C.Field) {
      // A zero code means the field is not reported for this kind of invoice.
      // SupplierPaymentScheme has 0 here, so on a customer invoice it ends with -1, while on a
      // supplier invoice it gives 289.
      if (IsInvoice(Doc) && C.Invoice) {
        // DocumentType 2 marks a subagency invoice; an empty type counts as 0 and is treated as a
        // customer invoice. PayDate thus gives 239, or 249 with type 2, while PayDocument stays
        // 240 in both cases because its WithK is false.
        const bool Subagency = C.WithK && VarToIntOrZero(FieldValueOrNull(DataSet, BookField::DocumentType)) == 2;
        return C.Invoice + (Subagency ? 10 : 0);
      }
      if (IsSupplierInvoice(Doc) && C.Supplier) return C.Supplier;
      return -1;
    }
  return -1;
}

// Looks for the text in three steps: captions from the reference book, then the map of single
// codes, then the number ranges. The first hit wins, so a code already handled in an earlier step
// must be changed there.
std::string GetOrderHistoryObjectText(int32_t Code) {
  switch (Code) {
  // These cases ask the reference book for the item's caption and pass a literal text along. Codes
  // 333 and 393 share the caption of the order book itself.
  case 1: case 333: case 393: return VkoReferenceBookCaption("adOrderBook", "Заявка");
  case 2: return VkoReferenceBookCaption("asdAbodeOrder", "Заказ проживания");
  case 3: return VkoReferenceBookCaption("asdTransferOrder", "Заказ трансфера");
  case 4: return VkoReferenceBookCaption("asdTranspOrder", "Заказ перевозки");
  case 5: return VkoReferenceBookCaption("asdServiceOrder", "Заказ дополнительных услуг");
  case 6: return VkoReferenceBookCaption("asdCustomOrder", "Заказ произвольных услуг");
  case 7: return VkoReferenceBookCaption("asdAbodeOrderRoom", "Номер заказа проживания");
  case 14: return VkoReferenceBookCaption("asdTranspOrderService", "Услуга на место заказа перевозки");
  default: break;
  }
  // Built once and shared by later calls. Entries are found by code, so their order in the list is
  // free, but a repeated code would be dropped silently and the first text kept. Different codes
  // may share a text: 16, 26 and 28 all read the same. Codes from the switch above would have no
  // effect here.
  static const std::map<int32_t, const char*> Texts = {
      {8, "Пакет туриста заказа проживания"}, {9, "Место туриста заказа проживания"},
      {10, "Услуга туриста заказа проживания"}, {11, "Услуга на номер заказа проживания"}, {13, "Место туриста"},
      {15, "Место туриста заказа трансфера"}, {16, "Услуга"}, {26, "Услуга"}, {28, "Услуга"}, {17, "Турист"},
      {32, "Турист заказа произвольных услуг"}, {18, "Статус заявки"}, {19, "Дополнительный статус заявки"},
      {20, "Счет на заявку"}, {22, "Счет на заявку"}, {21, "Статус счета на заявку"}, {27, "Статус счета на заявку"},
      {23, "Счет поставщика"}, {25, "Счет поставщика"}, {24, "Статус счета поставщика"}, {29, "Ответственный"},
      {30, "Дата автоматической аннуляции"}, {31, "Дата автоматической аннуляции"}, {33, "Дата автоматической аннуляции"},
      {201, "Нестандартная стоимость номера"}, {202, "Нестандартная стоимость услуги на номер"},
      {203, "Нестандартная стоимость услуги туриста"}, {204, "Нестандартная стоимость услуги туриста"},
      {205, "Нестандартная стоимость места туриста"}, {206, "Нестандартная стоимость заказа трансфера"},
      {207, "Нестандартная стоимость услуги"}, {327, "Нестандартная стоимость услуги"},
      {410, "Нестандартная стоимость произвольного заказа"},
      {208, "Номинальная стоимость номера"}, {209, "Номинальная стоимость услуги на номер"},
      {210, "Номинальная стоимость услуги туриста"}, {211, "Номинальная стоимость услуги туриста"},
      {212, "Номинальная стоимость места туриста"}, {213, "Номинальная стоимость заказа трансфера"},
      {214, "Номинальная стоимость услуги"}, {328, "Номинальная стоимость услуги"},
      {409, "Номинальная стоимость произвольного заказа"},
      {215, "Комиссия номера"}, {216, "Комиссия услуги на номер"}, {217, "Комиссия услуги туриста"},
      {218, "Комиссия услуги туриста"}, {219, "Комиссия места туриста"}, {220, "Комиссия заказа трансфера"},
      {221, "Комиссия услуги"}, {329, "Комиссия услуги"}, {411, "Комиссия произвольного заказа"},
      {334, "Исходная стоимость номера"}, {335, "Исходная стоимость услуги на номер"},
      {336, "Исходная стоимость услуги туриста"}, {337, "Исходная стоимость услуги туриста"},
      {338, "Исходная стоимость места туриста"}, {339, "Исходная стоимость заказа трансфера"},
      {340, "Исходная стоимость услуги"}, {341, "Исходная стоимость услуги"},
      {408, "Исходная стоимость произвольного заказа"},
      {222, "Сумма штрафа поставщику за аннуляцию номера"}, {223, "Сумма штрафа поставщику за аннуляцию пакета"},
      {224, "Сумма штрафа поставщику за аннуляцию услуги на номер"},
      {225, "Сумма штрафа поставщику за аннуляцию услуги туриста"},
      {404, "Сумма штрафа поставщику за аннуляцию места в заказе перевозки"},
      {405, "Сумма штрафа поставщику за аннуляцию услуги в заказе перевозки"},
      {406, "Сумма штрафа поставщику за аннуляцию места в заказе трансфера"},
      {407, "Сумма штрафа поставщику за аннуляцию услуги в заказе дополнительных услуг"},
      {412, "Сумма штрафа поставщику за аннуляцию произвольного заказа"},
      {226, "Сумма штрафа покупателю за аннуляцию номера"}, {227, "Сумма штрафа покупателю за аннуляцию пакета"},
      {228, "Сумма штрафа покупателю за аннуляцию услуги на номер"},
      {229, "Сумма штрафа покупателю за аннуляцию услуги туриста"},
      {230, "Сумма штрафа покупателю за аннуляцию услуги туриста"},
      {231, "Сумма штрафа покупателю за аннуляцию места туриста"},
      {232, "Сумма штрафа покупателю за аннуляцию места туриста"},
      {233, "Сумма штрафа покупателю за аннуляцию услуги"},
      {413, "Сумма штрафа покупателю за аннуляцию произвольного заказа"},
      {234, "Признак \"Отправлено поставщику\" заказа проживания"},
      {235, "Признак \"Отправлено поставщику\" заказа перевозки"},
      {236, "Признак \"Отправлено поставщику\" заказа трансфера"},
      {237, "Признак \"Отправлено поставщику\" заказа дополнительных услуг"},
      {414, "Признак \"Отправлено поставщику\" произвольного заказа"},
      {310, "Признак \"Подтверждено\" номера заказа проживания"}, {312, "Признак \"Подтверждено\" пакета заказа проживания"},
      {313, "Признак \"Подтверждено\" услуги на номер заказа проживания"},
      {314, "Признак \"Подтверждено\" услуги на туриста заказа проживания"},
      {315, "Признак \"Подтверждено\" места заказа перевозки"},
      {316, "Признак \"Подтверждено\" услуги туриста заказа перевозки"},
      {317, "Признак \"Подтверждено\" места заказа трансфера"},
      {318, "Признак \"Подтверждено\" услуги туриста заказа услуги"},
      {323, "Признак \"Подтверждено\" заказа проживания"}, {324, "Признак \"Подтверждено\" заказа перевозки"},
      {325, "Признак \"Подтверждено\" заказа трансфера"}, {326, "Признак \"Подтверждено\" заказа дополнительных услуг"},
      {415, "Признак \"Подтверждено\" произвольного заказа"},
      {342, "Признак \"Сверено с поставщиком\""}, {343, "Признак \"Сверено с поставщиком\""},
      {344, "Признак \"Сверено с поставщиком\""}, {345, "Признак \"Сверено с поставщиком\""},
      {417, "Признак \"Сверено с поставщиком\""}, {350, "Признак \"Заблокированный платеж\""},
      {238, "Сумма оплаты по счету"}, {286, "Сумма оплаты по счету"}, {239, "Дата оплаты по счету"},
      {287, "Дата оплаты по счету"}, {240, "Документ оплаты по счету"}, {288, "Документ оплаты по счету"},
      {241, "Примечание к счету"},
      // Invoice fields the history logs: the customer invoice's, the subagency invoice's (+10) and
      // the supplier invoice's.
      {242, "Организация счета на заявку"}, {243, "Юридическое лицо организации в счете на заявку"},
      {244, "Банковский счет организации в счете на заявку"}, {245, "Юридическое лицо покупателя в счете на заявку"},
      {246, "Банковский счет покупателя в счете на заявку"}, {247, "Схема расчетов по счету на заявку"},
      {249, "Дата оплаты по счету субагенту"}, {251, "Примечание к счету субагенту"},
      {252, "Организация счета субагенту"}, {253, "Юридическое лицо организации в счете субагенту"},
      {254, "Банковский счет организации в счете субагенту"}, {255, "Юридическое лицо субагента в счете субагенту"},
      {256, "Банковский счет субагента в счете субагенту"}, {257, "Схема расчетов по счету субагенту"},
      {280, "Юридическое лицо поставщика в счете поставщика"}, {281, "Банковский счет поставщика в счете поставщика"},
      {282, "Организация в счете поставщика"}, {283, "Юридическое лицо организации в счете поставщика"},
      {284, "Схема расчетов по счету поставщика"}, {289, "Схема оплаты поставщику"},
      {319, "Вариант размещения"}, {320, "Вариант размещения"}, {321, "Нестандартный вариант размещения"},
      {322, "Нестандартный вариант размещения"}, {330, "ФИО туриста"}, {331, "Паспортные данные туриста"},
      {332, "Дата рождения туриста"}, {426, "Телефонный номер туриста"}, {427, "Адрес электронной почты туриста"},
      {403, "Профиль туриста"}, {399, "Комиссионный тариф"}, {400, "Тариф скидки"},
      {381, "Заказ доступен для обработки"}, {382, "Выданы ваучеры"}, {391, "Особые условия"}, {392, "Особые условия"},
      {424, "Особые условия"}, {394, "Выписаны электронные билеты"}, {401, "Выписаны электронные билеты"},
      {396, "Данные электронного билета"}, {402, "При выписке электронных билетов"}, {398, "Срок бронирования"},
      {425, "Срок бронирования"},
  };
  if (auto It = Texts.find(Code); It != Texts.end()) return It->second;
  // Both ends are included.
  auto InRange = [&](int32_t From, int32_t To) { return Code >= From && Code <= To; };
  // The four standard kinds of order have consecutive codes and the custom order a separate one,
  // so a range and a single number share each text: supplier order numbers are 361 to 364 plus
  // 418. The next four groups follow the same pattern.
  if (InRange(361, 364) || Code == 418) return "Номер заказа поставщика";
  if (InRange(365, 368) || Code == 419) return "Номер счета поставщика";
  if (InRange(369, 372) || Code == 420) return "Промоакция";
  if (InRange(373, 376) || Code == 421) return "Специальный комиссионный тариф";
  if (InRange(377, 380) || Code == 422) return "Специальный тариф скидки";
  if (InRange(383, 386) || Code == 423) return "Пожелания к заказу";
  // There is no extra number here, because the change of a tourist is reported for a place, two
  // kinds of seat and a service order's tourists, but not for a custom order.
  if (InRange(387, 390)) return "Смена туриста в заказе";
  // 432 is left out deliberately narrow: AvoidDateCode returns 430, 431 and 433 to 436, and 432
  // would get an empty text.
  if (Code == 430 || Code == 431 || InRange(433, 436)) return "Дата автоаннуляции заказа";
  if (InRange(440, 444)) return "Документ для туриста";
  // Unknown codes, including the -1 of the functions above, give an empty string, so a caller can
  // tell that there is nothing to show.
  return {};
}
