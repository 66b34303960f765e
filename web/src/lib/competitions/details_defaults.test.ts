import { describe, expect, test } from 'vitest';
import { daysOf, nextSaturday, venueCountry } from './details_defaults';

describe('nextSaturday', () => {
  test.each([
    ['2026-03-11T09:00:00Z', '2026-03-14'], // Wednesday
    ['2026-03-14T23:59:00Z', '2026-03-14'], // Saturday itself
    ['2026-03-15T00:00:00Z', '2026-03-21'], // Sunday
    ['2026-12-31T12:00:00Z', '2027-01-02'], // across the year
  ])('from %s proposes %s', (now, day) => {
    expect(nextSaturday(new Date(now))).toBe(day);
  });

  test('counts by UTC day, not the laptop’s', () => {
    // Saturday evening in New York is already Sunday by UTC day.
    expect(nextSaturday(new Date('2026-03-14T22:00:00-05:00'))).toBe('2026-03-21');
  });
});

test.each([
  [{ starts: '2026-03-14', ends: '2026-03-14' }, 1],
  [{ starts: '2026-03-14', ends: '2026-03-16' }, 3],
  [{ starts: '2026-03-28', ends: '2026-03-30' }, 3], // across a summer-time change
  [{ starts: '2026-03-14' }, 1],
  [{ starts: '', ends: '' }, 1],
  [undefined, 1],
])('daysOf %j is %i', (details, days) => {
  expect(daysOf(details)).toBe(days);
});

describe('venueCountry', () => {
  const venues = [
    { id: 'a', name: 'City Hall', country: 'FRA' },
    { id: 'b', name: 'Sports Centre', country: null },
  ];

  test('matches the saved name after trimming and ignoring case', () => {
    expect(venueCountry('  city hall ', venues)).toBe('FRA');
  });

  test('gives nothing for a venue without a country, another text or a blank', () => {
    expect(venueCountry('Sports Centre', venues)).toBeUndefined();
    expect(venueCountry('City Hall 2', venues)).toBeUndefined();
    expect(venueCountry('  ', venues)).toBeUndefined();
  });
});
