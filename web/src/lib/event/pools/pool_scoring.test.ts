import { describe, expect, test } from 'vitest';
import type { ActOutcome, EventAct, PoolBout } from '../event_contract';
import { PoolScoring } from './pool_scoring.svelte';

// A host that answers each act in turn as told (carried out when nothing is left) and keeps what
// it was sent.
function host(...answers: ActOutcome[]) {
  const sent: EventAct[] = [];
  const ask = async (act: EventAct): Promise<ActOutcome> => {
    sent.push(act);
    return answers.shift() ?? { done: true };
  };
  return { sent, scoring: new PoolScoring(ask) };
}

const fencer = (id: string) => ({ id, seed: 1, name: id, club: '', nation: '' });
const bout = (result: PoolBout['result'] = null): PoolBout => ({
  key: 'b12',
  numbers: [1, 2],
  piste: 1,
  right: fencer('a'),
  left: fencer('b'),
  result,
  annulled: false,
  label: { key: 'value1_bout_value2_860ae7', values: { value1: 'Pool 1', value2: 1 } },
});
const unread = { key: 'pool_box_unread', values: { value1: 'X' } };

describe('the sheet', () => {
  test('one box waits for the other, and the pair goes once both are typed', async () => {
    const { sent, scoring } = host({ done: true }, { done: true });
    await scoring.typeBox(bout(), 'right', 'v');
    expect(scoring.pending('b12')).toEqual({ right: 'v', left: '' });
    expect(scoring.box(bout(), 'right')).toEqual({ text: 'V', won: true });
    await scoring.typeBox(bout(), 'left', 'd3');
    expect(sent.at(-1)).toEqual({ act: 'bout_boxes', bout: 'b12', right: 'v', left: 'd3' });
    expect(scoring.pending('b12')).toBeNull();
  });

  test('a box of a decided bout builds on the stored hits, and emptying one keeps the other', async () => {
    const decided = bout({ hits: [5, 3], winner: 'right' });
    const { sent, scoring } = host();
    expect([scoring.box(decided, 'right'), scoring.box(decided, 'left')]).toEqual([
      { text: 'V5', won: true },
      { text: 'D3', won: false },
    ]);
    await scoring.typeBox(decided, 'right', '');
    expect(sent.at(-1)).toMatchObject({ right: '', left: '3' });
    expect(scoring.box(decided, 'right').text).toBe('');
    await scoring.typeBox(decided, 'left', '');
    expect(sent.at(-1)).toMatchObject({ right: '', left: '' });
    expect(scoring.pending('b12')).toBeNull();
  });

  test('an unreadable box leaves everything as it was; an impossible score keeps what was typed', async () => {
    const problem = { key: 'score_to_target', values: { target: 5 } };
    const { scoring } = host({ done: true }, { done: false, problem: unread }, { done: false, problem });
    await scoring.typeBox(bout(), 'right', '6');
    await scoring.typeBox(bout(), 'left', 'X');
    expect([scoring.sheetMessage, scoring.pending('b12')]).toEqual([{ done: false, problem: unread }, { right: '6', left: '' }]);
    expect(scoring.box(bout(), 'left')).toEqual({ text: 'X', won: false });
    await scoring.typeBox(bout(), 'left', '2');
    expect([scoring.sheetMessage, scoring.pending('b12')]).toEqual([{ done: false, problem }, { right: '6', left: '2' }]);
  });

  test('a refused pair and a failed store stay with the sheet as outcomes, the typed boxes kept', async () => {
    const refused = { done: false, refused: "This change can't be made: something new." };
    const { scoring } = host({ done: true }, refused, { done: false });
    await scoring.typeBox(bout(), 'right', 'V');
    await scoring.typeBox(bout(), 'left', '3');
    expect([scoring.sheetMessage, scoring.pending('b12')]).toEqual([refused, { right: 'V', left: '' }]);
    await scoring.typeBox(bout(), 'left', '2');
    expect([scoring.sheetMessage, scoring.pending('b12')]).toEqual([{ done: false }, { right: 'V', left: '2' }]);
  });

  test('a level score asks in the bout list, and the answer forgets the typed boxes', async () => {
    const { sent, scoring } = host({ done: true }, { done: false, level: 4 }, { done: true });
    await scoring.typeBox(bout(), 'right', '4');
    await scoring.typeBox(bout(), 'left', '4');
    expect(scoring.level('b12')).toBe(4);
    await scoring.priority(bout(), 'left');
    expect(sent.at(-1)).toEqual({ act: 'bout_priority', bout: 'b12', hits: 4, winner: 'left' });
    expect([scoring.level('b12'), scoring.pending('b12')]).toEqual([null, null]);
  });

  test("the bout's other box typed before the first answer comes builds on the first", async () => {
    const sent: EventAct[] = [];
    const answers: ((outcome: ActOutcome) => void)[] = [];
    const scoring = new PoolScoring((act) => {
      sent.push(act);
      return new Promise((resolve) => answers.push(resolve));
    });
    const first = scoring.typeBox(bout(), 'right', 'V');
    const second = scoring.typeBox(bout(), 'left', '2');
    expect(sent.at(-1)).toMatchObject({ right: 'V', left: '2' });
    answers[0]({ done: true });
    answers[1]({ done: true });
    await Promise.all([first, second]);
    expect(scoring.pending('b12')).toBeNull();
  });
});

describe('the bout list', () => {
  test('a problem shows under the bout until the next change; a level score asks', async () => {
    const whole = { key: 'score_whole_number' };
    const { scoring } = host({ done: false, problem: whole }, { done: false, level: 4 });
    await scoring.typeHits(bout(), '2.5', '3');
    expect(scoring.problem('b12')).toEqual({ done: false, problem: whole });
    await scoring.typeHits(bout(), '4', '4');
    expect([scoring.problem('b12'), scoring.level('b12')]).toEqual([null, 4]);
  });

  test('a failed store shows under the bout, as a refusal does', async () => {
    const { scoring } = host({ done: false }, { done: false, refused: 'a fencer of this bout has withdrawn or been excluded' });
    await scoring.typeHits(bout(), '5', '3');
    expect(scoring.problem('b12')).toEqual({ done: false });
    await scoring.typeHits(bout(), '5', '2');
    expect(scoring.problem('b12')).toMatchObject({ refused: 'a fencer of this bout has withdrawn or been excluded' });
  });
});
