// Who buys: the general customer chooser of order books and of the searches that take a customer
// as a parameter. Three kind buttons (touragency, corporate client, private person), each with its
// lookup; a touragency that owns a subagency network also offers its subagencies.
//
// View modes: 0 filter (an empty editable lookup reads "(Все)"), 1 editing (kind buttons, only the
// chosen kind's lookup editable), 2 display (no buttons, a lookup shows with its label only when it
// holds a value).
//
//   TvkoCustomerEditBox Box(Parent);
//   Box.SetDataSource(&Source);   // fields TouragencyId, SubagencyId, CorporativeClientId
//   Box.SetViewMode(0);
#pragma once

#include <QWidget>

#include <cstdint>
#include <functional>

#include "runtime/Variant.h"
#include "orders/model/vkoOrderKinds.h"

class QGroupBox;
class QLabel;
class QRadioButton;
class TDataSet;
class TDataSource;
class TField;
class TgarCustomEdit;
class TgarDBLookupComboBox;
class TpulClientDataSet;


class TvkoCustomerEditBox : public QWidget {
  Q_OBJECT
public:
  explicit TvkoCustomerEditBox(QWidget* Parent = nullptr);
  ~TvkoCustomerEditBox() override;

  QGroupBox* gbPartner;
  QRadioButton *rbTouragency, *rbCorporativeClient, *rbPerson;
  TgarDBLookupComboBox *eTouragencyId, *eSubagencyId, *eCorporativeClientId;
  QLabel* lSubagencyId;

  // The record whose customer fields the lookups edit.
  virtual void SetDataSource(TDataSource* Source);
  TDataSource* DataSource() const { return FSource; }

  uint8_t ViewMode() const { return FViewMode; }
  virtual void SetViewMode(uint8_t Mode);
  void ApplyViewMode() { SetViewMode(FViewMode); }
  // Lays the controls out for the mode and sets the box's height.
  virtual void ArrangeControls();

  uint8_t GetCustomerKind() const;
  // The stored customer type of the current kind (ckNone … ckPrivatePerson give 0, 1, 4, 2, 3).
  int32_t GetCustomerType() const { return CustomerKindToCustomerType(GetCustomerKind()); }
  // The lookup of the current kind is empty (always for no kind).
  bool IsCustomerEmpty() const;
  // The button of the first filled lookup (touragency, corporate client, person); else rbPerson
  // when checked; else none.
  QRadioButton* GetKindButtonOfValues() const;
  // The ordering organisation and its work rule with private persons.
  void SetOrderOrgId(const Variant& OrgId);
  const Variant& OrderOrgId() const { return FOrderOrgId; }
  const Variant& OrderPersonWorkRuleId() const { return FOrderPersonWorkRuleId; }

  // A kind button was clicked (Sender the button, or none to apply the read-only states only).
  void rbClick(QRadioButton* Sender);

  // Subagencies offered: only those whose card under the chosen touragency is in work.
  bool ActiveSubagenciesOnly = false;
  // Runs at every kind button click, before any lookup is emptied; may abort.
  std::function<void(QObject* Sender)> OnBeforeKindChange;

  // Values of the lookups (Null when empty).
  Variant TouragencyValue() const;
  Variant SubagencyValue() const;
  Variant CorporativeClientValue() const;
  Variant PersonValue() const;
  // The subagency lookup shows only for a touragency that owns a subagency network and is not
  // suspended.
  bool SubagencyAllowed() const;
  // The subagencies the drop-down offers (rebuilt when the touragency changes).
  TpulClientDataSet& SubagencyList() { return *FSubagencies; }

protected:
  // The person lookup of the descendant (none in the plain box).
  TgarCustomEdit* PersonLookup = nullptr;
  // Empties a lookup and its field (the record is put into edit when needed).
  void ClearCustomerLookup(TgarCustomEdit* Editor);
  TField* BoundField(TgarCustomEdit* Editor) const;
  bool HasValue(TgarCustomEdit* Editor) const;
  void SyncField(TgarCustomEdit* Editor);
  virtual void TouragencyChanged();
  virtual void SubagencyChanged();
  virtual void CorporativeClientChanged();
  void RebuildSubagencies();
  // Runs a handler of a widget signal: a silent abort ends it quietly, other errors are shown.
  static void Guarded(const std::function<void()>& Call);
  void SetLookupEditable(TgarCustomEdit* Editor, bool Editable, bool DropDownButtonOnly = false);
  int RowHeight() const;

  uint8_t FViewMode = 1;
  TDataSource* FSource = nullptr;
  Variant FOrderOrgId = Variant::Null(), FOrderPersonWorkRuleId = Variant::Null();
  // The touragency network of the chosen touragency: unset until asked, Null after a change.
  Variant FTouragencyNetwork;
  TpulClientDataSet* FSubagencies;
  TDataSource* FSubagencySource;
  bool FSubagencyEditing = false;
};
