// The host's look-ups the entries tab asks (declared with the bridge's commands), by the names
// the tab uses.

import type { CommandAnswer, FoundFencer } from '$lib/bridge';

export type FoundResult = FoundFencer;
export type FoundMember = NonNullable<FoundFencer['member']>;
export type FindAnswer = CommandAnswer<'fencers_find'>;
export type LicencesCheckAnswer = CommandAnswer<'licences_check'>;
