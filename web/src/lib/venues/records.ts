// Venues as the services answer them; the pages only show them and send forms back.

export interface Screen {
  id: string;
  name: string;
  // Empty: the screen shows every piste.
  pistes: string[];
  mirror?: boolean;
}

export interface Venue {
  id: string;
  name: string;
  country: string | null;
  slug: string;
  pistes: string[];
  screens: Screen[];
}

export interface VenueCompetition {
  id: string;
  name: string;
  starts: string;
  ends: string;
  // The id of the venue it is held at, or null.
  place: string | null;
}

export interface VenuesAnswer {
  venues: Venue[];
}

export interface VenueAnswer {
  venue: Venue;
  competitions: VenueCompetition[];
}

export type VenueDone = 'changed' | 'pistes' | 'screen_added' | 'screen_removed';

// The fields of an answer the pages act on.
export interface ActionAnswer {
  done?: VenueDone;
  problem?: string;
  gone?: boolean;
  id?: string;
  name?: string;
  country?: string | null;
  pistes?: string[];
}

export const doneNotes: Record<VenueDone, string> = {
  changed: 'changed_de36f4',
  pistes: 'pistes_saved',
  screen_added: 'venue_screen_added',
  screen_removed: 'venue_screen_removed',
};

export function isVenueDone(value: unknown): value is VenueDone {
  return typeof value === 'string' && Object.hasOwn(doneNotes, value);
}
