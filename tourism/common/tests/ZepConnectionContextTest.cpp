// The agency edition's connection-context section takes the place of the program's.
#include <gtest/gtest.h>

#include "connection/garConfiguration.h"
#include "tourism/common/zepConnectionContext.h"

TEST(ZepConnectionContext, TheSectionAndItsDataAreTheAgencyEditions) {
  InitializeZepConnectionContext();
  RegisterConnectionContextSection();
  TbifConnectionContext* Section = FindConnectionContextSection();
  ASSERT_NE(Section, nullptr);
  EXPECT_EQ(Section->ClassName(), "TzepConnectionContext");
  Section->Data().NewsURL = "https://news.example.ru/";
  EXPECT_EQ(GetZepConnectionContextData().NewsURL, "https://news.example.ru/");
  // The subclass is removed as well, not only a section of the base class.
  UnregisterConnectionContextSection();
  EXPECT_EQ(FindConnectionContextSection(), nullptr);
  FinalizeZepConnectionContext();
  RegisterConnectionContextSection();
  EXPECT_THROW(GetZepConnectionContextData(), EInvalidCast);
  UnregisterConnectionContextSection();
}
