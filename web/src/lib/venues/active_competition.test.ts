import { describe, expect, test } from 'vitest';
import { activeAfterRead, proposedCompetition, todayUtc } from './active_competition';
import type { VenueCompetition } from './records';

const hall = 'hall';
const competition = (id: string, place: string | null, starts: string, ends = starts): VenueCompetition => ({
  id,
  name: id,
  starts,
  ends,
  place,
});

const elsewhere = competition('elsewhere', 'other', '2026-03-14');
const springHere = competition('spring', hall, '2026-03-01', '2026-03-02');
const runningHere = competition('running', hall, '2026-03-13', '2026-03-15');

describe('proposedCompetition', () => {
  test.each([
    { name: 'the one held here running today', list: [elsewhere, springHere, runningHere], id: 'running' },
    { name: 'the first held here when none runs today', list: [elsewhere, springHere], id: 'spring' },
    { name: 'a one-day competition on its day', list: [competition('day', hall, '2026-03-14')], id: 'day' },
    { name: 'none when none is held here', list: [elsewhere, competition('b', null, '2026-03-14')], id: '' },
    { name: 'none without competitions', list: [], id: '' },
  ])('$name', ({ list, id }) => {
    expect(proposedCompetition(list, hall, '2026-03-14')).toBe(id);
  });
});

describe('activeAfterRead', () => {
  const list = [springHere, runningHere];
  test.each([
    { name: 'proposes when nothing is chosen', choice: null, id: 'running' },
    { name: 'keeps a valid choice', choice: 'spring', id: 'spring' },
    { name: 'keeps listening only', choice: '', id: '' },
    { name: 'proposes again once the chosen one is gone', choice: 'deleted', id: 'running' },
  ])('$name', ({ choice, id }) => {
    expect(activeAfterRead(choice, list, hall, '2026-03-14')).toBe(id);
  });
});

test('today is the UTC date', () => {
  expect(todayUtc(new Date('2026-03-14T23:30:00-05:00'))).toBe('2026-03-15');
});
