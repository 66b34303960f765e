import { describe, expect, test } from 'vitest';
import { translatorFor } from '$lib/i18n';
import type { FormatItem, RoundKind } from '../event_contract';
import {
  deSettings,
  fieldText,
  formatPartOf,
  headingOf,
  insertButton,
  placementChoices,
  poolsNumberAt,
  repechageChoices,
  stopChoices,
  type InsertPlace,
} from './format_view';

const en = translatorFor('en');
const fr = translatorFor('fr');

// Items as the host sends them, with only what these rules read filled in.
function item(kind: RoundKind, stage: number | null, round: Record<string, unknown> = {}): FormatItem {
  const name =
    kind === 'pools'
      ? { key: 'round_value1_pools_d4da71', values: { value1: stage ?? 0 } }
      : kind === 'cut'
        ? { key: 'the_cut_after_5ac200', values: { value1: 1 } }
        : { key: 'the_direct_elimination_466d81' };
  return {
    kind,
    round: { kind, ...round },
    name,
    stage,
    badge: { key: 'format_badge_pools' },
    locked: false,
    followed: false,
    canMoveUp: false,
    canMoveDown: false,
    removable: true,
    insertAfter: [],
    offersAlone: false,
    offersExempt: false,
  };
}

// pools, cut, pools, de: a cut and a second pools round to count past.
const items = [item('pools', 1), item('cut', null), item('pools', 2), item('de', 3)];

describe('card headings', () => {
  test.each([
    [en, item('pools', 2), 'Round 2, pools'],
    [en, item('de', 1), 'The direct elimination'],
    [fr, item('de', 1), 'L’élimination directe'],
    [fr, item('cut', null), 'La sélection suivant le tour 1'],
  ])('%#: %s', (tr, shown, heading) => {
    expect(headingOf(tr, shown)).toBe(heading);
  });
});

describe('insert buttons', () => {
  const before: InsertPlace = { where: 'before', name: 'round 1, pools' };
  const after: InsertPlace = { where: 'after', name: 'round 2, pools', poolsNumber: 2 };
  const end: InsertPlace = { where: 'end' };
  test.each([
    ['pools', before, '+ Pools', 'Insert a round of pools before round 1, pools'],
    ['de', before, '+ Qualifying DE', 'Insert a qualifying direct elimination before round 1, pools'],
    ['pools', after, '+ Pools', 'Insert a round of pools after round 2, pools'],
    ['cut', after, '+ Add a cut', 'Add a cut after round 2'],
    ['de', after, '+ Qualifying DE', 'Insert a qualifying direct elimination after round 2, pools'],
    ['pools', end, 'Add a round of pools', 'Add a round of pools'],
    ['de', end, 'Add a direct elimination', 'Add a direct elimination'],
  ] as const)('%s %o', (kind, place, text, name) => {
    expect(insertButton(en, kind, place)).toEqual({ kind, text, name });
  });

  test('a cut is named by the pools round it follows, cuts and other stages not counted', () => {
    expect([0, 1, 2, 3].map((at) => poolsNumberAt(items, at))).toEqual([1, 1, 2, 2]);
  });
});

describe('direct elimination selects', () => {
  test.each([
    [{ hits: 15, third: false }, { stop: '', repechage: '', placement: '' }],
    [{ hits: 15, third: true }, { stop: '', repechage: '', placement: '4' }],
    [{ hits: 15, third: true, placement: 8, repechage: 32 }, { stop: '', repechage: '32', placement: '8' }],
    [{ hits: 15, third: false, to: 32, repechage: 64 }, { stop: '32', repechage: '64', placement: '' }],
  ])('%o shows %o', (round, shown) => {
    expect(deSettings(round)).toEqual(shown);
  });

  test('choices are worded from the catalogue, none first as the host orders them', () => {
    expect(stopChoices(en, [null, 16]).map((c) => [c.value, c.text])).toEqual([
      ['', 'To the final'],
      ['16', 'Until 16 remain'],
    ]);
    expect(repechageChoices(en, [null, 64]).map((c) => c.text)).toEqual(['None (single elimination)', 'From table of 64']);
    expect(placementChoices(en, [null, 4, 8]).map((c) => c.text)).toEqual([
      'None (joint 3rd)',
      '3rd place (from 4)',
      'All places from 8',
    ]);
  });
});

describe('number fields', () => {
  test.each([
    [{ keep: null }, 'keep', ''], // no cut: the field is empty and shows its placeholder "all"
    [{ keep: 80, percent: true }, 'keep', '80'],
    [{ hits: 5 }, 'hits', '5'],
    [{}, 'exempt', ''],
    [{ exempt: 0 }, 'exempt', ''],
    [{ exempt: 20 }, 'exempt', '20'],
  ] as const)('%o %s shows %j', (round, field, text) => {
    expect(fieldText(round, field)).toBe(text);
  });
});

describe('the format part', () => {
  test.each([[{}], [{ format: null }], [{ format: { rounds: [] } }]])('%o is not there yet', (parts) => {
    expect(formatPartOf(parts)).toBeNull();
  });
});
