// The getter routines of the order book's interfaces.
#include "orders/model/vkoOrderBookIntf.h"

#include "tourism/common/vkcCommonClientIntf.h"

// QueryVkcInterface does the lookup here as in the getters below; the template argument alone
// picks the interface asked for. The result is a shared_ptr, so a caller that stores it holds a
// strong reference. For longer keeping, put it into a TvkoBookRef, which stores a weak_ptr and
// raises EvkoOrderBookClosed once the book is gone.
std::shared_ptr<IvkoOrderBookDataFrameAccess> GetOrderBookDataFrameAccess(const std::shared_ptr<IInterface>& Source) {
  return QueryVkcInterface<IvkoOrderBookDataFrameAccess>(Source);
}

std::shared_ptr<IvkoOrderBookCommonData> GetOrderBookCommonData(const std::shared_ptr<IInterface>& Source) {
  return QueryVkcInterface<IvkoOrderBookCommonData>(Source);
}

std::shared_ptr<IvkoOrderBookVerificationHelper> GetOrderBookVerificationHelper(const std::shared_ptr<IInterface>& Source) {
  return QueryVkcInterface<IvkoOrderBookVerificationHelper>(Source);
}

std::shared_ptr<IvkoOrderBookHotelSet> GetOrderBookHotelSet(const std::shared_ptr<IInterface>& Source) {
  return QueryVkcInterface<IvkoOrderBookHotelSet>(Source);
}

// Success here says nothing about the boxes: each frame it hands out still needs its own nullptr
// test.
std::shared_ptr<IvkoOrderBookEditBoxFrames> GetOrderBookEditBoxFrames(const std::shared_ptr<IInterface>& Source) {
  return QueryVkcInterface<IvkoOrderBookEditBoxFrames>(Source);
}

std::shared_ptr<IvkoOrderBookServiceSet> GetOrderBookServiceSet(const std::shared_ptr<IInterface>& Source) {
  return QueryVkcInterface<IvkoOrderBookServiceSet>(Source);
}

std::shared_ptr<IvkoOrderBookExchangeRuleParam> GetOrderBookExchangeRuleParam(const std::shared_ptr<IInterface>& Source) {
  return QueryVkcInterface<IvkoOrderBookExchangeRuleParam>(Source);
}

std::shared_ptr<IvkoOrderBookInterchange> GetOrderBookInterchange(const std::shared_ptr<IInterface>& Source) {
  return QueryVkcInterface<IvkoOrderBookInterchange>(Source);
}

// Despite the As prefix, a source without the interface fails just as in the Get routines, so this
// is no test for support.
std::shared_ptr<IvkoCDSLookup> AsCDSLookup(const std::shared_ptr<IInterface>& Source) {
  return QueryVkcInterface<IvkoCDSLookup>(Source);
}

std::shared_ptr<IvkoMakeInvoiceHelper> AsMakeInvoiceHelper(const std::shared_ptr<IInterface>& Source) {
  return QueryVkcInterface<IvkoMakeInvoiceHelper>(Source);
}
