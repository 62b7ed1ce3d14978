// Booking from the hotel registry dialog as a user does in the end-to-end tests of the views.
#pragma once

#include <exception>
#include <string>
#include <vector>
#include <gtest/gtest.h>

#include "availability/ui/vkoAbodeReservationRegistryDlg.h"
#include "availability/ui/vkoOrderBookCommonLightEditBx.h"
#include "runtime/pulVariants.h"
#include "testkit/pulDialogAnswers.h"

// Names the dialog's tourists in their order and books; every question is answered yes and none is
// expected. True when the booking went through.
inline bool BookWithTouristsNamed(TvkoAbodeReservationRegistryDialog& Dlg, const std::vector<std::string>& Names) {
  TvkoOrderBookCommonLightEditBox* E = Dlg.vkoOrderBookCommonLightEditBox;
  for (size_t R = 0; R < Names.size(); ++R) E->SetTouristData(int32_t(R), Names[R], Variant::Null(), "");
  std::vector<std::string> Said;
  AnswerModalFormsYes(Said);
  Dlg.ShowPriceChanges = [](std::unique_ptr<TvkoPriceChangedOrderList>) {};
  bool Booked = false;
  try {
    Booked = Dlg.Book();
  } catch (const std::exception& X) {
    ADD_FAILURE() << X.what();
  }
  FailUnansweredModalForms();
  EXPECT_TRUE(Said.empty()) << Said.front();
  return Booked;
}

// Fills what the dialog lacks (the tour and its point given, the tourists named "Турист N") and books
// as above.
inline bool BookFromRegistryDialog(TvkoAbodeReservationRegistryDialog& Dlg, const Variant& Tour, const Variant& Point) {
  TvkoOrderBookCommonLightEditBox* E = Dlg.vkoOrderBookCommonLightEditBox;
  if (VarIsEmptyValue(E->TourId())) E->SelectTour(Tour);
  if (VarIsEmptyValue(E->TourPointId())) E->SelectTourPoint(Point);
  std::vector<std::string> Names;
  for (int32_t R = 0; R < E->TouristCount(); ++R) Names.push_back("Турист " + std::to_string(R + 1));
  return BookWithTouristsNamed(Dlg, Names);
}
