// The desktop's lists and the cards they open, as the end-to-end tests of the reference cards and
// documents walk them: a list opened from the navigation bar, its record of a field's value opened
// with Enter in its card's window, the card closed again.
#pragma once

#include <QApplication>
#include <QKeyEvent>
#include <gtest/gtest.h>

#include <string>

#include "controls/grid/garDataGrid.h"
#include "controls/grid/garGridDBDataController.h"
#include "controls/grid/garGridDBTableView.h"
#include "framework/ui/garAppEditFm.h"
#include "framework/desktop/garDBExctvFrame.h"
#include "runtime/pulVariants.h"
#include "testkit/DesktopTestKit.h"

inline void PressEnter(QWidget* W) {
  QKeyEvent Press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
  QApplication::sendEvent(W, &Press);
  QKeyEvent Release(QEvent::KeyRelease, Qt::Key_Return, Qt::NoModifier);
  QApplication::sendEvent(W, &Release);
}

inline TgarApplicationEditForm* OpenCard() {
  for (QWidget* W : QApplication::topLevelWidgets())
    if (auto* F = qobject_cast<TgarApplicationEditForm*>(W); F && F->isVisible()) return F;
  return nullptr;
}

// Opens the list of that caption and the card of its record whose field holds Value.
template <class TCard>
TCard* OpenFromList(TbifDesktopForm* D, const std::string& List, const char* Field, const Variant& Value,
                    TgarProviderViewFrame** ViewOut = nullptr) {
  TbifNavBarItem* Item = NavItem(D, List);
  EXPECT_NE(Item, nullptr) << List;
  if (!Item) return nullptr;
  Item->click();
  auto* View = dynamic_cast<TgarProviderViewFrame*>(D->GetCurrentFrame());
  EXPECT_NE(View, nullptr) << List;
  if (!View) return nullptr;
  if (ViewOut) *ViewOut = View;
  EXPECT_TRUE(WaitUntil([&] { return View->DataSet()->Active() && !View->Grid->Levels().empty() && D->isEnabled(); })) << List;
  TgarGridDBTableView* Grid = View->Grid->Levels().front()->View();
  TgarGridDBDataController* C = Grid->DataController();
  int Row = -1;
  for (int R = 0; R < C->RecordCount() && Row < 0; ++R)
    if (VarSameValues(C->GetFieldValue(R, View->DataSet()->FieldByName(Field)), Value)) Row = R;
  EXPECT_GE(Row, 0) << List;
  if (Row < 0) return nullptr;
  Grid->setFocus();
  EXPECT_TRUE(Grid->FocusRecord(Row));
  PressEnter(Grid);
  TgarApplicationEditForm* Form = nullptr;
  EXPECT_TRUE(WaitUntil([&] { return (Form = OpenCard()) != nullptr; })) << List;
  TCard* Card = Form ? Form->findChild<TCard*>() : nullptr;
  EXPECT_NE(Card, nullptr) << List;
  if (Card) {
    EXPECT_TRUE(WaitUntil([&] { return Card->DataSet()->Active() && Form->isEnabled(); })) << List;
  }
  return Card;
}

inline void CloseCard(QWidget* Card) {
  Card->window()->close();
  QApplication::processEvents();
  WaitUntil([] { return OpenCard() == nullptr; });
}

