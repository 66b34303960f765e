// What the pools' tools send: the competition's referees as an act carries them, and the outcome of
// an act as the message to show where it was asked (none when it was carried out).

import type { ActOutcome, Message, Referee } from '../event_contract';
import type { EventDescription } from '../event_description';

export function refereesOf(description: EventDescription): Referee[] {
  return description.referees.map((referee) => ({
    id: referee.id,
    label: referee.label,
    club: referee.club ?? '',
    here: referee.here === true,
  }));
}

// A refusal or a failed write both read the same to a person: the change was not made.
export function outcomeMessage(outcome: ActOutcome): Message | null {
  if (outcome.done) return null;
  return outcome.problem ?? { key: 'pools_change_refused' };
}
