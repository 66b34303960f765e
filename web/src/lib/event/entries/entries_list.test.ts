import { describe, expect, test } from 'vitest';
import type { ListedFencer } from '../event_contract';
import { bulkLinks, compareByRankings, listControls, rankingText, shownFencers } from './entries_list';

function fencer(id: string, fields: Partial<ListedFencer> = {}): ListedFencer {
  return {
    id,
    name: `Given ${id.toUpperCase()}`,
    given: 'Given',
    family: id.toUpperCase(),
    club: '',
    nation: '',
    licence: '',
    rank: '',
    present: false,
    seed: null,
    drawnIn: false,
    ...fields,
  };
}

const many = (count: number) => Array.from({ length: count }, (_, index) => fencer(`f${index}`));

describe('list controls', () => {
  test.each([
    [9, false, { find: false, sort: false }],
    [10, false, { find: true, sort: false }],
    [2, true, { find: false, sort: true }],
  ])('%i fencers, a seed: %s', (count, seeded, expected) => {
    const fencers = many(count);
    if (seeded) fencers[0] = { ...fencers[0], seed: 1 };
    expect(listControls(fencers)).toEqual(expected);
  });
});

describe('shown fencers', () => {
  const long = [
    fencer('dupont', { name: 'Jean DUPONT', club: 'Salle Lyon', licence: 'FRA123' }),
    fencer('smith', { name: 'Ann SMITH', club: 'Leeds', licence: '456789' }),
    ...many(8),
  ];
  const ids = (rows: ListedFencer[]) => rows.map((row) => row.id);

  test.each([
    ['  dupont ', null, ['dupont']],
    ['LEEDS', null, ['smith']],
    ['4567', null, ['smith']],
    ['nobody', 'smith', ['smith']],
    ['', null, ids(long)],
  ])('finding %j while changing %s', (query, changing, expected) => {
    expect(ids(shownFencers(long, { query, sort: 'name', changing }))).toEqual(expected);
  });

  test('a short list has no find box, so a stale search text hides nobody', () => {
    const short = long.slice(0, 9);
    expect(shownFencers(short, { query: 'dupont', sort: 'name', changing: null })).toHaveLength(9);
  });

  test('seeding order: by seed, ties by the ranking columns, the unseeded last in list order', () => {
    const rows = [
      fencer('a'),
      fencer('b', { seed: 2, rank: 5, second: 3 }),
      fencer('c', { seed: 1, rank: 1 }),
      fencer('d', { seed: 2, rank: 5, second: 1 }),
      fencer('e'),
    ];
    expect(ids(shownFencers(rows, { query: '', sort: 'seeding', changing: null }))).toEqual(['c', 'd', 'b', 'a', 'e']);
    expect(ids(shownFencers(rows, { query: '', sort: 'name', changing: null }))).toEqual(['a', 'b', 'c', 'd', 'e']);
  });

  test('a missing ranking counts after any number, column by column', () => {
    const ranked = fencer('a', { rank: 40 });
    const unranked = fencer('b', { second: 1 });
    expect(compareByRankings(ranked, unranked)).toBeLessThan(0);
    expect(compareByRankings(fencer('c', { rank: 3, third: 9 }), fencer('d', { rank: 3, second: 9 }))).toBeGreaterThan(0);
    expect(compareByRankings(fencer('e'), fencer('f'))).toBe(0);
  });
});

test.each([
  [{ rank: 7, second: 2 }, '7'],
  [{ third: 12, fifth: 1 }, '(12)'],
  [{}, '—'],
] as const)('ranking cell of %j is %s', (fields, text) => {
  expect(rankingText(fencer('x', fields))).toBe(text);
});

describe('bulk links', () => {
  test('drawn-in fencers count for neither check-in link', () => {
    const drawn = [fencer('a', { drawnIn: true, present: true }), fencer('b', { drawnIn: true })];
    expect(bulkLinks(drawn, false)).toMatchObject({ everyoneHere: false, nobodyHere: false, drawHint: true });
    expect(bulkLinks([...drawn, fencer('c')], false)).toMatchObject({ everyoneHere: true, nobodyHere: false });
    expect(bulkLinks([...drawn, fencer('c', { present: true })], false)).toMatchObject({ everyoneHere: false, nobodyHere: true });
  });

  test.each([
    [[fencer('a'), fencer('b', { hidden: true })], true, { hideAll: true, showAll: false }],
    [[fencer('a', { hidden: true })], true, { hideAll: false, showAll: true }],
    [[fencer('a')], false, { hideAll: false, showAll: false }],
    [[], true, { hideAll: false, showAll: false }],
  ])('naming links for %j signed in %s', (fencers, signedIn, expected) => {
    expect(bulkLinks(fencers, signedIn)).toMatchObject(expected);
  });
});
