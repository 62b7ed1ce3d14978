// The tourism grid select dialog and the reference dialogs built on it: a record whose "Inactive"
// is set is not offered (in multi-select mode a stored one stays, greyed); the partner and
// juridical person dialogs put a filter bar above the grid ("География:", "ИНН:", "КПП:" and
// "Отобрать") over a private clone of the common lookup they list.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "framework/select/garDBSelectDlg.h"
#include "framework/select/garGridSelectDlg.h"
#include "tourism/cards/vkcSelectTreeGridDlg.h"

class QLineEdit;
class TgarTreeLookupEdit;
class TgarTreeRepository;
class TpulButton;
class TpulClientDataSet;

class TvkcSelectGridDialog : public TgarGridSelectDialog {
  Q_OBJECT
public:
  explicit TvkcSelectGridDialog(QWidget* Owner = nullptr);
  void GetFlagFieldName(TDC* Controller, std::string& Name) override;
  // The field whose true value marks a record no longer in use.
  virtual std::string GetInactiveFieldName() const { return "Inactive"; }
};

// The partner dialog narrows its list by the partner groups as well; the juridical persons have no
// groups, and their dialog shows no group tree.
class TvkcReferenceSelectDialog : public TvkcSelectTreeGridDialog {
  Q_OBJECT
public:
  explicit TvkcReferenceSelectDialog(QWidget* Owner = nullptr);
  ~TvkcReferenceSelectDialog() override;

  QWidget* pFilter;
  TgarTreeLookupEdit* eGeo;
  QLineEdit *eTIN, *eKpp;
  TpulButton* bRefresh;

  // "Отобрать": the filters are read again and the list shows what passes them.
  virtual void Refilter() = 0;
  const TvkcGeographyFilter& Geography() const { return FGeography; }
  // The card of the focused record, opened from the key column's button (false: none focused).
  bool OpenFocusedCard();
  // The key column: the one cell that opens in place, to offer the card's button.
  class TgarGridColumn* CardColumn() const { return FCardColumn; }

protected:
  // The key column offers the card of its record: every other column is read-only, the key
  // column's editor takes no typing, shows only the card's button, and a double click in it picks
  // the record. The card is the document's (by its GUID), else the card class's.
  void OpenCardsFromColumn(class TgarGridColumn* Key, const char* DocumentGUID, const char* CardClass);
  // The juridical persons whose TIN and KPP match the typed patterns (a clone of the common
  // lookup, filtered); nullptr while neither is typed.
  TpulClientDataSet* MatchingJuridicalPersons();
  // The records of the level read and shown again.
  void ReloadLevel();
  TvkcGeographyFilter FGeography;

private:
  std::unique_ptr<TgarTreeRepository> FTrees;
  std::unique_ptr<TpulClientDataSet> FJuridicalPersons;
  class TgarGridColumn* FCardColumn = nullptr;
  std::string FCardDocument, FCardClass;
};

// "Выбор юридического лица": the list opens empty and is read at the first "Отобрать" with a
// criterion; "Отобрать" without any empties it again.
class TvkcJuridicalPersonSelectDialog : public TvkcReferenceSelectDialog {
  Q_OBJECT
public:
  explicit TvkcJuridicalPersonSelectDialog(QWidget* Owner = nullptr);
  ~TvkcJuridicalPersonSelectDialog() override;
  void ApplyParams() override;
  void OpenData() override;
  void Refilter() override;
  bool DataOpened() const { return FOpened; }
  TpulClientDataSet& List() { return *FList; }

private:
  std::unique_ptr<TpulClientDataSet> FList;
  std::unique_ptr<class TDataSource> FSource;
  class TgarGridColumn* FKeyColumn = nullptr;
  bool FOpened = false;
  bool FRequested = false;
};

// The partner dialog of a kind (parameter "PartnerDialogKind": 0 suppliers, 1 buyers, 2 carriers):
// empty until a geography is chosen; a TIN or KPP pattern lists only partners with a juridical
// person that matches it.
class TvkcPartnerSelectDialog : public TvkcReferenceSelectDialog {
  Q_OBJECT
public:
  explicit TvkcPartnerSelectDialog(QWidget* Owner = nullptr);
  ~TvkcPartnerSelectDialog() override;
  void ApplyParams() override;
  void Refilter() override;
  std::string GetGroupListFieldName(TDC*) override { return "vkc_PartnerGroup"; }
  std::string GetGroupListKeyFieldName(TDC*) override { return "GroupId"; }
  int Kind() const { return FKind; }
  TpulClientDataSet& List() { return *FList; }

private:
  bool Accepts(TDataSet* Partner);
  void MatchJuridicalPersons();
  std::unique_ptr<TpulClientDataSet> FList;
  std::unique_ptr<class TDataSource> FSource;
  TpulClientDataSet* FMatching = nullptr;
  std::vector<int32_t> FMatchingIds;
  class TgarGridColumn* FTypeColumn = nullptr;
  class TgarGridColumn* FKeyColumn = nullptr;
  int FKind = 0;
};

// The captions of the partner dialog's kinds (single|multi).
const char* PartnerSelectCaption(int Kind);

// Picks a partner of the kind for the lookup editor (parameters "PartnerLookupEdit" and
// "PartnerDialogKind"): the dialog offers what the editor's list offers and starts on its value;
// OnInitialize runs once the parameters are applied. True on OK, the editor then holding the choice.
bool ExecutePartnerSelectDialog(const TgarDBSelectDialogClass& DialogClass, int Kind,
                                TgarCustomLookupComboBox* LookupEdit, TgarSelectInitializeEvent OnInitialize);
