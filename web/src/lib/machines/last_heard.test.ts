import { describe, expect, test } from 'vitest';
import { lastHeardText } from './last_heard';

describe('lastHeardText', () => {
  test.each([
    [0, 'now'],
    [400, 'now'],
    [5_000, '5 seconds ago'],
    [59_400, '59 seconds ago'],
    [60_000, '1 minute ago'],
    [149_000, '2 minutes ago'],
  ])('%i ms ago reads %s', (ago, text) => {
    expect(lastHeardText('en-GB', 1_000_000 + ago, 1_000_000)).toBe(text);
  });

  test('a heard time after the clock (the clock moves every 5 s) reads now', () => {
    expect(lastHeardText('en-GB', 1_000_000, 1_003_000)).toBe('now');
  });

  test('is worded in the page language', () => {
    expect(lastHeardText('fr-FR', 10_000, 0)).toBe('il y a 10 secondes');
  });
});
