// Placeholder until late entries and hand moves are built: every one is refused.

#include "core/event/act_batches.h"

namespace varnel::event {

ActResult batchOf(const acts::LateAdd&, const ActContext&) { return refuse("this is not built yet"); }
ActResult batchOf(const acts::LateRemove&, const ActContext&) { return refuse("this is not built yet"); }
ActResult batchOf(const acts::FencerMove&, const ActContext&) { return refuse("this is not built yet"); }
ActResult batchOf(const acts::MoveBack&, const ActContext&) { return refuse("this is not built yet"); }

}  // namespace varnel::event
