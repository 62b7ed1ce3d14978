#include "garClientDm.h"

#include "garDsnapSessionData.h"
#include "garReferenceLookup.h"
#include "pulCodePage.h"
#include "pulFormat.h"
#include "pulMainThread.h"
#include "pulSysUtils.h"
#include "pulTimezone.h"
#include "pulVariants.h"
#include "pulVclUtils.h"

namespace {

bool Empty(const Variant& V) { return VarIsEmptyValue(V); }

bool Flag(const Variant& V) { return !VarIsEmptyValue(V) && V.AsBoolean(); }

const char* const MonthNames[] = {"Январь", "Февраль", "Март",     "Апрель",  "Май",    "Июнь",
                                  "Июль",   "Август",  "Сентябрь", "Октябрь", "Ноябрь", "Декабрь"};

} // namespace

TgarClientData::TgarClientData() {
  for (int m = 1; m <= 12; ++m) MonthItems.push_back({MonthNames[m - 1], m});
  srSystem.Bold = true;
  srSystem.TextColor = Qt::gray;
  srDefault.Bold = true;
  srInactive.Italic = true;
  srInactive.TextColor = Qt::gray;
  // Calls made on the main thread show the server-call cursor until the loop turns again.
  Server->OnInvokeServer = [](TpulRemoteConnection*) {
    if (IsMainThread()) SetTemporaryCursor(crSQLWait);
  };
}

TgarClientData::~TgarClientData() = default;

std::string TgarClientData::UTCDateTimeDisplayText(const Variant& Value, bool ShowTime, const std::string& EmptyText) {
  if (Empty(Value)) return EmptyText;
  TDateTime local = UTCTimeToLocalTime(TDateTime(Value.AsDouble()));
  auto& fs = FormatSettings();
  return FormatDateTime(ShowTime ? fs.ShortDateFormat + " " + fs.LongTimeFormat : fs.ShortDateFormat, local);
}

std::string TgarClientData::UTCDateTimeHint(const Variant& Value, bool ShowTime) {
  if (Empty(Value)) return "";
  TFormatSettings fs = FormatSettings();
  // The short time format when the editor shows time, else the long one.
  if (ShowTime) fs.LongTimeFormat = "hh:nn";
  return "Время UTC/GMT (по Гринвичу): " + DateTimeToZoneText(TDateTime(Value.AsDouble()), fs);
}

std::string TgarClientData::UTCInputDateTimeHint(const Variant& LocalValue, bool ShowTime, const TGUID& Zone) {
  if (Empty(LocalValue)) return "";
  TDateTime local(LocalValue.AsDouble());
  TDateTime utc = IsNullGUID(Zone) ? LocalTimeToUTCTime(false, local)
                                   : ZoneTimeToUTC(Zone, false, local, &dsTimezoneLookup);
  return UTCDateTimeHint(Variant(utc), ShowTime);
}

std::string TgarClientData::TimezoneHint(const Variant& Key, TpulLanguageId Language) {
  if (Empty(Key)) return "";
  std::u16string text;
  GetReferenceName(&dsTimezoneLookup, Key, Language, true, "name_multilanguage", "shortname", text);
  return WideToUtf8(text);
}

std::string TgarClientData::RemotingHint(const Variant& Key) {
  if (Empty(Key)) return "";
  Variant values;
  LookupReferenceValues(&dsRemotingLookup, Key, "active;allowincoming;allowoutgoing", values);
  auto item = [&](int i) { return VarIsArray(values) ? VarArrayGet(values, {i}) : Variant::Null(); };
  return std::string("Удаленное взаимодействие ") + (Flag(item(0)) ? "Активно" : "Отключено") +
         "\n\rВходящие соединения: " + (Flag(item(1)) ? "Разрешено" : "Запрещено") +
         "\n\rИсходящие соединения: " + (Flag(item(2)) ? "Разрешено" : "Запрещено");
}

void TgarClientData::ValidateRowCount(const Variant& Value) {
  if (Empty(Value)) throw Exception("Поле не может быть пустым");
}

TgarClientData* GetClientData() {
  auto* s = GetDsnapSessionData();
  return s ? dynamic_cast<TgarClientData*>(&s->ClientData()) : nullptr;
}
