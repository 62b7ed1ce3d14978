// The print requisites of a juridical person: who signs as director and as chief accountant (a
// contact person or employee, with position and signature), the stamp, the invoice's print form and
// an extra note on invoices. The juridical person card edits them; the history form shows each
// record read-only.
#pragma once

#include <functional>
#include <memory>

#include "controls/pulForms.h"

class QGroupBox;
class TDataSource;
class TpulClientDataSet;
class TgarDBCheckBox;
class TgarDBImage;
class TgarDBImageComboBox;
class TgarDBLookupComboBox;
class TgarDBMultiLanguageMemo;

class TvkcPrintRequisitesBox : public TpulFrame {
  Q_OBJECT
public:
  // Every editor is bound to the print requisites of Source.
  TvkcPrintRequisitesBox(QWidget* Owner, TDataSource* Source);
  ~TvkcPrintRequisitesBox() override;

  QGroupBox *gbDirector, *gbChiefAccountant;
  TgarDBLookupComboBox *eDirectorid, *eDirectorPositionId, *eChiefaccountantid, *eChiefAccountantPositionId;
  TgarDBImage *eDirectorSignature, *eChiefAccountantSignature, *eStamp;
  TgarDBImageComboBox* eInvoicePrintFormId;
  TgarDBCheckBox* cbPrintInvoiceAddComment;
  TgarDBMultiLanguageMemo* eInvoiceAddComment;

  // The people to choose from (DirectorName, ChiefAcName, PositionId, IsDirector,
  // IsChiefAccountant): the director's list offers directors, the chief accountant's chief
  // accountants and directors. Choosing one puts his position into the position editor.
  void SetContactSource(TDataSource* Contacts);
  // Runs as a person's list is about to drop down, before the list is taken.
  std::function<void(TgarDBLookupComboBox* Person)> OnContactsPopup;
  // Every editor read-only (the history shows what was).
  void SetReadOnly();
  // The note follows its check box: editable only while ticked.
  void UpdateNoteState();
  // Lists the invoice print forms the reference-book module offers now.
  void RefreshInvoicePrintForms();

private:
  void ContactChosen(TgarDBLookupComboBox* Person, TgarDBLookupComboBox* Position);
  TDataSource* FSource;
  TDataSource* FContacts = nullptr;
  std::unique_ptr<TpulClientDataSet> FDirectors, FChiefs;
  std::unique_ptr<TDataSource> FDirectorsSource, FChiefsSource;
  bool FReadOnly = false;
};
