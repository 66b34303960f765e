// The shapes of the competition answers as the pages read them. Every field the services may
// leave out is optional, so a page never trusts more than it was sent.

import type { EventDetails } from '$lib/i18n';

export interface PoolsProgress {
  round: number;
  fenced: number;
  bouts: number;
}

export interface EventProgress {
  entered: number;
  here: number;
  pools?: PoolsProgress | null;
  ready?: number | null;
  over?: boolean;
}

export interface EventRecord extends EventDetails {
  id: string;
  uploaded?: boolean;
  progress?: EventProgress | null;
}

// What the competition details block shows: a record, or the details a refusal read back.
export interface CompetitionDetails {
  name?: string;
  venue?: string;
  country?: string | null;
  starts?: string;
  ends?: string;
}

export interface CompetitionRecord extends CompetitionDetails {
  id: string;
  name: string;
  venue: string;
  starts: string;
  ends: string;
  slug?: string;
  published?: boolean;
  test?: boolean;
  place?: string | null;
  pistes?: string[];
}

export interface Person {
  id: string;
  name?: string;
  email: string;
  lost?: boolean;
}

export interface Referee extends Person {
  club?: string;
  desk?: boolean;
}

export interface CompetitionAnswer {
  competition: CompetitionRecord;
  events: EventRecord[];
  organisers?: Person[];
  referees?: Referee[];
  categories?: string[];
}

export interface ListedCompetition extends CompetitionRecord {
  events: EventDetails[];
}

export interface RefereedCompetition {
  id: string;
  name: string;
  starts: string;
  ends: string;
}

export interface CompetitionsAnswer {
  competitions: ListedCompetition[];
  refereeing?: RefereedCompetition[];
}

export interface SavedVenue {
  id: string;
  name: string;
  country?: string | null;
}

export interface VenuesAnswer {
  venues: SavedVenue[];
}

// An action's answer: `done` when accepted; `problem` and the typed values to refill when refused.
export interface ActionAnswer {
  done?: string;
  problem?: string;
  gone?: boolean;
  removing?: string;
  inviting?: string;
  refereeing?: string;
  changing?: CompetitionDetails;
  [field: string]: unknown;
}
