// The rankings an event may be seeded by, and which fencers a fetched ranking is matched for.

import type { ListedFencer } from '../../event_contract';

export const nationSources = ['GBR', 'USA', 'FRA', 'GER', 'HUN', 'IRL', 'ITA', 'JPN', 'NED', 'POR', 'ESP'] as const;
export const mostSources = 5;
export const columnNames = ['rank', 'second', 'third', 'fourth', 'fifth'] as const;

export function allowedSource(source: string): boolean {
  return source === 'elo' || source === 'fie' || (nationSources as readonly string[]).includes(source);
}

// The sources listed: the event's, or the competition's country alone when it has none.
export function listedSources(rankings: readonly string[], country: string | null | undefined): string[] {
  if (rankings.length > 0) return [...rankings];
  return country && allowedSource(country) ? [country] : [];
}

function columnValue(fencer: ListedFencer, at: number): number | '' | undefined {
  return fencer[columnNames[at]];
}

// What the column was last matched with: its source and every fencer entered then.
export interface ColumnMemory {
  source: string;
  ids: Set<string>;
}

// Whom to match for column `at` now: the first time those without a value, after a change of
// source everybody (emptying those not on it), otherwise only those entered since.
export function fencersToMatch(
  fencers: readonly ListedFencer[],
  at: number,
  source: string,
  memory: ColumnMemory | undefined,
): { fencers: string[]; clear: boolean } {
  if (!memory) {
    const empty = fencers.filter((fencer) => {
      const value = columnValue(fencer, at);
      return value === undefined || value === '';
    });
    return { fencers: empty.map((fencer) => fencer.id), clear: false };
  }
  if (memory.source !== source) return { fencers: fencers.map((fencer) => fencer.id), clear: true };
  return { fencers: fencers.filter((fencer) => !memory.ids.has(fencer.id)).map((fencer) => fencer.id), clear: false };
}
