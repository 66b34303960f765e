import { describe, expect, test } from 'vitest';
import type { StripSide } from '$lib/bridge';
import { clockText, hasPriority, layoutFor, pcardBadge, sidesInOrder, toggled, visibleStrips } from './strip_board';

describe('layoutFor', () => {
  test.each([
    [0, '1'],
    [1, '1'],
    [2, '2'],
    [3, '4'],
    [4, '4'],
    [5, '6'],
    [6, '6'],
    [7, '8'],
    [8, '8'],
    [9, 'many'],
    [24, 'many'],
  ])('%i strips are laid out as "%s"', (count, layout) => {
    expect(layoutFor(count)).toBe(layout);
  });
});

describe('visibleStrips and the selection', () => {
  const pistes = [{ piste: '1' }, { piste: '2' }, { piste: 'Red' }, { piste: '10' }];

  test.each([
    [[], ['1', '2', 'Red', '10']],
    [['2'], ['2']],
    // Names are compared trimmed and ignoring case; the board's order stays.
    [['10', ' red '], ['Red', '10']],
    [['1', 'Blue'], ['1']],
    [['Blue'], []],
  ])('selected %j shows %j', (selected, shown) => {
    expect(visibleStrips(pistes, selected).map((strip) => strip.piste)).toEqual(shown);
  });

  test.each([
    [[], '3', ['3']],
    [['3'], '4', ['3', '4']],
    [['3', '4'], '3', ['4']],
    [['red'], 'Red', []],
  ])('toggling in %j the piste %s gives %j', (selected, piste, after) => {
    expect(toggled(selected, piste)).toEqual(after);
  });
});

test.each([
  ['', null],
  ['0', null],
  ['1', 'P-Y'],
  ['y', 'P-Y'],
  ['2', 'P-R'],
  ['R', 'P-R'],
  ['3', 'P-B'],
  ['b', 'P-B'],
  ['4', null],
])('penalty card code "%s" shows %s', (pcard, badge) => {
  expect(pcardBadge(pcard)).toBe(badge);
});

describe('sidesInOrder', () => {
  const side = (name: string): StripSide => ({ name, nation: '', score: '', status: '', yellow: false, red: false, light: false, white: false, pcard: '' });
  const item = { right: side('DURAND'), left: side('PEREZ') };

  test.each([
    [false, ['left PEREZ red', 'right DURAND green']],
    [true, ['right DURAND red', 'left PEREZ green']],
  ])('mirrored %s draws %j', (mirrored, drawn) => {
    expect(sidesInOrder(item, mirrored).map(({ which, side, colour }) => `${which} ${side.name} ${colour}`)).toEqual(drawn);
  });

  test.each([
    ['R', 'right', true],
    ['R', 'left', false],
    ['L', 'left', true],
    ['N', 'right', false],
    ['', 'left', false],
  ] as const)('priority "%s" gives the %s fencer the badge: %s', (priority, which, shown) => {
    expect(hasPriority(priority, which)).toBe(shown);
  });
});

test.each([
  ['2:41', false, '2:41'],
  ['', true, '—:—'],
  ['', false, ''],
])('stopwatch "%s" on a single strip %s reads "%s"', (stopwatch, single, shown) => {
  expect(clockText(stopwatch, single)).toBe(shown);
});
