/*
 * Turns the numeric codes of history events and their stored parameters into the Russian sentences
 * a user reads. FormatHistoryDescription splits an event into category and detail code, gets a
 * template for the code from FormatHistoryEventText, words each parameter through
 * FormatHistoryParamValue and joins them in FormatWithTexts. Templates are built in a first
 * formatting pass that leaves "%s" marks for this last one, so the number and order of the marks
 * dictate how parameters must be stored. The texts of nested documents are put together by
 * recursion up the parent codes in Docs. Parameters that do not fit the template give a fixed
 * message instead of an exception.
 */
#include "orders/model/vkoOrderBookHistoryTexts.h"

#include <algorithm>

#include "orders/model/vkoOrderBookTexts.h"
#include "orders/model/vkoReferenceBookItems.h"
#include "runtime/pulExceptions.h"
#include "runtime/pulFormat.h"
#include "runtime/pulStrUtils.h"
#include "runtime/pulSysUtils.h"
#include "runtime/pulVariants.h"

// Replaces the whole description when the stored parameters do not fit the template of their code,
// so one odd row still shows as a line of text.
const char* const HistoryParamMismatchText = "Несоответствие параметров (старый формат записи истории)";

namespace {

// The documents of the history with their history object code, caption and parent's code (0: the
// parent has no code, as the orders' parent "asdOrderBookOrders").
struct TDoc {
  // The key passed to VkoReferenceBookCaption together with the caption below.
  const char* Name;
  int32_t Code;
  const char* Caption;
  int32_t Parent;
};

// The parent codes are followed recursively, so every chain has to end at a row with parent 0 and
// must not loop. The longest go 10 -> 9 -> 7 -> 2: tourist service, placement, room, abode order.
const TDoc Docs[] = {
    {"adOrderBook", 1, "Заявка", 0},
    {"asdAbodeOrder", 2, "Заказ проживания", 0},
    {"asdTransferOrder", 3, "Заказ трансфера", 0},
    {"asdTranspOrder", 4, "Заказ перевозки", 0},
    {"asdServiceOrder", 5, "Заказ дополнительных услуг", 0},
    {"asdCustomOrder", 6, "Заказ произвольных услуг", 0},
    {"asdAbodeOrderRoom", 7, "Номер заказа проживания", 2},
    {"asdAbodeOrderPacket", 8, "Пакеты туриста", 9},
    {"asdAbodeOrderPlace", 9, "Размещение туристов", 7},
    {"asdAbodeOrderTouristService", 10, "Услуга туриста", 9},
    {"asdAbodeOrderRoomService", 11, "Услуга на номер", 7},
    {"asdTranspOrderSeat", 13, "Место заказа перевозки", 4},
    {"asdTranspOrderService", 14, "Услуга на место заказа перевозки", 13},
    {"asdTransferOrderSeat", 15, "Место заказа трансфера", 3},
    {"asdServiceOrderService", 16, "Услуга заказа услуги", 5},
    {"asdServiceOrderTourists", 17, "Турист заказа услуги", 5},
    {"asdServiceOrderVoidedService", 26, "Аннулированная услуга заказа услуги", 17},
    {"asdServiceOrderNonstandardService", 28, "Нестандартная услуга заказа услуги", 5},
    {"asdCustomOrderTourists", 32, "Турист произвольного заказа", 6},
};

// Returns nullptr for a code without a row, such as 12; Header, LineText and ConfirmationText turn
// that into an empty text.
const TDoc* DocOfCode(int32_t Code) {
  for (const TDoc& D : Docs)
    if (D.Code == Code) return &D;
  return nullptr;
}

std::string Caption(const TDoc& D) { return VkoReferenceBookCaption(D.Name, D.Caption); }

// Runs the first of two formatting passes. An argument S("%s") puts a literal "%s" into the
// result, which stays as a mark for the second pass in FormatWithTexts.
std::string F(const char* Pattern, std::initializer_list<Variant> Args) { return Format(Pattern, Args); }
Variant S(const std::string& Text) { return Variant(Text); }

bool In(int32_t Code, std::initializer_list<int32_t> Codes) {
  return std::find(Codes.begin(), Codes.end(), Code) != Codes.end();
}
bool Between(int32_t Code, int32_t From, int32_t To) { return Code >= From && Code <= To; }

// The header of an object: its caption and its number.
std::string Header(int32_t Code) {
  const TDoc* D = DocOfCode(Code);
  return D ? Caption(*D) + " №%s" : std::string();
}

// Asks for the nested form, which lists the ancestors with commas, so that the caller can put the
// whole chain into one pair of brackets.
std::string ParentText(const TDoc& D) { return D.Parent ? FormatHistoryEventText(D.Parent, true) : std::string(); }

// Builds the template for an event on a row of a nested document. Codes up to 200 concern the row
// itself, higher ones a value in it. The marks always run from the value or values to the row and
// then outwards to the order, and parameters must be stored in that order.
std::string LineText(int32_t DocCode, int32_t Code, bool Nested) {
  const TDoc* D = DocOfCode(DocCode);
  // Only the requested document is checked here; the next step dereferences the row of code 16
  // unchecked, so that row must stay in Docs while 26 borrows its caption.
  if (!D) return {};
  // An annulled service is shown under the caption of the service itself.
  const std::string Cap = DocCode == 26 ? Caption(*DocOfCode(16)) : Caption(*D);
  const std::string Parent = ParentText(*D);
  // With the captions of Docs, code 9 gives "Размещение туристов : %s (Номер заказа проживания :
  // %s, Заказ проживания №%s)", three marks: tourist placement, room, order. Nested, the brackets
  // become a comma.
  if (Code <= 200) return F(Nested ? "%s : %s, %s" : "%s : %s (%s)", {S(Cap), S("%s"), S(Parent)});
  // The location of the value, put in brackets at the end. The parent is empty for documents 4 and
  // 6, so code 398 gets just "Заказ перевозки : %s" here.
  const std::string Inner = Parent.empty() ? F("%s : %s", {S(Cap), S("%s")}) : F("%s : %s, %s", {S(Cap), S("%s"), S(Parent)});
  std::string Label = Cap, Middle = "%s --> %s";
  struct TLabel {
    // An initializer_list does not own its elements. The arrays behind these lists live as long as
    // the static table, so a row should not be built from a temporary list and kept elsewhere.
    std::initializer_list<int32_t> Codes;
    const char* Label;
    const char* Middle;
  };
  // "Стоимость" in Cyrillic letters (a Latin C once began it).
  static const TLabel Labels[] = {
      {{201, 202, 203, 204, 205, 206, 207, 327, 410}, "Стоимость", "%s"},
      {{208, 209, 210, 211, 212, 213, 214, 328, 409}, "Номинальная стоимость", "%s"},
      {{215, 216, 217, 218, 219, 220, 221, 329, 411}, "Комиссия", "%s"},
      {{222, 223, 224, 225, 404, 405, 406, 407, 412}, "Сумма штрафа поставщику", "%s"},
      {{226, 227, 228, 229, 230, 231, 232, 233, 413}, "Сумма штрафа покупателю", "%s"},
      {{293, 294, 295, 296}, "Штраф поставщику", "%s"},
      {{297, 298, 299, 300, 301, 302, 303, 304}, "Штраф покупателю", "%s"},
      {{334, 335, 336, 337, 338, 339, 340, 341, 408}, "Исходная стоимость", "%s"},
      {{395}, "Номера билета", "%s --> %s"},
      {{396}, "Данные электронного билета", "№%s"},
      {{397}, "Номера брони", "%s --> %s"},
      {{398, 425}, "Срок бронирования", "%s --> %s"},
  };
  // A code found in no row keeps the document's own caption and the "%s --> %s" pair, which takes
  // two parameters. A new single-value code therefore needs a row in Labels as well as in
  // FormatHistoryEventText.
  for (const TLabel& L : Labels)
    if (In(Code, L.Codes)) {
      Label = L.Label;
      Middle = L.Middle;
      break;
    }
  // Code 201 becomes "Стоимость : %s (Номер заказа проживания : %s, Заказ проживания №%s)": the
  // cost, the room, the order number.
  return F("%s : %s (%s)", {S(Label), S(Middle), S(Inner)});
}

// The confirmation code that stands for a document's parent in a confirmation-flag text.
int32_t ConfirmationCodeOf(int32_t Code) {
  // Maps a parent to its own confirmation code so that the recursion stays within
  // ConfirmationText. Order codes 2 to 6 fall to the default and so end the chain with the plain
  // order header.
  switch (Code) {
  case 7: return 310;
  case 8: return 312;
  case 9: return 311;
  case 10: return 314;
  case 11: return 313;
  case 13: return 315;
  case 15: return 317;
  case 17: return 318;
  default: return Code;
  }
}

// Works like LineText but climbs through confirmation codes. For 311 the document is 9, its parent
// 7 becomes 310, and that one's parent 2 gives the header, so the template has four marks: flag,
// placement, room, order number.
std::string ConfirmationText(int32_t DocCode, bool Nested) {
  const TDoc* D = DocOfCode(DocCode);
  if (!D) return {};
  const std::string Parent = D->Parent ? FormatHistoryEventText(ConfirmationCodeOf(D->Parent), true) : std::string();
  const std::string Text = Parent.empty() ? F("%s : %s", {S(Caption(*D)), S("%s")})
                                          : F("%s : %s, %s", {S(Caption(*D)), S("%s"), S(Parent)});
  // Only the outermost call adds the flag's label and mark; otherwise they would be repeated for
  // every ancestor.
  if (Nested) return Text;
  return F("%s : %s (%s)", {S("Признак \"Подтверждено\""), S("%s"), S(Text)});
}

// The order kinds in the order the order-level tables give their codes.
const int32_t OrderKindCodes[] = {2, 4, 3, 5, 6};  // abode, transport, transfer, service, custom

// Gives the zero-based position of the code in the list, or -1. The position is used as an index
// into OrderKindCodes.
int32_t OrderColumn(int32_t Code, std::initializer_list<int32_t> Codes) {
  int32_t I = 0;
  for (int32_t C : Codes) {
    if (C == Code) return I;
    ++I;
  }
  return -1;
}

// Finds the attribute by row and the order kind by column. Code 362 sits in column 1 of the first
// row, OrderKindCodes[1] is 4, so the text ends with the header of a transport order.
std::string OrderAttributeText(int32_t Code) {
  struct TRow {
    const char* Label;
    std::initializer_list<int32_t> Codes;  // abode, transport, transfer, service, custom; 0: none
    const char* Template;
  };
  // The columns must keep the sequence of OrderKindCodes; a code in the wrong column would name
  // the wrong kind of order. A kind without the attribute needs a 0 to hold its place.
  static const TRow Rows[] = {
      {"Номер заказа поставщика", {361, 362, 363, 364, 418}, nullptr},
      {"Номер счета поставщика", {365, 366, 367, 368, 419}, nullptr},
      {"Промоакция", {369, 370, 371, 372, 420}, nullptr},
      {"Специальный комиссионный тариф", {373, 374, 375, 376, 421}, nullptr},
      {"Специальный тариф скидки", {377, 378, 379, 380, 422}, nullptr},
      {"Пожелания к заказу", {383, 384, 385, 386, 423}, nullptr},
      {"Особые условия", {391, 392, 0, 0, 424}, nullptr},
      {"Смена туриста в заказе", {387, 388, 389, 390, 0}, nullptr},
      {"Признак \"Отправлено поставщику\"", {234, 235, 236, 237, 414}, "%s : %s (%s)"},
      {"Признак \"Сверено с поставщиком\"", {342, 343, 344, 345, 417}, "%s: %s (%s)"},
  };
  for (const TRow& R : Rows) {
    const int32_t Column = OrderColumn(Code, R.Codes);
    // Code 0 would otherwise match the 0 that fills an empty column.
    if (Column < 0 || Code == 0) continue;
    const std::string OrderHeader = Header(OrderKindCodes[Column]);
    // Rows with a template of their own are flags with a single value; the others show the old and
    // the new value. The flags thus take two parameters and the others three, or four for 387,
    // whose "%.0s" also uses one up.
    if (R.Template) return F(R.Template, {S(R.Label), S("%s"), S(OrderHeader)});
    // The change of a place's tourist carries the room too; its template swallows it.
    if (Code == 387) return F("%s: %s --> %s (%s%s)", {S(R.Label), S("%s"), S("%s"), S("%.0s"), S(OrderHeader)});
    return F("%s: %s --> %s (%s)", {S(R.Label), S("%s"), S("%s"), S(OrderHeader)});
  }
  return {};
}

std::string OrderCostText(int32_t Code) {
  struct TRow {
    int32_t Code, Kind;
    const char* Label;
  };
  static const TRow Rows[] = {
      {206, 3, "Стоимость"},           {213, 3, "Номинальная стоимость"}, {220, 3, "Комиссия"},
      {339, 3, "Исходная стоимость"},  {408, 6, "Исходная стоимость"},    {409, 6, "Номинальная стоимость"},
      {410, 6, "Стоимость"},           {411, 6, "Комиссия"},
  };
  // These texts hang directly on an order, so they take two parameters, the amount and the order
  // number: 206 gives "Стоимость : %s (Заказ трансфера №%s)".
  for (const TRow& R : Rows)
    if (R.Code == Code) return F("%s : %s (%s)", {S(R.Label), S("%s"), S(Header(R.Kind))});
  return {};
}

// Covers three kinds of invoice in one table. The column in which the code is found decides which
// invoice header closes the text.
std::string InvoiceAttributeText(int32_t Code) {
  const std::string Customer = VkoReferenceBookCaption("asdBaseDocumentOB", "Счет") + " №%s";
  const std::string Subagency = "Счет субагенства №%s";
  // The supplier invoice's caption in Cyrillic letters (a Latin C once began it).
  const std::string Supplier = VkoReferenceBookCaption("asdSupplierInvoiceOB", "Счет поставщика") + " №%s";
  struct TRow {
    const char* Label;
    int32_t CustomerCode, SubagencyCode, SupplierCode;
    bool Payment;
  };
  // A 0 means that this kind of invoice has no such event. It is tested before the comparison, so
  // code 0 matches nothing.
  static const TRow Rows[] = {
      {"Оплачено", 238, 0, 286, true},
      {"Дата оплаты", 239, 0, 287, true},
      {"Документ оплаты", 240, 0, 288, true},
      {"Примечание", 241, 0, 0, false},
      {"Продавец", 242, 252, 0, false},
      {"Юридическое лицо продавца", 243, 253, 0, false},
      {"Банковский счет продавца", 244, 254, 0, false},
      {"Юридическое лицо покупателя", 245, 255, 0, false},
      {"Банковский счет покупателя", 246, 256, 0, false},
      {"Схема проводки", 247, 257, 284, false},
      {"Юридическое лицо поставщика", 0, 0, 280, false},
      {"Банковский счет поставщика", 0, 0, 281, false},
      {"Организация, заключившая договор", 0, 0, 282, false},
      {"Юридическое лицо организации", 0, 0, 283, false},
      {"Схема оплаты поставщику", 0, 0, 289, false},
  };
  for (const TRow& R : Rows) {
    const std::string* InvoiceHeader = nullptr;
    if (R.CustomerCode && R.CustomerCode == Code) InvoiceHeader = &Customer;
    else if (R.SubagencyCode && R.SubagencyCode == Code) InvoiceHeader = &Subagency;
    else if (R.SupplierCode && R.SupplierCode == Code) InvoiceHeader = &Supplier;
    if (!InvoiceHeader) continue;
    // Payment rows show one value and the invoice number, as 238 does; the rest show old and new
    // values and the number, three parameters in all.
    if (R.Payment) return F("%s: %s (%s)", {S(R.Label), S("%s"), S(*InvoiceHeader)});
    return F("%s: %s --> %s (%s)", {S(R.Label), S("%s"), S("%s"), S(*InvoiceHeader)});
  }
  return {};
}

// The sentences of the annulment dates: of the book ("заявки") or of an order ("заказа").
std::string AvoidDateText(int32_t Code) {
  const char* Manual = "Дата автоаннуляции %s изменена вручную на:";
  const char* Changed = "Дата автоаннуляции %s изменена на:";
  const char* Removed = "Дата автоаннуляции %s удалена";
  const std::string Transfer = VkoReferenceBookCaption("asdTransferOrder", "Заказ трансфера");
  const std::string Service = VkoReferenceBookCaption("asdServiceOrder", "Заказ дополнительных услуг");
  // The mark for the date is appended after F has filled in whose date it is, so it survives for
  // the last pass. A removal has no date mark: 33 takes no parameters at all, 434 and 436 only the
  // order number.
  switch (Code) {
  case 30: return F(Manual, {S("заявки")}) + " %s " + "(по UTC)";
  case 31: return F(Changed, {S("заявки")}) + " %s " + "(по UTC)";
  case 33: return F(Removed, {S("заявки")});
  case 430: return F(Changed, {S("заказа")}) + " %s " + "(по UTC)" + " (" + Transfer + "№%s)";
  case 431: return F(Changed, {S("заказа")}) + " %s " + "(по UTC)" + " (" + Service + "№%s)";
  case 433: return F(Manual, {S("заказа")}) + " %s " + "(по UTC)" + " (" + Transfer + "№%s)";
  case 435: return F(Manual, {S("заказа")}) + " %s " + "(по UTC)" + " (" + Service + "№%s)";
  case 434: return F(Removed, {S("заказа")}) + F(" (%s)", {S(Transfer + " №%s")});
  case 436: return F(Removed, {S("заказа")}) + F(" (%s)", {S(Service + " №%s")});
  default: return {};
  }
}

std::string RoomPlacingText(int32_t Code) {
  const char* Label = Code <= 320 ? "Вариант размещения" : "Нестандартный вариант размещения";
  // Codes 320 and 322 show the old and new placing and need four parameters with room and order;
  // 319 and 321 show one placing and need three.
  const bool Change = Code == 320 || Code == 322;
  return std::string(Label) + (Change ? ": %s --> %s (" : ": %s (") +
         VkoReferenceBookCaption("asdAbodeOrderRoom", "Номер заказа проживания") + ": %s, " +
         VkoReferenceBookCaption("asdAbodeOrder", "Заказ проживания") + " №%s)";
}

std::string FixedText(int32_t Code) {
  switch (Code) {
  case 18: return "Изменение статуса заявки с \"%s\" на \"%s\"";
  case 19: return "Изменение дополнительного статуса заявки с \"%s\" на \"%s\"";
  case 20: return "Выписан счет №%s";
  case 21: return "Изменение статуса счета с \"%s\" на \"%s\"";
  case 22: return "Счет № %s";
  case 23: return "Выписан счет поставщика №%s";
  case 24: return "Изменение статуса счета поставщика №%s с \"%s\" на \"%s\"";
  case 25: return "Счет поставщика № %s";
  case 27: return "Изменение статуса счета №%s с \"%s\" на \"%s\"";
  case 29: return "Изменение ответственного с \"%s\" на \"%s\"";
  case 330: return F("%s: %s --> %s", {S("ФИО туриста"), S("%s"), S("%s")});
  case 331: return F("%s: %s --> %s (%s: %s)", {S("Паспортные данные туриста"), S("%s"), S("%s"), S("ФИО"), S("%s")});
  case 332: return F("%s: %s --> %s (%s: %s)", {S("Дата рождения туриста"), S("%s"), S("%s"), S("ФИО"), S("%s")});
  case 333: return "Оформлено через веб-сервис";
  case 350:
    return "Признак \"Заблокированный платеж\": %s (Счет № %s; Платежный документ: %s; Дата платежа: %s; Сумма "
           "платежа: %s)";
  case 381: return "Заказ №%s сохранен и доступен для обработки";
  case 382: return "Выданы ваучеры: %s";
  case 393: return "Изменено через веб-сервис";
  case 394: return "Были выписаны электронные билеты для туриста %s по заказу №%s";
  case 399: return F("%s: %s --> %s", {S("Комиссионный тариф"), S("%s"), S("%s")});
  case 400: return F("%s: %s --> %s", {S("Тариф скидки"), S("%s"), S("%s")});
  case 401: return "Выписан электронный билет №%s на туриста %s заказ №%s";
  case 402: return "Выписка электронного билета на туриста %s заказ №%s (Ошибка: %s)";
  case 403: return "Изменен профиль туриста %s";
  case 426: return F("%s: %s --> %s (%s: %s)", {S("Телефонный номер туриста"), S("%s"), S("%s"), S("ФИО"), S("%s")});
  case 427:
    return F("%s: %s --> %s (%s: %s)", {S("Адрес электронной почты туриста"), S("%s"), S("%s"), S("ФИО"), S("%s")});
  default: break;
  }
  // Five codes share one text with two marks, the tourist and the order.
  if (Between(Code, 440, 444)) return "Документ для туриста %s по заказу № %s";
  return {};
}

// Counts characters, not placeholders, so a literal percent sign added to a template would raise
// the number of parameters expected from stored rows.
int32_t CountPercents(const std::string& Text) { return static_cast<int32_t>(std::count(Text.begin(), Text.end(), '%')); }

std::string TextOrNone(const Variant& Value) {
  const std::string Text = Value.IsNull() || Value.IsEmpty() ? std::string() : VarToStr(Value);
  return Text.empty() ? "(Нет)" : Text;
}

}  // namespace

// Tries one group of codes after another; an empty text from a helper means that the code is not
// in its group. A code known to none of them ends as an empty string. Nested is used when the text
// becomes part of a child's text and has an effect only for document rows and confirmation flags.
std::string FormatHistoryEventText(int32_t Code, bool Nested) {
  if (Between(Code, 1, 6)) return Header(Code);
  // Row and value events of the book's nested documents.
  struct TLine {
    int32_t Doc;
    std::initializer_list<int32_t> Codes;
  };
  // The first number in a row is the document whose caption and parents are used. Codes listed
  // here never reach the helpers further down, so a code should stand in one group only.
  static const TLine Lines[] = {
      {7, {7, 201, 208, 215, 222, 226, 293, 297, 334}},
      {8, {8, 223, 227, 294, 298}},
      {9, {9}},
      {10, {10, 203, 210, 217, 225, 229, 296, 300, 336}},
      {11, {11, 202, 209, 216, 224, 228, 295, 299, 335}},
      {13, {13, 205, 212, 219, 231, 302, 338, 395, 396, 397, 404}},
      {14, {14, 204, 211, 218, 230, 301, 337, 405}},
      {15, {15, 232, 303, 406}},
      {16, {16, 207, 214, 221, 340}},
      {17, {17}},
      {26, {26, 233, 304, 407}},
      {28, {28, 327, 328, 329, 341}},
      {32, {32}},
      {4, {398}},
      {6, {412, 413, 425}},
  };
  for (const TLine& L : Lines)
    if (In(Code, L.Codes)) return LineText(L.Doc, Code, Nested);
  static const int32_t Confirmations[][2] = {{310, 7},  {311, 9},  {312, 8},  {313, 11}, {314, 10}, {315, 13},
                                             {316, 14}, {317, 15}, {318, 17}, {323, 2},  {324, 4},  {325, 3},
                                             {326, 5},  {415, 6}};
  for (const auto& C : Confirmations)
    if (C[0] == Code) return ConfirmationText(C[1], Nested);
  if (std::string T = OrderAttributeText(Code); !T.empty()) return T;
  if (std::string T = OrderCostText(Code); !T.empty()) return T;
  if (std::string T = InvoiceAttributeText(Code); !T.empty()) return T;
  if (std::string T = AvoidDateText(Code); !T.empty()) return T;
  if (Between(Code, 319, 322)) return RoomPlacingText(Code);
  return FixedText(Code);
}

// Words one parameter for display. ParamNo counts from 1 and matters where a code mixes kinds of
// values, such as statuses and an invoice number.
std::string FormatHistoryParamValue(int32_t Code, const Variant& Value, int32_t ParamNo) {
  const std::string Text = Value.IsNull() || Value.IsEmpty() ? std::string() : VarToStr(Value);
  if (Code == 18) {
    int32_t Status = 0;
    // An empty or non-numeric status is shown as undefined instead of failing the conversion.
    if (!TryStrToInt(Trim(Text), Status)) return "Не определен";
    return GetOrderBookStatusText(Variant(Status));
  }
  // For these codes a missing value is spelled out as "(Нет)", so a change from nothing reads
  // "(Нет) --> ..." and not as a blank before the arrow.
  if (In(Code, {19, 30, 33, 391, 392, 423, 424, 426, 427}) || Between(Code, 241, 246) || Between(Code, 251, 256) ||
      Between(Code, 280, 283) || Between(Code, 330, 332) || Between(Code, 383, 386) || Between(Code, 433, 436))
    return TextOrNone(Value);
  if (Code == 21) return GetBaseDocumentStatusText(Value);
  // Parameter 1 is the invoice number and is kept as it is; the others are status codes, the old
  // one and then the new one.
  if (Code == 24 || Code == 27) return ParamNo == 1 ? Text : GetBaseDocumentStatusText(Value);
  if (In(Code, {234, 235, 236, 237, 310, 312, 313, 314, 315, 316, 317, 318, 323, 324, 325, 326, 342, 343, 344, 345,
                414, 415, 417})) {
    // Flags are compared as text, -1 for set and 0 for cleared. Other text passes unchanged, which
    // is how names and numbers of the objects in the later parameters get through.
    if (Text == "-1") return "Установлен";
    if (Text == "0") return "Снят";
    return Text;
  }
  // Parameters 1 and 2 are the old and new scheme codes, parameter 3 is the invoice number.
  if (In(Code, {247, 257, 284})) return ParamNo <= 2 ? GetTransactionSchemeText(Value) : Text;
  if (Code == 289) return ParamNo <= 2 ? GetSupplierPaymentSchemeText(Value) : Text;
  if (Code == 350 && ParamNo == 1) {
    if (Text.empty()) return {};
    bool Flag = false;
    // Text that cannot be read as a boolean is shown as stored.
    if (!TryStrToBool(Text, Flag)) return Text;
    return Flag ? "Установлен" : "Снят";
  }
  return Text;
}

// An event holds its category in the thousands and its detail code in the rest: 3206 splits into
// 3000 and 206. Below 1000 both functions give 0.
int32_t HistoryEventCategory(int32_t Event) { return Event / 1000 * 1000; }
int32_t HistoryDetailEvent(int32_t Event) { return Event >= 1000 ? Event % 1000 : 0; }

// Events without thousands are sorted into categories by a fixed table that does not follow their
// numbers: 1 goes to 3000, 4 to 1000. Other such events stay in category 0.
int32_t HistoryShownCategory(int32_t Event) {
  if (const int32_t Category = HistoryEventCategory(Event); Category != 0) return Category;
  switch (Event) {
  case 1: return 3000;
  case 2: return 2000;
  case 3: return 4000;
  case 4: return 1000;
  default: return 0;
  }
}

std::string FormatWithTexts(const std::string& Pattern, const std::vector<std::string>& Args) {
  std::vector<Variant> V;
  for (const std::string& A : Args) V.emplace_back(A);
  auto A = [&](size_t I) -> const Variant& { return V[I]; };
  // Format takes its arguments as a braced list, whose length is fixed when compiling, hence one
  // case for each count. More than ten texts raise the same exception type as a bad pattern, so
  // the caller handles both in one place.
  switch (V.size()) {
  case 0: return Format(Pattern, {});
  case 1: return Format(Pattern, {A(0)});
  case 2: return Format(Pattern, {A(0), A(1)});
  case 3: return Format(Pattern, {A(0), A(1), A(2)});
  case 4: return Format(Pattern, {A(0), A(1), A(2), A(3)});
  case 5: return Format(Pattern, {A(0), A(1), A(2), A(3), A(4)});
  case 6: return Format(Pattern, {A(0), A(1), A(2), A(3), A(4), A(5)});
  case 7: return Format(Pattern, {A(0), A(1), A(2), A(3), A(4), A(5), A(6)});
  case 8: return Format(Pattern, {A(0), A(1), A(2), A(3), A(4), A(5), A(6), A(7)});
  case 9: return Format(Pattern, {A(0), A(1), A(2), A(3), A(4), A(5), A(6), A(7), A(8)});
  case 10: return Format(Pattern, {A(0), A(1), A(2), A(3), A(4), A(5), A(6), A(7), A(8), A(9)});
  default: throw EConvertError("Формат '" + Pattern + "' неверен или несовместим с аргументом");
  }
}

// Takes the parameters in template order. Event 3206 with the values 100 and 7 gives "Стоимость :
// 100 (Заказ трансфера №7)".
std::string FormatHistoryDescription(int32_t Event, const std::vector<TvkoHistoryParamText>& Params) {
  std::string Result;
  const int32_t Detail = HistoryDetailEvent(Event);
  // An event without a category has no template; its first parameter is the finished text, further
  // ones are ignored, and without parameters the description is empty.
  if (HistoryEventCategory(Event) == 0) {
    if (!Params.empty()) {
      const TvkoHistoryParamText& P = Params.front();
      Result = P.IsML ? P.Text : (P.Value.IsNull() || P.Value.IsEmpty() ? std::string() : VarToStr(P.Value));
    }
  } else {
    const std::string Template = FormatHistoryEventText(Detail, false);
    if (Params.empty()) {
      // No parameters are right only for a template without marks, such as 333. An unknown code
      // has an empty template and so gives an empty description here.
      Result = Template.find('%') == std::string::npos ? Template : HistoryParamMismatchText;
    } else if (CountPercents(Template) != static_cast<int32_t>(Params.size())) {
      // Every "%" counts, "%.0s" as one placeholder and "%%" as two.
      Result = HistoryParamMismatchText;
    } else {
      std::vector<std::string> Texts;
      int32_t No = 0;
      for (const TvkoHistoryParamText& P : Params) {
        ++No;
        // Multi-language parameters already carry their text and skip the wording by code. A
        // parameter without a number of its own is treated as numbered by its position; No
        // advances for every parameter to keep that position right.
        Texts.push_back(P.IsML ? P.Text : FormatHistoryParamValue(Detail, P.Value, P.ParamNo ? P.ParamNo : No));
      }
      try {
        Result = FormatWithTexts(Template, Texts);
      } catch (const EConvertError&) {
        Result = HistoryParamMismatchText;
      }
    }
  }
  // Measured with Utf8Length because size() would count each Cyrillic letter as two bytes. A text
  // of exactly 500 is left alone.
  if (Utf8Length(Result) > 500) Result = PadRight(Result, U' ', 500);
  return Result;
}
