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

describe('say, with messages, lists and nations inside', () => {
  it.each([
    ['fixed English', 'As the engine wrote it', 'en', 'As the engine wrote it'],
    ['a plain key', { key: 'pools_d46fbd' }, 'en', 'Pools'],
    [
      'a message inside a message',
      { key: 'draw_value1_831f85', values: { value1: { key: 'round_value1_c8a753', values: { value1: 2 } } } },
      'en',
      'Draw round 2',
    ],
    [
      'a list joined by a message, with a nation in the page’s language',
      {
        key: 'seeding_by',
        values: {
          value1: { list: [{ key: 'ranking_source_fie' }, { nation: 'GER' }], join: { key: 'seeding_then' } },
          value2: 3,
          value3: 9,
        },
      },
      'fr',
      translatorFor('fr').t('seeding_by', {
        value1: `${translatorFor('fr').t('ranking_source_fie')}${translatorFor('fr').t('seeding_then')}Allemagne`,
        value2: 3,
        value3: 9,
      }),
    ],
    [
      'a plural chosen by its count',
      { key: 'value1_value2_moved_bcd21f_plural', values: { value1: 2, count: 2 } },
      'en',
      '2 fencers were moved to keep clubmates apart',
    ],
  ] as const)('%s', (_, message, lang, expected) => {
    expect(say(translatorFor(lang), message)).toBe(expected);
  });
});
