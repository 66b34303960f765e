// The event's description as the service answers `GET /competitions/{c}/events/{e}`: read once when
// the page opens. Every field a service may leave out is optional, so the page trusts no more than
// it was sent.

export interface DescribedEvent {
  id: string;
  // foil, epee or sabre
  weapon: string;
  // men, women or mixed
  gender: string;
  category: string;
}

export interface DescribedCompetition {
  id: string;
  name: string;
  // three-letter nation code
  country?: string | null;
  pistes?: string[];
  // ISO calendar date
  starts: string;
  venue?: string;
}

export interface DescribedReferee {
  id: string;
  // the name shown and typed in referee fields
  label: string;
  // signed in on the day
  here?: boolean;
  club?: string;
}

export interface EventDescription {
  competition: DescribedCompetition;
  event: DescribedEvent;
  // every event of the competition, to find a derived event's parent
  events: DescribedEvent[];
  referees: DescribedReferee[];
  // licence look-ups are offered
  bf: boolean;
}

// The description with its lists made safe to read: a service that sends less is not trusted more.
export function readDescription(answer: unknown): EventDescription | null {
  if (typeof answer !== 'object' || answer === null) return null;
  const record = answer as Partial<EventDescription>;
  if (typeof record.competition !== 'object' || record.competition === null) return null;
  if (typeof record.event !== 'object' || record.event === null) return null;
  return {
    competition: record.competition,
    event: record.event,
    events: Array.isArray(record.events) ? record.events : [],
    referees: Array.isArray(record.referees) ? record.referees : [],
    bf: record.bf === true,
  };
}
