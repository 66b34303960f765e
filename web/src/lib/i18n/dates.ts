// Days are ISO dates read as midnight UTC and always formatted in UTC, so a day never shifts with
// the laptop's time zone.

const isoDate = /^(\d{4})-(\d{2})-(\d{2})$/;

/**
 * True for YYYY-MM-DD naming a day that exists: the platform's parser rolls `2026-02-30` over to
 * March, so the parsed day must read back as the same text.
 */
export function isIsoDate(text: string): boolean {
  if (!isoDate.test(text)) return false;
  const time = Date.parse(`${text}T00:00:00Z`);
  return !Number.isNaN(time) && new Date(time).toISOString().slice(0, 10) === text;
}

const formatters = new Map<string, Intl.DateTimeFormat>();

/**
 * `formatDay('2026-03-14', {day: 'numeric', month: 'long'}, 'fr')` is "14 mars". Text that is no
 * ISO date is shown as it is rather than failing the whole page.
 */
export function formatDay(day: string, fields: Intl.DateTimeFormatOptions, locale = 'en-GB'): string {
  if (!isIsoDate(day)) return day;
  const cacheKey = `${locale}/${JSON.stringify(fields)}`;
  let formatter = formatters.get(cacheKey);
  if (!formatter) {
    formatter = new Intl.DateTimeFormat(locale, { ...fields, timeZone: 'UTC' });
    formatters.set(cacheKey, formatter);
  }
  return formatter.format(new Date(`${day}T00:00:00Z`));
}

const fullDay: Intl.DateTimeFormatOptions = { weekday: 'long', day: 'numeric', month: 'long', year: 'numeric' };
const dayMonthYear: Intl.DateTimeFormatOptions = { day: 'numeric', month: 'long', year: 'numeric' };
const dayMonth: Intl.DateTimeFormatOptions = { day: 'numeric', month: 'long' };
const dayOnly: Intl.DateTimeFormatOptions = { day: 'numeric' };

export type DateJoin = (from: string, to: string) => string;

const joinWithTo: DateJoin = (from, to) => `${from} to ${to}`;

/** The first day says only what differs from the last: "14 to 15 March 2026". */
export function formatDateRange(starts: string, ends: string, locale = 'en-GB', join: DateJoin = joinWithTo): string {
  if (starts === ends) return formatDay(starts, fullDay, locale);
  const sameYear = starts.slice(0, 4) === ends.slice(0, 4);
  const sameMonth = sameYear && starts.slice(5, 7) === ends.slice(5, 7);
  const firstFields = sameMonth ? dayOnly : sameYear ? dayMonth : dayMonthYear;
  return join(formatDay(starts, firstFields, locale), formatDay(ends, dayMonthYear, locale));
}
