// Placeholder until the scores acts are built: every one is refused.

#include "core/event/act_batches.h"

namespace varnel::event {

ActResult batchOf(const acts::BoutBoxes&, const ActContext&) { return refuse("this is not built yet"); }
ActResult batchOf(const acts::BoutHits&, const ActContext&) { return refuse("this is not built yet"); }
ActResult batchOf(const acts::BoutPriority&, const ActContext&) { return refuse("this is not built yet"); }
ActResult batchOf(const acts::PoolOut&, const ActContext&) { return refuse("this is not built yet"); }

}  // namespace varnel::event
