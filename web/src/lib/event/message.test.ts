// Bout labels as the host sends them, put together in the page's language.

import { describe, expect, it } from 'vitest';
import { translatorFor } from '$lib/i18n';
import type { Phrase } from './event_contract';
import { say } from './message';

const poolBout = (named: Phrase, pool: number, bout: number): Phrase => ({
  key: 'value1_bout_value2_860ae7',
  values: { value1: [named, ` ${pool}`], value2: bout },
});

describe('say', () => {
  it.each<[string, string, Phrase, string]>([
    ['a pool bout', 'en', poolBout({ key: 'pool_f13024' }, 2, 3), 'Pool 2, bout 3'],
    ['a pool bout in French', 'fr', poolBout({ key: 'pool_f13024' }, 2, 3), 'Poule 2, match 3'],
    [
      'a pool bout of a second pools round',
      'en',
      poolBout({ key: 'round_value1_pool_155861', values: { value1: 2 } }, 1, 4),
      'Round 2, pool 1, bout 4',
    ],
    [
      'a tableau bout of a second direct elimination',
      'en',
      ['DE 2, ', { label: 'Table of 16' }, { key: 'bout_value1_49b6c0', values: { value1: 3 } }],
      'DE 2, Table of 16, bout 3',
    ],
    ['a final, by its label', 'fr', [{ label: 'Final' }], 'Finale'],
    ['a table by its label pattern', 'fr', [{ label: 'Table of 8' }], 'Tableau de 8'],
    ['fixed text', 'fr', 'Withdrew', 'Withdrew'],
  ])('%s', (_what, language, phrase, expected) => {
    expect(say(translatorFor(language), phrase)).toBe(expected);
  });
});
