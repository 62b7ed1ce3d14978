/*
 * Turns the records collected by the order book checks into Russian sentences and takes the user
 * to where each cause can be corrected. Two macros give the checks the same pair of methods:
 * GetRecordText reads named values from the record, picks a sentence pattern and fills it through
 * FillText, while ExecuteFixAction passes a key from the record to the editor's navigation or just
 * opens a page. Names of rooms, hotels and services come from client lookup datasets, which are
 * opened on demand. The shared state is the fix caption, set by InitializeOrderBookVerify, and the
 * hook that names tourist profile kinds. CreateOrderBookVerifyChecks puts the checks into the list
 * that fixes their run order.
 */
#include "orders/verify/vkoOrderBookVerifyGUI.h"

#include <cstring>

#include "runtime/pulFormat.h"
#include "runtime/pulMultiLanguage.h"
#include "tourism/common/vkcCommonClientIntf.h"
#include "tourism/common/vkcCommonLookups.h"
#include "clientdata/pulDBClient.h"
#include "runtime/pulSysUtils.h"
#include "runtime/pulVariants.h"
#include "protocol/protOrderBookData.h"
#include "protocol/protVkcCommon.h"

namespace BookField = protOrderBook::Field;
namespace LookupField = protVkcCommon::Field;

// FixActionCaption gives access to one shared string, so a single assignment here serves the
// records of all checks; FinalizeOrderBookVerify empties the same string.
void InitializeOrderBookVerify() { FixActionCaption() = "Исправить"; }
void FinalizeOrderBookVerify() { FixActionCaption().clear(); }

namespace {
// Plain text of a value with no choice of language. It suits numbers, codes and ready-made texts;
// names that hold several languages go through VerifyMLText instead.
std::string S(const Variant& V) { return VarToStr(V); }

// One row of the profile error table. The members point at string literals, which live as long as
// the program, so rows are never freed.
struct TProfileError {
  // Key of the row, compared with the record's ErrorCode as an exact, case-sensitive match.
  const char* Code;
  // End of the sentence that the tourist profile check builds, hence the small first letter.
  const char* Text;
  // Field named in the sentence. An empty caption means the error concerns the profile as a whole,
  // and the profile check then uses the pattern without a field name.
  const char* Caption;
};
// The texts as the profile rules have always written them (two blanks where they have two; the
// last-name format code ends with a blank).
const TProfileError ProfileErrors[] = {
    {"PROFILE_MISSING", "не заполнены обязательные поля", ""},
    {"TOURIST_READONLY", "редактирование профиля туриста запрещено", ""},
    {"PERSON_GENDER_MISSING", "отсутствует обязательное поле \"Пол\"", "Пол"},
    {"PERSON_FIRSTNAME_LAT_MISSING", "отсутствует обязательное поле \"Имя латиницей\"", "Имя"},
    {"PERSON_LASTNAME_LAT_MISSING", "отсутствует обязательное поле \"Фамилия латиницей\"", "Фамилия"},
    {"PERSON_MIDDLENAME_LAT_MISSING", "отсутствует обязательное поле \"Отчество латиницей\"", "Отчество"},
    {"PERSON_BIRTHDAY_MISSING", "отсутствует обязательное поле \"Дата рождения\"", "Дата рождения"},
    {"DOCUMENT_TYPE_MISSING", "отсутствует обязательное поле \"Тип проездного документа\"", "Тип документа"},
    {"DOCUMENT_NUMBER_MISSING", "отсутствует обязательное поле \"Номер проездного документа\"", "Номер документа"},
    {"DOCUMENT_NAME_MISSING", "отсутствует обязательное поле \"Название документа\"", "Название документа"},
    {"DOCUMENT_ISSUED_MISSING", "отсутствует обязательное для внутреннего паспорта РФ поле \"Дата выдачи\"", "Дата выдачи"},
    {"DOCUMENT_EXPIRED_MISSING", "отсутствует обязательное для загранпаспорта РФ поле \"Действителен до\"", "Срок окончания"},
    {"DOCUMENT_ISSUECOUNTRY_MISSING", "отсутствует обязательное поле \"Гражданство\"", "Гражданство"},
    {"CONTACT_TYPE_MISSING", "отсутствует обязательное поле \"Тип контакта\"", "Контактная информация"},
    {"CONTACT_ADDRESS_MISSING", "отсутствует обязательное поле \"Контакт\"", "Контактная информация"},
    {"PERSON_FIRSTNAME_LAT_INVALID_FORMAT", "неверный формат поля \"Имя латиницей\". Допускаются только латинские буквы", "Имя"},
    {"PERSON_MIDDLENAME_LAT_INVALID_FORMAT", "неверный формат поля \"Отчество латиницей\". Допускаются только латинские буквы",
     "Отчество"},
    {"PERSON_LASTNAME_LAT_INVALID_FORMAT ", "неверный формат поля \"Фамилия латиницей\" Допускаются только латинские буквы",
     "Фамилия"},
    {"DOCUMENT_NUMBER_INVALID_FORMAT",
     "неверный формат поля \"Номер документа\". Поле паспорта РФ должно иметь 10 цифр, для загранпаспорта РФ должно иметь 9 "
     "цифр, для свидетельства о рождении иметь длину от 3 до 15 символов, латинские буквы вначале затем две кириллические "
     "буквы и шесть цифр",
     "Номер документа"},
    {"CONTACT_ADDRESS_INVALID_FORMAT",
     "неверный формат поля \"Контакт\".  Для типа \"Телефон\" допустимое значение должно не менее 1 и не более 15 цифр без "
     "пробелов и спецсимволов.  Для типа \"E-mail\" допустимое значение должно иметь корректный формат",
     "Контактная информация"},
    {"PERSON_GENDER_INVALID_VALUE", "поле \"Пол\" содержит значение, отсутствующее в справочнике", "Пол"},
    {"DOCUMENT_TYPE_INVALID_VALUE", "поле \"Тип проездного документа\" содержит значение, отсутствующее в справочнике",
     "Тип документа"},
    {"DOCUMENT_TYPE_NOT_FIT_TO_CITIZENSHIP", "тип документа не соответствует гражданству", "Тип документа"},
    {"CONTACT_TYPE_INVALID_VALUE", "поле \"Тип контакта\" содержит значение, отсутствующее в справочнике",
     "Контактная информация"},
    {"PERSON_BIRTHDAY_INVALID_VALUE", "дата рождения туриста больше либо равна текущей дате", "Дата рождения"},
    {"DOCUMENT_ISSUED_INVALID_VALUE",
     "дата выдачи проездного документа меньше или равна  дате рождения туриста или больше текущей даты", "Дата выдачи"},
    {"DOCUMENT_EXPIRED_INVALID_VALUE", "дата истечения срока действия проездного документа меньше либо равна текущей дате",
     "Срок окончания"}};
}  // namespace

// The function-local static is built on the first call, so the hook can be installed from any
// start-up code without depending on initialization order. The reference lets the program assign
// to it. Until then it holds an empty std::function, and calling that throws, so test it before
// use.
std::function<std::string(const TGUID& Clsid)>& TouristProfileKindNameHook() {
  static std::function<std::string(const TGUID&)> Hook;
  return Hook;
}

// Walks the table from the top and takes the first row with an equal code. Both outputs are
// cleared before the search, which is what makes an unknown code return empty texts; for the same
// reason neither output may be the string passed as Code.
void TouristProfileErrorTexts(const std::string& Code, std::string& ErrorText, std::string& FieldCaption) {
  ErrorText.clear();
  FieldCaption.clear();
  for (const TProfileError& E : ProfileErrors)
    if (Code == E.Code) {
      ErrorText = E.Text;
      FieldCaption = E.Caption;
      return;
    }
}

// A single pass over the pattern, so inserted values are not scanned again and a "%s" inside a
// tourist's name stays as text. Surplus values are ignored and places without a value become
// empty: "№%s (%s)" with the one value "12" gives "№12 ()".
std::string FillText(const std::string& Pattern, const std::vector<std::string>& Values) {
  std::string Result;
  size_t Next = 0;
  for (size_t I = 0; I < Pattern.size(); ++I) {
    // The bound on I + 1 keeps the look-ahead inside the pattern. A "%" at the end, or one
    // followed by another character, is copied as it stands, so there is no "%%" escape.
    if (Pattern[I] == '%' && I + 1 < Pattern.size() && Pattern[I + 1] == 's') {
      if (Next < Values.size()) Result += Values[Next];
      // Advances even when no value was left, so each place consumes its own index.
      ++Next;
      // Steps over the "s"; the loop's own increment steps over the "%".
      ++I;
    } else
      Result += Pattern[I];
  }
  return Result;
}

// Asks the dialog's general navigation for the order book's interface. The fix actions use the
// result at once without testing it, so these checks have to be run with a navigation that
// provides IvkoOrderBookNavigation.
std::shared_ptr<IvkoOrderBookNavigation> AsOrderBookNavigation(const std::shared_ptr<IvkcLogDlgNavigation>& Navigation) {
  return QueryVkcInterface<IvkoOrderBookNavigation>(Navigation);
}

// Shared fix action of the checks whose records point at one order. The number is handled as text,
// so "1024/7" opens "7", and a number without a slash is passed on whole.
void OpenRecordOrder(TvkcProtocolRecord& Record, const std::shared_ptr<IvkcLogDlgNavigation>& Navigation) {
  std::string Number = VarToStr(Record.Value(BookField::OrderNumber));
  // Cuts at the first slash only: "1024/7/2" would leave "7/2".
  if (const auto Slash = Number.find('/'); Slash != std::string::npos) Number = Number.substr(Slash + 1);
  AsOrderBookNavigation(Navigation)->OpenOrder(Variant(Number), 0);
}

// Supplies the signature of GetRecordText, so the bodies below use the parameter names R, Language
// and Text from here. It has to match the override declared by VKO_USER_CHECK in the header.
// Bodies that don't need a parameter cast it to void to avoid an unused-parameter warning.
#define TEXT(Class) void Class::GetRecordText(TvkcProtocolRecord& R, const std::string& Language, std::string& Text)
// The same for ExecuteFixAction, with the parameters R and Navigation. Both macros are undefined
// after the last check so that their short names don't leak further.
#define FIX(Class) \
  void Class::ExecuteFixAction(TvkcProtocolRecord& R, const std::shared_ptr<IvkcLogDlgNavigation>& Navigation)

TEXT(TvkoOrderNonStandardCostCheck) {
  (void)Language;
  // Chooses between two wordings of each sentence: the nominal cost is missing, or the cost
  // itself.
  const bool Nominal = VarToBoolOrFalse(R.Value("IsNominalCost"));
  // Stays null when none of the three order number fields is filled. Those fields only select the
  // kind of order, tested as abode, then transfer, then service; the number printed comes from
  // OrderNumber.
  const char* Pattern = nullptr;
  if (!VarIsEmptyValue(R.Value("AbodeOrderNumber")))
    Pattern = Nominal ? "В заказе проживания №%s не задана номинальная стоимость." : "В заказе проживания №%s не задана стоимость.";
  else if (!VarIsEmptyValue(R.Value("TransferOrderNumber")))
    Pattern = Nominal ? "В заказе трансфера №%s не задана номинальная стоимость" : "В заказе трансфера №%s не задана стоимость";
  else if (!VarIsEmptyValue(R.Value("ServiceOrderNumber")))
    Pattern = Nominal ? "В заказе доп.услуг №%s не задана номинальная стоимость" : "В заказе доп.услуг №%s не задана стоимость";
  // The null test is needed because FillText takes a std::string, which must not be built from a
  // null pointer. A record of no known kind gives an empty text.
  Text = Pattern ? FillText(Pattern, {S(R.Value(BookField::OrderNumber))}) : std::string();
}
// The record describes a single order, so the fix opens that order.
FIX(TvkoOrderNonStandardCostCheck) { OpenRecordOrder(R, Navigation); }

TEXT(TvkoOrderTourstPeriodCheck) {
  // Each room: its number, its category, its order, its hotel.
  auto Name = [&](const char* Lookup, const Variant& Key, const char* Field) {
    // Finds the display name for a key in one of the client lookups, in the language of the run.
    TpulCustomClientDataSet* D = FindVkcLookup(Lookup);
    // A missing lookup, key or field gives an empty name, so the sentence is still built, with a
    // gap in place of the name.
    if (!D || VarIsEmptyValue(Key) || !D->FindField(Field)) return std::string();
    // The dataset is opened on first use and left open, so the next rooms find it ready.
    if (!D->Active()) D->Open();
    Variant Value;
    return D->LookupValues(BookField::Id, Key, Field, 0, Value) ? VerifyMLText(Value, Language) : std::string();
  };
  std::string Rooms;
  // An array with one inner array for each room. If the value is not an array, the room list stays
  // empty and the sentence ends after "№".
  const Variant Info = R.Value("RoomNumbersInfo");
  if (VarIsArray(Info))
    for (int32_t I = VarArrayLowBound(Info, 1); I <= VarArrayHighBound(Info, 1); ++I) {
      const Variant Room = VarArrayGet(Info, {I});
      // Four elements are read below, so an entry that is not an array or is shorter is left out
      // of the list.
      if (!VarIsArray(Room) || VarArrayElementCount(Room) < 4) continue;
      // Elements are addressed from the array's own lower bound, so the code works for arrays that
      // start at 0 as well as at 1.
      const int32_t L = VarArrayLowBound(Room, 1);
      auto At = [&](int32_t K) { return VarArrayGet(Room, {L + K}); };
      // Elements 0 to 3 are the room number, category Id, order number and hotel Id. A room 305 of
      // category "Standard" in order 12 at hotel "Astra" becomes "305 Standard (12 Astra)"; later
      // rooms follow after a comma.
      Rooms += (Rooms.empty() ? "" : ", ") +
               FillText("%s %s (%s %s)", {S(At(0)), Name("cdsHotelRoomCategoryLookup", At(1), "Name"), S(At(2)),
                                          Name("cdsHotelLookup", At(3), "Name_MultiLanguage")});
    }
  Text = FillText("Для туриста %s на один и тот же период заказано несколько номеров: № %s",
                  {VerifyMLText(R.Value("TouristName"), Language), Rooms});
}
// The sentence can name several orders, but the fix opens the one in the record's OrderNumber.
FIX(TvkoOrderTourstPeriodCheck) { OpenRecordOrder(R, Navigation); }

TEXT(TvkoOrderTourstTripCheck) {
  // The missing blank before the bracket is the message's own.
  Text = FillText("Для туриста %s на один и тот же период заказано несколько мест перевозки(заказы: № %s)",
                  {VerifyMLText(R.Value("TouristName"), Language), S(R.Value("Orders"))});
}
// Opens the order in OrderNumber, not the list in Orders, which serves the sentence alone.
FIX(TvkoOrderTourstTripCheck) { OpenRecordOrder(R, Navigation); }

TEXT(TvkoOrderTouristTypeCheck) {
  // An empty name is a case of its own: the record then says that the order lacks some of its
  // tourists, not that one tourist's age doesn't fit.
  const std::string Name = VerifyMLText(R.Value("TouristName"), Language);
  if (Name.empty())
    Text = FillText("Не все туристы указаны в заказе: № %s", {S(R.Value("DisplayOrderNumbers"))});
  else
    Text = FillText("У туриста %s возраст не соответствует типу туриста в заказе: № %s", {Name, S(R.Value("DisplayOrderNumbers"))});
}
FIX(TvkoOrderTouristTypeCheck) { OpenRecordOrder(R, Navigation); }

TEXT(TvkoLinkedTransferOrderDataCheck) {
  (void)Language;
  // A is the linked abode order, T the linked transport order and N a list of transfer orders.
  // Which of them are filled decides the form of the sentence.
  const std::string A = S(R.Value("AbodeOrderNumber")), T = S(R.Value("TranspOrderNumber")), N = S(R.Value("OrderNumbers")),
                    Order = S(R.Value(BookField::OrderNumber));
  // Without a list the record concerns one transfer order, named by OrderNumber, and its mismatch
  // with the linked abode order, transport order or both. With both filled, "12" and "15" are
  // joined to "№№12, 15".
  if (N.empty()) {
    if (A.empty())
      Text = FillText("Несогласованность списка туристов заказа трансфера №%s со связанным заказом перевозки №%s", {Order, T});
    else if (T.empty())
      Text = FillText("Несогласованность списка туристов заказа трансфера №%s со связанным заказом проживания №%s", {Order, A});
    else
      Text = FillText("Несогласованность списка туристов заказа трансфера №%s со связанными заказами №№%s", {Order, A + ", " + T});
    return;
  }
  // From here the record concerns a group of transfer orders, and GroupErrorType tells what is
  // wrong with the group. A value that reads as zero is taken as case 0.
  switch (VarToIntOrZero(R.Value("GroupErrorType"))) {
    // The places of the group's transfer orders add up to more than the linked order has. The
    // abode order is named in preference to the transport order; with neither filled the text is
    // empty.
    case 0:
      if (!A.empty())
        Text = FillText("Сумма мест заказов трансфера №№%s превышает количество мест в связанном с ними заказе проживания №%s", {N, A});
      else if (!T.empty())
        Text = FillText("Сумма мест заказов трансфера №№%s превышает количество мест в связанном с ними заказе перевозки №%s", {N, T});
      else
        Text.clear();
      break;
    // The tourist lists differ between the group and the linked order, with the same preference
    // for the abode order.
    case 1:
      if (!A.empty())
        Text = FillText("Несогласованность списка туристов заказов трансфера №№%s со связанным заказом проживания №%s", {N, A});
      else if (!T.empty())
        Text = FillText("Несогласованность списка туристов заказов трансфера №№%s со связанным заказом перевозки №%s", {N, T});
      else
        Text.clear();
      break;
    // Any other type gives a general sentence that names the transfer orders but not the linked
    // ones.
    default: Text = FillText("Несогласованность списка туристов между заказами трансфера №№%s и связанными заказами", {N});
  }
}
FIX(TvkoLinkedTransferOrderDataCheck) { OpenRecordOrder(R, Navigation); }

// Follows the scheme of the linked transfer check, but AbodeOrderNumber is the one link it reads,
// so there is no choice between abode and transport.
TEXT(TvkoLinkedServiceOrderDataCheck) {
  (void)Language;
  const std::string A = S(R.Value("AbodeOrderNumber")), N = S(R.Value("OrderNumbers"));
  // An empty OrderNumbers marks a record about one service order, which is compared with the
  // orders in AbodeOrderNumber.
  if (N.empty()) {
    Text = FillText("Несогласованность списка туристов заказа дополнительной услуги №%s со связанными заказами №№%s",
                    {S(R.Value(BookField::OrderNumber)), A});
    return;
  }
  // Group records: 0 means too many places, 1 means differing tourist lists, and other values give
  // the general sentence without the linked order.
  switch (VarToIntOrZero(R.Value("GroupErrorType"))) {
    case 0:
      Text = FillText("Сумма мест заказов дополнительной услуги №№%s превышает количество мест в связанном с ними заказе "
                      "проживания №%s",
                      {N, A});
      break;
    case 1:
      Text = FillText("Несогласованность списка туристов заказов дополнительной услуги №№%s со связанным заказом проживания №%s",
                      {N, A});
      break;
    default: Text = FillText("Несогласованность списка туристов между заказами доп.услуг №№%s и связанными заказами", {N});
  }
}
FIX(TvkoLinkedServiceOrderDataCheck) { OpenRecordOrder(R, Navigation); }

TEXT(TvkoRequiredTourPointCheck) {
  Text = FillText("В пункте тура \"%s\" не сделано ни одного заказа", {VerifyMLText(R.Value("TourPointName"), Language)});
}
// The missing order doesn't exist yet, so the fix selects the tour point by its Id instead of
// opening an order.
FIX(TvkoRequiredTourPointCheck) { AsOrderBookNavigation(Navigation)->SelectTourPoint(Variant(VarToIntOrZero(R.Value(BookField::TourPointId)))); }

TEXT(TvkoOrderBookTouristUsesCheck) {
  Text = FillText("Турист %s не участвует ни в одном заказе заявки", {VerifyMLText(R.Value("TouristName"), Language)});
}
// The tourist takes part in no order, so there is none to open; the common page is shown and the
// record is not read.
FIX(TvkoOrderBookTouristUsesCheck) { (void)R; AsOrderBookNavigation(Navigation)->OpenCommonPage(); }

TEXT(TvkoOrdersSupplierCheck) {
  (void)Language;
  Text = FillText("Для заказа №%s не указана Организация или Поставщик", {S(R.Value(BookField::OrderNumber))});
}
FIX(TvkoOrdersSupplierCheck) { OpenRecordOrder(R, Navigation); }

TEXT(TvkoOrderBookCustomerNeedCheck) { (void)R; (void)Language; Text = "В заявке не указан покупатель"; }
FIX(TvkoOrderBookCustomerNeedCheck) { (void)R; AsOrderBookNavigation(Navigation)->OpenCommonPage(); }

TEXT(TvkoOrderBookCustomerContractInWorkCheck) {
  (void)R; (void)Language;
  Text = "Договор с покупателем данной заявки необходимо перевести в статус \"В работе\"";
}
FIX(TvkoOrderBookCustomerContractInWorkCheck) { (void)R; AsOrderBookNavigation(Navigation)->OpenCommonPage(); }

TEXT(TvkoOrderBookIsConfirmedOrderCheck) {
  (void)Language;
  Text = FillText("Заказ №%s не подтвержден", {S(R.Value(BookField::OrderNumber))});
}
FIX(TvkoOrderBookIsConfirmedOrderCheck) { OpenRecordOrder(R, Navigation); }

TEXT(TvkoOrdersCustomerInvoiceRelationCheck) {
  (void)Language;
  Text = FillText("Для заказа №%s не выставлен счет", {S(R.Value(BookField::OrderNumber))});
}
// The text names the order, but the fix goes to the total page, since what is missing is the
// invoice.
FIX(TvkoOrdersCustomerInvoiceRelationCheck) { (void)R; AsOrderBookNavigation(Navigation)->OpenTotalPage(); }

TEXT(TvkoOrdersSupplierInvoiceRelationCheck) {
  (void)Language;
  Text = FillText("Для заказа №%s не выставлен счет поставщику", {S(R.Value(BookField::OrderNumber))});
}
// The counterpart for supplier invoices: it opens their page without selecting the order.
FIX(TvkoOrdersSupplierInvoiceRelationCheck) { (void)R; AsOrderBookNavigation(Navigation)->OpenSupplierInvoicePage(); }

TEXT(TvkoOrderBookNegativeTourOperatorBalanceCheck) {
  (void)Language;
  // A filled SrcCurrencyId marks a record where the profit could not be checked for want of a rate
  // between the two currencies; otherwise the record reports a negative profit.
  if (!VarIsEmptyValue(R.Value("SrcCurrencyId")))
    Text = FillText("Нет курса валюты счета поставщика (%s) к валюте счета (%s) для проверки прибыли туроператора в заказе №%s",
                    {S(R.Value("SrcCurrencyId")), S(R.Value("DstCurrencyId")), S(R.Value(BookField::OrderNumber))});
  else
    Text = FillText("Отрицательная прибыль туроператора в заказе №%s", {S(R.Value(BookField::OrderNumber))});
}
// Two steps in a fixed order: first the total page is selected, then the tab of the record's
// invoice. The navigation is fetched once and used for both.
FIX(TvkoOrderBookNegativeTourOperatorBalanceCheck) {
  auto Nav = AsOrderBookNavigation(Navigation);
  Nav->SelectTotalPage();
  Nav->SelectInvoiceTab(Variant(VarToIntOrZero(R.Value("InvoiceId"))));
}

TEXT(TvkoOrderBookEmptyTouristDataCheck) {
  (void)Language;
  Text = FillText("Не заполнена дата рождения туриста, участвующего в заказе дополнительных услуг №%s", {S(R.Value(BookField::OrderNumber))});
}
FIX(TvkoOrderBookEmptyTouristDataCheck) { (void)R; AsOrderBookNavigation(Navigation)->OpenCommonPage(); }

TEXT(TvkoOrderPromoActionTariffMatchCheck) {
  std::string Tariffs = VerifyMLText(R.Value("DiscountTariff"), Language);
  // The commission tariff is named only when CommonData is set and its HasPerson is false; the
  // pointer is tested first so that HasPerson is not called on null.
  const std::string Commission = CommonData && !CommonData->HasPerson() ? VerifyMLText(R.Value("CommissionTariff"), Language) : "";
  // No blank after "и", nor between the tariffs and "заказа": the message has always read so.
  if (!Commission.empty()) Tariffs += " и" + Commission;
  Text = FillText("Специальный тариф %sзаказа %s не соответствует промоакции", {Tariffs, S(R.Value("DisplayOrderNumber"))});
}
// Unlike the other fix actions this one doesn't navigate: it hands the order's number and type to
// ApplyPromoActionTariffs, so the correction is started directly from the protocol.
FIX(TvkoOrderPromoActionTariffMatchCheck) {
  (void)Navigation;
  ApplyPromoActionTariffs(R.Value(BookField::OrderNumber), VarToIntOrZero(R.Value(BookField::OrderType)));
}

TEXT(TvkoOrdersCustomerInvoiceNegativeProfitCheck) {
  (void)Language;
  Text = FillText("Отрицательная прибыль туроператора в счете поставщика №%s", {S(R.Value(BookField::DocNumber))});
}
FIX(TvkoOrdersCustomerInvoiceNegativeProfitCheck) {
  // The key here is the document number of the supplier invoice, passed as an integer; the record
  // is not tied to one order.
  AsOrderBookNavigation(Navigation)->OpenSupplierInvoiceDocNumber(VarToIntOrZero(R.Value(BookField::DocNumber)));
}

TEXT(TvkoOrderBookAgeNotAllowedInitialAgeCheck) {
  const std::string Name = VerifyMLText(R.Value("TouristName"), Language);
  // The flag separates a birth date later than the order date from a valid date whose age is below
  // or outside what the order allows.
  if (VarToBoolOrFalse(R.Value("InvalidBirthDate")))
    Text = FillText("Дата рождения туриста %s позже даты заказа: № %s", {Name, S(R.Value("Orders"))});
  else
    Text = FillText("У туриста %s возраст не соответствует разрешенному начальному возрасту в заказе: № %s",
                    {Name, S(R.Value("Orders"))});
}
FIX(TvkoOrderBookAgeNotAllowedInitialAgeCheck) { OpenRecordOrder(R, Navigation); }

TEXT(TvkoOrderBookAvailabilityRequestStatusCheck) {
  (void)R; (void)Language;
  Text = "Выставление счёта в заявке со статусом \"Запрос наличия\" или \"Запрос наличия - Отменен\" запрещено";
}
FIX(TvkoOrderBookAvailabilityRequestStatusCheck) { (void)R; AsOrderBookNavigation(Navigation)->OpenCommonPage(); }

TEXT(TvkoOrderBookTripOrdersExistsCheck) {
  (void)R; (void)Language;
  Text = "Не сделано ни одного заказа в пункте тура с типом \"Перевозка\" в заявке по туру с типом турпродукта \"Перевозка\"";
}
FIX(TvkoOrderBookTripOrdersExistsCheck) { (void)R; AsOrderBookNavigation(Navigation)->OpenCommonPage(); }

TEXT(TvkoAbodeRemotingSentToSupplierCheck) {
  (void)Language;
  Text = FillText("В заказе проживания по удаленному взаимодействию №%s не установлен признак \"Отправлено\"",
                  {S(R.Value(BookField::OrderNumber))});
}
// Passes OrderNumber on as it stands, without the cut at the slash that OpenRecordOrder makes.
FIX(TvkoAbodeRemotingSentToSupplierCheck) { AsOrderBookNavigation(Navigation)->OpenOrder(R.Value(BookField::OrderNumber), 0); }

TEXT(TvkoOrderBookTourPacketOrdersExistsCheck) {
  const int32_t Type = VarToIntOrZero(R.Value("ServiceType"));
  // Type 1 stands for abode and 2 for transport. Another value leaves the kind empty, and the
  // sentence then has a gap after "с типом".
  const std::string Kind = Type == 1 ? "\"Проживание\"" : Type == 2 ? "\"Перевозка\"" : "";
  Text = FillText("У туриста %s отсутствует заказ в пункте тура с типом %s в заявке по туру с типом турпродукта \"Турпакет\"",
                  {VerifyMLText(R.Value("TouristName"), Language), Kind});
}
FIX(TvkoOrderBookTourPacketOrdersExistsCheck) { (void)R; AsOrderBookNavigation(Navigation)->OpenCommonPage(); }

// Joins three parts: the tourist's name, the name of the profile kind from the hook, and the error
// text with its field caption from the table.
TEXT(TvkoOrderBookTouristProfileCheck) {
  std::string Profile;
  const std::string Clsid = S(R.Value(BookField::TouristProfileClsid));
  // The hook is tested before the call because an empty std::function throws, and an empty class
  // Id is never passed to StringToGUID. In both cases the profile name stays empty.
  if (TouristProfileKindNameHook() && !Clsid.empty()) Profile = TouristProfileKindNameHook()(StringToGUID(Clsid));
  std::string Error, Caption;
  TouristProfileErrorTexts(S(R.Value("ErrorCode")), Error, Caption);
  const std::string Name = VerifyMLText(R.Value("TouristName"), Language);
  // Errors about one field name it in quotes. Those about the whole profile, such as
  // PROFILE_MISSING, and unknown codes take the shorter pattern; for an unknown code the error
  // text is empty too.
  if (!Caption.empty()) {
    std::string Quoted;
    // Doubles each apostrophe inside the caption, as Pascal string quoting does, before the outer
    // quotes are added: O'K would appear as 'O''K'.
    for (char C : Caption) Quoted += C == '\'' ? std::string("''") : std::string(1, C);
    Text = FillText("В дополнительных данных туриста %s для %s в %s %s", {Name, Profile, "'" + Quoted + "'", Error});
  } else
    Text = FillText("В дополнительных данных туриста %s для %s %s", {Name, Profile, Error});
}
// Opens the profile of the record's tourist directly, using TouristId.
FIX(TvkoOrderBookTouristProfileCheck) { AsOrderBookNavigation(Navigation)->OpenTouristProfile(R.Value(BookField::TouristId)); }

TEXT(TvkoOrderBookAbodeOrdersExistsCheck) {
  Text = FillText("У туриста %s отсутствует заказ в пункте тура с типом \"Проживание\" в заявке по туру с типом турпродукта "
                  "\"Проживание\"",
                  {VerifyMLText(R.Value("TouristName"), Language)});
}
FIX(TvkoOrderBookAbodeOrdersExistsCheck) { (void)R; AsOrderBookNavigation(Navigation)->OpenCommonPage(); }

TEXT(TvkoOrderBookCustomOrdersExistsCheck) {
  Text = FillText("У туриста %s отсутствует заказ в пункте тура с типом \"Произвольный заказ\" в заявке по туру с типом "
                  "турпродукта \"Произвольный\".",
                  {VerifyMLText(R.Value("TouristName"), Language)});
}
FIX(TvkoOrderBookCustomOrdersExistsCheck) { (void)R; AsOrderBookNavigation(Navigation)->OpenCommonPage(); }

TEXT(TvkoCustomRemotingSentToSupplierCheck) {
  (void)Language;
  // Builds the full number from two fields as one value for the single place: DocNumber 15 and
  // OrderNumber 3 give "15/3".
  Text = FillText("В произвольном заказе по удаленному взаимодействию №%s не установлен признак \"Отправлено\"",
                  {S(R.Value(BookField::DocNumber)) + "/" + S(R.Value(BookField::OrderNumber))});
}
FIX(TvkoCustomRemotingSentToSupplierCheck) { (void)R; AsOrderBookNavigation(Navigation)->OpenCommonPage(); }

TEXT(TvkoOrdersSupplierInvoiceCommissionRefundRelationCheck) {
  (void)Language;
  Text = FillText("Для заказа №%s не выставлен счет поставщику на возврат комиссии", {S(R.Value(BookField::OrderNumber))});
}
FIX(TvkoOrdersSupplierInvoiceCommissionRefundRelationCheck) {
  (void)R;
  AsOrderBookNavigation(Navigation)->OpenSupplierInvoicePage();
}


namespace {
// The display name of a lookup row by Id (Null or an unknown Id give an empty text).
std::string LookupName(const char* Lookup, const Variant& Key, const char* Field, const std::string& Language) {
  // An empty key skips the search for the lookup altogether, and D stays null for the test that
  // follows.
  TpulCustomClientDataSet* D = VarIsEmptyValue(Key) ? nullptr : FindVkcLookup(Lookup);
  if (!D || !D->FindField(Field)) return {};
  // Opened on demand and not closed again, so later calls on the same lookup skip this step.
  if (!D->Active()) D->Open();
  Variant Value;
  return D->LookupValues(BookField::Id, Key, Field, 0, Value) ? VerifyMLText(Value, Language) : std::string();
}
// An empty value must give an empty text; without the test it would be converted to a date. Other
// values follow the short date format of the current settings.
std::string DateText(const Variant& V) {
  if (VarIsEmptyValue(V)) return {};
  return FormatDateTime(FormatSettings().ShortDateFormat, V.AsDateTime());
}
}  // namespace

TEXT(TvkoOrderAbodeOrderNotExactNecessaryCheck) {
  // The three patterns take the same four values in the same order (order, tourist, begin, end),
  // so one list below fills whichever was chosen. A new pattern has to keep that order.
  const char* Pattern = nullptr;
  // The codes select the wording: 98 a packet, 102 a treatment service, 101 a meal service.
  switch (VarToIntOrZero(R.Value("NecessaryServiceType"))) {
    case 98: Pattern = "В заказе №%s для %s должен быть заказан пакет с %s по %s."; break;
    case 102: Pattern = "В заказе №%s для %s должна быть заказана услуга типа лечение на период с %s по %s."; break;
    case 101: Pattern = "В заказе №%s для %s должна быть заказана услуга типа питания на период с %s по %s."; break;
    // Returns before FillText, which would otherwise receive a null pattern.
    default: Text.clear(); return;
  }
  Text = FillText(Pattern, {S(R.Value(BookField::OrderNumber)), VerifyMLText(R.Value("TouristName"), Language),
                            DateText(R.Value(BookField::BeginDate)), DateText(R.Value(BookField::EndDate))});
}
FIX(TvkoOrderAbodeOrderNotExactNecessaryCheck) { OpenRecordOrder(R, Navigation); }

// Names the exact packet or service that is required, and chooses among three sentences by what
// the record holds.
TEXT(TvkoOrderAbodeOrderExactNecessaryCheck) {
  // The name is empty when the record has no packet or its Id is not in the lookup, and the record
  // is then described as a service.
  const std::string Packet = LookupName("cdsAbodePacketLookup", R.Value(BookField::AbodePacketId), LookupField::Name, Language);
  const std::string Type = LookupName("cdsServiceTypeLookup", R.Value(BookField::ServiceTypeId), LookupField::Name_MultiLanguage, Language);
  const std::string Service = LookupName("cdsServiceLookup", R.Value(BookField::ServiceId), LookupField::Name_MultiLanguage, Language);
  const std::string Order = S(R.Value(BookField::OrderNumber)), Begin = DateText(R.Value(BookField::BeginDate)),
                    End = DateText(R.Value(BookField::EndDate));
  // The packet is tested first, so it wins over the service fields. Without a packet, an empty
  // TouristId means the service is due for a room, named by RoomName, and a filled one means it is
  // due for that tourist.
  if (!Packet.empty())
    Text = FillText("В заказе №%s для %s обязательный пакет %s должен быть заказан на период (с %s по %s).",
                    {Order, VerifyMLText(R.Value("TouristName"), Language), Packet, Begin, End});
  else if (VarIsEmptyValue(R.Value(BookField::TouristId)))
    Text = FillText("В заказе №%s для номера %s обязательная услуга %s: %s должна быть заказана на период (с %s по %s).",
                    {Order, S(R.Value("RoomName")), Type, Service, Begin, End});
  else
    Text = FillText("В заказе №%s для %s обязательная услуга %s: %s должна быть заказана на период (с %s по %s).",
                    {Order, VerifyMLText(R.Value("TouristName"), Language), Type, Service, Begin, End});
}
// The requirement may concern a packet or a service, for a tourist or a room, so the fix shows the
// necessary abode services without using the record's keys.
FIX(TvkoOrderAbodeOrderExactNecessaryCheck) {
  (void)R;
  AsOrderBookNavigation(Navigation)->ShowAbodeNecessaryServices(nullptr);
}

// The record carries the service but not its type, so the type is first looked up in the service's
// own row and then turned into a name.
TEXT(TvkoOrderServiceOrderExactNecessaryCheck) {
  const Variant ServiceId = R.Value(BookField::ServiceId);
  Variant TypeId;
  if (TpulCustomClientDataSet* Services = VarIsEmptyValue(ServiceId) ? nullptr : FindVkcLookup("cdsServiceLookup");
      Services && Services->FindField(BookField::ServiceTypeId)) {
    if (!Services->Active()) Services->Open();
    // The result is not tested: if no row is found, TypeId stays empty and LookupName turns an
    // empty key into an empty name.
    Services->LookupValues(BookField::Id, ServiceId, BookField::ServiceTypeId, 0, TypeId);
  }
  const std::string Type = LookupName("cdsServiceTypeLookup", TypeId, LookupField::Name_MultiLanguage, Language);
  const std::string Service = LookupName("cdsServiceLookup", ServiceId, LookupField::Name_MultiLanguage, Language);
  // Avoids a stray colon when one name is missing: "Meals" and "Dinner" give "Meals: Dinner",
  // while one name alone is used as it is.
  const std::string Name = Type.empty() ? Service : Service.empty() ? Type : Type + ": " + Service;
  // Both names are texts the data side already made in the run's language.
  if (VarToIntOrZero(R.Value("WarningType")) == 2)
    Text = FillText("В пункте тура \"%s\" не заказана обязательная услуга %s", {S(R.Value("TourPointName")), Name});
  else
    Text = FillText("Туристу %s не заказана обязательная услуга %s", {S(R.Value("TouristName")), Name});
}
// Starts the ordering of necessary services for the book as a whole; the single service of the
// record is not passed on.
FIX(TvkoOrderServiceOrderExactNecessaryCheck) {
  (void)R;
  AsOrderBookNavigation(Navigation)->OrderNecessaryServices();
}

TEXT(TvkoOrderBookEVoucherDataExistsCheck) {
  (void)R;
  (void)Language;
  Text = "В заявке не введены обязательные для заполнения данные Электронной путевки, требуемые для передачи в ЕИС ЭП.";
}
// The text and the fix concern the whole book, so neither reads the record.
FIX(TvkoOrderBookEVoucherDataExistsCheck) {
  (void)R;
  AsOrderBookNavigation(Navigation)->ShowEVouchers();
}

#undef TEXT
#undef FIX

// Holds each check class declared in the header exactly once, but in a different order from the
// declarations. A new check has to be added here as well as declared, at the place where it should
// run.
std::unique_ptr<TvkoOrderBookVerifyChecks> CreateOrderBookVerifyChecks() {
  auto List = std::make_unique<TvkoOrderBookVerifyChecks>();
  // The editor's run order.
  List->Add(std::make_unique<TvkoOrderNonStandardCostCheck>());
  // The period check runs near the start, while its sibling for transport places,
  // TvkoOrderTourstTripCheck, comes only after the invoice relation checks.
  List->Add(std::make_unique<TvkoOrderTourstPeriodCheck>());
  List->Add(std::make_unique<TvkoOrderAbodeOrderNotExactNecessaryCheck>());
  List->Add(std::make_unique<TvkoOrderAbodeOrderExactNecessaryCheck>());
  List->Add(std::make_unique<TvkoOrderTouristTypeCheck>());
  List->Add(std::make_unique<TvkoLinkedTransferOrderDataCheck>());
  List->Add(std::make_unique<TvkoLinkedServiceOrderDataCheck>());
  List->Add(std::make_unique<TvkoRequiredTourPointCheck>());
  List->Add(std::make_unique<TvkoOrderServiceOrderExactNecessaryCheck>());
  List->Add(std::make_unique<TvkoOrderBookTouristUsesCheck>());
  List->Add(std::make_unique<TvkoOrdersSupplierCheck>());
  List->Add(std::make_unique<TvkoOrderBookCustomerNeedCheck>());
  List->Add(std::make_unique<TvkoOrderBookCustomerContractInWorkCheck>());
  List->Add(std::make_unique<TvkoOrderBookIsConfirmedOrderCheck>());
  List->Add(std::make_unique<TvkoOrdersCustomerInvoiceRelationCheck>());
  List->Add(std::make_unique<TvkoOrdersSupplierInvoiceRelationCheck>());
  List->Add(std::make_unique<TvkoOrderTourstTripCheck>());
  List->Add(std::make_unique<TvkoOrderBookNegativeTourOperatorBalanceCheck>());
  List->Add(std::make_unique<TvkoOrderBookEmptyTouristDataCheck>());
  List->Add(std::make_unique<TvkoOrderPromoActionTariffMatchCheck>());
  List->Add(std::make_unique<TvkoOrdersCustomerInvoiceNegativeProfitCheck>());
  List->Add(std::make_unique<TvkoOrderBookAgeNotAllowedInitialAgeCheck>());
  List->Add(std::make_unique<TvkoOrderBookAvailabilityRequestStatusCheck>());
  List->Add(std::make_unique<TvkoOrderBookTourPacketOrdersExistsCheck>());
  List->Add(std::make_unique<TvkoOrderBookTripOrdersExistsCheck>());
  List->Add(std::make_unique<TvkoAbodeRemotingSentToSupplierCheck>());
  List->Add(std::make_unique<TvkoOrderBookTouristProfileCheck>());
  List->Add(std::make_unique<TvkoOrderBookAbodeOrdersExistsCheck>());
  List->Add(std::make_unique<TvkoOrderBookCustomOrdersExistsCheck>());
  List->Add(std::make_unique<TvkoCustomRemotingSentToSupplierCheck>());
  List->Add(std::make_unique<TvkoOrderBookEVoucherDataExistsCheck>());
  List->Add(std::make_unique<TvkoOrdersSupplierInvoiceCommissionRefundRelationCheck>());
  // Ownership of the list, and with it of the checks moved into it, passes to the caller.
  return List;
}
