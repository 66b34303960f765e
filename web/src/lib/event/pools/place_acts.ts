// What the pools' tools send: the competition's referees as an act carries them.

import type { Referee } from '../event_contract';
import type { EventDescription } from '../event_description';

export function refereesOf(description: EventDescription): Referee[] {
  return description.referees.map((referee) => ({
    id: referee.id,
    label: referee.label,
    club: referee.club ?? '',
    here: referee.here === true,
  }));
}
