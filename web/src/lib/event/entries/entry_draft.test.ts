import { expect, test } from 'vitest';
import type { ListedFencer } from '../event_contract';
import { EntryDraft, rankingFieldsInUse } from './entry_draft.svelte';

const fencer: ListedFencer = {
  id: 'a1b2c3d4',
  name: 'Ann SMITH',
  given: 'Ann',
  family: 'Smith',
  club: 'Leeds',
  nation: 'GBR',
  licence: '123456',
  rank: 4,
  third: 9,
  gender: 'women',
  hidden: true,
  present: true,
  seed: 2,
  drawnIn: false,
};

test('a change starts from the fencer and sends the texts of the ranking columns in use', () => {
  const draft = new EntryDraft();
  draft.begin(fencer);
  draft.values.rank = '3a';
  expect(draft.fields(3)).toEqual({
    family: 'Smith',
    given: 'Ann',
    club: 'Leeds',
    nation: 'GBR',
    licence: '123456',
    rank: '3a',
    second: '',
    third: '9',
    gender: 'women',
    hidden: true,
  });
});

test('ending a change empties the form; an unnamed form yields nothing to send', () => {
  const draft = new EntryDraft();
  draft.begin(fencer);
  draft.end();
  expect(draft.changing).toBeNull();
  expect(draft.empty).toBe(true);
  expect(draft.fields(1)).toEqual({ family: '', given: '', club: '', nation: '', licence: '', rank: '' });
  draft.values.given = ' Jo ';
  expect(draft.empty).toBe(false);
});

test('a fencer gone while being changed leaves the typed texts to be added again', () => {
  const draft = new EntryDraft();
  draft.begin(fencer);
  draft.values.club = 'York';
  draft.forget();
  expect(draft.changing).toBeNull();
  expect(draft.fields(1)).toMatchObject({ family: 'Smith', club: 'York', gender: 'women', hidden: true });
});

test.each([
  [0, 1],
  [1, 1],
  [4, 4],
  [9, 5],
])('%i ranking columns in use show %i fields', (columns, shown) => {
  expect(rankingFieldsInUse(columns)).toHaveLength(shown);
});
