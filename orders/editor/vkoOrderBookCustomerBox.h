// The customer of an order book: its kind (agency, sub-agency, corporate client, private person)
// and the customer of that kind, picked from the tourism lookups. The full customer box with its
// contracts, environments and person cards replaces this one; the editor reaches it only through
// CustomerKind, SetCustomerKind, SetDataSource, SetReadOnly and OnCustomerChanged.
#pragma once

#include <QWidget>

#include <functional>
#include <vector>

class QRadioButton;
class TDataSource;
class TgarCustomEdit;

// The customer kinds as the box counts them.
enum TvkoCustomerKind : int32_t { ckTouragency = 0, ckSubagency = 1, ckCorporativeClient = 2, ckPerson = 4 };

class TvkoOrderBookCustomerBox : public QWidget {
  Q_OBJECT
public:
  explicit TvkoOrderBookCustomerBox(QWidget* Parent = nullptr);
  ~TvkoOrderBookCustomerBox() override;
  QRadioButton *rbTouragency, *rbSubagency, *rbCorporativeClient, *rbPerson;
  TgarCustomEdit *eTouragencyId, *eSubagencyId, *eCorporativeClientId;

  void SetDataSource(TDataSource* Source);
  // The kind the book's fields say (a sub-agency wins over its agency; no customer: agency).
  int32_t CustomerKind() const;
  // Picks a kind: the customer fields of the other kinds are cleared (the book must be editing).
  void SetCustomerKind(int32_t Kind);
  // Shows the book's kind again (after a move or a reload).
  void RefreshKind();
  void SetReadOnly(bool ReadOnly);
  bool IsCustomerEmpty() const;
  std::function<void()> OnCustomerChanged;

private:
  void KindClicked(int32_t Kind);
  TDataSource* FSource = nullptr;
  bool FUpdating = false;
};
