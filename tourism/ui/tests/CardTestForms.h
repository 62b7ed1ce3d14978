// Small forms the tourism screen tests share: the record cards registered for one test, the
// card that a click opened, and a form with one lookup box over a one-field record.
#pragma once

#include <QApplication>

#include <vector>

#include "clientdata/DB.h"
#include "clientdata/pulDBClient.h"
#include "controls/grid/garLinkedEdit.h"
#include "controls/pulForms.h"
#include "framework/ui/garAppEditFm.h"
#include "runtime/pulVariants.h"
#include "testkit/TestServer.h"
#include "tourism/cards/vkcCardFrames.h"
#include "tourism/ui/vkcLookupItems.h"

// The cards for the time of one test (the other tests see the plain record cards).
struct TCards {
  TCards() { RegisterVkcCardFrames(); }
  ~TCards() {
    CloseCards();
    UnregisterVkcCardFrames();
  }
  static void CloseCards() {
    for (QWidget* W : QApplication::topLevelWidgets())
      if (qobject_cast<TgarApplicationEditForm*>(W) && W->isVisible()) W->close();
    QApplication::processEvents();
  }
};

// The card of that frame class that is open now (nullptr: none).
template <class T>
T* ShownCard() {
  for (QWidget* W : QApplication::topLevelWidgets())
    if (auto* F = qobject_cast<TgarApplicationEditForm*>(W); F && F->isVisible())
      if (T* Card = F->findChild<T*>()) return Card;
  return nullptr;
}

// The card of that frame class once it is open and shows its record (nullptr: none).
template <class T>
T* OpenCard() {
  T* Card = nullptr;
  WaitUntil(
      [&] {
        for (QWidget* W : QApplication::topLevelWidgets())
          if (auto* F = qobject_cast<TgarApplicationEditForm*>(W); F && F->isVisible())
            if ((Card = F->findChild<T*>()) && Card->DataSet()->Active()) return true;
        Card = nullptr;
        return false;
      },
      10000);
  return Card;
}

// The read-only record cards shown now (the windows a card-less document's button opens).
inline std::vector<QWidget*> ShownRecordCards() {
  std::vector<QWidget*> Cards;
  for (QWidget* W : QApplication::topLevelWidgets())
    if (W->objectName() == QLatin1String("vkcRecordCard") && W->isVisible()) Cards.push_back(W);
  return Cards;
}

// A form's box of a lookup item over a record of one field.
struct TLookupForm {
  TpulClientDataSet Row;
  TDataSource Source;
  TpulForm Form;
  TgarDBLinkedLookupComboBox* Box;
  TLookupForm(TvkcCommonRepository& R, const char* Item, const char* Field, const Variant& Value) {
    Row.FieldDefs().Add(Field, ftInteger);
    Row.CreateDataSet();
    Row.Append();
    Row.FieldByName(Field)->SetValue(Value);
    Row.Post();
    Source.SetDataSet(&Row);
    Box = new TgarDBLinkedLookupComboBox(&Form);
    Box->SetRepositoryItem(R.Item(Item));
    Box->GetDataBinding()->SetDataSource(&Source);
    Box->GetDataBinding()->SetDataField(Field);
    Box->resize(320, Box->sizeHint().height());
    Form.resize(340, 40);
    Form.show();
    QApplication::processEvents();
  }
  ~TLookupForm() { Box->GetDataBinding()->SetDataSource(nullptr); }
};
