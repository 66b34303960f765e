import { afterEach, beforeEach, describe, expect, test, vi } from 'vitest';
import { FencerSearch, searchDelay } from './fencer_search.svelte';
import type { FindAnswer } from './lookups';

const answerFor = (query: string): FindAnswer => ({
  fencers: [{ key: query, name: query, club: '', nation: '', licence: '', competition: '', rank: null, member: null }],
  problem: null,
  bfFailed: false,
});

// A search whose answers are released by hand, to play them out of order.
function pendingFind() {
  const calls: { query: string; nation: string; answer: (value: FindAnswer) => void; fail: () => void }[] = [];
  const find = (query: string, nation: string) =>
    new Promise<FindAnswer>((answer, reject) => calls.push({ query, nation, answer, fail: () => reject(new Error('down')) }));
  return { calls, find };
}

beforeEach(() => vi.useFakeTimers());
afterEach(() => vi.useRealTimers());

describe('fencer search', () => {
  test('two characters send nothing; three search once the typing has paused', () => {
    const { calls, find } = pendingFind();
    const search = new FencerSearch(find, 'GBR');
    search.type('ab');
    vi.advanceTimersByTime(1000);
    expect(calls).toHaveLength(0);
    search.type('abc');
    vi.advanceTimersByTime(searchDelay - 1);
    search.type('abcd');
    vi.advanceTimersByTime(searchDelay - 1);
    expect(calls).toHaveLength(0);
    vi.advanceTimersByTime(1);
    expect(calls.map((call) => [call.query, call.nation])).toEqual([['abcd', 'GBR']]);
    expect(search.shown.kind).toBe('searching');
  });

  test('Enter and a change of country search at once, without waiting for the timer', () => {
    const { calls, find } = pendingFind();
    const search = new FencerSearch(find, '');
    search.type(' smith ');
    search.enter();
    search.choose('FRA');
    vi.advanceTimersByTime(1000);
    expect(calls.map((call) => [call.query, call.nation])).toEqual([
      ['smith', ''],
      ['smith', 'FRA'],
    ]);
  });

  test('only the latest search changes the display, whatever order the answers come in', async () => {
    const { calls, find } = pendingFind();
    const search = new FencerSearch(find, '');
    search.type('abc');
    search.enter();
    search.type('abcd');
    search.enter();
    calls[1].answer(answerFor('abcd'));
    calls[0].answer(answerFor('abc'));
    await vi.runAllTimersAsync();
    expect(search.shown).toMatchObject({ kind: 'answer', answer: { fencers: [{ key: 'abcd' }] } });
  });

  test('shortening the text forgets results and any answer still on its way', async () => {
    const { calls, find } = pendingFind();
    const search = new FencerSearch(find, '');
    search.type('abc');
    search.enter();
    search.type('ab');
    calls[0].answer(answerFor('abc'));
    await vi.runAllTimersAsync();
    expect(search.shown.kind).toBe('idle');
  });

  test('a refused search reads as a failed search', async () => {
    const { calls, find } = pendingFind();
    const search = new FencerSearch(find, 'GBR');
    search.type('abc');
    search.enter();
    calls[0].fail();
    await vi.runAllTimersAsync();
    expect(search.shown).toEqual({ kind: 'answer', nation: 'GBR', answer: { fencers: [], problem: 'search_failed', bfFailed: false } });
  });
});
