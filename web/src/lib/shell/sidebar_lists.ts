// The sidebar's lists as read from the service answers, and which record the address names.
// Answers come from the device or the online service and are not trusted: an entry without a
// text id and name is left out rather than shown as a broken link.

import type { EventDetails } from '$lib/i18n';

export interface NamedRecord {
  id: string;
  name: string;
}

export interface SidebarEvent extends EventDetails {
  id: string;
}

export interface Addressed {
  competition: string | null;
  venue: string | null;
  payout: string | null;
}

const idAfter = (prefix: string) => new RegExp(`^/${prefix}/([0-9a-fA-F-]{36})(?:[/?#]|$)`);
const patterns = {
  competition: idAfter('competitions'),
  venue: idAfter('venues'),
  payout: idAfter('payouts'),
} as const;

// The competition, venue or payout account whose page (or a page below it) the path shows.
export function addressed(path: string): Addressed {
  return {
    competition: patterns.competition.exec(path)?.[1] ?? null,
    venue: patterns.venue.exec(path)?.[1] ?? null,
    payout: patterns.payout.exec(path)?.[1] ?? null,
  };
}

function isObject(value: unknown): value is Record<string, unknown> {
  return typeof value === 'object' && value !== null && !Array.isArray(value);
}

function listIn(answer: unknown, member: string): unknown[] {
  if (!isObject(answer)) return [];
  const list = answer[member];
  return Array.isArray(list) ? list : [];
}

function named(entry: unknown): NamedRecord | null {
  if (!isObject(entry) || typeof entry.id !== 'string' || typeof entry.name !== 'string') return null;
  return { id: entry.id, name: entry.name };
}

// `competitions`, `venues` or `payouts` of a list answer, in the order answered.
export function namedList(answer: unknown, member: 'competitions' | 'venues' | 'payouts'): NamedRecord[] {
  return listIn(answer, member).flatMap((entry) => named(entry) ?? []);
}

// The events of a competition answer that were made here; those uploaded from a results file
// have no working page to go to.
export function sidebarEvents(answer: unknown): SidebarEvent[] {
  return listIn(answer, 'events').flatMap((entry) => {
    if (!isObject(entry) || entry.uploaded === true) return [];
    const { id, weapon, gender, category } = entry;
    if (typeof id !== 'string' || typeof weapon !== 'string' || typeof gender !== 'string' || typeof category !== 'string') {
      return [];
    }
    return [{ id, weapon, gender, category }];
  });
}

export interface SidebarNames {
  competitions: readonly NamedRecord[];
  venues: readonly NamedRecord[];
  payouts: readonly NamedRecord[];
}

// The name of the record the address shows, for the menu button; null when none is known.
export function addressedName(path: string, lists: SidebarNames): string | null {
  const where = addressed(path);
  const find = (list: readonly NamedRecord[], id: string | null) =>
    id === null ? undefined : list.find((record) => record.id === id)?.name;
  return find(lists.competitions, where.competition) ?? find(lists.venues, where.venue) ?? find(lists.payouts, where.payout) ?? null;
}
