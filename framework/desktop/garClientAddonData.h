// The framework's own module of every desktop session: the administration views with their
// documents and security objects, and the service actions (connection settings, change of
// password, merging reference records, the change log of the focused view or editor). Made at
// every session open and freed at its close.
#pragma once

#include <memory>
#include <string>

#include <QObject>

#include "runtime/Classes.h"

class QWidget;
class TgarApplicationExecutive;
class TgarApplicationFolder;
class TgarApplicationSecurityObject;
class TgarCustomExecutiveFrame;
class TgarWinApplicationModule;
class TpulAction;
class TpulActionList;
class TpulCustomAction;

class TgarClientAddonData : public TComponent {
public:
  static constexpr const char* StaticClassName = "TgarClientAddonData";
  explicit TgarClientAddonData(TComponent* Owner = nullptr);
  ~TgarClientAddonData() override;
  std::string ClassName() const override { return StaticClassName; }

  // The actions' owner (actions are Qt objects, the data module is not).
  QObject* ActionOwner() const { return FActions.get(); }
  TpulActionList *alClientDesktopService, *alClientCommonService, *alClientDocumentService;
  TpulAction *aConnectConfig, *aChangePassword, *aMergeRows;
  TpulAction *aLog, *aSaveDataToFile, *aLogEnable, *aLogView, *aLogDeleted, *aLogDisable;

  TgarWinApplicationModule* amClient;
  TgarApplicationFolder* afTransactionLog;
  TgarApplicationFolder* afAdministration;
  TgarApplicationSecurityObject *asChangePassword, *asAutoLogin, *aViewInaccessable, *asRestrictAccess,
      *asPrintPreviewCanEdit, *asChangeReportTemplate, *asMergeRows, *asUnlimintedRowCount, *asLogObject, *asLogView,
      *asLogClear;
  // The executive of a view by its component name ("aeUser"); null when none.
  TgarApplicationExecutive* Executive(const std::string& Name) const;

  void aConnectConfigExecute();
  void aChangePasswordExecute();
  void aMergeRowsUpdate(TpulCustomAction* Action);
  void aMergeRowsExecute();

private:
  void CreateActions();
  void CreateModule();
  void OfferActionLists(bool Add);
  std::unique_ptr<QObject> FActions;
};

// The data module while a session holds it; null otherwise.
TgarClientAddonData* ClientAddonData();

// The change log's actions (the "Журнал изменений" sub-menu and its four items, events 1023-1027)
// in List, after an optional "Сохранить данные в файле..." (1022); the focused frame executes
// them, and the list disables them for users without the rights of the change log.
void AddChangeLogActions(TpulActionList* List, bool WithSaveToFile);

// The current view of the active window when that is a classic desktop (only there can records
// be merged); null otherwise.
TgarCustomExecutiveFrame* ActiveClassicDesktopFrame();

// The module's start-up: registers the data module as a permanent component of every session,
// the administration views over the server's providers and the change log's viewer; Finalize
// undoes it.
void InitializeClientAddonData();
void FinalizeClientAddonData();
