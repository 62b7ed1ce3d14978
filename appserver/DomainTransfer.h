// Transfer orders on the stand-in: what a written order keeps of its transfer's rules.
#pragma once

class TAppServerDatabase;
class Variant;

// Whether the wished vehicle and the zones of both ends of the transfer order asked for the
// supplier's confirmation, stored with the order as it is written: a later change of the
// transfer's rules leaves an order as it was ordered.
void StoreTransferConfirmNeeds(TAppServerDatabase& Db, const Variant& OrderId);
