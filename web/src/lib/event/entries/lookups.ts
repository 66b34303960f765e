// The host's look-ups the entries tab asks: the fencer search (with the membership look-up merged
// in by the host) and the licence check. Mirrors the host's command table.

export type FoundRank = string | number | null;

export interface FoundMember {
  rank: FoundRank;
  expires: string | null;
  // whether `expires` is before the host's today
  expired: boolean;
}

export interface FoundResult {
  key: string;
  name: string;
  given?: string;
  family?: string;
  club: string;
  nation: string;
  licence: string;
  competition: string;
  rank: FoundRank;
  member: FoundMember | null;
}

export interface FindArgs {
  q: string;
  nation: string;
  weapon: string;
  gender: string;
  category: string;
  bf: boolean;
}

export interface FindAnswer {
  fencers: FoundResult[];
  // 'bf_unreachable': the search failed and so did the membership look-up tried beside it;
  // 'search_failed': the search failed otherwise
  problem: 'bf_unreachable' | 'search_failed' | null;
  // the membership look-up failed while results came
  bfFailed: boolean;
}

export interface LicenceFinding {
  key: string;
  values?: Record<string, string>;
}

export interface LicencesCheckArgs {
  handle: number;
  event: string;
  weapon: string;
  gender: string;
  category: string;
}

export interface LicencesCheckAnswer {
  asked: number;
  agree: number;
  disagreements: { fencer: string; name: string; findings: LicenceFinding[] }[];
}
