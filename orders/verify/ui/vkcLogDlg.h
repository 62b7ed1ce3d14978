// The protocol dialog: the records of a protocol in a grid (an image for the kind, the text, a link
// that runs the record's fix action). Its opener decides by the dialog's answer whether the action
// that caused the check (a save) goes on. Modal during a save; modeless after the explicit check,
// where it stays beside the editor, can be minimised and is refilled in place by a re-check.
#pragma once

#include <QAbstractTableModel>
#include <QPointer>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "tourism/dialogs/vkcAppSizeableDlg.h"
#include "runtime/Variant.h"

class QLabel;
class QSortFilterProxyModel;
class QTableView;
class TpulButton;
class TvkcProtocol;
class TvkcLogDialog;
class IvkcLogDlgNavigation;

// Result codes of the dialog.
enum : uint8_t { ldrNone = 0, ldrOk = 2, ldrCancel = 3, ldrIgnore = 4, ldrLink = 5 };

// The image index of a record kind in the common 16 × 16 image list (26, 54, 53, 48).
int32_t ProtocolKindImageIndex(uint8_t Kind);

// The grid's data: one row per record of the protocol; items 0 image index, 1 kind name,
// 2 text, 3 link caption (in the dialog's language).
class TDescDataSource : public QAbstractTableModel {
  Q_OBJECT
public:
  TDescDataSource(TvkcLogDialog* Dialog);
  TvkcProtocol* Protocol = nullptr;
  int32_t GetRecordCount() const;
  // Null for a record index past the end and for any other item.
  Variant GetValue(int32_t Record, int32_t Item) const;
  void DataChanged();

  int rowCount(const QModelIndex& Parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& Parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& Index, int Role) const override;
  QVariant headerData(int Section, Qt::Orientation Orientation, int Role) const override;

private:
  TvkcLogDialog* FDialog;
};

class TvkcLogDialog : public TvkcApplicationSizeableDialog {
  Q_OBJECT
public:
  explicit TvkcLogDialog(QWidget* Owner = nullptr);
  ~TvkcLogDialog() override;

  TvkcProtocol* Protocol = nullptr;
  std::shared_ptr<IvkcLogDlgNavigation> Navigation;
  bool Modal = false;
  bool CancelMode = false;
  uint8_t Result = ldrNone;

  virtual bool CanIgnore() { return !CancelMode; }
  // False while the protocol holds an error (kind 3).
  virtual bool CanClose();
  virtual void UpdateState() {}
  bool HasTaskbarButton() const override { return true; }
  bool CanMinimize() const override { return true; }
  void DoCreate() override;
  bool IsShowingModal() const { return FShowingModal; }
  // Fills the grid from the protocol, sets the buttons and shows the dialog as Modal asks (a
  // modal show returns when the user has closed it).
  void Refresh();
  void ExecuteFix(int32_t RecordIndex);
  // The protocol is about to be refilled: the grid lets go of its records until the next Refresh.
  void ProtocolChanging();

  void aOkExecute();
  void aIgnoreExecute();
  void bCancelClick();
  void aReCheckExecute();
  // A click on a link cell (the record index, -1 for none).
  void LinkClicked(int32_t RecordIndex);

  QWidget *pEmptyCaption, *pInfo, *pIcon;
  QLabel *lEmptyCaption, *iIcon, *lTitle;
  QTableView* dgLog;
  TpulButton *bReCheck, *bIgnore;
  TDescDataSource* DataSource() const { return FDataSource; }
  // The record index of a grid row as shown (sorted).
  int32_t RecordOfRow(int32_t Row) const;

protected:
  void closeEvent(QCloseEvent* e) override;
  void PlaceButtons();

private:
  TDescDataSource* FDataSource;
  QSortFilterProxyModel* FSorted;
  bool FShowingModal = false;
  bool FForgotten = false;
  void Forget();
};

// Shows the opener's protocol dialog (made of the factory's class when the opener has none) with
// the protocol and the texts; the dialog's result (read after a modal dialog was closed). The
// result is cleared on every call, so no earlier answer reaches a save.
uint8_t ShowProtocolDialog(const std::function<TvkcLogDialog*()>& DialogClass, TvkcProtocol* Protocol,
                           const std::string& Caption, bool CancelMode,
                           const std::shared_ptr<IvkcLogDlgNavigation>& Navigation, const std::string& Title, bool Modal);
