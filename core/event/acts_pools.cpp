// Placeholder until the pools acts are built: every one is refused.

#include "core/event/act_batches.h"

namespace varnel::event {

ActResult batchOf(const acts::PoolsDraw&, const ActContext&) { return refuse("this is not built yet"); }
ActResult batchOf(const acts::PoolsWheelchair&, const ActContext&) { return refuse("this is not built yet"); }
ActResult batchOf(const acts::DrawThrow&, const ActContext&) { return refuse("this is not built yet"); }
ActResult batchOf(const acts::DrawBringBack&, const ActContext&) { return refuse("this is not built yet"); }
ActResult batchOf(const acts::FencersPutBack&, const ActContext&) { return refuse("this is not built yet"); }

}  // namespace varnel::event
