/*
 * Builds a customer box on a search view's parameter record: binds it to the source, hands it an
 * edit callback, then sets its kind and display options.
 */
#include "availability/ui/vkoParamsCustomerBox.h"

#include <utility>

#include "clientdata/DB.h"
#include "orders/customer/vkoOrderBookCustomerBox.h"

TvkoOrderBookCustomerBox* CreateParamsCustomerBox(QWidget* Parent, TDataSource* Source, std::function<TDataSet*()> Params,
                                                  bool* LoadingFlag) {
  auto* Box = new TvkoOrderBookCustomerBox(Parent);
  Box->setObjectName("vkoOrderBookCustomerBox");
  Box->SetDataSource(Source);
  Box->Init(false, nullptr, nullptr,
            [Params = std::move(Params)](QObject*, bool& CanEdit) {
              // Asked for at each request, so nothing is held between calls; a null or inactive
              // record refuses the edit.
              TDataSet* P = Params();
              CanEdit = P && P->Active();
              if (CanEdit && P->State() != dsEdit && P->State() != dsInsert) P->Edit();
            },
            LoadingFlag, nullptr, false, false);
  Box->ClearOtherKinds = true;
  Box->SelectDefaultKind();
  Box->SetViewMode(0);
  Box->SetTouristOptionHidden(true);
  return Box;
}
