// The tableau screen: making a direct-elimination stage's tableau (again, with late arrivals),
// throwing it away and bringing it back, and its bouts' scores and withdrawals.

#include "core/event/act_batches.h"

namespace varnel::event {

ActResult batchOf(const acts::TableauMake&, const ActContext&) { return refuse("tableaux cannot be made yet"); }
ActResult batchOf(const acts::TableauThrow&, const ActContext&) { return refuse("tableaux cannot be made yet"); }
ActResult batchOf(const acts::TableauBringBack&, const ActContext&) { return refuse("tableaux cannot be made yet"); }
ActResult batchOf(const acts::TableauHits&, const ActContext&) { return refuse("tableaux cannot be made yet"); }
ActResult batchOf(const acts::TableauPriority&, const ActContext&) { return refuse("tableaux cannot be made yet"); }
ActResult batchOf(const acts::TableauNoBout&, const ActContext&) { return refuse("tableaux cannot be made yet"); }

}  // namespace varnel::event
