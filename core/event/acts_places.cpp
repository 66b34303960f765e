// Placeholder until the places acts are built: every one is refused.

#include "core/event/act_batches.h"

namespace varnel::event {

ActResult batchOf(const acts::PlaceSet&, const ActContext&) { return refuse("this is not built yet"); }
ActResult batchOf(const acts::RefereesGive&, const ActContext&) { return refuse("this is not built yet"); }
ActResult batchOf(const acts::PistesFree&, const ActContext&) { return refuse("this is not built yet"); }

}  // namespace varnel::event
