import { describe, expect, test } from 'vitest';
import { translatorFor } from '$lib/i18n';
import { mailNote, progressText } from './event_lines';

const tr = translatorFor('en');

test.each([
  [null, undefined],
  [{ entered: 12, here: 9 }, '9 here of 12 entered'],
  [{ entered: 12, here: 12, pools: { round: 1, fenced: 4, bouts: 30 } }, 'Pools: 4 of 30 bouts in'],
  [{ entered: 12, here: 12, pools: { round: 2, fenced: 0, bouts: 15 } }, 'Pools 2: 0 of 15 bouts in'],
  [{ entered: 12, here: 12, pools: { round: 2, fenced: 15, bouts: 15 }, ready: 4 }, 'Direct elimination: 4 bouts ready to fence'],
  [{ entered: 12, here: 12, ready: 0 }, 'Direct elimination: 0 bouts ready to fence'],
  [{ entered: 12, here: 12, ready: 0, over: true }, 'Finished'],
])('progress %j reads %j', (progress, text) => {
  expect(progressText(progress, tr)).toBe(text);
});

describe('mailNote', () => {
  test('a bounced address says so, even for someone signed in', () => {
    expect(mailNote({ id: '1', name: 'Ann', email: 'ann@gmail.com', lost: true }, tr)).toMatch(/couldn’t be delivered/);
  });

  test('suggests the common domain one letter away until they sign in', () => {
    expect(mailNote({ id: '1', name: '', email: 'ann@gmial.com' }, tr)).toBe(
      'Did you mean ann@gmail.com? If so, take this one off and add that.',
    );
    expect(mailNote({ id: '1', name: 'Ann', email: 'ann@gmial.com' }, tr)).toBeUndefined();
    expect(mailNote({ id: '1', email: 'ann@club.example.org' }, tr)).toBeUndefined();
  });
});
