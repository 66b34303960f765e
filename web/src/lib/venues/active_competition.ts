// Which competition the hall's scoring machines feed. The organiser's choice holds while it still
// names one of their competitions, or while it is "none" (listen only); otherwise the venue page
// proposes the competition held here that runs today.

import type { VenueCompetition } from './records';

// No choice made yet: the proposal is taken.
export type ActiveChoice = string | null;

export const listenOnly = '';

/** The competition held at the venue that runs today, else the first held there, else none: a
 * hall's machines never feed a competition held in another hall without the organiser choosing it. */
export function proposedCompetition(competitions: readonly VenueCompetition[], venue: string, today: string): string {
  const here = competitions.filter((competition) => competition.place === venue);
  const running = here.find((competition) => competition.starts <= today && today <= competition.ends);
  return (running ?? here[0])?.id ?? listenOnly;
}

/** The choice after a read: kept when still valid, else the proposal. */
export function activeAfterRead(
  choice: ActiveChoice,
  competitions: readonly VenueCompetition[],
  venue: string,
  today: string,
): string {
  if (choice === listenOnly) return listenOnly;
  if (choice !== null && competitions.some((competition) => competition.id === choice)) return choice;
  return proposedCompetition(competitions, venue, today);
}

/** Today's date in UTC, as competitions store their days. */
export function todayUtc(now: Date = new Date()): string {
  return now.toISOString().slice(0, 10);
}
