// The tourism layer's start-up: the registrations the program makes once at start (InitializeVkc)
// and removes at exit (FinalizeVkc). Every session open then creates the tourism common data
// module, loads the employee environment and access rules, warns when the employee's context is
// incomplete, and creates the reference-book and tour-operator modules.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "runtime/Classes.h"
#include "runtime/Variant.h"

// The tourism subsystem's node of the application tree.
inline constexpr char vkcTourismSubsystem[] = "{5734BEEE-7495-4ACB-A170-1B3C0869DEFA}";

class TgarCustomClientSession;
class TvkcCommonData;
class TgarDsnapSessionData;
class TgarEditProperties;
class TDataSet;
class TField;

// Registrations in the order the layer needs them: the clock limit, the add-on procedures
// (tourism common data, tourism reference books, tour-operator common data and reference books),
// the switches and hooks of the agency edition cleared, the change log's names of special offers
// and touragency contracts and its editor of hotel contract visit lists. FinalizeVkc removes them
// in reverse.
void InitializeVkc();
void FinalizeVkc();

// The session's add-on procedure: the module (nothing when the server has no tourism subsystem),
// whose reading the session runs at once or, when it defers its loads, after its desktop is shown
// (LoadVkcSessionData).
void VkcCommonAddonProc(TgarCustomClientSession& Session, std::unique_ptr<TComponent>& Component);
// The module's data (LoadData), the employee environment and access rules (a failure there is
// shown and the start-up goes on), then the warning about the employee's context.
void LoadVkcSessionData(TvkcCommonData& Module, TgarCustomClientSession& Session);
// Call 303: the employee's access rule rows.
void CallGetEmployeeAccessRules(const Variant& EmployeeId, Variant& Rows);
// At most five minutes of clock deviation (a smaller allowance stays).
void LimitClockDeviation(TgarDsnapSessionData& Session);
// The identity text of a logged special offer (the server's, asked once per record).
std::string SPOIdentityText(TDataSet& Record);
// The change log's editor of a hotel contract field: the integer list item's properties for the
// stored visit steps and durations; nullptr (the log's default) for any other field.
TgarEditProperties* HotelContractLogFieldEditor(TField* Field);
// The properties of the integer list repository item (comma-separated numbers), installed by the
// visual layer; nullptr while it has none.
TgarEditProperties*& VkcIntegerNumberListProperties();

// The start-up warning box (the user interface installs it; without it the warning is dropped).
std::function<void(const std::string& Text)>& VkcShowWarningHook();
inline constexpr const char* vkcWarnNoEmployee =
    "Текущий пользователь не соответствует ни одному сотруднику. Будут недоступны документы";
inline constexpr const char* vkcWarnNoOrg = "Текущий сотрудник не привязан ни к одной организации. Будут недоступны документы";
inline constexpr const char* vkcWarnNoCurrency =
    "Не определена валюта/правило конвертации для организации сотрудника. Информация о ценах будет недоступна";
inline constexpr const char* vkcWarnNoPriceList =
    "Не определен прайс-лист по умолчанию для организации сотрудника. Будет использоваться общий прайс-лист";
// The first warning that applies to VkcEnvironment, or empty.
std::string EmployeeContextWarning();
