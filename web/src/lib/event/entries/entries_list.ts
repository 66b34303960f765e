// What the entries list shows of the fencers part: which rows, in which order, and which controls
// and links are offered. The facts behind it (seeds, locking, the list's own order) are the
// host's; these only choose among the rows it sent.

import type { FencersPart, ListedFencer } from '../event_contract';

export type SortChoice = 'name' | 'seeding';

// The find box appears once the list is long enough to need it.
export const findFromCount = 10;

const rankingColumns = ['rank', 'second', 'third', 'fourth', 'fifth'] as const;

const emptyPart: FencersPart = { fencers: [], exemptNow: [], rankingColumns: 1, rankings: [], poolsDrawn: false, notDrawnIn: [] };

// The fencers part as held, or an empty one before it arrives.
export function fencersPartOf(parts: Record<string, unknown>): FencersPart {
  const part = parts.fencers;
  if (typeof part !== 'object' || part === null || !Array.isArray((part as FencersPart).fencers)) return emptyPart;
  return part as FencersPart;
}

function rankingOf(fencer: ListedFencer, column: (typeof rankingColumns)[number]): number | null {
  const value = fencer[column];
  return typeof value === 'number' && value > 0 ? value : null;
}

export function hasRanking(fencer: ListedFencer): boolean {
  return rankingColumns.some((column) => rankingOf(fencer, column) !== null);
}

// Column by column, a missing value ranking after any number.
export function compareByRankings(left: ListedFencer, right: ListedFencer): number {
  for (const column of rankingColumns) {
    const a = rankingOf(left, column);
    const b = rankingOf(right, column);
    if (a === b) continue;
    if (a === null) return 1;
    if (b === null) return -1;
    return a - b;
  }
  return 0;
}

// The ranking cell: the first ranking, else the first further one in brackets, else a dash.
export function rankingText(fencer: ListedFencer): string {
  const first = rankingOf(fencer, 'rank');
  if (first !== null) return String(first);
  for (const column of rankingColumns.slice(1)) {
    const value = rankingOf(fencer, column);
    if (value !== null) return `(${value})`;
  }
  return '—';
}

export interface ListControls {
  find: boolean;
  sort: boolean;
}

export function listControls(fencers: readonly ListedFencer[]): ListControls {
  return { find: fencers.length >= findFromCount, sort: fencers.some((fencer) => fencer.seed !== null) };
}

function matches(fencer: ListedFencer, needle: string): boolean {
  return `${fencer.name} ${fencer.club} ${fencer.licence}`.toLowerCase().includes(needle);
}

// The rows to show: those matching the find box (when it is offered), the fencer being changed
// always among them, in the chosen order. Seeding order puts fencers without a seed last and
// breaks ties by the ranking columns; otherwise the host's order stands.
export function shownFencers(
  fencers: readonly ListedFencer[],
  options: { query: string; sort: SortChoice; changing: string | null },
): ListedFencer[] {
  const controls = listControls(fencers);
  const needle = controls.find ? options.query.trim().toLowerCase() : '';
  const rows = fencers.filter((fencer) => fencer.id === options.changing || needle === '' || matches(fencer, needle));
  if (options.sort !== 'seeding' || !controls.sort) return rows;
  return rows.sort((left, right) => {
    if (left.seed !== right.seed) {
      if (left.seed === null) return 1;
      if (right.seed === null) return -1;
      return left.seed - right.seed;
    }
    return compareByRankings(left, right);
  });
}

export interface BulkLinks {
  everyoneHere: boolean;
  nobodyHere: boolean;
  hideAll: boolean;
  showAll: boolean;
  drawHint: boolean;
}

// The links under the table; naming links only for a signed-in organiser, who publishes.
export function bulkLinks(fencers: readonly ListedFencer[], signedIn: boolean): BulkLinks {
  const free = fencers.filter((fencer) => !fencer.drawnIn);
  const someVisible = fencers.some((fencer) => !fencer.hidden);
  return {
    everyoneHere: free.some((fencer) => !fencer.present),
    nobodyHere: free.some((fencer) => fencer.present),
    hideAll: signedIn && someVisible,
    showAll: signedIn && fencers.length > 0 && !someVisible,
    drawHint: fencers.some((fencer) => fencer.drawnIn),
  };
}

export function isHere(fencer: ListedFencer): boolean {
  return fencer.present || fencer.drawnIn;
}

export function presentCount(fencers: readonly ListedFencer[]): number {
  return fencers.filter((fencer) => fencer.present).length;
}
