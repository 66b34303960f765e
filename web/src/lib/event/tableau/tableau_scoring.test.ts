import { describe, expect, test } from 'vitest';
import type { ActOutcome, EventAct } from '../event_contract';
import { TableauScoring } from './tableau_scoring.svelte';

// A host that answers each act in turn as told (carried out when nothing is left) and keeps what
// it was sent.
function host(...answers: ActOutcome[]) {
  const sent: EventAct[] = [];
  const ask = async (act: EventAct): Promise<ActOutcome> => {
    sent.push(act);
    return answers.shift() ?? { done: true };
  };
  return { sent, scoring: new TableauScoring(ask) };
}

const place = 'de/t1/16/3';
const levelAtTarget = { key: 'score_level_at_target', values: { value1: 15 } };

describe('typing a bout', () => {
  test('a level score asks, and the answer sends the level hits with the fencer chosen', async () => {
    const { sent, scoring } = host({ done: false, level: 14 }, { done: true });
    await scoring.typeHits(place, '14', '14');
    expect(sent[0]).toEqual({ act: 'tableau_hits', place, top: '14', bottom: '14' });
    expect(scoring.level(place)).toBe(14);
    await scoring.priority(place, 'bottom');
    expect(sent[1]).toEqual({ act: 'tableau_priority', place, hits: 14, winner: 'bottom' });
    expect(scoring.level(place)).toBeNull();
  });

  test('a problem stays under its bout until the bout is typed again, and a question is dropped by new hits', async () => {
    const { scoring } = host({ done: false, problem: levelAtTarget }, { done: false, level: 3 }, { done: true });
    await scoring.typeHits(place, '15', '15');
    expect(scoring.problem(place)).toEqual({ done: false, problem: levelAtTarget });
    expect(scoring.problem('de/t1/16/4')).toBeNull();
    await scoring.typeHits(place, '3', '3');
    expect([scoring.problem(place), scoring.level(place)]).toEqual([null, 3]);
    await scoring.typeHits(place, '5', '3');
    expect([scoring.problem(place), scoring.level(place)]).toEqual([null, null]);
  });

  test('a priority answer the host refuses keeps the question and tells why', async () => {
    const { scoring } = host({ done: false, level: 4 }, { done: false, refused: 'The bout has no second fencer.' });
    await scoring.typeHits(place, '4', '4');
    await scoring.priority(place, 'top');
    expect(scoring.level(place)).toBe(4);
    expect(scoring.problem(place)).toEqual({ done: false, refused: 'The bout has no second fencer.' });
  });

  test('no priority answer is sent without a level question', async () => {
    const { sent, scoring } = host();
    await scoring.priority(place, 'top');
    expect(sent).toEqual([]);
  });
});

describe('no bout', () => {
  test('a choice is sent as chosen, and a refusal says so under the bout', async () => {
    const { sent, scoring } = host({ done: false }, { done: true });
    expect(await scoring.noBout(place, 'top withdrew')).toBe(false);
    expect(scoring.problem(place)).toEqual({ done: false });
    expect(await scoring.noBout(place, '')).toBe(true);
    expect(sent.at(-1)).toEqual({ act: 'tableau_no_bout', place, choice: '' });
    expect(scoring.problem(place)).toBeNull();
  });
});
