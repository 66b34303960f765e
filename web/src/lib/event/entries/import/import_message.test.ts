import { describe, expect, it } from 'vitest';
import { translatorFor } from '$lib/i18n';
import { importMessage } from './import_message';

const t = translatorFor('en').t;
const told = { added: [], changed: [], same: [], doubtful: [], notRead: [] };

describe('importMessage', () => {
  it.each([
    [{ ...told, added: ['A B'] }, 'Added 1 fencer.'],
    [
      { ...told, added: ['A', 'B'], changed: ['C D'], same: ['1', '2', '3', '4', '5', '6'] },
      'Added 2 fencers, changed 1 (C D); 6 already entered (1, 2, 3, 4 and 2 more).',
    ],
    [
      { ...told, doubtful: [{ fencer: 'f', name: 'n', was: {}, entry: {} }], notRead: ['Points', 'Born'] },
      'Added 0 fencers. 1 to check below. Not read: the columns “Points”, “Born”.',
    ],
  ])('%#', (given, expected) => {
    expect(importMessage(given as never, t)).toBe(expected);
  });
});
