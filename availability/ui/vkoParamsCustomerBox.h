// The customer box of a search view: no book behind it, it writes the view's parameter record.
#pragma once

#include <functional>

class QWidget;
class TDataSet;
class TDataSource;
class TvkoOrderBookCustomerBox;

// Made on Parent over Source (the parameter record); the record, found through Params, is put in
// edit when the box asks to change it. Any kind may be chosen (the other kinds' fields cleared),
// the box shows in full and has no tourist mark. LoadingFlag is the view's: set while the box
// loads its customer.
TvkoOrderBookCustomerBox* CreateParamsCustomerBox(QWidget* Parent, TDataSource* Source, std::function<TDataSet*()> Params,
                                                  bool* LoadingFlag);
