// The tourism grid select dialogs with a group tree: a record whose "Inactive" is set is not
// offered, and the tree's groups are named in the data language. On it: the hotel dialog
// (hotels narrowed by their hotel groups) and the employee dialog (employees narrowed by their
// organisation in the organisation tree, fired employees still listed).
#pragma once

#include <memory>
#include <string>

#include "framework/select/garSelectTreeGridDlg.h"

class TDataSource;
class TpulClientDataSet;

class TvkcSelectTreeGridDialog : public TgarSelectTreeGridDialog {
  Q_OBJECT
public:
  explicit TvkcSelectTreeGridDialog(QWidget* Owner = nullptr);
  ~TvkcSelectTreeGridDialog() override;
  void GetFlagFieldName(TDC* Controller, std::string& Name) override;
  // The field whose true value marks a record no longer in use.
  virtual std::string GetInactiveFieldName() const { return "Inactive"; }
  void SetupGroupNode(QTreeWidgetItem* Node, TDataSet* Groups) override;
  TDataSet* GetGroupDataSet() override { return FGroups.get(); }

protected:
  // The groups: a cursor of the dialog's own over the common lookup of that name, with its filter.
  void SetGroupLookup(const char* Lookup);

private:
  std::unique_ptr<TpulClientDataSet> FGroups;
};

// "Выбор объекта размещения|Выбор объектов размещения": the hotels with their town, type and
// category; the tree holds the hotel groups (without the internal ones in the agency edition).
class TvkcHotelSelectDialog : public TvkcSelectTreeGridDialog {
  Q_OBJECT
public:
  explicit TvkcHotelSelectDialog(QWidget* Owner = nullptr);
  ~TvkcHotelSelectDialog() override;
  std::string GetGroupListFieldName(TDC*) override { return "vkc_HotelGroup"; }
  std::string GetGroupListKeyFieldName(TDC*) override { return "GroupId"; }
  TpulClientDataSet& List() { return *FList; }

private:
  std::unique_ptr<TpulClientDataSet> FList;
  std::unique_ptr<TDataSource> FSource;
};

// "Выбор сотрудника|Выбор сотрудников": the employees with their positions; the tree holds the
// organisations in use ("Включая дочерние организации": and those below). A fired employee is
// listed (greyed) unless the caller's keys leave him out.
class TvkcEmployeeSelectDialog : public TvkcSelectTreeGridDialog {
  Q_OBJECT
public:
  explicit TvkcEmployeeSelectDialog(QWidget* Owner = nullptr);
  ~TvkcEmployeeSelectDialog() override;
  std::string GetInactiveFieldName() const override { return "Fired"; }
  void DoLoadFilterRecord(TDC* Controller, int Record, bool& Accept) override;
  void DoFilterRecord(TDC* Controller, int Record, bool& Accept) override;
  TpulClientDataSet& List() { return *FList; }

private:
  std::unique_ptr<TpulClientDataSet> FList;
  std::unique_ptr<TDataSource> FSource;
};
