/*
 * Fills the session-wide client data: month choices, text styles, the repository of shared editor
 * settings, and the texts that forms show for UTC times, time zones and remoting records. The
 * constructor sets the plain data first, installs the cursor handler on the server connection, and
 * then builds the repository, which reads the month list and the number limits. Values are held in
 * UTC and turned into local time just before formatting; the input hint goes the other way and
 * then reuses the display hint. The time zone and remoting hints read the same lookup lists that
 * feed the editors' drop-downs.
 */
#include "connection/ui/garClientDm.h"

#include "session/garDsnapSessionData.h"
#include "controls/grid/garEditProperties.h"
#include "controls/grid/garLookupComboBox.h"
#include "controls/grid/garMLCtrls.h"
#include "framework/garReferenceLookup.h"
#include "runtime/pulCodePage.h"
#include "runtime/pulFormat.h"
#include "runtime/pulMainThread.h"
#include "runtime/pulSysUtils.h"
#include "runtime/pulTimezone.h"
#include "runtime/pulVariants.h"
#include "controls/pulVclUtils.h"

namespace {


// A null or empty field counts as false, so a record that was not found reads as switched off.
bool Flag(const Variant& V) { return !VarIsEmptyValue(V) && V.AsBoolean(); }

const char* const MonthNames[] = {"Январь", "Февраль", "Март",     "Апрель",  "Май",    "Июнь",
                                  "Июль",   "Август",  "Сентябрь", "Октябрь", "Ноябрь", "Декабрь"};

} // namespace

// MonthItems must be filled before CreateRepository runs, because the month editor copies its
// names from there.
TgarClientData::TgarClientData() {
  // Pairs a zero-based array entry with a one-based month: m = 3 takes MonthNames[2], "Март", with
  // the number 3.
  for (int m = 1; m <= 12; ++m) MonthItems.push_back({MonthNames[m - 1], m});
  srSystem.Bold = true;
  srSystem.TextColor = Qt::gray;
  srDefault.Bold = true;
  srInactive.Italic = true;
  srInactive.TextColor = Qt::gray;
  // Calls made on the main thread show the server-call cursor until the loop turns again.
  Server->OnInvokeServer = [](TpulRemoteConnection*) {
    // The cursor belongs to the user interface, so a call made on a worker thread leaves it alone.
    if (IsMainThread()) SetTemporaryCursor(crSQLWait);
  };
  CreateRepository();
}

// Defined here and not in the header, where the repository is just a forward declaration: the
// unique_ptr needs the complete type to delete it.
TgarClientData::~TgarClientData() = default;

namespace {

template <class I> I* NewItem(TgarEditRepository& Repository, const char* Name) {
  I* Item = Repository.CreateItem<I>();
  Item->setObjectName(Name);
  return Item;
}

// The editor's value is the record's guid. The List behind the data source has to outlive the
// item.
void SetLookup(TgarEditRepositoryLookupComboBoxItem* Item, TgarClientDataSource& List) {
  auto* P = Item->GetProperties();
  P->SetKeyFieldNames("guid");
  P->SetListSource(List.DataSource());
}

} // namespace

void TgarClientData::CreateRepository() {
  FRepository = std::make_unique<TgarEditRepository>();
  FRepository->setObjectName("garClientDataRepository");
  TgarEditRepository& R = *FRepository;
  erRoleLookup = NewItem<TgarEditRepositoryLookupComboBoxItem>(R, "erRoleLookup");
  SetLookup(erRoleLookup, dsRoleLookup);
  erDescription = NewItem<TgarEditRepositoryMultiLanguageMemoItem>(R, "erDescription");
  // The lists of time zones, jobs and remote systems; their drop-downs offer the active records
  // (the active lookups are clones of the full lists).
  erTimezoneLookup = NewItem<TgarEditRepositoryLookupComboBoxItem>(R, "erTimezoneLookup");
  SetLookup(erTimezoneLookup, dsTimezoneLookup);
  erInactive = NewItem<TgarEditRepositoryCheckBoxItem>(R, "erInactive");
  erInactive->GetProperties()->SetCaption("&Неактивен");
  erGenderImageComboBox = NewItem<TgarEditRepositoryImageComboBoxItem>(R, "erGenderImageComboBox");
  erServerState = NewItem<TgarEditRepositoryImageComboBoxItem>(R, "erServerState");
  erModifyKind = NewItem<TgarEditRepositoryImageComboBoxItem>(R, "erModifyKind");
  erModifyKind->GetProperties()->Items() = {
      {Variant(1), "Изменение", -1}, {Variant(2), "Добавление", -1}, {Variant(3), "Удаление", -1}};
  erLogObjectType = NewItem<TgarEditRepositoryImageComboBoxItem>(R, "erLogObjectType");
  erProcessIsolationImageComboBox = NewItem<TgarEditRepositoryImageComboBoxItem>(R, "erProcessIsolationImageComboBox");
  erNoticeEngineKind = NewItem<TgarEditRepositoryImageComboBoxItem>(R, "erNoticeEngineKind");
  eMessageDirectionImageComboBox = NewItem<TgarEditRepositoryImageComboBoxItem>(R, "eMessageDirectionImageComboBox");
  erUTCDateTime = NewItem<TgarEditRepositoryDateItem>(R, "erUTCDateTime");
  erUTCDateTime->GetProperties()->SetShowTime(true);
  erUTCInputDateTime = NewItem<TgarEditRepositoryDateItem>(R, "erUTCInputDateTime");
  erUTCInputDateTime->GetProperties()->SetShowTime(true);
  erRowCount = NewItem<TgarEditRepositorySpinItem>(R, "erRowCount");
  erRowCount->GetProperties()->SetMinValue(0);
  erRowCount->GetProperties()->SetMaxValue(RowCountMax);
  // Reports the refusal through Error and ErrorText for the editor to show; ValidateRowCount
  // applies the same rule by throwing.
  erRowCount->GetProperties()->OnValidate = [](QObject*, Variant& Value, std::string& ErrorText, bool& Error) {
    if (!VarIsEmptyValue(Value)) return;
    Error = true;
    ErrorText = "Поле не может быть пустым";
  };
  erYearSpinEdit = NewItem<TgarEditRepositorySpinItem>(R, "erYearSpinEdit");
  erYearSpinEdit->GetProperties()->SetMinValue(YearMin);
  erYearSpinEdit->GetProperties()->SetMaxValue(YearMax);
  erMonthComboBox = NewItem<TgarEditRepositoryComboBoxItem>(R, "erMonthComboBox");
  // The editor gets the names without their numbers, so a form derives the number from the
  // position: index 0 is month 1, index 11 is month 12.
  for (const auto& [Name, Number] : MonthItems) erMonthComboBox->GetProperties()->Items().push_back(Name);
  erJobLookup = NewItem<TgarEditRepositoryLookupComboBoxItem>(R, "erJobLookup");
  SetLookup(erJobLookup, dsJobLookup);
  erNoticeEvents = NewItem<TgarEditRepositoryButtonItem>(R, "erNoticeEvents");
  erRemotingLookup = NewItem<TgarEditRepositoryLookupComboBoxItem>(R, "erRemotingLookup");
  SetLookup(erRemotingLookup, dsRemotingLookup);
  // One pass of Changed() after the properties above are set; an item added to this method must be
  // created before this loop to be included.
  for (TgarEditRepositoryItem* Item : R.Items()) Item->Properties()->Changed();
  FViews = std::make_unique<QObject>();
  FViews->setObjectName("vrClient");
  // vrClient is a plain pointer for the forms; FViews keeps the ownership.
  vrClient = FViews.get();
  hcClient.CaptionFont = QFont("Tahoma");
  hcClient.CaptionFont.setBold(true);
  hcClient.TextFont = QFont("Tahoma");
}

// Updates both the stored limit and the editor that already exists, since CreateRepository read
// RowCountMax just once. Changed() follows because the pass over the items is long over by then.
void TgarClientData::SetRowCountMax(int Value) {
  RowCountMax = Value;
  erRowCount->GetProperties()->SetMaxValue(Value);
  erRowCount->GetProperties()->Changed();
}

// The conversion comes before the format choice, so even a date without time is the local date:
// 22:30 UTC on the 5th shows as the 6th on a computer three hours ahead.
std::string TgarClientData::UTCDateTimeDisplayText(const Variant& Value, bool ShowTime, const std::string& EmptyText) {
  if (VarIsEmptyValue(Value)) return EmptyText;
  TDateTime local = UTCTimeToLocalTime(TDateTime(Value.AsDouble()));
  auto& fs = FormatSettings();
  return FormatDateTime(ShowTime ? fs.ShortDateFormat + " " + fs.LongTimeFormat : fs.ShortDateFormat, local);
}

std::string TgarClientData::UTCDateTimeHint(const Variant& Value, bool ShowTime) {
  if (VarIsEmptyValue(Value)) return "";
  // Taken as a copy so that the changed time format below stays within this call and does not
  // reach other users of the global settings.
  TFormatSettings fs = FormatSettings();
  // The short time format when the editor shows time, else the long one.
  if (ShowTime) fs.LongTimeFormat = "hh:nn";
  return "Время UTC/GMT (по Гринвичу): " + DateTimeToZoneText(TDateTime(Value.AsDouble()), fs);
}

std::string TgarClientData::UTCInputDateTimeHint(const Variant& LocalValue, bool ShowTime, const TGUID& Zone) {
  if (VarIsEmptyValue(LocalValue)) return "";
  TDateTime local(LocalValue.AsDouble());
  // A null Zone means the computer's own time zone; otherwise the zone is looked up in
  // dsTimezoneLookup, which is why this method is not static like its neighbours.
  TDateTime utc = IsNullGUID(Zone) ? LocalTimeToUTCTime(false, local)
                                   : ZoneTimeToUTC(Zone, false, local, &dsTimezoneLookup);
  return UTCDateTimeHint(Variant(utc), ShowTime);
}

std::string TgarClientData::TimezoneHint(const Variant& Key, TpulLanguageId Language) {
  if (VarIsEmptyValue(Key)) return "";
  std::u16string text;
  // The lookup delivers UTF-16, while the hints of this class are UTF-8, hence the conversion on
  // return.
  GetReferenceName(&dsTimezoneLookup, Key, Language, true, "name_multilanguage", "shortname", text);
  return WideToUtf8(text);
}

std::string TgarClientData::RemotingHint(const Variant& Key) {
  if (VarIsEmptyValue(Key)) return "";
  Variant values;
  LookupReferenceValues(&dsRemotingLookup, Key, "active;allowincoming;allowoutgoing", values);
  // The positions follow the field list above: 0 is active, 1 is incoming, 2 is outgoing. When no
  // array came back, each position yields Null, which Flag reads as false, and the hint says
  // "Отключено" and twice "Запрещено".
  auto item = [&](int i) { return VarIsArray(values) ? VarArrayGet(values, {i}) : Variant::Null(); };
  return std::string("Удаленное взаимодействие ") + (Flag(item(0)) ? "Активно" : "Отключено") +
         "\n\rВходящие соединения: " + (Flag(item(1)) ? "Разрешено" : "Запрещено") +
         "\n\rИсходящие соединения: " + (Flag(item(2)) ? "Разрешено" : "Запрещено");
}

void TgarClientData::ValidateRowCount(const Variant& Value) {
  if (VarIsEmptyValue(Value)) throw Exception("Поле не может быть пустым");
}

TgarClientData* GetClientData() {
  auto* s = GetDsnapSessionData();
  // The cast also gives null when the session's client data is of another class, so callers have
  // to test the result even while a session exists.
  return s ? dynamic_cast<TgarClientData*>(&s->ClientData()) : nullptr;
}
