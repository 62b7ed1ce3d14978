// The tourism repository's items that take their settings from the session's own: the row-count
// editor has the session's limit and refuses an empty value as it does.
#include <gtest/gtest.h>

#include "connection/ui/garClientDm.h"
#include "connection/ui/tests/DialogAnswers.h"
#include "controls/grid/garEditProperties.h"
#include "testkit/DesktopTestKit.h"
#include "tourism/ui/vkcLookupItems.h"

TEST(TourismItemsEndToEnd, TheRowCountEditorIsTheSessionsOwn) {
  TDialogScript Script;
  TClientOnStandIn Client;
  ASSERT_TRUE(Client.Started());
  ASSERT_NE(Client.Desktop(), nullptr);
  ASSERT_NE(FindVkcRepository(), nullptr);
  ASSERT_NE(GetClientData(), nullptr);
  TgarEditRepositoryItem* Item = FindVkcRepository()->FindItem("erRowCount");
  ASSERT_NE(Item, nullptr);
  auto* P = dynamic_cast<TgarSpinEditProperties*>(Item->Properties());
  ASSERT_NE(P, nullptr);
  EXPECT_EQ(P->MaxValue(), GetClientData()->erRowCount->GetProperties()->MaxValue());
  EXPECT_EQ(P->MinValue(), 0);
  ASSERT_TRUE(P->OnValidate);
  Variant Empty = Variant::Null();
  std::string Text;
  bool Error = false;
  P->OnValidate(nullptr, Empty, Text, Error);
  EXPECT_TRUE(Error);
  EXPECT_EQ(Text, "Поле не может быть пустым");
  EXPECT_TRUE(Script.Seen.empty());
}
