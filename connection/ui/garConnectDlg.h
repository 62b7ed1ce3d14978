// The connection settings dialog: the named configurations of the connection list, and for the
// selected one its name, kind and the kind's settings, its alternative connections and the
// database to open. OK writes the edits back and saves the list; Cancel reloads it from the file.
#pragma once

#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTabBar>

#include <memory>

#include "connection/garConnectionList.h"
#include "connection/ui/garLoginDlg.h"
#include "controls/pulControls.h"
#include "controls/pulForms.h"

class TgarConnectionBroker;

// The web settings and the alternative connections of a configuration.
class TgarConnectionBrokerBox : public TpulFrame {
  Q_OBJECT
public:
  explicit TgarConnectionBrokerBox(QWidget* Owner = nullptr);
  QCheckBox* cbSyncPropertiesWithServer;
  QTabBar* tcBrokerConnection;
  TpulButton* bDeleteBrokerConnectionItem;
  QGroupBox* gbWeb;
  QLineEdit* eWebURL;
  QCheckBox* cbWebPreconfig;
  QCheckBox* cbWebIgnoreInvalidCerts;
  QGroupBox* gbWebTimeouts;
  QSpinBox* eWebConnectTimeout;
  QSpinBox* eWebSendTimeout;
  QSpinBox* eWebReceiveTimeout;
  QCheckBox* cbWebUseProxy;
  QGroupBox* gbWebProxy;
  QLineEdit* eWebProxy;
  QLineEdit* eWebProxyByPass;
  QGroupBox* gbWebLogin;
  QLineEdit* eWebUser;
  QLineEdit* eWebPassword;
};

class TgarConnectDialog : public TpulForm {
  Q_OBJECT
public:
  TgarConnectDialog(TgarConnectionListConfigurationData& List, QWidget* Owner = nullptr);
  ~TgarConnectDialog() override;
  // Fills the list and selects Configuration (the default one when null); an empty list gets
  // one new configuration first.
  void Fill(TgarConnectionConfiguration* Configuration);
  TgarConnectionConfiguration* Selected() const;

  QListWidget* lvConfigs;
  TpulButton* bAdd;
  TpulButton* bDelete;
  QLineEdit* eName;
  QComboBox* cbConnectionType;
  QStackedWidget* PageControl;
  QWidget* tsCOM;
  QWidget* tsDCOM;
  QWidget* tsWeb;
  QWidget* tsSocket;
  QLineEdit* eDCOMServer;
  QCheckBox* cbWebInterceptData;
  QLineEdit* eSocketHost;
  QSpinBox* eSocketPort;
  QCheckBox* cbSocketInterceptData;
  TgarPopupComboBox* cbDatabase;
  TpulButton* bOk;
  TpulButton* bCancel;
  TgarConnectionBrokerBox* BrokerBox;
  // The broker that lists the server's databases (events of the session's broker are copied in).
  std::unique_ptr<TgarConnectionBroker> conDatabaseList;

  void ShowConfiguration();
  void StoreConfiguration();
  void UpdateControls();
  void bAddClick();
  void bDeleteClick();
  void lvConfigsChange();
  void lvConfigsEdited(QListWidgetItem* Item);
  void eNameChange();
  void cbConnectionTypeChange();
  void PropertyChange();
  void cbWebPreconfigClick();
  void tcBrokerConnectionChange(int Index);
  void bDeleteBrokerConnectionItemClick();
  void cbDatabasePopup();
  void cbDatabaseChange();
  void bOkClick();
  void bCancelClick();

protected:
  void keyPressEvent(QKeyEvent* e) override;

private:
  TrotConnectionPropertiesConfiguration* CurrentProperties() const;
  void ShowTabs();
  void FillDatabaseDefault();
  TgarConnectionListConfigurationData& FList;
  TgarConnectionConfiguration* FCurrent = nullptr;
  int FCurrentTab = 0;
  bool FUpdating = false;
  bool FPropertiesChanged = true;
  QString FLastName;
};

// Shows the dialog on List; on OK Configuration is the one selected and the result is True.
bool ExecuteConnectDialog(TgarConnectionListConfigurationData& List, TgarConnectionConfiguration*& Configuration);
