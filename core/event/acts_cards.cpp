// Placeholder until the cards acts are built: every one is refused.

#include "core/event/act_batches.h"

namespace varnel::event {

ActResult batchOf(const acts::CardNote&, const ActContext&) { return refuse("this is not built yet"); }
ActResult batchOf(const acts::CardTakeBack&, const ActContext&) { return refuse("this is not built yet"); }
ActResult batchOf(const acts::ExcludeBlack&, const ActContext&) { return refuse("this is not built yet"); }

}  // namespace varnel::event
