// What the competition details block proposes before the organiser types anything.

import { isIsoDate } from '$lib/i18n';
import type { CompetitionDetails, SavedVenue } from './records';

const dayLength = 86_400_000;
const saturday = 6;

// Competitions are mostly fenced at weekends, so a new one starts on the coming Saturday, counted
// by UTC day as every stored day is.
export function nextSaturday(now: Date): string {
  const ahead = (saturday - now.getUTCDay() + 7) % 7;
  return new Date(now.getTime() + ahead * dayLength).toISOString().slice(0, 10);
}

// The number of days from the first to the last, both counted; 1 when either is unknown.
export function daysOf(details: CompetitionDetails | undefined): number {
  const { starts, ends } = details ?? {};
  if (!starts || !ends || !isIsoDate(starts) || !isIsoDate(ends)) return 1;
  return Math.round((Date.parse(`${ends}T00:00:00Z`) - Date.parse(`${starts}T00:00:00Z`)) / dayLength) + 1;
}

// The country of the saved venue named by the typed text, when that venue has one.
export function venueCountry(typed: string, venues: readonly SavedVenue[]): string | undefined {
  const wanted = typed.trim().toLocaleLowerCase();
  if (wanted === '') return undefined;
  const venue = venues.find((saved) => saved.name.trim().toLocaleLowerCase() === wanted);
  return venue?.country || undefined;
}
