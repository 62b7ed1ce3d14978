// The session's client data module: the broker every server connection goes through, the shared
// reference lookups of the common client data, and what many forms share: the month and year
// choices, the text styles, and the texts that editors of UTC times, time zones and remoting
// records show as values and hints.
#pragma once

#include <QColor>
#include <QFont>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "runtime/Variant.h"
#include "framework/garCommonClientDm.h"
#include "runtime/pulMultiLanguage.h"

class QObject;
class TgarEditRepository;
class TgarEditRepositoryLookupComboBoxItem;
class TgarEditRepositoryMultiLanguageMemoItem;
class TgarEditRepositoryCheckBoxItem;
class TgarEditRepositoryImageComboBoxItem;
class TgarEditRepositoryDateItem;
class TgarEditRepositorySpinItem;
class TgarEditRepositoryComboBoxItem;
class TgarEditRepositoryButtonItem;

// The fonts of the hints of the forms (Tahoma, Russian character set in the original).
struct TgarHintStyle {
  QFont CaptionFont, TextFont;
};

struct TgarTextStyle {
  bool Bold = false, Italic = false;
  QColor TextColor; // invalid: the editor's own
};

class TgarClientData : public TgarCommonClientData {
public:
  TgarClientData();
  ~TgarClientData() override;

  // erMonthComboBox: the twelve long month names with their numbers 1 to 12.
  std::vector<std::pair<std::string, int>> MonthItems;
  // erYearSpinEdit: the years of the system's minimum and maximum dates.
  int YearMin = 1900, YearMax = 9999;
  // erRowCount's upper limit (raised for users allowed unlimited selections).
  int RowCountMax = 100000;
  TgarTextStyle srSystem, srInactive, srDefault, rsNotReadedIncoming, rsReadedIncoming, rsNotReadedOutcoming;

  // The editor settings forms share (owned by the repository below).
  TgarEditRepository* Repository() const { return FRepository.get(); }
  TgarEditRepositoryLookupComboBoxItem *erRoleLookup, *erTimezoneLookup, *erJobLookup, *erRemotingLookup;
  TgarEditRepositoryMultiLanguageMemoItem* erDescription;
  TgarEditRepositoryCheckBoxItem* erInactive;
  TgarEditRepositoryImageComboBoxItem *erGenderImageComboBox, *erServerState, *erModifyKind, *erLogObjectType,
      *erProcessIsolationImageComboBox, *erNoticeEngineKind, *eMessageDirectionImageComboBox;
  TgarEditRepositoryDateItem *erUTCDateTime, *erUTCInputDateTime;
  TgarEditRepositorySpinItem *erRowCount, *erYearSpinEdit;
  TgarEditRepositoryComboBoxItem* erMonthComboBox;
  TgarEditRepositoryButtonItem* erNoticeEvents;
  // The grid views forms share (their lookups' drop-downs), and the hints' fonts.
  QObject* vrClient;
  TgarHintStyle hcClient;
  // Raises or lowers the limit of erRowCount (the unlimited-selection right raises it to the most
  // an integer holds).
  void SetRowCountMax(int Value);

  // erUTCDateTime: the value shown (local time; with or without the time part), the editor's
  // empty text for an empty value.
  static std::string UTCDateTimeDisplayText(const Variant& Value, bool ShowTime, const std::string& EmptyText = "");
  // erUTCDateTime's hint: "Время UTC/GMT (по Гринвичу): ..." (empty for an empty value).
  static std::string UTCDateTimeHint(const Variant& Value, bool ShowTime);
  // erUTCInputDateTime's hint for an entered local value (converted by the record's time zone
  // when one is given, else by the computer's).
  std::string UTCInputDateTimeHint(const Variant& LocalValue, bool ShowTime, const TGUID& Zone = TGUID{});
  // erTimezoneLookup's hint: the zone's name in Language.
  std::string TimezoneHint(const Variant& Key, TpulLanguageId Language);
  // erRemotingLookup's hint: the remoting record's state and directions.
  std::string RemotingHint(const Variant& Key);
  // erRowCount's validation: an empty value is refused.
  static void ValidateRowCount(const Variant& Value);

private:
  void CreateRepository();
  std::unique_ptr<TgarEditRepository> FRepository;
  std::unique_ptr<QObject> FViews;
};

// The session's client data module; null without a session.
TgarClientData* GetClientData();
