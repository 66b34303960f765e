import { describe, expect, test } from 'vitest';
import { proposedRange, rangeText } from './numbered_range';

describe('proposedRange', () => {
  test.each([
    { pistes: [], from: 1, to: 12 },
    { pistes: ['Red', 'Finals'], from: 1, to: 12 },
    { pistes: ['1', '2', '3', '4', '5', '6', '7', '8'], from: 9, to: 16 },
    { pistes: ['Final', '3', '12', 'Blue 20', '7–5'], from: 13, to: 20 },
    { pistes: ['995'], from: 996, to: 999 },
  ])('after $pistes proposes $from to $to', ({ pistes, from, to }) => {
    expect(proposedRange(pistes)).toEqual({ from, to });
  });
});

describe('rangeText', () => {
  test.each([
    { from: '9', to: '16', text: '9-16' },
    { from: 9.7, to: '16.2', text: '9-16' },
    { from: '4', to: '4', text: '4-4' },
    { from: '5', to: '3', text: '5-3' }, // the host refuses it, saying why
    { from: '0', to: '3', text: '0-3' },
    { from: '-1', to: '3', text: null },
    { from: '', to: '3', text: null },
    { from: '2', to: ' ', text: null },
    { from: 'x', to: '3', text: null },
  ])('$from to $to gives $text', ({ from, to, text }) => {
    expect(rangeText(from, to)).toBe(text);
  });
});
