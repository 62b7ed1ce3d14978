/*
 * Turns booking result codes and the XML of cancellation terms into values and Russian texts for
 * the user. TranspFirstError reduces result rows to one code with its seat count and tourist type,
 * the same three values that TranspResultErrorText takes. ParseAvoidConditions reads the penalties
 * into rows and a flag, and AvoidConditionsCaption chooses its wording from that pair. The
 * functions keep no state between calls, and malformed XML values are reported by exceptions.
 */
#include "orders/transport/vkoTranspBookingTexts.h"

#include "runtime/pulExceptions.h"
#include "runtime/pulStrUtils.h"
#include "runtime/pulVariants.h"
#include "runtime/pulXmlUtils.h"
#include "runtime/pulXmlValues.h"

#include <strings.h>

std::string TranspResultErrorText(int32_t Code, int32_t SeatCount, const std::string& TouristTypeName) {
  switch (Code) {
    case -100: return "Неизвестная ошибка";
    case -8: return "Нет прав на бронирование мест после остановки продажи!";
    case -7: return "Нет прав на бронирование мест на дату меньше текущей!";
    case -6: return "Недостаточно мест.";
    case -5:
      return "Превышено ограничение на бронирование по типу туриста: " + TouristTypeName + " - " +
             SelectPluralForm(SeatCount, "место|места|мест", true);
    case -3: return "Нет разрешения на продажу";
    // Codes not listed, zero among them, give an empty text, so the result can also tell whether
    // there is anything to report.
    default: return std::string();
  }
}

// Unlike TranspResultErrorText, an unlisted code, even zero, gives the unknown error text, so call
// it for a code already known to be a failure. The text for -5 ends with a colon and names neither
// type nor count.
std::string TranspBookingErrorText(int32_t Code) {
  switch (Code) {
    case -3: return "Нет разрешения на продажу";
    case -5: return "Превышено ограничение на бронирование по типу туриста:";
    case -6: return "Недостаточно мест.";
    case -7: return "Нет прав на бронирование мест на дату меньше текущей!";
    case -8: return "Нет прав на бронирование мест после остановки продажи!";
    case -20:
      return "Заявка не может быть изменена. Договор с покупателем (карточка субагентства, карточка частного клиента) "
             "должен быть в статусе \" В работе\".";
    default: return "Неизвестная ошибка";
  }
}

TvkoTranspFirstError TranspFirstError(const std::vector<TvkoTranspResultCode>& Rows, bool HasFields) {
  TvkoTranspFirstError E;
  if (!HasFields) return E;
  for (const auto& R : Rows) {
    // A row without a code counts as the unknown error -100 and, being negative, ends the search.
    if (VarIsEmptyValue(R.ErrorCode)) {
      E.Code = -100;
    } else {
      E.Code = VarToIntOrZero(R.ErrorCode);
      if (!VarIsEmptyValue(R.SeatQuantity)) E.SeatCount = VarToIntOrZero(R.SeatQuantity);
      if (!R.TouristTypeName.empty()) E.TouristTypeName = R.TouristTypeName;
    }
    // Stops at the first negative code. If there is none, the code of the last row is returned.
    if (E.Code < 0) break;
  }
  return E;
}

namespace {

// Matches the attribute by namespace and local name, so the prefix used in the document does not
// matter.
bool IsNil(const TpulXMLNode& Element) {
  for (const TpulXMLNode& A : Element.Attributes())
    if (A.LocalName() == "nil" && A.NamespaceURI() == XMLSchemaInstanceNamespace)
      return strcasecmp(A.NodeValue().c_str(), "true") == 0;
  return false;
}

// The path in the message tells which element lacks the child, and the exception ends the whole
// parse.
TpulXMLNode Required(const TpulXMLNode& Penalty, const char* Name) {
  TpulXMLNode Child = FindXMLChild(Penalty, Name, "");
  if (Child.IsNull()) throw Exception("Не найден элемент " + GetXMLNodePath(Penalty) + "/" + Name);
  return Child;
}

// Works in integers throughout, so no binary rounding enters the sum.
Currency ParseAmount(const std::string& Text) {
  // A decimal amount: optional sign, digits, an optional point and up to four decimals.
  size_t I = 0;
  bool Negative = false;
  if (I < Text.size() && (Text[I] == '-' || Text[I] == '+')) Negative = Text[I++] == '-';
  int64_t Whole = 0, Fraction = 0;
  int Digits = 0, Decimals = 0;
  for (; I < Text.size() && Text[I] >= '0' && Text[I] <= '9'; ++I, ++Digits) {
    // Checked before the multiplication: it keeps Whole * 10 + 9 within INT64_MAX / Scale, so the
    // later scaling cannot overflow.
    if (Whole > (INT64_MAX / Currency::Scale - 9) / 10) throw Exception("Неверное значение суммы: " + Text);
    Whole = Whole * 10 + (Text[I] - '0');
  }
  if (I < Text.size() && Text[I] == '.') {
    // Digits after the fourth decimal are read but dropped, not rounded: "1.23456" becomes 1.2345.
    for (++I; I < Text.size() && Text[I] >= '0' && Text[I] <= '9'; ++I)
      if (Decimals < 4) {
        Fraction = Fraction * 10 + (Text[I] - '0');
        ++Decimals;
      }
  }
  // Anything left over, such as the comma in "1,5" or a trailing space, is refused, and so is a
  // text without digits. ".5" and "5." both pass.
  if (I != Text.size() || (Digits == 0 && Decimals == 0)) throw Exception("Неверное значение суммы: " + Text);
  // Pads the fraction to four places: "12.5" has Fraction 5 with one decimal, which becomes 5000
  // and is added to 12 * Scale.
  for (int D = Decimals; D < 4; ++D) Fraction *= 10;
  const int64_t Raw = Whole * Currency::Scale + Fraction;
  return Currency::FromRaw(Negative ? -Raw : Raw);
}

}  // namespace

TvkoAvoidConditions ParseAvoidConditions(const std::string& Text) {
  TvkoAvoidConditions C;
  if (Text.empty()) return C;
  TpulXMLDocument Doc = LoadXMLDocumentFromText(Text, false);
  TpulXMLNode Root = Doc.DocumentElement();
  if (Root.IsNull()) return C;
  // Assumes no penalties as soon as the root has children; a non-zero sum below withdraws that. A
  // root without children leaves the flag false and the rows empty, which the caption treats as
  // not yet determined.
  C.NoPenalties = Root.HasChildNodes();
  for (const TpulXMLNode& Node : Root.ChildNodes()) {
    if (!Node.IsElement() || Node.LocalName() != "Penalty") continue;
    TpulXMLNode DateNode = Required(Node, "AvoidanceDate");
    TpulXMLNode SumNode = Required(Node, "PenaltySum");
    TvkoAvoidCondition Row;
    // A nil date stays Null, and the row is still kept if its sum is not zero.
    Row.AvoidanceDate = Variant::Null();
    if (!IsNil(DateNode)) {
      TDateTime Date;
      const std::string DateText = DateNode.Text();
      if (!TryXMLTextToDateTime(DateText, Date)) throw Exception("Неверное значение даты: " + DateText);
      Row.AvoidanceDate = Date;
    }
    Row.PenaltySum = IsNil(SumNode) ? Currency() : ParseAmount(SumNode.Text());
    // Zero and nil sums make no row. Sums of 0 and 150 give one row and a false flag; two zeros
    // give no rows and leave the flag true.
    if (Row.PenaltySum != Currency()) {
      C.NoPenalties = false;
      C.Rows.push_back(Row);
    }
  }
  return C;
}

std::string AvoidConditionsCaption(bool OnlyAddedOrder, const TvkoAvoidConditions& Conditions, bool Preliminary) {
  std::string Text;
  if (OnlyAddedOrder) Text = "Условия аннуляции рассчитаны только для добавляемого заказа.\n";
  // With neither rows nor the flag the terms are unknown, so the text returns early without the
  // preliminary note, though the remark about the added order stays in front.
  if (Conditions.Rows.empty() && !Conditions.NoPenalties)
    return Text + "Сумма возмещения фактических затрат туроператора будет определена после обработки аннуляции заказа.";
  Text += Conditions.NoPenalties
              ? "Аннуляция выбранных услуг не влечет за собой возмещения фактических затрат туроператора."
              : "Аннуляция, начиная с указанных дат, повлечет за собой возмещение фактических затрат туроператора.";
  if (Preliminary) Text += "\nУсловия аннуляции рассчитаны предварительно и могут измениться после подтверждения услуг.";
  return Text;
}
